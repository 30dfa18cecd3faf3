// The idle variation player over the stand-in scene: a legacy animation
// whose play calls are recorded (the clip last played or cross-faded is the
// one playing), the random draws scripted, the routine stepped frame by
// frame.
#include "Game/Runner/IdleVariationPlayer.h"
#include "Game/Runner/RideProp.h"
#include "Game/Settings/Behaviours/GameBehaviour.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::AnimationEntry;
using Quenmoor::IdleClipSettings;
using Quenmoor::IdleVariationPlayer;
using Lines = std::vector<std::string>;

// What the recorded animation calls have heard, and the script for the random draws. NewCharacter
// replaces it as a whole, so nothing carries over from one character to the next.
struct Stage
{
    // Play and CrossFade set this; the queued calls and Rewind leave it alone. Passing time does
    // not clear it either, so a clip counts as playing until another starts or a test writes the
    // field.
    std::string playing;
    Lines calls;
    // The next draws of Random.Range; the engine's own when none is left.
    std::deque<float> draws;
    std::deque<int32_t> picks;
};

Stage& St()
{
    static Stage s_Stage;
    return s_Stage;
}

std::string Name(System::String* name)
{
    // A null name becomes an empty string, so the recorders can print it.
    return name ? name->ToUtf8() : "";
}

bool IsPlaying(api::Animation*, System::String* name)
{
    // Without the test for empty, a null name would count as playing whenever nothing plays, since
    // both sides would be empty strings.
    return !St().playing.empty() && St().playing == Name(name);
}

void CrossFade(api::Animation*, System::String* name, float fade, api::PlayMode mode)
{
    char line[96];
    // The %g format prints six significant digits, so 0.2f appears as 0.2 and not with the digits
    // that widening to double brings out.
    std::snprintf(line, sizeof line, "crossfade %s %g mode %d", Name(name).c_str(), static_cast<double>(fade),
                  static_cast<int32_t>(mode));
    St().calls.push_back(line);
    // The new clip counts as the playing one at once, however long the fade.
    St().playing = Name(name);
}

api::AnimationState* CrossFadeQueued(api::Animation*, System::String* name, float fade, api::QueueMode queue,
                                     api::PlayMode mode)
{
    char line[96];
    std::snprintf(line, sizeof line, "crossfade queued %s %g queue %d mode %d", Name(name).c_str(),
                  static_cast<double>(fade), static_cast<int32_t>(queue), static_cast<int32_t>(mode));
    // Queueing is only recorded: the playing clip stays as it is, and the caller gets no state
    // back.
    St().calls.push_back(line);
    return nullptr;
}

api::AnimationState* PlayQueued(api::Animation*, System::String* name, api::QueueMode queue, api::PlayMode mode)
{
    St().calls.push_back("queued " + Name(name) + " queue " + std::to_string(static_cast<int32_t>(queue)) + " mode " +
                         std::to_string(static_cast<int32_t>(mode)));
    return nullptr;
}

bool Play(api::Animation*, System::String* name, api::PlayMode mode)
{
    St().calls.push_back("play " + Name(name) + " mode " + std::to_string(static_cast<int32_t>(mode)));
    St().playing = Name(name);
    return true;
}

void Rewind(api::Animation*, System::String* name)
{
    St().calls.push_back("rewind " + Name(name));
}

System::String* StateName(api::AnimationState* self)
{
    return self->get_clip()->get_name();
}

// The engine's own draws, for every other test of the program: a call binds
// once per program, so the scripted answer falls back to them.
float (*g_EngineRange)(float, float) = nullptr;
int32_t (*g_EngineRangeInt)(int32_t, int32_t) = nullptr;

float Range(float low, float high)
{
    // With no scripted draw left the engine's function answers, or the low bound if that function
    // was not found.
    if (St().draws.empty())
        return g_EngineRange ? g_EngineRange(low, high) : low;
    const float value = St().draws.front();
    St().draws.pop_front();
    // Both bounds are allowed, as for the engine's float range; a scripted value outside them
    // fails the test that asked for it.
    EXPECT_GE(value, low);
    EXPECT_LE(value, high);
    return value;
}

