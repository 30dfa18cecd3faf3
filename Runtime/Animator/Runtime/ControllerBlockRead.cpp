#include "Runtime/Animator/Runtime/ControllerBlockRead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Animator/Runtime/BlobTransfer.h"

namespace animrt
{
namespace
{
static_assert(sizeof(ConditionConstant) == 16 && sizeof(Vector2f) == 8 && sizeof(SkeletonMaskElement) == 8,
              "stored forms are the records' bytes");

// Walks the stored records with the block's cursor in hand: each record's
// run of fixed fields is one bounds check and one span of bytes, each array
// one count check. Anything its routine would treat otherwise makes the
// reader decline; from then on counts read as 0 and fields as zeros, so the
// walk ends at once and the caller starts over the ordinary way.
class FreshBlockReader
{
public:
    FreshBlockReader(BlockCachedReader& reader, Allocator& allocator, bool checking)
        : m_Reader(reader), m_Allocator(allocator), m_Passes(checking)
    {
        LoadSpan();
    }

    bool Declined() const { return m_Declined; }
    // Whether every check run on the records passed (false when none ran).
    bool Passes() const { return m_Passes; }
    uint32_t ClipBound() const { return m_ClipBound; }
    // Hands the cursor back to the cached reader.
    void StoreSpan() { m_Reader.SetCursorInBlock(m_Cursor); }

    void Read(ControllerConstant& constant)
    {
        RecordArray<&FreshBlockReader::ReadLayer>(constant.m_LayerCount, constant.m_LayerArray);
        RecordArray<&FreshBlockReader::ReadMachine>(constant.m_StateMachineCount, constant.m_StateMachineArray);
        if (Checking())
            CheckLayers(constant);
    }

private:
    static constexpr size_t kLongestRun = 64;

    void LoadSpan()
    {
        const BlockCachedReader::BlockSpan span = m_Reader.GetBlockSpan();
        m_Cursor = span.cursor;
        m_Begin = span.begin;
        m_End = span.end;
    }

    void Decline()
    {
        m_Declined = true;
        m_Passes = false;
        // Nothing past here is read: every later run comes from the zeros.
        m_End = m_Cursor;
    }

    // Whether n more bytes lie in the object's range, without the report
    // the cached reader makes when they do not.
    bool Available(uint64_t n)
    {
        const ptrdiff_t room = m_End - m_Cursor;
        if (room >= 0 && uint64_t(room) >= n)
            return true;
        if (m_Declined)
            return false;
        StoreSpan();
        return n <= m_Reader.GetBytesLeft();
    }

    // The next n stored bytes (n at most kLongestRun): in the block, or
    // copied across its edge.
    const uint8_t* Take(size_t n)
    {
        const ptrdiff_t room = m_End - m_Cursor;
        if (room >= 0 && size_t(room) >= n)
        {
            const uint8_t* run = m_Cursor;
            m_Cursor += n;
            return run;
        }
        return TakeAcross(n);
    }

    [[gnu::noinline]] const uint8_t* TakeAcross(size_t n)
    {
        if (!Available(n))
        {
            Decline();
            return m_Zeros;
        }
        m_Reader.Read(m_Across, n);
        LoadSpan();
        return m_Across;
    }

    // Bytes straight into a piece, n a whole number of Unit-byte elements;
    // their count was checked with the array's. Most arrays hold one or two
    // elements: those are copied in place, not through a library call.
    template <size_t Unit> void Bytes(void* out, size_t n)
    {
        const ptrdiff_t room = m_End - m_Cursor;
        if (room >= 0 && size_t(room) >= n)
        {
            if (n <= 2 * Unit)
            {
                uint8_t* to = static_cast<uint8_t*>(out);
                std::memcpy(to, m_Cursor, Unit);
                if (n > Unit)
                    std::memcpy(to + Unit, m_Cursor + Unit, Unit);
            }
            else
                std::memcpy(out, m_Cursor, n);
            m_Cursor += n;
            return;
        }
        StoreSpan();
        m_Reader.Read(out, n);
        LoadSpan();
    }

    void Align() { m_Cursor = m_Begin + ((size_t(m_Cursor - m_Begin) + 3) & ~size_t(3)); }

    // A run that ends where the stream aligns: from an aligned position
    // (always, in data the writer made) the padding is part of the run.
    const uint8_t* TakeAligned(size_t n)
    {
        if ((size_t(m_Cursor - m_Begin) & 3) == 0)
            return Take((n + 3) & ~size_t(3));
        const uint8_t* run = Take(n);
        Align();
        return run;
    }

