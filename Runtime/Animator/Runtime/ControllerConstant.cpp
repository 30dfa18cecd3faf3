/*
 * Carries a controller block between its stored form and pointer-linked records in an arena, and
 * checks it before use. Each record's Transfer names its fields in stored order, and that one
 * routine serves type trees, checked reads, native and swapped stream reads, and writes.
 * TransferControllerConstantBlock drives a read: it creates the root if there is none, hands the
 * allocator to the records through the transfer's user data, and turns a placement error or short
 * data into a reason. ValidateControllerConstant then walks the records, testing counts and
 * pointers before it follows them. A ControllerReadChecks filled during the read can spare that
 * walk.
 */
#include "Runtime/Animator/Runtime/ControllerConstant.h"

#include <vector>

#include "Runtime/Animator/Runtime/BlobTransfer.h"
#include "Runtime/Animator/Runtime/ControllerBlockRead.h"

namespace animrt
{
// Two four-byte coordinates without padding, so the stored bytes are the record's own. The
// static_assert below ties this size to the struct: a new member needs this number, the assert and
// Vector2f::Transfer changed together.
template <> struct BlobElementTraits<Vector2f>
{
    static constexpr uint32_t kStoredSize = 8;
    static constexpr bool kPlain = true;
};
// A path hash and its weight, eight bytes in memory and in the stream alike, under the same assert
// as Vector2f.
template <> struct BlobElementTraits<SkeletonMaskElement>
{
    static constexpr uint32_t kStoredSize = 8;
    static constexpr bool kPlain = true;
};
// Every stored record pointer takes at least its child's first word.
template <class T> struct BlobElementTraits<OffsetPtrRecord<T>>
{
    // This is a lower bound and not the true size: the stored element is the child's fields, which
    // can take far more than four bytes. The element is not plain, because memory holds a pointer
    // where the stream holds the child itself.
    static constexpr uint32_t kStoredSize = 4;
    static constexpr bool kPlain = false;
};
static_assert(sizeof(Vector2f) == 8 && sizeof(SkeletonMaskElement) == 8, "stored forms are the records' bytes");
static_assert(sizeof(OffsetPtrRecord<StateConstant>) == sizeof(OffsetPtr<StateConstant>), "an element is one pointer");

// One element of a record array. It goes through the same pointer field as a lone child record,
// but the element does not know which array holds it, so its error text names no field.
template <class T> template <class TransferFunction> void OffsetPtrRecord<T>::Transfer(TransferFunction& transfer)
{
    OffsetPtrField<T> field{*this, "a block record cannot be placed"};
    field.Transfer(transfer);
}

template <class TransferFunction> void Vector2f::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
}

template <class TransferFunction> void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PathHash);
    TRANSFER(m_Weight);
}

// The count travels with the array: a read fills both from the stream, so callers never set the
// count themselves. The error text names the record and field, because it is all that a caller
// learns when the arena has no room.
template <class TransferFunction> void SkeletonMask::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_Count, m_Data, "m_Data", "SkeletonMask.m_Data cannot be placed", transfer);
}

namespace
{
// "HumanPoseMask" as its three words.
struct StoredPoseMask
{
    // A reference and not a copy, so a read through this wrapper lands directly in the layer's
    // m_BodyMask. The wrapper itself lives only for the length of LayerConstant::Transfer.
    HumanPoseMask& mask;
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mask.word0, "word0");
        transfer.Transfer(mask.word1, "word1");
        transfer.Transfer(mask.word2, "word2");
    }
};
} // namespace

// The order of these lines is the stored format, here as in the other records: a stream read takes
// the fields one after another, so a moved or inserted line shifts what comes after it.
template <class TransferFunction> void LayerConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateMachineIndex);
    TRANSFER(m_StateMachineMotionSetIndex);
    StoredPoseMask bodyMask{m_BodyMask};
    transfer.Transfer(bodyMask, "m_BodyMask");
    TransferOffsetPtr(m_SkeletonMask, "m_SkeletonMask", "LayerConstant.m_SkeletonMask cannot be placed", transfer);
    TRANSFER(m_Binding);
    // The cast text is part of the field's name as the transfer sees it. Shortening it to the bare
    // member name would change the name in the type tree.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    TRANSFER(m_DefaultWeight);
    TRANSFER(m_IKPass);
    TRANSFER(m_SyncedLayerAffectsTiming);
    // The alignment belongs to the stored form. Without it, what follows the two flags would be
    // read from the wrong position whenever they do not end on a boundary.
    transfer.Align();
}

template <class TransferFunction> void ConditionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ConditionMode);
    TRANSFER(m_EventID);
    TRANSFER(m_EventThreshold);
    TRANSFER(m_ExitTime);
}

template <class TransferFunction> void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray",
                       "TransitionConstant.m_ConditionConstantArray cannot be placed", transfer);
    TRANSFER(m_DestinationState);
    TRANSFER(m_FullPathID);
    TRANSFER(m_ID);
    TRANSFER(m_UserID);
    TRANSFER(m_TransitionDuration);
    TRANSFER(m_TransitionOffset);
    TRANSFER(m_ExitTime);
    TRANSFER(m_HasExitTime);
    TRANSFER(m_HasFixedDuration);
    // The flags come in two groups, each closed by its own alignment. This one must stand before
    // m_InterruptionSource, which is stored on an aligned position; a single alignment at the end
    // would not give the same layout.
    transfer.Align();
    TRANSFER(m_InterruptionSource);
    TRANSFER(m_OrderedInterruption);
    TRANSFER(m_CanTransitionToSelf);
    transfer.Align();
}

template <class TransferFunction> void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    // Here the destination precedes the conditions, while TransitionConstant stores its conditions
    // first. The two records are not interchangeable in the stream.
    TRANSFER(m_Destination);
    TransferBlockArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray",
                       "SelectorTransitionConstant.m_ConditionConstantArray cannot be placed", transfer);
}

template <class TransferFunction> void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray",
                       "SelectorStateConstant.m_TransitionConstantArray cannot be placed", transfer);
    TRANSFER(m_FullPathID);
    TRANSFER(m_IsEntry);
    transfer.Align();
}

template <class TransferFunction> void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_ChildThresholdCount, m_ChildThresholdArray, "m_ChildThresholdArray",
                       "Blend1dDataConstant.m_ChildThresholdArray cannot be placed", transfer);
}

