/*
 * Defines the stored form of a humanoid clip's muscle block and loads, checks, writes and measures
 * that block. The Transfer routines fix the field order for every transfer kind, with small views
 * standing in for records that have no routine of their own. TransferClipMuscleBlock is the entry
 * point: on a read it places the block in the owner's chained allocator, fills in records the data
 * left out, then runs ValidateClipMuscleConstant and drops the whole block on any refusal. Code
 * that later indexes curves can therefore rely on the counts agreeing.
 */
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"

#include <cstdlib>
#include <vector>

#include "Runtime/Animator/Runtime/BlobTransfer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"

namespace animrt
{
// Lets native streams copy the deltas as raw bytes, so the size and field order must match
// ValueDelta::Transfer. A stored count of 10 needs 80 bytes left in the stream before anything is
// allocated. The specialisation has to stand before the first use of a ValueDelta block array.
template <> struct BlobElementTraits<ValueDelta>
{
    static constexpr uint32_t kStoredSize = 8;
    static constexpr bool kPlain = true;
};

namespace
{
// The humanoid records keep plain arrays and no transfer of their own; these
// views give them their stored form.
struct HumanGoalView
{
    // The view only refers to the goal, so a read through it writes straight into the pose. The
    // order of the calls below is the stored order.
    HumanGoal& goal;
    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(goal.m_X, "m_X");
        transfer.Transfer(goal.m_WeightT, "m_WeightT");
        transfer.Transfer(goal.m_WeightR, "m_WeightR");
        transfer.Transfer(goal.m_HintT, "m_HintT");
        transfer.Transfer(goal.m_HintWeightT, "m_HintWeightT");
    }
};

template <class T, class TransferFunction> void TransferElement(TransferFunction& transfer, T& element)
{
    // HumanGoal has no Transfer of its own and must go through its view; other element types are
    // transferred directly. Both are named "data", so the stored layout has the same shape either
    // way.
    if constexpr (std::is_same_v<T, HumanGoal>)
    {
        HumanGoalView view{element};
        transfer.Transfer(view, "data");
    }
    else
        transfer.Transfer(element, "data");
}

// N is stored as the element count, and a stream read refuses data with any other count. Changing
// one of the array size constants therefore changes the stored format.
template <uint32_t N, class T, class TransferFunction>
void TransferFixedArray(TransferFunction& transfer, T* data, const char* name)
{
    // A plain array stored as a "staticvector".
    struct View
    {
        T* data;
        static const char* GetTypeString() { return "staticvector"; }
        // A local struct cannot have member templates, so this takes the enclosing function's
        // transfer type instead of being a template itself.
        void Transfer(TransferFunction& t)
        {
            TransferCapacityArray<N>(t, data, [](TransferFunction& inner, T& value) { TransferElement(inner, value); });
        }
    } view{data};
    transfer.Transfer(view, name);
}

struct HandPoseView
{
    HandPose& hand;
    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hand.m_GrabX, "m_GrabX");
        TransferFixedArray<kHandMuscleCount>(transfer, hand.m_DoFArray, "m_DoFArray");
        transfer.Transfer(hand.m_Override, "m_Override");
        transfer.Transfer(hand.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(hand.m_InOut, "m_InOut");
        transfer.Transfer(hand.m_Grab, "m_Grab");
    }
};

struct HumanPoseView
{
    HumanPose& pose;
    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pose.m_RootX, "m_RootX");
        transfer.Transfer(pose.m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(pose.m_LookAtWeight, "m_LookAtWeight");
        TransferFixedArray<kGoalCount>(transfer, pose.m_GoalArray, "m_GoalArray");
        // The view is a named local because Transfer takes its argument by non-const reference;
        // the hand itself is still read or written in place.
        HandPoseView left{pose.m_LeftHandPose};
        transfer.Transfer(left, "m_LeftHandPose");
        HandPoseView right{pose.m_RightHandPose};
        transfer.Transfer(right, "m_RightHandPose");
        TransferFixedArray<kMuscleCount>(transfer, pose.m_DoFArray, "m_DoFArray");
        TransferFixedArray<kTDoFCount>(transfer, pose.m_TDoFArray, "m_TDoFArray");
    }
};
} // namespace

