/*
 * Runs the home menu from waking to quitting. Awake binds the buttons and makes the promo button
 * once; each Open then restarts the animations, subscribes to the offer schedule and the event
 * downloader, and starts a download, and Close drops both subscriptions. Between the two,
 * callbacks drive the screen: an offer change configures the promo button, and a finished download
 * refreshes the event button and may start the next download. Quitting goes through a question
 * and, when a save is running, a coroutine that waits for it.
 */
#include "Game/Screens/Menus/MainMenuScreen.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Screens/Store/OptionButtonLook.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Screens/Widgets/MenuHelpers.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MainMenuScreen, "", "MainMenuScreen", "Game")
{
    using Quenmoor::MainMenuScreen;
    ZELKOR_FIELD(menuButtonA, Public);
    ZELKOR_FIELD(menuButtonB, Public);
    ZELKOR_FIELD(menuPanel, Public);
    ZELKOR_FIELD(menuBadge, Public);
    ZELKOR_FIELD(slideTween, Public);
    ZELKOR_FIELD(slideFromMarker, Public);
    ZELKOR_FIELD(slideToMarker, Public);
    ZELKOR_FIELD(titleTween, Public);
    ZELKOR_FIELD(promoParent, Public);
    ZELKOR_FIELD(promoPrefab, Public);
    // Filled by CreatePromoButton at run time, so it is null before Awake and stays null when the
    // prefab yields no such component; each use checks it.
    ZELKOR_FIELD(promoButton, Public).NotSerialized();
    ZELKOR_FIELD(eventButton, Public);
    ZELKOR_FIELD(eventLabel, Public);
    ZELKOR_FIELD(eventBadge, Public);
    ZELKOR_FIELD(dailyCountdown, Public);
    ZELKOR_FIELD(infoButton, Public);
    // True while OnOffersChanged is registered with the schedule; Open and StopListening keep the
    // two in step.
    ZELKOR_FIELD(listeningToOffers, Private).NotSerialized();
    ZELKOR_FIELD(quitPending, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(CreatePromoButton);
    ZELKOR_METHOD(OnPlayButton);
    ZELKOR_METHOD(OnStoreButton);
    ZELKOR_METHOD(OnQuitButton);
    ZELKOR_METHOD(QuitApplication);
    ZELKOR_METHOD(OnPromoButton);
    ZELKOR_METHOD(OnOffersChanged);
    ZELKOR_METHOD(RefreshEventButton);
    ZELKOR_METHOD(OnEventButton);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
// The engine's own test for an object, which is false for a destroyed one as well as for null; a
// plain pointer check would miss the destroyed case.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

float LocalHeight(OrvexEngine::Component* marker)
{
    return marker->get_transform()->get_localPosition().y;
}
} // namespace

void MainMenuScreen::Ctor()
{
    ManagedScreen::Ctor();
}

// The buttons are bound by method name, so the strings in the header must stay equal to the names
// registered above. Renaming a handler means changing its registration and its name string
// together.
void MainMenuScreen::Awake()
{
    BindButtonMethod(menuButtonA.Get(), PlayMethodName(), Values::New(0));
    BindButtonMethod(menuButtonB.Get(), StoreMethodName(), Values::New(0));
    BindButtonMethod(eventButton.Get(), EventMethodName(), Values::New(0));
    if (infoButton)
        infoButton->SetTexts(Localization::Get(DailyInfoTitleKey()), Localization::Get(DailyInfoMessageKey()),
                             Localization::Get(DailyInfoButtonKey()));
    CreatePromoButton();
}

void MainMenuScreen::CreatePromoButton()
{
    GameObject* instance = UITools::AddChild(promoParent.Get(), promoPrefab.Get());
    if (!Live(instance))
        return;
    // The component is looked up on the instance's root object only, not on its children.
    promoButton = instance->GetComponent<SpecialOfferButton>();
    if (promoButton)
        promoButton->SetPressedCallback(SpecialOfferButton::Callback::Bind<&MainMenuScreen::OnPromoButton>(this));
}

// The base opens first, then the parts, each skipped when its reference is not set. Open can run
// again without a Close between, so each subscription made here guards against being added twice.
void MainMenuScreen::Open(Dravik::JsonObject* context)
{
    ManagedScreen::Open(context);
    if (titleTween)
    {
        titleTween->Rewind();
        titleTween->PlayForward();
    }
    StartCoroutine(SlideIn(this));
    if (CardSequenceNeeds::rateAppPromptArmed)
        if (GameUIManager* ui = GameUIManager::Current().Get())
            ui->ShowRatingPrompt(false);
    if (menuPanel)
        menuPanel->Open(nullptr);
    if (menuBadge)
        menuBadge->HideCaption();
    if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get(); store && store->GetItemCount() >= 1)
        store->ShowNext(false);
    // Hidden before the schedule is refreshed, so that a change reported by that refresh is
    // handled after the hiding and not undone by it.
    if (promoButton)
        promoButton->get_gameObject()->SetActive(false);
    // The flag keeps a second opening from adding the handler again, which would make one change
    // call it twice.
    if (!listeningToOffers)
    {
        OfferSchedule::AddChanged(OfferSchedule::Handler::Bind<&MainMenuScreen::OnOffersChanged>(this));
        listeningToOffers = true;
    }
    // Comes after the subscription, so a change raised during the refresh already reaches
    // OnOffersChanged.
    OfferSchedule::Refresh();
    RefreshEventButton();
    if (dailyCountdown)
        dailyCountdown->Begin();
    // The timed events' definitions come down while the player is on the
    // menu, one after another, nearest first.
    ListenToEventDownloads(true);
    if (EventDownloader* downloader = GameRegistry::eventDownloaderComponent.Get())
        downloader->StartNextDownload();
}

