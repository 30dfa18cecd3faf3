// The character animation controller over the runner's stand-in scene: the
// states it sorts into groups, the per-frame run cycle and lean, one-shots
// with their blend back, sequences, and a character list too short for the
// lean pair.
#include "Game/Runner/CharacterAnimationController.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using animationworld::State;
using Lines = std::vector<std::string>;
using Quenmoor::AnimationEntry;
using Quenmoor::CharacterAnimationController;

// One frame at 60 per second, used both as the delta time and as the step of the routines, so that
// the two advance alike.
constexpr float kFrame = 1.0f / 60.0f;

std::string SlotName(int32_t slot)
{
    return "slot" + std::to_string(slot);
}

class CharacterAnimationTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the animation fakes are added on top of the runner's
        // scene.
        RunnerTest::SetUp();
        animationworld::Install();
        gameworld::SetDeltaTime(kFrame);
    }
    // An animation with a clip per slot (all 1 s unless given) and a list
    // naming them, count entries long.
    void Make(int32_t count, std::vector<std::pair<int32_t, float>> lengths = {})
    {
        std::vector<std::pair<std::string, float>> clips;
        list = System::Collections::Generic::List<AnimationEntry*>::New();
        // Goes with the raw pointer, because tests go on editing and reusing the list after
        // Initialise has had it.
        keepList = zelkor::Handle<System::Collections::Generic::List<AnimationEntry*>>(list);
        for (int32_t slot = 0; slot < count; ++slot)
        {
            float length = 1.0f;
            // No early exit, so if a slot is given twice the later length wins.
            for (const auto& [which, seconds] : lengths)
                if (which == slot)
                    length = seconds;
            clips.emplace_back(SlotName(slot), length);
            list->Add(AnimationEntry::New(slot, System::String::New(SlotName(slot)), nullptr));
        }
        animation = animationworld::MakeAnimation(clips);
        controller = fakehierarchy::Make("blender")->AddComponent<CharacterAnimationController>();
        controller->Initialise(animation, list);
        // Discards whatever Initialise wrote, so each test starts with an empty journal.
        animationworld::TakeCalls();
    }
    animationworld::StateRecord& Slot(int32_t slot) { return State(animation, SlotName(slot)); }
    // Routines step before LateUpdate in each frame, so LateUpdate sees what a one-shot or a blend
    // back has just done.
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            routinestepper::Step(kFrame);
            controller->LateUpdate();
        }
    }

    OrvexEngine::Animation* animation = nullptr;
    System::Collections::Generic::List<AnimationEntry*>* list = nullptr;
    zelkor::Handle<System::Collections::Generic::List<AnimationEntry*>> keepList;
    CharacterAnimationController* controller = nullptr;
};

