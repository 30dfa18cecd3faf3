// The game's content components over the real engine, on the sound fixture
// (its 46 silent clips under Sounds/): the sound manager loads every clip by
// its id's name, times the long voice by the real clip's length and fades a
// loop in and out on a channel source it made; the camera clip settings
// apply to a real camera and its rig and restore them, and log instead of
// failing without either; a rotated forward mover still moves along world Z;
// the remote configuration refreshes at most daily on the real preferences
// and a stepped clock, and hands on only whole deferred rows, the second
// list's to the registry's event downloader.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/SmallComponents.h"
#include "Game/Flow/CameraClipSettings.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Settings/Behaviours/AssetSetLoader.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include "Platform/OS/Device.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CameraClipSettings;
using Quenmoor::GameSoundManager;

// A pointer here can outlast its engine object, so the tests ask the object's own conversion
// whether it still exists instead of comparing with nullptr.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The engine is started once for the suite and shared by its tests, so each test clears the game's
// statics on the way in and out and destroys the objects it made.
class ContentEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("sound", "test_game_content_engine"); }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an engine that did not start.
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // Discards what was logged before the test, so that a test counting log lines counts its
        // own.
        DravikPlugins::TakeSystemLogEntries();
    }
    // The objects go first, then a frame runs without them, and the statics are cleared last, so
    // whatever the destruction and that frame run still finds the registry as the test left it.
    void TearDown() override
    {
        // An object already gone, destroyed by the test or along with its parent, is skipped.
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyNow(object);
        Frame();
        Quenmoor::ResetGameStatics();
    }
    // Game objects for a test should come from here: the list is how TearDown finds them, and one
    // left out would live on into the next test.
    api::GameObject* Make(const char* name)
    {
        auto* object = zelkor::New<api::GameObject>(System::String::New(name));
        made.push_back(object);
        return object;
    }
    // A game controller whose camera rig holds a camera.
    Quenmoor::CameraRig* MakeRig()
    {
        auto* controller = Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        Quenmoor::GameRegistry::gameController = controller;
        api::GameObject* holder = Make("GameCamera");
        // Nothing assigns the camera to the rig; it sits on the rig's own object, which is where
        // GetCamera has to find it.
        holder->AddComponent<api::Camera>();
        auto* rig = holder->AddComponent<Quenmoor::CameraRig>();
        rig->pivot = Make("Pivot")->get_transform();
        controller->cameraRig = rig;
        return rig;
    }

    Quenmoor::RemoteConfig* MakeConfig()
    {
        auto* config = Make("Config")->AddComponent<Quenmoor::RemoteConfig>();
        // The two keys differ so that a journal line shows which of them a refresh picked.
        config->assetKey = ZSTR("config.phone");
        config->tabletAssetKey = ZSTR("config.tablet");
        return config;
    }

    ConsoleCapture console;
    std::vector<api::GameObject*> made;
};

TEST_F(ContentEngineTest, TheSoundManagerLoadsEveryClipAndTimesTheLongVoiceByItsLength)
{
    api::GameObject* object = Make("Sounds");
    auto* sound = object->AddComponent<GameSoundManager>();
    // Both sources are in place before the first frame, which gives the manager its chance to
    // start.
    sound->effectSource = object->AddComponent<api::AudioSource>();
    sound->voiceSource = object->AddComponent<api::AudioSource>();
    Frame();
    ASSERT_EQ(GameSoundManager::GetInstance(), sound);
    for (int32_t id = 0; id < Quenmoor::kSoundIdCount; ++id)
        EXPECT_TRUE(Alive(sound->GetClip(id))) << Quenmoor::SoundIdName(id);
    EXPECT_NEAR(sound->GetClip(37)->get_length(), 2.0f, 0.01f);
    // The four loop channels and the fade channel are sources of their own.
    EXPECT_EQ(sound->loopChannels->get_Count(), 4);
    EXPECT_TRUE(Alive(sound->fadeSource.Get()));

    sound->PlayVoice(37, false, 1.0f, 1.0f);
    // The clip lasts 2.0 seconds, so a timer above 1.9 must have come from its length; the margin
    // leaves room for the tolerance above.
    EXPECT_GT(sound->longSoundTimer, 1.9f);
    // Emptied so that the zero count below speaks for the second call alone: with true as its
    // second argument it adds nothing to the list.
    sound->playedThisFrame->Clear();
    sound->PlayVoice(37, true, 1.0f, 1.0f);
    EXPECT_GT(sound->longSoundTimer, 1.9f);
    EXPECT_EQ(sound->playedThisFrame->get_Count(), 0);
}

