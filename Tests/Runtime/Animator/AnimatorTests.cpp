// The Animator component: its stored form and modes, bindings, culling by
// renderer visibility, the frame's two passes, root motion, parameters and
// state queries.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Tests/Runtime/Animator/AnimatorComponentSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

using namespace animatortest;

namespace
{
// Stands in for an animator saved at version 2, when a bool m_AnimatePhysics was stored. The type
// string matches the real component, so the converting read pairs the fields by name.
struct OldAnimator
{
    static const char* GetTypeString() { return "Animator"; }
    bool m_Enabled = true;
    int m_CullingMode = 1;
    bool m_ApplyRootMotion = true;
    bool m_LinearVelocityBlending = false;
    bool m_AnimatePhysics = true;
    // Not stored itself; it decides whether m_AnimatePhysics is part of the data, and so also of
    // its layout.
    bool withAnimatePhysics = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Enabled);
        // A bool takes one byte, so the stream is padded before the int that follows.
        transfer.Align();
        TRANSFER(m_CullingMode);
        TRANSFER(m_ApplyRootMotion);
        TRANSFER(m_LinearVelocityBlending);
        if (withAnimatePhysics)
            TRANSFER(m_AnimatePhysics);
        transfer.Align();
    }
};

// Takes "OnAnimatorMove" as a script would (moving the object up by one) and
// counts the built-in root-motion records it sees.
class MoveListener : public Behaviour
{
    ORVEX_OBJECT_CLASS(MoveListener, Behaviour, 1096)
public:
    MoveListener(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    uint32_t GetSupportedMessages() override { return kSupportsAnimatorMove; }
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(kClassID, kOnAnimatorMove, &Moved, kMessageParamNone);
        GameObject::RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &Builtin,
                                           kMessageParamAnimatorMoveBuiltin);
    }
    static void Moved(Object* receiver, int, MessageData&)
    {
        auto* self = static_cast<MoveListener*>(receiver);
        ++self->moves;
        Transform& t = *self->GetGameObject().GetTransform();
        // Adds to the current position instead of setting one, so every extra call would show as
        // another unit of height.
        t.SetPosition(t.GetPosition() + Vector3f(0, 1, 0));
    }
    static void Builtin(Object* receiver, int, MessageData&) { ++static_cast<MoveListener*>(receiver)->builtins; }
    int moves = 0;
    int builtins = 0;
};

class AnimatorTest : public AnimatorComponentTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<MoveListener>(&MoveListener::InitializeClass));
    }
};
} // namespace

TEST_F(AnimatorTest, OldDataLoadsItsUpdateModeAndModesPickPhasesAndClocks)
{
    Animator* animator = Add<Animator>(*NewGameObject("Hero"));
    OldAnimator old;
    convertingtest::ConvertIntoObject(old, *animator);
    EXPECT_EQ(animator->GetUpdateMode(), Animator::kUpdateAnimatePhysics);
    EXPECT_EQ(animator->GetCullingMode(), 1);
    EXPECT_TRUE(animator->GetApplyRootMotion());
    // Without the old field the update mode must fall back to normal. Mode 2 is set first, so the
    // result cannot be a leftover of the previous read, which gave animate physics.
    old.withAnimatePhysics = false;
    animator->SetUpdateMode(2);
    convertingtest::ConvertIntoObject(old, *animator);
    EXPECT_EQ(animator->GetUpdateMode(), Animator::kUpdateNormal);

    struct Case
    {
        int mode;
        int controllerPhase, writePhase, timeKind;
    };
    // Modes 0 and 2 share phases 3 and 4 and differ only in their clock, 1 against 2. Mode 1 keeps
    // clock 1 but moves to phases 0 and 1. The first request is the controller pass, the second
    // the write pass.
    for (const Case c : {Case{0, 3, 4, 1}, Case{1, 0, 1, 1}, Case{2, 3, 4, 2}})
    {
        animator->SetUpdateMode(c.mode);
        std::vector<DirectorPhaseRequest> requests;
        animator->GetPhaseCallbacks(requests);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].phase, c.controllerPhase) << c.mode;
        EXPECT_EQ(requests[1].phase, c.writePhase) << c.mode;
        EXPECT_EQ(animator->GetTimeKind(), c.timeKind) << c.mode;
    }

    // By now each value checked below differs from what Reset must give: culling mode 1 and root
    // motion come from the old data, update mode 2 from the last case, and the hierarchy flag is
    // cleared here.
    animator->SetHasTransformHierarchy(false);
    animator->Reset();
    EXPECT_EQ(animator->GetCullingMode(), 0);
    EXPECT_EQ(animator->GetUpdateMode(), 0);
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->HasTransformHierarchy());
}

