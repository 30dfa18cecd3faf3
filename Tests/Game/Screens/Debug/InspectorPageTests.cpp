// The challenge inspector and the log-level page over the stand-in scene:
// the thirteen rows made once and reused, the scene's own rows with their
// date order, the activation through the event service, and the log rows
// built from the logger's tags with the logger's own level names only.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Debug/InspectorPages.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Dravik::DravikLog;
using Dravik::LogTagMode;
using OrvexEngine::GameObject;
using Quenmoor::ChallengeInspectorPage;
using Quenmoor::EventDefinition;
using Quenmoor::KeyValueRow;
using Quenmoor::LogLevelDebugPage;
using Quenmoor::LogLevelRow;
using Quenmoor::UILabel;
using System::DateTime;

// Checks the two inspector pages by filling them and reading the text back from their labels. The
// challenge tests build event definitions, pass them in through Show, ApplyContext or a plain
// Refresh, and compare the rows; the log tests set tag modes in the logger, let the page build its
// rows and compare both sides after each change. Prefab clones come without working links, so a
// clone hook installed before the first row is made copies the components and connects the labels.
// The logger, the offer rules, the event service and the profile are static state, set up and
// cleared around each test.
std::string Text(UILabel* label)
{
    System::String* text = label ? label->get_text() : nullptr;
    return text ? text->ToUtf8() : std::string();
}

std::string Utf8(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// The stand-in scene copies a prefab's objects only: its components come
// with the clone hook, over the whole tree.
void CopyKindsDeep(GameObject* original, GameObject* clone)
{
    CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Children are paired by position and not by name, and the shorter side ends the loop, so a
    // clone with fewer children is copied as far as it goes.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyKindsDeep(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

// Connects the labels directly, so these rows work without a clone hook; they stand for rows
// already placed in the scene.
KeyValueRow* MakeRow(const char* name, GameObject* parent = nullptr)
{
    GameObject* object = fakehierarchy::Make(name, parent);
    auto* row = object->AddComponent<KeyValueRow>();
    row->keyLabel = MakeLabel("Key", object);
    row->valueLabel = MakeLabel("Value", object);
    return row;
}

class InspectorTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile = profile;
        service = zelkor::New<Quenmoor::EventManager>();
        // The page asks this service for the current event and the known definitions, so a test
        // changes what the page shows by changing the service.
        Quenmoor::GameRegistry::eventService = service;
        // A running offer is static and would carry over, turning the Offer row of a later test to
        // True.
        Quenmoor::OfferRules::ResetForTests();
        object = fakehierarchy::Make("Inspector");
        page = object->AddComponent<ChallengeInspectorPage>();
        page->titleLabel = MakeLabel("Title", object);
        page->descriptionLabel = MakeLabel("Description", object);
        page->rowGrid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        // The row prefab's clones get their labels from the clone hook, as
        // the prefab's wiring would give them.
        GameObject* prefab = fakehierarchy::Make("Row");
        prefab->AddComponent<KeyValueRow>();
        // The order matters: the key label is made before the value label, and both the clone hook
        // and Rows tell them apart by position.
        MakeLabel("Key", prefab);
        MakeLabel("Value", prefab);
        page->rowPrefab = prefab;
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::eventService = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::OfferRules::ResetForTests();
        PopupTest::TearDown();
    }
    EventDefinition* Event(int64_t id, const char* name)
    {
        auto* event = zelkor::New<EventDefinition>(id);
        // Every field has a value that can be recognised, and the three dates differ, so a value
        // that lands in the wrong row changes the text there.
        event->version = 7;
        event->entryName = ZSTR("region.ice");
        event->displayName = System::String::New(name);
        event->caption = ZSTR("Run far");
        event->announceTime = DateTime::Make(2026, 1, 1);
        event->startTime = DateTime::Make(2026, 1, 2);
        event->endTime = DateTime::Make(2026, 1, 3);
        event->goal = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("goal"));
        event->goal->kind = Quenmoor::ChallengeKind::Kind5;
        event->goal->mode = Quenmoor::ChallengeMode::Accumulate;
        event->goal->subject = Quenmoor::ChallengeSubject::Any;
        return event;
    }
    // The rows under the grid, "key=value" each, in order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // The rows are read from the grid and not from the page's slots, so this sees what was
        // really placed, in its order, and would notice leftovers.
        OrvexEngine::Transform* grid = page->rowGrid->get_transform();
        for (int32_t i = 0; i < grid->get_childCount(); ++i)
        {
            auto* labels = grid->GetChild(i)->get_gameObject()->GetComponentsInChildren<UILabel>(true);
            rows.push_back(Text((*labels)[0]) + "=" + Text((*labels)[1]));
        }
        return rows;
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::EventManager* service = nullptr;
    GameObject* object = nullptr;
    ChallengeInspectorPage* page = nullptr;
};