// Only its instance ID outlives the call: no script reference to the clip
// is left where the sweep could see it.
int32_t LoadClipAndForgetIt(const char* path)
{
    return api::Resources::Load<api::AudioClip>(System::String::New(path))->GetInstanceID();
}

TEST_F(ContentEngineTest, TheSoundManagersClipsSurviveTheUnusedAssetSweepAndAnUnheldClipGoes)
{
    api::GameObject* object = Make("Sounds");
    auto* sound = object->AddComponent<GameSoundManager>();
    sound->effectSource = object->AddComponent<api::AudioSource>();
    Frame();
    ASSERT_TRUE(Alive(sound->GetClip(12)));
    // The manager keeps its clips in a list of its own, which no field of
    // its script serializes.
    api::AudioClip* coin = sound->GetClip(12);
    // The clip is kept as a plain number because a pointer held in this function could itself
    // count as a reference during the sweep.
    const int32_t unheld = LoadClipAndForgetIt("Sounds/Effect45");
    // The manager loaded this clip too, so its slot has to let go as well; otherwise the list
    // would keep the clip alive and the last check would fail.
    sound->clips->set_Item(45, nullptr);

    UnloadUnusedAssetsImmediate(true);

    // Stops before 45, the slot emptied above.
    for (int32_t id = 0; id < 45; ++id)
        EXPECT_TRUE(Alive(sound->GetClip(id))) << Quenmoor::SoundIdName(id);
    // The same pointer as before the sweep shows that the clip was kept, not dropped and loaded
    // again.
    EXPECT_EQ(sound->GetClip(12), coin);
    EXPECT_EQ(FindLiveObject(unheld), nullptr);
}

TEST_F(ContentEngineTest, ALoopFadesInOnARealChannelSourceAndStopsWhenItsFadeOutEnds)
{
    api::GameObject* object = Make("Sounds");
    auto* sound = object->AddComponent<GameSoundManager>();
    Frame();
    // At full effects volume the source's volume can be compared with the fade's own value, with
    // no further scaling.
    sound->SetEffectsVolume(1.0f);
    api::GameObject* owner = Make("Piece");
    sound->SetLoop(sound->GetClip(20), owner, true, 0.8f, 1.0f, 0.0f);
    // No loop has been started yet, so this one takes the first channel.
    api::AudioSource* source = sound->loopChannels->get_Item(0)->source.Get();
    // The fades are stepped by hand rather than through Frame, so the volumes follow from the
    // times given here and not from the frame length.
    sound->UpdateFades(0.1f);
    EXPECT_NEAR(source->get_volume(), 0.1f, 1e-5f);
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_TRUE(source->get_loop());
    sound->SetLoop(sound->GetClip(20), owner, false, 1.0f, 1.0f, 0.5f);
    sound->UpdateFades(0.25f);
    // Half of the 0.5 second fade-out has passed, so half of the volume the loop had reached is
    // left: 0.1 * (1 - 0.25 / 0.5) = 0.05. The fade starts from the current volume, not from full.
    EXPECT_NEAR(source->get_volume(), 0.05f, 1e-5f);
    // 0.25 + 0.3 = 0.55 seconds, past the end of the 0.5 second fade, so a step that overshoots
    // must still stop the source.
    sound->UpdateFades(0.3f);
    EXPECT_FALSE(source->get_isPlaying());
    // The channel also gives up its owner, which would otherwise still appear to hold it.
    EXPECT_EQ(sound->loopChannels->get_Item(0)->owner.Get(), nullptr);
}

