// The collection set screen and its part items over the stand-in scene: the
// list of items and separators, the claim badge and what a claim grants,
// the prize's three states, and the pack download's answers, which a closed
// screen no longer hears.
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Quality/ModelQuality.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/Collections/CollectionFixture.h"

namespace
{

using namespace collectiontests;

// Adds a built set screen to the common data. Some tests open it with a set, others make single
// part items and leave the screen closed.
class CollectionSetScreenTest : public CollectionTest
{
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        GameObject* object = fakehierarchy::Make("CollectionSet");
        screen = object->AddComponent<CollectionSetScreen>();
        WireSetScreen(screen);
        screen->Build();
    }
    // Items are indexed in part order; separators are children of the grid but not in this list.
    CollectionPartItem* Item(int32_t i) { return (*screen->partItems)[i].Get(); }
    // A wired item set up for one part of the set.
    CollectionPartItem* MakeItem(PartDefinition* part)
    {
        // An item made this way does not pass through the clone hook, so it is wired here, before
        // Setup writes to its labels and markers.
        auto* item = fakehierarchy::Make("Item")->AddComponent<CollectionPartItem>();
        WirePartItem(item);
        item->Setup(part);
        return item;
    }

    CollectionSetScreen* screen = nullptr;
};

// No part has been collected here, so the items show the locked marker and an empty name instead
// of "Part 10".
TEST_F(CollectionSetScreenTest, PartsBuildOneItemEachWithSeparatorsBetweenAndCloseEmptiesTheList)
{
    CollectionSetRecord* set = Set(0, 3, 10);
    screen->Open(Context(set));
    ASSERT_EQ(screen->partItems->get_Count(), 3);
    // Three items and the two separators between them; there is none before the first or after the
    // last.
    EXPECT_EQ(screen->partGrid->get_transform()->get_childCount(), 5);
    EXPECT_EQ(screen->screenTitle->ToUtf8(), "SET 0");
    EXPECT_EQ(Text(Item(0)->nameLabel.Get()), "");
    EXPECT_TRUE(Active(Item(0)->lockedMarker.Get()));

    screen->Close();
    EXPECT_EQ(screen->partItems->get_Count(), 0);
    EXPECT_EQ(screen->partGrid->get_transform()->get_childCount(), 0);
    EXPECT_FALSE(Active(screen->unlockButton.Get()));
}