    template <class T> static T Field(const uint8_t* run, size_t offset)
    {
        T value;
        std::memcpy(&value, run + offset, sizeof(T));
        return value;
    }
    static bool Flag(const uint8_t* run, size_t offset) { return run[offset] != 0; }

    // An array's count, checked as its routine checks it: storedSize bytes
    // per element must remain.
    uint32_t Count(uint32_t storedSize)
    {
        const uint32_t count = Field<uint32_t>(Take(4), 0);
        if (count == 0 || Available(uint64_t(count) * storedSize))
            return count;
        Decline();
        return 0;
    }

    void* Piece(uint64_t size, uint32_t alignment)
    {
        void* piece = size <= UINT32_MAX ? m_Allocator.AllocatePiece(uint32_t(size), alignment) : nullptr;
        if (piece == nullptr)
            Decline();
        return piece;
    }

    // Zeros a record's bytes, padding included, as its value-initialisation
    // does, in plain stores: the string instruction the compiler picks for
    // it costs more than the whole record's read.
    template <size_t N> [[gnu::always_inline]] static void Zero(void* piece)
    {
        static_assert(N % 8 == 0, "records hold 8-byte words");
        typedef long long Lanes __attribute__((vector_size(16)));
        uint8_t* bytes = static_cast<uint8_t*>(piece);
        const Lanes zero = {0, 0};
#pragma GCC unroll 16
        for (size_t i = 0; i + 16 <= N; i += 16)
            std::memcpy(bytes + i, &zero, 16);
        if constexpr (N % 16 != 0)
        {
            const uint64_t word = 0;
            std::memcpy(bytes + N - 8, &word, 8);
        }
    }

    // Every field of a record placed here is read right after, so the
    // defaults would only be written over: the record is its zeroed bytes
    // (records are aggregates, whose lifetime the arena's memory begins).
    template <class T> static T* Construct(void* piece)
    {
        static_assert(std::is_aggregate_v<T> && std::is_trivially_destructible_v<T>, "a plain record");
        Zero<sizeof(T)>(piece);
        return std::launder(static_cast<T*>(piece));
    }

    template <class T> T* Record()
    {
        void* piece = Piece(sizeof(T), alignof(T));
        return piece != nullptr ? Construct<T>(piece) : nullptr;
    }

    // A record behind an OffsetPtr, placed before its fields are read. The
    // record's reader is a template argument: a direct call the compiler
    // can inline, not a call through a member pointer per record.
    template <auto Read, class T> void Sub(OffsetPtr<T>& pointer)
    {
        if (T* record = Record<T>())
        {
            pointer.Set(record);
            (this->*Read)(*record);
        }
    }

    // The arrays below fill a fresh or zeroed record: its count and pointer
    // are 0 and null already, and stay so for an empty or refused array.

    // Elements stored as their bytes, placed unconstructed.
    template <class E> void PlainArray(uint32_t& count, OffsetPtr<E>& pointer)
    {
        const uint32_t stored = Count(sizeof(E));
        if (stored == 0)
            return;
        E* elements = static_cast<E*>(Piece(uint64_t(stored) * sizeof(E), alignof(E)));
        if (elements == nullptr)
            return;
        count = stored;
        pointer.Set(elements);
        Bytes<sizeof(E)>(elements, size_t(stored) * sizeof(E));
    }

    // Constructed elements read one by one.
    template <auto Read, class E> void ElementArray(uint32_t& count, OffsetPtr<E>& pointer, uint32_t storedSize)
    {
        const uint32_t stored = Count(storedSize);
        if (stored == 0)
            return;
        void* memory = Piece(uint64_t(stored) * sizeof(E), alignof(E));
        if (memory == nullptr)
            return;
        // Each element is made just before it is read: a loop of its own
        // becomes a library call for the one or two elements most have.
        E* elements = static_cast<E*>(memory);
        count = stored;
        pointer.Set(elements);
        for (uint32_t i = 0; i < stored; ++i)
        {
            Construct<E>(elements + i);
            if (!m_Declined)
                (this->*Read)(elements[i]);
        }
    }

