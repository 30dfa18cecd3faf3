/*
 * Starts the whole player on data folders written on the spot and checks start-up, the first
 * scene, frames, pausing, quitting, focus, preferences and clean-up. The usual path is
 * WriteDataFolder, StartPlayer, LoadFirstScene, PlayerLoop and StopPlayer, and the data has to be
 * written first because writing it brings an object model up and tears it down again. The tests do
 * this work inside RunInChildProcess, so engine state and working directory changes stay in there.
 * Time comes from one shared variable that StartPlayer resets and the frame tests move by hand.
 */
#include "Runtime/Player/PlayerStartup.h"

#include "Platform/OS/PreferencesStore.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestData.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace playertest;

namespace
{
// Both counters are raised by QuitCanceller's handlers and nothing here resets them, so the
// expected values are totals: the quit test sees 1 after the cancelled quit and 2 after the forced
// one.
int s_QuitMessages = 0;
int s_FocusMessages = 0;

// A script that cancels the quit from its quit message.
class QuitCanceller : public Component
{
    ORVEX_OBJECT_CLASS(QuitCanceller, Component, 317)
public:
    static void InitializeClass()
    {
        // The parameter type given here must match what the handler reads: OnFocus calls GetBool
        // and so registers with kMessageParamBool, while OnQuit ignores its data and passes 0.
        GameObject::RegisterMessageHandler(kClassID, kOnApplicationQuit, &OnQuit, 0);
        GameObject::RegisterMessageHandler(kClassID, kOnApplicationFocus, &OnFocus, kMessageParamBool);
    }
    static void OnFocus(Object*, int, MessageData& data)
    {
        // Counts only focus gained; a message carrying false leaves the counter as it is.
        if (data.GetBool())
            ++s_FocusMessages;
    }
    static void OnQuit(Object*, int, MessageData&)
    {
        ++s_QuitMessages;
        // Withdrawing the request makes PlayerCleanup(false) return false. A forced clean-up sends
        // the same message but goes on regardless.
        GetInputManager()->quitRequested = false;
    }
};

void RegisterTestClasses()
{
    // Start-up reaches this through SetAdditionalClassRegistration. Without it AddCanceller could
    // not add the component by its class ID.
    RegisterClassInitCallbacks(QuitCanceller::kClassID, &QuitCanceller::RegisterClassWithBases,
                               &QuitCanceller::InitializeClass, nullptr, nullptr);
}

// Seconds reported as the time since start-up. It lives at namespace scope so that the captureless
// lambda in StartPlayer can read it.
double s_Now = 0.0;

// Starting and stopping are helpers rather than SetUp and TearDown, because a test must write its
// data folder first and some tests expect start-up to fail.
class PlayerStartupTest : public ::testing::Test
{
protected:
    // Runtime start-up, both halves; the console text of start-up.
    bool StartPlayer(const std::string& folder, std::string* console = nullptr)
    {
        RuntimeInitialize();
        // Has to be set before the engine is initialised below, which is when the extra class gets
        // registered.
        SetAdditionalClassRegistration(&RegisterTestClasses);
        s_Now = 0.0;
        SetTimeSinceStartupSource([] { return s_Now; });
        ConsoleCapture capture;
        // The graphics half runs only if the first half succeeded. The same folder is passed
        // twice, as the data folder and as the application folder.
        const bool started = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics();
        if (console != nullptr)
            *console = capture.Text();
        return started;
    }

    // Undoes StartPlayer in reverse: the player is cleaned up while the clock source is still
    // installed, and the runtime goes last. Call it only after a successful start. Forcing is the
    // default so that a QuitCanceller in the scene cannot keep the player alive.
    void StopPlayer(bool force = true)
    {
        EXPECT_TRUE(PlayerCleanup(force));
        SetTimeSinceStartupSource(nullptr);
        RuntimeCleanup();
    }

    // Gives quit and focus messages a receiver. Both components are attached before the object is
    // woken and activated, so it wakes complete. The player must be started already, since that is
    // what registers the component's class.
    static void AddCanceller()
    {
        GameObject* holder =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        holder->Reset();
        AddComponentToGameObject(*holder, kClassIDTransform);
        AddComponentToGameObject(*holder, QuitCanceller::kClassID);
        holder->WakeAfterLoad(kAwakeMadeInCode);
        holder->Activate();
    }

