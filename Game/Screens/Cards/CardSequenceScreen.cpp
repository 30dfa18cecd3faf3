/*
 * Runs the results screen after a run as a chain of sliding cards. Open resets the per-run state,
 * Enter reads whether an event is running and builds the cards, and LinkCards slides the first one
 * in and ties each to its successor. The cards report back through two callbacks: Done offers the
 * next button, Final leads to OnStart, which wires the remaining buttons and starts the post-run
 * prompts once per opening. Dismissing slides the active card out, and Close removes the ad
 * handlers again.
 */
#include "Game/Screens/Cards/CardSequenceScreen.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Cards/ChallengeTierCard.h"
#include "Game/Screens/Cards/ScoreSharing.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/BankScreen.h"
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CardSequenceScreen, "", "CardSequenceScreen", "Game")
{
    using Quenmoor::CardSequenceScreen;
    ZELKOR_FIELD(finalCardPrefab, Public);
    ZELKOR_FIELD(tierCardPrefab, Public);
    ZELKOR_FIELD(giftCardPrefabKind0, Public);
    ZELKOR_FIELD(giftCardPrefabKind1, Public);
    ZELKOR_FIELD(giftCardPrefabKind2, Public);
    ZELKOR_FIELD(sessionCardPrefab, Public);
    ZELKOR_FIELD(eventCardPrefab, Public);
    ZELKOR_FIELD(finalPanel, Public);
    ZELKOR_FIELD(itemIcon, Public);
    ZELKOR_FIELD(itemNameLabel, Public);
    ZELKOR_FIELD(introObject, Public);
    ZELKOR_FIELD(introScaleReference, Public);
    ZELKOR_FIELD(introIcon, Public);
    ZELKOR_FIELD(celebrationParticles, Public);
    ZELKOR_FIELD(entryMarker, Public);
    ZELKOR_FIELD(exitMarker, Public);
    ZELKOR_FIELD(sourceMarker, Public);
    ZELKOR_FIELD(eventCountdownPrefab, Public);
    ZELKOR_FIELD(eventCountdownParent, Public);
    // The fields from here on are run-time state and stay out of serialization; Ctor gives them
    // their starting values.
    ZELKOR_FIELD(adHandlersRegistered, Private).NotSerialized();
    ZELKOR_FIELD(cards, Private).NotSerialized();
    ZELKOR_FIELD(returnPending, Public).NotSerialized();
    ZELKOR_FIELD(started, Private).NotSerialized();
    ZELKOR_FIELD(eventActive, Private).NotSerialized();
    ZELKOR_METHOD(OnStart);
    ZELKOR_METHOD(PlayClickSound);
    ZELKOR_METHOD(PlayCelebration);
    ZELKOR_METHOD(ShowSecondaryButton);
    ZELKOR_METHOD(HideButtons);
    ZELKOR_METHOD(DismissCurrentCard);
    ZELKOR_METHOD(ShowEventInfo);
    ZELKOR_METHOD(AcknowledgeEndedChallenge);
    ZELKOR_METHOD(OnCountdownFinished);
    ZELKOR_METHOD(OpenEventScreen);
    ZELKOR_METHOD(OpenEventScreenAlias);
    ZELKOR_METHOD(OpenStoreScreen);
    ZELKOR_METHOD(OpenOfferScreen);
    ZELKOR_METHOD(OpenItemScreen);
    ZELKOR_METHOD(ShareRunScore);
    ZELKOR_METHOD(OnPlay);
    ZELKOR_METHOD(BackToMainMenu);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonObject;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using System::String;

// Shared by all instances; the entry and exit positions stay zero until CaptureCardPositions finds
// a marker to read.
Vector3 CardSequenceScreen::cardEntryPosition;
Vector3 CardSequenceScreen::cardExitPosition;
Vector3 CardSequenceScreen::cardRestPosition(0.0f, 0.0f, -5.0f);

namespace
{

GameUIManager* UI()
{
    return GameUIManager::Current().Get();
}

void PlaySound(int32_t id)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(id, 1.0f, 1.0f, nullptr);
}

// A missing record, a missing name and an empty name all give the general title, so callers can
// pass the current event unchecked.
String* EventDisplayName(GlobalChallengeRecord* record)
{
    return record && record->name && record->name->get_Length() > 0 ? record->name : ZSTR("Global Challenge");
}

// The ended or current challenge's name, id, title and two kinds.
void AddEventParameters(GameAnalytics::Parameters* parameters, GlobalChallengeRecord* record)
{
    // The record must not be null: the name lookup would accept that, but the id, title and kinds
    // are read from it directly. The numbers are sent as text.
    parameters->set_Item(ZSTR("name"), EventDisplayName(record));
    parameters->set_Item(ZSTR("id"), String::Format(ZSTR("{0}"), record->id));
    parameters->set_Item(ZSTR("title"), record->title ? record->title : ZSTR(""));
    parameters->set_Item(ZSTR("kindA"), String::Format(ZSTR("{0}"), record->kindA));
    parameters->set_Item(ZSTR("kindB"), String::Format(ZSTR("{0}"), record->kindB));
}

} // namespace