template <class TransferFunction> void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_NeighborCount, m_NeighborArray, "m_NeighborArray",
                       "MotionNeighborList.m_NeighborArray cannot be placed", transfer);
}

// Each of the five arrays carries its own count, and nothing here ties the counts to each other or
// to the node's number of children. CheckBlend2d does that once the node is known.
template <class TransferFunction> void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray",
                       "Blend2dDataConstant.m_ChildPositionArray cannot be placed", transfer);
    TransferBlockArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray",
                       "Blend2dDataConstant.m_ChildMagnitudeArray cannot be placed", transfer);
    TransferBlockArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray",
                       "Blend2dDataConstant.m_ChildPairVectorArray cannot be placed", transfer);
    TransferBlockArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray",
                       "Blend2dDataConstant.m_ChildPairAvgMagInvArray cannot be placed", transfer);
    TransferBlockArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray",
                       "Blend2dDataConstant.m_ChildNeighborListArray cannot be placed", transfer);
}

template <class TransferFunction> void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_ChildBlendEventIDCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray",
                       "BlendDirectDataConstant.m_ChildBlendEventIDArray cannot be placed", transfer);
    TRANSFER(m_NormalizedBlendValues);
    transfer.Align();
}

template <class TransferFunction> void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // The version has to be declared before the fields, since the test further down asks which
    // version the stored data has.
    transfer.SetVersion(kVersion);
    TRANSFER(m_BlendType);
    TRANSFER(m_BlendEventID);
    TRANSFER(m_BlendEventYID);
    TransferBlockArray(m_ChildCount, m_ChildIndices, "m_ChildIndices",
                       "BlendTreeNodeConstant.m_ChildIndices cannot be placed", transfer);
    TransferOffsetPtr(m_Blend1dData, "m_Blend1dData", "BlendTreeNodeConstant.m_Blend1dData cannot be placed", transfer);
    TransferOffsetPtr(m_Blend2dData, "m_Blend2dData", "BlendTreeNodeConstant.m_Blend2dData cannot be placed", transfer);
    TransferOffsetPtr(m_BlendDirectData, "m_BlendDirectData",
                      "BlendTreeNodeConstant.m_BlendDirectData cannot be placed", transfer);
    TRANSFER(m_ClipID);
    TRANSFER(m_Duration);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_Mirror);
    // Only the checked read compiles this branch, so the stream reads and the writer deal with the
    // current layout alone.
    if constexpr (kIsCheckedRead<TransferFunction>)
    {
        // Version 1 kept the thresholds on the node itself.
        Allocator* allocator = BlobAllocatorOf(transfer);
        if (transfer.IsVersionSmallerOrEqual(1) && allocator != nullptr)
        {
            // A version 1 node may arrive without a 1D record, so one is made to receive the
            // thresholds. The rest of the code then finds them in a single place, whichever
            // version was stored.
            if (m_Blend1dData.IsNull())
                m_Blend1dData.Set(allocator->Construct<Blend1dDataConstant>());
            // The pointer is fetched again after Set, which covers both a record that was already
            // there and one just made. Null at this point means that Construct found no room, and
            // the else branch reports it as a block error.
            if (Blend1dDataConstant* data = m_Blend1dData.Get())
                TransferBlockArray(data->m_ChildThresholdCount, data->m_ChildThresholdArray, "m_ChildThresholdArray",
                                   "BlendTreeNodeConstant.m_ChildThresholdArray cannot be placed", transfer);
            else
                allocator->NoteBlockError("BlendTreeNodeConstant.m_Blend1dData cannot be placed");
        }
    }
    transfer.Align();
}

template <class TransferFunction> void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_NodeCount, m_NodeArray, "m_NodeArray", "BlendTreeConstant.m_NodeArray cannot be placed",
                       transfer);
}

// Read by StateConstant for versions up to 2. The order of the IDs carries meaning, because an
// ID's position plus m_IndexOffset gives the clip index.
template <class TransferFunction> void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_IDCount, m_IDArray, "m_IDArray", "LeafInfoConstant.m_IDArray cannot be placed", transfer);
    TRANSFER(m_IndexOffset);
}

namespace
{
// Older states named their leaves' clips by ID; position j of a leaf-info
// record stands for clip j + its offset. Every comparison uses the stored
// ID, so the last match wins.
void RemapLeafClipIDs(StateConstant& state, const LeafInfoConstant* records, uint32_t recordCount)
{
    // This runs during the read, before any validation, so a count does not yet prove that its
    // array was placed. Each loop therefore tests the pointer along with the count, and missing
    // trees or nodes are passed over.
    for (uint32_t t = 0; t < state.m_BlendTreeConstantCount && !state.m_BlendTreeConstantArray.IsNull(); ++t)
    {
        BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount && !tree->m_NodeArray.IsNull(); ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // The stored ID is kept apart because m_ClipID is overwritten inside the loops.
            // Suppose ID 70 has just become clip 1: comparing against the new value would let a
            // later record that lists an ID of 1 remap the node a second time.
            const uint32_t stored = node->m_ClipID;
            for (uint32_t r = 0; r < recordCount; ++r)
            {
                const LeafInfoConstant& record = records[r];
                for (uint32_t j = 0; j < record.m_IDCount && !record.m_IDArray.IsNull(); ++j)
                {
                    // With IDs {70, 90} and an offset of 3, a node that stores 90 becomes clip 1 +
                    // 3 = 4. If a later record lists 90 at position 0 with an offset of 7, the
                    // result is 7. A node whose ID matches nothing keeps the stored value, which
                    // is then bounded like any other clip index.
                    if (record.m_IDArray[j] == stored)
                        node->m_ClipID = j + record.m_IndexOffset;
                }
            }
        }
    }
}
} // namespace

