// The animator's frame: every animator of a director phase in one batch,
// the heavy work in job batches on the workers, every script callback and
// scene change that is not thread-safe on the main thread.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationValueConversions.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/AvatarEvaluation.h"
#include "Runtime/Animator/Runtime/ClipRootMotion.h"
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

using animator::AnimationPlayable;
using animator::AnimatorControllerPlayable;
using animation::ToFloat4;
using animation::ToQuaternion;
using animation::ToVector3;

namespace
{
// The clip record scripts get with an event (the script side's layout).
struct EventClipInfo
{
    int32_t clipInstanceID;
    float weight;
};

// One call's job records: on the stack up to 2000 bytes, else from the
// temporary label; Entries() is null when that allocation failed.
class JobRecords
{
public:
    static constexpr size_t kStackBytes = 2000;

    explicit JobRecords(size_t count)
    {
        // Rounds the size up to a multiple of 16. If an entry takes 16 bytes, 124 of them need
        // 1984 bytes and stay on the stack, while 125 need 2000 and go to the allocator, because
        // the test below is strict.
        const size_t bytes = (count * sizeof(JobBatchEntry) + 15) & ~size_t(15);
        if (bytes < kStackBytes)
            m_Entries = reinterpret_cast<JobBatchEntry*>(m_Stack);
        else
        {
            m_Entries = static_cast<JobBatchEntry*>(AllocateMemory(bytes, 16, kMemTempAlloc,
                                                                   kAllocateOptionReturnNullIfOutOfMemory,
                                                                   __FILE__, __LINE__));
            // Stays false when the allocation failed, so the destructor has nothing to free.
            m_OnHeap = m_Entries != nullptr;
        }
    }
    ~JobRecords()
    {
        if (m_OnHeap)
            FreeMemory(m_Entries, kMemTempAlloc);
    }
    // A copy would point into the other object's stack buffer or free the same block twice.
    JobRecords(const JobRecords&) = delete;
    JobRecords& operator=(const JobRecords&) = delete;

    JobBatchEntry* Entries() const { return m_Entries; }
    bool OnHeap() const { return m_OnHeap; }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    JobBatchEntry* m_Entries = nullptr;
    bool m_OnHeap = false;
};

// An index of -1 means that the root has no such curve; either a position or a rotation binding is
// enough.
bool BindingsAnimateRoot(const animation::ControllerBindings* bindings)
{
    return bindings != nullptr && (bindings->m_RootPositionIndex != -1 || bindings->m_RootRotationIndex != -1);
}

// The delta time a call hands an animator: its graph's frame step, or the
// unscaled step for unscaled-time animators while the player simulates.
float CallDeltaTime(const std::vector<DirectorBindingEntry>& entries, const Animator& animator)
{
    if (entries.empty())
        return 0.0f;
    if (animator.GetUpdateMode() == Animator::kUpdateUnscaledTime && IsPlayerSimulating())
        return float(GetUnscaledDeltaTime());
    // The first entry's graph supplies the step for the whole list, so the entries of one call
    // must share the same frame times. With a time of 10.02 and a previous time of 10.00 the step
    // is 0.02; the subtraction comes before the narrowing to float.
    const DirectorFrameData& frame = entries.front().graph->frame;
    return float(frame.time - frame.previousTime);
}

// One job per animator over the list, scheduled as one group and waited for
// (the main thread helps). A failed record allocation skips the batch.
void RunJobBatch(const std::vector<Animator*>& animators, JobFunc job)
{
    if (animators.empty())
        return;
    JobRecords records(animators.size());
    JobBatchEntry* entries = records.Entries();
    if (entries == nullptr)
    {
        LogError("Animator: out of memory for the job records of the frame; the batch is skipped.");
        return;
    }
    for (size_t i = 0; i < animators.size(); ++i)
        entries[i] = JobBatchEntry{job, animators[i]};
    // Without a job queue the jobs run here one after another, with 0 as their second argument, so
    // callers see the same finished state on return.
    if (!JobQueueExists())
    {
        for (size_t i = 0; i < animators.size(); ++i)
            entries[i].function(entries[i].data, 0);
        return;
    }
    JobFence fence;
    ScheduleJobBatch(fence, entries, int(animators.size()));
    // The wait must come before the return: the records may sit in this function's stack frame,
    // and the callers read the results of the jobs straight afterwards.
    SyncFence(fence);
}

// Destruction from callbacks waits until the batch's messages are sent.
class DeferDestruction
{
public:
    // Keeps the earlier setting and puts it back at the end, so that nested scopes, such as the
    // one in SendIKCallbacks, don't switch destruction back on too early.
    DeferDestruction() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~DeferDestruction() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};
} // namespace

