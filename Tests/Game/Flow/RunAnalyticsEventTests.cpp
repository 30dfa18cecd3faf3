// The run's analytics events over the stand-in scene: the run start sent by
// the begin of a run only when what it reports exists, the run end and the
// goal end with their figures, and the interstitial after a run.
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/GoalService.h"
#include "Game/Flow/InterstitialPlacementSource.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::GameRegistry;
using Lines = std::vector<std::string>;

// Drives the real game object through the begin and end of a run and reads back, in order, the
// analytics lines left in the seam journal. Each expected line holds the event's name and its
// parameters in sending order, so a reordered or missing parameter fails the comparison. The
// fixture installs a goal service and a catalogue in the registry and selects a character and a
// region. Tests then add owned items, take one dependency away or create the ad manager, and clear
// the journal whenever earlier lines would blur the check.
class RunAnalyticsEventTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines below write through the profile, which this class
        // does not create.
        FlowTest::SetUp();
        goals = zelkor::New<Quenmoor::GoalService>();
        GameRegistry::goalService = goals;
        GameRegistry::contentCatalog = zelkor::New<Quenmoor::ContentCatalog>();
        profile->selectedCharacterId = 4;
        profile->selectedRegionName = ZSTR("harbour");
        // Only item 9 gets a name. Item 7, used further down, stays without a catalogue object and
        // is reported as "none".
        cataloguetest::AddCatalogueObject(9, "item.nine", "Lantern");
    }
    // The trailing space in the prefix keeps LogEventSimple lines out of the result.
    Lines Events() { return Seen("GameAnalytics.LogEvent "); }
    void SelectItem(int32_t id) { profile->selectedItemId = id; }

    Quenmoor::GoalService* goals = nullptr;
};

TEST_F(RunAnalyticsEventTest, TheRunStartIsSentByTheBeginOfARunWithItsParametersInOrder)
{
    auto* regions = fakehierarchy::Make("Regions")->AddComponent<Quenmoor::RegionManager>();
    regions->Awake();
    regions->Ready = true;
    Quenmoor::RegionManager::Instance = regions;
    SelectItem(9);
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    // The level text is left unset, so the number itself is reported as level_item=3.
    owned->level = 3;
    owned->itemId = 9;
    profile->ownedItems->Add(owned);
    goals->active = true;
    game->currentState = game->titleState;
    // The test does not call SendRunStartEvent itself, so the one line expected below must come
    // from the begin of the run.
    game->BeginRun();
    EXPECT_EQ(Events(), (Lines{"GameAnalytics.LogEvent run_start 1 character=4 item=Lantern level_item=3 "
                               "region=harbour goalActive=True"}));
}

TEST_F(RunAnalyticsEventTest, TheRunStartShowsPlaceholdersAndIsSentOnlyWhenEverythingItReportsExists)
{
    // An owned record whose item has no catalogue object and no level text.
    auto* unknown = zelkor::New<Quenmoor::OwnedItem>();
    unknown->itemId = 7;
    unknown->level = 2;
    profile->ownedItems->Add(unknown);
    SelectItem(7);
    game->SendRunStartEvent();
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    // A level text takes the place of the number, so this record reports level_item=gold.
    owned->levelText = ZSTR("gold");
    owned->itemId = 9;
    profile->ownedItems->Add(owned);
    SelectItem(9);
    game->SendRunStartEvent();
    EXPECT_EQ(Events(),
              (Lines{"GameAnalytics.LogEvent run_start 1 character=4 item=none level_item=2 region=harbour "
                     "goalActive=False",
                     "GameAnalytics.LogEvent run_start 1 character=4 item=Lantern level_item=gold region=harbour "
                     "goalActive=False"}));

    for (int32_t missing = 0; missing < 4; ++missing)
    {
        // The two events checked above are still in the journal and would hide a silent send.
        Quenmoor::ClearSeamJournals();
        // A profile that owns nothing has no selected record.
        auto* none = zelkor::New<Quenmoor::PlayerProfile>(1);
        none->ownedItems->Clear();
        // One thing is missing per pass: 0 the profile, 1 the selected record, 2 the catalogue, 3
        // the goal service. The other parts are put back each time, so silence can only be due to
        // the missing one.
        Quenmoor::GameDataManager::localProfile = missing == 0 ? nullptr : missing == 1 ? none : profile;
        GameRegistry::contentCatalog = missing == 2 ? nullptr : zelkor::New<Quenmoor::ContentCatalog>();
        GameRegistry::goalService = missing == 3 ? nullptr : goals;
        game->SendRunStartEvent();
        EXPECT_TRUE(Events().empty()) << missing;
    }
}