int32_t RangeInt(int32_t low, int32_t high)
{
    if (St().picks.empty())
        return g_EngineRangeInt ? g_EngineRangeInt(low, high) : low;
    const int32_t value = St().picks.front();
    St().picks.pop_front();
    return value;
}

// The cast drops the signature, so the compiler cannot check it: the parameters of each function
// given here must match the engine call bound to that name.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Entries wait in a plain vector until the fixture adds them to its list, so
// each is rooted from the moment it is made.
std::vector<zelkor::Handle<AnimationEntry>>& KeptEntries()
{
    static std::vector<zelkor::Handle<AnimationEntry>> s_Kept;
    return s_Kept;
}

AnimationEntry* Entry(const char* clip, int32_t slot)
{
    auto* entry = zelkor::New<AnimationEntry>();
    // The handle is made before the name is allocated, so the entry is already rooted when that
    // allocation runs.
    KeptEntries().emplace_back(entry);
    entry->clipName = System::String::New(clip);
    entry->slot = slot;
    return entry;
}

class IdleVariationPlayerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        runnerworld::Install();
        animationworld::Install();
        static const animationworld::Overrides s_Overrides = []
        {
            animationworld::Overrides o;
            o.isPlaying = &IsPlaying;
            o.crossFade = &CrossFade;
            o.crossFadeQueued = &CrossFadeQueued;
            o.playQueued = &PlayQueued;
            o.play = &Play;
            o.rewind = &Rewind;
            o.stateName = &StateName;
            return o;
        }();
        animationworld::SetOverrides(&s_Overrides);
        routinestepper::Reset();
        // The bindings last for the whole program, so they are made by the first test only.
        static bool s_Added = false;
        if (!s_Added)
        {
            s_Added = true;
            // The engine's functions must be looked up before the Add calls: afterwards the same
            // names could lead to the scripted functions, and a draw without a script would then
            // call itself without end.
            g_EngineRange = reinterpret_cast<float (*)(float, float)>(
                const_cast<void*>(zelkor_resolve_icall("OrvexEngine.Random::Range")));
            g_EngineRangeInt = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(
                const_cast<void*>(zelkor_resolve_icall("OrvexEngine.Random::RandomRangeInt")));
            Add("OrvexEngine.Random::Range", &Range);
            Add("OrvexEngine.Random::RandomRangeInt", &RangeInt);
        }
        NewCharacter();
    }
    void TearDown() override
    {
        animationworld::SetOverrides(nullptr);
        // Releases the roots of this test's entries; the static vector would otherwise keep them
        // until the program ends.
        KeptEntries().clear();
        keepSlots = {};
        trackworld::TrackTest::TearDown();
    }
    // A character of its own, nothing heard yet and no routine running.
    void NewCharacter()
    {
        // Some tests make several characters, and a routine of the one before would go on stepping
        // and add calls to the new record.
        routinestepper::Reset();
        St() = Stage();
        api::GameObject* character = fakehierarchy::Make("Character");
        animation = character->AddComponent<api::Animation>();
        // The gate is an ordinary behaviour of which only the enabled flag matters here: the
        // player's routine ends when it finds it off.
        gate = character->AddComponent<Quenmoor::GameBehaviour>();
        player = character->AddComponent<IdleVariationPlayer>();
        slots = zelkor::New<IdleVariationPlayer::EntryList>();
        // This handle keeps the list alive; the raw pointer beside it is there for short access.
        keepSlots = zelkor::Handle<IdleVariationPlayer::EntryList>(slots);
    }
    // The clips of the entries on the animation, then the player set up
    // over them and started with the idle clip playing.
    void Start(std::vector<AnimationEntry*> entries)
    {
        for (AnimationEntry* entry : entries)
        {
            // A null entry is added too, so the later ones keep their index; it only has no clip
            // to give to the animation.
            slots->Add(entry);
            if (entry)
                animation->AddClip(runnerworld::MakeClip(entry->clipName->ToUtf8().c_str()), entry->clipName);
        }
        // The clips have to be on the animation by now, because the player takes its states from
        // there.
        player->Initialise(gate, animation, slots);
        player->Play();
        // Written after Play and before Update, so the first Update finds the idle clip playing.
        St().playing = "idle";
        player->Update();
    }
    void Seconds(float seconds)
    {
        // The small slack absorbs the rounding that builds up in t, so 5 seconds take 50 steps and
        // not 51.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
        {
            routinestepper::Step(0.1f);
            player->Update();
        }
    }
    // Steps until the animation hears one more call, at most the longest
    // wait of the routine (2.5 s) and a frame; the calls then.
    const Lines& UntilNextCall()
    {
        const size_t before = St().calls.size();
        // 26 steps of 0.1 are 2.6 s, the longest wait and one frame. If no call comes the list is
        // returned unchanged, and its last line is still the previous call.
        for (int32_t step = 0; step < 26 && St().calls.size() == before; ++step)
        {
            routinestepper::Step(0.1f);
            player->Update();
        }
        return St().calls;
    }
    static IdleClipSettings* Settings(int32_t slot, float fadeIn, float fadeOut)
    {
        auto* settings = zelkor::New<IdleClipSettings>();
        settings->slot = slot;
        settings->fadeIn = fadeIn;
        settings->fadeOut = fadeOut;
        return settings;
    }

    api::Animation* animation = nullptr;
    Quenmoor::GameBehaviour* gate = nullptr;
    IdleVariationPlayer* player = nullptr;
    IdleVariationPlayer::EntryList* slots = nullptr;
    zelkor::Handle<IdleVariationPlayer::EntryList> keepSlots;
};