void CardSequenceScreen::Ctor()
{
    // The list is there from construction on; BuildCards, LinkCards and DismissCurrentCard use it
    // without a null check.
    cards = zelkor::New<Cards>();
    MenuScreenBase::Ctor();
    adHandlersRegistered = false;
    returnPending = false;
    started = false;
    eventActive = false;
}

void CardSequenceScreen::OnLoaded()
{
    offerModeChoice = false;
    MenuScreenBase::OnLoaded();
    // The manager opens a screen it loads at once, before the engine's Start:
    // the first sequence after a run must already enter from the markers.
    CaptureCardPositions();
}

void CardSequenceScreen::Start()
{
    offerModeChoice = false;
    // Built once: a screen the manager loaded has its header already.
    if (!header)
        Build();
    CaptureCardPositions();
}

// Leaving the screen between runs opens the main menu itself, whatever the
// results were opened over, instead of closing the top alone.
void CardSequenceScreen::Build()
{
    MenuScreenBase::Build();
    // Comes after the base Build, so this binding is the last one made for the button.
    BindButtonMethod(headerExtraButton.Get(), MainMenuHandler(), nullptr);
}

void CardSequenceScreen::BackToMainMenu()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    // Leaving an event run's results ends the event's runs: the event rules
    // clear it and take the player back, in the event's region at once to
    // the interface's default screen (the menu), else through a switch to a
    // region of the player's own, run on the UI manager, which outlives
    // this screen.
    EventManager* events = GameRegistry::eventService;
    if (events && events->HasCurrentEvent())
    {
        EventRules::ReturnFromEventRun(ui, 0);
        return;
    }
    if (ui)
        ui->ShowMainMenu(0);
}

// A marker that is not set leaves the earlier position as it was. The rest position has no marker
// and is put back to its fixed value.
void CardSequenceScreen::CaptureCardPositions()
{
    if (entryMarker)
        cardEntryPosition = entryMarker->get_localPosition();
    if (exitMarker)
        cardExitPosition = exitMarker->get_localPosition();
    cardRestPosition = Vector3(0.0f, 0.0f, -5.0f);
}

// Also runs on coming back from a screen above, so the cards are built anew then while started
// keeps its value. eventActive must be set before BuildCards, which picks the cards and their
// order by it.
void CardSequenceScreen::Enter(JsonObject* context)
{
    MenuScreenBase::Enter(context);
    eventActive = GlobalChallengeService::IsEventRunning();
    // Hidden on each entry, so the intro object shows only after PlayNewItemIntro turns it on.
    if (introObject)
        introObject->SetActive(false);
    ShowSelectedItem();
    BuildCards();
}

void CardSequenceScreen::ShowSelectedItem()
{
    QMGameRunner* game = QMGameRunner::Current().Get();
    // Without a finished run the label keeps the text it had.
    if (!game || !game->GetLastRunStats() || !itemNameLabel)
        return;
    // The character of the last run by its id; the display records come
    // with the catalogue's item display.
    itemNameLabel->set_text(String::Format(ZSTR("{0}"), game->GetLastRunStats()->characterId));
}

// For cards with more to come after them: it only brings up the next button.
SlideCard::Callback* CardSequenceScreen::Done()
{
    return SlideCard::Callback::Bind<&CardSequenceScreen::ShowSecondaryButton>(this);
}

// For the card that completes the results: it runs OnStart. Outside an event two cards can carry
// it, and the started flag makes the second call do nothing.
SlideCard::Callback* CardSequenceScreen::Final()
{
    return SlideCard::Callback::Bind<&CardSequenceScreen::OnStart>(this);
}

