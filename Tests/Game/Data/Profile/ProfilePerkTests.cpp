// The profile's perks: the default ones of a new profile, purchase checks
// by currency, the purchase, the perks earned by tier or item, and the tier
// reward with its text and icon.
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::DataManagerJournal;
using Quenmoor::PerkRegistry;
using Quenmoor::PlayerProfile;

// Perks 10 and 12 are everyone's; 20 comes at tier 2, 21 at tier 5; 30
// comes with item 3; 40 to 46 are for sale in currencies 0 to 6.
const char* const kPerks =
    R"([{"type":"PerkEffect3","id":10,"kind":4,"title":"Dash"},{"type":"PerkEffect4","id":20,"kind":2,"unlockValue":2},)"
    R"({"type":"PerkEffect5","id":12,"kind":4},{"type":"PerkEffect6","id":21,"kind":2,"unlockValue":5,"title":"Glide",)"
    R"("icon":"perk_glide"},{"type":"PerkEffect7","id":30,"kind":1,"unlockValue":3},)"
    R"({"type":"PerkEffect8","id":40,"price":50,"currency":0},{"type":"PerkEffect8","id":41,"price":50,"currency":1},)"
    R"({"type":"PerkEffect8","id":42,"price":0,"currency":2},{"type":"PerkEffect8","id":43,"price":0,"currency":3},)"
    R"({"type":"PerkEffect8","id":44,"price":70,"currency":4},{"type":"PerkEffect8","id":45,"price":0,"currency":5},)"
    R"({"type":"PerkEffect8","id":46,"price":9,"currency":6},{"type":"PerkEffect10","id":47,"price":-1,"currency":4}])";

// Loads a small signed perk table, builds a profile from it and checks what the profile owns, may
// buy, earns and is promised as a reward. The tests set balances, completed missions or the
// selected item on the shared profile, call it, then read the owned list back. Saves and mission
// reports are read from two journals, which SetUp empties last so that a test sees just its own
// entries. The table must be loaded before the profile is built, because a new profile takes its
// default perks from it.
class ProfilePerkTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(PerkRegistry::LoadFromText(tabledocs::Signed(kPerks)));
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        DataManagerJournal().Clear();
        Quenmoor::MissionJournal().Clear();
    }
    // Copies the managed list into a vector, so that one comparison covers contents, order and
    // duplicates.
    static std::vector<int32_t> Ids(System::Collections::Generic::List<int32_t>* list)
    {
        std::vector<int32_t> ids;
        for (int32_t id : *list)
            ids.push_back(id);
        return ids;
    }
    // Raises the tier by lengthening the completed list: two entries are enough for tier 2. The
    // ids start at 100 on each call, so a second call would repeat them.
    void Missions(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            profile->completedMissionIds->Add(100 + i);
    }

    PlayerProfile* profile = nullptr;

    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfilePerkTest, ANewProfileOwnsExactlyTheDefaultPerks)
{
    EXPECT_EQ(Ids(profile->ownedPerkIds), (std::vector<int32_t>{10, 12}));
    EXPECT_TRUE(profile->OwnsPerk(12));
    EXPECT_FALSE(profile->OwnsPerk(20));
    EXPECT_FALSE(profile->OwnsPerk(-1));
}

TEST_F(ProfilePerkTest, WhetherAPerkCanBeBoughtFollowsItsCurrency)
{
    struct Case
    {
        int32_t id;
        int32_t first;
        int32_t second;
        bool canBuy;
    };
    // Perk 40 costs 50 in currency 0: a balance of exactly 50 passes, while 49 fails even with 99
    // in the other currency. Perk 41 mirrors this for currency 1. Currencies 2, 3 and 5 refuse
    // whatever the balances are, at a price of 0 too. Currencies 4 and 6 accept with both balances
    // at 0, though 44 is priced 70; a price of -1 still refuses in currency 4, as 47 shows. Perk
    // 10 has no price, and 99 is not in the table.
    for (const Case& c :
         {Case{40, 50, 0, true}, Case{40, 49, 99, false}, Case{41, 0, 50, true}, Case{41, 99, 49, false},
          Case{42, 99, 99, false}, Case{43, 99, 99, false}, Case{44, 0, 0, true}, Case{45, 99, 99, false},
          Case{46, 0, 0, true}, Case{47, 99, 99, false}, Case{10, 99, 99, false}, Case{99, 99, 99, false}})
    {
        profile->currency0 = c.first;
        profile->currency1 = c.second;
        EXPECT_EQ(profile->CanBuyPerk(c.id), c.canBuy) << c.id;
    }
}

TEST_F(ProfilePerkTest, BuyingAPerkInCurrencyFourCostsNothingAndSavesOnce)
{
    profile->BuyPerk(44);
    EXPECT_TRUE(profile->OwnsPerk(44));
    EXPECT_EQ(profile->currency0, 0);
    EXPECT_EQ(profile->currency1, 0);
    EXPECT_EQ(DataManagerJournal().With("PlayerProfile.RequestSaveSync"),
              std::vector<std::string>{"PlayerProfile.RequestSaveSync true"});
    // Periods 1 and 2 only: a purchase reports no period 0.
    EXPECT_EQ(Quenmoor::MissionJournal().With("MissionDefinitions.RecordProgress 8 ").size(), 2u);
    DataManagerJournal().Clear();
    // The perk is owned by now, so buying it again must stop before any save request.
    profile->BuyPerk(44);
    EXPECT_TRUE(DataManagerJournal().Entries().empty());

    // An ordinary purchase does take its price: 80 - 50 leaves 30.
    profile->currency0 = 80;
    profile->BuyPerk(40);
    EXPECT_EQ(profile->currency0, 30);
}

