// The sound manager over stand-in audio sources: one-shots once a frame and
// the long voice's timer, the alternate voice, the unscaled ticks, the combo
// pitch chain, the volumes and their preferences, and the fades on the loop
// channels (with a stop that arrives during a fade-in).
#include "Game/Content/Sound/GameSoundManager.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "Tests/Game/Content/ContentWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using OrvexEngine::AudioClip;
using OrvexEngine::AudioSource;
using Quenmoor::GameSoundManager;
using Quenmoor::SoundId;

class GameSoundManagerTest : public runnerworld::RunnerTest
{
protected:
    // The order matters: the clips must be registered and the sources assigned before Awake and
    // Start, since Start already sets volumes on the sources.
    void SetUp() override
    {
        RunnerTest::SetUp();
        settingsworld::Reset();
        contentworld::Reset();
        Quenmoor::QMGameRunner::Current()->runner = runner;
        // The ride loops depend on this flag, so it starts as false for each test; the last test
        // sets it.
        Quenmoor::QMGameRunner::Current()->runEnding = false;
        for (int32_t id = 0; id < Quenmoor::kSoundIdCount; ++id)
        {
            // The ids 37 and 43 are the long voice and its alternate, six apart. Their clips last
            // 2 seconds so that a test can step to a point inside the clip and then past its end;
            // the others last half a second.
            clips[id] = settingsworld::MakeClip(id == 37 || id == 43 ? 2.0f : 0.5f);
            fakehierarchy::AddResource((std::string("Sounds/") + Quenmoor::SoundIdName(id)).c_str(), clips[id]);
        }
        OrvexEngine::GameObject* object = fakehierarchy::Make("Sounds");
        sound = object->AddComponent<GameSoundManager>();
        for (GameSoundManager::Source* source :
             {&sound->musicSource, &sound->effectSource, &sound->voiceSource, &sound->effect4LoopSource,
              &sound->effect8LoopSource, &sound->comboSource, &sound->effect3LoopSource, &sound->extraEffectSourceA,
              &sound->effect7LoopSource, &sound->state2LoopSource, &sound->ambientSourceA, &sound->ambientSourceB,
              &sound->switchSourceA, &sound->switchSourceB, &sound->switchSourceC, &sound->switchSourceD,
              &sound->state6LoopSource, &sound->extraEffectSourceB, &sound->state7LoopSource})
            *source = fakehierarchy::Make("source")->AddComponent<AudioSource>();
        sound->Awake();
        sound->Start();
        // Clears whatever was recorded during the set-up, so each test counts only its own sounds.
        contentworld::Get().oneShots.clear();
    }
    // One update with the given time step. Time stands still between calls, so everything a test
    // plays between two of them belongs to the same frame.
    void Frame(float seconds)
    {
        gameworld::SetDeltaTime(seconds);
        sound->Update();
    }
    // The ids of the clips played once, in order.
    std::vector<int32_t> Played()
    {
        std::vector<int32_t> ids;
        for (const contentworld::OneShot& shot : contentworld::Get().oneShots)
            for (int32_t id = 0; id < Quenmoor::kSoundIdCount; ++id)
                if (shot.clip == clips[id])
                    ids.push_back(id);
        return ids;
    }
    float Volume(AudioSource* source) { return settingsworld::Get().sources[source].volume; }

    AudioClip* clips[Quenmoor::kSoundIdCount] = {};
    GameSoundManager* sound = nullptr;
};

TEST_F(GameSoundManagerTest, AnIdPlaysOnceAFrameAndTheLongVoiceWaitsForItsClipOnBothVoices)
{
    sound->PlaySound(5, 1.0f, 1.0f, nullptr);
    // The second call falls in the same frame and is dropped; after the next update the same id
    // plays again.
    sound->PlaySound(5, 1.0f, 1.0f, nullptr);
    EXPECT_EQ(Played(), (std::vector<int32_t>{5}));
    Frame(0.1f);
    sound->PlaySound(5, 1.0f, 1.0f, nullptr);
    EXPECT_EQ(Played(), (std::vector<int32_t>{5, 5}));

    contentworld::Get().oneShots.clear();
    // The clip starts at 0 and lasts 2 seconds. At 1.0 both voices are refused, the alternate too,
    // though it has another id. At 2.1 the clip is over and the alternate plays, which is why 43
    // follows 37.
    sound->PlaySound(37, 1.0f, 1.0f, nullptr);
    Frame(1.0f);
    sound->PlaySound(37, 1.0f, 1.0f, nullptr);
    sound->PlayVoice(37, true, 1.0f, 1.0f);
    Frame(1.1f);
    sound->PlayVoice(37, true, 1.0f, 1.0f);
    EXPECT_EQ(Played(), (std::vector<int32_t>{37, 43}));
}