    // An array of record pointers, each record placed as it is met.
    template <auto Read, class T> void RecordArray(uint32_t& count, OffsetPtr<OffsetPtrRecord<T>>& pointer)
    {
        const uint32_t stored = Count(4);
        if (stored == 0)
            return;
        void* memory = Piece(uint64_t(stored) * sizeof(OffsetPtrRecord<T>), alignof(OffsetPtrRecord<T>));
        if (memory == nullptr)
            return;
        OffsetPtrRecord<T>* elements = static_cast<OffsetPtrRecord<T>*>(memory);
        count = stored;
        pointer.Set(elements);
        for (uint32_t i = 0; i < stored; ++i)
        {
            Construct<OffsetPtrRecord<T>>(elements + i);
            if (!m_Declined)
                Sub<Read>(elements[i]);
        }
    }

    // The load-time checks, taken while the records are at hand. Arrays and
    // records are all placed here, so the checks' null tests hold already;
    // a destination's bound is known once its machine is read, a layer's
    // once every machine is. A failed check only stops the vouching: the
    // full checks then run after the read and name the field.
    bool Checking() const
    {
        return m_Passes;
    }
    void Fail()
    {
        m_Passes = false;
    }

    void NoteDestination(uint32_t destination)
    {
        if (destination == kNoIndex)
            return;
        if (IsSelectorDestination(destination))
            m_SelectorBound = std::max(m_SelectorBound, SelectorIndexOf(destination) + 1);
        else
            m_StateBound = std::max(m_StateBound, destination + 1);
    }

    void CheckLayers(const ControllerConstant& constant)
    {
        for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
        {
            const LayerConstant& layer = *constant.m_LayerArray[l];
            if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
                return Fail();
            const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
            const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
            if (motionSet >= machine.m_MotionSetCount)
                return Fail();
            for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
            {
                if (motionSet >= machine.m_StateConstantArray[s]->m_BlendTreeConstantIndexCount)
                    return Fail();
            }
        }
    }

    void ReadCondition(ConditionConstant& condition)
    {
        const uint8_t* run = Take(16);
        condition.m_ConditionMode = Field<uint32_t>(run, 0);
        condition.m_EventID = Field<uint32_t>(run, 4);
        condition.m_EventThreshold = Field<float>(run, 8);
        condition.m_ExitTime = Field<float>(run, 12);
    }

    void ReadSkeletonMask(SkeletonMask& mask)
    {
        PlainArray(mask.m_Count, mask.m_Data);
    }

    void ReadLayer(LayerConstant& layer)
    {
        const uint8_t* run = Take(20);
        layer.m_StateMachineIndex = Field<uint32_t>(run, 0);
        layer.m_StateMachineMotionSetIndex = Field<uint32_t>(run, 4);
        layer.m_BodyMask.word0 = Field<uint32_t>(run, 8);
        layer.m_BodyMask.word1 = Field<uint32_t>(run, 12);
        layer.m_BodyMask.word2 = Field<uint32_t>(run, 16);
        Sub<&FreshBlockReader::ReadSkeletonMask>(layer.m_SkeletonMask);
        run = TakeAligned(14);
        layer.m_Binding = Field<uint32_t>(run, 0);
        layer.m_LayerBlendingMode = Field<int32_t>(run, 4);
        layer.m_DefaultWeight = Field<float>(run, 8);
        layer.m_IKPass = Flag(run, 12);
        layer.m_SyncedLayerAffectsTiming = Flag(run, 13);
    }

    void ReadTransition(TransitionConstant& transition)
    {
        RecordArray<&FreshBlockReader::ReadCondition>(transition.m_ConditionConstantCount,
                                                      transition.m_ConditionConstantArray);
        const uint8_t* run = TakeAligned(30);
        transition.m_DestinationState = Field<uint32_t>(run, 0);
        transition.m_FullPathID = Field<uint32_t>(run, 4);
        transition.m_ID = Field<uint32_t>(run, 8);
        transition.m_UserID = Field<uint32_t>(run, 12);
        transition.m_TransitionDuration = Field<float>(run, 16);
        transition.m_TransitionOffset = Field<float>(run, 20);
        transition.m_ExitTime = Field<float>(run, 24);
        transition.m_HasExitTime = Flag(run, 28);
        transition.m_HasFixedDuration = Flag(run, 29);
        run = TakeAligned(6);
        transition.m_InterruptionSource = Field<int32_t>(run, 0);
        transition.m_OrderedInterruption = Flag(run, 4);
        transition.m_CanTransitionToSelf = Flag(run, 5);
        NoteDestination(transition.m_DestinationState);
    }

