/*
 * Loads, checks and frees the data of a state-machine controller asset. Transfer reads the block
 * into the arena, then the name table, the clips and the behaviours, and AcceptBlock repairs the
 * behaviour ranges and validates the block, dropping it whole on an error. EnsureAnimationSet
 * later builds the clip bindings into the same arena, so DropBlock has to let go of both pointers
 * together. Code that builds controllers comes in through SetControllerConstant and meets the same
 * checks.
 */
#include "Runtime/Animator/AnimatorController.h"

#include <algorithm>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
constexpr int kAnimatorControllerVersion = 5;

// The ranges travel as "map" (an array of pairs) but are kept in stored
// order: the load repairs the order instead of merging equal keys.
struct StoredRanges
{
    std::vector<StateMachineBehaviourVectorDescription::Range>& ranges;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(ranges);
    }
};
// The behaviours are stored as references to the script behaviour class,
// which this layer keeps as plain object references.
struct StoredBehaviourReference
{
    int m_InstanceID = 0;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return "PPtr<ZelkorBehaviour>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(m_InstanceID);
    }
};

// Copies the IDs into a temporary array that carries the stored type name, transfers that array,
// and copies it back only on a read or a reference remap, the two cases that can change the IDs.
// Other transfers leave the behaviours untouched.
template <class TransferFunction>
void TransferBehaviours(StateMachineBehaviourVector& behaviours, TransferFunction& transfer)
{
    dynamic_array<StoredBehaviourReference> stored;
    stored.resize_initialized(behaviours.size());
    for (size_t i = 0; i < behaviours.size(); ++i)
        stored[i].m_InstanceID = behaviours[i].GetInstanceID();
    transfer.Transfer(stored, "m_StateMachineBehaviours");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        behaviours.resize_initialized(stored.size());
        for (size_t i = 0; i < stored.size(); ++i)
            behaviours[i] = PPtr<Object>::FromInstanceID(stored[i].m_InstanceID);
    }
}
} // namespace

template <class TransferFunction> void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    StoredRanges ranges{m_StateMachineBehaviourRanges};
    transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
    TRANSFER(m_StateMachineBehaviourIndices);
}

// Returns how many ranges were dropped. Reordering is not counted, so AcceptBlock warns about lost
// ranges and stays quiet about a mere sort.
size_t StateMachineBehaviourVectorDescription::Repair()
{
    const size_t indexCount = m_StateMachineBehaviourIndices.size();
    const size_t before = m_StateMachineBehaviourRanges.size();
    // The sum is taken in 64 bits so that a huge start index cannot wrap round to a small end and
    // pass. With 10 indices, start 8 and count 2 ends at 10 and stays, while start 8 and count 3
    // ends at 11 and goes.
    std::erase_if(m_StateMachineBehaviourRanges, [indexCount](const Range& range)
                  { return uint64_t(range.second.m_StartIndex) + range.second.m_Count > indexCount; });
    // A list already in order is left alone; otherwise the stable sort keeps ranges with equal
    // keys in their stored order.
    if (!std::is_sorted(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(),
                        [](const Range& a, const Range& b) { return a.first < b.first; }))
        std::stable_sort(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(),
                         [](const Range& a, const Range& b) { return a.first < b.first; });
    return before - m_StateMachineBehaviourRanges.size();
}

void StateMachineBehaviourVectorDescription::Clear()
{
    m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourIndices.clear();
}

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(animrt::ChainedAllocator::kDefaultChunkSize)
{
}

AnimatorController::~AnimatorController()
{
    ClearControllerData();
}

void AnimatorController::InitializeClass()
{
    MessageHandler::RegisterHandler(kClassID, kOnDidModifyMotion, &AnimatorController::OnMotionChanged,
                                    kMessageParamNone);
    MessageHandler::RegisterHandler(kClassID, kOnDidDeleteMotion, &AnimatorController::OnMotionChanged,
                                    kMessageParamNone);
}

