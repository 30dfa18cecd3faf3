// The application root over the real engine: scene 0 compiled from
// Tests/Fixtures/Content/gamelevels wakes the root, which makes its two
// persistent prefabs and, at its start, the game level; levels are then
// switched, reloaded and refused, and the prefabs the controller base loads
// and spawns are real clones with their components.
#include "Game/GameRegistration.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Settings/Support/ApplicationRoot.h"

#include "Classes/EngineRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gc/gc.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace GameEngineTests
{

// Counts the calls the root makes to a persistent object around level changes. The overrides only
// count and do not call the base class. The counters have no initializers, and the tests rely on a
// new object starting with them at zero.
class RecordingPersistent final : public Quenmoor::PersistentObject
{
    ZELKOR_CLASS(RecordingPersistent, Quenmoor::PersistentObject)
    void SetUp() override { ++setUps; }
    void OnLevelUnloaded() override { ++unloads; }
    void OnLevelLoading() override { ++loads; }
    int32_t setUps;
    int32_t unloads;
    int32_t loads;
};

// Counts like the persistent object but passes both calls on to the base, because the base's SetUp
// makes the input components and the level prefab that the tests look at.
class RecordingController final : public Quenmoor::ControllerBase
{
    ZELKOR_CLASS(RecordingController, Quenmoor::ControllerBase)
    void SetUp() override
    {
        ++setUps;
        ControllerBase::SetUp();
    }
    void TearDown() override
    {
        ++tearDowns;
        ControllerBase::TearDown();
    }
    int32_t setUps;
    int32_t tearDowns;
};

// Notes the collector's count where a level change starts and where its
// load starts: a collection between them is the change's own.
class RecordingRoot final : public Quenmoor::ApplicationRoot
{
    ZELKOR_CLASS(RecordingRoot, Quenmoor::ApplicationRoot)
    void ChangeLevel(Quenmoor::GameLevel level) override
    {
        // GC_get_gc_no gives the number of collections run so far, so only the difference between
        // the two notes has a meaning. Each change overwrites both, and they must be compared
        // before the next one.
        collectionsAtChange = static_cast<int32_t>(GC_get_gc_no());
        ApplicationRoot::ChangeLevel(level);
    }
    void LoadLevel() override
    {
        collectionsAtLoad = static_cast<int32_t>(GC_get_gc_no());
        ApplicationRoot::LoadLevel();
    }
    void UnloadLevel() override
    {
        ++unloads;
        ApplicationRoot::UnloadLevel();
    }
    int32_t collectionsAtChange;
    int32_t collectionsAtLoad;
    int32_t unloads;
};

} // namespace GameEngineTests

// Registration makes the class known by name, so that objects created from the compiled content
// can be of this type. The casts to the recording types in the fixture depend on it.
ZELKOR_REGISTER_CLASS(GameEngineTests::RecordingPersistent, "GameEngineTests", "RecordingPersistent", "Game")
{
    ZELKOR_FIELD(setUps, Public);
    ZELKOR_FIELD(unloads, Public);
    ZELKOR_FIELD(loads, Public);
}
ZELKOR_REGISTER_CLASS(GameEngineTests::RecordingController, "GameEngineTests", "RecordingController", "Game")
{
    ZELKOR_FIELD(setUps, Public);
    ZELKOR_FIELD(tearDowns, Public);
}
ZELKOR_REGISTER_CLASS(GameEngineTests::RecordingRoot, "GameEngineTests", "RecordingRoot", "Game")
{
    ZELKOR_FIELD(collectionsAtChange, Public);
    ZELKOR_FIELD(collectionsAtLoad, Public);
    ZELKOR_FIELD(unloads, Public);
}