// Rebuilds the avatar data or bindings if either is gone and returns whether both now exist.
// Callers that go on to dereference the records must test that result; the rebuild can fail.
bool Animator::PrepareForUpdate()
{
    if (!m_AvatarDataSet.m_Valid || m_ControllerBindingSet.m_Bindings == nullptr)
        BuildBindings();
    // Runs on each call, not just after a rebuild, so a speed left in the input records from
    // earlier is replaced by 1.
    if (!m_Controller.IsNull() && m_ControllerPlayable != nullptr)
        if (animrt::ControllerInput* input = m_ControllerPlayable->GetControllerRecords().m_Input)
            input->m_Speed = 1.0f;
    return m_AvatarDataSet.m_Valid && m_ControllerBindingSet.m_Bindings != nullptr;
}

// A director frame is split in two: this pass evaluates, sends messages and moves the root, and
// the write pass solves IK and writes the scene. ManualUpdate runs both in a single call.
void Animator::ControllerPassCallback(const std::vector<DirectorBindingEntry>& entries)
{
    UpdateBatch(entries, true, false, false);
}

void Animator::WritePassCallback(const std::vector<DirectorBindingEntry>& entries)
{
    UpdateBatch(entries, false, true, false);
}

// Does nothing when the playable is unchanged, which lets UpdateBatch call it for each entry of a
// frame without losing bindings.
void Animator::SetActivePlayable(AnimationPlayable* playable)
{
    if (playable == m_ActivePlayable)
        return;
    if (m_ActivePlayable != nullptr && m_ActivePlayable == m_ControllerPlayable)
    {
        // A graph of someone else's takes over: the own playable goes.
        m_Controller = PPtr<RuntimeAnimatorController>();
        ReleaseBindings();
        DestroyOwnControllerPlayable();
    }
    // Assigned last, so the new root stands whatever the teardown above leaves in the field.
    m_ActivePlayable = playable;
}

void Animator::PrepareControllerStep(float deltaTime)
{
    if (animrt::AvatarInput* input = m_AvatarDataSet.m_Input)
    {
        input->m_DeltaTime = deltaTime;
        input->m_LinearVelocityBlending = m_LinearVelocityBlending;
    }
}

void Animator::StepOwnControllerPlayable(float deltaTime)
{
    if (m_ControllerPlayable == nullptr)
        return;
    // The flag goes from 0 to 1 at the first step that has a non-zero delta, or at a zero step if
    // the animator is disabled. SendStateMachineMessages skips a playable while it is 0, so a zero
    // step on an enabled animator sends no state messages before then.
    if (animrt::ControllerMemory* memory = m_ControllerPlayable->GetControllerRecords().m_Memory)
        if (memory->m_FirstEval == 0 && (deltaTime != 0.0f || !GetEnabled()))
            memory->m_FirstEval = 1;
    m_ControllerPlayable->EvaluateStateMachines(deltaTime);
    AnimationPlayable::BindTree(m_ControllerPlayable, m_EvaluationContext);
}

