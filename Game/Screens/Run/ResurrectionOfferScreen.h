#pragma once
// ResurrectionOfferScreen: after the runner dies, continue for gems, for a
// rewarded video, or decline and end the run. It follows the ad mediation
// manager's ten notifications from open to close; only rewarded-video
// notifications (type 0) count, except for the four that log or clear
// whatever the type.
//
// One showing revives at most once: the first pay press takes the pay and
// video buttons away, and a reward that arrives after the player declined
// is logged and dropped (the run is over by then).
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class QMGameRunner;
class UIElement;
class UILabel;
class UIPressButton;

class ResurrectionOfferScreen : public ManagedScreen
{
    ZELKOR_CLASS(ResurrectionOfferScreen, ManagedScreen)

    using AdHandler = System::Delegate<void(int32_t, System::String*)>;

    static constexpr int32_t kAdKind = 2;
    static constexpr int32_t kRewardedVideo = 0;
    static constexpr int32_t kHandlerCount = 10;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr int32_t kGemStoreCategory = 2;
    static System::String* VideoPlacementDefault() { return ZSTR("video_resurrect"); }
    static System::String* VideoPlacementAlt() { return ZSTR("video_resurrect_alt"); }
    static System::String* ResumeScreenName() { return ZSTR("ResumeCountdown"); }
    static System::String* StoreScreenName() { return ZSTR("Store"); }
    static System::String* CostKey() { return ZSTR("cost"); }
    static System::String* LeaveViewName() { return ZSTR("Results"); }
    static System::String* LogFlagName() { return ZSTR("resurrection_offer"); }
    static System::String* LogTag() { return ZSTR("UI"); }

    void Awake();
    void Enter(Dravik::JsonObject* context) override;
    void Leave(bool hide) override;
    void Open(Dravik::JsonObject* context) override;
    void Close() override;

    void OnVideoButton();
    void OnPayButton();
    void OnDeclineButton();
    void OnDeclineButtonAlias() { OnDeclineButton(); }
    void OnNotEnoughGemsCancel() {}
    void OpenGemStore();
    void Leave();

    static System::String* GetVideoPlacement();
    static void ContinueRun(int32_t value);

    void SlidePanelIn();
    void RefreshBalance();
    void PrepareVideo();
    void CancelVideo();
    void RegisterAdHandlers();
    void UnregisterAdHandlers();
    void LogResurrection(System::String* kind, int32_t value);
    void LogVideoEvent(System::String* result);

    // The ten notifications, in the manager's declaration order.
    void OnVideoReady(int32_t type, System::String* placement);
    void OnVideoUnavailable(int32_t type, System::String* placement);
    void OnVideoClicked(int32_t type, System::String* placement);
    void OnVideoOpened(int32_t type, System::String* placement);
    void OnVideoRewarded(int32_t type, System::String* placement);
    void OnVideoNotCompleted(int32_t type, System::String* placement);
    void OnVideoCaching(int32_t type, System::String* placement);
    void OnVideoLoadFailed(int32_t type, System::String* placement);
    void OnVideoClosed(int32_t type, System::String* placement);
    void OnVideoLeftApplication(int32_t type, System::String* placement);

    zelkor::EngineRef<ManagedScreen> offerTimer;
    zelkor::EngineRef<UIPressButton> videoButton;
    zelkor::EngineRef<UIPressButton> payButton;
    zelkor::EngineRef<UIPressButton> declineButton;
    zelkor::EngineRef<UILabel> costLabel;
    zelkor::EngineRef<UIElement> sliderPanel;
    zelkor::EngineRef<UILabel> balanceLabel;
    OrvexEngine::Vector3 panelTarget;
    zelkor::EngineRef<QMGameRunner> controller;
    bool videoRequested;
    bool videoPlaying;
    bool videoButtonPressed;
    bool videoRewarded;
    int32_t cost;
    bool adHandlersRegistered;
    // This showing has revived (paid) or ended (declined): no second revive.
    bool payTaken;
    bool declined;
    System::Array<AdHandler*>* adHandlers;

private:
    void SetReviveButtonsInteractive(bool interactive);
};

} // namespace Quenmoor
