// Pooled sound objects: linear fades on the game clock, a fade-out that
// stops and frees its object in the same step, fade-ins from silence, the
// lifetime of non-looping clips, the pool's lookups by name and the
// durations that are no durations.
#include "Game/Settings/Sounds/SoundFader.h"

#include "ScriptingAPI/Audio/Audio.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using OrvexEngine::AudioSource;
using Quenmoor::PooledItem;
using Quenmoor::SoundFader;
using Quenmoor::SoundPool;

// The clock is an absolute time that only the test moves, and faders are updated by hand, so each
// expected volume follows from the seconds given to Step.
class SoundFaderTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        settingsworld::Reset();
        pool = fakehierarchy::Make("Sounds")->AddComponent<SoundPool>();
        // With a start at 10 rather than 0, a fade or clip length measured from time zero instead
        // of from the play would show up as already over.
        now = 10.0f;
        gameworld::SetTime(now);
    }
    // A pooled sound object of the pool, as the pool makes them: linked and
    // its fader set up.
    SoundFader* Pooled(const char* name, float clipLength, bool loop)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make(name);
        auto* item = object->AddComponent<PooledItem>();
        auto* source = object->AddComponent<AudioSource>();
        auto* fader = object->AddComponent<SoundFader>();
        // Lookups go by this name on the fader, not by the name of the game object, so it has to
        // be set for PlaySound to find the sound.
        fader->soundName = System::String::New(name);
        settingsworld::SourceState& state = settingsworld::Get().sources[source];
        state.clip = settingsworld::MakeClip(clipLength);
        state.loop = loop;
        pool->items->Add(item);
        pool->OnItemCreated(item);
        return fader;
    }
    // The key is the fader's own source reference, which the tests do not set themselves; it is
    // there once the fader has gone through Pooled.
    settingsworld::SourceState& Source(SoundFader* fader) { return settingsworld::Get().sources[fader->source.Get()]; }
    // The frame step after the clock moved on by step seconds.
    void Step(SoundFader* fader, float step)
    {
        // The clock moves before Update, so the fader sees the new time. A step of 0 runs one more
        // Update at an unchanged time, which applies a pending change without letting a fade
        // progress.
        now += step;
        gameworld::SetTime(now);
        fader->Update();
    }
    // Both halves are required: the pool item must be given back and its object switched off.
    bool Free(SoundFader* fader) { return !fader->poolItem->inUse && !fader->get_gameObject()->get_activeSelf(); }

    SoundPool* pool = nullptr;
    float now = 0.0f;
};

TEST_F(SoundFaderTest, AFadeMovesLinearlyAndHoldsItsTargetWhileTheSoundPlaysOn)
{
    SoundFader* fader = pool->PlaySound(ZSTR("music"), 1.0f, 0.0f);
    ASSERT_EQ(fader, nullptr); // no object has the name yet
    fader = Pooled("music", 0.0f, true);
    ASSERT_EQ(pool->PlaySound(ZSTR("music"), 1.0f, 0.0f), fader);
    Step(fader, 0.1f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 1.0f);
    // From 1.0 to 0.5 over 2 s: after 1 s the volume is 1.0 - 0.5 * 1/2 = 0.75, after 2 s it is
    // 0.5.
    pool->FadeTo(fader, 0.5f, 2.0f, false);
    Step(fader, 1.0f);
    EXPECT_NEAR(Source(fader).volume, 0.75f, 1e-5f);
    Step(fader, 1.0f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.5f);
    // Seven seconds into a two-second fade the volume must be held at its target; carried on along
    // the same line it would be 1.0 - 0.25 * 7 = -0.75.
    Step(fader, 5.0f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.5f);
    EXPECT_TRUE(Source(fader).playing);
    EXPECT_FALSE(Free(fader));
}

TEST_F(SoundFaderTest, AFadeOutStopsTheSoundAndFreesItsObjectInTheSameStep)
{
    SoundFader* fader = Pooled("wind", 0.0f, true);
    pool->PlaySound(ZSTR("wind"), 1.0f, 0.0f);
    Step(fader, 0.1f);
    // The last argument asks for the sound to be stopped when the fade ends; the fade in the test
    // above passes false and plays on.
    pool->FadeTo(fader, 0.0f, 1.0f, true);
    Step(fader, 0.5f);
    EXPECT_NEAR(Source(fader).volume, 0.5f, 1e-5f);
    EXPECT_FALSE(Free(fader));
    // This single Update reaches the end of the fade, and the stop and the release must both have
    // happened when it returns, with nothing left pending for a later frame.
    Step(fader, 0.5f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.0f);
    EXPECT_FALSE(Source(fader).playing);
    EXPECT_TRUE(fader->stopped);
    EXPECT_TRUE(Free(fader));
    EXPECT_FALSE(fader->releasePending);
}