TEST_F(CharacterAnimationTest, InitialiseSortsTheCharactersClipsIntoTheRunAndOneShotGroups)
{
    Make(20);
    // With all 20 slots filled, the run group is slot 0 and slots 17 to 19, and the one-shots are
    // 1, 2, 3, 13 and 14. The order matters, since runCurrent and runNext are positions in the run
    // group and not slot numbers.
    EXPECT_EQ(controller->runCount, 4);
    std::vector<std::string> run;
    for (OrvexEngine::AnimationState* state : *controller->runStates)
        run.push_back(state->get_name()->ToUtf8());
    EXPECT_EQ(run, (Lines{"slot0", "slot17", "slot18", "slot19"}));
    std::vector<std::string> oneShots;
    for (OrvexEngine::AnimationState* state : *controller->oneShotStates)
        oneShots.push_back(state->get_name()->ToUtf8());
    EXPECT_EQ(oneShots, (Lines{"slot1", "slot2", "slot3", "slot13", "slot14"}));
    EXPECT_FALSE(controller->IsBlending());

    // A null entry, an empty name and a clip the animation lacks leave their
    // slots empty; initialising again replaces the groups.
    (*list)[17] = nullptr;
    (*list)[18]->clipName = System::String::New("");
    (*list)[19]->clipName = System::String::New("missing");
    controller->Initialise(animation, list);
    // Slots 17, 18 and 19 have just been spoilt, each in its own way, which leaves slot 0. The
    // five one-shots keep their entries, and a count above these would mean the old groups were
    // added to rather than replaced.
    EXPECT_EQ(controller->runCount, 1);
    EXPECT_EQ(controller->runStates->get_Count(), 1);
    EXPECT_EQ(controller->oneShotStates->get_Count(), 5);
    EXPECT_EQ(controller->SlotState(17), nullptr);
    EXPECT_EQ(controller->SlotState(19), nullptr);
    // One past the end of the 20 entries: it answers null as an empty slot does.
    EXPECT_EQ(controller->SlotState(20), nullptr);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(CharacterAnimationTest, TheLeanSharesTheCentreClipWithTheLeanPair)
{
    struct Case
    {
        float lean;
        float centre, left, right;
    };
    // The lean takes its size from the centre: -0.3 gives the left clip 0.3 and leaves 1 - 0.3 =
    // 0.7. A lean of -4 is held at -1, so the left clip has it all and the centre 0.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f, 0.0f}, Case{-0.3f, 0.7f, 0.3f, 0.0f}, Case{0.5f, 0.5f, 0.0f, 0.5f},
                          Case{-4.0f, 0.0f, 1.0f, 0.0f}})
    {
        // Slot 0 is the one run clip, so no run cross-fade mixes in.
        Make(13);
        controller->StartRunning();
        controller->SetLean(c.lean);
        controller->LateUpdate();
        EXPECT_NEAR(Slot(11).weight, c.left, 1e-6f) << c.lean;
        // A clip with no share must be switched off, not just weighted 0.
        EXPECT_EQ(Slot(11).enabled, c.left > 0.0f) << c.lean;
        EXPECT_NEAR(Slot(12).weight, c.right, 1e-6f) << c.lean;
        EXPECT_EQ(Slot(12).enabled, c.right > 0.0f) << c.lean;
        if (c.centre > 0.0f)
        {
            EXPECT_NEAR(Slot(0).weight, c.centre, 1e-6f) << c.lean;
            EXPECT_TRUE(Slot(0).enabled) << c.lean;
        }
        else
            EXPECT_FALSE(Slot(0).enabled) << c.lean;
    }
    // Make empties the journal, so these are the lines of the last case alone. Leaning writes
    // weights straight to the states and adds no blend.
    EXPECT_EQ(animationworld::Calls(), (Lines{"Stop"}));
}

TEST_F(CharacterAnimationTest, TheRunCycleCrossFadesToADifferentDrawAndNeverWithOneRunClip)
{
    // One run clip: every draw answers it, so it plays on without a
    // cross-fade.
    Make(13);
    controller->StartRunning();
    // The first stretch lasts two lengths of the 1 s clip; a clip reached by a cross-fade gets
    // one, as checked at the end.
    EXPECT_EQ(controller->runDuration, 2.0f);
    // 400 frames are about 6.7 s, more than three stretches of 2 s, so the cycle has come round
    // several times.
    Frames(400);
    EXPECT_EQ(controller->runCount, 1);
    EXPECT_EQ(controller->GetRunNext(), 0);
    EXPECT_EQ(controller->runCrossFade, 0.0f);
    EXPECT_EQ(Slot(0).weight, 1.0f);

    // A draw of the third run clip (slot 18) cross-fades to it over 0.4 s,
    // then it plays for one length of its own.
    Make(20);
    controller->StartRunning();
    controller->SetLean(0.5f);
    // Sets up the cross-fade by hand instead of waiting for a random draw. Position 2 of the run
    // group 0, 17, 18, 19 is slot 18.
    controller->runNext = 2;
    controller->runCrossFade = CharacterAnimationController::kRunCrossFade;
    controller->runTimer = 0.0f;
    Frames(12);
    // Twelve frames are 0.2 s of the 0.4 s, so f is about 0.5. The lean leaves the centre 0.5,
    // which the two run clips split to about 0.25 each. Reading f from the controller keeps the
    // timer's rounding out of the check.
    const float f = controller->runTimer / controller->runCrossFade;
    EXPECT_NEAR(Slot(0).weight, 0.5f * (1.0f - f), 1e-5f);
    EXPECT_NEAR(Slot(18).weight, 0.5f * f, 1e-5f);
    EXPECT_TRUE(Slot(18).enabled);
    // 25 frames in all, about 0.417 s: one more than the 24 that make 0.4 s, so rounding cannot
    // leave the fade unfinished.
    Frames(13);
    EXPECT_EQ(controller->GetRunCurrent(), 2);
    EXPECT_FALSE(Slot(0).enabled);
    EXPECT_EQ(Slot(0).weight, 0.0f);
    // The new clip takes the whole centre share, which is still 0.5 because of the lean.
    EXPECT_EQ(Slot(18).weight, 0.5f);
    EXPECT_EQ(controller->runCrossFade, 0.0f);
    EXPECT_EQ(controller->runDuration, 1.0f);
}