TEST_F(ContentEngineTest, ApplyThenRestoreLeavesTheCameraAndRigAsTheyWereAndASecondApplyKeepsTheApplied)
{
    Quenmoor::CameraRig* rig = MakeRig();
    api::Camera* camera = rig->GetCamera();
    ASSERT_TRUE(Alive(camera));
    // The starting values all differ from the applied ones, so neither an Apply nor a Restore that
    // did nothing could pass.
    camera->set_nearClipPlane(0.3f);
    camera->set_farClipPlane(1000.0f);
    camera->set_backgroundColor(api::Color(0.1f, 0.2f, 0.3f, 1.0f));
    // The rig remembers a far clip of its own beside the camera's, and both have to be changed and
    // put back together.
    rig->SetSavedFarClip(1000.0f);
    auto* clips = Make("Clips")->AddComponent<CameraClipSettings>();

    clips->Apply();
    EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->get_farClipPlane(), 77.0f);
    EXPECT_FLOAT_EQ(rig->GetSavedFarClip(), 77.0f);
    EXPECT_FLOAT_EQ(camera->get_backgroundColor().g, 0.68f);
    clips->Restore();
    EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(camera->get_farClipPlane(), 1000.0f);
    EXPECT_FLOAT_EQ(rig->GetSavedFarClip(), 1000.0f);
    EXPECT_FLOAT_EQ(camera->get_backgroundColor().b, 0.3f);

    // Each Apply saves what the camera holds at that moment. The first saves 0.3 and 1000, the
    // second replaces them with the applied 0.5 and 77, and those are what Restore then puts back.
    clips->Apply();
    clips->Apply();
    clips->Restore();
    EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->get_farClipPlane(), 77.0f);
    EXPECT_FLOAT_EQ(rig->GetSavedFarClip(), 77.0f);
}

TEST_F(ContentEngineTest, ClipSettingsWithoutAControllerOrCameraLogAndChangeNothing)
{
    auto* clips = Make("Clips")->AddComponent<CameraClipSettings>();
    clips->nearClip = 2.0f;
    clips->Apply();
    clips->Restore();
    Quenmoor::CameraRig* rig = MakeRig();
    // Destroyed at once, so that the camera is already gone when the next line applies the
    // settings.
    api::Object::DestroyImmediate(rig->GetCamera(), false);
    clips->Apply();
    // Still the initial value: a call that finds no camera must not save anything, nor take up the
    // 2.0 set above.
    EXPECT_EQ(clips->savedNearClip, 0.5f);
    int32_t errors = 0;
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        if (line.find("No game camera for the clip settings") != std::string::npos)
            ++errors;
    // One each for Apply and Restore without a controller, and one for the Apply whose rig has
    // lost its camera.
    EXPECT_EQ(errors, 3);
}

