// The track's effect triggers and animated objects: an entry's chance and
// its draw, the random start time of a particle burst, the speed an
// animation speed trigger gives, the sound events' distances, the animation
// events installed once inside the clip, and the start as the distance left
// falls through zero.
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/TrackEffects.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <map>
#include <vector>

namespace
{

using OrvexEngine::AnimationClip;
using OrvexEngine::AnimationEvent;
using Quenmoor::AnimatedTrackObject;
using Quenmoor::AnimationSpeedTrigger;
using Quenmoor::ParticleSoundTrigger;
using Quenmoor::TrackPiece;

// What the fake engine calls below answer from and record into. Clips are keyed by pointer, audio
// sources by instance ID, with the minimum distance first in the pair and the maximum second.
struct EffectsWorld
{
    std::map<AnimationClip*, float> lengths;
    std::map<AnimationClip*, std::vector<AnimationEvent*>> events;
    std::map<int32_t, std::pair<float, float>> distances;
    int32_t plays = 0;
};

// The fakes are plain functions without a fixture to reach, so their state sits behind this one
// static. It outlives each test and has to be emptied in SetUp.
EffectsWorld& W()
{
    static EffectsWorld s_World;
    return s_World;
}

// A clip without an entry reads as zero long.
float ClipLength(AnimationClip* self)
{
    return W().lengths[self];
}
// Builds a new array at each call from the events added so far, so a caller that looks before it
// adds can see what an earlier installation left on the clip. Changing the array does not change
// the list.
System::Object* ClipEvents(AnimationClip* self)
{
    std::vector<AnimationEvent*>& list = W().events[self];
    auto* array = System::Array<AnimationEvent*>::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = list[i];
    return array;
}
void AddClipEvent(AnimationClip* self, System::Object* event)
{
    W().events[self].push_back(zelkor::Cast<AnimationEvent>(event));
}
// No animation ever counts as running, so a second Play in a test is not held back by the first.
bool IsPlaying(OrvexEngine::Animation*)
{
    return false;
}
bool PlayDefault(OrvexEngine::Animation*, OrvexEngine::PlayMode)
{
    ++W().plays;
    return true;
}
// Either setter creates the source's pair if it is not there yet, with the other distance at 0
// until its own call comes.
void SetMinDistance(OrvexEngine::AudioSource* self, float value)
{
    W().distances[self->m_InstanceID].first = value;
}
void SetMaxDistance(OrvexEngine::AudioSource* self, float value)
{
    W().distances[self->m_InstanceID].second = value;
}
// These two calls are bound so that preparing a source can make them; nothing is recorded, as no
// test asks about them.
void SetPlayOnAwake(OrvexEngine::AudioSource*, bool) {}
void SetClip(OrvexEngine::AudioSource*, OrvexEngine::AudioClip*) {}

OrvexEngine::AudioClip* MakeAudioClip()
{
    auto* clip =
        reinterpret_cast<OrvexEngine::AudioClip*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::AudioClip>()));
    // The IDs count down from -5000, so no two clips made here share one.
    static int32_t s_NextID = -5000;
    clip->m_InstanceID = s_NextID--;
    clip->m_CachedPtr = clip; // alive for the engine references
    return clip;
}

template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

class TrackEffectsTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        runnerworld::Install();
        Add("OrvexEngine.AnimationClip::get_length", &ClipLength);
        Add("OrvexEngine.AnimationClip::GetEventsInternal", &ClipEvents);
        Add("OrvexEngine.AnimationClip::AddEventInternal", &AddClipEvent);
        Add("OrvexEngine.Animation::get_isPlaying", &IsPlaying);
        Add("OrvexEngine.Animation::PlayDefaultAnimation", &PlayDefault);
        Add("OrvexEngine.AudioSource::set_minDistance", &SetMinDistance);
        Add("OrvexEngine.AudioSource::set_maxDistance", &SetMaxDistance);
        Add("OrvexEngine.AudioSource::set_playOnAwake", &SetPlayOnAwake);
        Add("OrvexEngine.AudioSource::set_clip", &SetClip);
        // Emptied after the bindings and before the test body, so lengths, events and play counts
        // start afresh for each test.
        W() = EffectsWorld();
        // The fixed seed lets a test build a twin generator with the same seed and foretell the
        // draws.
        Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(3);
    }
    // An animated object with an animation over a clip of the length.
    AnimatedTrackObject* Animated(float clipLength)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("animated");
        auto* animated = object->AddComponent<AnimatedTrackObject>();
        animated->Animation = object->AddComponent<OrvexEngine::Animation>();
        AnimationClip* clip = runnerworld::MakeClip("clip");
        // Without this entry the clip would be zero long, and even an event at time 0 would count
        // as lying at its end.
        W().lengths[clip] = clipLength;
        animated->Clip = clip;
        return animated;
    }
};