namespace
{
namespace fs = std::filesystem;
namespace api = OrvexEngine;
using GameEngineTests::RecordingController;
using GameEngineTests::RecordingPersistent;
using GameEngineTests::RecordingRoot;
using Quenmoor::GameLevel;

// Uses the engine's own conversion to bool, which is false for null and also for an object that
// has been destroyed while its script side is still referenced. A plain null check would miss the
// second case.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// One engine and one root serve the whole suite, so each test inherits the level the previous one
// left. A test that ends without a loaded game level, or takes the first persistent object away,
// must call BackToTheGameLevel. What the very first change did is copied into statics, because the
// live counters move on with later tests.
class ApplicationRootEngineTest : public ::testing::Test
{
protected:
    // Compiles the fixture, starts the player's managers from its mainData
    // and loads scene 0 (the root wakes) and runs one frame (the root starts).
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        // The engine takes its time from s_Now, which only Frame moves on.
        compiledengine::Start(s_Engine, "gamelevels", "test_game_engine", [] { return s_Now; });
        // A fatal assertion inside Start returns from Start alone, so it has to be checked for
        // here before going on.
        if (::testing::Test::HasFatalFailure())
            return;
        // Capture must be on before the scene loads, or the lines written while the root wakes
        // would be lost.
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        ASSERT_TRUE(PlayerInitEngineGraphics()) << quiet.Text();
        // Comes before the scene is loaded, since waking the root fills ApplicationRoot::Instance,
        // which is read right after.
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        s_WokenRoot = Quenmoor::ApplicationRoot::Instance.Get();
        // Taken before the first frame, so these lines belong to the waking alone and not to the
        // start.
        s_LinesAtWake = DravikPlugins::TakeSystemLogEntries();
        Frame();
        // What the start's change did, before any test changes the level.
        if (auto* root = zelkor::As<RecordingRoot>(s_WokenRoot))
        {
            s_StartUnloads = root->unloads;
            s_StartCollected = root->collectionsAtLoad != root->collectionsAtChange;
            if (auto* first = zelkor::As<RecordingPersistent>(root->firstPersistent.Get()))
                s_StartPersistentUnloads = first->unloads;
        }
        // Set last: any earlier return leaves it false, and SetUp then fails each test instead of
        // letting it run on a half-started engine.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        compiledengine::Stop(s_Engine);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        root = zelkor::As<RecordingRoot>(s_WokenRoot);
        ASSERT_NE(root, nullptr);
        // Throws away what earlier tests logged, so Errors() speaks only of the current one.
        DravikPlugins::TakeSystemLogEntries();
    }
    static void Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
    }
    // Empties the log as it reads, and lines that are no errors are dropped with it. A second call
    // therefore reports only what came after the first.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("]-Error-") != std::string::npos)
                errors.push_back(std::move(line));
        return errors;
    }
    RecordingController* Controller() { return zelkor::As<RecordingController>(root->levelController.Get()); }
    RecordingPersistent* First() { return zelkor::As<RecordingPersistent>(root->firstPersistent.Get()); }
    // Back to a loaded game level with its first persistent object.
    void BackToTheGameLevel(RecordingPersistent* first)
    {
        // Put back before the change, so that the object gets its calls during this change again.
        root->firstPersistent = first;
        root->ChangeLevel(GameLevel::Game);
        ASSERT_TRUE(Alive(Controller()));
        DravikPlugins::TakeSystemLogEntries();
    }

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
    static inline Quenmoor::ApplicationRoot* s_WokenRoot = nullptr;
    static inline std::vector<std::string> s_LinesAtWake;
    // These starting values are ones the test of the first change rejects, so a cast that fails
    // during setup cannot pass unnoticed.
    static inline int32_t s_StartUnloads = -1;
    static inline int32_t s_StartPersistentUnloads = -1;
    static inline bool s_StartCollected = true;

    ConsoleCapture console;
    RecordingRoot* root = nullptr;
};

TEST_F(ApplicationRootEngineTest, WakingMakesBothPersistentObjectsAndStartingLoadsTheGameLevel)
{
    for (const std::string& line : s_LinesAtWake)
        EXPECT_EQ(line.find("]-Error-"), std::string::npos) << line;
    ASSERT_TRUE(Alive(root->firstPersistent.Get()));
    ASSERT_TRUE(Alive(root->secondPersistent.Get()));
    EXPECT_EQ(zelkor::As<RecordingPersistent>(root->secondPersistent.Get())->setUps, 1);
    // Only a lower bound is asked of the first object, whose count is read from the live object.
    EXPECT_GE(First()->setUps, 1);
    // The clones are named after their paths.
    EXPECT_EQ(root->firstPersistent->get_gameObject()->get_name()->ToUtf8(), "Resource:Services/Persistent");
}

TEST_F(ApplicationRootEngineTest, TheFirstChangeUnloadsNothingAndCollectsNothing)
{
    // Read from the copies made after the first frame. At that point no level had been loaded yet,
    // so there was nothing to unload.
    EXPECT_EQ(s_StartUnloads, 0);
    EXPECT_EQ(s_StartPersistentUnloads, 0);
    EXPECT_FALSE(s_StartCollected);
    EXPECT_EQ(root->currentLevel, GameLevel::Game);
    RecordingController* controller = Controller();
    ASSERT_TRUE(Alive(controller));
    EXPECT_EQ(controller->setUps, 1);
    // The controller base made its parts from the configured names, the
    // main component's in another letter case.
    EXPECT_NE(zelkor::As<Quenmoor::TouchInput>(controller->mainComponent.Get()), nullptr);
    EXPECT_NE(zelkor::As<Quenmoor::RunnerInputController>(controller->GetPlayerSlot(0)), nullptr);
    ASSERT_TRUE(controller->levelPrefabInstance);
    EXPECT_EQ(controller->levelPrefabInstance->get_gameObject()->get_name()->ToUtf8(), "Resource:Levels/Decor");
}