// Slots 0, 1 and 16 do not count as variations, whereas 17, 18 and 19 do in the tests below.
TEST_F(IdleVariationPlayerTest, ACharacterWithoutVariationSlotsNeverLeavesItsIdleClip)
{
    Start({Entry("idle", 0), Entry("run", 1), nullptr, Entry("jump", 16)});
    EXPECT_EQ(player->variationStates->get_Count(), 0);
    ASSERT_NE(player->idleState, nullptr);
    // The null entry still takes its place: four states for four entries, with null at index 2.
    EXPECT_EQ(player->slotStates->get_Length(), 4);
    EXPECT_EQ((*player->slotStates)[2], nullptr);
    // Eight times the longest wait, so a routine that was running would have had to show itself.
    Seconds(20.0f);
    EXPECT_TRUE(St().calls.empty());
    EXPECT_TRUE(player->IsIdlePlaying());
    EXPECT_EQ(routinestepper::Running(), 0);
}

TEST_F(IdleVariationPlayerTest, AVariationFadesInAndOutOverItsSettingsOrTheDefaults)
{
    const struct
    {
        const char* clip;
        int32_t slot;
        bool withSettings;
        const char* in;
        const char* out;
    } cases[] = {
        {"wave", 17, true, "crossfade wave 0.2 mode 4", "crossfade idle 0.3 mode 4"},
        {"look", 19, false, "crossfade look 0.5 mode 4", "crossfade idle 0.5 mode 4"},
    };
    for (const auto& c : cases)
    {
        NewCharacter();
        // The settings must be in the list before Start, which initialises the player from them.
        if (c.withSettings)
            player->clipSettings->Add(Settings(c.slot, 0.2f, 0.3f));
        Start({Entry("idle", 0), Entry(c.clip, c.slot)});
        if (c.withSettings)
        {
            // The settings were made with a slot number only; the clip name has been found through
            // that slot during the set-up.
            EXPECT_EQ((*player->clipSettings)[0]->GetClipName()->ToUtf8(), c.clip);
        }
        // Twice round: in, back, in, back.
        EXPECT_EQ(UntilNextCall().back(), c.in);
        EXPECT_TRUE(player->IsVariationPlaying());
        EXPECT_EQ(UntilNextCall().back(), c.out);
        EXPECT_EQ(UntilNextCall().back(), c.in);
        EXPECT_EQ(UntilNextCall().back(), c.out);
        // UntilNextCall stops after the first step that adds a call, so four calls in four rounds
        // means that no step made two.
        EXPECT_EQ(St().calls.size(), 4u) << c.clip;
    }
    // Of several, each drawn one fades over its own times.
    NewCharacter();
    player->clipSettings->Add(Settings(17, 0.2f, 0.3f));
    Start({Entry("idle", 0), Entry("wave", 17), Entry("stretch", 18), Entry("look", 19)});
    ASSERT_EQ(player->variationStates->get_Count(), 3);
    for (int32_t round = 0; round < 3; ++round)
    {
        // Copied, because the next calls are added to the same vector and could move its strings.
        // The draw is not scripted, so any of the three may come, and the fade back is checked
        // against the one that did.
        const std::string in = UntilNextCall().back();
        const bool wave = in == "crossfade wave 0.2 mode 4";
        EXPECT_TRUE(wave || in == "crossfade stretch 0.5 mode 4" || in == "crossfade look 0.5 mode 4") << in;
        EXPECT_EQ(UntilNextCall().back(), wave ? "crossfade idle 0.3 mode 4" : "crossfade idle 0.5 mode 4");
    }
}