TEST_F(TrackEffectsTest, AnEntryOfChanceZeroNeverFiresAndOneAlwaysFiresWithoutADraw)
{
    // Seeded like the track's own generator, the twin stays in step with it only as long as the
    // loop below draws nothing.
    auto* twin = zelkor::New<Quenmoor::RandomUtil>(3);
    for (int32_t i = 0; i < 50; ++i)
    {
        EXPECT_FALSE(ParticleSoundTrigger::Fires(0.0f));
        EXPECT_TRUE(ParticleSoundTrigger::Fires(1.0f));
    }
    // The comparison takes one value from each generator, so both are still in step for the draw
    // that follows.
    EXPECT_EQ(Quenmoor::TrackRandom::Get()->Value(), twin->Value()); // nothing drawn
    const float chance = 0.5f;
    // The chance is inclusive: a draw equal to it fires.
    EXPECT_EQ(ParticleSoundTrigger::Fires(chance), twin->Value() <= chance);
}

TEST_F(TrackEffectsTest, ASystemWithoutADurationStartsAtARandomTimeBelowFiveSeconds)
{
    float latest = 0.0f;
    for (int32_t i = 0; i < 500; ++i)
    {
        // A duration of zero takes the range of five seconds instead; a system with a duration
        // starts below that duration, as the 2.0 further down shows.
        const float start = ParticleSoundTrigger::RandomStartTime(0.0f);
        EXPECT_GE(start, 0.0f);
        EXPECT_LT(start, 5.0f);
        latest = std::max(latest, start);
        EXPECT_LT(ParticleSoundTrigger::RandomStartTime(2.0f), 2.0f);
    }
    EXPECT_GT(latest, 2.0f); // it does use the range beyond a short system's
}

TEST_F(TrackEffectsTest, TheSpeedTriggersFactorFollowsItsMode)
{
    struct Case
    {
        int32_t mode;
        float a;
        float x;
        float factor;
    };
    // In mode -1 the factor grows with x from 1 at x = 0, but not as 1 + x throughout: 0.5 gives
    // 1.5, while 3 gives 6 and not 4. In mode 0 a factor of 3 comes back as it is, whereas 0.2
    // gives 1. In mode 1, equal values of 4 give 1.
    for (const Case& c : {Case{-1, 0.0f, 0.5f, 1.5f}, Case{-1, 0.0f, 3.0f, 6.0f}, Case{-1, 0.0f, 0.0f, 1.0f},
                          Case{0, 3.0f, 0.0f, 3.0f}, Case{0, 0.2f, 0.0f, 1.0f}, Case{1, 4.0f, 4.0f, 1.0f}})
        EXPECT_FLOAT_EQ(AnimationSpeedTrigger::SpeedFactor(c.mode, c.a, c.x), c.factor) << c.mode << " " << c.x;
}

TEST_F(TrackEffectsTest, ASoundEventWithoutDistancesPlaysBetweenOneAndFifty)
{
    AnimatedTrackObject* animated = Animated(2.0f);
    auto* silent = zelkor::New<AnimatedTrackObject::SoundEvent>();
    silent->MinDistance = 0.0f;
    silent->MaxDistance = 0.0f;
    silent->Clip = MakeAudioClip();
    auto* set = zelkor::New<AnimatedTrackObject::SoundEvent>();
    set->MinDistance = 3.0f;
    set->MaxDistance = 9.0f;
    // Both events share one clip, yet each needs its own source: with a shared one, the distances
    // set last would replace the others, and the two checks below could not both hold.
    set->Clip = silent->Clip;
    animated->SoundEvents->Add(silent);
    animated->SoundEvents->Add(set);
    animated->PrepareSounds();
    ASSERT_TRUE(silent->Source);
    EXPECT_EQ(W().distances[silent->Source->m_InstanceID], std::make_pair(1.0f, 50.0f));
    EXPECT_EQ(W().distances[set->Source->m_InstanceID], std::make_pair(3.0f, 9.0f));
    EXPECT_TRUE(animated->SoundsPrepared);
}