// Gives null when the prefab yields no object or the object has no SlideCard, so callers test the
// result. Adding the card to the list and hiding it are left to the caller, and a null callback
// means the caller sets one later.
SlideCard* CardSequenceScreen::AddCard(GameObject* prefab, SlideCard::Callback* callback)
{
    GameObject* instance = UITools::AddChild(get_gameObject(), prefab);
    SlideCard* card = instance ? instance->GetComponent<SlideCard>() : nullptr;
    if (card && callback)
        card->SetCallback(callback);
    return card;
}

void CardSequenceScreen::AddGiftCards()
{
    GiftSchedule::Refresh();
    // The loop counts on this collected list keeping its entries while RemoveGift and
    // RemoveGiftEntry take gifts off the schedule.
    GiftSchedule::Gifts* gifts = GiftSchedule::CollectDueGifts();
    for (int32_t i = 0; i < gifts->get_Count(); ++i)
    {
        GiftItem* gift = (*gifts)[i];
        GameObject* prefab = nullptr;
        // A null entry becomes kind -1 and so ends up in the unknown branch, before anything reads
        // the gift.
        int32_t kind = gift ? gift->kind : -1;
        if (kind == 0 || kind == 1)
        {
            prefab = kind == 0 ? giftCardPrefabKind0.Get() : giftCardPrefabKind1.Get();
            GiftSchedule::RemoveGift(gift);
        }
        else if (kind == 2)
        {
            prefab = giftCardPrefabKind2.Get();
            GiftSchedule::RemoveGiftEntry(gift);
        }
        else
        {
            // One unknown gift must not leave the screen without its cards.
            DravikLog::LogError(ZSTR("UI"), ZSTR("Skipped a due gift of unknown kind {0}"), kind);
            continue;
        }
        GameObject* instance = UITools::AddChild(get_gameObject(), prefab);
        if (!instance)
            continue;
        // Hidden until its turn in the chain.
        instance->SetActive(false);
        SlideCard* card = instance->GetComponent<SlideCard>();
        if (!card)
            continue;
        if (DataSlideCard* data = zelkor::As<DataSlideCard>(card))
            data->SetData(gift);
        else
            // A card without the gift (the reward box) grants it as it is
            // set up: the gift is taken now.
            GiftSchedule::MarkClaimed(gift);
        card->SetCallback(Done());
        cards->Add(card);
    }
}

// The order of the list is the order of showing: session card, gifts, then the closing cards. In
// an event those are tier (with progress only), event, final; otherwise tier and final with
// progress, or final and tier without. With pending session items, two gifts and progress outside
// an event, that makes session, gift, gift, tier, final: five cards.
void CardSequenceScreen::BuildCards()
{
    // The cards of the last showing go first: left under the new ones they
    // stay drawn (the last run's summary under this run's) and pile up.
    for (SlideCard* card : *cards)
        if (OrvexEngine::Object::op_Implicit(card))
            OrvexEngine::Object::DestroyNow(card->get_gameObject());
    // Emptied along with the destroyed objects, so LinkCards never meets a card from the last
    // showing.
    cards->Clear();
    // The session card gets HideButtons as its callback instead of Done, so it does not bring up
    // the next button by itself.
    if (SessionController* session = GameRegistry::sessionController.Get(); session && session->HasPendingItems())
    {
        if (SlideCard* card =
                AddCard(sessionCardPrefab.Get(), SlideCard::Callback::Bind<&CardSequenceScreen::HideButtons>(this)))
        {
            cards->Add(card);
            card->get_gameObject()->SetActive(false);
        }
        // The results read the run's collected parts here, once: left in the
        // slot, a later pack-part reward would take them and grant again
        // what the run already counted.
        SessionController::ObjectList* keys = nullptr;
        // Both results are dropped; the call is made for its effect of emptying the slot.
        System::Object* newPacks = nullptr;
        session->TakePendingHandover(keys, newPacks);
    }
    AddGiftCards();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    bool progress = profile && profile->HasChallengeProgressToShow();
    SlideCard* finalCard = nullptr;
    if (eventActive)
    {
        if (progress)
        {
            GameObject* instance = UITools::AddChild(get_gameObject(), tierCardPrefab.Get());
            if (ChallengeTierCard* tier = instance ? instance->GetComponent<ChallengeTierCard>() : nullptr)
            {
                tier->inSequence = true;
                tier->SetCallback(Done());
                cards->Add(tier);
                tier->get_gameObject()->SetActive(false);
            }
        }
        if (SlideCard* card = AddCard(eventCardPrefab.Get(), Done()))
        {
            cards->Add(card);
            card->get_gameObject()->SetActive(false);
        }
        finalCard = AddCard(finalCardPrefab.Get(), Final());
        if (finalCard)
            cards->Add(finalCard);
    }
    else
    {
        // Outside an event the tier card is made even without progress to show; it then goes
        // behind the final card instead of before it.
        GameObject* tierObject = UITools::AddChild(get_gameObject(), tierCardPrefab.Get());
        ChallengeTierCard* tier = tierObject ? tierObject->GetComponent<ChallengeTierCard>() : nullptr;
        finalCard = AddCard(finalCardPrefab.Get(), nullptr);
        if (tier)
        {
            tier->inSequence = progress;
            // With progress the tier card comes first and only offers the next button. Without it
            // the card is not part of the sequence, and reaching it counts as the end of the
            // results.
            tier->SetCallback(progress ? Done() : Final());
        }
        if (finalCard)
            finalCard->SetCallback(Final());
        if (progress)
        {
            if (tier)
                cards->Add(tier);
            if (finalCard)
                cards->Add(finalCard);
        }
        else
        {
            if (finalCard)
                cards->Add(finalCard);
            if (tier)
                cards->Add(tier);
        }
        if (tier)
            tier->get_gameObject()->SetActive(false);
    }
    // Covers both branches: the final card is the one card added above without being hidden on the
    // spot.
    if (finalCard)
        finalCard->get_gameObject()->SetActive(false);
    // Must stay last. The list has to be complete before it is linked, and hiding a card after
    // this call could hide the one just slid in.
    LinkCards();
}