// Changed and deleted motions both end up here and go on to the controller's users as one message,
// so users need not tell the two apart.
void AnimatorController::OnMotionChanged(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyControllerUsers(kOnDidModifyAnimatorController);
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The name table and the block hold no object references.
        TRANSFER(m_AnimationClips);
        TransferBehaviours(m_StateMachineBehaviours, transfer);
    }
    else
    {
        transfer.SetVersion(kAnimatorControllerVersion);
        transfer.Align();
        std::string readError;
        animrt::ControllerReadChecks readChecks;
        const bool read = animrt::TransferControllerConstantBlock(transfer, m_ControllerSize, m_Controller, m_Allocator,
                                                                  &readError, &readChecks);
        TRANSFER(m_TOS);
        TRANSFER(m_AnimationClips);
        TRANSFER(m_StateMachineBehaviourVectorDescription);
        TransferBehaviours(m_StateMachineBehaviours, transfer);
        // The checks wait until everything is read: AcceptBlock needs the final clip count to
        // validate the block, and the ranges and indices to repair them.
        if constexpr (TransferFunction::IsReading())
            AcceptBlock(read ? nullptr : readError.c_str(), &readChecks);
    }
}
ORVEX_IMPLEMENT_TRANSFER(AnimatorController)

void AnimatorController::AcceptBlock(const char* readError, const animrt::ControllerReadChecks* readChecks)
{
    const size_t dropped = m_StateMachineBehaviourVectorDescription.Repair();
    if (dropped != 0)
        LogWarning(Format("AnimatorController '%s' drops %zu behaviour ranges reaching past its behaviour indices",
                          GetName(), dropped),
                   this);
    // A read error takes the place of validation, so a block that failed to read is not walked. No
    // block and no read error counts as accepted, and an empty controller loads without a report.
    std::string error = readError != nullptr ? readError : "";
    if (error.empty() && m_Controller != nullptr)
        animrt::ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()), &error, readChecks);
    if (error.empty())
        return;
    LogError(Format("AnimatorController '%s' has an invalid block: %s", GetName(), error.c_str()), this);
    DropBlock();
}

void AnimatorController::DropBlock()
{
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_ControllerSize = 0;
    // The block and the animation set are pieces of the arena.
    m_Allocator.Release();
    m_Allocator.ClearBlockError();
}

bool AnimatorController::SetControllerConstant(
    const std::function<animrt::ControllerConstant*(animrt::Allocator&)>& build)
{
    // The old block goes before the new one is built, so a build that returns null leaves the
    // controller with no block at all.
    DropBlock();
    m_Controller = build(m_Allocator);
    if (m_Controller == nullptr)
        return false;
    m_ControllerSize = animrt::MeasureControllerConstantBlock(*m_Controller);
    AcceptBlock(nullptr);
    // AcceptBlock has no return value; a refusal shows as m_Controller having been cleared by
    // DropBlock.
    return m_Controller != nullptr;
}

void AnimatorController::MainThreadCleanup()
{
    ClearControllerData();
    RuntimeAnimatorController::MainThreadCleanup();
}

void AnimatorController::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    EnsureAnimationSet();
}

// Built on the first call and kept until DropBlock clears it. A later change to the clip list
// alone does not rebuild the set.
animation::AnimationSetBindings* AnimatorController::EnsureAnimationSet()
{
    if (m_AnimationSetBindings != nullptr)
        return m_AnimationSetBindings;
    if (m_Controller == nullptr)
        return nullptr;
    RefreshDependencies();
    m_AnimationSetBindings = animation::CreateAnimationSetBindingsForController(
        *m_Controller, m_AnimationClips.data(), uint32_t(m_AnimationClips.size()), m_Allocator);
    return m_AnimationSetBindings;
}

animrt::AnimationSet* AnimatorController::GetAnimationSet()
{
    return m_AnimationSetBindings != nullptr ? m_AnimationSetBindings->m_AnimationSet : nullptr;
}

// An ID that is not in the table gives an empty string, not an error.
EngineString AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : EngineString();
}

void AnimatorController::CollectAnimationClips(AnimationClipVector& clips) const
{
    clips.assign(m_AnimationClips.begin(), m_AnimationClips.end());
}

// Runs from MainThreadCleanup and again from the destructor, so it has to cope with data that is
// already gone. The vectors are shrunk as well, because clear alone keeps their capacity.
void AnimatorController::ClearControllerData()
{
    DropBlock();
    m_TOS.clear();
    m_AnimationClips.clear();
    m_AnimationClips.shrink_to_fit();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviours.shrink_to_fit();
    m_StateMachineBehaviourVectorDescription.Clear();
}