// Runs the controller pass, the write pass or both over the entries, alternating job batches with
// main-thread steps. Callbacks can release an animator's bindings, so they are tested again after
// each step that runs user code. With manual set, disabled animators take part too and the own
// controller is stepped here.
void Animator::UpdateBatch(const std::vector<DirectorBindingEntry>& entries, bool controllerPass, bool writePass,
                           bool manual)
{
    const auto bound = [](const Animator* a)
    { return a->m_AvatarDataSet.m_Valid && a->m_ControllerBindingSet.m_Bindings != nullptr; };

    if (controllerPass)
    {
        std::vector<Animator*> updated;
        updated.reserve(entries.size());
        for (const DirectorBindingEntry& entry : entries)
        {
            auto* a = static_cast<Animator*>(entry.player);
            // Must precede PrepareForUpdate: a change of playable can release the bindings, which
            // are then rebuilt in the same frame.
            a->SetActivePlayable(static_cast<AnimationPlayable*>(entry.root));
            if (!(a->GetEnabled() || manual) || !a->PrepareForUpdate())
                continue;
            const animrt::AvatarMemory* memory = a->m_AvatarDataSet.m_Memory;
            // A hidden animator with kCullCompletely is left out, except while its avatar memory
            // still has the first-evaluation flag set, so that it gets an initial pose.
            if (a->m_CullingMode != kCullCompletely || memory->m_FirstEval || a->m_Visible)
                updated.push_back(a);
        }
        for (Animator* a : updated)
        {
            a->PrepareControllerStep(CallDeltaTime(entries, *a));
            // Work still pending on this animator's fence has to finish before the main thread
            // changes the memory it may be using.
            SyncFence(a->m_Fence);
            // The old pose no longer counts as ready; WriteJob sets the flag again once it has
            // converted a new pose to global space.
            a->m_AvatarDataSet.m_Memory->m_SkeletonPoseOutputReady = false;
            if (manual)
                a->StepOwnControllerPlayable(a->m_AvatarDataSet.m_Input->m_DeltaTime);
        }
        // Filtered once more because EvaluationJob dereferences the avatar records without testing
        // them.
        std::vector<Animator*> evaluated;
        evaluated.reserve(updated.size());
        for (Animator* a : updated)
            if (bound(a))
                evaluated.push_back(a);
        RunJobBatch(evaluated, &EvaluationJob);
        {
            DeferDestruction defer;
            for (Animator* a : updated)
            {
                if (!bound(a))
                    continue;
                a->SendPendingEvents();
                // An event handler may have released the bindings, so they are tested between the
                // events and the state messages.
                if (bound(a))
                    a->SendStateMachineMessages(animrt::kOnStateEnter | animrt::kOnStateExit |
                                                animrt::kOnStateUpdate);
            }
        }
        // A loop of its own, so root motion starts after the events and state messages of the
        // whole batch have gone out.
        for (Animator* a : updated)
        {
            if (!bound(a))
                continue;
            a->ProcessRootMotion();
            for (AnimationPlayable* playable : a->m_ControllerPlayables)
                static_cast<AnimatorControllerPlayable*>(playable)->FinishFirstPass();
        }
    }

    if (!writePass)
        return;
    std::vector<Animator*> written;
    std::vector<Animator*> humanoids;
    written.reserve(entries.size());
    humanoids.reserve(entries.size());
    // The highest layer count among the valid playables sets the number of IK rounds below:
    // animators with 2 and 4 layers need 4 rounds, and the first one is idle in the last two.
    int largestLayerCount = 0;
    for (const DirectorBindingEntry& entry : entries)
    {
        auto* a = static_cast<Animator*>(entry.player);
        // Unlike the controller pass, the write pass demands visibility whatever the culling mode:
        // a hidden animator may be evaluated, but its values don't reach the scene.
        if (!(a->GetEnabled() || manual) || !a->PrepareForUpdate() || !a->m_Visible)
            continue;
        written.push_back(a);
        a->CollectControllerPlayablesIfEmpty();
        for (AnimationPlayable* playable : a->m_ControllerPlayables)
        {
            auto* controller = static_cast<AnimatorControllerPlayable*>(playable);
            if (controller->IsValid())
                largestLayerCount = std::max(largestLayerCount, controller->GetLayerCount());
        }
        animrt::AvatarWorkspace& workspace = *a->m_AvatarDataSet.m_Workspace;
        Avatar* avatar = a->m_Avatar;
        if (avatar != nullptr && avatar->IsHumanAvatar())
        {
            humanoids.push_back(a);
            // Sets up the round before the layer loop: IK runs with the feet flag on, which the
            // layer rounds then turn off.
            workspace.m_IKOnFeet = true;
            workspace.m_IKLayerActive = true;
        }
        // Set for humanoid and generic animators alike; WriteJob clears it, so one request leads
        // to one write.
        workspace.m_ValuesToWrite = true;
    }
    // The jobs don't check the bindings themselves, so lists that were built before callbacks ran
    // pass through this filter first.
    const auto boundOnly = [&](const std::vector<Animator*>& list)
    {
        std::vector<Animator*> result;
        result.reserve(list.size());
        for (Animator* a : list)
            if (bound(a))
                result.push_back(a);
        return result;
    };
    if (!humanoids.empty())
    {
        // The same list serves three batches in a fixed order: retarget the human pose, solve IK
        // on it, then write the result. Each batch is waited for before the next starts, and no
        // callbacks run in between.
        const std::vector<Animator*> list = boundOnly(humanoids);
        RunJobBatch(list, &IKPrepareJob);
        RunJobBatch(list, &IKJob);
        RunJobBatch(list, &WriteJob);
        // One round per layer index: callbacks first on the main thread, then IK and write jobs. A
        // later layer's callbacks thus run after the earlier layer's result has been written.
        for (int layer = 0; layer < largestLayerCount; ++layer)
        {
            for (Animator* a : humanoids)
            {
                if (!bound(a))
                    continue;
                a->CollectControllerPlayablesIfEmpty();
                // One playable whose layer has the IK pass on is enough. The index is tested
                // against both the playable's layer count and the block's, since the block's array
                // is indexed with it.
                bool ikLayer = false;
                for (AnimationPlayable* playable : a->m_ControllerPlayables)
                {
                    auto* controller = static_cast<AnimatorControllerPlayable*>(playable);
                    const animrt::ControllerConstant* block = controller->GetControllerRecords().m_Block;
                    if (controller->IsValid() && block != nullptr && controller->GetLayerCount() > layer &&
                        uint32_t(layer) < block->m_LayerCount && block->m_LayerArray[layer]->m_IKPass)
                        ikLayer = true;
                }
                animrt::AvatarWorkspace& workspace = *a->m_AvatarDataSet.m_Workspace;
                if (ikLayer)
                {
                    a->SendIKCallbacks(layer);
                    // The callbacks may have released the avatar data, and the workspace reference
                    // taken above would then no longer be valid; the animator sits out this round.
                    if (!bound(a))
                        continue;
                    workspace.m_IKOnFeet = false;
                    workspace.m_IKLayerActive = true;
                    workspace.m_ValuesToWrite = true;
                }
                else
                {
                    // The animator stays in the job list for this layer, but with these flags off
                    // both IKJob and WriteJob return at once.
                    workspace.m_IKOnFeet = false;
                    workspace.m_IKLayerActive = false;
                    workspace.m_ValuesToWrite = false;
                }
            }
            const std::vector<Animator*> layerList = boundOnly(humanoids);
            RunJobBatch(layerList, &IKJob);
            RunJobBatch(layerList, &WriteJob);
        }
    }
    // This is where generic animators are written. Humanoids are in the list as well, but a
    // WriteJob that ran for them above has already cleared their flag.
    RunJobBatch(boundOnly(written), &WriteJob);

    DeferDestruction defer;
    for (Animator* a : written)
    {
        GameObject* gameObject = a->GetGameObjectPtr();
        // Tested for each animator just before its write, because callbacks earlier in the pass
        // may have deactivated the object or released the bindings. WriteValuesIntoScene relies on
        // both the object and the bindings.
        if (gameObject == nullptr || !gameObject->IsActive() || !bound(a))
            continue;
        a->WriteValuesIntoScene(CallDeltaTime(entries, *a));
    }
}