    void ReadSelectorTransition(SelectorTransitionConstant& transition)
    {
        transition.m_Destination = Field<uint32_t>(Take(4), 0);
        RecordArray<&FreshBlockReader::ReadCondition>(transition.m_ConditionConstantCount,
                                                      transition.m_ConditionConstantArray);
        NoteDestination(transition.m_Destination);
    }

    void ReadSelector(SelectorStateConstant& selector)
    {
        RecordArray<&FreshBlockReader::ReadSelectorTransition>(selector.m_TransitionConstantCount,
                                                               selector.m_TransitionConstantArray);
        const uint8_t* run = TakeAligned(5);
        selector.m_FullPathID = Field<uint32_t>(run, 0);
        selector.m_IsEntry = Flag(run, 4);
    }

    void ReadBlend1d(Blend1dDataConstant& data)
    {
        PlainArray(data.m_ChildThresholdCount, data.m_ChildThresholdArray);
    }

    void ReadNeighbours(MotionNeighborList& list)
    {
        PlainArray(list.m_NeighborCount, list.m_NeighborArray);
    }

    void ReadBlend2d(Blend2dDataConstant& data)
    {
        PlainArray(data.m_ChildPositionCount, data.m_ChildPositionArray);
        PlainArray(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray);
        PlainArray(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray);
        PlainArray(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray);
        // Their routine counts one byte per list.
        ElementArray<&FreshBlockReader::ReadNeighbours>(data.m_ChildNeighborListCount, data.m_ChildNeighborListArray,
                                                        1);
    }

    void ReadBlendDirect(BlendDirectDataConstant& data)
    {
        PlainArray(data.m_ChildBlendEventIDCount, data.m_ChildBlendEventIDArray);
        data.m_NormalizedBlendValues = Flag(TakeAligned(1), 0);
    }

    void ReadNode(BlendTreeNodeConstant& node)
    {
        const uint8_t* run = Take(12);
        node.m_BlendType = Field<uint32_t>(run, 0);
        node.m_BlendEventID = Field<uint32_t>(run, 4);
        node.m_BlendEventYID = Field<uint32_t>(run, 8);
        PlainArray(node.m_ChildCount, node.m_ChildIndices);
        Sub<&FreshBlockReader::ReadBlend1d>(node.m_Blend1dData);
        Sub<&FreshBlockReader::ReadBlend2d>(node.m_Blend2dData);
        Sub<&FreshBlockReader::ReadBlendDirect>(node.m_BlendDirectData);
        run = TakeAligned(13);
        node.m_ClipID = Field<uint32_t>(run, 0);
        node.m_Duration = Field<float>(run, 4);
        node.m_CycleOffset = Field<float>(run, 8);
        node.m_Mirror = Flag(run, 12);
        const uint32_t index = m_NodeIndex++;
        if (!Checking())
            return;
        if (node.m_ClipID != kNoIndex)
            m_ClipBound = std::max(m_ClipBound, node.m_ClipID + 1);
        // A leaf (most nodes) passes exactly when its blend data is empty.
        if (node.m_ChildCount == 0 ? BlendCounts(node) != 0 : !PassesNodeChecks(node, index, m_Tree->m_NodeCount))
            Fail();
    }

    // The counts of a node's blend data or'ed together (every record is
    // placed by the read).
    static uint32_t BlendCounts(const BlendTreeNodeConstant& node)
    {
        const Blend2dDataConstant& data = *node.m_Blend2dData;
        return node.m_Blend1dData->m_ChildThresholdCount | data.m_ChildPositionCount | data.m_ChildMagnitudeCount |
               data.m_ChildPairVectorCount | data.m_ChildPairAvgMagInvCount | data.m_ChildNeighborListCount |
               node.m_BlendDirectData->m_ChildBlendEventIDCount;
    }

    void ReadTree(BlendTreeConstant& tree)
    {
        m_Tree = &tree;
        m_NodeIndex = 0;
        RecordArray<&FreshBlockReader::ReadNode>(tree.m_NodeCount, tree.m_NodeArray);
        if (tree.m_NodeCount == 0)
            Fail();
    }