TEST_F(ApplicationRootEngineTest, ChangingToTheCurrentLevelUnloadsCollectsAndReloadsIt)
{
    RecordingController* before = Controller();
    ASSERT_TRUE(Alive(before));
    // Fetched before the change, while the controller is still alive to lead to it.
    api::GameObject* decor = before->levelPrefabInstance->get_gameObject();
    // The persistent object is shared by the suite and earlier changes have raised its counters,
    // so only the growth by one can be checked.
    const int32_t unloadsBefore = First()->unloads;
    const int32_t loadsBefore = First()->loads;
    root->ChangeLevel(GameLevel::Game);
    // The destroyed controller's script object is still referenced here, so its counters remain
    // readable.
    EXPECT_EQ(before->tearDowns, 1);
    EXPECT_FALSE(Alive(before));
    EXPECT_FALSE(Alive(decor));
    EXPECT_EQ(First()->unloads, unloadsBefore + 1);
    EXPECT_EQ(First()->loads, loadsBefore + 1);
    EXPECT_GT(root->collectionsAtLoad, root->collectionsAtChange);
    RecordingController* after = Controller();
    ASSERT_TRUE(Alive(after));
    EXPECT_NE(after->GetInstanceID(), before->GetInstanceID());
    EXPECT_EQ(after->setUps, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ApplicationRootEngineTest, ALevelEqualToThePathCountIsRefusedWithBothNumbers)
{
    RecordingController* before = Controller();
    ASSERT_TRUE(Alive(before));
    // Levels index the path list from 0, so with 4 paths the last valid one is 3 and the count
    // itself is the first value past the end.
    const auto level = static_cast<GameLevel>(root->levelPrefabPaths->get_Count());
    root->ChangeLevel(level);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Level 4 has no prefab path (there are 4)"), std::string::npos) << errors[0];
    EXPECT_EQ(root->levelController.Get(), before); // unchanged, though unloaded
    EXPECT_FALSE(Alive(before));
    // The current level takes the refused number even though nothing was loaded for it.
    EXPECT_EQ(root->currentLevel, level);
    BackToTheGameLevel(First());
}

TEST_F(ApplicationRootEngineTest, AChangeAfterALevelThatFailedToLoadStillLoadsTheNextOne)
{
    RecordingPersistent* first = First();
    // Levels 2 and 3 are within the 4 paths, so they pass the range check and fail only when
    // loaded, leaving an error and no live controller.
    for (GameLevel failing : {static_cast<GameLevel>(2), static_cast<GameLevel>(3)})
    {
        root->ChangeLevel(failing);
        EXPECT_FALSE(Alive(Controller()));
        EXPECT_FALSE(Errors().empty());
        // The unloading half of this change meets a controller that is already gone and must get
        // past it without throwing.
        ASSERT_NO_THROW(root->ChangeLevel(GameLevel::Game));
        EXPECT_TRUE(Alive(Controller()));
        EXPECT_TRUE(Errors().empty());
    }
    EXPECT_EQ(First(), first);
}

TEST_F(ApplicationRootEngineTest, AChangeWithoutTheFirstPersistentObjectStillSwitchesLevels)
{
    // Held in a local because the root's own reference is cleared next, and it is needed to
    // restore the root at the end.
    RecordingPersistent* first = First();
    RecordingController* before = Controller();
    root->firstPersistent = nullptr;
    ASSERT_NO_THROW(root->ChangeLevel(GameLevel::Game));
    EXPECT_EQ(before->tearDowns, 1);
    EXPECT_FALSE(Alive(before));
    EXPECT_TRUE(Alive(Controller()));
    BackToTheGameLevel(first);
}

TEST_F(ApplicationRootEngineTest, SpawnedPrefabsAreRealClonesPlacedAndDestroyedThroughTheBase)
{
    RecordingController* controller = Controller();
    ASSERT_TRUE(Alive(controller));
    Quenmoor::SpawnedObject* spawned =
        controller->SpawnPrefab(ZSTR("Characters/Runner"), api::Vector3(4, 5, 6), api::Quaternion(0, 0, 0, 1));
    ASSERT_TRUE(Alive(spawned));
    EXPECT_EQ(controller->spawned->get_Count(), 1);
    EXPECT_EQ(spawned->get_transform()->get_position().z, 6.0f);
    // The game object is fetched while the component is alive, since the component cannot be asked
    // for it after the destruction.
    api::GameObject* clone = spawned->get_gameObject();
    controller->DestroySpawned(spawned, true);
    // The controller forgets the object at once, while the clone itself lasts until the frame
    // ends.
    EXPECT_EQ(controller->spawned->get_Count(), 0);
    Frame(); // Destroy takes effect at the end of the frame
    EXPECT_FALSE(Alive(clone));
}

} // namespace