// Fills the list only when it is empty, so the result is reused between calls; EvaluationJob
// rebuilds it after each evaluation.
void Animator::CollectControllerPlayablesIfEmpty()
{
    if (m_ActivePlayable != nullptr && m_ControllerPlayables.empty())
        m_ActivePlayable->CollectControllerPlayables(m_ControllerPlayables);
}

// Finishes the frame on the main thread. The caller must have checked the game object and the
// bindings, as both are used here without a test.
void Animator::WriteValuesIntoScene(float deltaTime)
{
    const animation::ControllerBindings& bindings = *m_ControllerBindingSet.m_Bindings;
    animrt::AvatarOutput& output = *m_AvatarDataSet.m_Output;
    if (output.m_DynamicValuesOutput != nullptr)
    {
        animation::WriteFloatValues(bindings, *output.m_DynamicValuesOutput);
        animation::WriteObjectValues(bindings, *output.m_DynamicValuesOutput);
    }
    // With a transform hierarchy WriteJob has already written the transforms on a worker, so what
    // remains is to flush their changes. Without one, the global pose is copied to the exposed
    // transforms instead.
    if (m_HasTransformHierarchy)
    {
        if (Transform* transform = GetGameObjectPtr()->GetTransform())
            animation::FlushTransformChanges(*transform);
    }
    else if (animrt::SkeletonPose* pose = GetGlobalSkeletonPose())
    {
        if (m_AvatarDataSet.m_Constant != nullptr && m_AvatarDataSet.m_GenericBindings != nullptr)
            animation::WriteGlobalPoseToExposedTransforms(*m_AvatarDataSet.m_GenericBindings, bindings, *pose);
        // Outside the inner test, so a pose that was obtained is released even when nothing could
        // be written from it.
        ReleaseSkeletonPose(pose);
    }
    animrt::AvatarMemory& memory = *m_AvatarDataSet.m_Memory;
    // The flag can be cleared here but not set: a step of 0 keeps it as it was, a step of 0.02
    // clears it. Until then a hidden animator with kCullCompletely still passes the culling test.
    memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
}

// ---- jobs ----

void Animator::EvaluationJob(void* data, unsigned)
{
    Animator& a = *static_cast<Animator*>(data);
    a.EvaluateAndComputeRootMotion();
    if (a.m_ActivePlayable != nullptr)
    {
        // On the worker the events are merely recorded; SendPendingEvents fires them later on the
        // main thread, where script code may run.
        a.m_ActivePlayable->CollectEvents(1.0f, a.m_PendingEvents);
        a.m_ControllerPlayables.clear();
        a.m_ActivePlayable->CollectControllerPlayables(a.m_ControllerPlayables);
    }
}