    void ReadState(StateConstant& state)
    {
        RecordArray<&FreshBlockReader::ReadTransition>(state.m_TransitionConstantCount,
                                                       state.m_TransitionConstantArray);
        PlainArray(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray);
        RecordArray<&FreshBlockReader::ReadTree>(state.m_BlendTreeConstantCount, state.m_BlendTreeConstantArray);
        const uint8_t* run = TakeAligned(40);
        state.m_NameID = Field<uint32_t>(run, 0);
        state.m_PathID = Field<uint32_t>(run, 4);
        state.m_FullPathID = Field<uint32_t>(run, 8);
        state.m_TagID = Field<uint32_t>(run, 12);
        state.m_SpeedParamID = Field<uint32_t>(run, 16);
        state.m_MirrorParamID = Field<uint32_t>(run, 20);
        state.m_CycleOffsetParamID = Field<uint32_t>(run, 24);
        state.m_Speed = Field<float>(run, 28);
        state.m_CycleOffset = Field<float>(run, 32);
        state.m_IKOnFeet = Flag(run, 36);
        state.m_WriteDefaultValues = Flag(run, 37);
        state.m_Loop = Flag(run, 38);
        state.m_Mirror = Flag(run, 39);
        if (!Checking())
            return;
        for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
            if (tree < -1 || (tree >= 0 && uint32_t(tree) >= state.m_BlendTreeConstantCount))
                return Fail();
        }
    }

    void ReadMachine(StateMachineConstant& machine)
    {
        m_StateBound = 0;
        m_SelectorBound = 0;
        RecordArray<&FreshBlockReader::ReadState>(machine.m_StateConstantCount, machine.m_StateConstantArray);
        RecordArray<&FreshBlockReader::ReadTransition>(machine.m_AnyStateTransitionConstantCount,
                                                       machine.m_AnyStateTransitionConstantArray);
        RecordArray<&FreshBlockReader::ReadSelector>(machine.m_SelectorStateConstantCount,
                                                     machine.m_SelectorStateConstantArray);
        const uint8_t* run = Take(8);
        machine.m_DefaultState = Field<uint32_t>(run, 0);
        machine.m_MotionSetCount = Field<uint32_t>(run, 4);
        if (!Checking())
            return;
        if (m_StateBound > machine.m_StateConstantCount || m_SelectorBound > machine.m_SelectorStateConstantCount ||
            (machine.m_StateConstantCount > 0 && machine.m_DefaultState >= machine.m_StateConstantCount) ||
            !PassesSelectorChains(machine))
            Fail();
    }

    BlockCachedReader& m_Reader;
    Allocator& m_Allocator;
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_Begin = nullptr;
    uint8_t* m_End = nullptr;
    bool m_Declined = false;
    // Every check so far passed; false once one fails, the read declines,
    // or when no checks are wanted.
    bool m_Passes;
    // One past the highest clip index of the nodes; one past the highest
    // state and selector a destination of the machine being read names.
    uint32_t m_ClipBound = 0;
    uint32_t m_StateBound = 0;
    uint32_t m_SelectorBound = 0;
    // The tree being read and the index of its next node.
    const BlendTreeConstant* m_Tree = nullptr;
    uint32_t m_NodeIndex = 0;
    uint8_t m_Across[kLongestRun] = {};
    const uint8_t m_Zeros[kLongestRun] = {};
};
} // namespace

bool ReadFreshControllerConstant(StreamReadTransfer& transfer, ControllerConstant& constant,
                                 ChainedAllocator& allocator, ControllerReadChecks* checks)
{
    BlockCachedReader& reader = transfer.GetCachedReader();
    if (reader.HasActiveResourceImage() || reader.HasError())
        return false;
    const size_t start = reader.GetPosition();
    const ChainedAllocator::Mark mark = allocator.GetMark();
    FreshBlockReader read(reader, allocator, checks != nullptr);
    read.Read(constant);
    read.StoreSpan();
    if (read.Declined())
    {
        allocator.Rewind(mark);
        new (&constant) ControllerConstant();
        reader.SetPosition(start);
        return false;
    }
    if (checks != nullptr && read.Passes())
    {
        checks->constant = &constant;
        checks->clipBound = read.ClipBound();
    }
    // The parameter declaration and its defaults: a few small arrays, read
    // by their own routines.
    TransferOffsetPtr(constant.m_Values, "m_Values", "ControllerConstant.m_Values cannot be placed", transfer);
    TransferOffsetPtr(constant.m_DefaultValues, "m_DefaultValues",
                      "ControllerConstant.m_DefaultValues cannot be placed", transfer);
    return true;
}
} // namespace animrt