// Without the prefab no separators are placed either, so the grid has no children at all.
TEST_F(CollectionSetScreenTest, WithoutAPartPrefabTheListStaysEmptyWithAnErrorLine)
{
    screen->partItemPrefab = nullptr;
    screen->Open(Context(Set(0, 3, 10)));
    EXPECT_EQ(screen->partItems->get_Count(), 0);
    EXPECT_EQ(screen->partGrid->get_transform()->get_childCount(), 0);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// The badge shows collected minus claimed, and only for a rewarding kind with an amount above 0.
// With 3 collected and 1 claimed it reads "x2"; with 1 and 1 nothing is left and it hides. The
// damaged record with 2 collected and -4 claimed gives 2 - 0 = 2, not 6.
TEST_F(CollectionSetScreenTest, TheBadgeCountsDuplicatesLeftToClaimAndEachClaimGrantsOnce)
{
    struct Case
    {
        int32_t kind;
        int32_t amount;
        int32_t collected;
        int32_t claimed;
        const char* badge; // nullptr: no badge
        const char* sprite;
    };
    for (const Case& c : {Case{1, 10, 3, 1, "x2", "icon_coins"}, Case{2, 5, 2, 0, "x2", "icon_gems"},
                          Case{1, 0, 3, 0, nullptr, ""}, Case{0, 10, 3, 0, nullptr, ""}, Case{1, 10, 1, 1, nullptr, ""},
                          // Damaged records: a negative claimed count counts 0, a
                          // negative collected count is nothing collected.
                          Case{1, 10, 2, -4, "x2", "icon_coins"}, Case{1, 10, -3, 0, nullptr, ""}})
    {
        // Every case reuses part 7, so the previous case's record has to go first.
        profile->packParts->Clear();
        PartDefinition* part = Part(7, 0, c.kind, c.amount);
        Collect(7, c.collected, c.claimed);
        CollectionPartItem* item = MakeItem(part);
        // Names the failing case in the output, for example "1 10 3/1".
        const std::string what = std::to_string(c.kind) + " " + std::to_string(c.amount) + " " +
                                 std::to_string(c.collected) + "/" + std::to_string(c.claimed);
        EXPECT_EQ(Active(item->claimBadge.Get()), c.badge != nullptr) << what;
        EXPECT_EQ(Active(item->rewardGroup.Get()), c.badge != nullptr) << what;
        // With the badge hidden, the count text and currency sprite are not checked.
        if (!c.badge)
            continue;
        EXPECT_EQ(Text(item->claimCountLabel.Get()), c.badge) << what;
        EXPECT_EQ(item->rewardCurrencyIcon->get_spriteName()->ToUtf8(), c.sprite) << what;
    }
}

// Kind 1 pays into the currency read by GetCurrencyKind0 and kind 2 into the one read by
// GetCurrencyKind1. Part 7 starts with 3 collected and 1 claimed, so two claims are left.
TEST_F(CollectionSetScreenTest, ClaimsStopWhenClaimedReachesCollectedEvenFromAStaleButton)
{
    Collect(7, 3, 1);
    Collect(8, 2, 0);
    CollectionPartItem* coins = MakeItem(Part(7, 0, 1, 10));
    CollectionPartItem* gems = MakeItem(Part(8, 0, 2, 5));
    // Balances are compared with these starting values, so the test does not depend on what a new
    // profile holds.
    const int32_t coins0 = profile->GetCurrencyKind0();
    const int32_t gems0 = profile->GetCurrencyKind1();

    popuptests::Tap(coins->claimButton.Get());
    EXPECT_EQ(Text(coins->claimCountLabel.Get()), "x1");
    popuptests::Tap(coins->claimButton.Get());
    EXPECT_FALSE(Active(coins->claimBadge.Get()));
    // The hidden badge's button pressed again (a second press in the frame).
    coins->Claim();
    // Two claims of 10 make 20. The third press came with claimed already equal to collected and
    // must add nothing, neither coins nor to claimedCount.
    EXPECT_EQ(profile->GetCurrencyKind0(), coins0 + 20);
    EXPECT_EQ(coins->progress->claimedCount, 3);

    // One press is one claim: 2 were collected, but only a single amount of 5 is paid, and the
    // coins stay as they were.
    gems->Claim();
    EXPECT_EQ(profile->GetCurrencyKind1(), gems0 + 5);
    EXPECT_EQ(profile->GetCurrencyKind0(), coins0 + 20);

    // A part without a reward grants nothing however much was collected.
    Collect(9, 4, 0);
    CollectionPartItem* plain = MakeItem(Part(9, 0, 1, 0));
    plain->Claim();
    // The claimed count must stay at 0 as well, so a part with amount 0 does not use up claims
    // that pay nothing.
    EXPECT_EQ(plain->progress->claimedCount, 0);
    EXPECT_EQ(profile->GetCurrencyKind0(), coins0 + 20);
}

TEST_F(CollectionSetScreenTest, APartOutsideThePacksShowsItsMissingMarker)
{
    Collect(7, 1, 0);
    CollectionPartItem* known = MakeItem(Part(7, 0, 1, 10));
    EXPECT_EQ(known->partIcon->get_atlas(), packAtlas);
    EXPECT_FALSE(Active(known->missingMarker.Get()));
    // Only pack 0 has an atlas, so 5 lies past the end and -1 below the start. Part 7 has been
    // collected in both cases, so the marker comes from the pack and not from a lack of ownership.
    for (int32_t packId : {5, -1})
    {
        CollectionPartItem* stray = MakeItem(Part(7, packId, 1, 10));
        EXPECT_EQ(stray->partIcon->get_atlas(), nullptr) << packId;
        EXPECT_TRUE(Active(stray->missingMarker.Get())) << packId;
        EXPECT_FALSE(Active(stray->partIcon.Get())) << packId;
    }
}

// Owning 1 of 2 parts locks the prize and a status line says so. Owning both shows the unlock
// button, unless the profile already holds the prize, in which case the status reads "Prize
// unlocked" and the button stays hidden.
TEST_F(CollectionSetScreenTest, ThePrizeIsLockedUnlockableOrUnlockedByOwnedPartsAndTheProfile)
{
    PrizeEntries();
    struct Case
    {
        int32_t owned;
        bool unlocked;
        const char* status; // nullptr: hidden
        bool unlockShown;
    };
    for (const Case& c : {Case{1, false, "Collect every part to win the prize", false},
                          Case{2, true, "Prize unlocked", false}, Case{2, false, nullptr, true}})
    {
        profile->packParts->Clear();
        // Cases without the prize leave this list null, so the screen must read null as nothing
        // owned.
        profile->ownedSetEntries = nullptr;
        if (c.unlocked)
        {
            profile->ownedSetEntries = System::Collections::Generic::List<Quenmoor::OwnedSetEntry*>::New();
            // The 1 matches the prizeIndex that Set gives the record.
            profile->ownedSetEntries->Add(zelkor::New<Quenmoor::OwnedSetEntry>(1));
        }
        CollectionCatalogue::sets->Clear();
        CollectionSetRecord* set = Set(0, 2, 10);
        // Collects the first c.owned parts, counting up from id 10; one copy each is enough for a
        // part to count as owned.
        for (int32_t i = 0; i < c.owned; ++i)
            Collect(10 + i, 1, 0);
        screen->Open(Context(set));
        const std::string what = std::to_string(c.owned) + (c.unlocked ? " unlocked" : "");
        EXPECT_EQ(Text(screen->prizeNameLabel.Get()), "Lantern") << what;
        EXPECT_EQ(Text(screen->countLabel.Get()), std::to_string(c.owned) + "/2 parts of Set 0") << what;
        EXPECT_FLOAT_EQ(screen->setProgressBar->get_value(), c.owned / 2.0f) << what;
        EXPECT_EQ(Active(screen->statusLabel.Get()), c.status != nullptr) << what;
        if (c.status)
        {
            EXPECT_EQ(Text(screen->statusLabel.Get()), c.status) << what;
        }
        EXPECT_EQ(Active(screen->unlockButton.Get()), c.unlockShown) << what;
        screen->Close();
    }
}

// A set whose prize index names no entry (or with no prize manager at all)
// still shows its caption, bar and count, and nothing to unlock.
TEST_F(CollectionSetScreenTest, ASetWithoutAPrizeEntryShowsItsCaptionBarAndCountAndNoUnlock)
{
    // The first round has a manager but an index of -1, the second a usable-looking set with no
    // manager; both must end the same way.
    for (const bool manager : {true, false})
    {
        if (manager)
            PrizeEntries();
        else
            Quenmoor::PrefabSetManager::instance = nullptr;
        profile->packParts->Clear();
        CollectionCatalogue::sets->Clear();
        CollectionSetRecord* set = Set(0, 2, 10);
        // Overrides the default of 1, which would name "Lantern".
        set->prizeIndex = -1;
        Collect(10, 1, 0);
        screen->Open(Context(set));
        const char* what = manager ? "manager" : "no manager";
        EXPECT_EQ(Text(screen->setCaptionLabel.Get()), "Set 0 collection") << what;
        EXPECT_EQ(Text(screen->countLabel.Get()), "1/2 parts of Set 0") << what;
        // One of the two parts is owned, so the bar is at 1/2 even though there is no prize.
        EXPECT_FLOAT_EQ(screen->setProgressBar->get_value(), 0.5f) << what;
        EXPECT_FALSE(Active(screen->unlockButton.Get())) << what;
        EXPECT_FALSE(Active(screen->statusLabel.Get())) << what;
        screen->Close();
    }
}

// Failure is matched by pack id: the set's parts are in pack 0, so an answer for pack 3 leaves the
// panel open and only the one for 0 closes it.
TEST_F(CollectionSetScreenTest, AFailedPackHidesThePanelAndMarksEveryItemMissing)
{
    CollectionSetRecord* set = Set(0, 2, 10);
    screen->Open(Context(set));
    ASSERT_TRUE(Active(screen->downloadPanel.Get()));
    catalog->PackProgress.Raise(0, 0.5f);
    // Another pack's answers are not this screen's.
    catalog->PackFailed.Raise(3);
    EXPECT_TRUE(Active(screen->downloadPanel.Get()));
    catalog->PackFailed.Raise(0);
    EXPECT_FALSE(Active(screen->downloadPanel.Get()));
    // The failure reaches items that were already built by Open; they switch from icon to missing
    // marker in place.
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Active(Item(i)->missingMarker.Get()));
        EXPECT_FALSE(Active(Item(i)->partIcon.Get()));
    }
}