TEST_F(IdleVariationPlayerTest, ClosingTheGateEndsTheRoutineAtItsNextCheckAndIdleKeepsPlaying)
{
    Start({Entry("idle", 0), Entry("wave", 17)});
    gate->set_enabled(false);
    Seconds(5.0f);
    EXPECT_TRUE(St().calls.empty());
    EXPECT_TRUE(player->IsIdlePlaying());
    EXPECT_EQ(routinestepper::Running(), 0);
    // Closed while the variation plays: it is not faded back.
    gate->set_enabled(true);
    // The closed gate has ended the routine. Clearing this flag makes the next Update look at the
    // idle clip afresh and start a new one.
    player->observed = false;
    player->Update();
    EXPECT_EQ(UntilNextCall(), (Lines{"crossfade wave 0.5 mode 4"}));
    gate->set_enabled(false);
    // Three seconds outlast the longest wait of 2.5, so a fade back would have been recorded by
    // now.
    Seconds(3.0f);
    EXPECT_EQ(St().calls.size(), 1u);
    EXPECT_EQ(routinestepper::Running(), 0);
    // Stop ends it too, whatever the gate.
    gate->set_enabled(true);
    St().playing = "idle";
    player->Play();
    player->observed = false;
    player->Update();
    EXPECT_EQ(routinestepper::Running(), 1);
    // The gate is open here, so the end of the routine can only come from Stop, which removes it
    // at once without a further step.
    player->Stop();
    EXPECT_FALSE(player->active);
    EXPECT_FALSE(player->get_enabled());
    EXPECT_EQ(routinestepper::Running(), 0);
}

TEST_F(IdleVariationPlayerTest, PlayClipQueuesCrossFadesOrPlaysAtOnceRewindingAPlayingClip)
{
    // The first flag chooses between queueing and starting now, the second between a cross fade
    // and a plain start. The fade time appears only in the cross-faded rows.
    const struct
    {
        bool queued;
        bool crossFade;
        Lines expected;
    } cases[] = {
        {true, true, {"crossfade queued wave 0.7 queue 0 mode 4"}},
        {true, false, {"queued wave queue 0 mode 4"}},
        {false, true, {"crossfade wave 0.7 mode 4"}},
        {false, false, {"rewind wave", "play wave mode 4"}},
    };
    for (const auto& c : cases)
    {
        St().calls.clear();
        // The requested clip is already playing. That matters in the last row alone, where it is
        // rewound before it is played; the final check, with idle playing, shows no rewind.
        St().playing = "wave";
        IdleVariationPlayer::PlayClip(animation, ZSTR("wave"), c.queued, c.crossFade, 0.7f);
        EXPECT_EQ(St().calls, c.expected) << c.queued << c.crossFade;
    }
    St().calls.clear();
    St().playing = "idle";
    IdleVariationPlayer::PlayClip(animation, ZSTR("wave"), false, false, 0.7f);
    EXPECT_EQ(St().calls, (Lines{"play wave mode 4"}));
}

} // namespace