TEST_F(GameSoundManagerTest, TheAlternateVoicePlaysSixIdsOnAndTicksIgnoreTheEffectsVolume)
{
    // With the flag set, 35 becomes 41, and it goes to the voice source.
    sound->PlayVoice(35, true, 1.0f, 1.0f);
    EXPECT_EQ(Played(), (std::vector<int32_t>{41}));
    EXPECT_EQ(contentworld::Get().oneShots.back().source, sound->voiceSource.Get());

    contentworld::Get().oneShots.clear();
    // At volume 0 the effect is still played and recorded, with 1.0 scaled down to 0, while its
    // pitch of 1.3 is untouched. The tick keeps the 0.6 it was given.
    sound->SetEffectsVolume(0.0f);
    sound->PlaySound(5, 1.0f, 1.3f, nullptr);
    sound->PlayTickA(0.6f, 1.0f);
    ASSERT_EQ(Played(), (std::vector<int32_t>{5, 31}));
    EXPECT_EQ(contentworld::Get().oneShots[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(contentworld::Get().oneShots[0].pitch, 1.3f);
    EXPECT_FLOAT_EQ(contentworld::Get().oneShots[1].volume, 0.6f);
}

// The prize wheel's four sounds: its tick (31) and stop (0) once a frame, its
// spin and approach loops on the first two switched sources.
TEST_F(GameSoundManagerTest, TheWheelsTickAndStopPlayOnceAFrameAndItsLoopsSwitchTheirOwnSources)
{
    sound->PlayWheelTick(1.0f, 1.0f);
    sound->PlayWheelTick(1.0f, 1.0f);
    sound->PlayWheelStop(1.0f, 1.0f);
    EXPECT_EQ(Played(), (std::vector<int32_t>{31, 0}));
    auto playing = [&](AudioSource* source) { return settingsworld::Get().sources[source].playing; };
    sound->SetWheelSpinLoop(true);
    EXPECT_TRUE(playing(sound->switchSourceA.Get()));
    EXPECT_FALSE(playing(sound->switchSourceB.Get()));
    // The approach loop starts before the spin loop stops, so both run for a moment; stopping the
    // first must not silence the second.
    sound->SetWheelApproachLoop(true);
    sound->SetWheelSpinLoop(false);
    EXPECT_FALSE(playing(sound->switchSourceA.Get()));
    EXPECT_TRUE(playing(sound->switchSourceB.Get()));
}

TEST_F(GameSoundManagerTest, QuickCombosClimbByATenthAndALongerGapOrTheFiftiethStartsOver)
{
    settingsworld::Get().sources[sound->comboSource.Get()].clip = clips[9];
    auto pitch = [&] { return settingsworld::Get().sources[sound->comboSource.Get()].pitch; };
    std::vector<float> pitches;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The first combo of a fresh manager already sounds at 0.6, a step above the 0.5 a
        // restarted chain begins with. Gaps of 0.5 seconds keep the chain going.
        sound->PlayCombo();
        pitches.push_back(pitch());
        Frame(0.5f);
    }
    EXPECT_NEAR(pitches[0], 0.6f, 1e-5f);
    EXPECT_NEAR(pitches[1], 0.7f, 1e-5f);
    EXPECT_NEAR(pitches[2], 0.8f, 1e-5f);
    // The loop above ended with half a second of its own, so the gap before the next combo is 1.1
    // seconds, long enough to start over.
    Frame(0.6f);
    sound->PlayCombo();
    EXPECT_NEAR(pitch(), 0.5f, 1e-5f);
    // From that fresh chain the 49th quick repeat is the top, the 50th
    // starts over.
    for (int32_t i = 1; i <= 49; ++i)
    {
        Frame(0.1f);
        sound->PlayCombo();
    }
    // Starting at 0.5, 49 steps of a tenth give 0.5 + 4.9 = 5.4. One more quick combo would be the
    // fiftieth and falls back to 0.5.
    EXPECT_NEAR(pitch(), 5.4f, 1e-5f);
    Frame(0.1f);
    sound->PlayCombo();
    EXPECT_NEAR(pitch(), 0.5f, 1e-5f);
    // The shot itself is recorded at full volume although the effects volume is still at its
    // default of 0.75.
    EXPECT_EQ(contentworld::Get().oneShots.back().volume, 1.0f);
}

TEST_F(GameSoundManagerTest, TheEffectsVolumeScalesTheRideAndAmbientLoopsAndAFirstStartStoresTheDefaults)
{
    // The set-up has already run Start with no stored volumes, so these are the defaults, and the
    // music default has been written to the preferences too.
    EXPECT_EQ(sound->GetEffectsVolume(), 0.75f);
    EXPECT_EQ(sound->GetMusicVolume(), 0.5f);
    EXPECT_EQ(contentworld::Get().floats.at("MusicVolume"), 0.5f);
    EXPECT_EQ(Volume(sound->musicSource.Get()), 0.5f);

    // With the effects volume at 1, each loop's volume equals its own factor, so the checks read
    // those factors directly.
    sound->SetEffectsVolume(1.0f);
    EXPECT_FLOAT_EQ(Volume(sound->state6LoopSource.Get()), 0.05f);
    EXPECT_FLOAT_EQ(Volume(sound->state7LoopSource.Get()), 0.08f);
    EXPECT_FLOAT_EQ(Volume(sound->ambientSourceA.Get()), 0.125f);
    EXPECT_FLOAT_EQ(Volume(sound->ambientSourceB.Get()), 0.125f);
    EXPECT_EQ(Volume(sound->voiceSource.Get()), 1.0f);
    EXPECT_EQ(contentworld::Get().floats.at("EffectsVolume"), 1.0f);
}

TEST_F(GameSoundManagerTest, StoredVolumesOutsideTheRangeAreClampedAndOnesThatAreNoNumberBecomeTheDefaults)
{
    contentworld::Get().floats["EffectsVolume"] = 3.0f;
    contentworld::Get().floats["MusicVolume"] = std::numeric_limits<float>::quiet_NaN();
    // The set-up has run Start once already; it is run again so that the values just stored are
    // read. The 3 is cut to 1. A NaN fails every ordered comparison, so a plain range clamp may
    // let it through; it has to become the default.
    sound->Start();
    EXPECT_EQ(sound->GetEffectsVolume(), 1.0f);
    EXPECT_EQ(sound->GetMusicVolume(), 0.5f);
    // The setter keeps the same range as the stored values: -2 becomes 0.
    sound->SetMusicVolume(-2.0f);
    EXPECT_EQ(sound->GetMusicVolume(), 0.0f);
}

TEST_F(GameSoundManagerTest, AZeroLengthFadeInSetsTheFullLevelAtTheNextUpdateAndIsDone)
{
    sound->SetEffectsVolume(1.0f);
    // The last argument is the fade length. Even at 0 the loop starts silent and waits in the
    // fade-in list, and it is the next update that gives it its level.
    sound->SetLoop(clips[20], runner, true, 0.8f, 1.0f, 0.0f);
    AudioSource* source = sound->loopChannels->get_Item(0)->source.Get();
    EXPECT_EQ(Volume(source), 0.0f);
    EXPECT_EQ(sound->fadeIns->get_Count(), 1);
    Frame(0.1f);
    // The requested 0.8 is not the final level: with the effects volume at 1 the source ends at
    // 0.8 * 0.125 = 0.1.
    EXPECT_FLOAT_EQ(Volume(source), 0.1f);
    EXPECT_TRUE(settingsworld::Get().sources[source].playing);
    EXPECT_EQ(sound->fadeIns->get_Count(), 0);

    // Without a clip nothing starts or stops.
    sound->SetLoop(nullptr, runner, true, 1.0f, 1.0f, 0.0f);
    sound->SetLoop(nullptr, runner, false, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(sound->fadeIns->get_Count() + sound->fadeOuts->get_Count(), 0);
}

TEST_F(GameSoundManagerTest, AStopDuringAFadeInLeavesTheRecordOnlyInTheFadeOuts)
{
    sound->SetEffectsVolume(1.0f);
    sound->SetLoop(clips[20], runner, true, 0.8f, 1.0f, 1.0f);
    Frame(0.5f);
    // The stop comes halfway through the one-second fade-in. The record has to leave that list as
    // it joins the fade-outs, or both fades would set the same source's volume on each update.
    sound->SetLoop(clips[20], runner, false, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(sound->fadeIns->get_Count(), 0);
    ASSERT_EQ(sound->fadeOuts->get_Count(), 1);
    // Just over the one second of the fade-out, so it completes within this single update.
    Frame(1.1f);
    EXPECT_EQ(sound->fadeOuts->get_Count(), 0);
    AudioSource* source = sound->loopChannels->get_Item(0)->source.Get();
    EXPECT_FALSE(settingsworld::Get().sources[source].playing);
    EXPECT_EQ(Volume(source), 0.0f);
    // The channel stays in the list after the fade, but its owner is cleared.
    EXPECT_EQ(sound->loopChannels->get_Item(0)->owner.Get(), nullptr);
}

TEST_F(GameSoundManagerTest, TheRunnersRideLoopsPlayOnlyWhileAudible)
{
    runner->state = Quenmoor::RunnerState::PropRide;
    // No call asks for the loop here; the update starts it from the runner's state alone.
    Frame(0.1f);
    EXPECT_TRUE(settingsworld::Get().sources[sound->state2LoopSource.Get()].playing);
    // The controller's end-of-run step: saving is safe and the loops fall silent.
    Quenmoor::QMGameRunner::Current()->runEnding = true;
    Frame(0.1f);
    EXPECT_FALSE(settingsworld::Get().sources[sound->state2LoopSource.Get()].playing);
    // A direct request starts the loop even while the run is ending, and the next update leaves it
    // playing. Its volume is the given 0.5 times the default effects volume: 0.5 * 0.75 = 0.375.
    sound->SetState2Loop(true, 0.5f, -1.0f);
    Frame(0.1f);
    EXPECT_TRUE(settingsworld::Get().sources[sound->state2LoopSource.Get()].playing);
    EXPECT_FLOAT_EQ(Volume(sound->state2LoopSource.Get()), 0.375f);
}

} // namespace