template <class TransferFunction> void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    TransferBlockArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray",
                       "StateConstant.m_TransitionConstantArray cannot be placed", transfer);
    TransferBlockArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray",
                       "StateConstant.m_BlendTreeConstantIndexArray cannot be placed", transfer);
    TransferBlockArray(m_BlendTreeConstantCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray",
                       "StateConstant.m_BlendTreeConstantArray cannot be placed", transfer);
    TRANSFER(m_NameID);
    TRANSFER(m_PathID);
    TRANSFER(m_FullPathID);
    TRANSFER(m_TagID);
    TRANSFER(m_SpeedParamID);
    TRANSFER(m_MirrorParamID);
    TRANSFER(m_CycleOffsetParamID);
    TRANSFER(m_Speed);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_IKOnFeet);
    TRANSFER(m_WriteDefaultValues);
    TRANSFER(m_Loop);
    TRANSFER(m_Mirror);
    if constexpr (kIsCheckedRead<TransferFunction>)
    {
        // The stored value of a version 1 state is dropped. This has to come after the field was
        // transferred above, or the read would put the value back.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_CycleOffset = 0;
        Allocator* allocator = BlobAllocatorOf(transfer);
        // Version 1 data passes through this step as well as the one above, since both tests
        // include it.
        if (transfer.IsVersionSmallerOrEqual(2) && allocator != nullptr)
        {
            // The records stay in the arena with the block; they are small.
            uint32_t recordCount = 0;
            // The array pointer is a local, so the state keeps no link to these records once the
            // clips have been remapped.
            OffsetPtr<LeafInfoConstant> records;
            TransferBlockArray(recordCount, records, "m_LeafInfoArray",
                               "StateConstant.m_LeafInfoArray cannot be placed", transfer);
            // The blend trees were read near the top of this routine, so their nodes are in place
            // for the remap to edit. If the records could not be placed, the nodes keep their
            // stored IDs.
            if (!records.IsNull())
                RemapLeafClipIDs(*this, records.Get(), recordCount);
        }
    }
    transfer.Align();
}

template <class TransferFunction> void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray",
                       "StateMachineConstant.m_StateConstantArray cannot be placed", transfer);
    TransferBlockArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                       "m_AnyStateTransitionConstantArray",
                       "StateMachineConstant.m_AnyStateTransitionConstantArray cannot be placed", transfer);
    TransferBlockArray(m_SelectorStateConstantCount, m_SelectorStateConstantArray, "m_SelectorStateConstantArray",
                       "StateMachineConstant.m_SelectorStateConstantArray cannot be placed", transfer);
    TRANSFER(m_DefaultState);
    TRANSFER(m_MotionSetCount);
}

// Layers are stored ahead of the state machines their indices refer to, so a layer's index cannot
// be bounded while it is being read. CheckController does it when the whole block is in.
template <class TransferFunction> void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_LayerCount, m_LayerArray, "m_LayerArray", "ControllerConstant.m_LayerArray cannot be placed",
                       transfer);
    TransferBlockArray(m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray",
                       "ControllerConstant.m_StateMachineArray cannot be placed", transfer);
    TransferOffsetPtr(m_Values, "m_Values", "ControllerConstant.m_Values cannot be placed", transfer);
    TransferOffsetPtr(m_DefaultValues, "m_DefaultValues", "ControllerConstant.m_DefaultValues cannot be placed",
                      transfer);
}

template <class TransferFunction> void StateKey::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateID);
    TRANSFER(m_LayerIndex);
}

template <class TransferFunction> void StateRange::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StartIndex);
    TRANSFER(m_Count);
}

// Null covers an index past the end, a counted array that is not there and an element that was
// never placed, so callers need only one test.
const StateConstant* GetState(const StateMachineConstant& machine, uint32_t index)
{
    if (index >= machine.m_StateConstantCount || machine.m_StateConstantArray.IsNull())
        return nullptr;
    return machine.m_StateConstantArray[index].Get();
}

// The index is the selector's place in its array, which is what SelectorIndexOf gives. A
// transition's raw destination value must be converted before it comes here.
const SelectorStateConstant* GetSelectorState(const StateMachineConstant& machine, uint32_t index)
{
    if (index >= machine.m_SelectorStateConstantCount || machine.m_SelectorStateConstantArray.IsNull())
        return nullptr;
    return machine.m_SelectorStateConstantArray[index].Get();
}

// The lookup takes two steps: the motion set picks an entry in the index array, and that entry
// picks the tree. With an index array of {1, -1}, motion set 0 gives tree 1 and motion set 1 gives
// null, because -1 is the valid entry for a state without a tree in that set.
const BlendTreeConstant* GetBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    const int32_t tree = state.m_BlendTreeConstantIndexArray[motionSet];
    if (tree < 0 || uint32_t(tree) >= state.m_BlendTreeConstantCount || state.m_BlendTreeConstantArray.IsNull())
        return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(tree)].Get();
}

// Index 0 is the root. In a checked tree no node can name it as a child, since CheckBlendNode
// wants each child's index above its parent's.
const BlendTreeNodeConstant* GetBlendTreeNode(const BlendTreeConstant& tree, uint32_t index)
{
    if (index >= tree.m_NodeCount || tree.m_NodeArray.IsNull())
        return nullptr;
    return tree.m_NodeArray[index].Get();
}

// A null state asks for the machine's any-state transitions. The count is set on both paths and is
// 0 when the array is missing, so a loop up to count never touches a null pointer.
const OffsetPtrRecord<TransitionConstant>* GetTransitions(const StateMachineConstant& machine,
                                                          const StateConstant* state, uint32_t& count)
{
    if (state == nullptr)
    {
        count = machine.m_AnyStateTransitionConstantArray.IsNull() ? 0 : machine.m_AnyStateTransitionConstantCount;
        return machine.m_AnyStateTransitionConstantArray.Get();
    }
    count = state->m_TransitionConstantArray.IsNull() ? 0 : state->m_TransitionConstantCount;
    return state->m_TransitionConstantArray.Get();
}

// Gives null when the allocator has no room, and the block transfer turns that into its own error.
ControllerConstant* CreateControllerConstant(Allocator& allocator)
{
    return allocator.Construct<ControllerConstant>();
}

namespace
{
// The name of a field, built only when a check refuses it: the checks run
// on every load and must not allocate.
struct Field
{
    // A name is a chain of links to parents on the stack, so a parent must outlive its children.
    // Chained calls such as array.At(i).Sub("m_Index") are fine as an argument, where the
    // temporaries last until the call returns. To keep a child in a variable, keep its parent in a
    // variable too, as the checks do with their local called at.
    const Field* parent = nullptr;
    const char* name = "";
    uint32_t index = kNoIndex;