TEST_F(ProfilePerkTest, AddingAPerkAppendsEvenAnOwnedOneAndReportsTheLength)
{
    profile->AddPerk(10);
    EXPECT_EQ(Ids(profile->ownedPerkIds), (std::vector<int32_t>{10, 12, 10}));
    // Stat 8, period 0, detail 0, then the value 3: the length of the list with the repeated perk
    // counted, not the number of different perks.
    EXPECT_EQ(Quenmoor::MissionJournal().With("MissionDefinitions.RecordProgress 8 0 0 3 ").size(), 1u);
}

TEST_F(ProfilePerkTest, EarnedPerksComeByTierAndWithTheSelectedItem)
{
    profile->GrantEarnedPerks(); // tier 1
    EXPECT_EQ(Ids(profile->ownedPerkIds), (std::vector<int32_t>{10, 12}));
    Missions(2); // tier 2
    profile->selectedItemId = 3;
    profile->GrantEarnedPerks();
    // The second call finds 20 and 30 already owned and must not append them again, unlike
    // AddPerk. Perk 21 stays out because it needs tier 5.
    profile->GrantEarnedPerks();
    EXPECT_EQ(Ids(profile->ownedPerkIds), (std::vector<int32_t>{10, 12, 20, 30}));
    EXPECT_TRUE(Quenmoor::MissionJournal().Entries().empty());
}

// Reading a profile grants what it has earned and announces only the perks
// the read added, in the game's item store.
TEST_F(ProfilePerkTest, AProfileReadAnnouncesThePerksItEarnedOnTheWay)
{
    auto* store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::CategorizedItemStore>();
    store->Init();
    Quenmoor::GameRegistry::storeItemsComponent = store;
    auto read = [](const char* text)
    { return PlayerProfile::FromDictionary(Dravik::JsonDict::ParseObject(System::String::New(text)), nullptr); };

    PlayerProfile* earned = read(R"({"formatVersion": 2, "selectedItemId": 3, "ownedPerkIds": [10, 12]})");
    EXPECT_EQ(Ids(earned->ownedPerkIds), (std::vector<int32_t>{10, 12, 30}));
    ASSERT_EQ(store->GetItemCount(), 1);
    Quenmoor::QueuedPopupItem* notice = store->FindItemOfKind(Quenmoor::PopupItemKind::Info);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title->ToUtf8(), "New perks");

    // Takes the first notice away, so that the count after the second read shows what that read
    // alone posted.
    store->RemoveItemsWithId(notice->id);
    PlayerProfile* same = read(R"({"formatVersion": 2, "selectedItemId": 3, "ownedPerkIds": [10, 12, 30]})");
    EXPECT_EQ(Ids(same->ownedPerkIds), (std::vector<int32_t>{10, 12, 30}));
    EXPECT_EQ(store->GetItemCount(), 0) << "nothing new, no notice";
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
}

TEST_F(ProfilePerkTest, TheTierRewardNamesTheNextTiersPerkOrACurrency)
{
    struct Case
    {
        int32_t tier;
        bool ownsGlide;
        int32_t type;
        int32_t value;
    };
    // The reward looks one tier ahead: from tier 4 it is perk 21 of tier 5, given as type 9 with
    // the perk's id. Once 21 is owned, currency takes its place, here type 1 with 8. Tier 2 also
    // gets currency: perk 30 has the unlock value 3, but its kind ties it to an item, not to tier
    // 3.
    for (const Case& c : {Case{3, false, 0, 3000}, Case{4, false, 9, 21}, Case{4, true, 1, 8}, Case{2, false, 1, 4},
                          Case{1, false, 9, 20}, Case{0, false, 1, 0}})
    {
        // Removing first gives each row a known start and keeps a repeated Add from leaving 21 in
        // the list twice.
        profile->ownedPerkIds->Remove(21);
        if (c.ownsGlide)
            profile->ownedPerkIds->Add(21);
        // Neither -1 is an expected result, so an output that the call leaves unset fails the
        // checks below.
        int32_t type = -1;
        int32_t value = -1;
        EXPECT_EQ(profile->GetTierReward(c.tier, type, value), c.value) << c.tier;
        EXPECT_EQ(type, c.type) << c.tier;
        EXPECT_EQ(value, c.value) << c.tier;
        EXPECT_EQ(profile->GetTierRewardType(c.tier), c.type) << c.tier;
    }
    EXPECT_EQ(PlayerProfile::FindPerkForTier(5), 21);
    EXPECT_EQ(PlayerProfile::FindPerkForTier(6), -1);
}

TEST_F(ProfilePerkTest, RewardTextsAndIconsNameThePerkOrTheCurrency)
{
    // For type 9 the second argument is a perk id whose title is looked up; for types 0 and 1 it
    // is an amount, with a singular form for 1 coin.
    EXPECT_EQ(PlayerProfile::FormatRewardText(9, 21)->ToUtf8(), "Perk: Glide");
    EXPECT_EQ(PlayerProfile::FormatRewardText(0, 1)->ToUtf8(), "1 coin");
    EXPECT_EQ(PlayerProfile::FormatRewardText(0, 3000)->ToUtf8(), "3000 coins");
    EXPECT_EQ(PlayerProfile::FormatRewardText(1, 8)->ToUtf8(), "8 gems");
    EXPECT_EQ(PlayerProfile::FormatRewardText(4, 8)->ToUtf8(), "");
    EXPECT_EQ(PlayerProfile::GetRewardIcon(9, 21)->ToUtf8(), "perk_glide");
    EXPECT_EQ(PlayerProfile::GetRewardIcon(0, 5)->ToUtf8(), "icon_coins");
    EXPECT_EQ(PlayerProfile::GetRewardIcon(7, 5)->ToUtf8(), "");
}

} // namespace
