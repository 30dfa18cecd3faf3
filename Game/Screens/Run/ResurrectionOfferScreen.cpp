/*
 * Offers a revive after a death along two paths that both end in ContinueRun. The gem path
 * finishes inside OnPayButton. The video path spans several callbacks: the button sends a request,
 * the ready notification starts the video, the reward notification only sets a flag, and the close
 * notification turns that flag into the revive. Both paths share payTaken and declined, which
 * block late results, and Enter clears them for a new showing. Ad handlers are attached in Open
 * and detached in Close, while the log tag is switched in Enter and Leave(bool).
 */
#include "Game/Screens/Run/ResurrectionOfferScreen.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ResurrectionOfferScreen, "", "ResurrectionOfferScreen", "Game")
{
    using Quenmoor::ResurrectionOfferScreen;
    ZELKOR_FIELD(offerTimer, Public);
    ZELKOR_FIELD(videoButton, Public);
    ZELKOR_FIELD(payButton, Public);
    ZELKOR_FIELD(declineButton, Public);
    ZELKOR_FIELD(costLabel, Public);
    ZELKOR_FIELD(sliderPanel, Public);
    ZELKOR_FIELD(balanceLabel, Public);
    // From here on the fields are run-time state, kept out of serialization and filled while the
    // screen is in use.
    ZELKOR_FIELD(panelTarget, Private).NotSerialized();
    ZELKOR_FIELD(controller, Private).NotSerialized();
    ZELKOR_FIELD(videoRequested, Private).NotSerialized();
    ZELKOR_FIELD(videoPlaying, Private).NotSerialized();
    ZELKOR_FIELD(videoButtonPressed, Private).NotSerialized();
    ZELKOR_FIELD(videoRewarded, Private).NotSerialized();
    ZELKOR_FIELD(cost, Private).NotSerialized();
    ZELKOR_FIELD(adHandlersRegistered, Private).NotSerialized();
    ZELKOR_FIELD(payTaken, Private).NotSerialized();
    ZELKOR_FIELD(declined, Private).NotSerialized();
    ZELKOR_FIELD(adHandlers, Private).NotSerialized();
    ZELKOR_METHOD(OnVideoButton);
    ZELKOR_METHOD(OnPayButton);
    ZELKOR_METHOD(OnDeclineButton);
    ZELKOR_METHOD(OnDeclineButtonAlias);
    ZELKOR_METHOD(OnNotEnoughGemsCancel);
    ZELKOR_METHOD(OpenGemStore);
}

