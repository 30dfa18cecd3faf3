// The cloud side of saving against a scripted store: what the save routine
// asks the store for each cloud answer, which merge failures take the cloud
// copy and which ask for a later sync, the run that postpones the merge, a
// stop part way, and what Save starts.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace
{

// What the scripted store answers, and what it was asked, in order.
struct Script
{
    // When false, the routine ends without one recorded call; asking this is itself not recorded.
    bool supported = true;
    // The read's answer: nullopt fails it, a text succeeds with that text.
    std::optional<std::string> cloud;
    // Matters after a failed read: the routine then asks for availability first and for the key
    // second, and stops at the first answer that forbids an upload.
    bool available = true;
    bool exists = false;
    std::vector<std::string> calls;
    // Filled when a Set answers, so an empty text means that no upload was completed.
    std::string uploaded;
};

// One script shared by the store's coroutines and the tests, reached without passing a pointer
// around. It outlives each test, so SetUp assigns a fresh one.
Script& S()
{
    static Script script;
    return script;
}

} // namespace

namespace savetests
{

using System::String;
using Routine = System::Collections::IEnumerator;

// Every Create method hands back the same Answer coroutine with its own number. The key is
// ignored, so the script holds a single entry whatever name the caller uses.
class ScriptedCloud final : public Dravik::CloudKeyValueStoreBase
{
    ZELKOR_CLASS(ScriptedCloud, Dravik::CloudKeyValueStoreBase)

    void Ctor() { CloudKeyValueStoreBase::Ctor(); }
    bool IsSupported() override { return S().supported; }
    Routine* CreateGetStringRoutine(String*) override { return Answer(this, 0, nullptr); }
    Routine* CreateIsAvailableRoutine() override { return Answer(this, 1, nullptr); }
    Routine* CreateHasKeyRoutine(String*) override { return Answer(this, 2, nullptr); }
    Routine* CreateSetStringRoutine(String*, String* value) override { return Answer(this, 3, value); }
    Routine* CreateRemoveKeyRoutine(String*) override { return Answer(this, 4, nullptr); }

    // A frame, then the answer, as the real store does.
    static Routine* Answer(ScriptedCloud* store, int32_t which, String* value)
    {
        // Indexed by `which`, so the order must match the numbers the Create methods pass and the
        // cases of the switch: 3 records "Set" and ends in OnSetStringDone.
        static const char* const names[] = {"Get", "Available", "Has", "Set", "Take"};
        S().calls.push_back(names[which]);
        // The call is recorded before this yield and answered after it, which leaves a frame in
        // which a request is seen but still open. The test that stops part way depends on that
        // gap.
        co_yield nullptr;
        switch (which)
        {
        case 0:
            // Success follows from whether the optional holds a text, not from its length: "" is a
            // successful read of nothing, while nullopt fails and passes an empty string along.
            store->OnGetStringDone(S().cloud.has_value(), String::New(S().cloud.value_or("")));
            break;
        case 1:
            store->OnIsAvailableDone(S().available, String::Empty());
            break;
        case 2:
            store->OnHasKeyDone(S().exists, String::Empty());
            break;
        case 3:
            // The upload is noted here but not put into S().cloud, so the next read in the same
            // test still gets the old copy.
            S().uploaded = value->ToUtf8();
            store->OnSetStringDone(true, String::Empty());
            break;
        default:
            // The text is handed over before the entry is cleared. With the two lines swapped the
            // caller would be told of success with an empty text.
            store->OnRemoveKeyDone(true, String::New(S().cloud.value_or("")));
            S().cloud.reset();
            break;
        }
    }
};

} // namespace savetests

ZELKOR_REGISTER_CLASS(savetests::ScriptedCloud, "", "SaveTests.ScriptedCloud", "Game") {}