TEST_F(RunAnalyticsEventTest, TheRunEndAndTheGoalEndCarryTheRunsFiguresAndTheGoalEndNeedsAGoal)
{
    Quenmoor::QMGameRunner::GameStats* stats = game->GetRunStats();
    stats->score = 1200;
    stats->coins = 35;
    stats->gems = 2;
    // Distance is reported as a whole number with the fraction dropped, 456 and not 457, while the
    // time keeps its half second.
    stats->distance = 456.9f;
    stats->scoreMultiplier = 3;
    stats->resurrections = 1;
    stats->time = 61.5f;
    Quenmoor::CharacterRecord::selected->level = 7;
    // Sent before the goal service is made active, hence goalActive=False in the run end.
    game->SendRunEndEvent();
    game->SendGoalEndEvent(); // no goal: nothing
    auto* goal = zelkor::New<Quenmoor::GoalRecord>();
    goal->kindName = ZSTR("Collect");
    goal->itemId = 9;
    // The key is larger than a 32-bit integer can hold (2147483647), so it shows that the key
    // reaches the event in full width.
    goal->key = 9000000000LL;
    goals->active = true;
    goals->activeGoal = goal;
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    // Reported as goalItemCount=4. The record is tied to the goal by the item id 9 they share.
    owned->count = 4;
    owned->itemId = 9;
    profile->ownedItems->Add(owned);
    SelectItem(9);
    game->SendGoalEndEvent();
    EXPECT_EQ(Events(), (Lines{"GameAnalytics.LogEvent run_end 0 score=1200 coins=35 gems=2 distance=456 "
                               "scoreMultiplier=3 resurrections=1 characterLevel=7 region=harbour goalActive=False "
                               "time=61.5",
                               "GameAnalytics.LogEvent goal_end 0 score=1200 coins=35 gems=2 distance=456 "
                               "scoreMultiplier=3 resurrections=1 goalKind=Collect goalItemCount=4 goalKey=9000000000 "
                               "selectedItemValue=9"}));
}

TEST_F(RunAnalyticsEventTest, AfterARunTheInterstitialIsLoadedAndItsAbsenceReportedWithTheCardSequencesEvent)
{
    const Quenmoor::InterstitialPlacementSource* placements = Quenmoor::GetInterstitialPlacementSource();
    ASSERT_NE(placements, nullptr);
    game->OfferAfterRunInterstitial(*placements); // no manager: nothing
    EXPECT_TRUE(Events().empty());
    // Reads the stored instance directly, because get_Instance would create the manager and defeat
    // the check.
    EXPECT_EQ(Dravik::AdMediationManager::instance.Get(), nullptr) << "the offer must not create the manager";
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance();
    ASSERT_NE(ads, nullptr);
    Quenmoor::ClearSeamJournals();
    // No network is set up: every offer asks the real manager, which has nothing ready.
    game->OfferAfterRunInterstitial(*placements);
    // A second offer is reported again, so the journal must hold two equal lines and not one.
    game->OfferAfterRunInterstitial(*placements);
    System::String* placement = Quenmoor::CardSequenceScreen::GetInterstitialPlacement();
    const std::string missing =
        "GameAnalytics.LogEvent interstitial 0 placement=" + placement->ToUtf8() + " result=not_ready_at_run_end";
    EXPECT_EQ(Events(), (Lines{missing, missing}));
    // Asking for the interstitial leaves a state for this placement under that ad kind alone; the
    // rewarded video gets none.
    EXPECT_NE(ads->StateOf(Dravik::kInterstitial, placement), nullptr);
    EXPECT_EQ(ads->StateOf(Dravik::kRewardedVideo, placement), nullptr);
}

TEST_F(RunAnalyticsEventTest, TheRunsResultsSendTheRunEndAndOfferTheInterstitialUnderTheCardSequencesPlacement)
{
    // The manager has to exist beforehand, since an offer without one does nothing and sends no
    // event.
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance();
    ASSERT_NE(ads, nullptr);
    Quenmoor::ClearSeamJournals();
    game->RecordRunResults();
    const Lines events = Events();
    // Stops the test before the indexing below. The interstitial's event comes first and the run
    // end second.
    ASSERT_EQ(events.size(), 2u);
    // The placement the card sequence shows its interstitial under, loaded ahead.
    System::String* placement = Quenmoor::CardSequenceScreen::GetInterstitialPlacement();
    EXPECT_EQ(events[0],
              "GameAnalytics.LogEvent interstitial 0 placement=" + placement->ToUtf8() + " result=not_ready_at_run_end");
    // rfind with position 0 is a starts-with test; the figures themselves are not compared here.
    EXPECT_EQ(events[1].rfind("GameAnalytics.LogEvent run_end 0 ", 0), 0u) << events[1];
    EXPECT_NE(ads->StateOf(Dravik::kInterstitial, placement), nullptr);
}

TEST_F(RunAnalyticsEventTest, WithoutAPlacementSourceTheRunsResultsLoadNoInterstitial)
{
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance();
    ASSERT_NE(ads, nullptr);
    // Kept so that the same source can be installed again after the run's results.
    const Quenmoor::InterstitialPlacementSource* installed = Quenmoor::GetInterstitialPlacementSource();
    ASSERT_NE(installed, nullptr);
    Quenmoor::SetInterstitialPlacementSource(nullptr);
    Quenmoor::ClearSeamJournals();
    game->RecordRunResults();
    // Put back before the assertions: a failing ASSERT leaves the test at once, and later tests
    // would then run without a source.
    Quenmoor::SetInterstitialPlacementSource(installed);
    const Lines events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("GameAnalytics.LogEvent run_end 0 ", 0), 0u) << events[0];
    // The missing state shows that no load was asked for, which the event count alone would not
    // prove.
    EXPECT_EQ(ads->StateOf(Dravik::kInterstitial, Quenmoor::CardSequenceScreen::GetInterstitialPlacement()), nullptr);
}

} // namespace