TEST_F(CharacterAnimationTest, AOneShotPlayedAtOnceZeroesTheRunGroupBeforeItBlendsBack)
{
    Make(20, {{1, 0.5f}});
    controller->StartRunning();
    // Stands for another one-shot still under way; playing slot 1 must switch it off and rewind
    // it.
    Slot(2).enabled = true;
    Slot(2).time = 0.3f;
    animationworld::TakeCalls();
    controller->PlayOneShot(1, false);
    EXPECT_FALSE(controller->IsBlending());
    // With the component disabled, its per-frame weights cannot work against the one-shot.
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_FALSE(Slot(2).enabled);
    EXPECT_EQ(Slot(2).time, 0.0f);
    EXPECT_EQ(animationworld::TakeCalls(),
              (Lines{"Play slot1 4", "Blend slot0 0 0.001", "Blend slot17 0 0.001", "Blend slot18 0 0.001",
                     "Blend slot19 0 0.001", "Blend slot11 0 0.001", "Blend slot12 0 0.001"}));

    // Blend back starts blendBackTime before the clip's end.
    routinestepper::Step(0.29f);
    EXPECT_TRUE(animationworld::Calls().empty());
    routinestepper::Step(0.01f);
    EXPECT_EQ(animationworld::TakeCalls(),
              (Lines{"Blend slot0 0 0", "Blend slot17 0 0", "Blend slot18 0 0", "Blend slot19 0 0", "Blend slot11 0 0",
                     "Blend slot12 0 0", "SyncLayer 1"}));
    EXPECT_EQ(Slot(0).layer, 1);
    EXPECT_EQ(Slot(11).layer, 1);
    // One frame of the fade, (1/60) / 0.2 or about 0.083: it counts the delta time from SetUp, not
    // the 0.01 s just stepped.
    EXPECT_NEAR(Slot(0).weight, kFrame / 0.2f, 1e-5f);
    // 0.2 s is 12 frames, and the loop ends sooner if blending is back. The tolerance of 0.1 below
    // leaves room for one frame's share of 0.083.
    for (int32_t i = 0; i < 12 && !controller->IsBlending(); ++i)
        routinestepper::Step(kFrame);
    EXPECT_TRUE(controller->IsBlending());
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_NEAR(Slot(0).weight, 1.0f, 0.1f);
}

TEST_F(CharacterAnimationTest, AOneShotBlendedInFadesTheRunGroupOverTheSameTime)
{
    Make(20, {{2, 0.1f}});
    controller->StartRunning();
    animationworld::TakeCalls();
    controller->PlayOneShot(2, true);
    // The clip is shorter than the blend back: it begins at once, without
    // zeroing the run group first.
    EXPECT_EQ(animationworld::TakeCalls(),
              (Lines{"Blend slot2 1 0.1", "Blend slot0 0 0.1", "Blend slot17 0 0.1", "Blend slot18 0 0.1",
                     "Blend slot19 0 0.1", "Blend slot11 0 0.1", "Blend slot12 0 0.1", "SyncLayer 1"}));
}

