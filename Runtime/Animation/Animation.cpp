/*
 * Plays legacy animation clips on a game object by blending weighted states. States are built
 * lazily from the clip list, one for each usable clip, and queued plays add temporary clones to
 * the same array. The play calls only change weights, fades and enabled flags; Update then
 * advances the states, deletes the marked ones, starts queued clones that are due and samples the
 * result. Renderer events feed a visibility flag that decides, together with the culling type,
 * whether the component sits in a manager list. Clip callbacks can re-enter this code during
 * Update, so deletion is deferred while m_Updating is set.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

namespace
{
// The wait reported for states that do not end by themselves; no finite fade length reaches it, so
// queued clips stay queued.
constexpr float kInfinity = HUGE_VALF;
constexpr TransferMetaFlags kHideFlags = TransferMetaFlags(2048);
// Makes a clone's name differ from its source's: GetState("Walk") compares whole names and does
// not match "Walk - Queued Clone".
const char* const kQueuedCloneSuffix = " - Queued Clone";
} // namespace

Animation::Animation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_BoundCurves(label) {}

// The renderer events carry this object's address as user data, so they are removed first;
// otherwise a renderer could call into freed memory.
Animation::~Animation()
{
    UnregisterRenderers();
    DestroyAllStates();
    ReleaseBoundCurves();
    m_ManagerNode.RemoveFromList();
}

void Animation::InitializeClass()
{
    RegisterAllowedFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowedFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::PostInitializeClass()
{
    AnimationClip::SetClipChangedCallback(&OnAnimationClipChanged);
    InitializeAnimationManager();
}

void Animation::CleanupClass()
{
    // The callback is unhooked before the manager is torn down, the reverse of the set-up order.
    AnimationClip::SetClipChangedCallback(nullptr);
    CleanupAnimationManager();
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kHideFlags);
    transfer.Transfer(m_Animations, "m_Animations", kHideFlags);
    TRANSFER(m_WrapMode);
    // Data up to version 2 holds a bool in place of the culling type: true becomes 1 and false
    // becomes 0.
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        bool onlyIfVisible = false;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        m_CullingType = onlyIfVisible ? 1 : 0;
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kHideFlags);
    TRANSFER(m_AnimatePhysics);
    transfer.Align();
    TRANSFER(m_CullingType);
    // The rest of the code tests only for 0 and 1. A 2 or 3 would need visibility in AddToManager,
    // yet never have its renderers collected, so both are folded into 1 on this read path.
    if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
    {
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = 1;
    }
}

ORVEX_IMPLEMENT_TRANSFER(Animation)

// ---- life cycle ----

void Animation::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::WakeAfterLoad(mode);
    // The culling type may have changed with the load, so old registrations go first. Without
    // states yet, collecting renderers is left to BuildAnimationStates.
    UnregisterRenderers();
    if (m_CullingType == 1 && !m_States.empty())
        RecomputeContainedRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    // Automatic play needs an active game object and a running simulation, so loading a component
    // outside play does not start it.
    if ((int(mode) & 13) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActive() &&
        IsPlayerSimulating())
        PlayDefaultAnimation(kStopAll);
}

void Animation::MainThreadCleanup()
{
    // The states are linked into their clips' lists: they leave them here,
    // on the main thread, because the memory itself may be deleted on the
    // batch-delete thread while the main thread goes on using those clips.
    for (AnimationState* state : m_States)
        state->LeaveClip();
    m_ManagerNode.RemoveFromList();
    Behaviour::MainThreadCleanup();
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Behaviour::Deactivate(operation);
    Stop();
    // The rebind flag is raised only when bindings were really released; it makes later sampling
    // bind the curves again.
    if (!m_BoundCurves.empty())
    {
        ReleaseBoundCurves();
        m_DirtyFlags |= kDirtyRebindCurves;
    }
}

// Works as a re-evaluation, not just an insertion: the node leaves its current list first, so
// every early return leaves the component unlisted. Call it again whenever a condition tested here
// changes.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManager();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || !gameObject->IsActive())
        return;
    if (IsPlayerSimulating())
    {
        // Culling type 0 ignores visibility; other types need at least one visible renderer. A
        // component without states has nothing to update.
        if (!GetEnabled() || !(m_Visible || m_CullingType == 0) || m_States.empty())
            return;
        if (m_AnimatePhysics)
            manager->AddToFixedList(*this);
        else
            manager->AddToFrameList(*this);
        return;
    }
    // Outside simulation, neither the enabled flag, visibility nor the state count is checked.
    manager->AddToFrameList(*this);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

// ---- states ----

AnimationClip* Animation::CheckLegacyClip(AnimationClip* clip)
{
    // An empty reference is skipped silently; only a clip that exists but is not legacy earns the
    // warning.
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    const std::string message = std::string("The AnimationClip '") + clip->GetName() +
                                "' used by the Animation component '" + GetName() + "' must be marked as Legacy.";
    LogWarning(message.c_str(), clip);
    return nullptr;
}

// Does nothing once states exist, so lookups can call it freely. Later changes to the clip list
// must therefore update m_States themselves, as AddClip and RemoveClip do.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    // m_States is empty here, so this only clears the queue and the active count.
    DestroyAllStates();
    m_States.reserve(m_Animations.size());
    for (PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = CheckLegacyClip(reference);
        if (clip == nullptr)
            continue;
        AnimationState* state = new AnimationState();
        m_States.push_back(state);
        state->Init(clip->GetName(), clip, GetCurTime(), DefaultWrapModeFor(*clip), false);
    }
    if (m_CullingType == 1)
        RecomputeContainedRenderers();
    m_DirtyFlags |= kDirtyRebindCurves;
    // Must follow the filling of m_States, because AddToManager turns away a component without
    // states while the simulation runs.
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::FindStateByClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)] : nullptr;
}

// Compares addresses only, so it does not read through the pointer it is given.
bool Animation::HasState(const AnimationState* state) const
{
    return state != nullptr && std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

// The one place where a state is deleted. The queue, the clones' shared curve tables and the
// active slots all hold raw pointers to it or its data, so each is cleared before the delete.
// Later states move down one index, so a forward loop must not advance after calling this.
void Animation::DestroyStateAt(size_t index)
{
    AnimationState* state = m_States[index];
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [state](const QueuedAnimation& queued) { return queued.state == state; }),
                  m_Queue.end());
    // Clones sharing this state's curve table lose it with the state.
    for (AnimationState* other : m_States)
        if (other != state && !other->OwnsCurves() && other->GetCurves() == state->GetCurves())
            other->FreeCurves();
    for (AnimationState*& active : m_ActiveStates)
        if (active == state)
            active = nullptr;
    m_States.erase(m_States.begin() + ptrdiff_t(index));
    delete state;
    m_ActiveStateCount = 0;
}

void Animation::DestroyAllStates()
{
    // Taking the last state each time means no other state has to move.
    while (!m_States.empty())
        DestroyStateAt(m_States.size() - 1);
    m_Queue.clear();
    m_ActiveStateCount = 0;
}

void Animation::NotFoundError(const std::string& name)
{
    const std::string message = "The animation state " + name +
                                " could not be played because it couldn't be found!\nPlease attach an animation clip "
                                "with the name '" +
                                name + "' or call this function only for existing animations.";
    LogError(message.c_str(), this);
}

void Animation::NotAttachedError(const AnimationState& state)
{
    const std::string message = "The animation state " + state.GetName() +
                                " could not be played because it is not attached to the animation component!\nYou "
                                "have to provide an animation state that is attached to the same animation component.";
    LogError(message.c_str(), this);
}

// ---- playing ----

bool Animation::Play(const std::string& name, int playMode)
{
    // Both paths use a fade length of 0, which CrossFade treats as an immediate switch.
    if (playMode == kPlayQueuedMode)
        CrossFadeQueued(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

bool Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedMode)
        CrossFadeQueued(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode, true);
    else
        NotFoundError(name);
}

// Raises the target to full weight and takes the competing states down to zero. With Walk and Run
// on layer 0 and Wave on layer 1, fading to Run over 0.3 seconds in kStopSameLayer mode fades Walk
// out and leaves Wave alone; kStopAll fades Wave out too.
void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (playMode != kStopAll && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            // Fades of a millisecond or less are applied as a direct weight change, which also
            // covers a length of zero.
            if (fadeLength <= 0.001f)
                state->ForceWeight(1.0f, false);
            else
                state->SetupFading(1.0f, fadeLength, false);
            state->SetStopFadeLength(fadeLength);
            // The target always passes its own layer test, so this stays false only when it is not
            // in m_States.
            found = true;
        }
        else if (fadeLength <= 0.001f)
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
        else
        {
            state->SetupFading(0.0f, fadeLength, true);
        }
    }
    // Dropped clones leave the queue now but are only marked here; Update deletes them. That keeps
    // m_States stable for a caller that may be walking it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (playMode == kStopAll || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                queued->SetAutoRemove(true);
                queued->SetMarkedForRemoval();
                m_Queue.erase(m_Queue.begin() + ptrdiff_t(i));
            }
            else
            {
                ++i;
            }
        }
    }
    if (!found)
        NotAttachedError(target);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        NotFoundError(name);
}

// Unlike CrossFade, this leaves the other states' weights alone, and it checks attachment first so
// that a foreign state is not changed.
void Animation::Blend(AnimationState& target, float targetWeight, float fadeLength)
{
    if (!HasState(&target))
    {
        NotAttachedError(target);
        return;
    }
    target.SetEnabled(true);
    target.SetupFading(targetWeight, fadeLength, false);
    target.SetStopFadeLength(fadeLength);
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return CrossFadeQueued(*state, fadeLength, queueMode, playMode);
    NotFoundError(name);
    return nullptr;
}

// Plays a clone so that the source can go on playing with its own time and weight. The returned
// pointer is borrowed: the component owns the clone and deletes it with its other states.
AnimationState* Animation::CrossFadeQueued(AnimationState& source, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneStateForQueue(source);
    if (clone == nullptr)
    {
        NotAttachedError(source);
        return nullptr;
    }
    clone->SetAutoRemove(true);
    // Any mode but kCompleteOthers starts the clone now and clears competing queue entries;
    // kCompleteOthers parks it until UpdateQueuedAnimations finds the others nearly done.
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneStateForQueue(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(&source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), GetCurTime(), source.GetWrapMode(), true);
    // Stop and IsPlaying find clones through this parent name, so a caller can keep using the
    // original name.
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone borrows the curve table instead of building one, so DestroyStateAt must detach it
    // when the source goes.
    clone->ShareCurves(source);
    // Discards marks left by the set-up calls above; the new entry itself only asks for a re-sort.
    clone->ClearDirtyMask();
    m_States.push_back(clone);
    m_DirtyFlags |= kDirtyResortStates;
    return clone;
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    // No default clip is a normal case and returns false without a log line. The state is looked
    // up by clip, not by name.
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    if (AnimationState* state = FindStateByClip(clip))
    {
        Play(*state, playMode);
        return true;
    }
    LogScriptLog("Default clip could not be found in attached animations list.", this);
    return false;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    // Clones match by parent name, so stopping "Walk" also stops "Walk - Queued Clone". The queue
    // holds only clones, which is why its filter can use the parent name directly.
    for (AnimationState* state : m_States)
        if ((state->IsQueuedClone() ? state->GetParentName() : state->GetName()) == name)
            state->Stop();
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedAnimation& queued) { return queued.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind(const std::string& name)
{
    // Returns before GetState so that a rewind does not cause the states to be built.
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    // The original may be idle while a queued clone of it plays, so both are checked.
    if (AnimationState* state = GetState(name); state != nullptr && state->GetEnabled())
        return true;
    for (AnimationState* state : m_States)
        if (state->IsQueuedClone() && state->GetParentName() == name && state->GetEnabled())
            return true;
    return false;
}

// ---- the clip list ----

void Animation::AddClip(AnimationClip* source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    AnimationClip* clip = CheckLegacyClip(source);
    if (clip == nullptr)
        return;
    // INT32_MIN and INT32_MAX together mean the whole clip. Asking for a loop frame counts as
    // partial even over the full range.
    const bool partial = addLoopFrame || firstFrame != INT32_MIN || lastFrame != INT32_MAX;
    // A whole clip under its own name is attached as it is. Otherwise a copy is made, so that
    // renaming or cutting does not alter the source clip.
    if (partial || newName != clip->GetName())
    {
        auto* copy =
            static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemDefault, kCreateObjectInsertLocked));
        CopyObjectThroughBuffer(*clip, *copy);
        copy->SetName(newName.c_str());
        if (partial)
        {
            // Removes the copied curves so that only the requested range is put back. Frames
            // become seconds through the sample rate: frames 30 to 60 at 30 per second give 1.0 to
            // 2.0.
            copy->ClearCurves();
            const float rate = clip->GetUsableSampleRate();
            CopyAnimationClipRange(*clip, *copy, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        copy->WakeAfterLoad(kAwakeMadeInCode);
        clip = copy;
    }

    // The first entry with the same name is replaced in its place, so the list order stays;
    // otherwise the clip goes at the end.
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && newName == existing->GetName())
        {
            entry = PPtr<AnimationClip>(clip);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    // With no states built yet, BuildAnimationStates will pick the clip up from the list later.
    if (m_States.empty())
        return;
    m_DirtyFlags |= kDirtyRebindCurves;
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i]->GetName() == newName)
        {
            // During an update the state may be the one firing: it goes at
            // the update's removal step.
            if (m_Updating)
            {
                m_States[i]->SetMarkedForRemoval();
                m_States[i]->Stop();
            }
            else
                DestroyStateAt(i);
            break;
        }
    // During an update the old state may still be present under the same name. Appending is fine
    // then, because Update rereads the array size at every step.
    AnimationState* state = new AnimationState();
    m_States.push_back(state);
    state->Init(newName, clip, GetCurTime(), DefaultWrapModeFor(*clip), false);
}

void Animation::RemoveClip(const std::string& name)
{
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [&](PPtr<AnimationClip>& entry)
                                      {
                                          AnimationClip* clip = entry;
                                          return clip != nullptr && name == clip->GetName();
                                      }),
                       m_Animations.end());
    // Matches exact names, so queued clones are not removed here, though they lose shared curves
    // when their source is deleted. While updating, nothing is erased and the index has to move
    // on.
    for (size_t i = 0; i < m_States.size();)
    {
        if (m_States[i]->GetName() != name)
        {
            ++i;
            continue;
        }
        if (m_Updating)
        {
            m_States[i]->SetMarkedForRemoval();
            ++i;
        }
        else
            DestroyStateAt(i);
    }
    m_DirtyFlags |= kDirtyRebindCurves;
}

// ---- updating ----

void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        m_DirtyFlags |= state->GetDirtyMask();
        state->ClearDirtyMask();
        // States at or below this tiny weight do not ask for sampling on their own.
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
    }
    if (needsSample)
        SampleInternal();
}

void Animation::Update(double globalTime)
{
    // Remembered because a callback during the walk may destroy this component, after which no
    // member may be read.
    const int selfID = GetInstanceID();
    // Runs on a copy of the layer list and before the states advance, so synced layers start the
    // step from a common phase.
    for (int layer : std::vector<int>(m_SyncedLayers))
        SyncLayerTime(layer);

    bool needsSample = false;
    // States that stopped in this step; they get one last sample below so that their end pose is
    // still applied.
    std::vector<AnimationState*> stoppedNow;
    m_Updating = true;
    // Uses an index, not iterators, because callbacks may append states and reallocate the array.
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled() && !state->IsMarkedForRemoval())
        {
            const bool stopped = state->UpdateAnimationState(globalTime, *this);
            // Looks the component up by ID; if it is gone, the function leaves without touching
            // this.
            if (FindLiveObject(selfID) == nullptr)
                return;
            if (stopped && !state->IsMarkedForRemoval())
                stoppedNow.push_back(state);
        }
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        m_DirtyFlags |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->IsMarkedForRemoval())
        {
            // Takes the state out of the stopped list before deletion, or the final sample would
            // use a dangling pointer.
            stoppedNow.erase(std::remove(stoppedNow.begin(), stoppedNow.end(), state), stoppedNow.end());
            DestroyStateAt(i);
            m_DirtyFlags |= kDirtyResortStates;
            continue;
        }
        ++i;
    }
    // From here on RemoveClip and AddClip delete states directly again instead of marking them.
    m_Updating = false;
    // States marked behind the walk by a callback go now.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->IsMarkedForRemoval())
        {
            stoppedNow.erase(std::remove(stoppedNow.begin(), stoppedNow.end(), m_States[i]), stoppedNow.end());
            DestroyStateAt(i);
            m_DirtyFlags |= kDirtyResortStates;
        }

    // Runs after the removals and before sampling, so a clip started from the queue is sampled in
    // this same step.
    UpdateQueuedAnimations(needsSample);
    if (!stoppedNow.empty())
    {
        for (AnimationState* state : stoppedNow)
            state->BeginFinalSample();
        needsSample = true;
    }
    if (needsSample)
        SampleInternal();
    for (AnimationState* state : stoppedNow)
        state->EndFinalSample();
}

// Gives a layer's enabled states a shared phase, the weighted average of speed and time divided by
// length. Walk (length 2, weight 0.75, speed 1, time 1) and Run (length 1, weight 0.25, speed 1,
// time 0.25) average to speed 0.625 and time 0.4375. Walk then gets speed 1.25 and time 0.875, Run
// 0.625 and 0.4375.
void Animation::SyncLayerTime(int layer)
{
    double totalWeight = 0.0, speedSum = 0.0, timeSum = 0.0;
    bool any = false;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        any = true;
        const float length = state->GetLength();
        // Zero-length states have no normalised time to share.
        if (!(length > 0.0f))
            continue;
        const float weight = state->GetWeight() > 0.0f ? state->GetWeight() : 0.0f;
        totalWeight += weight;
        speedSum += weight * state->GetSpeed() / length;
        timeSum += weight * float(state->GetTimeDouble() / length);
    }
    // Near-zero total weight gives no usable average, and the divisions below would blow up.
    if (!any || !(totalWeight > 0.0001))
        return;
    const float speed = float(speedSum / totalWeight);
    const float time = float(timeSum / totalWeight);
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float length = state->GetLength();
        // Scaling by each length turns the shared phase back into seconds; a zero-length state
        // gets zero for both.
        state->SetPlaybackSpeed(length * speed);
        state->SetTime(length * time);
    }
}

// Reports how long until playing states end, over all layers and on one layer. With 0.4 seconds
// left on layer 0 and 1.5 on layer 1, asking for layer 0 gives 1.5 and 0.4. If nothing is enabled
// both are zero, so a queued clip can start at once.
void Animation::GetQueuedWaitTimes(int layer, float& allLayers, float& oneLayer)
{
    allLayers = 0.0f;
    oneLayer = 0.0f;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        if (state->GetWrapMode() == kWrapDefault || state->GetWrapMode() == kWrapOnce)
        {
            const float remaining = state->GetLength() - state->GetTime();
            allLayers = std::max(allLayers, remaining);
            if (state->GetLayer() == layer)
                oneLayer = std::max(oneLayer, remaining);
        }
        else
        {
            // Later finite values cannot lower this, since the other branch takes the maximum.
            allLayers = kInfinity;
            if (state->GetLayer() == layer)
                oneLayer = kInfinity;
        }
    }
}

void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    bool known = false, layerKnown = false;
    float allWait = 0.0f, layerWait = 0.0f;
    int cachedLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is erased before its fields are used.
        const QueuedAnimation queued = m_Queue[i];
        const int layer = queued.state->GetLayer();
        // The all-layers wait does not depend on the layer, so kStopAll entries can reuse any
        // cached result; others need one for their own layer.
        if (!known || (queued.playMode != kStopAll && (!layerKnown || layer != cachedLayer)))
        {
            GetQueuedWaitTimes(layer, allWait, layerWait);
            cachedLayer = layer;
            known = layerKnown = true;
        }
        const float wait = queued.playMode == kStopAll ? allWait : layerWait;
        // The fade starts early enough to overlap the end of the old clip: a 0.3 second fade
        // begins once 0.3 seconds or less remain, and a zero fade waits for the very end.
        if (queued.fadeLength >= wait)
        {
            m_Queue.erase(m_Queue.begin() + ptrdiff_t(i));
            // Passes false for clearQueue so that the entries still waiting survive this start.
            CrossFade(*queued.state, queued.fadeLength, queued.playMode, false);
            needsSample = true;
            // The clip just started changes the waits. If two zero-fade clips are queued on one
            // layer, the second now sees the first one's full length and stays queued.
            known = layerKnown = false;
            continue;
        }
        ++i;
    }
}

// ---- culling ----

void Animation::UnregisterRenderers()
{
    for (Object* renderer : m_ContainedRenderers)
        Object::RemoveEvent(renderer, &Animation::OnRendererEvent, this);
    m_ContainedRenderers.clear();
}

void Animation::RecomputeContainedRenderers()
{
    UnregisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root != nullptr)
    {
        // An explicit stack walks the whole hierarchy, the root included. Children are pushed in
        // reverse so that child 0 is visited first.
        std::vector<Transform*> pending{root};
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            if (Object* renderer = FindRendererComponent(transform->GetGameObject()))
            {
                m_ContainedRenderers.push_back(renderer);
                Object::AddEvent(renderer, &Animation::OnRendererEvent, this);
            }
            for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
                pending.push_back(transform->GetChild(i));
        }
    }
    // Also needed when nothing was found: an empty list counts as not visible.
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (Object* renderer : m_ContainedRenderers)
        visible = visible || static_cast<Renderer*>(renderer)->m_VisibleInScene;
    SetVisible(visible);
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int event)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (event)
    {
    case 0:
        // One visible renderer is enough, so the others need no look.
        animation.SetVisible(true);
        break;
    case 1:
        // Another renderer may still be visible, so the whole list is checked again.
        animation.RecomputeVisibility();
        break;
    case 2:
    {
        // The renderer has to leave the list before the recompute, which reads through every
        // pointer in it. Order does not matter, so the last entry fills the gap.
        auto& renderers = animation.m_ContainedRenderers;
        auto found = std::find(renderers.begin(), renderers.end(), renderer);
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animation.RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsPlayerSimulating())
        return;
    const bool wasListed = m_ManagerNode.IsInList();
    AddToManager();
    // Coming back into a list triggers an immediate update, so the pose catches up with the
    // current time instead of waiting for the manager's next pass.
    if (!wasListed && m_ManagerNode.IsInList())
        Update(GetCurTime());
}

// ---- network records ----

int AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::PackStates(Animation& animation, AnimationStateNetworkRecord* buffer, int count)
{
    // Limits the work to the smaller count, so the buffer needs room for count records at most and
    // any extra records stay untouched. GetStateCount also builds the states, which makes the
    // indexed lookups below valid.
    const int states = std::min(count, animation.GetStateCount());
    for (int i = 0; i < states; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        buffer[i] = AnimationStateNetworkRecord{
            uint8_t(state.GetEnabled() ? 1 : 0), {0, 0, 0}, state.GetWeight(), state.GetTime()};
    }
}

void AnimationStateNetworkProvider::UnpackStates(Animation& animation, const AnimationStateNetworkRecord* buffer,
                                                 int count)
{
    const int states = std::min(count, animation.GetStateCount());
    for (int i = 0; i < states; ++i)
    {
        // Records carry no clip name and are matched by position, so both sides must hold their
        // states in the same order.
        AnimationState& state = *animation.GetStateAtIndex(i);
        state.SetEnabled(buffer[i].enabled != 0);
        state.SetWeight(buffer[i].weight);
        state.SetTime(buffer[i].time);
    }
}
