// The game's player-field provider: the fifteen fields registered once, each
// answered from the local profile, its statistics and the catalogues, and
// nothing for a name it does not know.
#include "Game/Settings/Support/ProfileFieldResolver.h"

#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>

namespace
{

using Dravik::PlayerFieldRegistry;
using namespace Quenmoor;
using System::String;

// The registry and the resolver are static, as are the profile and the catalogue they read from,
// so each test starts from fresh ones and clears them at the end.
class ProfileFieldResolverTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        PlayerFieldRegistry::ResetForTests();
        ProfileFieldResolver::ResetForTests();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        // The handle holds the profile independently of GameDataManager::localProfile, which one
        // test sets to null while the fixture still has its plain pointer.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // Statistics are added only where the new profile came without them, because the tests
        // write into them directly.
        if (!profile->stats)
            profile->stats = zelkor::New<StatTotals>();
        GameDataManager::localProfile = profile;
        GameRegistry::contentCatalog = zelkor::New<ContentCatalog>();
    }
    void TearDown() override
    {
        PlayerFieldRegistry::ResetForTests();
        ProfileFieldResolver::ResetForTests();
        GameRegistry::contentCatalog = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    static std::string Value(const char* name)
    {
        String* value = PlayerFieldRegistry::GetFieldValue(String::New(name));
        // Null is turned into a visible text so that an unknown field can be told from one whose
        // value is empty.
        return value ? value->ToUtf8() : "(null)";
    }
    void AddRecord(int32_t itemId)
    {
        auto* record = zelkor::New<OwnedItem>();
        record->itemId = itemId;
        profile->ownedItems->Add(record);
    }

    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfileFieldResolverTest, TheFifteenFieldsAreRegisteredOnceInTheirOrder)
{
    ProfileFieldResolver::RegisterFields();
    // The second call must add nothing; the count below would otherwise be twice kFieldCount.
    ProfileFieldResolver::RegisterFields();
    PlayerFieldRegistry::FieldList* fields = PlayerFieldRegistry::GetFields();
    ASSERT_EQ(fields->get_Count(), ProfileFieldResolver::kFieldCount);
    // The position in the registry has to match the index that FieldName takes, so adding or
    // moving a field means keeping both in step.
    for (int32_t i = 0; i < ProfileFieldResolver::kFieldCount; ++i)
    {
        EXPECT_TRUE(String::Equals(fields->get_Item(i)->name, ProfileFieldResolver::FieldName(i))) << i;
        EXPECT_GT(fields->get_Item(i)->description->Length(), 0) << i;
    }

    // The instance is installed once and registers nothing more.
    ProfileFieldResolver* resolver = ProfileFieldResolver::Instance();
    EXPECT_EQ(PlayerFieldRegistry::GetProvider(), resolver);
    EXPECT_EQ(ProfileFieldResolver::Instance(), resolver);
    EXPECT_EQ(PlayerFieldRegistry::GetFields()->get_Count(), ProfileFieldResolver::kFieldCount);
}

TEST_F(ProfileFieldResolverTest, EachFieldIsAnsweredFromTheProfileAsDecimalText)
{
    // Asking for the instance also makes it the registry's provider, which is what the lookups in
    // Value go through.
    ProfileFieldResolver::Instance();
    profile->userId = ZSTR("player-7");
    profile->currency0 = 250;
    profile->currency1 = -3;
    // The third argument tells the statistics apart: 3 is read back as runs_played, 5 as
    // distance_total, 6 as coins_total and 7 as stat7_total. The four amounts differ, so a
    // mixed-up key would show.
    profile->stats->AddKeyed(1, 0, 3, 12, false);
    profile->stats->AddKeyed(1, 0, 5, 4000, false);
    profile->stats->AddKeyed(1, 0, 6, 321, false);
    profile->stats->AddKeyed(1, 0, 7, 9, false);
    profile->counterA = 11;
    profile->counterB = 22;
    // The table text is passed through Signed before loading. Upgrades 4 and 5 share group 1, with
    // 5 in second place.
    ASSERT_TRUE(Quenmoor::UpgradeTable::LoadFromText(
        tabledocs::Signed(R"({"items":[{"id":4,"name":"speed+","group":1},{"id":5,"name":"speed++","group":1}],)"
                          R"("groups":{"1":[4,5]}})")));
    profile->ownedUpgradeIds->Add(5);
    AddRecord(3);
    AddRecord(8);

    EXPECT_EQ(Value("user_id"), "player-7");
    EXPECT_EQ(Value("runs_played"), "12");
    EXPECT_EQ(Value("distance_total"), "4000");
    EXPECT_EQ(Value("currency1_balance"), "-3");
    EXPECT_EQ(Value("stat7_total"), "9");
    EXPECT_EQ(Value("currency0_balance"), "250");
    EXPECT_EQ(Value("coins_total"), "321");
    // The expected text comes from the same game function, with its fraction cut off by the cast,
    // so this checks the field's source and format and not the boost itself.
    EXPECT_EQ(Value("distance_boosted"), std::to_string(static_cast<int32_t>(GameDataManager::GetBoostedStat5())));
    EXPECT_EQ(Value("tier"), std::to_string(profile->GetTierFromCount()));
    EXPECT_EQ(Value("counter_b"), "22");
    EXPECT_EQ(Value("counter_a"), "11");
    // After the default item every profile owns.
    EXPECT_EQ(Value("owned_item_ids"), "0,3,8");
    // Only upgrade 5, "speed++", is owned: the summary gives its name without the plus signs,
    // followed by 2.
    EXPECT_EQ(Value("bonus_summary"), "speed:2");
}

TEST_F(ProfileFieldResolverTest, EmptyIdListsGiveThePlaceholderAndUnknownNamesNull)
{
    ProfileFieldResolver::Instance();
    // A new profile already owns item 0, so the list has to be cleared to be really empty.
    profile->ownedItems->Clear();
    EXPECT_EQ(Value("owned_item_ids"), ProfileFieldResolver::Placeholder()->ToUtf8());
    EXPECT_EQ(Value("catalog_ids"), ProfileFieldResolver::Placeholder()->ToUtf8());
    EXPECT_NE(ProfileFieldResolver::Placeholder()->Length(), 0);
    // The list now has one entry but still no id to print, so a null record must be passed over
    // and the placeholder must remain.
    profile->ownedItems->Add(nullptr);
    EXPECT_EQ(Value("owned_item_ids"), ProfileFieldResolver::Placeholder()->ToUtf8());

    EXPECT_EQ(Value("no_such_field"), "(null)");
    // Field names are matched with their case, so the upper-case form is as unknown as a made-up
    // name.
    EXPECT_EQ(Value("USER_ID"), "(null)");
    EXPECT_EQ(Value(""), "(null)");
    EXPECT_EQ(ProfileFieldResolver::Instance()->ResolveField(nullptr), nullptr);
}

TEST_F(ProfileFieldResolverTest, WithoutAProfileOrACatalogueTheFieldRaises)
{
    ProfileFieldResolver* resolver = ProfileFieldResolver::Instance();
    // A missing catalogue raises, unlike the empty one above, which gives the placeholder.
    GameRegistry::contentCatalog = nullptr;
    EXPECT_THROW(resolver->ResolveField(ZSTR("catalog_ids")), zelkor::Thrown<System::NullReferenceException>);
    // The catalogue is already gone here, but tier reads the profile, so it is the missing profile
    // that this call tests.
    GameDataManager::localProfile = nullptr;
    EXPECT_THROW(resolver->ResolveField(ZSTR("tier")), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