    Field Sub(const char* child) const { return Field{this, child, kNoIndex}; }
    Field At(uint32_t i) const { return Field{this, "", i}; }
    // Builds the path from the root down by recursion. The chain of m_StateMachineArray, element 0
    // and m_DefaultState gives "m_StateMachineArray[0].m_DefaultState". Elements have an empty
    // name, so no dot comes before the bracket, and the unnamed root adds nothing.
    std::string Text() const
    {
        std::string text = parent != nullptr ? parent->Text() : std::string();
        if (*name != '\0')
        {
            if (!text.empty())
                text += ".";
            text += name;
        }
        if (index != kNoIndex)
            text += "[" + std::to_string(index) + "]";
        return text;
    }
};

// The checks' first pass names no field: nothing is built per record, and
// only a refused block is walked again with its names for the message.
struct QuietField
{
    QuietField Sub(const char*) const { return {}; }
    QuietField At(uint32_t) const { return {}; }
    std::string Text() const { return std::string(); }
};

// Out of line and cold: the checks' passing paths stay small enough to be
// inlined into the walk.
[[gnu::cold, gnu::noinline]] bool Refuse(std::string* error, const Field& field, const std::string& reason)
{
    // The reason is appended as it is, so the callers' texts begin with a space: "m_DefaultState"
    // and " 7 is beyond the 5 states" make one sentence.
    if (error != nullptr)
        *error = field.Text() + reason;
    return false;
}

// The quiet twin drops the text. Its callers put their strings together only after a test has
// failed, so a block that passes builds none.
[[gnu::cold]] inline bool Refuse(std::string*, const QuietField&, const std::string&)
{
    return false;
}

// A record array: present when counted, every element placed.
template <class T, class F>
[[gnu::always_inline]] inline bool CheckRecords(uint32_t count, const OffsetPtr<OffsetPtrRecord<T>>& array,
                                                const F& field, std::string* error)
{
    // An empty array passes whatever its pointer is. Once this function answers true, any element
    // below count may be dereferenced, which is why the walk calls it before it enters an array.
    if (count == 0)
        return true;
    if (array.IsNull())
        return Refuse(error, field, " has a count but no array");
    for (uint32_t i = 0; i < count; ++i)
    {
        if (array[i].IsNull())
            return Refuse(error, field.At(i), " is missing");
    }
    return true;
}

template <class T, class F>
[[gnu::always_inline]] inline bool CheckArray(uint32_t count, const OffsetPtr<T>& array, const F& field,
                                              std::string* error)
{
    // For arrays of plain values and inline records, only presence can be tested here. What the
    // elements hold is left to the caller.
    if (count > 0 && array.IsNull())
        return Refuse(error, field, " has a count but no array");
    return true;
}

// Takes the two numbers instead of a finished text, so the quiet overload below can ignore them
// and no string is built even when a length is refused.
[[gnu::cold, gnu::noinline]] bool RefuseLength(uint32_t count, uint64_t expected, const Field& field,
                                               std::string* error)
{
    return Refuse(error, field, " holds " + std::to_string(count) + " entries for " + std::to_string(expected));
}

[[gnu::cold]] inline bool RefuseLength(uint32_t, uint64_t, const QuietField&, std::string*)
{
    return false;
}

template <class F>
[[gnu::always_inline]] inline bool CheckLength(uint32_t count, uint64_t expected, bool optional, const F& field,
                                               std::string* error)
{
    // Optional means absent or exact, never partial: with 9 entries expected, an optional array
    // may hold 0 or 9, but not 4. The expected length has 64 bits because callers pass n * n. In
    // 32 bits, 65536 children would wrap to 0 and an empty array would look complete.
    if (count == expected || (optional && count == 0))
        return true;
    return RefuseLength(count, expected, field, error);
}

// A destination has three forms: kNoIndex for none, a selector, or a plain state index. The first
// is settled before the value is read as a number of either other kind, and the other two are
// bounded by the counts of the same machine.
template <class F>
[[gnu::always_inline]] inline bool CheckDestination(uint32_t destination, const StateMachineConstant& machine,
                                                    const F& field, std::string* error)
{
    if (destination == kNoIndex)
        return true;
    if (IsSelectorDestination(destination))
    {
        if (SelectorIndexOf(destination) < machine.m_SelectorStateConstantCount)
            return true;
        return Refuse(error, field,
                      " " + std::to_string(destination) + " names selector " +
                          std::to_string(SelectorIndexOf(destination)) + " of " +
                          std::to_string(machine.m_SelectorStateConstantCount));
    }
    if (destination < machine.m_StateConstantCount)
        return true;
    return Refuse(error, field,
                  " " + std::to_string(destination) + " is beyond the " + std::to_string(machine.m_StateConstantCount) +
                      " states");
}

template <class F>
[[gnu::always_inline]] inline bool
CheckTransitions(uint32_t count, const OffsetPtr<OffsetPtrRecord<TransitionConstant>>& array,
                 const StateMachineConstant& machine, const F& field, std::string* error)
{
    // Comes first because the loop dereferences every element. The loop also makes sure that each
    // condition record is placed, but it does not look at the modes or thresholds inside.
    if (!CheckRecords(count, array, field, error))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *array[i];
        const auto at = field.At(i);
        if (!CheckRecords(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray,
                          at.Sub("m_ConditionConstantArray"), error) ||
            !CheckDestination(transition.m_DestinationState, machine, at.Sub("m_DestinationState"), error))
            return false;
    }
    return true;
}