namespace
{

namespace fs = std::filesystem;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::SessionController;
using System::String;

int32_t s_SyncFinished = 0;

void OnSyncFinished(bool, String*)
{
    // Both arguments are dropped: the tests check how often the event is raised, not what it
    // carries.
    ++s_SyncFinished;
}

class SaveRoutineTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        routinestepper::Reset();
        S() = Script{};
        s_SyncFinished = 0;
        // A writable array, because mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/orvex-cloud-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(root);
        Dravik::CloudKeyValueStoreBase::instance = zelkor::New<savetests::ScriptedCloud>();
        session = fakehierarchy::Make("Session")->AddComponent<SessionController>();
        GameRegistry::sessionController = session;
        runner = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        GameRegistry::gameController = runner;
        manager = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
        GameDataManager::instance = manager;
        manager->saveFileName = ZSTR("cloud_save_test.json");
        manager->tempSaveFileName = ZSTR("cloud_save_test.tmp");
        // The cloud copies built in the tests carry profile 1 too, so a merge meets the same id on
        // both sides.
        manager->GetOrCreateProfile(1);
        manager->saveSyncFinished += GameDataManager::SaveSyncHandler::Bind(&OnSyncFinished);
        // Last in the set-up, so that whatever the steps above logged is not counted by a test.
        Quenmoor::DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        routinestepper::Reset();
        Dravik::CloudKeyValueStoreBase::ResetForTests();
        // With an error code passed in, a failed removal is reported there and does not throw out
        // of the tear-down.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        GameTest::TearDown();
    }
    // Steps frames until the routine is over (at most a few dozen).
    void Finish()
    {
        // The limit keeps a routine that never ends from hanging the test. The callers check
        // IsSaveRunning afterwards or compare the calls made, so running out of frames shows up as
        // a failure.
        for (int frame = 0; frame < 40 && manager->IsSaveRunning(); ++frame)
            routinestepper::Step(1.0f / 60.0f);
    }
    static std::string Document(Quenmoor::SaveData* save, int64_t version)
    {
        Dravik::JsonObject* payload = save->ToDictionary();
        // Set before wrapping, so the digest is taken over the changed version. Done afterwards, a
        // newer version would look like a damaged document instead.
        payload->Set(ZSTR("saveVersion"), zelkor::Box(version));
        return Dravik::Json::Serialize(Quenmoor::DocumentDigest::Wrap(payload), false)->ToUtf8();
    }
    static size_t SyncReports()
    {
        return Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent cloudSync").size();
    }

    std::string root;
    SessionController* session = nullptr;
    Quenmoor::QMGameRunner* runner = nullptr;
    GameDataManager* manager = nullptr;
};