template <class TransferFunction> void StreamedClip::Transfer(TransferFunction& transfer)
{
    // The array carries dataSize as its own stored count, so the size is not transferred as a
    // separate field. On a read, dataSize and the pointer are set together, and both are cleared
    // when the elements cannot be placed.
    TransferBlockArray(dataSize, data, "data", "StreamedClip.data cannot be placed", transfer);
    TRANSFER(curveCount);
}

template <class TransferFunction> void DenseClip::Transfer(TransferFunction& transfer)
{
    // Nothing here ties the frame and curve counts to the length of the sample array;
    // ValidateClipMuscleConstant compares them once the whole block is read.
    TRANSFER(m_FrameCount);
    TRANSFER(m_CurveCount);
    TRANSFER(m_SampleRate);
    TRANSFER(m_BeginTime);
    TransferBlockArray(m_SampleArraySize, m_SampleArray, "m_SampleArray", "DenseClip.m_SampleArray cannot be placed",
                       transfer);
}

template <class TransferFunction> void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(dataSize, data, "data", "ConstantClip.data cannot be placed", transfer);
}

template <class TransferFunction> void Clip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StreamedClip);
    TRANSFER(m_DenseClip);
    TRANSFER(m_ConstantClip);
    // The stream has no form for a null pointer: a read constructs the binding if there is none,
    // and a write with nothing to point at stores a default record.
    TransferOffsetPtr(m_Binding, "m_Binding", "Clip.m_Binding cannot be placed", transfer);
}

template <class TransferFunction> void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}

template <class TransferFunction> void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // Sets the layout version that a converting read compares with the stored one further down.
    // The plain stream reads make no such comparison and expect exactly the field order below.
    transfer.SetVersion(2);
    HumanPoseView deltaPose{m_DeltaPose};
    transfer.Transfer(deltaPose, "m_DeltaPose");
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_AverageSpeed);
    TransferOffsetPtr(m_Clip, "m_Clip", "ClipMuscleConstant.m_Clip cannot be placed", transfer);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TRANSFER(m_IndexArray);
    TransferBlockArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta",
                       "ClipMuscleConstant.m_ValueArrayDelta cannot be placed", transfer);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    TRANSFER(m_LoopBlend);
    // Version 1 had no loop-time flag of its own: the loop blend carried it.
    if constexpr (kIsCheckedRead<TransferFunction>)
    {
        // This must come after both flags are read: any earlier and m_LoopBlend would not yet hold
        // the stored value, or the read of m_LoopTime could overwrite the result.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_LoopTime = m_LoopBlend;
    }
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    transfer.Align();
}

// The template bodies are visible only in this source, so each transfer kind used elsewhere must
// be instantiated here. The nested clip records and ValueDelta are instantiated through these two.
#define ORVEX_CLIP_BLOCK_TRANSFERS(Record)                                                                             \
    template void Record::Transfer(TypeTreeTransfer&);                                                                 \
    template void Record::Transfer(TypeCheckedReadTransfer&);                                                          \
    template void Record::Transfer(StreamReadTransfer&);                                                               \
    template void Record::Transfer(SwappedStreamReadTransfer&);                                                        \
    template void Record::Transfer(StreamWriteTransfer&);
