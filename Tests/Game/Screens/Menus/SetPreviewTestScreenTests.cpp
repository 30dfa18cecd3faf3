// The set preview test screen over the stand-in scene: the set mode's
// picker of the sorted sets (or the message popup without any), a loaded
// set shown at once on five turning cells (the last one's material
// refreshed), a set that loads shown when its load ends unless another was
// chosen since, a failed load logged, and the text mode's rows.
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SetPreviewNeeds.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/ModelQuality.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Screens/Widgets/PickerFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using namespace pickerfixture;
using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::PrefabSetManager;
using Quenmoor::SetEntry;
using Quenmoor::SetPreviewTestScreen;

// Asks the engine's own object-to-bool conversion instead of testing the pointer, so an object
// that was destroyed reads false though the pointer held to it is still not null.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// The stand-in scene keeps no world rotation: the screen's objects here
// sit under unturned parents, so the world rotation is the local one.
void GetRotation(OrvexEngine::Transform* self, OrvexEngine::Quaternion& value)
{
    // Both replacements work on the same localRotation field, so a rotation written through one is
    // read back by the other.
    value = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localRotation;
}
void SetRotation(OrvexEngine::Transform* self, OrvexEngine::Quaternion& value)
{
    fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localRotation = value;
}

// Builds the manager, its entries and the screen by hand, with no shipped layout. A test usually
// offers sets, enters the screen, chooses rows and raises the manager's load events itself, then
// reads the outcome from the screen's model, the two journals and the manager's handlers. No load
// ends on its own, so the order of choices and answers is wholly the test's.
class SetPreviewTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Both calls are registered before the fixture makes its own objects, so a rotation read
        // or set by the screen already finds them.
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_get_rotation",
                                 reinterpret_cast<const void*>(&GetRotation));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_set_rotation",
                                 reinterpret_cast<const void*>(&SetRotation));
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        Quenmoor::GameRegistry::uiManager = ui;
        manager = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
        // Run by hand, and before AddEntry appends to the manager's entries.
        manager->Awake();
        // Entry 0 is the manager's none entry; 1 and 2 are loaded, 3 and 4 still load.
        for (int32_t i = 0; i < 5; ++i)
            AddEntry(i, i >= 3);
        GameObject* object = fakehierarchy::Make("SetPreview");
        // The references a layout would fill are set one by one below; they must be in place
        // before a test calls Enter.
        screen = object->AddComponent<SetPreviewTestScreen>();
        screen->setModeRoot = fakehierarchy::Make("SetMode", object);
        screen->textModeRoot = fakehierarchy::Make("TextMode", object);
        screen->textRowTable = fakehierarchy::Make("TextRows", object)->AddComponent<Quenmoor::UITableLayout>();
        // The row template is made without a parent, so the children of TextRows are only the rows
        // the screen adds, and the text mode test can count them.
        GameObject* row = fakehierarchy::Make("TextRow");
        row->AddComponent<Quenmoor::UILabel>();
        screen->textRowPrefab = row;
        screen->setPicker = MakePicker(screen->setModeRoot.Get(), &calls);
        screen->setPicker->OnEnable();
        screen->returnButton = MakeButton("Return", object);
        screen->setButton1 = MakeButton("B1", object);
        screen->setButton2 = MakeButton("B2", object);
        screen->setButton3 = MakeButton("B3", object);
        screen->setButton4 = MakeButton("B4", object);
        screen->setButton5 = MakeButton("B5", object);
        screen->previewObject = fakehierarchy::Make("Preview", object);
        // Five here, in the loop below and in the counts of dressed copies belong together;
        // another number of cells changes all of them.
        screen->cells = SetPreviewTestScreen::Cells::New(5);
        for (int32_t i = 0; i < 5; ++i)
            (*screen->cells)[i] = fakehierarchy::Make(("Cell" + std::to_string(i)).c_str(), object)->get_transform();
        // Cleared last, so that nothing noted while the objects were built shows up in a test's
        // journal checks.
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::ModelViewJournal().Clear();
    }
    void TearDown() override
    {
        // The registry and the manager hold static state that outlives the test, so both are reset
        // before the base fixture goes down.
        Quenmoor::GameRegistry::uiManager = nullptr;
        PrefabSetManager::ResetForTests();
        PopupTest::TearDown();
    }
    // The entry goes to the end of the list, so its position equals index only when the calls run
    // upwards from 0, as in SetUp. The tests need that match: the set with key 2 must find Model2.
    void AddEntry(int32_t index, bool stillLoads)
    {
        GameObject* prefab = fakehierarchy::Make(("Model" + std::to_string(index)).c_str());
        prefab->AddComponent<Quenmoor::ModelQuality>();
        auto* entry = fakehierarchy::Make("Entry")->AddComponent<SetEntry>();
        // The prefab is set for a loading entry too, so there is a model to show once a test
        // raises EntryLoaded for it.
        entry->model = prefab->get_transform();
        // With both flags off the entry counts as loaded and a choice shows it at once; with both
        // on the screen has to wait for EntryLoaded or EntryFailed.
        entry->hidden = stillLoads;
        entry->loading = stillLoads; // its bundle already asked for
        manager->entries->Add(entry);
    }
    // Appends in the order given and sorts nothing; the sorting by key shows only after Enter.
    // Call it before Enter, which fills the picker from these entries.
    void Offer(std::initializer_list<std::pair<int32_t, const char*>> sets)
    {
        for (auto [key, name] : sets)
        {
            auto* entry = zelkor::New<Quenmoor::SetPreviewEntry>();
            entry->key = key;
            entry->entryName = System::String::New(name);
            screen->setEntries->Add(entry);
        }
    }
    static Dravik::JsonObject* SetMode()
    {
        auto* context = Dravik::JsonObject::New();
        // The key carries a null value: its presence alone selects the set mode, while a null
        // context gives the text mode.
        context->Add(SetPreviewTestScreen::SetModeKey(), nullptr);
        return context;
    }
    // Chooses the picker's row i as a centring and a tap on it would.
    void Choose(int32_t i)
    {
        // The index is the row's place after sorting, not the set's key: with keys 2 and 1
        // offered, Choose(1) picks key 2.
        Quenmoor::PickerListRow* row = (*screen->setPicker->rows)[i].Get();
        screen->setPicker->OnRowCentered(row->get_gameObject());
        Tap(row->rowButton.Get());
    }
    // The set the screen shows: its model's prefab ("-" for none).
    std::string Shown()
    {
        if (!screen->model)
            return "-";
        std::string name = fakehierarchy::NameOf(screen->model.Get());
        // Cuts the suffix a copy's name carries: in "Model2(Clone)" the parenthesis is at 6, which
        // leaves "Model2". A name without one is kept whole, since npos takes everything.
        return name.substr(0, name.find('('));
    }
    // How many copies were dressed since the journal's last clear.
    size_t CopiesDressed()
    {
        // Counts one ApplyTo for each copy, then empties the whole journal, so every call starts a
        // new count and earlier entries can't be checked afterwards.
        size_t dressed = Quenmoor::ModelViewJournal().With("ModelQuality.ApplyTo").size();
        Quenmoor::ModelViewJournal().Clear();
        return dressed;
    }
    // True while either event has a handler, so a false result shows that both were let go, not
    // just the one that was raised.
    bool Listening() { return static_cast<bool>(manager->EntryLoaded) || static_cast<bool>(manager->EntryFailed); }

    Quenmoor::GameUIManager* ui = nullptr;
    PrefabSetManager* manager = nullptr;
    SetPreviewTestScreen* screen = nullptr;
};