TEST_F(TrackEffectsTest, EventsInsideTheClipAreInstalledOnceAndOnesAtOrBeyondItsEndNever)
{
    AnimatedTrackObject* animated = Animated(2.0f);
    // The clip is 2 long, so 0 and 1.5 lie inside it. An event at exactly 2 already counts as
    // beyond the end, like the one at 3.
    for (float time : {0.0f, 1.5f, 2.0f, 3.0f})
    {
        auto* event = zelkor::New<AnimatedTrackObject::ShakeEvent>();
        event->Time = time;
        animated->ShakeEvents->Add(event);
    }
    animated->Play(1.0f);
    // With the flag cleared, the count staying at two and not four cannot be owed to the flag
    // alone.
    animated->EventsInstalled = false; // even a second install adds nothing twice
    animated->Play(1.0f);
    std::vector<AnimationEvent*>& installed = W().events[animated->Clip.Get()];
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0]->get_time(), 0.0f);
    EXPECT_EQ(installed[1]->get_time(), 1.5f);
    // The parameter is the event's place in ShakeEvents, here 1 for the second one.
    EXPECT_EQ(installed[1]->get_intParameter(), 1);
    EXPECT_EQ(installed[1]->get_functionName()->ToUtf8(), "PlayShakeEvent");
    // Installing is skipped for events already there, but each Play still starts the animation.
    EXPECT_EQ(W().plays, 2);
}

TEST_F(TrackEffectsTest, TheAnimationStartsOnlyOnTheFrameTheDistanceLeftFallsThroughZero)
{
    AnimatedTrackObject* animated = Animated(2.0f);
    animated->Sphere = animated->get_gameObject()->AddComponent<OrvexEngine::SphereCollider>();
    animated->Reach = 2.0f;
    animated->Remaining = 10.0f;
    std::vector<int32_t> plays;
    // Less the reach of 2, these leave 6, 2, 0, -1 and -5. The step from 2 to 0 starts the
    // animation, so landing exactly on zero is enough; the later steps begin at or below zero and
    // start nothing more.
    for (float distance : {8.0f, 4.0f, 2.0f, 1.0f, -3.0f})
    {
        animated->UpdateDistance(distance, 1.0f);
        plays.push_back(W().plays);
    }
    EXPECT_EQ(plays, (std::vector<int32_t>{0, 0, 1, 1, 1}));
}

TEST_F(TrackEffectsTest, APiecePlaysTheAnimatedObjectOfTheGivenObjectAndNothingForOthers)
{
    TrackPiece* piece =
        trackworld::MakePiece("piece", {{OrvexEngine::Vector3(0, 0, 0), OrvexEngine::Vector3(0, 0, 10)}});
    AnimatedTrackObject* animated = Animated(2.0f);
    // Only this object is put under the piece; the other one stays outside it and must not be
    // played through the piece.
    animated->get_transform()->set_parent(piece->get_transform());
    AnimatedTrackObject* elsewhere = Animated(2.0f);

    piece->PlayLayoutEffect(nullptr, 3.0f);
    piece->PlayLayoutEffect(elsewhere, 3.0f);
    EXPECT_EQ(W().plays, 0);
    // The piece is given the Animation and not the AnimatedTrackObject, so it has to find the
    // latter through the game object they share.
    piece->PlayLayoutEffect(animated->Animation.Get(), 3.0f);
    EXPECT_EQ(W().plays, 1);
}

TEST_F(TrackEffectsTest, BothSoundTriggersFadeTheirObjectsLoopingSoundInWhenReachedAndOutWhenCancelled)
{
    // The manager has to be in place before a trigger is reached, since the fades are journaled
    // under its name.
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sound")->AddComponent<Quenmoor::GameSoundManager>();
    OrvexEngine::GameObject* object = fakehierarchy::Make("triggers");
    // Both triggers sit on one object and are driven through the base type, so the ambient one has
    // to keep the same defaults and the same fades.
    Quenmoor::OwnedSoundTrigger* triggers[] = {object->AddComponent<Quenmoor::OwnedSoundTrigger>(),
                                               object->AddComponent<Quenmoor::AmbientSoundTrigger>()};
    for (Quenmoor::OwnedSoundTrigger* trigger : triggers)
    {
        EXPECT_EQ(trigger->Mode, 1);
        EXPECT_EQ(trigger->FadeTime, 0.25f);
        // Cleared for each trigger, so the second is compared with its own two lines and not with
        // four.
        Quenmoor::SoundJournal().Clear();
        trigger->OnReached(0.0f, 0.0f);
        trigger->OnCancelled();
        EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.FadeLoopingSound"),
                  (std::vector<std::string>{"GameSoundManager.FadeLoopingSound in",
                                            "GameSoundManager.FadeLoopingSound out"}));
    }
}

} // namespace