void Animator::EvaluateAndComputeRootMotion()
{
    using namespace animrt::humanmaths;
    // Cleared first, so an animator without root motion reports zero. ApplyBuiltinRootMotion
    // compares the velocities with zero to tell whether there was motion.
    m_DeltaPosition = m_Velocity = m_AngularVelocity = Vector3f(0, 0, 0);
    AvatarDataSet& set = m_AvatarDataSet;
    const animrt::AvatarConstant& constant = *set.m_Constant;
    animrt::AvatarInput& input = *set.m_Input;
    animrt::AvatarOutput& output = *set.m_Output;
    animrt::AvatarMemory& memory = *set.m_Memory;

    bool feet = false;
    if (!m_Controller.IsNull() && m_ControllerPlayable != nullptr)
        if (const animrt::ControllerWorkspace* workspace = m_ControllerPlayable->GetControllerRecords().m_Workspace)
            feet = workspace->m_IKOnFeetSummary != 0;
    input.m_FootPlacement = feet;

    // The own controller playable takes precedence; the active playable is evaluated when there is
    // none.
    AnimationPlayable* root = m_ControllerPlayable != nullptr ? m_ControllerPlayable : m_ActivePlayable;
    if (root != nullptr && output.m_DynamicValuesOutput != nullptr && m_EvaluationContext.m_Values != nullptr)
    {
        // The output record points at the avatar's own buffers, so evaluation writes its results
        // there directly and no copy back is needed.
        animrt::PlayableOutput out;
        out.m_Values = output.m_DynamicValuesOutput;
        out.m_Mask = output.m_DynamicValuesMask;
        out.m_MotionOutput = output.m_MotionOutput;
        out.m_HumanPose = output.m_HumanPoseOutput;
        out.m_HumanPoseB = output.m_HumanPoseBaseOutput;
        animator::AnimationEvaluationInput evaluation;
        evaluation.m_DeltaTime = input.m_DeltaTime;
        evaluation.m_LinearVelocityBlending = input.m_LinearVelocityBlending;
        root->FinishEvaluation(m_EvaluationContext, out);
        animator::BeginPlayableEvaluation(m_EvaluationContext, evaluation, out);
        root->Evaluate(m_EvaluationContext, evaluation, out);
        animator::EndPlayableEvaluation(m_EvaluationContext, evaluation, out);
    }

    const bool human = animrt::AvatarHasHuman(constant);
    animrt::EvaluateHumanRootMotion(constant, input, memory, output);

    const bool rootMotion = human || HasRootMotionSource();
    if (animrt::MotionOutput* motion = output.m_MotionOutput; motion != nullptr && rootMotion)
    {
        const animrt::float4 r = QNormalize(memory.m_AvatarX.q);
        const animrt::float4 s = memory.m_AvatarX.s;
        const float scale = human ? constant.m_Human->m_Scale : 1.0f;
        const animrt::float4 d = animrt::VelocityToDeltaT(*motion);
        // Changed in place before IntegrateRootMotion below receives the same output, so the
        // integration works with the scaled target.
        if (human)
            motion->m_TargetX.t = motion->m_TargetX.t * scale;
        // Scales in local space, then rotates by the avatar's rotation. A generic avatar with
        // scale 2 turned 90 degrees about y turns a step of (0, 0, 0.1) into (0.2, 0, 0). A human
        // avatar's factor also includes its human scale.
        m_DeltaPosition = ToVector3(Rotate(r, d * s * scale));
        m_Velocity = ToVector3(Rotate(r, motion->m_Velocity * s * scale));
        // Rotated but not scaled: a turning rate doesn't depend on the size of the avatar.
        m_AngularVelocity = ToVector3(Rotate(r, motion->m_AngularVelocity));
    }
    // Advances m_AvatarX in the avatar memory. ApplyBuiltinRootMotion later puts that placement on
    // the transform, and ProcessRootMotion then reads back where the object really ended up.
    if (rootMotion && output.m_MotionOutput != nullptr)
        animrt::IntegrateRootMotion(constant, input, output, memory.m_AvatarX);
}

void Animator::IKPrepareJob(void* data, unsigned)
{
    Animator& a = *static_cast<Animator*>(data);
    AvatarDataSet& set = a.m_AvatarDataSet;
    // Stays true without an own controller and for a controller of exactly one layer; with two
    // layers it becomes false.
    bool noGoal = true;
    if (!a.m_Controller.IsNull() && a.m_ControllerPlayable != nullptr)
        if (const animrt::ControllerConstant* block = a.m_ControllerPlayable->GetControllerRecords().m_Block)
            noGoal = block->m_LayerCount == 1;
    animrt::RetargetHumanPose(*set.m_Constant, *set.m_Input, *set.m_Output, *set.m_Memory, *set.m_Workspace, noGoal);
}