TEST_F(ContentEngineTest, ARotatedForwardMoverMovesAlongWorldZAndANegativeSpeedBackwards)
{
    api::GameObject* object = Make("Mover");
    auto* mover = object->AddComponent<Quenmoor::ForwardMover>();
    // A quarter turn about Y points the object's own forward along X, so movement along Z alone
    // shows that the rotation is ignored.
    object->get_transform()->set_rotation(api::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const api::Vector3 start = object->get_transform()->get_position();
    Frame();
    const api::Vector3 moved = object->get_transform()->get_position();
    EXPECT_NEAR(moved.x, start.x, 1e-4f);
    EXPECT_NEAR(moved.y, start.y, 1e-4f);
    // The speed has not been set yet, so this is the initial 10 units a second over one frame of
    // 1/60 second, about 0.167.
    EXPECT_NEAR(moved.z - start.z, 10.0f / 60.0f, 1e-3f);
    mover->speed = -6.0f;
    Frame();
    // -6 / 60 = -0.1 for the one frame.
    EXPECT_NEAR(object->get_transform()->get_position().z - moved.z, -0.1f, 1e-3f);
    mover->speed = 0.0f;
    const api::Vector3 held = object->get_transform()->get_position();
    Frame();
    EXPECT_EQ(object->get_transform()->get_position().z, held.z);
}

TEST_F(ContentEngineTest, TheDataManagerRefreshesTheAssetSetLoaderOnItsOwnObjectAndNothingWithoutOne)
{
    auto* manager = Make("Manager")->AddComponent<Quenmoor::GameDataManager>();
    // Without a loader the call must simply return, and must not create one.
    manager->RefreshResourceSlots();
    EXPECT_EQ(Quenmoor::AssetSetLoader::GetInstance(), nullptr);
    auto* loader = manager->get_gameObject()->AddComponent<Quenmoor::AssetSetLoader>();
    manager->RefreshResourceSlots();
    EXPECT_EQ(Quenmoor::AssetSetLoader::GetInstance(), loader);
}

// ---- Remote configuration --------------------------------------------------------------

constexpr int64_t kHourTicks = 36000000000LL;
// The clock is installed as plain functions, which carry no state, so the time they report is kept
// in a global.
int64_t g_UtcTicks = 0;

int64_t ClockTicks()
{
    return g_UtcTicks;
}

// The offset is the same whatever time is asked about, so no daylight saving change can shift a
// stamp.
int64_t OneHourEast(int64_t)
{
    return kHourTicks;
}

int32_t g_Completions = 0;

void CountCompletion()
{
    ++g_Completions;
}

// The stepped clock (one hour east of UTC) and a fresh preference for one
// test; the system's clock again after it.
struct ConfigStage
{
    ConfigStage()
    {
        // Noon UTC is 13:00 on the local clock, and StampIn counts its hours from that local time.
        g_UtcTicks = System::DateTime::Make(2026, 3, 1, 12, 0, 0).get_Ticks();
        g_Completions = 0;
        System::DateTime::SetClock(&ClockTicks, &OneHourEast);
        // The preferences are the real ones and outlast a test, so a stamp left by an earlier one
        // would decide whether this one is due.
        api::PlayerPrefs::DeleteKey(Quenmoor::RemoteConfig::NextRefreshKey());
        Quenmoor::RemoteConfigJournal().Clear();
    }
    // The clock is shared by the whole process; left in place, it would stand still for every
    // later test.
    ~ConfigStage() { System::DateTime::SetClock(nullptr, nullptr); }
};

std::vector<std::string> Begins()
{
    return Quenmoor::RemoteConfigJournal().With("RemoteConfigDownloader.Begin");
}
// A missing preference and an empty one both read as empty text here.
std::string Stamp()
{
    return api::PlayerPrefs::GetString(Quenmoor::RemoteConfig::NextRefreshKey(), ZSTR(""))->ToUtf8();
}
// Counts from the stepped clock at the time of the call, so the same hours give a different text
// after Advance.
std::string StampIn(double hours)
{
    return Quenmoor::RemoteConfig::StampText(System::DateTime::get_Now().AddHours(hours))->ToUtf8();
}
void Advance(double hours)
{
    g_UtcTicks += static_cast<int64_t>(hours * kHourTicks);
}

TEST_F(ContentEngineTest, TheFirstStartRefreshesUndueAndADayLaterAScreensRequestIsDue)
{
    ConfigStage stage;
    Quenmoor::RemoteConfig* config = MakeConfig();
    Quenmoor::RemoteConfig::Subscribe(nullptr, nullptr,
                                      Quenmoor::RemoteConfig::CompletedHandler::Bind(&CountCompletion));
    Frame();
    Frame();
    // Two frames have run and there is one entry, so the component begins a refresh when it starts
    // and not on every update.
    EXPECT_EQ(Begins(), std::vector<std::string>{"RemoteConfigDownloader.Begin config.phone 0 notdue"});
    EXPECT_EQ(Stamp(), StampIn(24.0));
    // Kept as text now, because StampIn(24.0) will mean a later time once the clock moves.
    const std::string stored = Stamp();

    // The test never added a downloader, so the refresh must have put it on the configuration's
    // own object.
    auto* downloader = config->get_gameObject()->GetComponent<Quenmoor::RemoteConfigDownloader>();
    ASSERT_TRUE(Alive(downloader));
    // Completion is raised by hand, which checks the path to the subscriber without a real
    // download.
    downloader->completedHandler->Invoke();
    EXPECT_EQ(g_Completions, 1);

    // 23 hours is still inside the 24 hour stamp, so nothing begins; two more make 25 and the next
    // request is due.
    Advance(23.0);
    config->Refresh(false);
    EXPECT_EQ(Begins().size(), 1u);
    Advance(2.0);
    config->Refresh(false);
    EXPECT_EQ(Begins().back(), "RemoteConfigDownloader.Begin config.phone 0 due");
    // Beginning a due refresh does not move the stamp by itself.
    EXPECT_EQ(Stamp(), stored);
    Quenmoor::RemoteConfig::ResetForTests();
}

TEST_F(ContentEngineTest, WithoutTheDailyLimitOrWithANewConfigVersionEveryRequestRefreshes)
{
    ConfigStage stage;
    Quenmoor::RemoteConfig* config = MakeConfig();
    // Ten hours ahead, so by the stamp alone no request below would be due.
    api::PlayerPrefs::SetString(Quenmoor::RemoteConfig::NextRefreshKey(), System::String::New(StampIn(10.0).c_str()));
    config->ignoreDailyLimit = true;
    config->Refresh(false);
    config->Refresh(false);
    EXPECT_EQ(Begins().size(), 2u);

    config->ignoreDailyLimit = false;
    // The stamp holds again as soon as the limit is back, so the count stays at two.
    config->Refresh(false);
    EXPECT_EQ(Begins().size(), 2u);
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    // A changed configuration version overrides the same stamp that just held the request back.
    Quenmoor::GameDataManager::instance->configVersionChanged = true;
    config->Refresh(false);
    EXPECT_EQ(Begins().size(), 3u);
}

TEST_F(ContentEngineTest, AnUnreadableStampIsDueOnceIsRewrittenAndLogged)
{
    ConfigStage stage;
    Quenmoor::RemoteConfig* config = MakeConfig();
    // No number at all, an empty text, a number with letters after it and a negative number: each
    // has to count as unreadable, not be read in part.
    for (const char* text : {"soon", "", "12abc", "-1"})
    {
        SCOPED_TRACE(text);
        api::PlayerPrefs::SetString(Quenmoor::RemoteConfig::NextRefreshKey(), System::String::New(text));
        // Journal and log are emptied for each text, so the counts of one belong only to it.
        Quenmoor::RemoteConfigJournal().Clear();
        DravikPlugins::TakeSystemLogEntries();
        EXPECT_NO_THROW(config->Refresh(false));
        EXPECT_EQ(Begins(), std::vector<std::string>{"RemoteConfigDownloader.Begin config.phone 0 due"});
        EXPECT_EQ(Stamp(), StampIn(24.0));
        int32_t warnings = 0;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            warnings += line.find("Unreadable remoteConfigNextRefresh") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        // The rewritten stamp is now 24 hours ahead, so the second request begins nothing.
        config->Refresh(false);
        EXPECT_EQ(Begins().size(), 1u);
    }
}

TEST_F(ContentEngineTest, OnATabletTheTabletKeyIsFetchedEvenWhenEmpty)
{
    ConfigStage stage;
    OSDeviceSetModelIdentifier("iPad4,4");
    // Made without MakeConfig, so the tablet key keeps its initial empty value.
    auto* config = Make("Config")->AddComponent<Quenmoor::RemoteConfig>();
    config->Refresh(true);
    // The identifier is process-wide, so it is put back as soon as the refresh has read it.
    OSDeviceSetModelIdentifier("");
    // The two spaces enclose the empty key: the refresh begins with it rather than being dropped.
    EXPECT_EQ(Begins(), std::vector<std::string>{"RemoteConfigDownloader.Begin  0 notdue"});
}

TEST_F(ContentEngineTest, OnlyDeferredRowsOfThreeFieldsReachTheInventoryAndTheEventDownloader)
{
    ConfigStage stage;
    Quenmoor::RemoteConfig* config = MakeConfig();
    auto row = [](std::initializer_list<const char*> fields)
    {
        auto* array = System::Array<System::String*>::New(static_cast<int32_t>(fields.size()));
        int32_t i = 0;
        for (const char* field : fields)
            array->Data()[i++] = System::String::New(field);
        return array;
    };
    // Of these three rows only the second has exactly three fields; the short one and the null one
    // must be passed over without stopping the rest.
    config->configData->deferredRowsA->Add(row({"a", "b"}));
    config->configData->deferredRowsA->Add(row({"give", "7", "2"}));
    config->configData->deferredRowsA->Add(nullptr);
    // Event 3 runs through 2 March; event 4's row has a field too many.
    config->configData->deferredRowsB->Add(
        row({"events", "1", R"({"id":4,"minVersion":1,"start":1772323200,"end":1772409600})", "w"}));
    // Start and end are 86400 seconds apart and the stage's clock stands halfway between them, so
    // the event is running.
    config->configData->deferredRowsB->Add(
        row({"events", "1", R"({"id":3,"minVersion":1,"start":1772323200,"end":1772409600})"}));
    config->configData->deferredRowsB->Add(nullptr);
    // With no registry or downloader in place nothing is handed on, and the rows stay in their
    // lists: the second pass below applies them without their being added again.
    config->ApplyDeferredRowsA();
    config->ApplyDeferredRowsB();
    EXPECT_TRUE(Quenmoor::RemoteConfigJournal().Entries().empty());
    Quenmoor::CommandRowRegistry::instance = zelkor::New<Quenmoor::CommandRowRegistry>();
    auto* downloader = Make("Registry")->AddComponent<Quenmoor::EventDownloader>();
    Quenmoor::GameRegistry::eventDownloaderComponent = downloader;
    config->ApplyDeferredRowsA();
    config->ApplyDeferredRowsB();
    // The second list leaves no entry here; its row is looked for among the downloader's requests
    // instead.
    EXPECT_EQ(Quenmoor::RemoteConfigJournal().Entries(),
              (std::vector<std::string>{"CommandRowRegistry.ApplyConfigRow give|7|2"}));
    // Event 4's row has four fields and is dropped, which leaves the request for event 3.
    ASSERT_EQ(downloader->requests->get_Count(), 1);
    EXPECT_EQ(downloader->FindRequest(3)->minVersion, 1);
}

// In these literals a doubled backslash is one character, so the input holds a backslash and an n.
// The pair is tried at the start, middle and end, and a lone backslash at the end must stay as it
// is.
TEST(RemoteConfigText, BackslashNBecomesALineFeed)
{
    EXPECT_EQ(Quenmoor::RemoteConfig::UnescapeNewlines(ZSTR("\\nx"))->ToUtf8(), "\nx");
    EXPECT_EQ(Quenmoor::RemoteConfig::UnescapeNewlines(ZSTR("a\\nb\\n"))->ToUtf8(), "a\nb\n");
    EXPECT_EQ(Quenmoor::RemoteConfig::UnescapeNewlines(ZSTR("\\"))->ToUtf8(), "\\");
}

} // namespace
