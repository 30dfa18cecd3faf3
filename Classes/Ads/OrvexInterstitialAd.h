#pragma once
// A full-screen interstitial presented from a controller. A shown ad
// pauses the player while the presenting controller's view is covered and
// resumes it when that view reappears; with auto-reload a new ad is
// requested after each unload or finished action. Main thread.
#include "Classes/LifeCycleListener.h"
#include "Platform/Ads/Ads.h"

#include <memory>
#include <string>

class OrvexInterstitialAd : public ads::InterstitialDelegate, public OrvexViewControllerListener
{
public:
    OrvexInterstitialAd(std::string presentController, bool autoReload);
    ~OrvexInterstitialAd() override;
    OrvexInterstitialAd(const OrvexInterstitialAd&) = delete;
    OrvexInterstitialAd& operator=(const OrvexInterstitialAd&) = delete;

    // Null after an unload without auto-reload.
    ads::Interstitial* GetInterstitial() const { return m_Interstitial.get(); }
    void Show();
    // Loads a new ad whatever the auto-reload setting.
    void ReloadAD();

    uint32_t ImplementedEvents() const override { return kListenViewDidDisappear | kListenViewWillAppear; }
    void viewDidDisappear(const Notification&) override;
    void viewWillAppear(const Notification&) override;

    void InterstitialDidLoad(ads::Interstitial&) override;
    void InterstitialDidFail(ads::Interstitial&, const std::string& description) override;
    void InterstitialDidUnload(ads::Interstitial&) override;
    bool InterstitialActionShouldBegin(ads::Interstitial&, bool willLeaveApplication) override;
    void InterstitialActionDidFinish(ads::Interstitial&) override;

private:
    void LoadAD();
    void UnloadAD();
    void HandleReloadAD();

    std::unique_ptr<ads::Interstitial> m_Interstitial;
    std::string m_PresentController;
    bool m_AutoReload;
    bool m_DidShowAd = false;
    // Held by this object only; blocks posted to the run loop keep a weak
    // reference and find it gone once the ad was destroyed.
    std::shared_ptr<OrvexInterstitialAd*> m_Alive = std::make_shared<OrvexInterstitialAd*>(this);
};