void CardSequenceScreen::LinkCards()
{
    int32_t count = cards->get_Count();
    if (count < 1)
        return;
    (*cards)[0]->SlideIn(SlideCard::kFromEntry);
    // Each card points to the one after it. With four cards the links are 0 to 1, 1 to 2 and 2 to
    // 3.
    for (int32_t i = 0; i + 1 < count; ++i)
        (*cards)[i]->SetNext((*cards)[i + 1]);
    // Outside an event the final and tier cards are normally both there, so a count of two means
    // that no session or gift card comes before them, and the panel can come in at once.
    if (count == 2 && !eventActive)
        SlideInFinalPanel();
    // The last card points back to the one before it, so with four cards 3 leads to 2 and 2 to 3,
    // and the player can go to and fro between the last two. A single card gets no link.
    if (count >= 2)
        (*cards)[count - 1]->SetNext((*cards)[count - 2]);
}

void CardSequenceScreen::SlideInFinalPanel()
{
    if (!finalPanel)
        return;
    OrvexEngine::Transform* panel = finalPanel->get_transform();
    // Read before the panel is moved: the place it has now is where the tween ends, and the source
    // marker is only where it starts. Without a marker it starts and ends at the same place.
    Vector3 rest = panel->get_localPosition();
    if (sourceMarker)
        panel->set_localPosition(sourceMarker->get_localPosition());
    finalPanel->get_gameObject()->SetActive(true);
    TweenPosition::Begin(finalPanel->get_gameObject(), kPanelSlideSeconds, rest);
}

void CardSequenceScreen::PlayNewItemIntro()
{
    if (introObject)
        introObject->SetActive(true);
    // The intro object is shown even when the icon or its scale reference is missing; only the
    // animation is left out.
    if (!introIcon || !introScaleReference)
        return;
    OrvexEngine::Transform* icon = introIcon->get_transform();
    Vector3 rest = icon->get_localPosition();
    if (sourceMarker)
        icon->set_localPosition(sourceMarker->get_localPosition());
    Vector3 scale = introScaleReference->get_transform()->get_localScale();
    // The icon grows from a tenth of the reference's scale to the full one: a reference of 2
    // starts at 0.2 and ends at 2, in the same time as the move.
    icon->set_localScale(scale * 0.1f);
    if (TweenPosition* move = TweenPosition::Begin(introIcon->get_gameObject(), kIntroSeconds, rest))
    {
        // Sound and particles hang on the end of the move alone; the scale tween has no callbacks,
        // so they come once.
        move->AddFinishedCallback(EventDelegate::Callback::Bind<&CardSequenceScreen::PlayClickSound>(this));
        move->AddFinishedCallback(EventDelegate::Callback::Bind<&CardSequenceScreen::PlayCelebration>(this));
        move->easing = TweenEasing::BounceAtEnd;
    }
    if (TweenScale* grow = TweenScale::Begin(introIcon->get_gameObject(), kIntroSeconds, scale))
        grow->easing = TweenEasing::BounceAtEnd;
}