// What a node needs depends on its blend type. All three 2D types need one position per child.
// Freeform directional also needs one magnitude per child, and both freeform types need the two
// pair arrays as soon as neighbour lists are present. Everything else may be empty, but whatever
// is present must have its exact length, even on a node of another type.
template <class F>
bool CheckBlend2d(const BlendTreeNodeConstant& node, const Blend2dDataConstant& data, const F& field,
                  std::string* error)
{
    const uint32_t n = node.m_ChildCount;
    // The range test relies on the 2D blend types having consecutive values. A node without
    // children does not count as 2D, so it needs none of this data.
    const bool is2d =
        n > 0 && node.m_BlendType >= kBlendTreeSimpleDirectional2d && node.m_BlendType <= kBlendTreeFreeformCartesian2d;
    const bool freeform = is2d && node.m_BlendType != kBlendTreeSimpleDirectional2d;
    const bool directional = is2d && node.m_BlendType == kBlendTreeFreeformDirectional2d;
    const bool neighbours = data.m_ChildNeighborListCount > 0;
    const auto positions = field.Sub("m_ChildPositionArray");
    const auto magnitudes = field.Sub("m_ChildMagnitudeArray");
    const auto pairVectors = field.Sub("m_ChildPairVectorArray");
    const auto pairFactors = field.Sub("m_ChildPairAvgMagInvArray");
    const auto lists = field.Sub("m_ChildNeighborListArray");
    // Presence is tested before length, and both before the loop below reads an element. The pair
    // arrays hold an entry for every ordered pair of children, so 4 children need 16.
    if (!CheckArray(data.m_ChildPositionCount, data.m_ChildPositionArray, positions, error) ||
        !CheckArray(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, magnitudes, error) ||
        !CheckArray(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, pairVectors, error) ||
        !CheckArray(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, pairFactors, error) ||
        !CheckArray(data.m_ChildNeighborListCount, data.m_ChildNeighborListArray, lists, error) ||
        !CheckLength(data.m_ChildPositionCount, n, !is2d, positions, error) ||
        !CheckLength(data.m_ChildMagnitudeCount, n, !directional, magnitudes, error) ||
        !CheckLength(data.m_ChildPairVectorCount, uint64_t(n) * n, !(freeform && neighbours), pairVectors, error) ||
        !CheckLength(data.m_ChildPairAvgMagInvCount, uint64_t(n) * n, !(freeform && neighbours), pairFactors, error) ||
        !CheckLength(data.m_ChildNeighborListCount, n, true, lists, error))
        return false;
    // By now the number of lists is either 0 or the number of children, so each list belongs to
    // the child at the same position.
    for (uint32_t c = 0; c < data.m_ChildNeighborListCount; ++c)
    {
        const MotionNeighborList& list = data.m_ChildNeighborListArray[c];
        const auto at = lists.At(c);
        const auto neighbourField = at.Sub("m_NeighborArray");
        if (!CheckArray(list.m_NeighborCount, list.m_NeighborArray, neighbourField, error))
            return false;
        for (uint32_t j = 0; j < list.m_NeighborCount; ++j)
        {
            // A neighbour is a position among this node's own children and not a node index in the
            // tree: with 3 children, 0 to 2 pass and 3 is refused.
            if (list.m_NeighborArray[j] >= n)
                return Refuse(error, neighbourField.At(j),
                              " " + std::to_string(list.m_NeighborArray[j]) + " is beyond the " + std::to_string(n) +
                                  " children");
        }
    }
    return true;
}

// The index is the node's own place in its tree, needed to tell whether its children come after
// it. In a tree of 5 nodes, node 2 may have children 3 and 4, but not itself, node 1 or node 5.
template <class F>
bool CheckBlendNode(const BlendTreeNodeConstant& node, uint32_t index, uint32_t nodeCount, uint32_t clipCount,
                    const F& field, std::string* error)
{
    const uint32_t n = node.m_ChildCount;
    const auto children = field.Sub("m_ChildIndices");
    if (!CheckArray(n, node.m_ChildIndices, children, error))
        return false;
    for (uint32_t c = 0; c < n; ++c)
    {
        const uint32_t child = node.m_ChildIndices[c];
        if (child >= nodeCount)
            return Refuse(error, children.At(c),
                          " " + std::to_string(child) + " is beyond the " + std::to_string(nodeCount) + " nodes");
        // Children after their parent: the walk goes forward, and no node is
        // its own ancestor.
        if (child <= index)
            return Refuse(error, children.At(c), " " + std::to_string(child) + " does not come after its parent");
    }
    // kNoIndex stands for a node without a clip. Any other value is bounded, whether or not the
    // node has children.
    if (node.m_ClipID != kNoIndex && node.m_ClipID >= clipCount)
        return Refuse(error, field.Sub("m_ClipID"),
                      " " + std::to_string(node.m_ClipID) + " is beyond the " + std::to_string(clipCount) + " clips");

    // The type alone does not demand data: a node without children needs no thresholds.
    const bool is1d = n > 0 && node.m_BlendType == kBlendTree1d;
    // The record is looked at whenever it is present, whatever the blend type. A 1D node with 3
    // children must have 3 thresholds, while another type that carries this record may have 3 or
    // none.
    if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
    {
        const auto record = field.Sub("m_Blend1dData");
        const auto thresholds = record.Sub("m_ChildThresholdArray");
        if (!CheckArray(data->m_ChildThresholdCount, data->m_ChildThresholdArray, thresholds, error) ||
            !CheckLength(data->m_ChildThresholdCount, n, !is1d, thresholds, error))
            return false;
    }
    else if (is1d)
        return Refuse(error, field.Sub("m_Blend1dData"), " is missing");

    const bool is2d =
        n > 0 && node.m_BlendType >= kBlendTreeSimpleDirectional2d && node.m_BlendType <= kBlendTreeFreeformCartesian2d;
    if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
    {
        if (!CheckBlend2d(node, *data, field.Sub("m_Blend2dData"), error))
            return false;
    }
    else if (is2d)
        return Refuse(error, field.Sub("m_Blend2dData"), " is missing");

    // The same rule as for 1D: a direct node with children must have one blend event ID for each
    // of them, and a leftover record on another type may be empty.
    const bool isDirect = n > 0 && node.m_BlendType == kBlendTreeDirect;
    if (const BlendDirectDataConstant* data = node.m_BlendDirectData.Get())
    {
        const auto record = field.Sub("m_BlendDirectData");
        const auto ids = record.Sub("m_ChildBlendEventIDArray");
        if (!CheckArray(data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, ids, error) ||
            !CheckLength(data->m_ChildBlendEventIDCount, n, !isDirect, ids, error))
            return false;
    }
    else if (isDirect)
        return Refuse(error, field.Sub("m_BlendDirectData"), " is missing");
    return true;
}