TEST_F(AnimatorTest, WithoutAvatarTheControllerDrivesTheOwnHierarchy)
{
    Animator* animator = NewAnimator();
    EXPECT_TRUE(animator->PrepareForUpdate());
    EXPECT_TRUE(animator->IsVisible()); // culling mode 0 counts as visible
    Frame(0.25f);
    // The slide covers three units per second: 0.25 s gives 0.75, and the second frame brings it
    // to 1.5. The normalized time of 0.25 after the same step shows a state one second long.
    EXPECT_NEAR(X(*animator), 0.75f, 1e-5f);
    EXPECT_EQ(CurrentState(*animator), "Idle");
    EXPECT_NEAR(NormalizedTime(*animator), 0.25f, 1e-5f);
    Frame(0.25f);
    EXPECT_NEAR(X(*animator), 1.5f, 1e-5f);

    // A changed controller releases the bindings; the next frame builds them.
    animator->GetRuntimeAnimatorController()->NotifyControllerUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator->HasControllerBindings());
    Frame(0.25f);
    EXPECT_TRUE(animator->HasControllerBindings());
    EXPECT_EQ(CurrentState(*animator), "Idle");
    // Released again, but no frame follows this time: setting a parameter has to rebuild the
    // bindings by itself to have a playable that can store the value.
    animator->GetRuntimeAnimatorController()->NotifyControllerUsers(kOnDidModifyAnimatorController);
    EXPECT_EQ(animator->SetBoolID(Animator::StringToHash("moving"), true), Animator::kParameterStored);
    EXPECT_TRUE(animator->HasControllerBindings());
}

TEST_F(AnimatorTest, IdleTurnsToWalkOnceMovingIsSetAndTheBlendCompletes)
{
    Animator* animator = NewAnimator();
    Frame(0.1f);
    EXPECT_EQ(animator->SetBoolID(Animator::StringToHash("moving"), true), Animator::kParameterStored);
    int frames = 0;
    // The limit of 20 frames makes a transition that never completes fail the check below instead
    // of looping forever.
    while (CurrentState(*animator) != "Walk" && frames < 20)
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(CurrentState(*animator), "Walk");
    // At 0.1 s a frame, two frames cover 0.2 s of the 0.25 s blend, so the third is the earliest
    // that can finish it.
    EXPECT_GE(frames, 3); // the quarter-second blend took its time
}

TEST_F(AnimatorTest, CullingFollowsTheTrackedRenderers)
{
    // No renderer: mode 0 animates, modes 1 and 2 do not count as visible.
    for (const int mode : {0, 1, 2})
        EXPECT_EQ(NewAnimator("Hero", mode)->IsVisible(), mode == 0) << mode;

    // Uses a mode that is not visible by itself, so the answers below depend on the renderer
    // alone.
    Animator* animator = NewAnimator("Seen", Animator::kCullUpdateTransforms);
    GameObject* body = NewGameObject("Body", &animator->GetGameObject());
    auto* renderer = Add<TestRenderer>(*body);
    // The renderer was added after the animator was made, so it is not tracked until this call. It
    // sits on a child object, which shows that the search goes below the animator's own object.
    animator->RegisterRenderers(); // as its wake-up does
    ASSERT_EQ(animator->GetTrackedRenderers().size(), 1u);
    EXPECT_FALSE(animator->IsVisible());
    renderer->Show();
    EXPECT_TRUE(animator->IsVisible());
    renderer->Hide();
    EXPECT_FALSE(animator->IsVisible());
    renderer->Show();
    // The renderer is destroyed while shown. Its removal must therefore also withdraw the
    // visibility it contributed, or the animator would go on counting as seen.
    DestroyObjectByID(renderer->GetInstanceID());
    EXPECT_TRUE(animator->GetTrackedRenderers().empty());
    EXPECT_FALSE(animator->IsVisible()); // at once, not at the next frame
}

TEST_F(AnimatorTest, UpdateTransformsModeAdvancesButWritesNothingWhileUnseen)
{
    Animator* animator = NewAnimator("Hero", Animator::kCullUpdateTransforms, true);
    auto* renderer = Add<TestRenderer>(animator->GetGameObject());
    Frame(0.25f);
    Frame(0.25f);
    // Two frames of 0.25 s advance the state to 0.5 although the child has not moved, so time and
    // writing are culled separately in this mode.
    EXPECT_NEAR(NormalizedTime(*animator), 0.5f, 1e-5f);
    EXPECT_EQ(ChildX(*animator), 0.0f);
    // Seen: evaluated and written at once, by the time manager's step.
    StepTimeManager();
    // Read after the step, so the expected position uses the same delta as the update that Show
    // triggers.
    const float delta = GetDeltaTime();
    renderer->Show();
    // The 0.5 gathered while unseen is kept and one delta is added. The next frame goes on from
    // there to 0.75 + delta.
    EXPECT_NEAR(ChildX(*animator), SlideX(0.5f + delta), 1e-5f);
    Frame(0.25f);
    EXPECT_NEAR(ChildX(*animator), SlideX(0.75f + delta), 1e-5f);
}