TEST_F(InspectorTest, TwoChallengesInARowFillTheSameThirteenRows)
{
    fakehierarchy::SetCloneHook(
        [](GameObject* original, GameObject* clone)
        {
            CopyKindsDeep(original, clone);
            auto* row = clone->GetComponent<KeyValueRow>();
            auto* labels = clone->GetComponentsInChildren<UILabel>(true);
            // The hook runs for every clone, so a tree is connected only if it has the row
            // component and exactly two labels.
            if (row && labels->Length() == 2)
            {
                row->keyLabel = (*labels)[0];
                row->valueLabel = (*labels)[1];
            }
        });
    // The id is above 2147483647, so the first row also shows that it is printed in 64 bits.
    EventDefinition* first = Event(90000000001LL, "Ice run");
    // The record is stored under the event's id before Show, which reads it for the last row; the
    // second event has none and shows 0.
    profile->itemRecords->GetOrAdd(first->id, first->endTime, nullptr)->value = 42;
    page->Show(first);
    // An assertion, because the checks below index up to row 12.
    ASSERT_EQ(page->rowGrid->get_transform()->get_childCount(), 13);
    EXPECT_EQ(Text(page->titleLabel.Get()), "Ice run");
    EXPECT_EQ(Text(page->descriptionLabel.Get()), "Run far");
    std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows[0], "Id=90000000001");
    EXPECT_EQ(rows[1], "Version=7");
    EXPECT_EQ(rows[2], "Entry=region.ice");
    EXPECT_EQ(rows[3], "Current=False");
    EXPECT_EQ(rows[4], "Offer=False");
    // The expected text comes from the same ToString, so the test fixes which date stands where
    // and not how a date is written.
    EXPECT_EQ(rows[5], "Announce=" + Utf8(first->announceTime.ToString()));
    EXPECT_EQ(rows[6], "Start=" + Utf8(first->startTime.ToString()));
    EXPECT_EQ(rows[7], "End=" + Utf8(first->endTime.ToString()));
    EXPECT_EQ(rows[8], "Complete=False");
    EXPECT_EQ(rows[9], "Goal kind=Kind5");
    EXPECT_EQ(rows[10], "Goal mode=Accumulate");
    EXPECT_EQ(rows[11], "Goal subject=Any");
    EXPECT_EQ(rows[12], "Record=42");
    // Keeps the row objects so that the second Show can be checked for using the same ones and not
    // just the same number.
    std::vector<KeyValueRow*> made;
    for (const auto& row : *page->rowSlots)
        made.push_back(row.Get());

    // The second is the running offer and the current event.
    EventDefinition* second = Event(5, "Desert run");
    // Without a goal the three goal rows stay in place with an empty value, so the later rows keep
    // their positions.
    second->goal = nullptr;
    auto* offer = zelkor::New<Quenmoor::OfferRecord>();
    offer->event = second;
    // The Offer row asks whether the running offer holds the shown event, so it has to be this
    // same object.
    Quenmoor::OfferRules::runningOffer = offer;
    service->currentEvent = second;
    page->Show(second);
    // Adding new rows in place of refilling the old ones would give 26 here.
    EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), 13);
    for (int32_t i = 0; i < ChallengeInspectorPage::kValueCount; ++i)
        EXPECT_EQ((*page->rowSlots)[i].Get(), made[i]) << i;
    rows = Rows();
    EXPECT_EQ(rows[0], "Id=5");
    EXPECT_EQ(rows[3], "Current=True");
    EXPECT_EQ(rows[4], "Offer=True");
    EXPECT_EQ(rows[9], "Goal kind=");
    EXPECT_EQ(rows[12], "Record=0");
}

