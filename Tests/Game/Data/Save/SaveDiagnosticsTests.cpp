// What the loader keeps for support when a save could not be used: a local
// document that failed its digest and a cloud copy that did not read, each
// under its origin's fixed name beside the save, with the backup of the
// save file before the defaults can replace it.
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/SaveDiagnostics.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using Quenmoor::GameDataManager;
using Quenmoor::SaveDiagnostics;
using System::String;

class SaveDiagnosticsTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/orvex-diag-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(root);
        NewManager();
    }
    // The fixture lives where the collector does not look: the handle keeps it.
    void NewManager()
    {
        manager = zelkor::New<GameDataManager>();
        keepManager = zelkor::Handle<GameDataManager>(manager);
        GameDataManager::instance = manager;
        manager->saveFileName = ZSTR("diag.json");
        manager->tempSaveFileName = ZSTR("diag.tmp");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        GameTest::TearDown();
    }
    std::string Local() { return root + "/diag_rejected_local.txt"; }
    std::string Cloud() { return root + "/diag_rejected_cloud.txt"; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::set<std::string> Files()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A writer-made document whose payload was changed after its digest.
    std::string Tampered()
    {
        manager->saveData->qualityLevel = 5;
        std::string text = manager->BuildSaveJson()->ToUtf8();
        manager->saveData->qualityLevel = -1;
        text.replace(text.find("\"qualityLevel\":5"), 16, "\"qualityLevel\":6");
        return text;
    }

    GameDataManager* manager = nullptr;
    zelkor::Handle<GameDataManager> keepManager;
    std::string root;
};

TEST_F(SaveDiagnosticsTest, EachOriginKeepsItsLastRejectedDocumentUnderAFixedName)
{
    SaveDiagnostics::StoreRejectedSave(ZSTR("first local"));
    SaveDiagnostics::StoreRejectedSave(ZSTR("second local"));
    // What the document says never names the file.
    SaveDiagnostics::StoreRejectedCloudSave(ZSTR(R"({"saveFileName":"../../escape.json"})"));
    SaveDiagnostics::StoreRejectedCloudSave(String::Empty());
    SaveDiagnostics::StoreRejectedCloudSave(nullptr);
    EXPECT_EQ(Read(Local()), "second local");
    EXPECT_EQ(Read(Cloud()), R"({"saveFileName":"../../escape.json"})");
    EXPECT_EQ(Files(), (std::set<std::string>{"diag_rejected_local.txt", "diag_rejected_cloud.txt"}));
    EXPECT_TRUE(ErrorLines().empty());

    // Without a manager or a data folder there is nowhere to keep it.
    fs::remove(Local());
    GameDataManager::instance = nullptr;
    SaveDiagnostics::StoreRejectedSave(ZSTR("lost"));
    GameDataManager::instance = manager;
    Quenmoor::DeviceSettings::persistentDataPath = String::Empty();
    SaveDiagnostics::StoreRejectedSave(ZSTR("lost"));
    Quenmoor::DeviceSettings::persistentDataPath = String::New(root);
    EXPECT_FALSE(fs::exists(Local()));
}

TEST_F(SaveDiagnosticsTest, TheStartUpLoadKeepsADocumentThatFailedItsDigestBesideABackupOfTheSave)
{
    const std::string tampered = Tampered();
    std::ofstream(root + "/diag.json", std::ios::binary) << tampered;
    EXPECT_FALSE(manager->LoadSaveFile());
    ASSERT_TRUE(fs::exists(Local()));
    // The document as it read, payload and digest alike.
    Dravik::JsonObject* kept = Dravik::Json::DeserializeDictionary(String::New(Read(Local())));
    ASSERT_NE(kept, nullptr);
    Dravik::JsonObject* payload = Dravik::JsonDict::GetDictionary(kept, ZSTR("data"));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(Dravik::JsonDict::GetInt(payload, ZSTR("qualityLevel"), -1), 6);
    EXPECT_EQ(Read(Quenmoor::SupportTools::BackupPath(manager->GetSaveFilePath())->ToUtf8()), tampered);
    EXPECT_FALSE(fs::exists(Cloud()));

    // A document that does not parse has no digest to fail: only the backup.
    fs::remove(Local());
    std::ofstream(root + "/diag.json", std::ios::binary) << "{";
    NewManager();
    EXPECT_FALSE(manager->LoadSaveFile());
    EXPECT_FALSE(fs::exists(Local()));
}

TEST_F(SaveDiagnosticsTest, ACloudCopyThatDoesNotLoadIsKeptAsItCameAndAGoodOneLeavesNothing)
{
    manager->GetOrCreateProfile(1);
    Quenmoor::SaveHelper::ResetForTests();
    String* good = manager->BuildSaveJson();
    // The helper brings its data in before the document is written.
    EXPECT_EQ(Quenmoor::SaveHelper::preparedSaves, 1);
    String* error = nullptr;
    EXPECT_TRUE(manager->MergeCloudSave(nullptr, good, error));
    EXPECT_FALSE(fs::exists(Cloud()));

    for (const char* text : {"{\"data\":", "[1, 2]", R"({"data":{"saveVersion":99,"profiles":[]}})"})
    {
        error = nullptr;
        EXPECT_FALSE(manager->MergeCloudSave(nullptr, String::New(text), error)) << text;
        EXPECT_EQ(Read(Cloud()), text);
    }
    EXPECT_FALSE(fs::exists(Local()));
}

TEST_F(SaveDiagnosticsTest, MergingACloudCopyKeepsTheLiveChallengeSlotsAndWhatTheRunCounted)
{
    using Quenmoor::ChallengeSchedule;
    manager->GetOrCreateProfile(1);
    ChallengeSchedule::ResetForTests();
    auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
    slot->challenge->target = 40;
    slot->end = System::DateTime::MaxValue();
    ChallengeSchedule::GetSlots()->Add(slot);
    // The cloud holds the slot as it was before the run; the run completes it.
    String* cloudText = manager->BuildSaveJson();
    slot->challenge->progress = 40;
    String* error = nullptr;
    EXPECT_TRUE(manager->MergeCloudSave(nullptr, cloudText, error));
    ASSERT_EQ(ChallengeSchedule::GetSlots()->get_Count(), 1);
    EXPECT_EQ((*ChallengeSchedule::GetSlots())[0], slot);
    EXPECT_EQ(slot->challenge->progress, 40);
    // A copy that does not load leaves them too.
    EXPECT_FALSE(manager->MergeCloudSave(nullptr, ZSTR(R"({"data":{"saveVersion":99,"profiles":[]}})"), error));
    EXPECT_EQ((*ChallengeSchedule::GetSlots())[0], slot);
}

} // namespace