TEST_F(SetPreviewTest, TheSetModeWithoutSetsShowsTheMessagePopupAndAnEmptyPicker)
{
    screen->Enter(SetMode());
    EXPECT_TRUE(screen->setModeRoot->get_activeSelf());
    EXPECT_FALSE(screen->textModeRoot->get_activeSelf());
    EXPECT_EQ(screen->setPicker->rows->Count(), 0);
    // The whole journal is compared, so a second popup or another noted call would fail as well.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(),
              (Calls{"GameUIManager.ShowMessagePopup No sets: There are no prefab sets to preview."}));
}

TEST_F(SetPreviewTest, ALoadedSetShowsAtOnceOnFiveTurningCellsWithoutListening)
{
    // Offered with the higher key first, so the row order below can only come from sorting.
    Offer({{2, "Cape"}, {1, "Hat"}});
    screen->Enter(SetMode());
    ASSERT_EQ(screen->setPicker->rows->Count(), 2);
    EXPECT_EQ((*screen->setPicker->rows)[0]->rowLabel->get_text()->ToUtf8(), "1: Hat") << "sorted by key";
    EXPECT_EQ((*screen->setPicker->rows)[1]->rowLabel->get_text()->ToUtf8(), "2: Cape");

    Choose(1);
    EXPECT_EQ(screen->selectedIndex, 1);
    EXPECT_FALSE(Listening());
    ASSERT_TRUE(screen->model);
    // The hierarchy stores a parent as an instance id, hence the comparison with the screen
    // object's id.
    EXPECT_EQ(fakehierarchy::NodeOf(screen->model.Get()).parent, screen->get_gameObject()->GetInstanceID());
    EXPECT_EQ(fakehierarchy::NodeOf(screen->model.Get()).layer, 5);
    EXPECT_EQ(Shown(), "Model2");
    // A copy for each cell; only the fifth copy's material is refreshed.
    EXPECT_EQ(Quenmoor::ModelViewJournal().Entries(),
              (Calls{"ModelQuality.ApplyTo false", "ModelQuality.ApplyTo false", "ModelQuality.ApplyTo false",
                     "ModelQuality.ApplyTo false", "ModelQuality.ApplyTo true"}));
    // Emptied here so that the count after the second choice holds that choice's copies only.
    Quenmoor::ModelViewJournal().Clear();
    for (OrvexEngine::Transform* cell : *screen->cells)
    {
        // The turn sits on the cell, not on the copy inside it.
        auto* turn = cell->GetComponent<Quenmoor::TweenRotation>();
        ASSERT_TRUE(turn);
        // From 0 to 360 degrees in 3.5 seconds is about 103 degrees a second. Both ends are the
        // same orientation, so the loop starts over without a visible jump.
        EXPECT_FLOAT_EQ(turn->duration, 3.5f);
        EXPECT_EQ(turn->from, OrvexEngine::Vector3(0, 0, 0));
        EXPECT_EQ(turn->to, OrvexEngine::Vector3(0, 360, 0));
        EXPECT_EQ(turn->loopStyle, Quenmoor::TweenLoopStyle::Loop);
    }

    // Another set replaces the model and the copies.
    GameObject* first = screen->model.Get();
    Choose(0);
    // The old pointer is still not null here; only the engine's conversion tells that the first
    // model was destroyed.
    EXPECT_FALSE(Live(first));
    EXPECT_EQ(Shown(), "Model1");
    EXPECT_EQ(CopiesDressed(), 5u);
}

