// The profile's currencies (adding, spending, the part and kind forms and the
// event each change reports), the tier of a mission count with its progress,
// and the user id.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <limits>
#include <string>
#include <vector>

namespace
{

using Quenmoor::DataManagerJournal;
using Quenmoor::PlayerProfile;
using System::String;

// Exercises the currency and tier arithmetic on a profile that this fixture does not make the
// local one. The tests write starting values straight into the profile's fields, make their calls
// and read the fields back, with Events filtering the analytics lines out of the shared journal.
// That journal keeps growing until it is cleared, so it is emptied in SetUp and again before a
// group of calls whose events are checked.
class ProfileCurrencyTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        DataManagerJournal().Clear();
    }
    static std::vector<std::string> Events() { return DataManagerJournal().With("GameAnalytics.LogEvent"); }
    // A new list each time, so the counts of successive calls do not add up.
    void Missions(int32_t count)
    {
        profile->completedMissionIds = zelkor::New<System::Collections::Generic::List<int32_t>>();
        for (int32_t i = 0; i < count; ++i)
            profile->completedMissionIds->Add(100 + i);
    }

    PlayerProfile* profile = nullptr;

    zelkor::Handle<PlayerProfile> keepProfile;
};

} // namespace

TEST_F(ProfileCurrencyTest, ChangesFollowTheirKindClampOnlyWhenSpendingAndReportTheAmountAsGiven)
{
    struct Case
    {
        const char* what;
        bool spend;
        int32_t kind;
        int32_t amount;
        int32_t first;
        int32_t second;
        int32_t firstAfter;
        int32_t secondAfter;
        const char* event; // null: none
    };
    // Spending takes the size of the amount and stops at 0: 500 from 300 leaves 0, and -40 from
    // 100 leaves 60. Adding keeps the sign and has no floor at 0, so -10 on 5 gives -5; it stops
    // at the ends of the int32 range instead of wrapping. The event carries the amount as passed,
    // 500 and not the 300 taken, and kinds 2 and 3 change and report nothing.
    const Case cases[] = {
        {"spend past the balance", true, 0, 500, 300, 0, 0, 0,
         "currencySpent 2 type=FirstCurrency amount=500 source=s"},
        {"spend a negative amount", true, 1, -40, 0, 100, 0, 60,
         "currencySpent 2 type=SecondCurrency amount=-40 source=s"},
        {"add a negative amount", false, 0, -10, 5, 0, -5, 0, "currencyAdded 2 type=FirstCurrency amount=-10 source=s"},
        {"add to the second", false, 1, 25, 0, 5, 0, 30, "currencyAdded 2 type=SecondCurrency amount=25 source=s"},
        {"add of kind 2", false, 2, 100, 5, 6, 5, 6, nullptr},
        {"spend of kind 3", true, 3, 100, 5, 6, 5, 6, nullptr},
        {"add past the top", false, 0, 10, std::numeric_limits<int32_t>::max() - 5, 0,
         std::numeric_limits<int32_t>::max(), 0, "currencyAdded 2 type=FirstCurrency amount=10 source=s"},
        {"add past the bottom", false, 1, std::numeric_limits<int32_t>::min(), 0, -5, 0,
         std::numeric_limits<int32_t>::min(), "currencyAdded 2 type=SecondCurrency amount=-2147483648 source=s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataManagerJournal().Clear();
        // Both balances are set, so a change that lands on the wrong currency shows.
        profile->currency0 = c.first;
        profile->currency1 = c.second;
        if (c.spend)
            profile->SpendCurrency(c.kind, c.amount, ZSTR("s"), false);
        else
            profile->AddCurrency(c.kind, c.amount, ZSTR("s"), false);
        EXPECT_EQ(profile->GetCurrencyKind0(), c.firstAfter);
        EXPECT_EQ(profile->GetCurrencyKind1(), c.secondAfter);
        const std::vector<std::string> expected =
            c.event ? std::vector<std::string>{std::string("GameAnalytics.LogEvent ") + c.event}
                    : std::vector<std::string>{};
        EXPECT_EQ(Events(), expected);
    }
}

TEST_F(ProfileCurrencyTest, ASpendSaysWhetherTheBalanceCoveredIt)
{
    profile->currency0 = 300;
    EXPECT_TRUE(profile->SpendCurrency(0, 300, ZSTR("s"), false));
    EXPECT_EQ(profile->currency0, 0);
    profile->currency0 = 300;
    // One short still empties the balance. The result tells whether 300 covered the cost, not
    // whether anything was taken.
    EXPECT_FALSE(profile->SpendCurrency(0, 301, ZSTR("s"), false));
    EXPECT_EQ(profile->currency0, 0);
    // A kind that holds no balance has nothing to fall short of.
    EXPECT_TRUE(profile->SpendCurrency(2, 10, ZSTR("s"), false));
}

TEST_F(ProfileCurrencyTest, PartKindsAndCurrencyKindsAddOnlyToTheirBalance)
{
    // Part kinds sit one above the currency they pay: 1 goes to currency 0 and 2 to currency 1,
    // while AddCurrencyOfKind uses the currency's own number. Part kinds 0 and 3 and currency kind
    // 2 add nothing.
    profile->AddCurrencyForPartKind(2, 7, ZSTR("part"), false);
    EXPECT_EQ(profile->currency1, 7);
    profile->AddCurrencyForPartKind(1, 3, ZSTR("part"), false);
    EXPECT_EQ(profile->currency0, 3);
    DataManagerJournal().Clear();
    profile->AddCurrencyForPartKind(0, 9, ZSTR("part"), false);
    profile->AddCurrencyForPartKind(3, 9, ZSTR("part"), false);
    profile->AddCurrencyOfKind(2, 9, ZSTR("kind"), false);
    EXPECT_EQ(profile->currency0, 3);
    EXPECT_EQ(profile->currency1, 7);
    EXPECT_TRUE(Events().empty());
    profile->AddCurrencyOfKind(1, 1, ZSTR("kind"), false);
    EXPECT_EQ(profile->currency1, 8);
}

// Tier n spans n + 1 counts: 0 and 1 are tier 1, 2 to 4 tier 2, 5 to 8 tier 3. Progress is the
// share of the tier already covered, so 4 is (4 - 2) / 3 = 2/3 and 5 starts again at 0. A negative
// count falls into tier 1.
TEST_F(ProfileCurrencyTest, TiersWidenByOneAndProgressRisesThroughEach)
{
    const std::vector<std::pair<int32_t, int32_t>> tiers = {{0, 1}, {1, 1},  {2, 2},  {4, 2},  {5, 3}, {8, 3},
                                                            {9, 4}, {13, 4}, {14, 5}, {20, 6}, {-3, 1}};
    for (const auto& [count, tier] : tiers)
        EXPECT_EQ(PlayerProfile::TierForCount(count), tier) << count;
    const std::vector<std::pair<int32_t, float>> progress = {{0, 0.0f},        {1, 0.5f},        {2, 0.0f},
                                                             {3, 1.0f / 3.0f}, {4, 2.0f / 3.0f}, {5, 0.0f}};
    for (const auto& [count, expected] : progress)
    {
        Missions(count);
        EXPECT_FLOAT_EQ(profile->GetTierProgress(), expected) << count;
        EXPECT_EQ(profile->GetTierFromCount(), PlayerProfile::TierForCount(count));
    }
    // A missing list counts as no missions.
    profile->completedMissionIds = nullptr;
    EXPECT_EQ(profile->GetTierFromCount(), 1);
}

TEST_F(ProfileCurrencyTest, AnEmptyUserIdBecomesTheDeviceIdentifierOnce)
{
    profile->userId = String::Empty();
    String* first = profile->GetUserId();
    ASSERT_NE(first, nullptr);
    // The id is written back to the profile, and the same string object is returned next time;
    // pointers are compared here, not text.
    EXPECT_EQ(profile->userId, first);
    EXPECT_EQ(profile->GetUserId(), first);
    profile->userId = ZSTR("player-7");
    EXPECT_EQ(profile->GetUserId()->ToUtf8(), "player-7");
}