ORVEX_CLIP_BLOCK_TRANSFERS(Clip)
ORVEX_CLIP_BLOCK_TRANSFERS(ClipMuscleConstant)
#undef ORVEX_CLIP_BLOCK_TRANSFERS

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string* error)
{
    // Returns false so that a check can report and leave in one statement; a caller that wants no
    // reason may pass a null error.
    auto refuse = [error](const char* reason)
    {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return refuse("the muscle clip has no curves record");
    const StreamedClip& streamed = clip->m_StreamedClip;
    const DenseClip& dense = clip->m_DenseClip;
    // The sum is taken in 64 bits so that three large 32-bit counts cannot wrap to a small total.
    // With 3 streamed, 2 dense and 4 constant curves the total is 9, and index entries may run
    // from -1 (unbound) to 8.
    const uint64_t total = uint64_t(streamed.curveCount) + dense.m_CurveCount +
                           (clip->m_ConstantClip.data.IsNull() ? 0u : clip->m_ConstantClip.dataSize);
    if (total > uint64_t(INT32_MAX))
        return refuse("the curve count is too large");
    for (int32_t entry : constant.m_IndexArray.m_Data)
        if (entry < -1 || int64_t(entry) >= int64_t(total))
            return refuse("an m_IndexArray entry names no curve of the clip");
    // A null array counts as empty whatever its count field says, so a stale count cannot pass the
    // comparison.
    const uint32_t deltas = constant.m_ValueArrayDelta.IsNull() ? 0u : constant.m_ValueArrayDeltaCount;
    if (deltas != total)
        return refuse("m_ValueArrayDelta does not hold one entry per curve");
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    const uint32_t bound = binding == nullptr || binding->m_ValueArray.IsNull() ? 0u : binding->m_Count;
    if (bound != total)
        return refuse("m_Binding does not declare one value per curve");
    if (dense.m_CurveCount != 0)
    {
        const uint32_t samples = dense.m_SampleArray.IsNull() ? 0u : dense.m_SampleArraySize;
        // For example, 30 frames of 4 curves need at least 120 samples; a longer array is
        // accepted. The frame count is tested first so that the cast sees only values of 1 or
        // more, and the product is 64-bit so it cannot wrap. A clip without dense curves skips
        // this and may have no frames.
        if (dense.m_FrameCount < 1 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount > samples)
            return refuse("the dense m_SampleArray is shorter than its frames");
    }
    // Walk the whole key stream: a frame cut short by the end of the data
    // ends the walk, as it ends a seek.
    const uint32_t words = streamed.data.IsNull() ? 0u : streamed.dataSize;
    const uint32_t* data = streamed.data.Get();
    uint64_t cursor = 0;
    // A frame is two words, the second its key count, followed by five words per key, the first of
    // which is the curve index. A frame at word 0 with 2 keys has its indices at words 2 and 7 and
    // ends at 12, where the next begins. Even a frame without keys advances the cursor by two, so
    // the walk ends.
    while (cursor + 2 <= words)
    {
        const uint64_t keys = data[cursor + 1];
        const uint64_t end = cursor + 2 + keys * 5;
        if (end > words)
            break;
        for (uint64_t k = 0; k < keys; ++k)
            if (data[cursor + 2 + k * 5] >= streamed.curveCount)
                return refuse("a streamed key names a curve beyond curveCount");
        cursor = end;
    }
    return true;
}

template <class TransferFunction>
bool TransferClipMuscleBlock(TransferFunction& transfer, uint32_t& size, ClipMuscleConstant*& constant,
                             ChainedAllocator& allocator, const char* owner)
{
    // The size comes before the block because a read uses it to reserve memory. A write stores the
    // caller's value as it is; nothing is measured here.
    transfer.Transfer(size, "m_MuscleClipSize");
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        ClipMuscleConstant model;
        transfer.Transfer(model, "m_MuscleClip");
        return true;
    }
    else if constexpr (kIsStreamWrite<TransferFunction>)
    {
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_MuscleClip");
        else
        {
            // A default block with its zero curves record and empty binding.
            ValueArrayConstant binding;
            // With both pointers set to these locals, the write finds real records and does not
            // look for an allocator in the transfer's user data. The locals must outlive the
            // Transfer call below.
            Clip clip;
            clip.m_Binding.Set(&binding);
            ClipMuscleConstant model;
            model.m_Clip.Set(&clip);
            transfer.Transfer(model, "m_MuscleClip");
        }
        return true;
    }
    else
    {
        // Drops an error left by earlier use of the allocator, which would otherwise refuse this
        // block.
        allocator.ClearBlockError();
        if (constant == nullptr)
        {
            // The reservation is only a help: its errors are cleared on the next line, so a poor
            // stored size does not by itself refuse the block. An existing constant skips this and
            // is read in place.
            allocator.Reserve(ReservationFor(transfer, size));
            allocator.ClearBlockError();
            constant = allocator.Construct<ClipMuscleConstant>();
        }
        std::string error;
        if (constant == nullptr)
            error = "the muscle clip cannot be placed";
        else
        {
            void* previous = transfer.GetUserData();
            // The nested pointer and array fields find their allocator through the user data,
            // which they cast back from void* to Allocator*. The pointer must therefore be
            // converted to that base type first. The previous value is put back right after the
            // read.
            transfer.SetUserData(static_cast<Allocator*>(&allocator));
            transfer.Transfer(*constant, "m_MuscleClip");
            transfer.SetUserData(previous);
            bool present = true;
            // This asks about the last field transferred, so no other Transfer may come between it
            // and the block. Stream reads have no such query and count the block as present.
            if constexpr (kIsCheckedRead<TransferFunction>)
                present = transfer.DidReadLastField();
            if (!present)
            {
                // Older data without one: no muscle clip, nothing to report.
                allocator.Release();
                allocator.ClearBlockError();
                constant = nullptr;
                size = 0;
                return true;
            }
            // Data that left the curves record or its binding out still
            // gets empty ones, as a default block has.
            if (constant->m_Clip.IsNull())
                constant->m_Clip.Set(allocator.Construct<Clip>());
            // Runs after the curves record is filled in, so a record just created gets a binding
            // too. If that creation failed, clip is null and validation refuses the block.
            if (Clip* clip = constant->m_Clip.Get(); clip != nullptr && clip->m_Binding.IsNull())
                clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
            // The allocator's error comes first because it names the field that failed. Validation
            // runs only on a block that was read completely, and its result is taken from the
            // error text, which stays empty on success.
            if (allocator.GetBlockError() != nullptr)
                error = allocator.GetBlockError();
            else if (transfer.DidReadFail())
                error = "the data ends inside the block";
            else
                ValidateClipMuscleConstant(*constant, &error);
        }
        if (error.empty())
            return true;
        LogError(std::string("Muscle clip of AnimationClip '") + (owner != nullptr ? owner : "") +
                 "' refused: " + error);
        // The block's pieces live in this allocator, so the pointer must be cleared along with
        // them. Unlike the case of absent data, size keeps the value read and the caller gets
        // false.
        allocator.Release();
        allocator.ClearBlockError();
        constant = nullptr;
        return false;
    }
}

