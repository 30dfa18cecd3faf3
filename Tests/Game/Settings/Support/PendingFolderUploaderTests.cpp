#include "Game/Settings/Support/PendingFolderUploader.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Platform/FileTransferService.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Dravik::FileTransferControl;
using Quenmoor::GameDataManager;
using Quenmoor::PendingFolderUploader;
using System::String;

class PendingFolderUploaderTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        routinestepper::Reset();
        FileTransferControl::Reset();
        PendingFolderUploader::ResetForTests();
        char pattern[] = "/tmp/orvex-uploader-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New((root / "docs").string());
        // Begin does nothing without a data manager, so one is in place by default and the test
        // for that case removes it.
        GameDataManager::instance = zelkor::New<GameDataManager>();
        uploader = fakehierarchy::Make("Main")->AddComponent<PendingFolderUploader>();
        // Begin is static and finds its uploader through this field. A test that wants the lookup
        // through the registry has to clear it first.
        PendingFolderUploader::instance = uploader;
    }
    void TearDown() override
    {
        routinestepper::Reset();
        FileTransferControl::Reset();
        PendingFolderUploader::ResetForTests();
        std::error_code ignored;
        fs::remove_all(root, ignored);
        GameTest::TearDown();
    }

    fs::path Pending() const { return root / "docs" / "Pending"; }
    void MakePending(const std::string& name)
    {
        // The file lies one level down, so removing a pending folder has to be recursive.
        fs::create_directories(Pending() / name / "inner");
        std::ofstream(Pending() / name / "inner" / "data.bin") << name;
    }
    std::vector<std::string> PendingNames() const
    {
        std::vector<std::string> names;
        // This form of the iterator throws when the folder is missing, so an empty result also
        // shows that Pending itself was left in place.
        for (const auto& entry : fs::directory_iterator(Pending()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Transfers() const
    {
        std::vector<std::string> lines;
        // Reduces a journal line to its verb and the name of the folder that holds the path's last
        // part: "Transfer " followed by a path ending in Pending/a/contents becomes "Transfer a".
        // The line is parsed as a path with its verb still in front, which does not matter because
        // only the parts at its end are read.
        for (const std::string& line : FileTransferControl::Journal())
            if (line.rfind("Transfer ", 0) == 0 || line.rfind("Completed ", 0) == 0)
                lines.push_back(line.substr(0, line.find(' ')) + " " +
                                fs::path(line).parent_path().filename().string());
        return lines;
    }
    void RunFrames(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            routinestepper::Step(1.0f / 60.0f);
    }

    fs::path root;
    PendingFolderUploader* uploader = nullptr;
};

TEST_F(PendingFolderUploaderTest, ThreeFoldersGoOneAfterAnotherAndEachIsDeletedOnlyOnceItsTransferCompleted)
{
    // Made out of order on purpose of the check below: the transfers must go by name, a before b
    // before c.
    for (const char* name : {"c", "a", "b"})
        MakePending(name);
    FileTransferControl::SetAvailable(true);

    // The first folder is handed over inside Begin, before any frame has run, and must still be on
    // disk while its transfer is under way.
    PendingFolderUploader::Begin();
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a"}));
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"a", "b", "c"}));

    // One frame covers the completion of a, its deletion and the start of b.
    RunFrames(1);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a", "Completed a", "Transfer b"}));
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"b", "c"}));

    RunFrames(3);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a", "Completed a", "Transfer b", "Completed b",
                                                     "Transfer c", "Completed c"}));
    EXPECT_TRUE(PendingNames().empty());
    EXPECT_EQ(uploader->queue->get_Count(), 0);
    // The completion listener must be gone once the queue is empty, or later completions would
    // still reach this uploader.
    EXPECT_EQ(FileTransferControl::CompletionListeners(), 0);
}

TEST_F(PendingFolderUploaderTest, AnUnavailableServiceKeepsTheFoldersForTheNextBegin)
{
    MakePending("a");
    MakePending("b");
    // The service has not been made available here. The queue is emptied but the folders stay, so
    // the next Begin can build its queue again from what is on disk.
    PendingFolderUploader::Begin();
    RunFrames(2);
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Transfers().empty());
    EXPECT_EQ(uploader->queue->get_Count(), 0);

    FileTransferControl::SetAvailable(true);
    PendingFolderUploader::Begin();
    RunFrames(3);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a", "Completed a", "Transfer b", "Completed b"}));
    EXPECT_TRUE(PendingNames().empty());
}

