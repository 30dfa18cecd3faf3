#pragma once
// Stand-ins of the script side's advertising classes until they exist: the
// static methods the deferred events name, each recording its call.
#include "Platform/ScriptRuntime/Core/Object.h"

#include <string>
#include <vector>

namespace OrvexEngine::iOS
{
class ADBannerView : public System::Object
{
public:
    ZELKOR_CLASS(ADBannerView, System::Object)
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void FireBannerFailedToLoad();
};

class ADInterstitialAd : public System::Object
{
public:
    ZELKOR_CLASS(ADInterstitialAd, System::Object)
    static void FireInterstitialWasLoaded();
};
} // namespace OrvexEngine::iOS

// The method names in call order.
std::vector<std::string>& AdStandInCalls();
