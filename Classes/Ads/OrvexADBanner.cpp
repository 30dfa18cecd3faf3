#include "Classes/Ads/OrvexADBanner.h"

#include "Classes/Ads/AdPause.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Platform/iOS/TouchPool.h"

#include <cstdio>

namespace
{
LayerSize SizeOf(const View* view)
{
    return view != nullptr ? view->GetBoundsSize() : LayerSize{};
}
} // namespace

OrvexADBanner::OrvexADBanner(View* parent, int layout, int adType)
    : m_View(std::make_unique<View>(0.0f, 0.0f, false)), m_Ad(std::make_unique<ads::Banner>(adType)), m_Parent(parent)
{
    RegisterViewControllerListener(this);
    if (Screen* screen = Screen::MainScreen())
        m_View->SetContentScaleFactor(screen->GetScale());
    const LayerSize bounds = SizeOf(parent);
    m_View->SetFrame(0.0f, 0.0f, bounds.width, bounds.height);
    m_Ad->SetDelegate(this);
    m_BannerLayout = layout;
    m_ShowingBanner = false;
    LayoutBannerImpl();
    // Touches on the banner are measured in the main view's points.
    SetViewTouchProcessing(m_View.get(), 1);
}

OrvexADBanner::~OrvexADBanner()
{
    UnregisterViewControllerListener(this);
    DropViewTouchProcessing(m_View.get());
    m_Ad->SetDelegate(nullptr);
    m_Parent = nullptr;
}

float OrvexADBanner::GetCenterX() const
{
    return m_View->GetOriginX() + m_View->GetBoundsSize().width / 2.0f;
}

float OrvexADBanner::GetCenterY() const
{
    return m_View->GetOriginY() + m_View->GetBoundsSize().height / 2.0f;
}

void OrvexADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void OrvexADBanner::PositionForUserLayout(float x, float y)
{
    m_UserLayoutCenterX = x;
    m_UserLayoutCenterY = y;
    LayoutBannerImpl();
}

void OrvexADBanner::ShowBanner(bool show)
{
    // Hiding is the layout's: it moves the banner below the parent.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

void OrvexADBanner::interfaceWillChangeOrientation(const Notification&)
{
    m_View->SetHidden(true);
}

void OrvexADBanner::interfaceDidChangeOrientation(const Notification&)
{
    if (m_ShowingBanner)
        m_View->SetHidden(false);
    LayoutBannerImpl();
}

bool OrvexADBanner::BannerActionShouldBegin(ads::Banner&, bool willLeaveApplication)
{
    if (!willLeaveApplication)
        PausePlayerForAd(true);
    return true;
}

void OrvexADBanner::BannerActionDidFinish(ads::Banner&)
{
    PausePlayerForAd(false);
    MarkBannerWasClicked();
}

void OrvexADBanner::BannerDidLoad(ads::Banner&)
{
    MarkBannerWasLoaded();
}

void OrvexADBanner::BannerDidFail(ads::Banner&, const std::string& description)
{
    std::printf("ADBannerView error: %s\n", description.c_str());
    std::fflush(stdout);
    m_ShowingBanner = false;
    MarkBannerFailedToLoad();
    LayoutBannerImpl();
}

void OrvexADBanner::LayoutBannerImpl()
{
    const float x = LayoutXImpl();
    const float y = LayoutYImpl();
    const LayerSize parent = SizeOf(m_Parent);
    const ads::Size size = m_Ad->SizeThatFits(ads::Size{parent.width, parent.height});
    m_View->SetFrame(x - size.width / 2.0f, y - size.height / 2.0f, size.width, size.height);
}

float OrvexADBanner::LayoutXImpl() const
{
    const LayerSize parent = SizeOf(m_Parent);
    const LayerSize view = SizeOf(m_View.get());
    if (!IsMediumRectangle())
        return parent.width / 2.0f;
    const int horizontal = (m_BannerLayout >> 2) & 3;
    if (m_BannerLayout == -1 || horizontal == 3)
        return m_UserLayoutCenterX;
    if (horizontal == 0)
        return view.width / 2.0f;
    if (horizontal == 1)
        return parent.width - view.width / 2.0f;
    return parent.width / 2.0f;
}

float OrvexADBanner::LayoutYImpl() const
{
    const LayerSize parent = SizeOf(m_Parent);
    const LayerSize view = SizeOf(m_View.get());
    if (!m_ShowingBanner)
        return parent.height + view.height;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenterY;
    const int vertical = m_BannerLayout & (IsMediumRectangle() ? 3 : 1);
    if (vertical == 0)
        return view.height / 2.0f;
    if (vertical == 1)
        return parent.height - view.height / 2.0f;
    if (vertical == 2)
        return parent.height / 2.0f;
    return m_UserLayoutCenterY;
}
