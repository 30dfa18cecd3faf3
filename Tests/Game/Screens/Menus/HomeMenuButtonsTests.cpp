// The home menu's entries: their badges over counts, the challenges entry's
// count and the tab it opens, and what each press reports when the score
// service or the connection is missing.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Menus/HomeMenuButtons.h"
#include "Game/Screens/Menus/HomeMenuNeeds.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

namespace homemenutests
{
namespace
{

using Quenmoor::HomeMenuNeeds;

class HomeMenuButtonsTest : public HomeMenuTest
{
protected:
    // Wires the badge label and button by hand and runs no lifecycle method. A test that taps the
    // button calls Start on the entry first, and one that reads the badge calls OnEnable.
    template <class T> T* Entry()
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("Entry");
        T* entry = object->AddComponent<T>();
        entry->badgeLabel = popuptests::MakeLabel("Badge", object);
        entry->menuButton = popuptests::MakeButton("Button", object);
        return entry;
    }
    static std::string Badge(Quenmoor::HomeMenuEntry* entry)
    {
        // The active flag is checked before the text, so a label that was switched off but still
        // holds an old number reads as hidden. A shown label with null text gives "<null>" and
        // fails the comparison instead of crashing.
        Quenmoor::UILabel* badge = entry->badgeLabel.Get();
        if (!badge->get_gameObject()->get_activeSelf())
            return "hidden";
        return badge->get_text() ? badge->get_text()->ToUtf8() : std::string("<null>");
    }
    static HomeMenuNeeds::Names* Names(std::initializer_list<const char*> names)
    {
        auto* list = HomeMenuNeeds::Names::New();
        for (const char* name : names)
            list->Add(System::String::New(name));
        return list;
    }
};

TEST_F(HomeMenuButtonsTest, ABadgeShowsAPositiveCountCappedAt99)
{
    struct Case
    {
        int32_t count;
        std::string badge;
    };
    // 99 is the highest count here that is printed as it is, and 150 stands for those above the
    // cap. Zero hides the badge instead of printing "0".
    for (const Case& c : {Case{0, "hidden"}, Case{1, "1"}, Case{99, "99"}, Case{150, "99+"}})
    {
        // The count has to be set before OnEnable, which refreshes the badge. Each case makes
        // fresh entries, so no badge carries over from the case before.
        HomeMenuNeeds::activeOffersNow = c.count;
        auto* offers = Entry<Quenmoor::OfferBadge>();
        offers->OnEnable();
        EXPECT_EQ(Badge(offers), c.badge) << c.count;

        // The names are distinct, goal0 to goal149 in the largest case, so the expected count
        // holds whether or not equal names are merged.
        auto* goals = HomeMenuNeeds::Names::New();
        for (int32_t i = 0; i < c.count; ++i)
            goals->Add(System::String::New("goal" + std::to_string(i)));
        HomeMenuNeeds::challengeGoals = goals;
        auto* challenges = Entry<Quenmoor::ChallengesMenuButton>();
        challenges->OnEnable();
        EXPECT_EQ(Badge(challenges), c.badge) << c.count;
        // The cap belongs to the badge text alone: with 150 goals the badge reads "99+" while
        // keptCount stays 150.
        EXPECT_EQ(challenges->keptCount, c.count);
    }
    // The mode's flagged entry counts one more; the hiders never show.
    HomeMenuNeeds::activeOffersNow = 0;
    // The third argument is the flag. With the active offers back at 0, the "1" below can come
    // only from this entry.
    gameworld::FixtureModeObject::Install(zelkor::New<Quenmoor::GameModeEntry>(2, 7, true));
    auto* offers = Entry<Quenmoor::OfferBadge>();
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "1");
    auto* store = Entry<Quenmoor::StoreBadgeHider>();
    auto* leaderboard = Entry<Quenmoor::LeaderboardMenuButton>();
    auto* service = Entry<Quenmoor::ServiceMenuButton>();
    // The badges are first switched on with 5, so finding them hidden afterwards shows that
    // OnEnable did it and not that they started out hidden.
    for (Quenmoor::HomeMenuEntry* hider : std::initializer_list<Quenmoor::HomeMenuEntry*>{store, leaderboard, service})
        hider->ShowBadge(5, true);
    store->OnEnable();
    leaderboard->OnEnable();
    service->OnEnable();
    for (Quenmoor::HomeMenuEntry* hider : std::initializer_list<Quenmoor::HomeMenuEntry*>{store, leaderboard, service})
        EXPECT_EQ(Badge(hider), "hidden");
}

TEST_F(HomeMenuButtonsTest, TheOfferBadgeCountsTheModesFlaggedEntryUntilTheProfilesRecordOfItIsDone)
{
    auto* offers = Entry<Quenmoor::OfferBadge>();
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "hidden") << "no mode object";
    auto* entry = zelkor::New<Quenmoor::GameModeEntry>(2, 7, false);
    gameworld::FixtureModeObject::Install(entry);
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "hidden") << "not flagged";
    // The installed entry is changed through the same pointer, with no second Install, so the
    // badge must read the flag afresh at each OnEnable.
    entry->flagged = true;
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "1") << "no profile, so no record";
    // The record's id is built from the same pair, 2 and 7, as the mode's entry. With another pair
    // the claim below would belong to a different item and the badge would stay at "1".
    Quenmoor::PlayerProfile* profile = GiveProfile(0);
    Quenmoor::ItemRecord* record = profile->itemRecords->GetOrAdd(Quenmoor::ItemRecordList::IdOf(2, 7),
                                                                  System::DateTime::MinValue(), nullptr);
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "1") << "a record not done yet";
    record->SetClaimed(true);
    offers->OnEnable();
    EXPECT_EQ(Badge(offers), "hidden");
}