TEST_F(PendingFolderUploaderTest, ATransferThatNeverCompletesKeepsItsFolder)
{
    MakePending("a");
    FileTransferControl::SetAvailable(true);
    // The transfer starts but its completion is not reported, and deletion hangs on the completion
    // alone. The folder therefore stays on disk and its item at the head of the queue.
    FileTransferControl::SetCompletesTransfers(false);
    PendingFolderUploader::Begin();
    RunFrames(5);
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(uploader->queue->get_Count(), 1);
}

TEST_F(PendingFolderUploaderTest, NoPendingFolderOrNoDataManagerDoesNothing)
{
    FileTransferControl::SetAvailable(true);
    PendingFolderUploader::Begin();
    // The queue is not even created: null here, not an empty list.
    EXPECT_EQ(uploader->queue, nullptr);

    MakePending("a");
    // Now the folder exists and the service is available, so the missing data manager is the only
    // thing that holds Begin back.
    GameDataManager::instance = nullptr;
    PendingFolderUploader::Begin();
    EXPECT_EQ(uploader->queue, nullptr);
    EXPECT_TRUE(FileTransferControl::Journal().empty());
}

// The game's saved data loads before the game level's registry makes its
// main prefab: the uploader on that instance takes the folders when it
// starts, and an uploader anywhere else never does.
TEST_F(PendingFolderUploaderTest, TheRegistrysMainPrefabUploaderBeginsWhenItStartsAfterThePostLoadStep)
{
    // Drops the instance that SetUp assigned, so Begin finds no uploader and nothing is handed
    // over yet.
    PendingFolderUploader::ResetForTests();
    MakePending("a");
    FileTransferControl::SetAvailable(true);

    PendingFolderUploader::Begin();
    EXPECT_EQ(PendingFolderUploader::GetInstance(), nullptr);
    // This uploader sits on an object that is not the registry's main instance, so its Start
    // leaves the folder alone.
    uploader->Start();
    EXPECT_TRUE(Transfers().empty());

    OrvexEngine::GameObject* main = fakehierarchy::Make("RegistryMain");
    auto* onMain = main->AddComponent<PendingFolderUploader>();
    Quenmoor::GameRegistry::mainPrefabInstance = main;
    EXPECT_EQ(PendingFolderUploader::GetInstance(), onMain);
    // Start on the registry's instance does the work without a second call to Begin.
    onMain->Start();
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a"}));
    RunFrames(1);
    EXPECT_TRUE(PendingNames().empty());

    // Once begun, a later start does not queue again.
    MakePending("b");
    onMain->Start();
    // Folder b appears in no transfer, although it was pending when Start was called again.
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a", "Completed a"}));
}

TEST_F(PendingFolderUploaderTest, TheDeleteRemovesLinksAsThemselvesAndNeverLeavesThePendingFolder)
{
    // Outside data a link inside a pending folder points at.
    const fs::path outside = root / "outside";
    fs::create_directories(outside / "deep");
    std::ofstream(outside / "deep" / "keep.txt") << "keep";
    MakePending("a");
    // A recursive delete that followed this link would empty the outside folder.
    fs::create_directory_symlink(outside, Pending() / "a" / "link");
    // A pending entry that is itself a link to the outside folder is no
    // sub-folder to hand over.
    fs::create_directory_symlink(outside, Pending() / "b");
    FileTransferControl::SetAvailable(true);

    PendingFolderUploader::Begin();
    RunFrames(2);
    EXPECT_EQ(Transfers(), (std::vector<std::string>{"Transfer a", "Completed a"}));
    // The link b is neither transferred nor removed, and the file outside shows that deleting a
    // took away its link and not what the link points at.
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(fs::exists(outside / "deep" / "keep.txt"));

    // An item whose folder is not directly in the pending folder is refused.
    MakePending("c");
    // The path resolves to docs/contents, so the folder that holds it is docs, not a child of
    // Pending. Deleting it would take the whole data folder with it.
    uploader->queue->Add(String::New((Pending() / "c" / ".." / ".." / "contents").string()));
    // Called directly, as no transfer is running, to reach the deletion with the bad item at the
    // head of the queue.
    uploader->OnTransferCompleted();
    EXPECT_TRUE(fs::exists(root / "docs"));
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(PendingFolderUploaderTest, TheSavedDateIsSecondsSinceTheEpoch)
{
    // One day after the epoch is 24 * 60 * 60 = 86400 seconds. The way back uses 172800, two days,
    // which gives 3 January.
    uploader->lastDate = System::DateTime::Make(1970, 1, 2, 0, 0, 0, 0);
    uploader->OnBeforeSerialize();
    EXPECT_EQ(uploader->lastDateSeconds, 86400);
    uploader->lastDateSeconds = 172800;
    uploader->OnAfterDeserialize();
    EXPECT_EQ(uploader->lastDate.get_Day(), 3);
}

} // namespace
