// The menu walk through the challenge and objective pages headless: the
// challenge page in each of its states (a reveal, the running ladder, the
// coming challenge's card, the placeholder), the ladder popup opened through
// the UI manager and backed out of, the objective cards and the daily page;
// the trace is pinned. Clones get their parts wired as their prefabs hold them.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeLadderHosts.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Objectives/DailyObjectivePanel.h"
#include "Game/Screens/Objectives/ObjectiveLists.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::ChallengeHostNeeds;
using Quenmoor::EventDefinition;
using System::DateTime;
using System::String;
using Lines = std::vector<std::string>;

// The fixture builds the pages, the UI manager and the resources they load, and the test then
// drives one long sequence over them. Each step calls the page methods directly, with no frame
// loop, and writes a line to the screens journal through Look. The UI manager records its own
// calls in the same journal, so the final comparison checks their order relative to the steps as
// well. State carries over from step to step: challenges added early stay defined, so moving or
// removing a step changes the lines after it.
template <class T> T* Part(const char* name, GameObject* parent)
{
    return fakehierarchy::Make(name, parent)->AddComponent<T>();
}

// Runs as the clone hook. It looks at which components the clone carries and builds the child
// parts those components refer to, so one function serves the popup, the cells and the daily page
// pieces. A new cloned type whose parts are read needs its own branch here.
void WireClone(GameObject* original, GameObject* clone)
{
    // Has to come first, because the checks below recognise the clone by the components it holds.
    CopyComponentKinds(original, clone);
    if (auto* popup = clone->GetComponent<Quenmoor::ChallengeLadderPopup>())
        popup->ladder->rowGrid = Part<Quenmoor::UIGridLayout>("Grid", clone);
    if (auto* cell = clone->GetComponent<Quenmoor::ObjectiveCell>())
    {
        cell->nameLabel = MakeLabel("Name", clone);
        cell->descriptionLabel = MakeLabel("Description", clone);
        cell->iconSprite = Part<Quenmoor::UIAtlasSprite>("Icon", clone);
        GameObject* mark = fakehierarchy::Make("Completed", clone);
        // An objective cell starts without its completed mark, so an active mark can only come
        // from later code.
        mark->SetActive(false);
        cell->completedMark = mark;
        cell->progressBar = Part<Quenmoor::UIFillBar>("Bar", clone);
        cell->secondSprite = Part<Quenmoor::UIAtlasSprite>("Second", clone);
        cell->numberLabel = MakeLabel("Number", clone);
    }
    if (auto* slot = clone->GetComponent<Quenmoor::DailyDaySlot>())
    {
        slot->checkObject = fakehierarchy::Make("Check", clone);
        slot->rewardIcon = Part<Quenmoor::UIAtlasSprite>("Reward", clone);
        slot->markSprite = Part<Quenmoor::UIAtlasSprite>("Mark", clone);
        slot->dayLabel = MakeLabel("Day", clone);
        slot->amountLabel = MakeLabel("Amount", clone);
    }
    if (auto* bonus = clone->GetComponent<Quenmoor::DailyBonusPanel>())
    {
        bonus->amountLabel = MakeLabel("Amount", clone);
        bonus->rewardIcon = Part<Quenmoor::UIAtlasSprite>("Icon", clone);
    }
    if (auto* view = clone->GetComponent<Quenmoor::DailyObjectiveView>())
    {
        view->titleLabel = MakeLabel("Title", clone);
        view->descriptionLabel = MakeLabel("Description", clone);
        view->progressBar = Part<Quenmoor::UIFillBar>("Bar", clone);
    }
    if (auto* footer = clone->GetComponent<Quenmoor::DailyFooter>())
        footer->textLabel = MakeLabel("Text", clone);
}

// The path serves both as the object's name and as the key it is registered under, so it must
// match the path the game code loads. The component T is what WireClone later finds on the clone.
template <class T> void Prefab(const char* path)
{
    GameObject* object = fakehierarchy::Make(path);
    object->AddComponent<Quenmoor::UIAtlasSprite>();
    object->AddComponent<T>();
    fakehierarchy::AddResource(path, object);
}

class ChallengeWalkTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Set before anything is registered or opened, so that no clone is made without its parts.
        fakehierarchy::SetCloneHook(&WireClone);
        ChallengeHostNeeds::ResetForTests();
        Quenmoor::ChallengeSchedule::ResetForTests();
        Quenmoor::ServicesConfig::ResetForTests();
        Quenmoor::ChallengeCatalog::definitions = Quenmoor::ChallengeList::New();
        service = zelkor::New<Quenmoor::EventManager>();
        Quenmoor::GameRegistry::eventService = service;
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        Quenmoor::GameDataManager::localProfile = profile;

        // Emptied before the new manager is made, so that no manager from an earlier test is still
        // registered when Awake runs.
        Quenmoor::GameRegistry::uiManager = nullptr;
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
        Prefab<Quenmoor::ChallengeLadderPopup>("Screens/ChallengeLadderPopup");
        (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
        (*definitions)[0]->name = ZSTR("ChallengeLadderPopup");
        (*definitions)[0]->prefabPath = ZSTR("Screens/ChallengeLadderPopup");
        // The one screen definition is in place before Awake. Its name is what OpenScreen and
        // FindOpenScreen are given, and its prefab path equals the path registered above.
        ui->screenDefinitions = definitions;
        ui->Awake();
        fakehierarchy::AddResource("UI/Challenges/ChallengeLadder", fakehierarchy::Make("Ladder"));
        Prefab<Quenmoor::ObjectiveCell>("UI/Objectives/ObjectiveCell");
        Prefab<Quenmoor::DailyDaySlot>("UI/Objectives/DailyDaySlot");
        Prefab<Quenmoor::DailyObjectiveView>("UI/Objectives/DailyObjectiveView");
        Prefab<Quenmoor::DailyBonusPanel>("UI/Objectives/DailyBonusPanel");
        Prefab<Quenmoor::DailyFooter>("UI/Objectives/DailyFooter");

        GameObject* menu = fakehierarchy::Make("Menu");
        challengePage = Part<Quenmoor::ChallengeScreen>("Challenges", menu);
        challengePage->background = fakehierarchy::Make("Background", challengePage->get_gameObject());
        placeholder = fakehierarchy::Make("Placeholder", challengePage->get_gameObject());
        // The panel gets the sprite, while the fixture keeps the object itself to read whether it
        // is active.
        challengePage->tierPanel->placeholder = placeholder->AddComponent<Quenmoor::UIAtlasSprite>();
        challengePage->tierPanel->rowGrid = Part<Quenmoor::UIGridLayout>("Grid", challengePage->get_gameObject());
        // WireClone has no branch for the summary card, so its labels stay unset here; the walk
        // reads only whether the card's object is active.
        GameObject* card = fakehierarchy::Make("CardPrefab");
        card->AddComponent<Quenmoor::ChallengeSummaryCard>();
        challengePage->cardPrefab = card;

        cardsPage = Part<Quenmoor::ObjectiveCardsPage>("Objectives", menu);
        cardsPage->objectives->cellParent = fakehierarchy::Make("Cells", cardsPage->get_gameObject());
        cardsPage->objectives->cellParent->AddComponent<Quenmoor::UIGridLayout>();
        emptyCards = fakehierarchy::Make("Empty", cardsPage->get_gameObject());
        cardsPage->objectives->emptyObject = emptyCards;

        dailyPage = Part<Quenmoor::DailyObjectivePage>("Daily", menu);
        Quenmoor::DailyObjectivePanel* daily = dailyPage->panel;
        daily->daySlotParent = fakehierarchy::Make("Days", dailyPage->get_gameObject());
        daily->daySlotParent->AddComponent<Quenmoor::UIGridLayout>();
        daily->cardParent = fakehierarchy::Make("Card", dailyPage->get_gameObject());
        daily->footerParent = fakehierarchy::Make("Footer", dailyPage->get_gameObject());
        // Four streak amounts give the daily page four day slots, which is why the trace shows
        // four marks.
        for (int32_t amount : {100, 200, 300, 400})
            Quenmoor::ServicesConfig::GetInstance()->streakRewardAmounts->Add(amount);
        // Cleared last, so nothing recorded while the fixture was being built gets into the pinned
        // trace.
        Quenmoor::ScreensOneJournal().Clear();
    }
    // These are statics that outlive the fixture, so they are emptied before the base class takes
    // the scene down; otherwise the next test would start with this one's manager, profile and
    // challenges.
    void TearDown() override
    {
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::GameRegistry::eventService = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::ChallengeCatalog::definitions = nullptr;
        Quenmoor::ChallengeSchedule::ResetForTests();
        Quenmoor::ServicesConfig::ResetForTests();
        ChallengeHostNeeds::ResetForTests();
        PopupTest::TearDown();
    }
    // Start and end are offsets in days from now: -1 and 1 give a challenge that is running, 2 and
    // 3 one that is still to come. It is registered with the event service at once, so the next
    // refresh of the page can find it.
    EventDefinition* Challenge(int64_t id, double startDays, double endDays)
    {
        auto* challenge = zelkor::New<EventDefinition>();
        challenge->id = id;
        challenge->startTime = DateTime::get_Now().AddDays(startDays);
        challenge->endTime = DateTime::get_Now().AddDays(endDays);
        for (int32_t threshold : {10, 100})
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->threshold = threshold;
            challenge->activeTiers->Add(tier);
        }
        service->definitions->Add(challenge);
        return challenge;
    }
    // Adds an objective together with the slot that schedules it. The slot runs from yesterday to
    // tomorrow, so it is current whenever the test runs.
    void AddObjective(const char* name, int32_t target, int32_t progress, bool claimed)
    {
        auto* objective = zelkor::New<Quenmoor::ChallengeInfo>(String::New(name));
        objective->text1 = String::New(name);
        objective->text2 = ZSTR("in progress");
        objective->text3 = ZSTR("done");
        objective->mode = Quenmoor::ChallengeMode::Accumulate;
        objective->target = target;
        // The shown progress starts level with the real one, leaving no difference between the
        // two.
        objective->progress = objective->shownProgress = progress;
        auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
        slot->challenge = objective;
        slot->start = DateTime::get_Now().AddDays(-1);
        slot->end = DateTime::get_Now().AddDays(1);
        slot->claimed = claimed;
        slot->rewardAmount = 10;
        Quenmoor::ChallengeSchedule::GetSlots()->Add(slot);
    }
    std::string Stack() { return "stack [" + ui->DescribeScreenStack()->ToUtf8() + "]"; }
    // Takes the page through enabling, a refresh and one frame, then names the state it ended in.
    void ShowChallengePage(const char* step)
    {
        challengePage->OnPageEnabled();
        challengePage->Refresh();
        challengePage->Update(); // a frame of the page on screen
        std::string state;
        // The checks run in order and the first match names the state. If none matches, the name
        // stays empty and the trace comparison fails.
        if (challengePage->showingChallenge)
            state = "ladder";
        else if (challengePage->tierPanel->revealChallenge)
            state = "reveal";
        else if (challengePage->card && challengePage->card->get_gameObject()->get_activeSelf())
            state = "summary";
        else if (placeholder->get_activeSelf())
            state = "placeholder";
        Look(std::string(step) + ": challenge page " + state + (challengePage->CanShowEntry() ? ", entry" : ""));
    }
    // Every line ends with the screen stack, so a popup left open would show in the steps that
    // follow.
    void Look(const std::string& line) { Quenmoor::ScreensOneJournal().Record(line + ", " + Stack()); }

    Quenmoor::EventManager* service = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::ChallengeScreen* challengePage = nullptr;
    Quenmoor::ObjectiveCardsPage* cardsPage = nullptr;
    Quenmoor::DailyObjectivePage* dailyPage = nullptr;
    GameObject* placeholder = nullptr;
    GameObject* emptyCards = nullptr;
};