// packCached is flipped by hand to compare the two paths: the same 0.7 is ignored while it is set
// and reaches the bar once it is cleared.
TEST_F(CollectionSetScreenTest, ACachedPackTakesNoProgressAndALoadedOneShowsTheIcons)
{
    screen->Open(Context(Set(0, 2, 10)));
    screen->packCached = true;
    screen->downloadPanel->Show(true);
    catalog->PackProgress.Raise(0, 0.7f);
    EXPECT_FLOAT_EQ(screen->downloadPanel->progressBar->get_value(), 0.0f);
    screen->packCached = false;
    catalog->PackProgress.Raise(0, 0.7f);
    EXPECT_FLOAT_EQ(screen->downloadPanel->progressBar->get_value(), 0.7f);
    // Even with this flag set, the loaded answer has to hide the panel.
    screen->alwaysShowDownloadPanel = true;
    catalog->PackLoaded.Raise(0);
    EXPECT_FALSE(Active(screen->downloadPanel.Get()));
    EXPECT_TRUE(Active(Item(1)->partIcon.Get()));
    EXPECT_FALSE(Active(Item(1)->missingMarker.Get()));
}

// The screen subscribes to the catalogue's events on opening, and the catalogue outlives the
// opening, so Close has to remove the handlers.
TEST_F(CollectionSetScreenTest, ACloseDuringTheDownloadLeavesNoHandlerForItsLateAnswers)
{
    CollectionSetRecord* set = Set(0, 2, 10);
    screen->Open(Context(set));
    ASSERT_TRUE(screen->packRequested);
    screen->Close();
    EXPECT_FALSE(screen->packRequested);
    // An event with no handlers tests as false.
    EXPECT_FALSE(catalog->PackLoaded);
    EXPECT_FALSE(catalog->PackFailed);
    EXPECT_FALSE(catalog->PackProgress);
    // The panel is shown by hand so that a handler left behind would give itself away by hiding it
    // when the failure arrives.
    screen->downloadPanel->Show(true);
    catalog->PackFailed.Raise(0);
    EXPECT_TRUE(Active(screen->downloadPanel.Get()));

    // Opened again, it listens once, not twice.
    screen->Open(Context(set));
    // The second Open comes without a Close between. If it subscribed again, the single Close
    // below would leave one handler and PackLoaded would test as true.
    screen->Open(Context(set));
    screen->Close();
    EXPECT_FALSE(catalog->PackLoaded);
}