namespace Quenmoor
{

using Dravik::AdMediationManager;
using Dravik::DravikLog;
using System::String;

namespace
{

// The manager's notifications in its declaration order (first to tenth).
constexpr AdMediationManager::AdEvent AdMediationManager::*kNotifications[10] = {
    &AdMediationManager::OnRewardedVideoReady, &AdMediationManager::OnAdUnavailable,
    &AdMediationManager::OnAdClicked,          &AdMediationManager::OnAdOpened,
    &AdMediationManager::OnAdRewarded,         &AdMediationManager::OnAdNotCompleted,
    &AdMediationManager::OnAdCaching,          &AdMediationManager::OnAdLoadFailed,
    &AdMediationManager::OnAdClosed,           &AdMediationManager::OnAdLeftApplication,
};
// The order the handlers are added and removed in, as notification indices.
constexpr int32_t kRegistrationOrder[10] = {4, 5, 7, 8, 9, 6, 0, 1, 2, 3};

// May be null; callers test the result and skip the ad call, so the offer still works for gems
// without a manager.
AdMediationManager* Ads()
{
    return AdMediationManager::instance.Get();
}

GameUIManager* UI()
{
    return GameUIManager::Current().Get();
}

// A missing runner or missing stats counts as zero resurrections, which keeps the limit check and
// the analytics usable.
int32_t RunResurrections(QMGameRunner* game)
{
    QMGameRunner::GameStats* stats = game ? game->GetRunStats() : nullptr;
    return stats ? stats->resurrections : 0;
}

String* EventName()
{
    return ZSTR("resurrection");
}
String* VideoEventName()
{
    return ZSTR("resurrection_video");
}

} // namespace

// Caching, requesting and showing all ask here, so they name the same placement as long as the
// flag does not change. Without a data manager the default is used.
String* ResurrectionOfferScreen::GetVideoPlacement()
{
    GameDataManager* data = GameDataManager::instance;
    return data && data->videoPlacementFlag ? VideoPlacementAlt() : VideoPlacementDefault();
}

void ResurrectionOfferScreen::Awake()
{
    using Callback = EventDelegate::Callback;
    if (videoButton)
        EventDelegate::Set(videoButton->onClick, Callback::Bind<&ResurrectionOfferScreen::OnVideoButton>(this));
    if (payButton)
        EventDelegate::Set(payButton->onClick, Callback::Bind<&ResurrectionOfferScreen::OnPayButton>(this));
    if (declineButton)
        EventDelegate::Set(declineButton->onClick, Callback::Bind<&ResurrectionOfferScreen::OnDeclineButton>(this));
    // Measured once, at Awake: a panel 200 high gets the target (0, -200, 0). A later change of
    // height does not move the target.
    if (sliderPanel)
        panelTarget = OrvexEngine::Vector3(0.0f, -static_cast<float>(sliderPanel->get_height()), 0.0f);
}

void ResurrectionOfferScreen::Enter(Dravik::JsonObject* context)
{
    ManagedScreen::Enter(context);
    DravikLog::SetTagMode(LogFlagName(), Dravik::LogTagMode::On);
    // All three buttons are required. If one is missing, setup stops here, before the controller
    // is taken and the per-showing flags are reset.
    if (!videoButton || !payButton || !declineButton)
        return;
    controller = QMGameRunner::Current().Get();
    // Both revive buttons start hidden, so one left visible by an earlier showing cannot stay up
    // when its condition no longer holds.
    videoButton->get_gameObject()->SetActive(false);
    payButton->get_gameObject()->SetActive(false);
    videoRequested = false;
    videoPlaying = false;
    videoButtonPressed = false;
    payTaken = false;
    declined = false;
    // Undoes the lock that a revive in an earlier showing left on the buttons.
    SetReviveButtonsInteractive(true);
    // Has to follow the controller lookup, because the slide also refreshes the balance, which is
    // read from the controller.
    SlidePanelIn();
    // The limit is exclusive: with a maximum of 2, a run with 0 or 1 resurrections gets the video
    // button and a run with 2 is offered gems only.
    if (RunResurrections(controller.Get()) < GameTuningData::maxVideoResurrections)
    {
        PrepareVideo();
        videoButton->get_gameObject()->SetActive(true);
    }
    payButton->get_gameObject()->SetActive(true);
    // Read once per showing. The label, the charge, the resume context and the analytics all use
    // this copy, so the player pays the price that was displayed.
    cost = controller ? controller->GetResurrectionCost() : 0;
    if (costLabel)
        costLabel->set_text(System::Int32::ToString(cost));
    if (offerTimer)
        offerTimer->Show();
}

// The override the screen system calls; it only ends the log tag that Enter switched on. The
// overload without arguments is a separate action that closes the offer.
void ResurrectionOfferScreen::Leave(bool hide)
{
    ManagedScreen::Leave(hide);
    DravikLog::SetTagMode(LogFlagName(), Dravik::LogTagMode::Off);
}

// Subscribing here and unsubscribing in Close keeps the pair balanced, whatever Enter and
// Leave(bool) do in between.
void ResurrectionOfferScreen::Open(Dravik::JsonObject* context)
{
    ManagedScreen::Open(context);
    RegisterAdHandlers();
    RefreshBalance();
}

void ResurrectionOfferScreen::Close()
{
    ManagedScreen::Close();
    UnregisterAdHandlers();
}

void ResurrectionOfferScreen::SlidePanelIn()
{
    if (!sliderPanel)
        return;
    RefreshBalance();
    OrvexEngine::GameObject* panel = sliderPanel->get_gameObject();
    TweenPosition* slide = TweenPosition::Begin(panel, kSlideSeconds, panelTarget);
    // The start is set explicitly, so the panel travels from the origin to panelTarget wherever an
    // earlier slide left it.
    if (slide)
        slide->from = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
}

void ResurrectionOfferScreen::RefreshBalance()
{
    if (!balanceLabel)
        return;
    QMGameRunner* game = controller.Get();
    // A dash stands for an unknown balance, so that it is not mistaken for zero gems.
    balanceLabel->set_text(game ? System::Int32::ToString(game->GetGemBalance()) : ZSTR("-"));
}

void ResurrectionOfferScreen::SetReviveButtonsInteractive(bool interactive)
{
    if (payButton)
        payButton->set_interactive(interactive);
    if (videoButton)
        videoButton->set_interactive(interactive);
}

// Checks the state, then the funds, and only then commits: it marks the revive as taken, charges,
// resumes the run and logs.
void ResurrectionOfferScreen::OnPayButton()
{
    QMGameRunner* game = controller.Get();
    if (!game)
        return;
    // A second press before the panel closes would pay twice for one revive.
    if (payTaken || declined)
        return;
    // Returning from here leaves payTaken false and the buttons active, so the player can get gems
    // and press again.
    if (!game->CanAffordResurrection())
    {
        using Callback = ScreenBase::Callback;
        zelkor::NotNull(UI())->ShowChoicePopup(
            ZSTR("Not enough gems"), ZSTR("You need more gems to continue."), ZSTR("Cancel"),
            Callback::Bind<&ResurrectionOfferScreen::OnNotEnoughGemsCancel>(this), ZSTR("Get gems"),
            Callback::Bind<&ResurrectionOfferScreen::OpenGemStore>(this), true);
        return;
    }
    // Set before the charge and the screen change, so a repeated press or a video closing during
    // those calls finds the revive already taken.
    payTaken = true;
    SetReviveButtonsInteractive(false);
    game->SetResurrectionUsed();
    // Charges the cached cost, so the doubling on the next line cannot alter what this revive
    // costs or what is logged for it.
    game->SpendGems(cost, ZSTR("resurrection"));
    game->SetDoubleResurrectionCost();
    ContinueRun(cost);
    GameAnalytics::LogEventWithProfileState(EventName(), System::Int32::ToString(cost));
    LogResurrection(ZSTR("gems"), cost);
}

// The value is the price paid, 0 for a video, and reaches the resume screen under CostKey.
void ResurrectionOfferScreen::ContinueRun(int32_t value)
{
    GameUIManager* ui = zelkor::NotNull(UI());
    // The offer must be closed before the resume screen opens; in the other order CloseTopScreen
    // would remove the resume screen.
    ui->CloseTopScreen(nullptr);
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(CostKey(), zelkor::Box(value));
    ui->OpenScreen(ResumeScreenName(), context);
}

// Opens the store without closing the offer or touching its flags, so the choice between paying,
// watching and declining stays open.
void ResurrectionOfferScreen::OpenGemStore()
{
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(ZSTR("category"), zelkor::Box(kGemStoreCategory));
    context->Add(ZSTR("fromMenu"), zelkor::Box(false));
    context->Add(ZSTR("returnAfter"), zelkor::Box(true));
    zelkor::NotNull(UI())->OpenScreen(StoreScreenName(), context);
}

// Only asks for a video. Playback starts in OnVideoReady, and the run resumes in OnVideoClosed if
// a reward came in between.
void ResurrectionOfferScreen::OnVideoButton()
{
    QMGameRunner* game = controller.Get();
    if (!game || payTaken || declined)
        return;
    game->SetResurrectionUsed();
    // Keeps one request outstanding. The unavailable, not-completed, load-failed and closed
    // handlers clear the flag, which lets the player try again.
    if (videoButtonPressed)
        return;
    videoButtonPressed = true;
    LogResurrection(ZSTR("video"), 0);
    LogVideoEvent(ZSTR("pressed"));
    if (AdMediationManager* ads = Ads())
        ads->RequestRewardedVideo(GetVideoPlacement(), kAdKind);
}

void ResurrectionOfferScreen::OnDeclineButton()
{
    CancelVideo();
    // Set before the run ends and the view switches, so ad notifications raised by those calls
    // already see the offer as over.
    declined = true;
    LogResurrection(ZSTR("declined"), -2);
    // IsSafeToSave is evaluated before EndRun starts, so it reflects the run as it was at the
    // decline. Without a controller the results still open.
    if (QMGameRunner* game = controller.Get())
        game->EndRun(game->IsSafeToSave());
    // The results take the offer's place: a dead run's offer must not stay
    // live under them, answering ads and the back key.
    if (GameUIManager* ui = UI())
        ui->SwitchView(LeaveViewName());
}

// Backs out without a decision: it neither ends the run nor sets declined, and it restores the
// stored state after the screen has been closed.
void ResurrectionOfferScreen::Leave()
{
    CancelVideo();
    if (GameUIManager* ui = UI())
        ui->CloseScreen(false);
    if (QMGameRunner* game = controller.Get())
        game->RestoreStoredState();
}

void ResurrectionOfferScreen::PrepareVideo()
{
    // Caches once until Enter or CancelVideo clears the flag, so repeated calls cost nothing.
    if (videoRequested)
        return;
    if (AdMediationManager* ads = Ads())
        ads->CacheRewardedVideos(GetVideoPlacement(), kAdKind);
    videoRequested = true;
}

void ResurrectionOfferScreen::CancelVideo()
{
    // The manager keeps no per-placement request to cancel: forgetting
    // ours is all there is.
    videoRequested = false;
}

void ResurrectionOfferScreen::RegisterAdHandlers()
{
    AdMediationManager* ads = Ads();
    // Guards against a double subscription, which would run each handler twice per notification.
    // With no manager the flag stays false, so a later Open tries again.
    if (adHandlersRegistered || !ads)
        return;
    // Built once and kept, because UnregisterAdHandlers has to remove the same delegates that were
    // added. Slot n must match entry n of kNotifications.
    if (!adHandlers)
    {
        adHandlers = System::Array<AdHandler*>::New(kHandlerCount);
        (*adHandlers)[0] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoReady>(this);
        (*adHandlers)[1] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoUnavailable>(this);
        (*adHandlers)[2] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoClicked>(this);
        (*adHandlers)[3] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoOpened>(this);
        (*adHandlers)[4] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoRewarded>(this);
        (*adHandlers)[5] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoNotCompleted>(this);
        (*adHandlers)[6] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoCaching>(this);
        (*adHandlers)[7] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoLoadFailed>(this);
        (*adHandlers)[8] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoClosed>(this);
        (*adHandlers)[9] = AdHandler::Bind<&ResurrectionOfferScreen::OnVideoLeftApplication>(this);
    }
    // The order table changes only the sequence, never the pairing: its first entry, 4, joins
    // OnAdRewarded to OnVideoRewarded.
    for (int32_t index : kRegistrationOrder)
        ads->*kNotifications[index] += (*adHandlers)[index];
    adHandlersRegistered = true;
}

void ResurrectionOfferScreen::UnregisterAdHandlers()
{
    if (!adHandlersRegistered)
        return;
    if (AdMediationManager* ads = Ads())
        for (int32_t index : kRegistrationOrder)
            ads->*kNotifications[index] -= (*adHandlers)[index];
    // Cleared even when the manager is gone, so the next Open can subscribe to a new one.
    adHandlersRegistered = false;
}

// The value depends on the kind: the cost for gems, 0 for a video press and -2 for a decline. The
// resurrection count is read at the moment of logging.
void ResurrectionOfferScreen::LogResurrection(String* kind, int32_t value)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(ZSTR("kind"), kind);
    parameters->set_Item(ZSTR("value"), System::Int32::ToString(value));
    parameters->set_Item(ZSTR("resurrections"), System::Int32::ToString(RunResurrections(controller.Get())));
    GameAnalytics::LogEvent(EventName(), parameters, 2);
}

