#pragma once
// OrvexEngine.Advertisements.OrvexAdsInternal: the script side's entry to
// the engine's advertisement service and the six events it would raise.
// The native service does nothing here: no ad is ever shown and nothing
// raises the events but their raise methods.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace OrvexEngine::Advertisements
{

class OrvexAdsInternal final : public System::Object
{
    ZELKOR_CLASS(OrvexAdsInternal, System::Object)

    using Handler = System::Delegate<void()>;
    using FinishedHandler = System::Delegate<void(System::String*, bool)>;

    static void RegisterNative();
    static void Init(System::String* gameId, bool testModeEnabled, bool debugModeEnabled, System::String* url);
    static bool Show(System::String* zoneId, System::String* rewardItemKey, System::String* options);
    static bool CanShowAds(System::String* zoneId);
    static void SetLogLevel(int32_t logLevel);
    static void SetCampaignDataURL(System::String* url);

    static void ClearAllEventHandlers();

    static void add_onCampaignDataDownloaded(Handler* handler);
    static void remove_onCampaignDataDownloaded(Handler* handler);
    static void add_onShow(Handler* handler);
    static void remove_onShow(Handler* handler);
    static void add_onHide(Handler* handler);
    static void remove_onHide(Handler* handler);
    static void add_onVideoStarted(Handler* handler);
    static void remove_onVideoStarted(Handler* handler);
    static void add_onVideoCompleted(FinishedHandler* handler);
    static void remove_onVideoCompleted(FinishedHandler* handler);
    static void add_onCampaignDataFailed(Handler* handler);
    static void remove_onCampaignDataFailed(Handler* handler);

    static void CallCampaignDataDownloaded();
    static void CallShow();
    static void CallHide();
    static void CallVideoStarted();
    static void CallVideoCompleted(System::String* rewardItemKey, bool skipped);
    static void CallCampaignDataFailed();

    static Handler* onCampaignDataDownloaded;
    static Handler* onShow;
    static Handler* onHide;
    static Handler* onVideoStarted;
    static FinishedHandler* onVideoCompleted;
    static Handler* onCampaignDataFailed;
};

} // namespace OrvexEngine::Advertisements