// A prize whose model is still to download: the player waits on the
// manager's download panel, which fills with the entry's progress and goes
// when the entry comes, fails, or the screen closes first.
TEST_F(CollectionSetScreenTest, APrizeStillToDownloadShowsTheManagersPanelUntilItsEntryEnds)
{
    // The panel belongs to the UI manager, not to the screen's own downloadPanel, and is found
    // through GameRegistry; that static is set back to null at the end of the test.
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    GameObject* panelObject = fakehierarchy::Make("ManagerPanel");
    ui->downloadProgressPanel = panelObject->AddComponent<Quenmoor::ProgressIndicator>();
    ui->downloadProgressPanel->progressBar =
        fakehierarchy::Make("Bar", panelObject)->AddComponent<Quenmoor::UIFillBar>();
    // Starts hidden, so an active panel later can only come from the screen's opening.
    panelObject->SetActive(false);
    Quenmoor::ProgressIndicator* panel = ui->downloadProgressPanel.Get();
    enum class End
    {
        Loaded,
        Failed,
        Closed
    };
    for (const End end : {End::Loaded, End::Failed, End::Closed})
    {
        // Each round gets a new manager, so the hidden flag and any handlers of the previous round
        // do not carry over.
        PrizeEntries();
        Quenmoor::PrefabSetManager* manager = Quenmoor::PrefabSetManager::instance.Get();
        (*manager->entries)[1]->hidden = true;
        // Its set, whose bundle the manager then asks for (and waits).
        auto* lantern = zelkor::New<Quenmoor::PrefabSet>();
        // The id 1 ties this set to entry 1, which is also the prize index of the collection set.
        lantern->recordId = 1;
        lantern->name = ZSTR("lantern");
        // Both lists are created only if the manager does not have them yet.
        if (!manager->sets)
            manager->sets = Quenmoor::PrefabSetManager::SetList::New();
        if (!manager->selectedIndexes)
            manager->selectedIndexes = Quenmoor::PrefabSetManager::IdList::New();
        manager->sets->Add(lantern);
        CollectionCatalogue::sets->Clear();
        CollectionSetRecord* set = Set(0, 2, 10);
        screen->Open(Context(set));
        const int what = static_cast<int>(end);
        ASSERT_TRUE(Active(panel)) << what;
        EXPECT_FLOAT_EQ(panel->progressBar->get_value(), 0.0f) << what;
        // Another entry's progress is not the prize's.
        manager->EntryProgress.Raise(3, 0.9f);
        // Follows the 0.9 raised for entry 3, so a bar at 0.4 shows that the progress was filtered
        // by entry and not merely overwritten late in the test.
        manager->EntryProgress.Raise(1, 0.4f);
        EXPECT_FLOAT_EQ(panel->progressBar->get_value(), 0.4f) << what;
        manager->EntryLoaded.Raise(3);
        EXPECT_TRUE(Active(panel)) << what;
        switch (end)
        {
        // The entry is made visible before its answer is raised, so the screen finds it ready when
        // it looks up the prize again; the bar then stands full.
        case End::Loaded:
            (*manager->entries)[1]->hidden = false;
            manager->EntryLoaded.Raise(1);
            EXPECT_FLOAT_EQ(panel->progressBar->get_value(), 1.0f);
            EXPECT_EQ(Text(screen->prizeNameLabel.Get()), "Lantern");
            break;
        // The bar drops from 0.4 back to 0, so the next wait does not begin with old progress.
        case End::Failed:
            manager->EntryFailed.Raise(1);
            EXPECT_FLOAT_EQ(panel->progressBar->get_value(), 0.0f);
            break;
        // Raises no answer, leaving the wait open, so it is Close alone that has to take the panel
        // away.
        case End::Closed:
            break;
        }
        screen->Close();
        EXPECT_FALSE(Active(panel)) << what;
        // A late answer after the close shows nothing again.
        manager->EntryProgress.Raise(1, 0.6f);
        EXPECT_FALSE(Active(panel)) << what;
    }

    // A prize already on the device never shows the panel.
    PrizeEntries();
    // These entries are not marked hidden, so there is nothing to wait for and the panel stays
    // inactive from the start.
    screen->Open(Context(Set(0, 2, 10)));
    EXPECT_FALSE(Active(panel));
    screen->Close();
    Quenmoor::GameRegistry::uiManager = nullptr;
}

TEST_F(CollectionSetScreenTest, BackResetsTheViewerFirst)
{
    // The journal is emptied first, so the exact comparison proves that going back made this one
    // call on the viewer and no other entry.
    Quenmoor::ModelViewJournal().Clear();
    screen->OnBack();
    EXPECT_EQ(Quenmoor::ModelViewJournal().Entries(), (Calls{"ModelViewer.Reset"}));
}

} // namespace