TEST_F(CharacterAnimationTest, CancellingAOneShotBlendsItOutOnlyWhenItIsEnabled)
{
    Make(20);
    controller->PlayOneShot(2, true);
    animationworld::TakeCalls();
    // The routine that waits for the blend back.
    EXPECT_EQ(routinestepper::Running(), 1);
    // The blend fake never touches this flag, so the test sets it by hand to choose the case. A
    // disabled clip has its routine stopped and nothing blended.
    Slot(2).enabled = false;
    controller->CancelOneShot(2);
    EXPECT_EQ(routinestepper::Running(), 0);
    EXPECT_TRUE(animationworld::Calls().empty());

    Slot(2).enabled = true;
    controller->CancelOneShot(2);
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"Blend slot2 0 0.2", "SyncLayer 1"}));
    // An enabled clip is blended out over 0.2 s, and a new routine brings the run group back.
    EXPECT_EQ(routinestepper::Running(), 1);
}

TEST_F(CharacterAnimationTest, ASequencePlaysEachFurtherClipWhenTheOnesBeforeItHaveRun)
{
    Make(20, {{1, 1.0f}, {2, 0.5f}, {3, 2.0f}});
    auto* one = System::Array<int32_t>::New(1);
    (*one)[0] = 2;
    controller->PlaySequence(one);
    // With no further clip to wait for, a sequence of one needs no routine.
    EXPECT_EQ(routinestepper::Running(), 0);
    controller->PlaySequence(System::Array<int32_t>::New(0));

    auto* three = System::Array<int32_t>::New(3);
    (*three)[0] = 1;
    (*three)[1] = 2;
    (*three)[2] = 3;
    animationworld::TakeCalls();
    controller->PlaySequence(three);
    // The first clip is blended in at once over 0.1 s; the later ones come as plain plays.
    EXPECT_EQ(animationworld::TakeCalls().front(), "Blend slot1 1 0.1");
    std::vector<std::string> plays;
    // Slot 2 is due after slot 1's 1.0 s, at step 10, and slot 3 after 1.0 + 0.5 = 1.5 s, at step
    // 15. Slot 3 lasts 2 s, so the 2 s stepped here end well before its blend back.
    for (int32_t tenth = 1; tenth <= 20; ++tenth)
    {
        routinestepper::Step(0.1f);
        for (const std::string& line : animationworld::TakeCalls())
            plays.push_back(std::to_string(tenth) + " " + line);
    }
    EXPECT_EQ(plays, (Lines{"10 Play slot2 4", "15 Play slot3 4"}));
    EXPECT_FALSE(controller->IsBlending());
}

TEST_F(CharacterAnimationTest, AListTooShortForTheLeanPairIsLoggedOnceAndTheRunStillPlays)
{
    // Four entries reach slot 3, while the lean pair is slots 11 and 12.
    Make(4);
    EXPECT_EQ(ErrorLines().size(), 1u);
    controller->SetLean(-0.5f);
    controller->StartRunning();
    Frames(3);
    controller->StopBlend();
    // Slot 13 is beyond the list, so nothing starts and no routine is left running.
    controller->PlayOneShot(13, false);
    // The lean of -0.5 still takes its half from the centre, though no lean clip is there to
    // receive it. StopBlend has switched the clip off but kept its weight.
    EXPECT_EQ(Slot(0).weight, 0.5f);
    EXPECT_FALSE(Slot(0).enabled);
    EXPECT_EQ(routinestepper::Running(), 0);
    controller->PlayOneShot(1, false);
    // Past the 0.8 s at which the blend back of a 1 s clip is due. The 15 frames after it are 0.25
    // s, enough for the 0.2 s fade.
    routinestepper::Step(1.0f);
    for (int32_t i = 0; i < 15; ++i)
        routinestepper::Step(kFrame);
    EXPECT_TRUE(controller->IsBlending());
    // The one line about the short list was taken at the start, so neither running nor the
    // one-shots logged another.
    EXPECT_TRUE(ErrorLines().empty());
}

} // namespace
