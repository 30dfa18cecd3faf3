#include "Classes/Ads/OrvexInterstitialAd.h"

#include "Classes/Ads/AdPause.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"

#include <cstdio>
#include <memory>

OrvexInterstitialAd::OrvexInterstitialAd(std::string presentController, bool autoReload)
    : m_PresentController(std::move(presentController)), m_AutoReload(autoReload)
{
    LoadAD();
}

OrvexInterstitialAd::~OrvexInterstitialAd()
{
    UnregisterViewControllerListener(this);
    UnloadAD();
}

void OrvexInterstitialAd::LoadAD()
{
    m_Interstitial = std::make_unique<ads::Interstitial>();
    m_Interstitial->SetDelegate(this);
}

void OrvexInterstitialAd::UnloadAD()
{
    if (m_Interstitial != nullptr)
        m_Interstitial->SetDelegate(nullptr);
    m_Interstitial.reset();
}

void OrvexInterstitialAd::HandleReloadAD()
{
    UnloadAD();
    if (m_AutoReload)
        LoadAD();
}

void OrvexInterstitialAd::ReloadAD()
{
    UnloadAD();
    LoadAD();
}

void OrvexInterstitialAd::Show()
{
    // Shown twice, it still pauses and resumes once.
    UnregisterViewControllerListener(this);
    RegisterViewControllerListener(this);
    m_DidShowAd = true;
    if (m_Interstitial != nullptr)
        m_Interstitial->PresentFromController(m_PresentController);
}

void OrvexInterstitialAd::viewDidDisappear(const Notification&)
{
    PausePlayerForAd(true);
}

void OrvexInterstitialAd::viewWillAppear(const Notification&)
{
    PausePlayerForAd(false);
    UnregisterViewControllerListener(this);
}

void OrvexInterstitialAd::InterstitialDidLoad(ads::Interstitial&)
{
    MarkInterstitialWasLoaded();
}

void OrvexInterstitialAd::InterstitialDidFail(ads::Interstitial&, const std::string& description)
{
    std::printf("ADInterstitialAd error: %s\n", description.c_str());
    std::fflush(stdout);
    ReloadAD();
}

void OrvexInterstitialAd::InterstitialDidUnload(ads::Interstitial&)
{
    HandleReloadAD();
}

bool OrvexInterstitialAd::InterstitialActionShouldBegin(ads::Interstitial&, bool)
{
    return true;
}

void OrvexInterstitialAd::InterstitialActionDidFinish(ads::Interstitial&)
{
    if (!m_DidShowAd)
        return;
    m_DidShowAd = false;
    // Not from inside the ad's own callback: it would destroy its caller.
    std::weak_ptr<OrvexInterstitialAd*> weak = m_Alive;
    RunLoop::DispatchAsyncMain(
        [weak]()
        {
            if (std::shared_ptr<OrvexInterstitialAd*> alive = weak.lock())
                (*alive)->HandleReloadAD();
        });
}