void Animator::IKJob(void* data, unsigned)
{
    Animator& a = *static_cast<Animator*>(data);
    AvatarDataSet& set = a.m_AvatarDataSet;
    animrt::AvatarWorkspace& workspace = *set.m_Workspace;
    // The flag is chosen per layer round in UpdateBatch, so an animator with no IK on the current
    // layer leaves its pose as it is.
    if (!workspace.m_IKLayerActive)
        return;
    animrt::EvaluateHumanIK(*set.m_Constant, *set.m_Input, *set.m_Output, *set.m_Memory, workspace,
                            workspace.m_IKOnFeet);
    animrt::WriteHumanSkeletonToAvatar(*set.m_Constant, *set.m_Input, *set.m_Output, set.m_Memory->m_AvatarX,
                                       workspace);
}

void Animator::WriteJob(void* data, unsigned)
{
    Animator& a = *static_cast<Animator*>(data);
    AvatarDataSet& set = a.m_AvatarDataSet;
    animrt::AvatarWorkspace& workspace = *set.m_Workspace;
    if (!workspace.m_ValuesToWrite)
        return;
    // Cleared before the early returns below, so a request counts as used even if there is nothing
    // to write, and a later batch in the same pass won't repeat it.
    workspace.m_ValuesToWrite = false;
    const animation::ControllerBindings& bindings = *a.m_ControllerBindingSet.m_Bindings;
    animrt::AvatarOutput& output = *set.m_Output;
    if (output.m_DynamicValuesOutput == nullptr)
        return;
    animrt::ValueArray& values = *output.m_DynamicValuesOutput;
    const animrt::AvatarConstant& constant = *set.m_Constant;
    const animrt::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const std::vector<animrt::SkeletonBinding>& triples = a.m_ControllerBindingSet.m_SkeletonBindings;
    const bool human = animrt::AvatarHasHuman(constant);
    if (a.m_HasTransformHierarchy)
    {
        // The solved human pose has to be turned into values first, since the transform write
        // below reads nothing but the values. The size test keeps the conversion from reading past
        // the end of the binding list.
        if (human && skeleton != nullptr && output.m_SkeletonPoseOutput != nullptr &&
            triples.size() >= skeleton->m_Count)
            animrt::SkeletonPoseToValues(*skeleton, *output.m_SkeletonPoseOutput, triples.data(), values);
        animation::WriteTransformValues(bindings, values, a.m_AvatarRoot);
        return;
    }
    animrt::SkeletonPose* pose = output.m_SkeletonPoseOutput;
    const animrt::SkeletonPose* defaults = constant.m_DefaultPose.Get();
    if (pose == nullptr || skeleton == nullptr || defaults == nullptr || pose->m_Count == 0 ||
        triples.size() < pose->m_Count)
        return;
    const std::vector<int32_t>& skip = a.m_ControllerBindingSet.m_HumanNodes;
    // The node table is passed only for a human avatar and only if it covers each node of the
    // pose; otherwise null is passed.
    animrt::ValuesToSkeletonPose(*defaults, values, triples.data(), *pose,
                                 human && skip.size() >= pose->m_Count ? skip.data() : nullptr, 0);
    // The first node of a generic skeleton takes the avatar's placement, so the conversion to
    // global space below starts from there. For a human avatar the node is left as it stands.
    if (!human)
        pose->m_X[0] = set.m_Memory->m_AvatarX;
    animrt::SkeletonPoseLocalToGlobal(*skeleton, pose->m_X.Get(), pose->m_X.Get());
    // Set after the conversion, which works in place, so the flag doesn't cover a pose that is
    // still partly local.
    set.m_Memory->m_SkeletonPoseOutputReady = true;
}

// ---- main-thread steps ----

void Animator::SendPendingEvents()
{
    if (m_ActivePlayable == nullptr)
    {
        m_PendingEvents.clear();
        return;
    }
    for (size_t i = 0; i < m_PendingEvents.size(); ++i)
    {
        // Tested before each event, since the handler of the one before may have released the
        // bindings. The remaining events are then dropped by the clear below.
        if (!m_AvatarDataSet.m_Valid || m_ControllerBindingSet.m_Bindings == nullptr)
            break;
        const animator::AnimationClipEventRange& range = m_PendingEvents[i];
        if (range.m_Clip == nullptr)
            continue;
        const EventClipInfo clipInfo{range.m_ClipInstanceID, range.m_Weight};
        // The sign of the interval gives the direction of play: from 0.8 to 0.5 is negative and
        // passes true, while 0.5 to 0.8 or an empty interval passes false.
        range.m_Clip->FireAnimationEvents(range.m_FromTime, range.m_ToTime, *this, &range.m_StateInfo, &clipInfo,
                                          std::signbit(range.m_ToTime - range.m_FromTime));
    }
    m_PendingEvents.clear();
}