TEST_F(SaveRoutineTest, EachCloudAnswerLeadsToItsCallsAndFlags)
{
    auto* cloudSave = zelkor::New<Quenmoor::SaveData>();
    cloudSave->profiles->Add(zelkor::New<Quenmoor::PlayerProfile>(1));
    // The live save has this flag off, so its value in an upload or in the live save tells whether
    // the cloud copy was merged.
    cloudSave->promptFlagA = true;
    const std::string mergeable = Document(cloudSave, Quenmoor::SaveData::currentVersion);
    // Differs from the mergeable text in its version alone, so the version must be what holds the
    // merge back.
    const std::string newer = Document(cloudSave, Quenmoor::SaveData::currentVersion + 1);
    struct Case
    {
        const char* what;
        bool supported;
        // nullopt makes the read fail, "" makes it succeed with nothing; the first two supported
        // cases show how far the two paths differ.
        std::optional<std::string> cloud;
        bool available;
        bool exists;
        std::vector<std::string> calls;
        bool loaded;
        // The sync asked again of the session (0: none).
        int32_t request;
        // Whether the entry is still in the store afterwards. Checked just for the cases that put
        // a text there.
        bool cloudKept;
    };
    const std::vector<Case> cases = {
        {"no cloud here", false, std::nullopt, true, false, {}, false, 0, true},
        {"an empty cloud text counts as merged", true, "", true, false, {"Get", "Set"}, true, 0, true},
        {"no entry: uploaded", true, std::nullopt, true, false, {"Get", "Available", "Has", "Set"}, false, 0, true},
        {"an entry that does not read is never overwritten",
         true,
         std::nullopt,
         true,
         true,
         {"Get", "Available", "Has"},
         false,
         0,
         true},
        {"the cloud unavailable", true, std::nullopt, false, false, {"Get", "Available"}, false, 0, true},
        {"a mergeable copy is merged and uploaded", true, mergeable, true, true, {"Get", "Set"}, true, 0, true},
        {"an unparsable copy is taken", true, "{", true, true, {"Get", "Take"}, true, 0, false},
        {"a copy that is no object is taken", true, "[1]", true, true, {"Get", "Take"}, true, 0, false},
        {"a copy without its payload is taken", true, "{\"hash\":\"0\"}", true, true, {"Get", "Take"}, true, 0, false},
        {"a newer version is kept for a later sync",
         true,
         newer,
         true,
         true,
         {"Get"},
         false,
         SessionController::kSaveRequestedWithFlag,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Earlier cases leave the save loaded and, after the merge, the flag set. Without these
        // resets a case could pass on the result of the one before it.
        manager->isSaveLoaded = false;
        manager->saveData->promptFlagA = false;
        session->saveRequest = SessionController::kNoSaveRequest;
        s_SyncFinished = 0;
        Quenmoor::DataManagerJournal().Clear();
        S() = Script{c.supported, c.cloud, c.available, c.exists, {}, {}};

        manager->SaveAsync(true);
        Finish();

        EXPECT_EQ(S().calls, c.calls);
        EXPECT_FALSE(manager->IsSaveRunning());
        // The flag is up while a merged save is being uploaded and comes down with the routine, so
        // it is false here even for the merged case.
        EXPECT_FALSE(manager->IsCloudMerged());
        EXPECT_EQ(manager->IsSaveLoaded(), c.loaded);
        // A taken copy marks the save as loaded but raises no finished event: "{" has loaded true
        // and cloudKept false, which gives 0, while the merged copy gives 1.
        EXPECT_EQ(s_SyncFinished, c.loaded && c.cloudKept ? 1 : 0);
        EXPECT_EQ(session->saveRequest, c.request);
        if (c.cloud)
        {
            EXPECT_EQ(S().cloud.has_value(), c.cloudKept);
        }
        // Each run on a supported store logs two reports, whether it merged, failed or was put
        // off; an unsupported one logs none.
        EXPECT_EQ(SyncReports(), c.supported ? 2u : 0u);
        if (!S().uploaded.empty())
        {
            // The live save after the merge went up, in its envelope.
            auto* uploaded = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(String::New(S().uploaded)));
            ASSERT_NE(uploaded, nullptr);
            EXPECT_TRUE(Quenmoor::DocumentDigest::Verify(uploaded));
            // Comparing an optional with a string is false for nullopt, so a failed read counts as
            // not merged and the live save's own false is expected in the upload.
            const bool merged = c.cloud == mergeable;
            EXPECT_NE(S().uploaded.find(merged ? "\"promptFlagA\":true" : "\"promptFlagA\":false"), std::string::npos);
        }
    }
    // The merged copy's flag reached the live save.
    S() = Script{true, mergeable, true, true, {}, {}};
    // The last case of the table left the flag off and did not merge, so a true below can come
    // from this run alone.
    manager->SaveAsync(false);
    Finish();
    EXPECT_TRUE(manager->saveData->promptFlagA);
    // Without syncCloud nothing is uploaded.
    EXPECT_EQ(S().calls, (std::vector<std::string>{"Get"}));
}

TEST_F(SaveRoutineTest, DuringARunTheMergeWaitsTheReportIsSkippedAndTheRoutineStillEnds)
{
    // Outside a run this text is taken from the store, as the table above shows. Here the absence
    // of "Take" proves that the damaged copy was left alone too.
    S().cloud = "{";
    runner->runActive = true;
    manager->SaveAsync(false);
    Finish();
    EXPECT_EQ(S().calls, (std::vector<std::string>{"Get"}));
    // The request mirrors the argument: SaveAsync(false) leaves kSaveRequested, whereas the
    // postponed SaveAsync(true) in the table leaves kSaveRequestedWithFlag.
    EXPECT_EQ(session->saveRequest, SessionController::kSaveRequested);
    EXPECT_FALSE(manager->IsSaveRunning());
    EXPECT_FALSE(manager->IsSaveLoaded());
    EXPECT_EQ(SyncReports(), 0u);
    // Merging itself refuses during a run, the error left as it was.
    String* error = ZSTR("before");
    EXPECT_FALSE(manager->MergeCloudSave(nullptr, ZSTR("{}"), error));
    EXPECT_EQ(error->ToUtf8(), "before");
}

