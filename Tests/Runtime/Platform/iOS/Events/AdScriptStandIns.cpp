#include "Tests/Runtime/Platform/iOS/Events/AdScriptStandIns.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::iOS::ADBannerView, "OrvexEngine.iOS", "ADBannerView", "OrvexEngine")
{
    ZELKOR_METHOD(FireBannerWasClicked);
    ZELKOR_METHOD(FireBannerWasLoaded);
    ZELKOR_METHOD(FireBannerFailedToLoad);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::iOS::ADInterstitialAd, "OrvexEngine.iOS", "ADInterstitialAd", "OrvexEngine")
{
    ZELKOR_METHOD(FireInterstitialWasLoaded);
}

std::vector<std::string>& AdStandInCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

namespace OrvexEngine::iOS
{
void ADBannerView::FireBannerWasClicked()
{
    AdStandInCalls().push_back("FireBannerWasClicked");
}
void ADBannerView::FireBannerWasLoaded()
{
    AdStandInCalls().push_back("FireBannerWasLoaded");
}
void ADBannerView::FireBannerFailedToLoad()
{
    AdStandInCalls().push_back("FireBannerFailedToLoad");
}
void ADInterstitialAd::FireInterstitialWasLoaded()
{
    AdStandInCalls().push_back("FireInterstitialWasLoaded");
}
} // namespace OrvexEngine::iOS