template <class F>
bool CheckState(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount, const F& field,
                std::string* error)
{
    const auto indices = field.Sub("m_BlendTreeConstantIndexArray");
    const auto trees = field.Sub("m_BlendTreeConstantArray");
    // The arrays are settled first because the loops below index them directly. The machine is
    // handed on since a transition's destination is bounded by the machine's counts, not by
    // anything in the state.
    if (!CheckTransitions(state.m_TransitionConstantCount, state.m_TransitionConstantArray, machine,
                          field.Sub("m_TransitionConstantArray"), error) ||
        !CheckArray(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, indices, error) ||
        !CheckRecords(state.m_BlendTreeConstantCount, state.m_BlendTreeConstantArray, trees, error))
        return false;
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
        // The sign is dealt with before the cast to unsigned. With 2 trees the valid entries are
        // -1, 0 and 1, where -1 means no tree for that motion set.
        if (tree < -1 || (tree >= 0 && uint32_t(tree) >= state.m_BlendTreeConstantCount))
            return Refuse(error, indices.At(i),
                          " " + std::to_string(tree) + " is beyond the " +
                              std::to_string(state.m_BlendTreeConstantCount) + " blend trees");
    }
    for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
    {
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t];
        const auto at = trees.At(t);
        const auto nodes = at.Sub("m_NodeArray");
        // CheckRecords accepts a count of zero, so an empty tree has to be refused here. A tree
        // that passes therefore has a node 0.
        if (tree.m_NodeCount == 0)
            return Refuse(error, nodes, " has no root node");
        if (!CheckRecords(tree.m_NodeCount, tree.m_NodeArray, nodes, error))
            return false;
        for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
        {
            if (!CheckBlendNode(*tree.m_NodeArray[n], n, tree.m_NodeCount, clipCount, nodes.At(n), error))
                return false;
        }
    }
    return true;
}

// Following selector transitions from selector to selector must end in a
// state: a chain that comes back to a selector would never resolve.
template <class F> bool CheckSelectorChains(const StateMachineConstant& machine, const F& field, std::string* error)
{
    // The arrays must have been checked already: selectors and transitions are dereferenced here,
    // and a destination indexes mark without a bound of its own. CheckStateMachine therefore calls
    // this last, and a caller of PassesSelectorChains has to meet the same condition.
    const uint32_t count = machine.m_SelectorStateConstantCount;
    // Leaves before the vectors are made, so a machine without selectors costs no allocation.
    if (count == 0)
        return true;
    // 0 unvisited, 1 on the current path, 2 done.
    std::vector<uint8_t> mark(count, 0);
    // A depth-first walk with its own stack, so a long chain does not deepen the call stack. A
    // frame remembers which transition to try next when the walk returns to its selector. A
    // selector is pushed only while unvisited, so the path never holds more than count frames.
    struct Frame
    {
        uint32_t selector;
        uint32_t next;
    };
    std::vector<Frame> path;
    for (uint32_t start = 0; start < count; ++start)
    {
        if (mark[start] != 0)
            continue;
        mark[start] = 1;
        path.push_back({start, 0});
        while (!path.empty())
        {
            // This reference points into path, and the push_back below may move the frames. The
            // next transition is therefore advanced through it before the push, and it is not used
            // afterwards.
            Frame& top = path.back();
            const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[top.selector];
            if (top.next >= selector.m_TransitionConstantCount)
            {
                // Every chain out of this selector has now been followed without coming back, so
                // later starts and other paths can skip it.
                mark[top.selector] = 2;
                path.pop_back();
                continue;
            }
            const uint32_t from = top.selector;
            const uint32_t destination = selector.m_TransitionConstantArray[top.next++]->m_Destination;
            if (!IsSelectorDestination(destination))
                continue;
            const uint32_t target = SelectorIndexOf(destination);
            // A selector on the current path has been reached again. If selector 0 leads to 1 and
            // 1 leads to 0, the walk stands at 1, finds 0 still marked 1 and refuses selector 1. A
            // selector that leads to itself is caught in the same way.
            if (mark[target] == 1)
                return Refuse(error, field.At(from),
                              " leads back into selector " + std::to_string(target) +
                                  " through its selector transitions");
            // A selector marked 2 is left alone, so two selectors may lead to the same third one
            // without it counting as a loop, and each is expanded once.
            if (mark[target] == 0)
            {
                mark[target] = 1;
                path.push_back({target, 0});
            }
        }
    }
    return true;
}

template <class F>
bool CheckStateMachine(const StateMachineConstant& machine, uint32_t clipCount, const F& field, std::string* error)
{
    const auto states = field.Sub("m_StateConstantArray");
    const auto selectors = field.Sub("m_SelectorStateConstantArray");
    // The states and selectors have to be placed before the loops below dereference them.
    // Destinations are compared with the counts alone, so the any-state transitions can be checked
    // in between.
    if (!CheckRecords(machine.m_StateConstantCount, machine.m_StateConstantArray, states, error) ||
        !CheckTransitions(machine.m_AnyStateTransitionConstantCount, machine.m_AnyStateTransitionConstantArray, machine,
                          field.Sub("m_AnyStateTransitionConstantArray"), error) ||
        !CheckRecords(machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray, selectors, error))
        return false;
    // A machine without states has nothing to start in, so its default state is not looked at.
    if (machine.m_StateConstantCount > 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return Refuse(error, field.Sub("m_DefaultState"),
                      " " + std::to_string(machine.m_DefaultState) + " is beyond the " +
                          std::to_string(machine.m_StateConstantCount) + " states");
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        if (!CheckState(*machine.m_StateConstantArray[s], machine, clipCount, states.At(s), error))
            return false;
    }
    // Selector transitions are a record type of their own, with m_Destination as the field to
    // bound, so they get their own loop instead of CheckTransitions.
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s];
        const auto at = selectors.At(s);
        const auto transitions = at.Sub("m_TransitionConstantArray");
        if (!CheckRecords(selector.m_TransitionConstantCount, selector.m_TransitionConstantArray, transitions, error))
            return false;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            const auto transitionField = transitions.At(t);
            if (!CheckRecords(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray,
                              transitionField.Sub("m_ConditionConstantArray"), error) ||
                !CheckDestination(transition.m_Destination, machine, transitionField.Sub("m_Destination"), error))
                return false;
        }
    }
    return CheckSelectorChains(machine, selectors, error);
}