// Sends the state messages selected by the mask and returns whether a behaviour handled one;
// ProcessRootMotion uses that to decide if the built-in motion still applies.
bool Animator::SendStateMachineMessages(uint32_t mask)
{
    if (m_ActivePlayable == nullptr)
        return false;
    const auto bound = [this] { return m_AvatarDataSet.m_Valid && m_ControllerBindingSet.m_Bindings != nullptr; };
    // Most controllers have no behaviours: skip the copy of the list below.
    if (std::none_of(m_ControllerPlayables.begin(), m_ControllerPlayables.end(), [](AnimationPlayable* p)
                     { return static_cast<AnimatorControllerPlayable*>(p)->HasStateMachineBehaviours(); }))
        return false;
    bool any = false;
    // A copy: a behaviour's message may change the list.
    const std::vector<AnimationPlayable*> playables = m_ControllerPlayables;
    for (AnimationPlayable* playable : playables)
    {
        auto* controller = static_cast<AnimatorControllerPlayable*>(playable);
        const AnimatorControllerPlayable::Memory& records = controller->GetControllerRecords();
        if (records.m_Block == nullptr || records.m_Memory == nullptr || records.m_Workspace == nullptr ||
            !controller->HasStateMachineBehaviours() || records.m_Memory->m_FirstEval == 0)
            continue;
        const animrt::ControllerConstant& block = *records.m_Block;
        // The smaller of the two counts bounds the loop, as both the block and the workspace are
        // indexed with the machine number.
        const uint32_t machines = std::min(block.m_StateMachineCount, records.m_Workspace->m_StateMachineCount);
        for (uint32_t machine = 0; machine < machines && bound(); ++machine)
        {
            const animrt::StateMachineOutput* output = records.m_Workspace->m_StateMachineOutput[machine];
            const animrt::StateMachineMemory* memory = records.m_Memory->m_StateMachineMemory[machine].Get();
            if (output == nullptr || memory == nullptr)
                continue;
            for (uint32_t layer = 0; layer < block.m_LayerCount && bound(); ++layer)
            {
                // Several layers can share one state machine; each of them gets its own messages
                // with its own layer number.
                if (block.m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                const uint32_t w1 = output->m_CurrentStateEventFlags, w2 = output->m_NextStateEventFlags;
                // An exit flag on the first word means a transition ended in this step, and the
                // indices have moved on. For a change from state 2 to 5, memory then holds exit 2
                // and current 5; while it is still running, current is 2 and next is 5. In both
                // cases the first word goes to 2 and the second to 5.
                const bool completed = (w1 & animrt::kOnStateExit) != 0;
                const auto send = [&](uint32_t word, uint32_t state)
                {
                    animrt::AnimatorStateInfo info;
                    // The send stands to the left of the OR, so it still happens when an earlier
                    // message has already set the result to true.
                    if ((word & mask) != 0 && controller->GetStateInfo(int(layer), state, info) == 1)
                        any = animrt::SendStateBehaviourMessage(controller->GetBehaviourHostContext(), info,
                                                                int32_t(layer), int(word & mask)) ||
                              any;
                };
                send(w1, completed ? memory->m_ExitStateIndex : memory->m_CurrentStateIndex);
                // The first message may have released the records that the second one reads, so
                // the bindings are tested in between.
                if (bound())
                    send(w2, completed ? memory->m_CurrentStateIndex : memory->m_NextStateIndex);
            }
        }
    }
    return any;
}

void Animator::ProcessRootMotion()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const bool script = (gameObject->GetSupportedMessages() & kSupportsAnimatorMove) != 0;
    if (script)
        gameObject->SendMessageToComponents(kOnAnimatorMove);
    bool behaviour = false;
    {
        DeferDestruction defer;
        behaviour = SendStateMachineMessages(animrt::kOnStateMove);
    }
    Transform* transform = gameObject->GetTransform();
    // A script with a move handler or a behaviour that handled the message takes over: both the
    // built-in motion and the write of the root values are left out.
    if (!script && !behaviour)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        const animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings;
        const animrt::AvatarOutput* output = m_AvatarDataSet.m_Output;
        Transform* root = FindAvatarRoot();
        if (bindings != nullptr && root != nullptr && output != nullptr && output->m_DynamicValuesOutput != nullptr &&
            animation::HasRootTransformBinding(*bindings, m_ApplyRootMotion))
            animation::WriteRootTransformValues(*bindings, *output->m_DynamicValuesOutput, *root, m_ApplyRootMotion);
    }
    // Reads the transform back after the move, whoever made it, so the next integration starts
    // from the object's real position rather than the one the job computed. Validity is tested
    // again because the messages above may have released the data.
    if (m_AvatarDataSet.m_Valid && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        m_AvatarDataSet.m_Memory->m_AvatarX.t = ToFloat4(position, 0.0f);
        m_AvatarDataSet.m_Memory->m_AvatarX.q = animrt::MakeFloat4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
}