// Opened from the developer screen, which names no challenge: the page shows
// the running challenge, else the next one to come, else the first known,
// and nothing without any.
TEST_F(InspectorTest, OpenedWithoutAChallengeItShowsTheRunningOneElseTheNextElseTheFirstKnown)
{
    // With no event known, the page must stay without a challenge and make no rows, though the
    // prefab is there.
    page->ApplyContext(nullptr);
    EXPECT_EQ(page->challenge, nullptr);
    EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), 0);

    EventDefinition* past = Event(1, "Old run");
    EventDefinition* next = Event(2, "Next run");
    // One reading of the clock serves all the offsets, so the dates keep their distances from each
    // other.
    const DateTime now = DateTime::get_Now();
    // Starting two days ahead makes this the next one to come, which has to win over the older
    // event that stands first in the list.
    next->announceTime = now.AddDays(1);
    next->startTime = now.AddDays(2);
    next->endTime = now.AddDays(3);
    service->definitions->Add(past);
    service->definitions->Add(next);
    page->ApplyContext(nullptr);
    EXPECT_EQ(Text(page->titleLabel.Get()), "Next run");
    EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), ChallengeInspectorPage::kValueCount);

    // This event has now started and ends in three days, but the service names the other one as
    // current, and that is what the page follows.
    next->startTime = now.AddDays(-1);
    // The page keeps a challenge it already has, so the field must be emptied before each new
    // choice is tested.
    page->challenge = nullptr;
    service->currentEvent = past;
    page->ApplyContext(nullptr);
    EXPECT_EQ(Text(page->titleLabel.Get()), "Old run");

    service->currentEvent = nullptr;
    // With nothing running and nothing ahead, the choice falls to the first definition left in the
    // list.
    service->definitions->Remove(next);
    page->challenge = nullptr;
    page->ApplyContext(nullptr);
    EXPECT_EQ(Text(page->titleLabel.Get()), "Old run");
    // A page already showing one keeps it on the next opening.
    page->ApplyContext(nullptr);
    EXPECT_EQ(page->challenge, past);
}

TEST_F(InspectorTest, WithoutARowPrefabShowSetsOnlyTheTitleAndDescription)
{
    page->rowPrefab = nullptr;
    page->Show(Event(1, "Ice run"));
    EXPECT_EQ(Text(page->titleLabel.Get()), "Ice run");
    EXPECT_EQ(Text(page->descriptionLabel.Get()), "Run far");
    EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), 0);
    // The slots stay empty when there is no prefab, so a later Show finds no half-made rows in
    // them.
    for (const auto& row : *page->rowSlots)
        EXPECT_FALSE(row);
}

TEST_F(InspectorTest, TheScenesRowsTakeTheValuesWithTheDatesAsStartAnnouncementEnd)
{
    // With neither a challenge nor any rows there is nothing to fill, which the page reports as
    // false.
    EXPECT_FALSE(page->Refresh());
    for (int32_t i = 0; i < ChallengeInspectorPage::kValueCount; ++i)
        page->fixedRows->Add(i == 2 ? nullptr : MakeRow("Fixed", object)); // a missing one is skipped
    EventDefinition* event = Event(3, "Ice run");
    page->challenge = event;
    EXPECT_TRUE(page->Refresh());
    EXPECT_EQ(Text(page->titleLabel.Get()), "Ice run");
    // Works for the rows that exist; index 2 was left null above and must not be asked for.
    auto value = [&](int32_t i) { return Text((*page->fixedRows)[i]->valueLabel.Get()); };
    EXPECT_EQ(value(0), "3");
    // The scene's rows have the start at 5 and the announcement at 6, the reverse of the rows made
    // from the prefab.
    EXPECT_EQ(value(5), Utf8(event->startTime.ToString()));
    EXPECT_EQ(value(6), Utf8(event->announceTime.ToString()));
    EXPECT_EQ(value(7), Utf8(event->endTime.ToString()));
    EXPECT_EQ(Text((*page->fixedRows)[0]->keyLabel.Get()), ""); // the keys are the scene's
}

TEST_F(InspectorTest, TheActivateButtonMakesTheShownChallengeTheRunningOne)
{
    EventDefinition* event = Event(8, "Ice run");
    // The widest possible span keeps the event running whatever the clock says when the test is
    // run.
    event->startTime = DateTime::MinValue();
    event->endTime = DateTime::MaxValue();
    service->definitions->Add(event);
    page->activateButton = MakeButton("Activate", object);
    // Awake connects the button, so the button has to be assigned before it.
    page->Awake();
    Tap(page->activateButton.Get()); // nothing shown yet
    EXPECT_EQ(service->GetCurrentEvent(), nullptr);

    page->Show(event);
    Tap(page->activateButton.Get());
    EXPECT_EQ(service->GetCurrentEvent(), event);
    // Index 3 is the Current row, which has to follow the activation without another Show.
    EXPECT_EQ(Utf8(page->ValueText(3)), "True");
}

class LogLevelTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        DravikLog::ResetForTests();
        // Setting a mode is what makes a tag known to the logger, and the rows follow this order,
        // not the alphabet.
        DravikLog::SetTagMode(ZSTR("Store"), LogTagMode::On);
        DravikLog::SetTagMode(ZSTR("Ads"), LogTagMode::OnWithStackTrace);
        DravikLog::SetTagMode(ZSTR("UI"), LogTagMode::Off);
        fakehierarchy::SetCloneHook(
            [](GameObject* original, GameObject* clone)
            {
                CopyKindsDeep(original, clone);
                if (auto* row = clone->GetComponent<LogLevelRow>())
                {
                    row->levelPopup = (*clone->GetComponentsInChildren<Quenmoor::UIPopupList>(true))[0];
                    auto* labels = clone->GetComponentsInChildren<UILabel>(true);
                    // The labels are told apart by position: the level label is made before the
                    // tag label in the prefab below.
                    row->levelLabel = (*labels)[0];
                    row->tagLabel = (*labels)[1];
                }
            });
        object = fakehierarchy::Make("Levels");
        page = object->AddComponent<LogLevelDebugPage>();
        page->scrollView = fakehierarchy::Make("Scroller", object)->AddComponent<Quenmoor::UIScroller>();
        page->rowGrid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        GameObject* prefab = fakehierarchy::Make("LevelRow");
        prefab->AddComponent<LogLevelRow>();
        // The row carries its own drag component; the page's refresh gives it the scroller.
        prefab->AddComponent<Quenmoor::DragScrollView>();
        fakehierarchy::Make("Popup", prefab)->AddComponent<Quenmoor::UIPopupList>();
        MakeLabel("Level", prefab);
        MakeLabel("Tag", prefab);
        page->rowPrefab = prefab;
    }
    void TearDown() override
    {
        DravikLog::ResetForTests();
        PopupTest::TearDown();
    }
    // "tag label popup" for each row.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        // The label and the popup are read separately, so a row where just one of them was updated
        // shows up as a mismatch.
        for (const auto& row : *page->rows)
            lines.push_back(Text(row->tagLabel.Get()) + " " + Text(row->levelLabel.Get()) + " " +
                            Utf8(row->levelPopup->get_value()));
        return lines;
    }
    LogLevelRow* RowOf(const char* tag)
    {
        for (const auto& row : *page->rows)
            if (Utf8(row->tag) == tag)
                return row.Get();
        // Callers use the result unchecked, so they must ask for a tag that has a row.
        return nullptr;
    }

    GameObject* object = nullptr;
    LogLevelDebugPage* page = nullptr;
};

TEST_F(LogLevelTest, RefreshMakesARowPerTagAtItsLevelAndRebuildsFromScratch)
{
    // The second pass finds the rows of the first and must still end with three, not six.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        page->Refresh();
        EXPECT_EQ(Shown(),
                  (std::vector<std::string>{"Store On On", "Ads OnWithStackTrace OnWithStackTrace", "UI Off Off"}));
        EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), 3) << pass;
    }
    LogLevelRow* row = RowOf("Ads");
    EXPECT_EQ(Utf8(row->get_gameObject()->get_name()), "LevelRow(Clone) - Ads");
    EXPECT_EQ(row->GetComponent<Quenmoor::DragScrollView>()->scrollView, page->scrollView);
    std::string choices;
    for (System::String* entry : *row->levelPopup->entries)
        choices += Utf8(entry) + " ";
    EXPECT_EQ(choices, "Off On OnWithStackTrace ");
    // A refresh called directly leaves the page hidden; showing it is left to whoever opens it.
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_TRUE(page->rowGrid->layoutPending);
}

TEST_F(LogLevelTest, SetAllToLevelSetsTheLoggerAndEveryRowsLabelAndPopup)
{
    page->Refresh();
    // Level 0 is Off and level 1 is On. The start is mixed, with one tag in each of the three
    // modes, so each call has to change at least two rows.
    page->SetAllToLevel0();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Store Off Off", "Ads Off Off", "UI Off Off"}));
    for (const char* tag : {"Store", "Ads", "UI"})
        EXPECT_EQ(DravikLog::GetTagMode(System::String::New(tag)), LogTagMode::Off) << tag;
    page->SetAllToLevel1();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Store On On", "Ads On On", "UI On On"}));
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Ads")), LogTagMode::On);
}

TEST_F(LogLevelTest, APopupChoiceSetsItsTagOnlyForALevelNameOfTheLogger)
{
    page->Refresh();
    LogLevelRow* row = RowOf("Store");
    // Setting the popup's value is enough to run its handler; no change list is run by hand here.
    row->levelPopup->set_value(ZSTR("OnWithStackTrace"));
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Store")), LogTagMode::OnWithStackTrace);
    EXPECT_EQ(Text(row->levelLabel.Get()), "OnWithStackTrace");

    // The numbers 0 to 2 are refused although three modes exist, and so are names with other case
    // or a leading space. After each try the tag keeps the mode from the valid choice above.
    for (const char* name : {"0", "1", "2", "7", "on", "OFF", " On", "Verbose", ""})
    {
        row->levelPopup->set_value(System::String::New(name));
        EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Store")), LogTagMode::OnWithStackTrace) << name;
    }
    // The other two tags still have the modes from SetUp, so a choice in one row reaches its own
    // tag alone.
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("Ads")), LogTagMode::OnWithStackTrace);
    EXPECT_EQ(DravikLog::GetTagMode(ZSTR("UI")), LogTagMode::Off);
}

} // namespace
