// The quality level selector over a row of four ready items: the device
// default shown (and asked about) when no level is saved, saved levels out
// of range clamped, the region reload only when level 0 is chosen or left,
// the saved level tapped asking nothing, and a Cancel that closes the
// question when no level is saved.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/ControllerPartsReset.h"
#include "Game/Screens/Menus/QualityLevelSelector.h"
#include "Game/Screens/Store/OptionButtonLook.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/Settings/ReloadWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::GameDataManager;
using Quenmoor::QualityLevelItem;
using Quenmoor::QualityLevelJournal;
using Quenmoor::QualityLevelSelector;
using Quenmoor::ScreensOneJournal;

// Runs the selector with four wired items and reads the row back as strings of 0 and 1, one
// character per item. A tap previews a level and asks about it; Apply then saves it, while Revert
// goes back to the saved one. The saved level lives in the shared save data, and the popups and
// the busy indicator are seen through two journals. Since those journals keep growing, a test
// clears them just before the step it counts.
class QualityLevelSelectorTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        gameworld::InstallErrorUi();
        fakescene::Get().generation = 16; // a device whose preset is level 2
        GameDataManager::instance = zelkor::New<GameDataManager>();
        world.Make();
        // Save data that already exists is kept; new data is made when there is none, because
        // every test writes its level there.
        if (!GameDataManager::GetSaveData())
            GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        selector = fakehierarchy::Make("Selector")->AddComponent<QualityLevelSelector>();
        // The count comes from the selector's own array, so the fixture fills each place the
        // selector will walk through.
        for (int32_t i = 0; i < selector->items->get_Length(); ++i)
        {
            OrvexEngine::GameObject* object = fakehierarchy::Make("Item");
            QualityLevelItem* item = object->AddComponent<QualityLevelItem>();
            item->button = object->AddComponent<Quenmoor::UIPressButton>();
            item->label = fakehierarchy::Make("Label")->AddComponent<Quenmoor::UILabel>();
            item->onObject = fakehierarchy::Make("On");
            item->look = object->AddComponent<Quenmoor::OptionButtonLook>();
            item->look->button = item->button;
            item->look->tintWidget = item->label;
            item->look->stateGuard = object;
            // Setup comes after the item's button, label and look are assigned, so it meets a
            // complete item.
            item->Setup(selector);
            (*selector->items)[i] = item;
        }
        // Drops whatever the wiring above may have logged, so that counts start from the test's
        // own actions.
        QualityLevelJournal().Clear();
        ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::gameController = nullptr;
        GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
    Quenmoor::SaveData* Save() { return GameDataManager::GetSaveData(); }
    // Counts the popups since the journal was last cleared, not those now open.
    size_t Asks() { return ScreensOneJournal().With("GameUIManager.ShowChoicePopup").size(); }
    // The row fills up from the left: level 2 lights items 0 to 2 and reads "1110", so level 0
    // still lights one item.
    std::string Lit()
    {
        std::string lit;
        for (int32_t i = 0; i < selector->items->get_Length(); ++i)
            lit += Quenmoor::UITools::GetActive((*selector->items)[i]->onObject.Get()) ? '1' : '0';
        return lit;
    }
    // Which items' buttons take presses: the chosen one's does not (without
    // a collider the button's interactive switch is the behaviour).
    std::string Pressable()
    {
        std::string pressable;
        for (int32_t i = 0; i < selector->items->get_Length(); ++i)
            pressable += (*selector->items)[i]->button->get_enabled() ? '1' : '0';
        return pressable;
    }
    // Runs the click handlers directly, without sending a press through the button.
    void Tap(int32_t index) { Quenmoor::EventDelegate::Execute((*selector->items)[index]->button->onClick); }

    QualityLevelSelector* selector = nullptr;
    reloadworld::World world;
};

// Any negative level means none saved, so -1 and -40 both show the device's level 2 and ask once.
// A level above the last item is not treated as missing: 9 is shown as 3, and nothing is asked.
TEST_F(QualityLevelSelectorTest, SavedLevelIsClampedAndNoneShowsTheDeviceDefaultAndAsks)
{
    const struct
    {
        int32_t saved;
        std::string lit;
        size_t asks;
    } cases[] = {{-1, "1110", 1}, {-40, "1110", 1}, {0, "1000", 0}, {3, "1111", 0}, {9, "1111", 0}};
    for (const auto& each : cases)
    {
        ScreensOneJournal().Clear();
        Save()->qualityLevel = each.saved;
        selector->Refresh();
        EXPECT_EQ(Lit(), each.lit) << each.saved;
        EXPECT_EQ(Asks(), each.asks) << each.saved;
    }
    Save()->qualityLevel = 9;
    selector->Refresh();
    ScreensOneJournal().Clear();
    // 9 is still what was saved, but the tap is compared with the clamped 3, so it counts as no
    // change.
    Tap(3);
    EXPECT_EQ(Asks(), 0u) << "the saved level, once clamped, asks nothing";
}