void CardSequenceScreen::PlayClickSound()
{
    PlaySound(1);
}

void CardSequenceScreen::PlayCelebration()
{
    if (celebrationParticles)
        celebrationParticles->Play(true);
}

void CardSequenceScreen::SetUpButton(UIPressButton* button, String* label, String* handler)
{
    if (button)
        SetupButton(button, label, handler, kContentText);
}

void CardSequenceScreen::OnStart()
{
    // More than one card can end in this method, and only the first call after an Open may wire
    // the buttons and run the prompts. The flag is set before that work, so a call made during it
    // returns here as well.
    if (started)
        return;
    started = true;
    if (eventActive)
    {
        // If the event has finished in the meantime, the first header button is not set up and no
        // countdown is made.
        if (!GlobalChallengeService::IsEventFinished())
        {
            ShowEventCountdown();
            SetUpButton(headerButton1.Get(), EventLabel(), EventInfoHandler());
        }
    }
    else
    {
        SetUpButton(headerButton1.Get(), StoreLabel(), StoreHandler());
    }
    SetUpButton(playButton.Get(), PlayLabel(), PlayHandler());
    SetUpButton(headerButton2.Get(), NextLabel(), DismissHandler());
    SetPlayBadge(CardSequenceNeeds::CountNewItems());
    // Comes after the buttons are wired, so the screen is ready underneath whatever popup or ad
    // this brings up.
    RunPostRunPrompts();
    if (Dravik::SocialScoreBinding::IsAvailable() && Dravik::SocialScoreBinding::IsAuthenticated())
        Dravik::SocialScoreChallenges::AreChallengesAvailable(true);
}

void CardSequenceScreen::ShowEventCountdown()
{
    if (!eventCountdownParent)
        return;
    GameObject* instance = UITools::AddChild(eventCountdownParent->get_gameObject(), eventCountdownPrefab.Get());
    CountdownLabel* countdown = instance ? instance->GetComponentInChildren<CountdownLabel>() : nullptr;
    GlobalChallengeRecord* record = GlobalChallengeService::GetCurrentEvent();
    // The end time and the clock kind must belong to the same event, so nothing is started without
    // a current record.
    if (countdown && record)
        countdown->StartCountdown(
            GlobalChallengeService::GetEventEndTime(), record->clockKind,
            CountdownLabel::FinishedHandler::Bind<&CardSequenceScreen::OnCountdownFinished>(this));
}

void CardSequenceScreen::OnCountdownFinished()
{
    OfferSchedule::RefreshIfDue();
}

void CardSequenceScreen::AcknowledgeEndedChallenge()
{
    GlobalChallengeRecord* ended = GlobalChallengeService::GetEndedEvent();
    // ShowEventInfo also uses this method for its details button, when the event may still be
    // running. There is no ended record then, so nothing is logged and only the offer state is
    // refreshed.
    if (ended)
    {
        auto* parameters = zelkor::New<GameAnalytics::Parameters>();
        parameters->set_Item(ZSTR("action"), ZSTR("acknowledged"));
        AddEventParameters(parameters, ended);
        GameAnalytics::LogEvent(ZSTR("global_challenge_ended"), parameters, 0);
    }
    OfferSchedule::RefreshUiState();
}

void CardSequenceScreen::ShowSecondaryButton()
{
    // Matters only while the cards lead up to the end; after OnStart the button is already set up.
    if (!started)
        SetUpButton(headerButton2.Get(), NextLabel(), DismissHandler());
}

void CardSequenceScreen::HideButtons()
{
    // After OnStart the buttons stay, so dismissing one of the last cards does not take play and
    // next away from the player.
    if (started)
        return;
    HideButton(headerButton1.Get());
    HideButton(playButton.Get());
    HideButton(headerButton2.Get());
}