TEST_F(SaveRoutineTest, StoppingPartWayClearsTheMergeFlagAndTheCloudHandlers)
{
    auto* cloudSave = zelkor::New<Quenmoor::SaveData>();
    cloudSave->profiles->Add(zelkor::New<Quenmoor::PlayerProfile>(1));
    S().cloud = Document(cloudSave, Quenmoor::SaveData::currentVersion);
    manager->SaveAsync(true);
    // The read answers, the merge holds, the upload is under way.
    for (int frame = 0; frame < 40 && S().calls.size() < 2; ++frame)
        routinestepper::Step(1.0f / 60.0f);
    // The loop stops as soon as "Set" is recorded, one frame before its answer, so the routine is
    // caught waiting for the upload.
    ASSERT_EQ(S().calls, (std::vector<std::string>{"Get", "Set"}));
    ASSERT_TRUE(manager->IsCloudMerged());
    manager->StopSaveRoutines();
    EXPECT_FALSE(manager->IsSaveRunning());
    EXPECT_FALSE(manager->IsCloudMerged());
    // A late answer reaches no handler of the stopped routine.
    Dravik::CloudKeyValueStoreBase::GetInstance()->OnSetStringDone(true, String::Empty());
    // Still pending although the store has just reported success: the handler that would have
    // settled the status is detached.
    EXPECT_TRUE(manager->cloudWriteStatus->isPending);
    routinestepper::Step(1.0f / 60.0f);
    EXPECT_EQ(S().calls.size(), 2u);
}

TEST_F(SaveRoutineTest, SaveWritesAndStartsTheCloudRoutineOnlyUntilTheSaveIsLoaded)
{
    const fs::path saveFile = fs::path(root) / "cloud_save_test.json";
    S().cloud = "";
    // Keeps Save from writing the file, which shows that the cloud routine starts regardless of
    // it.
    manager->saveFileWritable = false;
    manager->Save();
    EXPECT_FALSE(fs::exists(saveFile));
    EXPECT_TRUE(manager->IsSaveRunning());
    // A second request while it runs starts nothing more.
    manager->SaveAsync(true);
    Finish();
    // One pair of calls for two requests. The "Set" also shows that Save itself asks for the
    // upload, since the later SaveAsync(true) had no effect.
    EXPECT_EQ(S().calls, (std::vector<std::string>{"Get", "Set"}));
    ASSERT_TRUE(manager->IsSaveLoaded());

    manager->saveFileWritable = true;
    S().calls.clear();
    // The save is loaded by now, so this writes the file and leaves the cloud alone.
    manager->Save();
    EXPECT_TRUE(fs::exists(saveFile));
    EXPECT_FALSE(manager->IsSaveRunning());
    EXPECT_TRUE(S().calls.empty());
}

TEST_F(SaveRoutineTest, AMergedCloudCopyGivesBackNoServerMessageAndTheMergesUploadCarriesNone)
{
    auto* store = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    store->Init();
    GameRegistry::storeItemsComponent = store;
    // The cloud copy was written while the gift message still waited.
    store->AddItem(zelkor::New<Quenmoor::ServerMessageItem>(ZSTR(R"({"id":101,"active":true,"title":"A gift"})")));
    // Built by the manager itself, so the copy has a valid envelope and the current version and
    // will be merged, not taken.
    S().cloud = manager->BuildSaveJson()->ToUtf8();
    // Guards the test's premise: without a queue in the cloud text, the count of 0 below would
    // prove nothing.
    ASSERT_NE(S().cloud->find("popupQueue"), std::string::npos);
    // Answered here: it has left the queue.
    store->RemoveItem(Quenmoor::PopupItemKind::ServerMessage);

    manager->SaveAsync(true);
    Finish();
    EXPECT_EQ(S().calls, (std::vector<std::string>{"Get", "Set"}));
    EXPECT_EQ(store->GetItemCount(), 0) << "the answered message came back from the cloud copy";
    // A message still waiting stays in this device's copy only.
    store->AddItem(zelkor::New<Quenmoor::ServerMessageItem>(ZSTR(R"({"id":102,"active":true,"title":"Later"})")));
    S().calls.clear();
    // Unlike Save, a direct SaveAsync syncs even when the save is loaded. The store still answers
    // with the first copy, so message 101 gets a second chance to come back.
    manager->SaveAsync(true);
    Finish();
    ASSERT_EQ(S().calls, (std::vector<std::string>{"Get", "Set"}));
    EXPECT_EQ(S().uploaded.find("popupQueue"), std::string::npos);
    // One item is message 102 by itself; a count of 2 would mean that 101 had returned with the
    // merge.
    EXPECT_EQ(store->GetItemCount(), 1);
    // The same manager still writes the queue into its ordinary save text, so it is the upload
    // after a merge that leaves it out.
    EXPECT_NE(manager->BuildSaveJson()->ToUtf8().find("popupQueue"), std::string::npos);
    GameRegistry::storeItemsComponent = nullptr;
}

} // namespace