// The placement sent here is a fixed analytics name, not the ad placement from GetVideoPlacement.
void ResurrectionOfferScreen::LogVideoEvent(String* result)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(ZSTR("placement"), ZSTR("resurrection"));
    parameters->set_Item(ZSTR("result"), result);
    parameters->set_Item(ZSTR("resurrections"), System::Int32::ToString(RunResurrections(controller.Get())));
    GameAnalytics::LogEvent(VideoEventName(), parameters, 0);
}

void ResurrectionOfferScreen::OnVideoReady(int32_t type, String*)
{
    // A repeated ready notification during playback is dropped, so one video is not started over
    // another.
    if (type != kRewardedVideo || videoPlaying)
        return;
    // Forgets any earlier reward, so only a reward from the video about to start can count. Both
    // flags are set before the show call in case it notifies at once.
    videoRewarded = false;
    videoPlaying = true;
    if (AdMediationManager* ads = Ads())
        ads->ShowRewardedVideo(GetVideoPlacement(), kAdKind);
    LogVideoEvent(ZSTR("started"));
}

void ResurrectionOfferScreen::OnVideoUnavailable(int32_t type, String*)
{
    if (type != kRewardedVideo)
        return;
    LogVideoEvent(ZSTR("unavailable"));
    // Frees the button before the popup, so the player can ask again after dismissing it.
    videoButtonPressed = false;
    if (GameUIManager* ui = UI())
        ui->ShowMessagePopup(ZSTR("No video"), ZSTR("There is no video to watch right now."), ZSTR("OK"), nullptr,
                             true);
}