    TemporaryDataRoot data;
};

// The player settings are indispensable, other managers are not: leaving out class 129 ends
// start-up with a message about manager #0, while leaving out class 5 only logs a line and the
// manager is made from code.
TEST_F(PlayerStartupTest, StartUpFailsOrCarriesOnByWhatMainDataHolds)
{
    struct Case
    {
        const char* name;
        bool writeData;
        std::vector<int> omitted;
        bool started;
        // Searched for anywhere in the captured text, so it may be just the fixed beginning of a
        // longer line.
        const char* console;
    };
    const Case cases[] = {
        {"empty folder", false, {}, false, "No mainData file was found, quitting player!\n"},
        {"no player settings",
         true,
         {129},
         false,
         "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0\n"},
        {"no time manager", true, {5}, true, "Loading manager failed, creating from code 5\n"},
        {"every manager", true, {}, true, "Initialize engine version: "},
        {"every manager, the folder given relative to the working directory",
         true,
         {},
         true,
         "Initialize engine version: "},
    };
    for (const Case& c : cases)
    {
        RunInChildProcess(
            [&]
            {
                SampleDataOptions options;
                options.omittedManagerClassIDs = c.omitted;
                if (c.writeData)
                    WriteDataFolder(data.Folder(), options);
                std::string folder = data.Folder();
                // The case name steers the test here: a case is started with a relative path only
                // if its name contains the word "relative", so renaming it changes what is tested.
                if (std::string(c.name).find("relative") != std::string::npos)
                {
                    // Splits the path at its last slash: for "/a/b/data" the working directory
                    // becomes "/a/b" and the player is given "data".
                    const size_t slash = folder.rfind('/');
                    EXPECT_EQ(::chdir(folder.substr(0, slash).c_str()), 0);
                    folder = folder.substr(slash + 1);
                }
                std::string console;
                EXPECT_EQ(StartPlayer(folder, &console), c.started) << c.name;
                EXPECT_NE(console.find(c.console), std::string::npos) << c.name << ": " << console;
                // A failed start leaves no running player, so there are no managers to look at and
                // StopPlayer must not be called.
                if (c.started)
                {
                    EXPECT_NE(GetTimeManager(), nullptr) << c.name;
                    StopPlayer();
                }
            });
    }
}

// A built-in resources file holding one texture at the local ID (the data
// writer makes none without the shader classes).
void WriteTextureResources(const std::string& path, int64_t localID)
{
    // Brings up an object model of its own with just the texture classes added, and tears it down
    // at the end. It therefore has to run before RuntimeInitialize, not beside a live engine.
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    Object* texture = Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    texture->Reset();
    SerializedFileWriter writer;
    EXPECT_TRUE(writer.AddObject(*texture, localID));
    EXPECT_TRUE(writer.WriteToFile(path.c_str()));
    GetPersistentManager()->ForgetFileReferences();
    TearDownObjectModel();
}

TEST_F(PlayerStartupTest, TheBuiltInResourcesAreTheApplicationFoldersOrElseTheDataFoldersOwn)
{
    // The application folder's file holds its texture at 17, the data
    // folder's at 18: the stored classes say which file the redirect opens.
    const struct
    {
        const char* name;
        bool inApplication;
        bool inData;
        // Class IDs expected under local IDs 17 and 18: 28 is the stored texture and -1 means that
        // nothing is found there.
        int at17;
        int at18;
    } cases[] = {
        {"the application folder's only", true, false, 28, -1},
        {"both: the application folder's", true, true, 28, -1},
        {"a data folder elsewhere with its own", false, true, -1, 28},
        {"none", false, false, -1, -1},
    };
    for (const auto& c : cases)
    {
        RunInChildProcess(
            [&]
            {
                const std::string application = data.Folder() + "/application";
                const std::string dataFolder = data.Folder() + "/elsewhere";
                // Written in every case, so start-up itself succeeds and only the presence of the
                // resources files varies.
                WriteDataFolder(dataFolder);
                if (c.inData)
                    WriteTextureResources(dataFolder + "/orvex default resources", 18);
                if (c.inApplication)
                {
                    std::filesystem::create_directories(application + "/Data");
                    // The application's copy belongs in its "Data" subfolder, whereas the data
                    // folder holds its copy directly.
                    WriteTextureResources(application + "/Data/orvex default resources", 17);
                }
                RuntimeInitialize();
                ConsoleCapture capture;
                // The first half of start-up is enough for the lookups below, so the graphics half
                // is not run.
                ASSERT_TRUE(PlayerInitEngineNoGraphics(dataFolder, application)) << c.name;
                PersistentManager* persistent = GetPersistentManager();
                // No file is written under this "library/" path; the answer comes from whichever
                // file it is redirected to. With both files present, 17 gives 28 and 18 gives -1,
                // so the application's file wins and the two are not merged.
                EXPECT_EQ(persistent->StoredClassIDForPathAndLocalID("library/orvex default resources", 17), c.at17)
                    << c.name;
                EXPECT_EQ(persistent->StoredClassIDForPathAndLocalID("library/orvex default resources", 18), c.at18)
                    << c.name;
            });
    }
}

TEST_F(PlayerStartupTest, TheFirstSceneLoadsRunsFramesAndOnlyPlayerSettingsOutlivesDestroyAll)
{
    RunInChildProcess(
        [&]
        {
            SampleDataOptions options;
            options.sceneObjectCount = 4;
            // A time manager stored in the scene file as well must not load twice.
            WriteDataFolder(data.Folder(), options);
            ASSERT_TRUE(StartPlayer(data.Folder()));
            LoadFirstScene();

            dynamic_array<int> gameObjects;
            Object::FindObjectIDsOfType(kClassIDGameObject, gameObjects, false);
            EXPECT_EQ(gameObjects.size(), 4u);
            dynamic_array<int> timeManagers;
            Object::FindObjectIDsOfType(kClassIDTimeManager, timeManagers, false);
            EXPECT_EQ(timeManagers.size(), 1u);

            SceneRegistry* registry = GetSceneRegistry();
            ASSERT_NE(registry, nullptr);
            ASSERT_EQ(registry->GetScenes().size(), 1u);
            const SceneRecord& scene = *registry->GetScenes()[0];
            EXPECT_TRUE(scene.loaded);
            ASSERT_EQ(scene.roots.size(), 2u) << "objects 0 and 2 are roots, 1 and 3 their children";
            EXPECT_STREQ(scene.roots[0].Dereference()->GetGameObject().GetName(), "Object 0");
            EXPECT_STREQ(scene.roots[1].Dereference()->GetGameObject().GetName(), "Object 2");

            for (int frame = 1; frame <= 3; ++frame)
            {
                // Advances the clock by a sixtieth of a second per frame, so frame 3 runs at 0.05
                // s. Counting from 1 makes time move before the first frame too.
                s_Now = frame / 60.0;
                PlayerLoop(false, true, nullptr);
            }
            EXPECT_EQ(GetFrameCount(), 3);

            DestroyAllObjects();
            // Starts at 1 because slot 0 holds the player settings, the one manager expected to
            // survive.
            for (int slot = 1; slot < kManagerCount; ++slot)
                EXPECT_EQ(GetGameManagerIfExists(slot), nullptr) << slot;
            EXPECT_NE(GetGameManagerIfExists(kPlayerSettings), nullptr);
            dynamic_array<int> left;
            Object::FindObjectIDsOfType(kClassIDObject, left, false);
            // Counts objects of every class, so the player settings must be the only object left,
            // not merely the only manager.
            EXPECT_EQ(left.size(), 1u);
            // Clean-up has to succeed even though the other managers are already destroyed.
            StopPlayer();
        });
}

TEST_F(PlayerStartupTest, PreferencesSetBeforeTheCleanUpAreInTheStoreFileAfterIt)
{
    RunInChildProcess(
        [&]
        {
            WriteDataFolder(data.Folder(), SampleDataOptions());
            ASSERT_TRUE(StartPlayer(data.Folder()));
            // The '@' is stored as '_', which is why the key is read back as "level_best" below.
            PlayerPrefs::SetInt("level@best", 12);
            PlayerPrefs::SetString("name", "Ada");
            StopPlayer();
            // A new store opened after the clean-up sees only what reached the file, not values
            // held in memory by the player.
            PreferencesStore file("Library/Preferences/UserDefaults.prefs");
            EXPECT_EQ(file.GetInt("level_best"), 12);
            EXPECT_EQ(file.GetString("name"), "Ada");
        });
}

TEST_F(PlayerStartupTest, PauseStatesAndAQuitCancelledByAScript)
{
    RunInChildProcess(
        [&]
        {
            WriteDataFolder(data.Folder());
            ASSERT_TRUE(StartPlayer(data.Folder()));
            LoadFirstScene();

            SetPlayerPauseState(kPlayerPausedNotRendering);
            SetPlayerPauseState(kPlayerPaused);
            EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedNotRendering) << "1 does not replace 2";
            SetPlayerPauseState(kPlayerRunning);
            EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

            AddCanceller();

            // An unforced quit sends the message, the handler withdraws the request and the call
            // returns false with the player still running.
            EXPECT_FALSE(PlayerCleanup(false));
            EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
            EXPECT_EQ(s_QuitMessages, 1);
            // Running a frame shows that the cancelled quit took nothing down.
            PlayerLoop(false, true, nullptr);
            StopPlayer(true);
            EXPECT_EQ(s_QuitMessages, 2) << "a forced quit goes on after the message";
        });
}

