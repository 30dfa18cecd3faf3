// The shipped start-up of the data: the boot reads the saved game (or makes
// profile 1) in place of a stand-in profile, an immediate save writes the
// file the next start reads, and the selected character's record follows
// the local profile.
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Quenmoor::CharacterRecord;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;

class DataStartupTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/orvex-startup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
        CharacterRecord::selected = nullptr;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        CharacterRecord::selected = nullptr;
        GameTest::TearDown();
    }
    // A fresh process's boot: a new manager, then the session's start-up
    // completes it.
    GameDataManager* Boot()
    {
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance->CompleteStartup();
        return GameDataManager::instance;
    }

    std::string root;
};

TEST_F(DataStartupTest, TheBootReadsTheSavedGameThatAnImmediateSaveWrote)
{
    GameDataManager* first = Boot();
    EXPECT_TRUE(first->isInitialized);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ASSERT_NE(profile, nullptr);
    // Profile 1 of the save, not a stand-in beside it.
    EXPECT_EQ(GameDataManager::localProfile, nullptr);
    EXPECT_EQ(profile, first->FindProfileById(1));
    EXPECT_FALSE(fs::exists(fs::path(root) / "save.json"));

    profile->currency0 = 250;
    profile->selectedItemId = 2;
    GameDataManager::SaveNow();
    ASSERT_TRUE(fs::exists(fs::path(root) / "save.json"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "save.json.tmp"));

    GameDataManager* second = Boot();
    EXPECT_TRUE(second->IsSaveFileLoaded());
    PlayerProfile* loaded = GameDataManager::GetLocalProfile();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, profile);
    EXPECT_EQ(loaded->currency0, 250);
    EXPECT_EQ(loaded->selectedItemId, 2);
    EXPECT_EQ(second->saveData->profiles->Count(), 1);
}

TEST_F(DataStartupTest, TheSelectedCharactersRecordFollowsTheLocalProfile)
{
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), nullptr); // no manager
    GameDataManager* manager = zelkor::New<GameDataManager>();
    GameDataManager::instance = manager;
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), nullptr); // no profile yet

    manager->CompleteStartup();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ASSERT_NE(profile, nullptr);
    CharacterRecord* record = GameDataManager::GetSelectedCharacterRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 0);
    EXPECT_FALSE(record->secondVoiceSet);

    // The store's equip changes the selection; the owned record gives the level.
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    owned->itemId = 2;
    owned->level = 4;
    if (!profile->ownedItems)
        profile->ownedItems = System::Collections::Generic::List<Quenmoor::OwnedItem*>::New();
    profile->ownedItems->Add(owned);
    profile->selectedItemId = 2;
    record = GameDataManager::GetSelectedCharacterRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 2);
    EXPECT_EQ(record->level, 4);

    // A record the catalogue put in place wins.
    auto* given = zelkor::New<CharacterRecord>();
    CharacterRecord::selected = given;
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), given);
}

} // namespace