// Works on the screen passed in, since a static coroutine has no object of its own. Only the
// markers' local heights count: with markers at y 800 and y 0, the tween runs from (0, 800, 0) to
// (0, 0, 0), whatever their x and z.
System::Collections::IEnumerator* MainMenuScreen::SlideIn(MainMenuScreen* screen)
{
    co_yield nullptr;
    // Checked after the yield, because the screen or a marker may have been destroyed during the
    // frame waited.
    if (!Live(screen) || !screen->slideTween || !Live(screen->slideFromMarker.Get()) ||
        !Live(screen->slideToMarker.Get()))
        co_return;
    TweenPosition* tween = screen->slideTween.Get();
    tween->from = OrvexEngine::Vector3{0.0f, LocalHeight(screen->slideFromMarker.Get()), 0.0f};
    tween->to = OrvexEngine::Vector3{0.0f, LocalHeight(screen->slideToMarker.Get()), 0.0f};
    // Rewound after the new ends are set, so the slide starts from the new start height on each
    // opening.
    tween->Rewind();
    tween->PlayForward();
}

void MainMenuScreen::Close()
{
    ManagedScreen::Close();
    StopListening();
    ListenToEventDownloads(false);
    if (dailyCountdown)
        dailyCountdown->Stop();
    if (menuPanel)
        menuPanel->Close();
}

void MainMenuScreen::Enter(Dravik::JsonObject* context)
{
    ManagedScreen::Enter(context);
    // The menu stays open under the screens opened from it; coming back to
    // it, the events may have moved on (an event claimed, ended or begun),
    // and the store visited meanwhile has seen its running events.
    RefreshEventButton();
    if (ActiveEventList* running = GetComponentInChildren<ActiveEventList>(); OrvexEngine::Object::op_Implicit(running))
        running->Refresh();
}

void MainMenuScreen::StopListening()
{
    // Bind is called anew here, so the removal relies on handlers with the same target and method
    // being equal, not on a kept pointer. Calling this when nothing is registered leaves the flag
    // false.
    OfferSchedule::RemoveChanged(OfferSchedule::Handler::Bind<&MainMenuScreen::OnOffersChanged>(this));
    listeningToOffers = false;
}

void MainMenuScreen::ListenToEventDownloads(bool on)
{
    EventDownloader* downloader = GameRegistry::eventDownloaderComponent.Get();
    if (!downloader)
        return;
    auto* handler = EventDownloader::DownloadCallback::Bind<&MainMenuScreen::OnEventDownloadFinished>(this);
    // Removed first in both cases: turning on twice still leaves one registration, and turning off
    // needs nothing more.
    downloader->OnDownloadFinished -= handler;
    if (on)
        downloader->OnDownloadFinished += handler;
}