TEST_F(PlayerStartupTest, FocusReachesGameObjectsOnlyWithDataNewerThanTheGate)
{
    // The two versions lie on either side of the gate: 2.6.1f3 delivers no message and 2.6.2f1
    // delivers one.
    const std::pair<const char*, int> cases[] = {{"2.6.1f3", 0}, {"2.6.2f1", 1}};
    for (const auto& [version, messages] : cases)
    {
        RunInChildProcess(
            [&]
            {
                WriteDataFolder(data.Folder());
                ASSERT_TRUE(StartPlayer(data.Folder()));
                LoadFirstScene();
                BuildSettings* build = GetBuildSettings();
                // Overrides the version on the loaded settings instead of in the written data,
                // then wakes them again as after a load, before the focus message is sent.
                build->m_Version = version;
                build->WakeAfterLoad(kAwakeFromLoader);
                // Without a receiver the count would be 0 for both versions and the older case
                // would prove nothing.
                AddCanceller();
                SendApplicationFocus(true);
                EXPECT_EQ(s_FocusMessages, messages) << version;
                StopPlayer();
            });
    }
}

TEST_F(PlayerStartupTest, StoredTimeSettingsAreClampedBeforeTheFirstFrame)
{
    RunInChildProcess(
        [&]
        {
            SampleDataOptions options;
            // Alters the time manager that goes into the data folder, so the bad values reach the
            // player by way of loading. Other managers are left as they are.
            options.adjustManager = [](GameManager& manager)
            {
                if (manager.GetClassID() != kClassIDTimeManager)
                    return;
                // Fixed step, maximum step and scale as stored.
                Bytes bytes = ByteBuilder().F32(-1.5e14f).F32(-1.0f).F32(1.0f).bytes;
                // The three floats make 12 bytes, and all of them must be consumed; a different
                // count would mean that the values landed in the wrong fields.
                EXPECT_EQ(ReadEntry(manager, bytes), bytes.size());
            };
            WriteDataFolder(data.Folder(), options);
            ASSERT_TRUE(StartPlayer(data.Folder()));
            // An ASSERT, because it leaves the lambda on failure and so never enters PlayerLoop
            // with a step that cannot end.
            ASSERT_GT(GetFixedDeltaTime(), 0.0f) << "a negative step would never let the fixed loop end";
            LoadFirstScene();
            s_Now = 1.0 / 60.0;
            PlayerLoop(false, true, nullptr);
            StopPlayer();
        });
}

