// Writing the save file: through a complete temporary file only, the written
// mark, the storage-full failure that tells the player once and stops every
// later write, and the other failures that the next save retries.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using Quenmoor::GameDataManager;

class SaveFileTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        Quenmoor::ScreensOneJournal().Clear();
        char pattern[] = "/tmp/orvex-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
        manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        manager->saveFileName = ZSTR("save_file_test.json");
        manager->tempSaveFileName = ZSTR("save_file_test.tmp");
        Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        GameTest::TearDown();
    }
    std::string SavePath() { return manager->GetSaveFilePath()->ToUtf8(); }
    std::string TempPath() { return manager->GetTempSaveFilePath()->ToUtf8(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static size_t Popups() { return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowMessagePopup").size(); }

    GameDataManager* manager = nullptr;
    std::string root;
};

} // namespace

TEST_F(SaveFileTest, AWriteReplacesTheSaveWithTheWholeDocumentAndMarksItWritten)
{
    std::ofstream(SavePath()) << "old";
    manager->saveData->qualityLevel = 2;
    ASSERT_TRUE(manager->WriteSaveFile());
    const std::string written = Read(SavePath());
    Dravik::JsonObject* document = Dravik::Json::DeserializeDictionary(System::String::New(written));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(Quenmoor::DocumentDigest::Verify(document));
    Dravik::JsonObject* payload = Dravik::JsonDict::GetDictionary(document, ZSTR("data"));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(Dravik::JsonDict::GetInt(payload, ZSTR("qualityLevel"), -1), 2);
    EXPECT_FALSE(fs::exists(TempPath()));
    EXPECT_EQ(OrvexEngine::PlayerPrefs::GetInt(GameDataManager::SaveWrittenKey(), 0), 1);
}

TEST_F(SaveFileTest, AFailedTemporaryWriteLeavesTheSaveFileAsItWasAndTheNextSaveRetries)
{
    std::ofstream(SavePath()) << "old";
    // A folder where the temporary file goes: the write fails, not for space.
    fs::create_directories(TempPath());
    EXPECT_FALSE(manager->WriteSaveFile());
    EXPECT_EQ(Read(SavePath()), "old");
    EXPECT_TRUE(manager->saveFileWritable);
    EXPECT_EQ(Popups(), 0u);
    EXPECT_FALSE(OrvexEngine::PlayerPrefs::HasKey(GameDataManager::SaveWrittenKey()));
    fs::remove_all(TempPath());
    EXPECT_TRUE(manager->WriteSaveFile());
    EXPECT_NE(Read(SavePath()), "old");
}

TEST_F(SaveFileTest, StorageRunningOutTellsThePlayerOnceAndStopsEveryLaterWrite)
{
    std::ofstream(SavePath()) << "old";
    // The temporary file leads to a device that is always full.
    fs::create_symlink("/dev/full", TempPath());
    EXPECT_FALSE(manager->WriteSaveFile());
    EXPECT_FALSE(manager->saveFileWritable);
    EXPECT_EQ(Popups(), 1u);
    // Only the link went, and the save file is untouched.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(TempPath())));
    EXPECT_TRUE(fs::exists("/dev/full"));
    EXPECT_EQ(Read(SavePath()), "old");
    // Room again, but writing stays off for the process.
    EXPECT_TRUE(manager->WriteSaveFile());
    manager->Save();
    EXPECT_EQ(Read(SavePath()), "old");
    EXPECT_EQ(Popups(), 1u);
}