TEST_F(HomeMenuButtonsTest, TheSetBadgeCountsThePackMissionsShortOfTheirTarget)
{
    auto* sets = Entry<Quenmoor::SetProgressBadge>();
    // The 5 is a marker: OnEnable without a profile must leave it alone, neither hiding the badge
    // nor writing a new count.
    sets->ShowBadge(5, true);
    sets->OnEnable();
    EXPECT_EQ(Badge(sets), "5") << "without a profile the badge stays";
    Quenmoor::PlayerProfile* profile = GiveProfile(0);
    auto* packs = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    // The pack list is assigned after Awake, so the catalog holds just the one test pack whatever
    // Awake does with that field.
    packs->Awake();
    packs->packDefinitions = Quenmoor::ContentPackCatalog::PackList::New();
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    // The mission below has the same number, 20, as its type. Keep the two equal, since the test
    // is about missions that belong to a pack.
    pack->kind = static_cast<Quenmoor::PackKind>(20);
    packs->packDefinitions->Add(pack);
    auto* mission = zelkor::New<Quenmoor::MissionRecord>();
    mission->type = 20;
    mission->target = 3;
    // At 1 of 3 the mission is two steps short, yet the badge expects "1": it counts missions, not
    // missing steps. At 3 of 3 the mission drops out and the badge hides.
    mission->progress = 1;
    profile->activeMissions->Add(mission);
    sets->OnEnable();
    EXPECT_EQ(Badge(sets), "1");
    mission->progress = 3;
    sets->OnEnable();
    EXPECT_EQ(Badge(sets), "hidden");
}

TEST_F(HomeMenuButtonsTest, TheChallengesEntryWithOnlyFinishedOrExcludedGoalsKeepsZeroAndOpensTabTwo)
{
    RecordOpens();
    // Three goals leave a count of 0: "ended" is listed as finished, and "daily" and "weekly" are
    // not counted in this state.
    HomeMenuNeeds::challengeGoals = Names({"daily", "weekly", "ended"});
    HomeMenuNeeds::finishedGoals = Names({"ended"});
    auto* entry = Entry<Quenmoor::ChallengesMenuButton>();
    entry->Start();
    entry->OnEnable();
    EXPECT_EQ(entry->keptCount, 0);
    EXPECT_EQ(Badge(entry), "hidden");
    popuptests::Tap(entry->menuButton.Get());

    // The second special counts while it is available, the featured entry always.
    HomeMenuNeeds::secondSpecialAvailable = true;
    HomeMenuNeeds::challengeFeatured = true;
    // The count is taken at OnEnable and kept, so it must run again after the flags change. One
    // for the second special and one for the featured entry make 2.
    entry->OnEnable();
    EXPECT_EQ(entry->keptCount, 2);
    EXPECT_EQ(Badge(entry), "2");
    popuptests::Tap(entry->menuButton.Get());

    auto* events = Entry<Quenmoor::EventsMenuButton>();
    events->Start();
    popuptests::Tap(events->menuButton.Get());
    // The first tap came with a count of 0 and asks for tab 2, the second with a count of 2 and
    // asks for tab 1. The events entry asks for tab 1 without any count being set up for it.
    EXPECT_EQ(Heard(), (Calls{"open Challenges tab=2", "open Challenges tab=1", "open Challenges tab=1"}));
}

TEST_F(HomeMenuButtonsTest, EachPressReportsTheMissingConnectionSignInOrService)
{
    struct Case
    {
        bool reachable;
        bool supported;
        bool authenticated;
        bool leaderboards;
        Calls leaderboard;
        Calls service;
    };
    // Rows two and three both lack the sign-in; whether the service is supported decides between
    // 3002 and 3101. The first row has all else in order, so its popup is due to the connection
    // alone. The service entry shows a popup only in that row.
    const Case cases[] = {
        {false, true, true, true, {"popup 5001"}, {"popup 5001"}},
        {true, true, false, true, {"popup 3002"}, {}},
        {true, false, false, true, {"popup 3101"}, {}},
        {true, true, true, false, {"popup 3101"}, {}},
        {true, true, true, true, {}, {}},
    };
    auto* leaderboard = Entry<Quenmoor::LeaderboardMenuButton>();
    auto* service = Entry<Quenmoor::ServiceMenuButton>();
    leaderboard->Start();
    service->Start();
    for (const Case& c : cases)
    {
        fakescene::Get().reachability = c.reachable ? 1 : 0;
        FakeScoreService::supported = c.supported;
        FakeScoreService::authenticated = c.authenticated;
        FakeScoreService::leaderboards = c.leaderboards;
        // The journal is cleared before each of the two taps, so the errors read after a tap
        // belong to that press alone.
        Quenmoor::ScreensOneJournal().Clear();
        popuptests::Tap(leaderboard->menuButton.Get());
        EXPECT_EQ(gameworld::ShownErrors(), c.leaderboard) << c.reachable << c.supported << c.authenticated;
        Quenmoor::ScreensOneJournal().Clear();
        popuptests::Tap(service->menuButton.Get());
        EXPECT_EQ(gameworld::ShownErrors(), c.service) << c.reachable;
    }
    // Heard is not cleared inside the loop, so this covers all five rows: none from the offline
    // row, one Notify from each of the next three, then the leaderboard and a Notify from the
    // last, five lines in total.
    EXPECT_EQ(Heard(), (Calls{"Notify service/phone", "Notify service/phone", "Notify service/phone",
                              "ShowLeaderboard '' 2", "Notify service/phone"}));
}

} // namespace
} // namespace homemenutests