TEST_F(PlayerStartupTest, AnUnopenableSceneIsReportedAndStillSetUp)
{
    RunInChildProcess(
        [&]
        {
            WriteDataFolder(data.Folder());
            ASSERT_TRUE(StartPlayer(data.Folder()));
            SceneRegistry* registry = GetSceneRegistry();
            // Capturing begins after start-up, so the count below covers only the scene load.
            ConsoleCapture console;
            {
                std::FILE* broken = std::fopen((data.Folder() + "/broken-scene").c_str(), "wb");
                ASSERT_NE(broken, nullptr);
                std::fputs("this text is no serialized file, whatever its length says", broken);
                std::fclose(broken);
            }
            // A file that cannot be read still yields a record marked as loaded, with the failure
            // reported exactly once.
            SceneRecord* record = registry->LoadSceneNow("broken-scene", "", 0, 2);
            ASSERT_NE(record, nullptr);
            EXPECT_TRUE(record->loaded);
            EXPECT_EQ(console.CountOf("Failed to load 'broken-scene' because"), 1u) << console.Text();
            // Covers the slots from the scene settings upwards. The scene file supplied none of
            // these managers, so they must have been created; slots whose class ID is -1 have no
            // manager class and are skipped.
            for (int slot = kSceneSettings; slot < kManagerCount; ++slot)
            {
                if (GetManagerSlotClassID(slot) != -1)
                {
                    EXPECT_NE(GetGameManagerIfExists(slot), nullptr) << "made in code: " << slot;
                }
            }
            StopPlayer();
        });
}
} // namespace
