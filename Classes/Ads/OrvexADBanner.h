#pragma once
// A banner ad in a parent view. The layout code places it: -1 centres it on
// the user position; otherwise bits 0-1 choose the vertical place and bits
// 2-3 the horizontal one (0 top / left, 1 bottom / right, 2 centre, 3 the
// user position). A standard banner reads only bit 0 and is always centred
// horizontally. A hidden banner sits just below its parent. Main thread.
#include "Classes/LifeCycleListener.h"
#include "Platform/Ads/Ads.h"
#include "Platform/OS/Views.h"

#include <memory>

class OrvexADBanner : public ads::BannerDelegate, public OrvexViewControllerListener
{
public:
    OrvexADBanner(View* parent, int layout, int adType = ads::kAdTypeBanner);
    ~OrvexADBanner() override;
    OrvexADBanner(const OrvexADBanner&) = delete;
    OrvexADBanner& operator=(const OrvexADBanner&) = delete;

    View* GetView() const { return m_View.get(); }
    ads::Banner& GetAd() const { return *m_Ad; }
    bool IsAdVisible() const { return m_ShowingBanner; }
    // The banner's centre in its parent's points.
    float GetCenterX() const;
    float GetCenterY() const;

    void LayoutBanner(int layout);
    void PositionForUserLayout(float x, float y);
    void ShowBanner(bool show);

    uint32_t ImplementedEvents() const override
    {
        return kListenInterfaceWillChangeOrientation | kListenInterfaceDidChangeOrientation;
    }
    void interfaceWillChangeOrientation(const Notification&) override;
    void interfaceDidChangeOrientation(const Notification&) override;

    bool BannerActionShouldBegin(ads::Banner&, bool willLeaveApplication) override;
    void BannerActionDidFinish(ads::Banner&) override;
    void BannerDidLoad(ads::Banner&) override;
    void BannerDidFail(ads::Banner&, const std::string& description) override;

private:
    void LayoutBannerImpl();
    float LayoutXImpl() const;
    float LayoutYImpl() const;
    bool IsMediumRectangle() const { return m_Ad->AdType() == ads::kAdTypeMediumRectangle; }

    std::unique_ptr<View> m_View;
    std::unique_ptr<ads::Banner> m_Ad;
    View* m_Parent;
    float m_UserLayoutCenterX = 0.0f;
    float m_UserLayoutCenterY = 0.0f;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
};