template bool TransferClipMuscleBlock(TypeTreeTransfer&, uint32_t&, ClipMuscleConstant*&, ChainedAllocator&,
                                      const char*);
template bool TransferClipMuscleBlock(TypeCheckedReadTransfer&, uint32_t&, ClipMuscleConstant*&, ChainedAllocator&,
                                      const char*);
template bool TransferClipMuscleBlock(StreamReadTransfer&, uint32_t&, ClipMuscleConstant*&, ChainedAllocator&,
                                      const char*);
template bool TransferClipMuscleBlock(SwappedStreamReadTransfer&, uint32_t&, ClipMuscleConstant*&, ChainedAllocator&,
                                      const char*);
template bool TransferClipMuscleBlock(StreamWriteTransfer&, uint32_t&, ClipMuscleConstant*&, ChainedAllocator&,
                                      const char*);

uint32_t MeasureClipMuscleConstantBlock(ClipMuscleConstant& constant)
{
    // Writes the block to memory and reads it back into an allocator that tracks its position. The
    // lambda makes the root just as the real read does, so the root's own bytes and alignment are
    // counted; the result is 0 if it cannot be placed.
    return MeasureBlock(constant, "m_MuscleClip",
                        [](Allocator& allocator) { return allocator.Construct<ClipMuscleConstant>(); });
}
} // namespace animrt