void Animator::ApplyBuiltinRootMotion()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    const bool valid = m_AvatarDataSet.m_Valid;
    // The motion is first offered to the other components through this record; if one of them sets
    // didApply, the transform is left to it.
    RootMotionData record;
    record.deltaPosition = m_DeltaPosition;
    record.targetRotation = valid ? ToQuaternion(animrt::humanmaths::QNormalize(m_AvatarDataSet.m_Memory->m_AvatarX.q))
                                  : Quaternionf::identity;
    const animrt::MotionOutput* motion = m_AvatarDataSet.m_Output != nullptr ? m_AvatarDataSet.m_Output->m_MotionOutput
                                                                             : nullptr;
    record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    record.didApply = false;
    MessageData data = RootMotionMessageData(record);
    gameObject->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    if (record.didApply)
        return;
    // Already includes this frame's step, because the evaluation job integrated the motion into
    // m_AvatarX; adding m_DeltaPosition here would count it twice.
    const Vector3f position = valid ? ToVector3(m_AvatarDataSet.m_Memory->m_AvatarX.t) : Vector3f(0, 0, 0);
    const Vector3f zero(0, 0, 0);
    // When curves drive the root and there was no motion, the transform is left alone, so the old
    // placement isn't put over the animated one.
    if (BindingsAnimateRoot(m_ControllerBindingSet.m_Bindings) && m_Velocity == zero && m_AngularVelocity == zero)
        return;
    transform->SetPositionAndRotation(position, record.targetRotation);
}

// Runs on the main thread between two job batches. Both kinds of callback can release the
// bindings, so the caller has to test them again before it touches the workspace.
void Animator::SendIKCallbacks(int layer)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if ((gameObject->GetSupportedMessages() & kSupportsAnimatorIK) != 0)
    {
        MessageData data = MessageData::Int(layer);
        gameObject->SendMessageToComponents(kOnAnimatorIK, data);
    }
    DeferDestruction defer;
    SendStateMachineMessages(animrt::kOnStateIK);
}

void Animator::ManualUpdate(float deltaTime)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return;
    // A temporary graph carries the step, so the graph the animator belongs to isn't advanced. It
    // lives on the stack, which is enough because UpdateBatch waits for its jobs before it
    // returns.
    DirectorGraph graph;
    DirectorGraph::AdvanceTime(&graph, deltaTime);
    const std::vector<DirectorBindingEntry> entries{DirectorBindingEntry{&graph, this, 0, m_ActivePlayable}};
    UpdateBatch(entries, true, true, true);
}

void Animator::OnVisibilityChanged(bool visible)
{
    const bool due = !m_Visible && visible;
    // Stored before the update below, as the write pass skips animators whose m_Visible is false.
    m_Visible = visible;
    if (due)
        UpdateOnBecomingVisible();
}

void Animator::UpdateOnBecomingVisible()
{
    if (!IsPlayerSimulating())
        return;
    const float deltaTime = GetDeltaTime();
    // Nothing to catch up at a zero step, and without a graph there is no clock to advance.
    if (deltaTime == 0.0f || m_Graph == nullptr || !PrepareForUpdate())
        return;
    animrt::AvatarMemory& memory = *m_AvatarDataSet.m_Memory;
    // Animators with kCullCompletely missed their controller passes while hidden and need one now;
    // others have normally been evaluated and just need the write. The flag must be read before
    // the next line sets it, or the controller pass would run in each case.
    const bool controllerPass = m_CullingMode == kCullCompletely || memory.m_FirstEval;
    memory.m_FirstEval = true;
    if (m_Graph == nullptr || m_ControllerPlayable == nullptr)
        return;
    DirectorGraph::AdvanceTime(m_Graph, deltaTime);
    const std::vector<DirectorBindingEntry> entries{DirectorBindingEntry{m_Graph, this, 0, m_ControllerPlayable}};
    // Passed as manual, so the own controller is stepped here if the controller pass runs.
    UpdateBatch(entries, controllerPass, true, true);
}