void MainMenuScreen::OnEventDownloadFinished()
{
    RefreshEventButton();
    // The downloader also reports a start that found nothing to do, so the
    // next one starts only while no download runs, requests wait, and the
    // last attempt did not fail on the network (that one waits for a later
    // opening, after the downloader's retry delay).
    EventDownloader* downloader = GameRegistry::eventDownloaderComponent.Get();
    // A positive retry delay marks the failed attempt; starting again from here would turn a lost
    // connection into a loop of finish and start.
    if (!downloader || downloader->retryDelaySeconds > 0.0 || downloader->requests->get_Count() == 0)
        return;
    // One request in progress is enough to stop: its own finish calls this method again, which
    // then looks for the next.
    for (EventDownloadRequest* request : *downloader->requests)
        if (request && request->inProgress)
            return;
    downloader->StartNextDownload();
}

void MainMenuScreen::RefreshEventButton()
{
    if (!eventButton)
        return;
    EventDefinition* event = nullptr;
    bool running = false;
    bool fresh = false;
    // A player who has not run yet is not pointed to events; one coming
    // soon is shown as well as a running one.
    const bool shown = EventRules::GetEventNotice(true, true, event, running, fresh);
    // Set on both outcomes, so a button shown earlier disappears once there is no event left to
    // point to.
    UITools::SetActive(eventButton->get_gameObject(), shown);
    if (!shown)
        return;
    if (eventLabel)
        eventLabel->set_text(Localization::Get(running ? RunningEventKey() : UpcomingEventKey()));
    if (eventBadge)
        UITools::SetActive(eventBadge.Get(), fresh);
}

void MainMenuScreen::OnEventButton()
{
    // -1: the event screen opened; 0: the event's run is under way.
    const int32_t status = EventRules::OnEventButton();
    // Only a status above kStarted is a refusal that needs the popup. The popup gets the first
    // active event, or null when there is no event service.
    if (status <= EventRules::kStarted)
        return;
    EventManager* service = GameRegistry::eventService;
    ChallengeScreen::ShowStatusPopup(service ? service->GetFirstActive() : nullptr, status);
}

void MainMenuScreen::OnPlayButton()
{
    if (GameRegistry::gameController)
        QMGameRunner::Current()->BeginRun();
}

void MainMenuScreen::OnStoreButton()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->OpenScreen(StoreScreenName(), nullptr);
}

// Only the quit choice carries a callback; staying passes null, so nothing here runs for it.
void MainMenuScreen::OnQuitButton()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowChoicePopup(QuitTitle(), QuitMessage(), StayLabel(), nullptr, QuitLabel(),
                            Callback::Bind<&MainMenuScreen::QuitApplication>(this), true);
}

void MainMenuScreen::QuitApplication()
{
    if (quitPending)
        return;
    // Never cleared, so a second confirmation while the save is being waited for starts neither
    // another save nor another coroutine.
    quitPending = true;
    // Quitting with a save pending would lose the progress since the last
    // save: write it first, and quit once its routine has ended.
    if (GameDataManager* manager = GameDataManager::GetInstance(); Live(manager))
    {
        // A failed write is logged but does not keep the player in the game.
        if (!manager->WriteSaveFile())
            Dravik::DravikLog::LogError(LogTag(), ZSTR("The save before the quit failed; quitting all the same"));
        // A write can go on after the call returns. In that case the coroutine takes over the
        // quit, and the return keeps the direct Quit below from cutting the save short.
        if (manager->IsSaving())
        {
            StartCoroutine(QuitAfterSave());
            return;
        }
    }
    Quit();
}

void MainMenuScreen::Quit()
{
    Dravik::DravikLog::LogInfo(LogTag(), ZSTR("Quitting"));
    OrvexEngine::Application::Quit();
}

System::Collections::IEnumerator* MainMenuScreen::QuitAfterSave()
{
    // The manager is fetched again each frame, so one that vanishes or is destroyed ends the wait
    // instead of being used. If saving ends during the third wait, the next check breaks out and
    // the game quits.
    while (GameDataManager* data = GameDataManager::GetInstance())
    {
        if (!Live(data) || !data->IsSaving())
            break;
        co_yield nullptr;
    }
    Quit();
}

void MainMenuScreen::OnPromoButton()
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->Add(PromoParameterKey(), PromoParameterValue());
    GameAnalytics::LogEvent(PromoEventName(), parameters);
    OfferSchedule::OpenCurrentOffer(nullptr);
}

// Handles one change per opening: it unsubscribes before anything else, so a change raised by the
// calls below does not come back here. The next Open subscribes again.
void MainMenuScreen::OnOffersChanged()
{
    StopListening();
    if (promoButton)
        promoButton->Configure(String::Empty());
    OfferSchedule::RefreshIfDue();
}

} // namespace Quenmoor