TEST_F(ChallengeWalkTest, TheChallengePageInEachStateTheLadderPopupAndTheObjectivePages)
{
    ShowChallengePage("nothing");

    // Begins in two days and stays defined to the end of the test; it is the challenge whose card
    // appears once the running one is over.
    Challenge(3, 2, 3);
    ShowChallengePage("coming");

    // The running challenge takes the page over from the coming one. Its first showing also brings
    // up the intro popup, recorded ahead of this step's own line; the later "running again" step
    // has no such line.
    EventDefinition* running = Challenge(1, -1, 1);
    ShowChallengePage("running");

    // Not added to the event service: the page learns of it only through pendingReveal. The
    // running challenge is still defined, so this step shows that a pending reveal goes before the
    // ladder.
    auto* reveal = zelkor::New<EventDefinition>();
    reveal->id = 2;
    auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
    tier->threshold = 5;
    reveal->activeTiers->Add(tier);
    ChallengeHostNeeds::pendingReveal = reveal;
    ShowChallengePage("awaiting reveal");
    // Withdrawn so that the page can return to the running ladder later on.
    ChallengeHostNeeds::pendingReveal = nullptr;

    // Sets the stored state of challenge 1; its first value, 10, is the progress the popup's
    // ladder is expected to show.
    ChallengeHostNeeds::States()[running->id] = {10, 0, false};
    ui->OpenScreen(ZSTR("ChallengeLadderPopup"));
    // The screen is looked up by name and cast to its type. The assertion stops the test here if
    // either fails, since the popup is dereferenced next.
    auto* popup = zelkor::As<Quenmoor::ChallengeLadderPopup>(ui->FindOpenScreen(ZSTR("ChallengeLadderPopup")));
    ASSERT_TRUE(popup);
    Look("ladder popup: shown " + std::to_string(popup->get_gameObject()->get_activeSelf()) + ", progress " +
         std::to_string(popup->ladder->shownProgress) + ", panel " + std::to_string(popup->panel != nullptr));
    ui->CloseTopScreen(nullptr); // its close button
    Look("popup closed");
    ShowChallengePage("running again");

    // the running one ends with the page open: the coming card shows
    running->endTime = challengePage->endTime = DateTime::get_Now().AddSeconds(-0.1);
    // The end time was moved into the past on both the challenge and the page, which holds its
    // own. The ladder does not go at once: after 0.6 seconds of ticks it is still shown, and after
    // the second 0.6, 1.2 in total, it is gone.
    challengePage->Tick(0.6f);
    Look(std::string("0.6 s after the end: ladder ") + (challengePage->showingChallenge ? "shown" : "gone"));
    challengePage->Tick(0.6f);
    // The card is tested for null before its object is read, so a page without a card is reported
    // as "hidden" instead of crashing.
    Look(std::string("ended: ladder ") + (challengePage->showingChallenge ? "shown" : "gone") + ", card " +
         (challengePage->card && challengePage->card->get_gameObject()->get_activeSelf() ? "shown" : "hidden"));

    // One objective finished and claimed at 4 of 4, one open at 1 of 4. Both get a cell, so
    // claiming does not remove an objective from the list.
    AddObjective("Collect", 4, 4, true);
    AddObjective("Jump", 4, 1, false);
    cardsPage->OnPageEnabled();
    cardsPage->Refresh();
    // Counts the cells that are visible, not the length of the list, so a hidden cell would not be
    // counted.
    int32_t shownCells = 0;
    for (Quenmoor::ObjectiveCell* cell : *cardsPage->objectives->cells)
        shownCells += Shown(cell) ? 1 : 0;
    Look("objectives: " + std::to_string(shownCells) + " cells, empty " + std::to_string(emptyCards->get_activeSelf()));

    profile->dailyStreak = 2;
    // One hour into today, so the streak's last day is today whatever the hour of the run. With a
    // streak of 2, the first two days are checked.
    profile->lastStreakDate = DateTime::get_Today().AddHours(1);
    dailyPage->OnPageEnabled();
    dailyPage->Refresh();
    std::string checks;
    // One character for each slot in order, "x" for a checked day and "." for the rest, which
    // gives "xx..".
    for (Quenmoor::DailyDaySlot* slot : *dailyPage->panel->daySlots)
        checks += slot->checkObject->get_activeSelf() ? 'x' : '.';
    Look("daily: days " + checks + ", footer " + dailyPage->panel->footer->textLabel->get_text()->ToUtf8());

    // Lines starting with "GameUIManager." come from the manager, the others from Look. Their
    // order is part of the check.
    const Lines expected = {
        "nothing: challenge page placeholder, stack []",
        "coming: challenge page summary, stack []",
        "GameUIManager.ShowPrefabPicturePopup challenge.intro.title",
        "running: challenge page ladder, entry, stack []",
        "awaiting reveal: challenge page reveal, stack []",
        "GameUIManager.OpenScreen ChallengeLadderPopup",
        "ladder popup: shown 1, progress 10, panel 1, stack [ChallengeLadderPopup]",
        "popup closed, stack []",
        "running again: challenge page ladder, entry, stack []",
        "0.6 s after the end: ladder shown, stack []",
        "ended: ladder gone, card shown, stack []",
        "objectives: 2 cells, empty 0, stack []",
        "daily: days xx.., footer Play every day for a bigger bonus, stack []",
    };
    Lines trace;
    // A match at position 0 means the line starts with that prefix. Stack and currency refresh
    // records are dropped, so the pinned trace does not depend on how often they occur.
    for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
        if (line.rfind("GameUIManager.Stack", 0) != 0 && line.rfind("GameUIManager.RefreshCurrency", 0) != 0)
            trace.push_back(line);
    EXPECT_EQ(trace, expected);
}

} // namespace
