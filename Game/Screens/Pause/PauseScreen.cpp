/*
 * Runs the pause screen: a swipeable row of panels, the resume, restart and quit actions, and an
 * interstitial tried on entry. Start hooks the scroller and builds the row; Enter refreshes it,
 * takes over the back key and starts the ad steps; Leave lets go of the key and the ad events.
 * Centring drives the panels, as OnPanelCentered shows one and hides the rest, while a drag
 * uncovers them all. Enter can come before Start, so ShowRow has to cope with an empty row. Ad
 * results return through three notifications that log a step and lift the modal overlay.
 */
#include "Game/Screens/Pause/PauseScreen.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Pause/PauseModes.h"
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackManager.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PauseScreen, "", "PauseScreen", "Game")
{
    using Quenmoor::PauseScreen;
    ZELKOR_FIELD(panelPrefabs, Public);
    ZELKOR_FIELD(panels, Private).NotSerialized();
    ZELKOR_FIELD(spacerPrefab, Public);
    ZELKOR_FIELD(quitButton, Public);
    ZELKOR_FIELD(secondActionButton, Public);
    ZELKOR_FIELD(firstActionButton, Public);
    ZELKOR_FIELD(hiddenOnWake, Public);
    ZELKOR_FIELD(panelContainer, Public);
    ZELKOR_FIELD(panelLayout, Private).NotSerialized();
    ZELKOR_FIELD(unusedSpacing, Public);
    ZELKOR_FIELD(panelScroller, Private).NotSerialized();
    ZELKOR_FIELD(panelCentering, Private).NotSerialized();
    ZELKOR_FIELD(swipeSound, Public);
    ZELKOR_FIELD(adEventsHooked, Private).NotSerialized();
    // The buttons name their actions as strings, such as "ConfirmQuit" and "ResumeRun", so a
    // renamed method has to be changed here and in its SetupButton call together.
    ZELKOR_METHOD(ConfirmQuit);
    ZELKOR_METHOD(QuitRun);
    ZELKOR_METHOD(ConfirmRestart);
    ZELKOR_METHOD(RestartRun);
    ZELKOR_METHOD(ResumeRun);
    ZELKOR_METHOD(ResumeIfActive);
    ZELKOR_METHOD(OnPanelCentered);
    ZELKOR_METHOD(OnPanelDragStarted);
    ZELKOR_METHOD(OnAdEventA);
    ZELKOR_METHOD(OnAdEventB);
    ZELKOR_METHOD(OnAdEventC);
}