// Gives the number of default values that a value of this type can index. Triggers share the list
// of bools. A list that is counted but absent has length 0, as has every type when there are no
// defaults at all. UINT32_MAX marks a type with no list, which CheckValues then does not bound.
uint32_t ListLength(const ValueArray* values, uint32_t type)
{
    if (values == nullptr)
        return 0;
    switch (type)
    {
    case kFloatType:
        return values->m_FloatValues.IsNull() ? 0 : values->m_FloatCount;
    case kIntType:
        return values->m_IntValues.IsNull() ? 0 : values->m_IntCount;
    case kBoolType:
    case kTriggerType:
        return values->m_BoolValues.IsNull() ? 0 : values->m_BoolCount;
    case kPositionType:
        return values->m_PositionValues.IsNull() ? 0 : values->m_PositionCount;
    case kQuaternionType:
        return values->m_QuaternionValues.IsNull() ? 0 : values->m_QuaternionCount;
    case kScaleType:
        return values->m_ScaleValues.IsNull() ? 0 : values->m_ScaleCount;
    default:
        return UINT32_MAX;
    }
}

// The field type cannot be deduced from the arguments, so callers name it. It starts from its own
// root because the block transfer also calls it alone, outside the full walk. With 3 float
// defaults, a float value may have index 0 to 2.
template <class F> bool CheckValues(const ValueArrayConstant* values, const ValueArray* defaults, std::string* error)
{
    if (values == nullptr)
        return true;
    const F root{};
    const auto record = root.Sub("m_Values");
    const auto array = record.Sub("m_ValueArray");
    if (!CheckArray(values->m_Count, values->m_ValueArray, array, error))
        return false;
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        const uint32_t length = ListLength(defaults, value.m_Type);
        // Types in no list (a default record) index nothing.
        if (length != UINT32_MAX && value.m_Index >= length)
            return Refuse(error, array.At(i).Sub("m_Index"),
                          " " + std::to_string(value.m_Index) + " is beyond the " + std::to_string(length) +
                              " default values of its type");
    }
    return true;
}

template <class F> bool CheckController(const ControllerConstant& constant, uint32_t clipCount, std::string* error)
{
    const F root{};
    const auto layers = root.Sub("m_LayerArray");
    const auto machines = root.Sub("m_StateMachineArray");
    // Comes before the loops, which dereference every machine and layer.
    if (!CheckRecords(constant.m_LayerCount, constant.m_LayerArray, layers, error) ||
        !CheckRecords(constant.m_StateMachineCount, constant.m_StateMachineArray, machines, error) ||
        !CheckValues<F>(constant.m_Values.Get(), constant.m_DefaultValues.Get(), error))
        return false;
    // The machines go before the layers: the loop over the layers reads the states of a machine
    // directly and relies on their having been found placed here.
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        if (!CheckStateMachine(*constant.m_StateMachineArray[m], clipCount, machines.At(m), error))
            return false;
    }
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        const auto at = layers.At(l);
        // The skeleton mask is optional, and a layer without one passes.
        if (const SkeletonMask* mask = layer.m_SkeletonMask.Get())
        {
            if (!CheckArray(mask->m_Count, mask->m_Data, at.Sub("m_SkeletonMask").Sub("m_Data"), error))
                return false;
        }
        // Every layer must name a real machine. Unlike a clip or a destination, this index has no
        // value that means none.
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return Refuse(error, at.Sub("m_StateMachineIndex"),
                          " " + std::to_string(layer.m_StateMachineIndex) + " is beyond the " +
                              std::to_string(constant.m_StateMachineCount) + " state machines");
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
        const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        if (motionSet >= machine.m_MotionSetCount)
            return Refuse(error, at.Sub("m_StateMachineMotionSetIndex"),
                          " " + std::to_string(motionSet) + " is beyond the " +
                              std::to_string(machine.m_MotionSetCount) + " motion sets");
        // Several layers can share a machine with different motion sets, so this has to be tested
        // for each layer. A layer on motion set 1 needs at least 2 index entries in every state;
        // an entry of -1 satisfies it.
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            if (motionSet >= machine.m_StateConstantArray[s]->m_BlendTreeConstantIndexCount)
                return Refuse(error,
                              machines.At(layer.m_StateMachineIndex)
                                  .Sub("m_StateConstantArray")
                                  .At(s)
                                  .Sub("m_BlendTreeConstantIndexArray"),
                              " has no entry for motion set " + std::to_string(motionSet) + " of " + at.Text());
        }
    }
    return true;
}
} // namespace

// Gives only a yes or no. The message for a refused block comes from the named walk in
// ValidateControllerConstant.
bool PassesNodeChecks(const BlendTreeNodeConstant& node, uint32_t index, uint32_t nodeCount)
{
    // No clip index reaches kNoIndex: the clips are the caller's to bound.
    return CheckBlendNode(node, index, nodeCount, kNoIndex, QuietField{}, nullptr);
}

bool PassesSelectorChains(const StateMachineConstant& machine)
{
    return CheckSelectorChains(machine, QuietField{}, nullptr);
}

bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, std::string* error,
                                const ControllerReadChecks* read)
{
    // The shortcut holds for this very object and for enough clips: a clipBound of 4 is covered by
    // 6 clips, but with 3 the full walk runs. Only the address is compared, so a constant changed
    // after its read would still be accepted; changes have to wait until it has been validated.
    if (read != nullptr && read->constant == &constant && read->clipBound <= clipCount)
        return true;
    if (CheckController<QuietField>(constant, clipCount, nullptr))
        return true;
    // The second walk is made for its message alone. Its result is ignored, because the quiet walk
    // has already decided, and a caller that passes no error string skips it.
    if (error != nullptr)
        CheckController<Field>(constant, clipCount, error);
    return false;
}

