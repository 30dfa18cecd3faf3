// A profile's reset to its start values, keeping what it owns, and the
// head-start prices from their bases and the local profile's bonuses.
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"
#include "Tests/Game/Support/OwnedUpgrades.h"

#include <vector>

namespace
{

using Quenmoor::GameBalance;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
template <class T> using List = System::Collections::Generic::List<T>;

// Checks two calculations on profile state: what a reset clears or keeps, and how the local
// profile's bonuses change two prices. The fixture adds nothing of its own to the game world. The
// reset test moves the fields off their start values first, so that an unchanged field cannot pass
// for a reset one. The price test installs a new manager for each case, because the prices are
// read through static calls that take no profile.
class ProfileResetTest : public gameworld::GameTest
{
};

TEST_F(ProfileResetTest, AResetPutsProgressBackAndKeepsTheOwnedItems)
{
    auto* profile = zelkor::New<PlayerProfile>(3);
    profile->currency0 = 900;
    profile->currency1 = 12;
    profile->selectedItemId = 5;
    profile->profileFlag = false;
    profile->selectedRegionName = ZSTR("harbour");
    profile->completedMissionIds->Add(4);
    profile->ownedUpgradeIds->Add(2);
    profile->unlockedUpgradeIds->Add(2);
    profile->ownedPerkIds->Add(8);
    profile->ownedSetEntries->Add(zelkor::New<Quenmoor::OwnedSetEntry>());
    profile->packParts->Add(zelkor::New<Quenmoor::PackPart>());
    profile->pendingPackParts->Add(zelkor::New<Quenmoor::PackPart>());
    profile->pendingPartsApplied = true;
    // Both list pointers are kept to compare identity after the reset: the owned items must stay
    // in the same list, and the pack parts list must be emptied in place, not replaced.
    List<Quenmoor::OwnedItem*>* owned = profile->ownedItems;
    gameworld::OwnItem(profile, 7);
    List<Quenmoor::PackPart*>* parts = profile->packParts;

    profile->Reset();

    EXPECT_EQ(profile->currency0, 0);
    EXPECT_EQ(profile->currency1, 0);
    EXPECT_EQ(profile->selectedItemId, 0);
    EXPECT_TRUE(profile->profileFlag);
    EXPECT_EQ(profile->selectedRegionName->ToUtf8(), "region.default");
    for (List<int32_t>* list :
         {profile->completedMissionIds, profile->ownedUpgradeIds, profile->unlockedUpgradeIds, profile->ownedPerkIds})
        EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(profile->activeMissions->get_Count(), 0);
    EXPECT_EQ(profile->bonusCounters->get_Count(), 0);
    // The one entry left is the record of no entry, which the reset puts back after clearing the
    // list.
    EXPECT_EQ(profile->ownedSetEntries->get_Count(), 1);
    EXPECT_EQ(profile->packParts, parts);
    EXPECT_EQ(parts->get_Count(), 0);
    EXPECT_EQ(profile->pendingPackParts->get_Count(), 0);
    EXPECT_FALSE(profile->pendingPartsApplied);
    EXPECT_EQ(profile->profileId, 3);
    // What the player owns survives a reset.
    EXPECT_EQ(profile->ownedItems, owned);
    ASSERT_EQ(owned->get_Count(), 2);
    EXPECT_EQ(owned->get_Item(0)->itemId, 0);
    EXPECT_EQ(owned->get_Item(1)->itemId, 7);
}

TEST_F(ProfileResetTest, HeadStartPricesAreTheirBasesPlusTheLocalBonusTruncated)
{
    struct Case
    {
        const char* what;
        bool withProfile;
        float bonus8;
        float bonus9;
        int32_t price8;
        int32_t price9;
    };
    // The sum is cut, not the bonus: 2500 - 0.7 = 2499.3 gives 2499, where cutting the bonus first
    // would give 2500. Likewise 2500 + 12.9 gives 2512, and a bonus of -10000 brings the second
    // price to exactly 0.
    const std::vector<Case> cases = {
        {"no profile", false, 0.0f, 0.0f, 2500, 10000},
        {"no bonus", true, 0.0f, 0.0f, 2500, 10000},
        {"fractions cut", true, 12.9f, 250.5f, 2512, 10250},
        {"below the base", true, -0.7f, -10000.0f, 2499, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        GameDataManager::localProfile = nullptr;
        if (c.withProfile)
        {
            PlayerProfile* profile = manager->GetOrCreateProfile(1);
            // Clears the upgrade table, so that bonuses set up for an earlier case cannot add to
            // this one.
            Quenmoor::UpgradeTable::ResetForTests();
            if (c.bonus8 != 0.0f)
                gameworld::OwnStatBonus(profile, 8, c.bonus8);
            if (c.bonus9 != 0.0f)
                gameworld::OwnStatBonus(profile, 9, c.bonus9);
        }
        EXPECT_EQ(GameBalance::GetBoostedStat8(), c.price8);
        EXPECT_EQ(GameBalance::GetBoostedStat9(), c.price9);
    }
}

} // namespace
