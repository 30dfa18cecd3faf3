// The menu walk into the collections: the list opened through the UI
// manager, a set's cell tapped into its set screen, a reward claimed there
// and the back key returning to the list; the whole trace is pinned.
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Tests/Game/Screens/Collections/CollectionFixture.h"

namespace
{

using namespace collectiontests;

// Drives a real UI manager through a walk of five steps and checks two records of it at the end.
// SetUp gives the manager a root and three screen definitions, each backed by a prefab resource
// that the manager finds by path. After every step the test calls Look, which appends one line of
// text describing the current screen to calls, while the manager writes its own entries to the
// screens journal. Both records start empty for the walk and are compared whole, so a step added
// to the test changes the expected lists too.
class CollectionWalkTest : public CollectionTest
{
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        GameObject* services = fakehierarchy::Make("Services");
        ui = services->AddComponent<Quenmoor::GameUIManager>();
        Quenmoor::GameRegistry::uiManager = ui;
        ui->uiRoot = fakehierarchy::Make("Root");
        const char* names[] = {"MainMenu", "CollectionList", "CollectionSet"};
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(3);
        // One name serves three places: "CollectionList" names the prefab, the definition, and the
        // path "Screens/CollectionList". The resource path and prefabPath have to match, or
        // opening by name finds no prefab.
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* prefab = fakehierarchy::Make(names[i]);
            if (i == 0)
                prefab->AddComponent<Quenmoor::ManagedScreen>();
            else if (i == 1)
                prefab->AddComponent<CollectionListScreen>();
            else
                prefab->AddComponent<CollectionSetScreen>();
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        ui->Awake();
        // Clearing comes after Awake so that the journal compared at the end holds the walk alone.
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // Both statics would otherwise still point at this test's objects when the next test
        // starts.
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        CollectionTest::TearDown();
    }
    void Look(const char* step)
    {
        std::string line = std::string(step) + ": [" + ui->DescribeScreenStack()->ToUtf8() + "]";
        // The current screen decides which part is added; a screen of neither type gives just the
        // stack and the coins.
        if (auto* list = zelkor::As<CollectionListScreen>(ui->GetCurrent()))
            for (int32_t i = 0; i < list->cells->get_Count(); ++i)
            {
                CollectionSetCell* cell = (*list->cells)[i].Get();
                // The badge is written only while it is active, so "Set 0 (1)" becomes "Set 0"
                // once nothing is left to claim.
                line += " " + Text(cell->nameLabel.Get()) +
                        (Active(cell->badgeLabel.Get()) ? " (" + Text(cell->badgeLabel.Get()) + ")" : "");
            }
        if (auto* set = zelkor::As<CollectionSetScreen>(ui->GetCurrent()))
        {
            line += " " + Text(set->countLabel.Get());
            for (int32_t i = 0; i < set->partItems->get_Count(); ++i)
            {
                // A part with no name text and a hidden badge comes out as "[]", as the second
                // part of Set 0 does.
                CollectionPartItem* item = (*set->partItems)[i].Get();
                line += " [" + Text(item->nameLabel.Get()) +
                        (Active(item->claimBadge.Get()) ? " " + Text(item->claimCountLabel.Get()) : "") + "]";
            }
        }
        line += " coins " + std::to_string(profile->GetCurrencyKind0());
        calls.push_back(line);
    }

    Quenmoor::GameUIManager* ui = nullptr;
};

TEST_F(CollectionWalkTest, TheListOpensASetWhoseRewardIsClaimedAndBackReturnsToTheList)
{
    PrizeEntries();
    Set(0, 2, 10);
    // With stayVisible cleared this set must get no cell: the expected list line names Set 0
    // alone.
    Set(1, 1, 20, 1)->stayVisible = false;
    // This leaves two claims open on part 10, which the trace shows as x2, then x1, then no badge.
    Collect(10, 3, 1);
    CollectionCatalogue::categoryCount = 2;
    ui->OpenMainScreen(true);
    CollectionListScreen::OpenCollectionList();
    auto* list = zelkor::As<CollectionListScreen>(ui->GetCurrent());
    ASSERT_TRUE(list);
    Look("list");

    popuptests::Tap((*list->cells)[0]->button.Get());
    auto* set = zelkor::As<CollectionSetScreen>(ui->GetCurrent());
    ASSERT_TRUE(set);
    Look("set");

    popuptests::Tap((*set->partItems)[0]->claimButton.Get());
    Look("claimed");
    // The same button pays again while a claim is left: 10 coins per tap, so 0, 10, 20.
    popuptests::Tap((*set->partItems)[0]->claimButton.Get());
    Look("claimed again");

    ui->HandleBack();
    Look("back");

    EXPECT_EQ(calls, (Calls{
                         "list: [MainMenu > CollectionList] Set 0 (1) coins 0",
                         "set: [MainMenu > CollectionList > CollectionSet] 1/2 parts of Set 0 [Part 10 x2] [] coins 0",
                         "claimed: [MainMenu > CollectionList > CollectionSet] 1/2 parts of Set 0 [Part 10 x1] [] "
                         "coins 10",
                         "claimed again: [MainMenu > CollectionList > CollectionSet] 1/2 parts of Set 0 [Part 10] [] "
                         "coins 20",
                         "back: [MainMenu > CollectionList] Set 0 coins 20",
                     }));
    // The back key adds no OpenScreen entry, so the list is returned to and not opened a second
    // time. The two currency refreshes come from the two claims.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(), (Calls{
                                                           "GameUIManager.OpenScreen MainMenu",
                                                           "GameUIManager.OpenScreen CollectionList",
                                                           "GameUIManager.OpenScreen CollectionSet",
                                                           "GameUIManager.RefreshCurrencyDisplays",
                                                           "GameUIManager.RefreshCurrencyDisplays",
                                                       }));
}

} // namespace