namespace Quenmoor
{

using Dravik::AdMediationManager;
using OrvexEngine::GameObject;
using System::String;

namespace
{

// The mediation manager's ad type of an interstitial in its notifications.
constexpr int32_t kInterstitialAdType = 1;

using AdHandler = System::Delegate<void(int32_t, String*)>;

GameUIManager* UI()
{
    return GameUIManager::Current().Get();
}

QMGameRunner* Game()
{
    return QMGameRunner::Current().Get();
}

// False without a runner or a track manager, so a missing game does not count as a tutorial.
bool IsTutorialRun(QMGameRunner* game)
{
    return game && game->trackManager && game->IsTutorialSection();
}

// The ninth, third and sixth notifications carry the handlers A, B and C.
AdMediationManager::AdEvent& EventA(AdMediationManager* ads)
{
    return ads->OnAdClosed;
}
AdMediationManager::AdEvent& EventB(AdMediationManager* ads)
{
    return ads->OnAdClicked;
}
AdMediationManager::AdEvent& EventC(AdMediationManager* ads)
{
    return ads->OnAdNotCompleted;
}

} // namespace

void PauseScreen::Ctor()
{
    LeavingPanelScreen::Ctor();
    // Both lists exist from here on, so the loops over them need no null test even when Enter runs
    // before Start.
    panelPrefabs = Prefabs::New();
    panels = Panels::New();
    unusedSpacing = 0.05f;
}

void PauseScreen::Start()
{
    if (panelContainer)
    {
        panelLayout = panelContainer->GetComponent<UIGridLayout>();
        panelScroller = panelContainer->GetComponent<UIScroller>();
        if (panelScroller)
        {
            panelCentering = panelScroller->GetComponent<CenterScrollViewOnChild>();
            // Combine adds to the handlers already on the notification instead of replacing them.
            // Both callbacks are attached before the row is built, so the first snap in ShowRow
            // can already report its centred panel.
            panelScroller->onDragBegan = UIScroller::Notification::Combine(
                panelScroller->onDragBegan, UIScroller::Notification::Bind<&PauseScreen::OnPanelDragStarted>(this));
            if (panelCentering)
                panelCentering->onCentered = CenterScrollViewOnChild::CenteredCallback::Combine(
                    panelCentering->onCentered,
                    CenterScrollViewOnChild::CenteredCallback::Bind<&PauseScreen::OnPanelCentered>(this));
        }
    }
    BuildPanels();
    // A screen opened in the frame it was loaded was shown before its row
    // existed: without this its panels lay on one another, unfilled, until a
    // later show.
    ShowRow();
    SetupButton(firstActionButton.Get(), ZSTR("Resume"), ZSTR("ResumeRun"), kContentText);
    SetupButton(secondActionButton.Get(), ZSTR("Restart"), ZSTR("ConfirmRestart"), kContentText);
    if (hiddenOnWake)
        hiddenOnWake->SetActive(false);
}

// Lays out a spacer, the panels in prefab order and a closing spacer: five panels give seven
// children, with the spacers at 0 and 6. PanelBeside depends on this order.
void PauseScreen::BuildPanels()
{
    if (!panelContainer)
        return;
    UITools::AddChild(panelContainer.Get(), spacerPrefab.Get());
    for (const auto& prefab : *panelPrefabs)
    {
        if (!prefab)
            continue;
        GameObject* made = UITools::AddChild(panelContainer.Get(), prefab.Get());
        PausePanel* panel = made ? made->GetComponent<PausePanel>() : nullptr;
        if (!panel)
            continue;
        panels->Add(panel);
        // The panel must already be under the container, because its frame looks for the scroller
        // among its ancestors during set-up.
        panel->Initialize();
    }
    UITools::AddChild(panelContainer.Get(), spacerPrefab.Get());
}

// The order counts: panels are filled, then placed by the layout, and only then can the nearest
// one be found by position. Before Start there are no panels, layout or centring, so nothing
// happens.
void PauseScreen::ShowRow()
{
    for (const auto& panel : *panels)
        if (panel)
            panel->Refresh();
    if (panelLayout)
        panelLayout->LayOut();
    if (panelCentering)
        panelCentering->SnapToNearest();
}

void PauseScreen::Enter(Dravik::JsonObject* context)
{
    LeavingPanelScreen::Enter(context);
    ShowRow();
    HookBackKey(true);
    // Set on each entry instead of in Start, as the label depends on whether the mode is special
    // at that moment.
    SetupButton(quitButton.Get(), GameModeObject::IsSpecial() ? ZSTR("Leave event") : ZSTR("Quit"), ZSTR("ConfirmQuit"),
                kContentText);
    // A suppressed entry stops here: the pause is not counted towards the ad interval and the ad
    // events stay unhooked. The row, back key and quit button are already set up.
    if (context && Dravik::JsonDict::GetBool(context, GameUIManager::SuppressInterstitialKey(), false))
        return;
    // Counted before TryShowInterstitial, which tests the new total against the interval.
    if (QMGameRunner* game = Game())
        game->IncrementPauseRequests();
    HookAdEvents();
    TryShowInterstitial(false);
}

// Unhooking does nothing if this entry never hooked the ads, so it is called without asking.
void PauseScreen::Leave(bool hide)
{
    HookBackKey(false);
    UnhookAdEvents();
    LeavingPanelScreen::Leave(hide);
}

// Destroys the panel objects immediately and then empties the list, so that no entry refers to a
// destroyed panel. The spacers are not in the list and are left alone.
void PauseScreen::DestroyPanels()
{
    for (const auto& panel : *panels)
        if (panel)
            OrvexEngine::Object::DestroyNow(panel->get_gameObject());
    panels->Clear();
}

void PauseScreen::OnPanelCentered(GameObject* centred)
{
    // A spacer is no place to rest (it would leave every panel covered): the
    // row moves on to the panel beside it, and that snap lands here again.
    if (centred && panelCentering && !FindPanel(centred))
        if (PausePanel* beside = PanelBeside(centred))
        {
            panelCentering->SnapTo(beside->get_transform());
            return;
        }
    // With a null object no panel matches, so every panel is hidden and the current one stays
    // recorded. Otherwise the match becomes the current panel, which its Refresh later shows
    // without a fade.
    for (const auto& panel : *panels)
    {
        if (!panel)
            continue;
        if (centred && panel->get_gameObject() == centred)
        {
            PausePanel::SetCurrent(panel.Get());
            panel->ShowPanel(false);
        }
        else
            panel->HidePanel(false);
    }
}

PausePanel* PauseScreen::FindPanel(GameObject* object)
{
    for (const auto& panel : *panels)
        if (panel && panel->get_gameObject() == object)
            return panel.Get();
    return nullptr;
}

// Picks the panel at the spacer's end of the row. In spacer, P1, P2, P3, spacer, the leading
// spacer is met at index 0 and gives P1; for the closing one the loop meets P1 at index 1 first
// and gives P3. Null only when there are no panels.
PausePanel* PauseScreen::PanelBeside(GameObject* spacer)
{
    PausePanel* first = nullptr;
    PausePanel* last = nullptr;
    for (const auto& panel : *panels)
        if (panel)
        {
            first = first ? first : panel.Get();
            last = panel.Get();
        }
    if (!first)
        return nullptr;
    // The spacer comes before the first panel when the row meets it first.
    OrvexEngine::Transform* row = spacer->get_transform()->get_parent();
    for (int32_t i = 0; row && i < row->get_childCount(); ++i)
    {
        OrvexEngine::Transform* child = row->GetChild(i);
        if (child == spacer->get_transform())
            return first;
        if (child == first->get_transform())
            return last;
    }
    return first;
}

void PauseScreen::OnPanelDragStarted()
{
    if (swipeSound)
        UITools::PlaySound(swipeSound.Get(), 1.0f);
    // Every panel is uncovered during the drag, so the neighbours sliding in show their content.
    // The next OnPanelCentered covers all but one again.
    for (const auto& panel : *panels)
        if (panel)
            panel->ShowPanel(false);
}

void PauseScreen::ConfirmQuit()
{
    // Cancel carries no callback; QuitRun is bound to the second choice alone, so nothing ends
    // until the player confirms.
    zelkor::NotNull(UI())->ShowChoicePopup(ZSTR("Quit run?"), ZSTR("This run will end here."), ZSTR("Cancel"), nullptr,
                                           ZSTR("Quit"), Callback::Bind<&PauseScreen::QuitRun>(this), true);
}

// The run is ended first on both paths. A special mode then logs its own event and leaves its
// entry, while an ordinary run is sent on by the text command; the two never both happen.
void PauseScreen::QuitRun()
{
    zelkor::NotNull(Game())->EndRun(false);
    if (GameModeObject::IsSpecial())
    {
        auto* parameters = GameAnalytics::Parameters::New();
        parameters->set_Item(SourceKey(), PauseSource());
        GameAnalytics::LogEvent(ModeQuitEvent(), parameters, 0);
        PauseModes::LeaveEntry(UI(), true);
    }
    else
        zelkor::NotNull(UI())->RunTextCommand(QuitCommand());
}

void PauseScreen::ConfirmRestart()
{
    zelkor::NotNull(UI())->ShowChoicePopup(ZSTR("Restart run?"), ZSTR("This run will start again."), ZSTR("Cancel"),
                                           nullptr, ZSTR("Restart"), Callback::Bind<&PauseScreen::RestartRun>(this),
                                           true);
}

void PauseScreen::RestartRun()
{
    zelkor::NotNull(Game())->RestartRun();
}

// The countdown is started before the screen closes. Both the game and the UI manager must exist.
void PauseScreen::ResumeRun()
{
    zelkor::NotNull(Game())->ResumeWithCountdown();
    zelkor::NotNull(UI())->CloseScreen(false);
}

// The back key's handler: a press that arrives while the screen is inactive in the hierarchy is
// ignored.
void PauseScreen::ResumeIfActive()
{
    if (get_gameObject()->get_activeInHierarchy())
        ResumeRun();
}

// The run's back key pauses; while this screen is up it resumes (the run
// lets go of the key while paused).
void PauseScreen::HookBackKey(bool hook)
{
    QMGameRunner* game = Game();
    TouchInput* input = game ? game->GetSwipeInput() : nullptr;
    if (!input)
        return;
    auto* handler = TouchInput::BackHandler::Bind<&PauseScreen::ResumeIfActive>(this);
    // Removing before adding keeps a single subscription: entering twice without leaving still
    // resumes once per press. It relies on two delegates bound to the same object and method
    // comparing equal.
    input->remove_onBack(handler);
    if (hook)
        input->add_onBack(handler);
}

// The alternative placement needs both a data manager and the flag; in any other case the screen's
// own placement is used.
String* PauseScreen::GetAdPlacement()
{
    if (GameDataManager::GetInstance() && PauseModes::UseAltPlacement())
        return CardSequenceScreen::PlacementAlt();
    return Placement();
}

void PauseScreen::HookAdEvents()
{
    AdMediationManager* ads = AdMediationManager::instance.Get();
    // The flag stops a second entry from adding the handlers again, which would log each ad event
    // twice. Without a manager it stays false, so a later entry tries again.
    if (adEventsHooked || !ads)
        return;
    EventA(ads) += AdHandler::Bind<&PauseScreen::OnAdEventA>(this);
    EventB(ads) += AdHandler::Bind<&PauseScreen::OnAdEventB>(this);
    EventC(ads) += AdHandler::Bind<&PauseScreen::OnAdEventC>(this);
    adEventsHooked = true;
}

void PauseScreen::UnhookAdEvents()
{
    if (!adEventsHooked)
        return;
    if (AdMediationManager* ads = AdMediationManager::instance.Get())
    {
        EventA(ads) -= AdHandler::Bind<&PauseScreen::OnAdEventA>(this);
        EventB(ads) -= AdHandler::Bind<&PauseScreen::OnAdEventB>(this);
        EventC(ads) -= AdHandler::Bind<&PauseScreen::OnAdEventC>(this);
    }
    // Cleared even when the manager has gone, so the next entry can hook whichever manager exists
    // then.
    adEventsHooked = false;
}

// Shows an interstitial on every interval-th pause. A negative interval turns it off, 0 allows it
// on each pause, and 3 allows pauses 3, 6 and 9; at pause 4, 4 % 3 is 1 and it stops.
// ignoreInterval skips both interval tests, but not the tutorial, profile or readiness tests.
void PauseScreen::TryShowInterstitial(bool ignoreInterval)
{
    QMGameRunner* game = Game();
    if (IsTutorialRun(game))
        return;
    const int32_t interval = GameTuningData::pauseInterstitialInterval;
    if (!ignoreInterval && interval < 0)
        return;
    // Without a mediation manager no ad is ever ready: only the steps are logged.
    AdMediationManager* ads = AdMediationManager::instance.Get();
    String* placement = GetAdPlacement();
    if (!ads || !ads->RequestInterstitial(placement, kInterstitialOption))
        LogAdEvent(StepNotReadyAtPause());
    // Comes before the interval test, so pauses that will show no ad still ask for one to be
    // cached.
    if (ads)
        ads->CacheInterstitials(placement, kInterstitialOption);
    if (!GameDataManager::GetLocalProfile())
        return;
    if (!ignoreInterval && interval > 0 && game && game->GetPauseRequests() % interval != 0)
        return;
    // Readiness is asked again after the caching call, and this second answer decides. One pause
    // can therefore log both the not-ready-at-pause step and a result.
    if (!ads || !ads->RequestInterstitial(placement, kInterstitialOption))
    {
        LogAdEvent(CardSequenceScreen::NotReadyResult());
        return;
    }
    LogAdEvent(CardSequenceScreen::ShownResult());
    ads->ShowInterstitial(placement, kInterstitialOption);
    // The overlay is lifted by OnInterstitialEvent, so the ad events have to be hooked before this
    // point, as Enter does.
    if (GameUIManager* ui = UI())
        ui->ShowModalOverlay();
}

// The card sequence's event, its placement key carrying the pause's source.
void PauseScreen::LogAdEvent(String* step)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(CardSequenceScreen::AdPlacementKey(), PauseSource());
    parameters->set_Item(CardSequenceScreen::AdResultKey(), step);
    GameAnalytics::LogEvent(CardSequenceScreen::AdEventName(), parameters, 0);
}

// Other ad types are dropped first, so they neither log a pause step nor lift the overlay. If an
// ad reports a click and then a close, both are logged and the overlay is told to hide twice.
void PauseScreen::OnInterstitialEvent(int32_t adType, String* step)
{
    if (adType != kInterstitialAdType)
        return;
    LogAdEvent(step);
    if (GameUIManager* ui = UI())
        ui->HideModalOverlay();
}

// The handlers ignore the notification's own string and pass a fixed result name, which keeps the
// logged steps the same as the card sequence's.
void PauseScreen::OnAdEventA(int32_t adType, String*)
{
    OnInterstitialEvent(adType, CardSequenceScreen::ClosedResult());
}

void PauseScreen::OnAdEventB(int32_t adType, String*)
{
    OnInterstitialEvent(adType, CardSequenceScreen::ClickedResult());
}

void PauseScreen::OnAdEventC(int32_t adType, String*)
{
    OnInterstitialEvent(adType, CardSequenceScreen::NotCompletedResult());
}

} // namespace Quenmoor
