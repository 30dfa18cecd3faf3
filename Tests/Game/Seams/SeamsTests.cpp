// The stand-ins that do more than record: the selected region falls back to
// the default key, and the prefab helper answers null for a missing prefab
// without a line of its own (the caller reports it).
#include "Game/Flow/RunSettings.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::GameRules;
using Quenmoor::GameTextKeys;

class SeamsTest : public gameworld::GameTest
{
};

TEST_F(SeamsTest, TheSelectedRegionIsTheProfilesOrElseTheDefaultKey)
{
    const std::string fallback = GameTextKeys::GetDefaultKey()->ToUtf8();
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), fallback); // no profile
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), fallback); // a profile naming none
    GameDataManager::localProfile->selectedRegionName = ZSTR("coast");
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), "coast");
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameDataManager.GetLocalProfile"));
}

TEST_F(SeamsTest, AMissingPrefabIsNullWithoutALineOfItsOwn)
{
    EXPECT_EQ(Quenmoor::InstantiatePrefab<Quenmoor::ComponentBase>(ZSTR("Nowhere/Prefab")), nullptr);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(Quenmoor::SettingsJournal().Contains("InstantiatePrefab Nowhere/Prefab"));
}

} // namespace