void CardSequenceScreen::DismissCurrentCard()
{
    SlideCard* current = nullptr;
    // Goes from the back so that RemoveAt does not shift entries still to be visited. Destroyed
    // cards met on the way are dropped, and the search stops at the last card in the list that is
    // active.
    for (int32_t i = cards->get_Count() - 1; i >= 0; --i)
    {
        SlideCard* card = (*cards)[i];
        if (zelkor::EngineRef<SlideCard>(card) == nullptr)
        {
            cards->RemoveAt(i);
            continue;
        }
        if (card->get_gameObject()->get_activeSelf())
        {
            current = card;
            break;
        }
    }
    if (!current)
        return;
    // Hidden before the card leaves, so that next cannot be pressed again during the slide; the
    // following card's callback brings the button back.
    HideButtons();
    current->SlideOut(SlideCard::kTowardsExit, true);
    // A card that stays after being dismissed keeps its place and its links, which is what lets
    // the last two cards alternate.
    if (!current->IsRemovedWhenDismissed())
        return;
    cards->Remove(current);
    if (cards->get_Count() >= 3)
    {
        (*cards)[1]->SetNext((*cards)[2]);
        (*cards)[2]->SetNext((*cards)[1]);
    }
}

void CardSequenceScreen::ShowEventInfo()
{
    GameUIManager* ui = UI();
    if (!ui)
        return;
    // With no current event the popup still opens, under the general title.
    String* name = EventDisplayName(GlobalChallengeService::GetCurrentEvent());
    ui->ShowChoicePopup(String::Format(ZSTR("{0}"), name), ZSTR("Run to add your distance to the challenge."),
                        ZSTR("OK"), nullptr, ZSTR("Details"),
                        ScreenBase::Callback::Bind<&CardSequenceScreen::AcknowledgeEndedChallenge>(this), true);
}

void CardSequenceScreen::OpenEventScreen()
{
    if (GameUIManager* ui = UI())
        ui->RunTextCommand(EventCommand());
}

// The offer prompt leads to the content screen, under that screen's own key.
String* CardSequenceScreen::OfferScreenName()
{
    return ContentScreen::ScreenKey();
}

void CardSequenceScreen::OpenOfferScreen()
{
    if (GameUIManager* ui = UI())
        ui->OpenScreen(OfferScreenName(), nullptr);
}

void CardSequenceScreen::OpenStoreScreen()
{
    // Tested first, so no context is built when there is no manager to open the screen.
    GameUIManager* ui = UI();
    if (!ui)
        return;
    JsonObject* context = zelkor::New<JsonObject>();
    // The prompt's store opens on its offers tab.
    context->Add(BankScreen::TabKey(), zelkor::Box(static_cast<int32_t>(BankTab::Offers)));
    context->Add(BankScreen::ShowPlayKey(), zelkor::Box(true));
    ui->OpenScreen(StoreScreenName(), context);
}

void CardSequenceScreen::OpenItemScreen()
{
    GameUIManager* ui = UI();
    if (!ui)
        return;
    JsonObject* context = zelkor::New<JsonObject>();
    context->Add(ModeKey(), zelkor::Box(kItemScreenMode));
    ui->OpenScreen(ItemScreenName(), context);
}

void CardSequenceScreen::ShareRunScore()
{
    ScoreSharing::ShareScore(CardSequenceNeeds::shareMessageFormat, kShareWithScore);
}

void CardSequenceScreen::Open(JsonObject* context)
{
    // The manager keeps this screen from run to run and opens it afresh for
    // each run's results: those wire the buttons and decide the post-run
    // prompt once, as a new screen would. Coming back to them from a screen
    // above (the back key, a close) only enters them again.
    started = false;
    // started is cleared before this call because the card callbacks set off by entering the
    // screen test it; left at true from the last run, they would neither wire the buttons nor run
    // the prompts.
    MenuScreenBase::Open(context);
    // Set here as well as in OnStart, so the badge is right while the cards are still running.
    SetPlayBadge(CardSequenceNeeds::CountNewItems());
    RegisterAdHandlers();
}

void CardSequenceScreen::Close()
{
    // The return is reported once: the flag is cleared with it, so a further Close does not record
    // it again.
    if (returnPending)
    {
        CardSequenceNeeds::SetSessionMode(true);
        returnPending = false;
    }
    // The ad manager is shared and must not go on calling a closed screen; the next Open registers
    // the handlers again.
    UnregisterAdHandlers();
    MenuScreenBase::Close();
}

} // namespace Quenmoor