TEST_F(SetPreviewTest, ALateLoadOfASetChosenBeforeAnotherShowsNothing)
{
    Offer({{3, "Crown"}, {4, "Wings"}});
    screen->Enter(SetMode());
    Choose(0);
    EXPECT_TRUE(Listening());
    Choose(1); // chosen while the crown still loads
    // Key 3 is answered while key 4 is selected, so the screen has to compare the answer's key
    // with the current choice before it shows anything.
    manager->EntryLoaded.Raise(3);
    EXPECT_EQ(Shown(), "-") << "the crown's late load shows nothing";
    EXPECT_EQ(CopiesDressed(), 0u);
    // An answer for another set must not end the listening, or the load of key 4 would finish
    // unheard.
    EXPECT_TRUE(Listening());
    manager->EntryLoaded.Raise(4);
    EXPECT_EQ(Shown(), "Model4");
    EXPECT_EQ(CopiesDressed(), 5u);
    EXPECT_FALSE(Listening());
    // Two sets were chosen while loading, yet no handler is left, so the subscriptions did not
    // pile up.
    EXPECT_EQ(manager->EntryLoaded.Get(), nullptr);
}

TEST_F(SetPreviewTest, AFailedLoadIsLoggedAndKeepsThePreviewThatWasThere)
{
    Offer({{1, "Hat"}, {3, "Crown"}});
    screen->Enter(SetMode());
    Choose(0);
    Choose(1);
    LogLines();
    manager->EntryFailed.Raise(3);
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_FALSE(Listening());
    // The hat was shown before the crown was chosen, so neither choosing a set that still loads
    // nor its failure empties the preview.
    EXPECT_EQ(Shown(), "Model1");
}