TEST_F(SoundFaderTest, AFadeInStartsSilentAndRisesOverItsTime)
{
    SoundFader* fader = Pooled("engine", 0.0f, true);
    ASSERT_EQ(pool->PlaySound(ZSTR("engine"), 0.8f, 0.5f), fader);
    // The clip is started by PlaySound itself, before any Update, so the volume has to be 0
    // already at this point or the start would be heard at full level.
    EXPECT_EQ(Source(fader).plays, 1);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.0f);
    Step(fader, 0.0f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.0f); // the first audible frame
    // Half of the 0.5 s fade-in has passed, so the volume is 0.8 * 0.25 / 0.5 = 0.4.
    Step(fader, 0.25f);
    EXPECT_NEAR(Source(fader).volume, 0.4f, 1e-5f);
    // Asked again while it plays: the clip is not started twice.
    pool->PlaySound(ZSTR("engine"), 0.8f, 0.0f);
    EXPECT_EQ(Source(fader).plays, 1);
    // The second request had no fade-in time and replaces the running fade, so the volume is at
    // 0.8 on the next step; the first fade would have reached only about 0.416.
    Step(fader, 0.01f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.8f);
}

TEST_F(SoundFaderTest, ANonLoopingClipStopsOnceItsLengthHasPassedAndALoopingOneNever)
{
    SoundFader* once = Pooled("bell", 3.0f, false);
    SoundFader* loop = Pooled("rain", 3.0f, true);
    pool->PlaySound(ZSTR("bell"), 1.0f, 0.0f);
    pool->PlaySound(ZSTR("rain"), 1.0f, 0.0f);
    for (SoundFader* fader : {once, loop})
    {
        fader->Update();
        EXPECT_FALSE(Free(fader));
    }
    // The clock goes from 10 to exactly 13, and the clip is over only when more than its 3 s have
    // passed.
    now += 3.0f;
    gameworld::SetTime(now);
    once->Update();
    EXPECT_FALSE(Free(once)); // exactly its length: not yet
    // Fifty more seconds in half-second frames: the bell ends on the first of them, while the rain
    // runs through its 3 s clip many times over.
    for (int32_t i = 0; i < 100; ++i)
    {
        now += 0.5f;
        gameworld::SetTime(now);
        loop->Update();
        // A freed sound gets no further Update, as its object is inactive.
        if (!Free(once))
            once->Update();
    }
    EXPECT_TRUE(Free(once));
    EXPECT_FALSE(Source(once).playing);
    EXPECT_FALSE(Free(loop));
    EXPECT_TRUE(Source(loop).playing);
}

TEST_F(SoundFaderTest, AClipNotLoadedIsNotStartedAndTheFaderKeepsItsSettings)
{
    SoundFader* fader = Pooled("late", 2.0f, false);
    // The load state is changed before the play request, since it is PlaySound that decides
    // whether the clip can be started.
    settingsworld::Get().clips[Source(fader).clip].loadState = 1;
    pool->PlaySound(ZSTR("late"), 0.6f, 0.0f);
    EXPECT_EQ(Source(fader).plays, 0);
    EXPECT_FLOAT_EQ(fader->targetVolume, 0.6f);
    EXPECT_FALSE(fader->stopped);
}

TEST_F(SoundFaderTest, ASoundIsKnownByItsFadersOwnNameOnly)
{
    SoundFader* fader = Pooled("horn", 1.0f, false);
    OrvexEngine::GameObject* object = fader->get_gameObject();
    EXPECT_TRUE(SoundPool::IsSound(object, ZSTR("horn")));
    // The comparison is case-sensitive, and a null name matches nothing.
    EXPECT_FALSE(SoundPool::IsSound(object, ZSTR("Horn")));
    EXPECT_FALSE(SoundPool::IsSound(object, nullptr));
    EXPECT_FALSE(SoundPool::IsSound(fakehierarchy::Make("plain"), ZSTR("horn")));
    // A fader without a name is no sound of any name (and raises nothing).
    fader->soundName = nullptr;
    EXPECT_FALSE(SoundPool::IsSound(object, ZSTR("horn")));
    // Both references still point at the object after it is destroyed, so the lookup and StopSound
    // have to cope with a destroyed object as well as with null.
    fakescene::Destroy(object);
    EXPECT_FALSE(SoundPool::IsSound(object, ZSTR("horn")));
    pool->StopSound(fader); // destroyed: nothing
    pool->StopSound(nullptr);
}

TEST_F(SoundFaderTest, AFadeWithoutAUsableDurationTakesItsEndAtOnceAndIsLoggedOnce)
{
    SoundFader* fader = Pooled("alarm", 0.0f, true);
    pool->PlaySound(ZSTR("alarm"), 1.0f, 0.0f);
    fader->Update();
    // NaN makes every ordered comparison false, so a check such as duration <= 0 alone would let
    // it through, and infinity would give a fade that never moves.
    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    float target = 0.9f;
    for (float duration : bad)
    {
        // The targets are 0.9, 0.7 and 0.5, each different from the volume before it, so a fade
        // that was merely ignored would fail the check. No time passes in the step, so the end
        // value is taken at once.
        pool->FadeTo(fader, target, duration, false);
        Step(fader, 0.0f);
        EXPECT_FLOAT_EQ(Source(fader).volume, target) << duration;
        target -= 0.2f;
    }
    // Three bad durations, but only one error line between them.
    EXPECT_EQ(ErrorLines().size(), 1u);
    // A fade-in from 0.2 to 0.4 with a negative duration must land on 0.4, its end, not on its
    // starting volume.
    pool->FadeIn(fader, 0.2f, 0.4f, -5.0f);
    Step(fader, 0.0f);
    EXPECT_FLOAT_EQ(Source(fader).volume, 0.4f);
}

} // namespace
