// Writing the save file: through a complete temporary file only, the written
// mark, the storage-full failure that tells the player once and stops every
// later write, and the other failures that the next save retries.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;

// Each test gets a new manager and a folder of its own and drives the real file code: the
// manager's two file names lead through persistentDataPath into that folder. Outcomes are read
// from the files themselves, the written mark in PlayerPrefs, the log and the screens' journal.
// The helpers ask the current manager for its paths each time, so they stay right when a test puts
// another manager in its place.
class SaveFileTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The mark is kept in PlayerPrefs, apart from the save file, so one left by another test
        // would make a save that was never written look lost.
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::DataManagerJournal().Clear();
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
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A valid document of a save whose quality level tells it apart.
    std::string Document(int32_t quality)
    {
        // The document is built from the live save, so its quality level is changed only for the
        // build and put back after. Otherwise building a test file would alter the very save that
        // a load is checked against.
        const int32_t kept = manager->saveData->qualityLevel;
        manager->saveData->qualityLevel = quality;
        std::string text = manager->BuildSaveJson()->ToUtf8();
        manager->saveData->qualityLevel = kept;
        return text;
    }
    // The data error reports since the last look, by their message.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        const std::string marker = "Data error: ";
        // Only the text after the marker is kept, so "Data error: Load error: x" comes out as
        // "Load error: x", whatever the log puts before it.
        for (const std::string& line : LogLines())
            if (size_t at = line.find(marker); at != std::string::npos)
                reports.push_back(line.substr(at + marker.size()));
        return reports;
    }
    static size_t Backups()
    {
        Quenmoor::GameDataManager* manager = Quenmoor::GameDataManager::GetInstance();
        // This tells only whether a backup exists at its one path, so the result is 0 or 1 however
        // often one was made.
        return manager && Dravik::FileUtil::FileExists(Quenmoor::SupportTools::BackupPath(manager->GetSaveFilePath()))
                   ? 1
                   : 0;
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
    // A good temporary file is preferred to the save at the next start-up load, so none may be
    // left behind once the write is done.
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
    // Writing stays on, since this failure was not for space, and that is what lets the retry
    // below succeed. The mark is not set either, because it stands for a save that was really
    // written.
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

TEST_F(SaveFileTest, TheStartUpLoadPrefersAGoodTemporaryFileAndReportsOnlyWhatAPlayerLost)
{
    struct Case
    {
        const char* what;
        const char* temp; // null: no file; "good N": a document of quality N
        const char* save;
        bool everWritten;
        bool loaded;
        int32_t quality; // of the live save after
        size_t reports;
        size_t backups;
    };
    // The temporary file wins when it reads; a broken one costs one report and the save is used.
    // When both are missing the written mark decides: without it this is a first start and nothing
    // is reported, with it a save was lost. A save that is there but can't be used is reported,
    // and a backup of it exists afterwards. Quality -1 is the level of a save that nothing was
    // read into.
    const Case cases[] = {
        {"both valid", "good 3", "good 4", false, true, 3, 0, 0},
        {"temporary broken", "{", "good 4", false, true, 4, 1, 0},
        {"neither, never saved", nullptr, nullptr, false, false, -1, 0, 0},
        {"neither, saved before", nullptr, nullptr, true, false, -1, 1, 0},
        {"save not an object", nullptr, "[1]", false, false, -1, 1, 1},
        {"save from a newer version", nullptr, "newer", false, false, -1, 1, 1},
        {"save with a bad digest", nullptr, "tampered", false, false, -1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row needs a new manager, because a load fills its saveData and the quality level of
        // one row would show up in the next.
        manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        manager->saveFileName = ZSTR("save_file_test.json");
        manager->tempSaveFileName = ZSTR("save_file_test.tmp");
        Quenmoor::DataManagerJournal().Clear();
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        if (c.everWritten)
            OrvexEngine::PlayerPrefs::SetInt(GameDataManager::SaveWrittenKey(), 1);
        fs::remove(SavePath());
        fs::remove(TempPath());
        for (const auto& [path, content] : {std::pair{TempPath(), c.temp}, std::pair{SavePath(), c.save}})
        {
            if (!content)
                continue;
            std::string text = content;
            if (text.rfind("good ", 0) == 0)
                text = Document(std::stoi(text.substr(5)));
            else if (text == "newer")
            {
                Dravik::JsonObject* payload = manager->saveData->ToDictionary();
                // The version is raised before Wrap makes the digest, so the digest fits and the
                // version is the only reason to refuse the document.
                payload->Set(ZSTR("saveVersion"), zelkor::Box(Quenmoor::SaveData::currentVersion + 1));
                text = Dravik::Json::Serialize(Quenmoor::DocumentDigest::Wrap(payload), false)->ToUtf8();
            }
            else if (text == "tampered")
            {
                text = Document(5);
                // Both texts are 16 characters long and differ only in the digit, so the JSON
                // stays valid and just the digest, made for 5, no longer fits.
                text.replace(text.find("\"qualityLevel\":5"), 16, "\"qualityLevel\":6");
            }
            Write(path, text);
        }
        EXPECT_EQ(manager->LoadSaveFile(), c.loaded);
        EXPECT_EQ(manager->saveFileLoaded, c.loaded);
        EXPECT_EQ(manager->saveData->qualityLevel, c.quality);
        EXPECT_EQ(Reports().size(), c.reports);
        EXPECT_EQ(Backups(), c.backups);
        if (!c.loaded)
        {
            // Even a failed load has to leave the game a profile 1 to play with.
            EXPECT_NE(manager->FindProfileById(1), nullptr);
        }
    }
    // The last row left the tampered save in place and its failed load did not remove it, so a
    // second load meets the same file and gives the exact message.
    EXPECT_EQ(manager->LoadSaveFile(), false);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Load error: The save's digest does not match"});
}

TEST_F(SaveFileTest, ACloudDocumentSkipsTheDigestCheckAndAFailedParseLeavesTheTargetAlone)
{
    std::string text = Document(5);
    text.replace(text.find("\"qualityLevel\":5"), 16, "\"qualityLevel\":6");
    auto* target = zelkor::New<Quenmoor::SaveData>();
    System::String* error = nullptr;
    bool damaged = true;
    // The third argument marks a cloud document: with false the digest is checked and the changed
    // text refused, with true the same text is taken along with the 6 it holds.
    EXPECT_FALSE(manager->ParseSaveDocument(System::String::New(text), nullptr, false, target, error, damaged));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(target->qualityLevel, -1);
    EXPECT_TRUE(manager->ParseSaveDocument(System::String::New(text), nullptr, true, target, error, damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(target->qualityLevel, 6);
    // An empty text is not a damaged one.
    EXPECT_FALSE(manager->ParseSaveDocument(System::String::Empty(), nullptr, true, target, error, damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(error->ToUtf8(), "Cloud save: The save is empty");
    // The 6 from the parse before is still there, as an empty text is refused without touching the
    // target.
    EXPECT_EQ(target->qualityLevel, 6);
}

namespace
{

// The texts go straight into ParseSaveDocument, so these tests need no folder or file names and
// the plain game fixture is enough.
class SaveDocumentTest : public gameworld::GameTest
{
};

TEST_F(SaveDocumentTest, AReadThatFailsPartWayKeepsEveryOtherKeyAndARefusedOneNothing)
{
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    manager->GetOrCreateProfile(1);
    struct Case
    {
        const char* what;
        const char* text;
        const char* error;
        int32_t quality;
        int32_t profiles;
    };
    // A document refused for its version or for having no payload leaves the target's quality 2
    // and its one profile alone. A fault inside the payload costs only its own part: quality 4 is
    // still read beside the damaged pieces. An empty list of profiles empties the target's, while
    // a missing list leaves them.
    const std::vector<Case> cases = {
        {"seen pieces of the wrong shape after the profiles",
         R"({"data":{"saveVersion":7,"profiles":[],"qualityLevel":4,"seenPieces":[1]}})",
         "The save's seen pieces do not read", 4, 0},
        {"piece ids that are no list",
         R"({"data":{"saveVersion":7,"profiles":[{"formatVersion":2,"profileId":1,"firstCurrency":40}],)"
         R"("seenPieces":{"pieceGroups":[{"groupId":1,"pieceIds":"x"}]},"qualityLevel":4}})",
         "The save's seen pieces do not read", 4, 1},
        {"no profiles: the target's stay", R"({"data":{"saveVersion":7,"qualityLevel":4}})", "The save has no profiles",
         4, 1},
        {"another version", R"({"data":{"saveVersion":6,"qualityLevel":4}})", nullptr, 2, 1},
        {"no payload", R"({"hash":"0"})", "The save document has no payload", 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The target is the live save, which the row before may have changed, so one profile and
        // quality 2 are set again. A quality of 4 or a count of 0 afterwards then comes from this
        // row.
        manager->saveData->profiles->Clear();
        manager->saveData->profiles->Add(zelkor::New<PlayerProfile>(1));
        manager->saveData->qualityLevel = 2;
        System::String* error = nullptr;
        bool damaged = false;
        // The parse returns false even when it has taken the other keys, so false does not mean
        // that the target is unchanged. The texts are read as cloud documents because they carry
        // no fitting digest.
        EXPECT_FALSE(
            manager->ParseSaveDocument(System::String::New(c.text), nullptr, true, manager->saveData, error, damaged));
        EXPECT_FALSE(damaged);
        ASSERT_NE(error, nullptr);
        if (c.error)
        {
            EXPECT_EQ(error->ToUtf8(), c.error);
        }
        EXPECT_EQ(manager->saveData->profiles->Count(), c.profiles);
        EXPECT_EQ(manager->saveData->qualityLevel, c.quality);
    }
    // The profile a save with damaged piece ids held is the one read.
    System::String* error = nullptr;
    bool damaged = false;
    // The set-up of a row and this text both give one profile, so the count above can't tell them
    // apart. The text is parsed again and the balance looked at: its firstCurrency of 40 has to
    // arrive as currency0.
    manager->ParseSaveDocument(System::String::New(cases[1].text), nullptr, true, manager->saveData, error, damaged);
    EXPECT_EQ(manager->FindProfileById(1)->currency0, 40);
}

} // namespace