TEST_F(SetPreviewTest, TheTextModeListsTheModeTextsUntilTheScreenHides)
{
    gameworld::FixtureModeObject* mode = gameworld::FixtureModeObject::Install(nullptr);
    mode->texts = Quenmoor::GameModeObject::TextList::New();
    mode->texts->Add(ZSTR("Daily run"));
    mode->texts->Add(ZSTR("Event"));
    // A null context has no set mode key, which selects the text mode.
    screen->Enter(nullptr);
    EXPECT_FALSE(screen->setModeRoot->get_activeSelf());
    EXPECT_TRUE(screen->textModeRoot->get_activeSelf());
    OrvexEngine::Transform* rows = screen->textRowTable->get_transform();
    ASSERT_EQ(rows->get_childCount(), 2);
    // The second child holds the second text, so the rows keep the order of the mode's list.
    EXPECT_EQ(rows->GetChild(1)->GetComponent<Quenmoor::UILabel>()->get_text()->ToUtf8(), "Event");
    // The screen asks the table for a new layout after adding rows; the test checks the request,
    // not the positions.
    EXPECT_TRUE(screen->textRowTable->layoutPending);
    screen->Leave(true);
    // Checked straight after Leave with no frame run by the test, so the rows must be off the
    // table by the time Leave returns.
    EXPECT_EQ(rows->get_childCount(), 0);
}

TEST_F(SetPreviewTest, TheFifthButtonTogglesThePreviewObjectAndReturnLeavesTheScreen)
{
    screen->Enter(SetMode());
    Tap(screen->setButton5.Get());
    // The preview object starts active, so the first tap hides it and the second brings it back.
    EXPECT_FALSE(screen->previewObject->get_activeSelf());
    Tap(screen->setButton5.Get());
    EXPECT_TRUE(screen->previewObject->get_activeSelf());
    Tap(screen->setButton1.Get()); // does nothing
    ASSERT_EQ(screen->returnButton->onClick->Count(), 1);
    // The press is bound by method name, so this text has to follow a rename of the method.
    EXPECT_EQ((*screen->returnButton->onClick)[0]->methodName->ToUtf8(), "OnReturn");
}

} // namespace

// The sample record: an event of fixed texts and schedule whose goal of
// kind 5 targets the chosen set, with rising pack rewards, and which its own
// format reads back; without an entry at the index the goal targets none.
TEST_F(SetPreviewTest, TheTestRecordIsAnEventAimedAtTheChosenSet)
{
    // Enter is not called, so the entries stay unsorted: index 1 is key 3. Sorted by key, index 1
    // would be key 7 and the target check would fail.
    Offer({{7, "Seven"}, {3, "Three"}});
    screen->selectedIndex = 1;
    Quenmoor::EventDefinition* record = screen->BuildTestRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 1313);
    EXPECT_EQ(record->displayName->ToUtf8(), "Set preview event");
    // The start falls on a whole day in UTC (16587 times 86400 seconds). The announcement is one
    // day before it and the end seven days after, at 1433721600.
    EXPECT_EQ(Dravik::JsonDict::ToEpochSeconds(record->startTime), 1433116800);
    EXPECT_EQ(Dravik::JsonDict::ToEpochSeconds(record->announceTime), 1433116800 - 86400);
    EXPECT_EQ(Dravik::JsonDict::ToEpochSeconds(record->endTime), 1433116800 + 7 * 86400);
    EXPECT_EQ(record->GetNoticeText1()->ToUtf8(), "The set preview event has begun");
    EXPECT_TRUE(record->runParameters->ContainsKey(System::String::New("speed")));
    EXPECT_EQ(static_cast<int32_t>(record->goal->kind), 5);
    EXPECT_EQ(record->goal->target, 3) << "the key of the entry at the selected index";

    // Flattens the bundles into pairs of kind and amount in their stored order. The borders
    // between bundles are lost: three bundles of one reward and one bundle of three give the same
    // list.
    const auto rewards = [](Quenmoor::EventDefinition* event)
    {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (Quenmoor::RewardBundle* bundle : *event->rewardBundles)
            for (Quenmoor::RewardDefinition* reward : *bundle->GetRewards())
                found.emplace_back(static_cast<int32_t>(reward->kind), reward->amount);
        return found;
    };
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 100}, {2, 200}, {2, 300}};
    EXPECT_EQ(rewards(record), expected);
    // The record is written to a dictionary and built anew from it, so a field that writer and
    // reader treat differently shows up in the checks below.
    auto* again = zelkor::New<Quenmoor::EventDefinition>(record->ToDictionary());
    EXPECT_EQ(again->id, 1313);
    EXPECT_EQ(static_cast<int32_t>(again->goal->kind), 5);
    EXPECT_EQ(rewards(again), expected);

    screen->setEntries->Clear();
    // The selected index is still 1 while the list is empty, so the builder has to check the range
    // before it reads an entry.
    EXPECT_EQ(screen->BuildTestRecord()->goal->target, -1);
}