void ResurrectionOfferScreen::OnVideoClicked(int32_t, String*)
{
    LogVideoEvent(ZSTR("clicked"));
}

void ResurrectionOfferScreen::OnVideoOpened(int32_t, String*)
{
    LogVideoEvent(ZSTR("opened"));
}

void ResurrectionOfferScreen::OnVideoRewarded(int32_t type, String*)
{
    if (type != kRewardedVideo)
        return;
    // The run ended with the decline: a reward now must not revive it.
    if (declined)
    {
        DravikLog::LogWarning(LogTag(), ZSTR("A video reward after the resurrection was declined was ignored"),
                              nullptr);
        return;
    }
    // Only remembered here. The run resumes on the close notification, so play does not restart
    // while the video still covers the game.
    videoRewarded = true;
}

// Acts on all ad types and leaves videoRewarded alone; a close that follows decides the outcome.
void ResurrectionOfferScreen::OnVideoNotCompleted(int32_t, String*)
{
    videoPlaying = false;
    videoButtonPressed = false;
    LogVideoEvent(ZSTR("not_completed"));
}

// Nothing to do, but slot 6 still needs a delegate because the registration loop goes through all
// ten.
void ResurrectionOfferScreen::OnVideoCaching(int32_t, String*) {}

void ResurrectionOfferScreen::OnVideoLoadFailed(int32_t, String*)
{
    videoButtonPressed = false;
}

void ResurrectionOfferScreen::OnVideoClosed(int32_t type, String* placement)
{
    if (type != kRewardedVideo)
        return;
    // Fetches the next video for the placement that just closed, whether or not this one earned a
    // reward.
    if (AdMediationManager* ads = Ads())
        ads->CacheRewardedVideos(placement, kAdKind);
    videoPlaying = false;
    videoButtonPressed = false;
    // All three must hold: a reward was noted, the run was not declined, and gems have not already
    // bought the revive.
    if (videoRewarded && !declined && !payTaken)
    {
        // One reward, one revive.
        videoRewarded = false;
        // The same flag the gem path sets, so a pay press arriving during the screen change is
        // refused.
        payTaken = true;
        SetReviveButtonsInteractive(false);
        LogVideoEvent(ZSTR("rewarded"));
        ContinueRun(0);
        return;
    }
    // No revive came of this video. If the offer is still undecided, the cleared flags allow
    // another press.
    LogVideoEvent(ZSTR("no_reward"));
}

void ResurrectionOfferScreen::OnVideoLeftApplication(int32_t, String*) {}

} // namespace Quenmoor