TEST_F(AnimatorTest, CullCompletelyRunsUntilTheFirstWriteThenWaitsForARenderer)
{
    // The clips move the root itself, which the controller pass writes.
    Animator* animator = NewAnimator("Hero", Animator::kCullCompletely);
    auto* renderer = Add<TestRenderer>(animator->GetGameObject());
    // Never written yet: updated though unseen.
    Frame(0.25f);
    Frame(0.25f);
    // The root has already moved to SlideX(0.5), yet the flag still stands: the controller pass
    // moves the root without clearing it. That is why both unseen frames were evaluated.
    EXPECT_TRUE(animator->GetAvatarMemory()->m_FirstEval);
    EXPECT_NEAR(X(*animator), SlideX(0.5f), 1e-5f);

    // Seen: the catch-up step at once, by the time manager's delta.
    StepTimeManager();
    const float delta = GetDeltaTime();
    // With a delta of zero the position after Show would equal the one before it, and the check
    // would not prove a catch-up step.
    ASSERT_GT(delta, 0.0f);
    renderer->Show();
    EXPECT_NEAR(X(*animator), SlideX(0.5f + delta), 1e-5f);
    EXPECT_FALSE(animator->GetAvatarMemory()->m_FirstEval); // written with a delta

    // Unseen again: no evaluation, nothing moves.
    renderer->Hide();
    // The flag was cleared by the write above, so being unseen now stops the evaluation, unlike in
    // the first two frames.
    Frame(0.25f);
    EXPECT_NEAR(X(*animator), SlideX(0.5f + delta), 1e-5f);
    // Seen again: first evaluation again, updated and written at once.
    renderer->Show();
    // The sum is the 0.5 + delta reached before, the 0.25 s of the unseen frame, and a second
    // delta for the step made by Show. Time spent unseen is thus made up on return.
    EXPECT_NEAR(X(*animator), SlideX(0.75f + 2 * delta), 1e-5f);
    EXPECT_FALSE(animator->GetAvatarMemory()->m_FirstEval);
}

TEST_F(AnimatorTest, AScriptTakingTheMoveSuppressesBuiltinRootMotion)
{
    Animator* animator = NewAnimator();
    // Root motion is switched on so that the built-in move would be due if no script took the
    // message; otherwise a count of zero would prove nothing.
    animator->SetApplyRootMotion(true);
    auto* listener = Add<MoveListener>(animator->GetGameObject());
    // The listener joined after the animator was made, so the object's supported messages are
    // refreshed before the frame has to find a taker for the move.
    animator->GetGameObject().UpdateSupportedMessages();
    Frame(0.25f);
    EXPECT_EQ(listener->moves, 1);
    EXPECT_EQ(listener->builtins, 0);
    // The script's move is where the next evaluation starts.
    const animrt::xform& avatarX = animator->GetAvatarMemory()->m_AvatarX;
    // The listener raised the transform from 0 to 1 during the frame. The avatar's stored root
    // must pick that up, or the next evaluation would start from the height before the script's
    // move.
    EXPECT_FLOAT_EQ(avatarX.t.y, animator->GetGameObject().GetTransform()->GetPosition().y);
    EXPECT_FLOAT_EQ(avatarX.t.y, 1.0f);
}

