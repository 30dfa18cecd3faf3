// The profile's upgrades: which levels are offered and affordable, the
// count of groups the player could buy now, and the purchase, which checks
// everything before it changes anything.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::DataManagerJournal;
using Quenmoor::PlayerProfile;
using Quenmoor::UpgradeDefinition;
using Quenmoor::UpgradeTable;

// Group 1: levels 1, 2, 3 at 100, 900, 50 coins. Group 2: level 4 in the
// second currency, level 5 paid as currency 3 ("Free"), both asking for
// item 8. Level 6 needs tier 3, level 7 is not for sale.
const char* const kTable =
    R"({"items":[{"id":1,"name":"Magnet+","group":1,"price":100},{"id":2,"name":"Magnet++","group":1,"price":900},)"
    R"({"id":3,"name":"Magnet+++","group":1,"price":50},)"
    R"({"id":4,"name":"Shield+","group":2,"price":5,"currency":"SecondCurrency","requiredItem":8},)"
    R"({"id":5,"name":"Shield++","group":2,"price":5,"currency":"Free","requiredItem":8},)"
    R"({"id":6,"name":"Jump","price":10,"requiredTier":3},{"id":7,"name":"Relic","price":-1}],)"
    R"("groups":{"1":[1,2,3],"2":[4,5]}})";

class ProfileUpgradeTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(UpgradeTable::LoadFromText(tabledocs::Signed(kTable)));
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        DataManagerJournal().Clear();
        Quenmoor::MissionJournal().Clear();
    }
    void Missions(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            profile->completedMissionIds->Add(100 + i);
    }

    PlayerProfile* profile = nullptr;

    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfileUpgradeTest, WithoutTheTierCheckEveryNonNegativeIdIsOffered)
{
    for (int32_t id : {0, 1, 6, 4242})
        EXPECT_TRUE(profile->IsUpgradeOffered(id, false, nullptr)) << id;
    EXPECT_FALSE(profile->IsUpgradeOffered(-1, false, nullptr));
    // With it: the tier must reach the level's, an unknown id is refused and
    // an unlocked id needs no tier.
    EXPECT_FALSE(profile->IsUpgradeOffered(6, true, nullptr));
    EXPECT_FALSE(profile->IsUpgradeOffered(4242, true, nullptr));
    EXPECT_TRUE(profile->IsUpgradeOffered(1, true, nullptr));
    profile->unlockedUpgradeIds->Add(6);
    EXPECT_TRUE(profile->IsUpgradeOffered(6, true, nullptr));
    profile->unlockedUpgradeIds->Clear();
    Missions(5); // tier 3
    EXPECT_TRUE(profile->IsUpgradeOffered(6, true, nullptr));
}

TEST_F(ProfileUpgradeTest, AffordabilityReadsTheBalanceOfTheLevelsCurrency)
{
    struct Case
    {
        int32_t id;
        int32_t first;
        int32_t second;
        bool affordable;
    };
    for (const Case& c :
         {Case{1, 100, 0, true}, Case{1, 99, 1000, false}, Case{4, 1000, 4, false}, Case{4, 0, 5, true},
          Case{5, 1000, 4, false}, Case{5, 0, 5, true}, Case{7, 1000, 1000, false}, Case{99, 1000, 1000, false}})
    {
        profile->currency0 = c.first;
        profile->currency1 = c.second;
        EXPECT_EQ(profile->CanAffordUpgrade(c.id, nullptr), c.affordable) << c.id << " " << c.first << " " << c.second;
    }
    profile->ownedUpgradeIds->Add(1);
    profile->currency0 = 1000;
    EXPECT_FALSE(profile->CanAffordUpgrade(1, nullptr));
}

TEST_F(ProfileUpgradeTest, CountingAffordableGroupsPassesOwnedLevelsAndNeedsAFirstBalance)
{
    gameworld::OwnItem(profile, 8);
    profile->currency0 = 0;
    profile->currency1 = 100000;
    EXPECT_EQ(profile->CountAffordableUpgrades(), 0);

    // Level 1 owned, level 2 too dear, level 3 within reach: counted once.
    profile->currency0 = 60;
    profile->currency1 = 0;
    profile->ownedUpgradeIds->Add(1);
    EXPECT_EQ(profile->CountAffordableUpgrades(), 1);
    profile->currency1 = 5;
    EXPECT_EQ(profile->CountAffordableUpgrades(), 2);
    // A group whose required item is not owned is not counted.
    gameworld::DisownItem(profile, 8);
    EXPECT_EQ(profile->CountAffordableUpgrades(), 1);
    profile->currency0 = 40;
    EXPECT_EQ(profile->CountAffordableUpgrades(), 0);
}

TEST_F(ProfileUpgradeTest, BuyingPaysOwnsReportsAndLogsOnceAndTheSecondTimeNothing)
{
    profile->currency0 = 1000;
    profile->BuyUpgrade(2, nullptr);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_TRUE(profile->HasIndex(2));
    EXPECT_EQ(DataManagerJournal().With("PlayerProfile.SpendCurrency"),
              std::vector<std::string>{"PlayerProfile.SpendCurrency 0 900 upgrade:Magnet 2 save"});
    EXPECT_EQ(DataManagerJournal().With("PlayerProfile.RequestSaveSync"),
              std::vector<std::string>{"PlayerProfile.RequestSaveSync true"});
    EXPECT_EQ(DataManagerJournal().With("GameAnalytics.LogEvent upgradeBought").size(), 1u);
    EXPECT_EQ(Quenmoor::MissionJournal().With("MissionDefinitions.RecordProgress 9 ").size(), 2u);
    ASSERT_NE(Quenmoor::GameAnalytics::lastParameters, nullptr);
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("upgradeName"))->ToUtf8(), "Magnet++");
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("upgradeLevel"))->ToUtf8(), "2");

    DataManagerJournal().Clear();
    profile->BuyUpgrade(2, nullptr);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(profile->ownedUpgradeIds->get_Count(), 1);
    EXPECT_TRUE(DataManagerJournal().Entries().empty());
}

TEST_F(ProfileUpgradeTest, ALevelThatCannotBeBoughtChangesNothing)
{
    // Without a name the level would be owned unpaid if the id went in
    // before the name was read.
    auto* nameless = zelkor::New<UpgradeDefinition>();
    nameless->id = 40;
    nameless->price = 10;
    nameless->name = nullptr;
    UpgradeTable::upgrades->Add(nameless);
    profile->currency0 = 1000;
    profile->currency1 = 1000;
    for (int32_t id : {40, 7, 99, -1})
    {
        profile->BuyUpgrade(id, nullptr);
        EXPECT_FALSE(profile->HasIndex(id)) << id;
    }
    EXPECT_EQ(profile->currency0, 1000);
    EXPECT_EQ(profile->ownedUpgradeIds->get_Count(), 0);
    EXPECT_TRUE(DataManagerJournal().With("PlayerProfile.SpendCurrency").empty());
}

TEST_F(ProfileUpgradeTest, ALevelPaidAsCurrencyThreeIsCheckedOnTheSecondBalanceAndCostsNone)
{
    gameworld::OwnItem(profile, 8);
    profile->currency1 = 5;
    profile->BuyUpgrade(5, nullptr);
    EXPECT_TRUE(profile->HasIndex(5));
    EXPECT_EQ(profile->currency1, 5);
}

} // namespace