// The table has moves up and down between the upper levels, which must not reload, and one move
// each out of and into level 0, which must.
TEST_F(QualityLevelSelectorTest, OnlyChangesToOrFromLevelZeroReloadTheRegion)
{
    const struct
    {
        int32_t from;
        int32_t to;
        bool reloads;
    } cases[] = {{1, 2, false}, {3, 1, false}, {2, 3, false}, {0, 2, true}, {3, 0, true}};
    for (const auto& each : cases)
    {
        world.Reset();
        Save()->qualityLevel = each.from;
        selector->Refresh();
        QualityLevelJournal().Clear();
        ScreensOneJournal().Clear();
        Tap(each.to);
        ASSERT_EQ(Asks(), 1u);
        selector->Apply();
        EXPECT_EQ(Save()->qualityLevel, each.to);
        std::vector<std::string> expected{"BusyIndicator.Show"};
        // Without a reload the indicator is hidden again within Apply. With one it has to stay up
        // until the world reports that it has loaded.
        if (!each.reloads)
            expected.push_back("BusyIndicator.Hide");
        EXPECT_EQ(QualityLevelJournal().Entries(), expected) << each.from << " to " << each.to;
        EXPECT_EQ(world.Reloaded(), each.reloads) << each.from << " to " << each.to;
        EXPECT_EQ(world.Untouched(), !each.reloads) << each.from << " to " << each.to;
        if (each.reloads)
        {
            world.Loaded();
            // The second report must not hide the indicator again: the selector has to stop
            // listening after the first.
            world.Loaded();
            EXPECT_EQ(QualityLevelJournal().With("BusyIndicator.Hide").size(), 1u) << "heard once";
        }
        ScreensOneJournal().Clear();
        // The level applied is now the saved one, so tapping it again has nothing to ask.
        Tap(each.to);
        EXPECT_EQ(Asks(), 0u);
    }
}

TEST_F(QualityLevelSelectorTest, TheChosenLevelLooksSelectedAndTheOthersSelectable)
{
    Save()->qualityLevel = 2;
    selector->Refresh();
    EXPECT_EQ(Pressable(), "1101");
    EXPECT_EQ((*selector->items)[2]->button->get_restSpriteName()->ToUtf8(), "option_selected");
    EXPECT_EQ((*selector->items)[0]->button->get_restSpriteName()->ToUtf8(), "option_normal");
    // The tap alone moves the selection, before anything is applied: item 0 stops taking presses
    // and item 2 takes them again. Revert puts both back.
    Tap(0);
    EXPECT_EQ(Pressable(), "0111");
    selector->Revert();
    EXPECT_EQ(Pressable(), "1101");
}

TEST_F(QualityLevelSelectorTest, RevertRestoresTheSavedLevelInTheRow)
{
    Save()->qualityLevel = 2;
    selector->Refresh();
    Tap(0);
    EXPECT_EQ(Lit(), "1000");
    selector->Revert();
    EXPECT_EQ(Lit(), "1110");
    EXPECT_EQ(Save()->qualityLevel, 2);
    // A tap and a Revert must never show the busy indicator, since nothing was applied.
    EXPECT_TRUE(QualityLevelJournal().Entries().empty());

    // With none saved, the question shows at once; its Cancel keeps none
    // chosen and closes it, rather than asking the same again forever.
    Save()->qualityLevel = -1;
    ScreensOneJournal().Clear();
    selector->Refresh();
    ASSERT_EQ(Asks(), 1u);
    selector->Revert();
    EXPECT_EQ(Asks(), 1u);
    EXPECT_EQ(Lit(), "1110");
    EXPECT_EQ(Save()->qualityLevel, -1);
    // A level tapped afterwards still asks.
    Tap(3);
    // The journal was not cleared in between, so this is the first question plus the one for level
    // 3.
    EXPECT_EQ(Asks(), 2u);
}

} // namespace