TEST_F(AnimatorTest, AManualUpdateOfZeroWritesTheCurrentPoseWithoutAdvancing)
{
    Animator* animator = NewAnimator();
    // Keeps the frame from advancing the state, so the manual updates are the only source of time:
    // 0.5 s at three units per second gives 1.5.
    animator->SetEnabled(false);
    Frame(0.25f);
    EXPECT_EQ(X(*animator), 0.0f); // a disabled animator is not run by the frame
    animator->ManualUpdate(0.5f);
    EXPECT_NEAR(X(*animator), 1.5f, 1e-5f);
    // Moves the root off its pose by hand. Coming back to 1.5 with the normalized time still at
    // 0.5 shows that a zero step writes again without advancing.
    animator->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(9, 0, 0));
    animator->ManualUpdate(0.0f);
    EXPECT_NEAR(X(*animator), 1.5f, 1e-5f);
    EXPECT_NEAR(NormalizedTime(*animator), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ParametersCombineOverControllerPlayablesAndReportTheirCodes)
{
    EXPECT_EQ(Animator::StringToHash(nullptr), 0u);
    EXPECT_EQ(Animator::StringToHash(""), 0u);
    // This is the standard check value of CRC-32 for these nine digits, so it pins the polynomial,
    // the bit order and the final inversion.
    EXPECT_EQ(Animator::StringToHash("123456789"), 0xCBF43926u);
    // The terminator inside the array ends the string, so the x behind it must not enter the hash.
    const char embedded[] = {'R', 'u', 'n', '\0', 'x', '\0'};
    EXPECT_EQ(Animator::StringToHash(embedded), Animator::StringToHash("Run"));

    // Not yet bound: no playable, and the call builds nothing.
    GameObject* loose = NewGameObject("Loose");
    // Deactivated before the component is added, so that the animator is not bound by waking up.
    loose->Deactivate(kDeactivateGameObject);
    Animator* unbound = Add<Animator>(*loose);
    EXPECT_EQ(unbound->SetFloatID(Animator::StringToHash("speed"), 1.0f), Animator::kParameterNoPlayable);
    AnimatorStateInfo info;
    info.nameHash = 7;
    EXPECT_FALSE(unbound->GetAnimatorStateInfo(0, 0, info));

    Animator* animator = NewAnimator();
    Frame(0.1f);
    // All four names are parameters of the sample controller: speed is a float, count an integer,
    // moving a bool and jump a trigger.
    const uint32_t speed = Animator::StringToHash("speed"), moving = Animator::StringToHash("moving");
    const uint32_t count = Animator::StringToHash("count"), jump = Animator::StringToHash("jump");
    auto* own = animator->GetControllerPlayable();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(animator->SetFloatID(speed, 2.0f), Animator::kParameterStored);
    // Numbers are not converted between types. Reading 2.0 back afterwards shows that the refused
    // integer 3 left the float alone.
    EXPECT_EQ(animator->SetIntegerID(speed, 3), Animator::kParameterTypeMismatch);
    float value = 0;
    own->GetFloat(speed, &value);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(animator->SetFloatID(count, 1.0f), Animator::kParameterTypeMismatch);
    EXPECT_EQ(animator->SetFloatID(Animator::StringToHash("nope"), 1.0f), Animator::kParameterMissing);
    // Bools and triggers take each other's setters.
    bool flag = false;
    EXPECT_EQ(animator->SetTriggerID(moving), Animator::kParameterStored);
    own->GetBool(moving, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(animator->SetBoolID(jump, true), Animator::kParameterStored);
    own->GetBool(jump, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(animator->ResetTriggerID(jump), Animator::kParameterStored);
    own->GetBool(jump, &flag);
    EXPECT_FALSE(flag);
}

TEST_F(AnimatorTest, TwoControllerPlayablesOfOneGraphCombineTheirCodes)
{
    GameObject* go = NewGameObject("Mixed");
    Animator* animator = Add<Animator>(*go);
    auto* first = animator::CreateAnimatorControllerPlayable();
    auto* second = animator::CreateAnimatorControllerPlayable();
    // The two descriptions differ in whether they have the speed parameter: the first controller
    // has it, the second does not.
    first->SetAnimatorController(Controller(IdleWalkDescription(true), {SlideClip(), SlideClip()}));
    second->SetAnimatorController(Controller(IdleWalkDescription(false), {SlideClip(), SlideClip()}));
    auto* mixer = animator::CreateAnimationPlayable<animator::AnimationMixerPlayable>();
    animator::ConnectAnimationPlayables(first, mixer, 0, -1);
    animator::ConnectAnimationPlayables(second, mixer, 0, -1);
    animator->Play(mixer, nullptr);
    Frame(0.1f);
    EXPECT_EQ(animator->GetActivePlayable(), mixer);
    const uint32_t speed = Animator::StringToHash("speed");
    // The codes are bits, joined over every controller playable under the active one. Here the
    // first stores the value and the second lacks the name, so both bits are set, and the miss
    // does not undo the store.
    EXPECT_EQ(animator->SetFloatID(speed, 4.0f), Animator::kParameterStored | Animator::kParameterMissing);
    float value = 0;
    first->GetFloat(speed, &value);
    EXPECT_EQ(value, 4.0f);
    // The order matters: the animator stops using the graph, the playables let go of their
    // controllers, and only then is the tree destroyed. Starting from the mixer takes both inputs
    // with it.
    animator->Stop();
    first->SetAnimatorController(nullptr);
    second->SetAnimatorController(nullptr);
    mixer->DestroyTree(mixer->GetAllocator());
}

TEST_F(AnimatorTest, ManyAnimatorsRunThroughOneBatchBeyondTheStackRecords)
{
    // 200 records take more than the 2000 bytes kept on the stack.
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i)
        animators.push_back(NewAnimator("Crowd"));
    Frame(0.25f);
    // Each animator is checked, not just one, so a record lost or mixed up when the batch outgrows
    // the stack would show. The value is again 0.25 s at three units per second.
    for (Animator* animator : animators)
        EXPECT_NEAR(X(*animator), 0.75f, 1e-5f);
}