template <class TransferFunction>
bool TransferControllerConstantBlock(TransferFunction& transfer, uint32_t& controllerSize,
                                     ControllerConstant*& constant, ChainedAllocator& allocator, std::string* error,
                                     ControllerReadChecks* checks)
{
    // Cleared before anything can fail, so a failed read never leaves the caller holding the
    // result of an earlier one.
    if (checks != nullptr)
        *checks = ControllerReadChecks{};
    transfer.Transfer(controllerSize, "m_ControllerSize");
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // Describing the type needs only a default record. The caller's constant and allocator are
        // not touched.
        ControllerConstant model;
        transfer.Transfer(model, "m_Controller");
        return true;
    }
    else if constexpr (kIsStreamWrite<TransferFunction>)
    {
        // A missing constant is written as a default one, so the field is present in the stream
        // either way and a reader finds the same layout.
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Controller");
        else
        {
            ControllerConstant model;
            transfer.Transfer(model, "m_Controller");
        }
        return true;
    }
    else
    {
        allocator.ClearBlockError();
        [[maybe_unused]] bool fresh = false;
        // A constant supplied by the caller is read into as it stands, with no reservation and
        // without the fast path, which requires a record just created.
        if (constant == nullptr)
        {
            allocator.Reserve(ReservationFor(transfer, controllerSize));
            // Cleared a second time so that an error noted while reserving is not mistaken for a
            // failed placement. From here on, only the creation of the root and the read itself
            // count.
            allocator.ClearBlockError();
            constant = CreateControllerConstant(allocator);
            fresh = true;
        }
        const char* reason = nullptr;
        if (constant == nullptr)
            reason = "the controller constant cannot be placed";
        else
        {
            void* previous = transfer.GetUserData();
            // The cast matters because user data is an untyped pointer: what is stored must be the
            // Allocator base itself, since the address of the derived object need not be the same.
            // The previous value is put back after the read, whether or not the read worked.
            transfer.SetUserData(static_cast<Allocator*>(&allocator));
            bool read = false;
            // Only the native stream read has the fast path. When it answers false, it has
            // restored the position and the allocator, so the ordinary transfer below starts from
            // the same byte.
            if constexpr (std::is_same_v<TransferFunction, StreamReadTransfer>)
                read = fresh && ReadFreshControllerConstant(transfer, *constant, allocator, checks);
            if (!read)
                transfer.Transfer(*constant, "m_Controller");
            transfer.SetUserData(previous);
            // A placement error is preferred over the end of the data, since it names the record
            // and field concerned.
            if (allocator.GetBlockError() != nullptr)
                reason = allocator.GetBlockError();
            else if (transfer.DidReadFail())
                reason = "the data ends inside the block";
        }
        allocator.ClearBlockError();
        // The fast read names the block without having looked at its values, so they are checked
        // here. If they fail, or the read did, the name is withdrawn. Bad values do not make this
        // function fail: ValidateControllerConstant then takes the full walk and reports them by
        // name.
        if (checks != nullptr && checks->constant != nullptr &&
            (reason != nullptr ||
             !CheckValues<QuietField>(constant->m_Values.Get(), constant->m_DefaultValues.Get(), nullptr)))
            *checks = ControllerReadChecks{};
        if (reason == nullptr)
            return true;
        // On failure, constant can still point at a record that was only partly read, so callers
        // must go by the result and not by the pointer.
        if (error != nullptr)
            *error = reason;
        return false;
    }
}

// The template's body is in this source file, so other files can link only against the transfers
// listed here. A new transfer type needs a line here and one in the macro below.
template bool TransferControllerConstantBlock(TypeTreeTransfer&, uint32_t&, ControllerConstant*&, ChainedAllocator&,
                                              std::string*, ControllerReadChecks*);
template bool TransferControllerConstantBlock(TypeCheckedReadTransfer&, uint32_t&, ControllerConstant*&,
                                              ChainedAllocator&, std::string*, ControllerReadChecks*);
template bool TransferControllerConstantBlock(StreamReadTransfer&, uint32_t&, ControllerConstant*&, ChainedAllocator&,
                                              std::string*, ControllerReadChecks*);
template bool TransferControllerConstantBlock(SwappedStreamReadTransfer&, uint32_t&, ControllerConstant*&,
                                              ChainedAllocator&, std::string*, ControllerReadChecks*);
template bool TransferControllerConstantBlock(StreamWriteTransfer&, uint32_t&, ControllerConstant*&, ChainedAllocator&,
                                              std::string*, ControllerReadChecks*);

#define ORVEX_CONTROLLER_TRANSFERS(Record)                                                                             \
    template void Record::Transfer(TypeTreeTransfer&);                                                                 \
    template void Record::Transfer(TypeCheckedReadTransfer&);                                                          \
    template void Record::Transfer(StreamReadTransfer&);                                                               \
    template void Record::Transfer(SwappedStreamReadTransfer&);                                                        \
    template void Record::Transfer(StreamWriteTransfer&);
// Every record transferred from other files needs an entry. A record that is held in an array of
// pointers needs a second one for its OffsetPtrRecord, whose Transfer is a separate function.
ORVEX_CONTROLLER_TRANSFERS(Vector2f)
ORVEX_CONTROLLER_TRANSFERS(SkeletonMaskElement)
ORVEX_CONTROLLER_TRANSFERS(SkeletonMask)
ORVEX_CONTROLLER_TRANSFERS(LayerConstant)
ORVEX_CONTROLLER_TRANSFERS(ConditionConstant)
ORVEX_CONTROLLER_TRANSFERS(TransitionConstant)
ORVEX_CONTROLLER_TRANSFERS(SelectorTransitionConstant)
ORVEX_CONTROLLER_TRANSFERS(SelectorStateConstant)
ORVEX_CONTROLLER_TRANSFERS(Blend1dDataConstant)
ORVEX_CONTROLLER_TRANSFERS(MotionNeighborList)
ORVEX_CONTROLLER_TRANSFERS(Blend2dDataConstant)
ORVEX_CONTROLLER_TRANSFERS(BlendDirectDataConstant)
ORVEX_CONTROLLER_TRANSFERS(BlendTreeNodeConstant)
ORVEX_CONTROLLER_TRANSFERS(BlendTreeConstant)
ORVEX_CONTROLLER_TRANSFERS(LeafInfoConstant)
ORVEX_CONTROLLER_TRANSFERS(StateConstant)
ORVEX_CONTROLLER_TRANSFERS(StateMachineConstant)
ORVEX_CONTROLLER_TRANSFERS(ControllerConstant)
ORVEX_CONTROLLER_TRANSFERS(StateKey)
ORVEX_CONTROLLER_TRANSFERS(StateRange)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<LayerConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<StateMachineConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<StateConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<TransitionConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<ConditionConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<SelectorStateConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<SelectorTransitionConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<BlendTreeConstant>)
ORVEX_CONTROLLER_TRANSFERS(OffsetPtrRecord<BlendTreeNodeConstant>)
#undef ORVEX_CONTROLLER_TRANSFERS

uint32_t MeasureControllerConstantBlock(ControllerConstant& constant)
{
    // Passes on the same field name and the same way of creating the root that a read uses. The
    // constant is not const because the Transfer routines, shared between reading and writing,
    // take their record as mutable.
    return MeasureBlock(constant, "m_Controller",
                        [](Allocator& allocator) { return CreateControllerConstant(allocator); });
}
} // namespace animrt
