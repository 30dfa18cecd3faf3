// The controller block: every reading kind, the conversions of older data,
// the defaults of records made for null pointers and the load-time checks.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BlobTransfer.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tools/SampleData/SampleControllerBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace animrt;

namespace
{
// The fixture holds no per-test state. Each test builds its own owners and arenas, so tests can
// run in any order once the suite setup has run.
class ControllerConstantTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The reads that go through a type tree convert
    // stored fields to current ones, so the converters have to be registered before any test
    // starts such a read.
    static void SetUpTestSuite()
    {
        RegisterBasicTypeConverters();
        InitializeAnimatorRuntime();
    }
};

// Changes the description of the data and leaves the data alone, which makes bytes written today
// look as if they were stored under an older field name. The first node with a matching name is
// renamed and the search stops there, so a name used in several records changes in one place only.
void RenameField(TypeTree& tree, const char* from, const char* to)
{
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        if (std::strcmp(TypeTreeIterator(&tree, i).Name(), from) == 0)
        {
            // The node takes what InternString returns for the new name, not the caller's pointer.
            tree.GetNode(i).m_Name = tree.InternString(to);
            return;
        }
    }
    // Reached when no node has the name. FAIL ends this helper alone, and the calling test carries
    // on with the failure recorded.
    FAIL() << from;
}

// Writes record under "Base" with its type tree, then reads it into target
// through the converting read with allocator as the block allocator.
template <class Stored, class Target> void ConvertRecord(Stored& record, Target& target, Allocator& allocator)
{
    // The tree is described from the stored record, not from the target. The read therefore sees
    // the old field names, order and version, and has to convert wherever the target's own
    // Transfer differs.
    TypeTree tree;
    {
        // The scope ends the describing transfer before the tree is used for anything else.
        TypeTreeTransfer describe(tree, 0);
        describe.Transfer(record, "Base");
    }
    dynamic_array<uint8_t> data;
    {
        // Writes the same record with the same Transfer that described it, so bytes and tree agree
        // field by field. CompleteWriting has to come before data is measured and read below, and
        // the scope closes the writer first.
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(record, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    MemoryCacheReader source(data);
    TypeCheckedReadTransfer read(0);
    // The read starts at the tree's root and takes the stored layout from there. It is given the
    // exact data size, so the end of the data is known.
    read.SetupRead(tree.Root(), 0, data.size(), 0, kMemDefault);
    // Passes the arena to the block transfers as user data. Arrays made during the read live
    // there, so target is usable only while allocator exists.
    read.SetUserData(&allocator);
    read.GetCachedReader().InitRead(source, 0, data.size());
    read.Transfer(target, "Base");
    read.GetCachedReader().EndRead();
    // A failure inside a block array is kept in the allocator, not returned by the transfer, so it
    // has to be asked for here.
    EXPECT_EQ(allocator.GetBlockError(), nullptr);
}

// A state as versions 1 and 2 stored it: leaf-info records after m_Mirror.
struct OldStateConstant
{
    // Chooses the layout to write, not just the number stored: at 3 the leaf records are left out
    // altogether.
    int version = 2;
    uint32_t transitionCount = 0;
    OffsetPtr<OffsetPtrRecord<TransitionConstant>> transitions;
    uint32_t indexCount = 0;
    OffsetPtr<int32_t> indices;
    uint32_t treeCount = 0;
    OffsetPtr<OffsetPtrRecord<BlendTreeConstant>> trees;
    // Holds the seven ID fields in stored order, named by the table in Transfer. Index 1, for
    // example, is written as m_ID.
    uint32_t ids[7] = {};
    float speed = 2, cycleOffset = 0.5f;
    bool flags[4] = {true, true, false, false};
    uint32_t leafCount = 0;
    OffsetPtr<LeafInfoConstant> leaves;
    // Gives the type name of the current record, so the type tree presents this layout as an older
    // version of that type and not as a different one.
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the type tree, where the reading side can choose its conversions
        // by it. Version 1 data still contains m_CycleOffset, so the reader can tell from the
        // version alone to ignore that value.
        transfer.SetVersion(version);
        TransferBlockArray(transitionCount, transitions, "m_TransitionConstantArray", "", transfer);
        TransferBlockArray(indexCount, indices, "m_BlendTreeConstantIndexArray", "", transfer);
        TransferBlockArray(treeCount, trees, "m_BlendTreeConstantArray", "", transfer);
        const char* names[7] = {
            "m_NameID", "m_ID", "m_FullPathID", "m_TagID", "m_SpeedParamID", "m_MirrorParamID", "m_CycleOffsetParamID"};
        for (int i = 0; i < 7; ++i)
            transfer.Transfer(ids[i], names[i]);
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(cycleOffset, "m_CycleOffset");
        transfer.Transfer(flags[0], "m_IKOnFeet");
        transfer.Transfer(flags[1], "m_WriteDefaultValues");
        transfer.Transfer(flags[2], "m_Loop");
        transfer.Transfer(flags[3], "m_Mirror");
        // For version 3 neither tree nor data has the leaf records, so the read has nothing to map
        // clip IDs with.
        if (version <= 2)
            TransferBlockArray(leafCount, leaves, "m_LeafInfoArray", "", transfer);
        transfer.Align();
    }
};

// A version-1 node: its thresholds after m_Mirror, no 1D record.
struct OldBlendTreeNodeConstant
{
    // The 5 is there to be recognised after the read; it shows that fields stored ahead of the
    // moved thresholds arrive unchanged.
    uint32_t blendType = 0, eventID = 5, eventYID = kNoIndex;
    uint32_t childCount = 0;
    OffsetPtr<uint32_t> children;
    uint32_t clipID = kNoIndex;
    float duration = 1, cycleOffset = 0;
    bool mirror = false;
    uint32_t thresholdCount = 0;
    OffsetPtr<float> thresholds;
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(blendType, "m_BlendType");
        transfer.Transfer(eventID, "m_BlendEventID");
        transfer.Transfer(eventYID, "m_BlendEventYID");
        TransferBlockArray(childCount, children, "m_ChildIndices", "", transfer);
        transfer.Transfer(clipID, "m_ClipID");
        transfer.Transfer(duration, "m_Duration");
        transfer.Transfer(cycleOffset, "m_CycleOffset");
        transfer.Transfer(mirror, "m_Mirror");
        // The thresholds sit directly in the node under this name. The current node keeps them one
        // level down, in its m_Blend1dData record, which the read has to create.
        TransferBlockArray(thresholdCount, thresholds, "m_ChildThresholdArray", "", transfer);
        transfer.Align();
    }
};

// Builds an array of pointers, constructs a separate record for each slot and stores both the
// array and its count in the owner. The result points at the first record only. The others are
// separate objects, so reach them through array[i] and not through result[i].
template <class T>
T* Records(uint32_t count, uint32_t& countField, OffsetPtr<OffsetPtrRecord<T>>& array, Allocator& allocator)
{
    countField = count;
    OffsetPtrRecord<T>* elements = allocator.ConstructArray<OffsetPtrRecord<T>>(count);
    array.Set(elements);
    for (uint32_t i = 0; i < count; ++i)
        elements[i].Set(allocator.Construct<T>());
    // Reads slot 0 without a check, so count must be at least 1.
    return elements[0].Get();
}

// The counterpart of Records for plain elements: they lie side by side, so the returned pointer
// can be indexed up to count - 1. Count and pointer are set together, and the memory belongs to
// allocator, which must outlive the record that points at it.
template <class T> T* Array(uint32_t count, uint32_t& countField, OffsetPtr<T>& array, Allocator& allocator)
{
    countField = count;
    T* elements = allocator.ConstructArray<T>(count);
    array.Set(elements);
    return elements;
}

// Turns the check into one comparable string: empty when the constant is accepted, otherwise the
// message. The clips argument is the number of clips that clip IDs are checked against, so an ID
// equal to it is already refused.
std::string Refusal(const ControllerConstant& constant, uint32_t clips = 2)
{
    std::string error;
    return ValidateControllerConstant(constant, clips, &error) ? std::string() : error;
}
} // namespace

TEST_F(ControllerConstantTest, EveryReadingKindGivesBackTheWrittenBlock)
{
    ControllerBlockOwner written;
    SampleControllerShape shape;
    // Five states put the blend tree in state 4, the last one, as the lookups below expect. Three
    // clips give that tree three leaves.
    shape.stateCount = 5;
    shape.clipCount = 3;
    shape.blendTree = true;
    MakeSampleControllerBlock(written, shape);
    ASSERT_NE(written.m_Controller, nullptr);
    EXPECT_EQ(Refusal(*written.m_Controller, 3), "");
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteControllerBlock(written, &tree);
    std::vector<uint8_t> swappedBytes = bytes;
    // Swapping needs the type tree to know the width of each stored value. It works in place on a
    // copy, so the unswapped bytes stay available for the other kinds.
    ASSERT_TRUE(SwapStreamDataBytes(tree, swappedBytes.data(), swappedBytes.size()));
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        ControllerBlockOwner read;
        // Bit 0 of kind selects swapped bytes and kinds 2 and 3 add the type tree: 0 is plain, 1
        // swapped, 2 plain with tree, 3 swapped with tree.
        const bool swapped = kind == 1 || kind == 3;
        ASSERT_TRUE(ReadControllerBlock(read, swapped ? swappedBytes : bytes, kind >= 2 ? &tree : nullptr, swapped))
            << read.lastError;
        // The chunk count below has meaning only if the size itself survived the read, so it is
        // compared first.
        EXPECT_EQ(read.m_ControllerSize, written.m_ControllerSize);
        EXPECT_EQ(read.allocator.GetChunkCount(), 1u) << "the stored size holds the block";
        const ControllerConstant& c = *read.m_Controller;
        EXPECT_EQ(Refusal(c, 3), "");
        ASSERT_EQ(c.m_LayerCount, 1u);
        EXPECT_FALSE(c.m_LayerArray[0]->m_IKPass);
        EXPECT_EQ(c.m_LayerArray[0]->m_DefaultWeight, 1.0f);
        const StateMachineConstant& machine = *c.m_StateMachineArray[0];
        ASSERT_EQ(machine.m_StateConstantCount, 5u);
        const StateConstant& s2 = *GetState(machine, 2);
        EXPECT_EQ(s2.m_NameID, ValueNameID("State2"));
        uint32_t count = 0;
        const OffsetPtrRecord<TransitionConstant>* transitions = GetTransitions(machine, &s2, count);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(transitions[1]->m_DestinationState, 1u);
        EXPECT_EQ(transitions[1]->m_ConditionConstantArray[0]->m_ConditionMode, 2u);
        EXPECT_EQ(transitions[0]->m_TransitionDuration, 0.25f);
        const BlendTreeConstant* blend = GetBlendTree(*GetState(machine, 4), 0);
        ASSERT_NE(blend, nullptr);
        // One root and three leaves make four nodes, with indices 0 to 3. The lookup of index 4
        // further down is therefore the first one past the end and has to give null.
        ASSERT_EQ(blend->m_NodeCount, 4u);
        EXPECT_EQ(GetBlendTreeNode(*blend, 0)->m_Blend1dData->m_ChildThresholdArray[2], 2.0f);
        EXPECT_EQ(GetBlendTreeNode(*blend, 3)->m_ClipID, 2u);
        EXPECT_EQ(GetBlendTreeNode(*blend, 4), nullptr);
        EXPECT_EQ(c.m_Values->m_ValueArray[0].m_ID, ValueNameID("moving"));
        EXPECT_EQ(c.m_DefaultValues->m_BoolCount, 1u);
    }
}

TEST_F(ControllerConstantTest, OlderStatesAreConverted)
{
    // Holds the stored records of all three rounds, while each round reads into an arena of its
    // own.
    ChainedAllocator source;
    for (int version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        OldStateConstant old;
        old.version = version;
        // Slot 1 is written as m_ID, which makes 77 the value to look for in m_PathID.
        old.ids[1] = 77;
        BlendTreeConstant* tree = Records(1u, old.treeCount, old.trees, source);
        BlendTreeNodeConstant* nodes = Records(3u, tree->m_NodeCount, tree->m_NodeArray, source);
        (void)nodes;
        // The three IDs cover three outcomes: 9 is listed by both leaf records, 7 by one and 11 by
        // none.
        tree->m_NodeArray[0]->m_ClipID = 9;
        tree->m_NodeArray[1]->m_ClipID = 7;
        tree->m_NodeArray[2]->m_ClipID = 11;
        Array(1u, old.indexCount, old.indices, source)[0] = 0;
        // A listed ID becomes its record's m_IndexOffset plus its position in that record's list.
        // Record 0 has offset 0 and lists 7, 9, giving 7 -> 0 and 9 -> 1. Record 1 has offset 5
        // and lists 9, giving 9 -> 5, which replaces the 1.
        LeafInfoConstant* leaves = Array(2u, old.leafCount, old.leaves, source);
        uint32_t* first = Array(2u, leaves[0].m_IDCount, leaves[0].m_IDArray, source);
        first[0] = 7;
        first[1] = 9;
        leaves[0].m_IndexOffset = 0;
        Array(1u, leaves[1].m_IDCount, leaves[1].m_IDArray, source)[0] = 9;
        leaves[1].m_IndexOffset = 5;

        // Declared ahead of state so that it is destroyed after it; the arrays state points at
        // live here.
        ChainedAllocator target;
        StateConstant state;
        ConvertRecord(old, state, target);
        EXPECT_EQ(state.m_PathID, 77u) << "m_ID is the former name of m_PathID";
        EXPECT_EQ(state.m_Speed, 2.0f);
        // All three versions store 0.5, but a version 1 value is dropped in favour of 0.
        EXPECT_EQ(state.m_CycleOffset, version == 1 ? 0.0f : 0.5f);
        const BlendTreeConstant& read = *state.m_BlendTreeConstantArray[0];
        // The last match wins; an unlisted ID stays; version 3 maps nothing.
        EXPECT_EQ(read.m_NodeArray[0]->m_ClipID, version <= 2 ? 5u : 9u);
        EXPECT_EQ(read.m_NodeArray[1]->m_ClipID, version <= 2 ? 0u : 7u);
        EXPECT_EQ(read.m_NodeArray[2]->m_ClipID, 11u);
    }
}

TEST_F(ControllerConstantTest, VersionOneNodeThresholdsMoveIntoItsOneDimensionalData)
{
    ChainedAllocator source;
    OldBlendTreeNodeConstant old;
    // Three different values, so that a wrong order or a shifted start would show in the checks on
    // elements 1 and 2.
    float* thresholds = Array(3u, old.thresholdCount, old.thresholds, source);
    thresholds[0] = 0;
    thresholds[1] = 0.5f;
    thresholds[2] = 1;
    ChainedAllocator target;
    BlendTreeNodeConstant node;
    ConvertRecord(old, node, target);
    EXPECT_EQ(node.m_BlendEventID, 5u);
    // The stored node has no 1D record, so a pointer here proves that the conversion made one. The
    // check has to stop the test on null because the next lines go through the pointer.
    ASSERT_NE(node.m_Blend1dData.Get(), nullptr);
    ASSERT_EQ(node.m_Blend1dData->m_ChildThresholdCount, 3u);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[2], 1.0f);
}

TEST_F(ControllerConstantTest, FormerLayerNamesFillTheLayerArray)
{
    ControllerBlockOwner written;
    MakeSampleControllerBlock(written, SampleControllerShape{});
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteControllerBlock(written, &tree);
    // Only the tree is renamed and the bytes stay as written. A read that matches fields by name
    // finds the array only if it also accepts the former name.
    RenameField(tree, "m_LayerArray", "m_HumanLayerArray");
    ControllerBlockOwner read;
    ASSERT_TRUE(ReadControllerBlock(read, bytes, &tree)) << read.lastError;
    ASSERT_EQ(read.m_Controller->m_LayerCount, 1u);
    EXPECT_EQ(read.m_Controller->m_LayerArray[0]->m_Binding, ValueNameID("Base Layer"));
}

TEST_F(ControllerConstantTest, NullRecordsReadAsDefaultRecords)
{
    // Null elements in every record array: the write stores default records
    // and the read makes them.
    ControllerBlockOwner written;
    Allocator& a = written.allocator;
    written.m_Controller = CreateControllerConstant(a);
    ControllerConstant& c = *written.m_Controller;
    c.m_LayerCount = 1;
    // The pointer array is made but no slot is set, so the count says 1 while the element is null.
    // The state and condition arrays below are built the same way.
    c.m_LayerArray.Set(a.ConstructArray<OffsetPtrRecord<LayerConstant>>(1));
    // The machine and its any-state transition have to be real records, because the null state and
    // the null condition hang from them.
    StateMachineConstant* machine = Records(1u, c.m_StateMachineCount, c.m_StateMachineArray, a);
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray.Set(a.ConstructArray<OffsetPtrRecord<StateConstant>>(1));
    TransitionConstant* any =
        Records(1u, machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, a);
    any->m_ConditionConstantCount = 1;
    any->m_ConditionConstantArray.Set(a.ConstructArray<OffsetPtrRecord<ConditionConstant>>(1));
    written.m_ControllerSize = 0;
    const std::vector<uint8_t> bytes = WriteControllerBlock(written);
    ControllerBlockOwner read;
    ASSERT_TRUE(ReadControllerBlock(read, bytes)) << read.lastError;

    const LayerConstant& layer = *read.m_Controller->m_LayerArray[0];
    // Several expected defaults are not zero: this flag, the speed of 1, the exit time of 0.9 and
    // the condition mode of 1. They tell a properly constructed record from one that is merely
    // zeroed memory.
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_FALSE(layer.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(layer.m_LayerBlendingMode, 0);
    const StateMachineConstant& m = *read.m_Controller->m_StateMachineArray[0];
    const StateConstant& state = *m.m_StateConstantArray[0];
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_TRUE(state.m_WriteDefaultValues);
    EXPECT_FALSE(state.m_Loop);
    const TransitionConstant& transition = *m.m_AnyStateTransitionConstantArray[0];
    EXPECT_EQ(transition.m_ExitTime, 0.9f);
    EXPECT_TRUE(transition.m_OrderedInterruption);
    EXPECT_FALSE(transition.m_HasExitTime);
    EXPECT_EQ(transition.m_ConditionConstantArray[0]->m_ConditionMode, 1u);

    // Built directly, without a stream, to check the constructor's own defaults.
    const BlendTreeNodeConstant node;
    EXPECT_EQ(node.m_BlendEventID, kNoIndex);
    EXPECT_EQ(node.m_BlendEventYID, kNoIndex);
    EXPECT_EQ(node.m_ClipID, kNoIndex);
    EXPECT_EQ(node.m_BlendType, 0u);
}

TEST_F(ControllerConstantTest, SelectorDestinations)
{
    EXPECT_TRUE(IsSelectorDestination(30002));
    // Selectors are numbered from 30000, so 30002 is selector 2. 29999 is still outside that
    // range, and kNoIndex is excluded too although it is no state index either.
    EXPECT_EQ(SelectorIndexOf(30002), 2u);
    EXPECT_FALSE(IsSelectorDestination(29999));
    EXPECT_FALSE(IsSelectorDestination(kNoIndex));

    // Declared before owner and so destroyed after it: the selector records added below live here
    // while the block points at them.
    ChainedAllocator a;
    ControllerBlockOwner owner;
    MakeSampleControllerBlock(owner, SampleControllerShape{});
    StateMachineConstant& machine = *owner.m_Controller->m_StateMachineArray[0];
    // The three selectors start without transitions. The check accepts them like this, so the
    // first two refusal tests depend on the destination alone.
    Records(3u, machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray, a);
    TransitionConstant& transition = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];
    transition.m_DestinationState = 30002;
    EXPECT_EQ(Refusal(*owner.m_Controller), "");
    EXPECT_NE(GetSelectorState(machine, 2), nullptr);
    // 30003 is selector 3, one past the last of three. The message gives both the raw destination
    // and the decoded index.
    transition.m_DestinationState = 30003;
    EXPECT_EQ(Refusal(*owner.m_Controller),
              "m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState 30003 "
              "names selector 3 of 3");

    // 0 -> 1 -> 2 -> 0 never reaches a state; 0 -> 1 -> 2 -> state 1 does.
    transition.m_DestinationState = 1;
    for (uint32_t s = 0; s < 3; ++s)
    {
        SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s];
        // For s = 0 and 1 this gives 30001 and 30002, the next selector; for s = 2 it gives 30000,
        // which closes the ring.
        Records(1u, selector.m_TransitionConstantCount, selector.m_TransitionConstantArray, a)->m_Destination =
            s < 2 ? 30000 + s + 1 : 30000;
    }
    EXPECT_NE(Refusal(*owner.m_Controller).find("leads back into selector"), std::string::npos);
    // Redirecting one link to a state opens the ring, and the whole chain becomes acceptable
    // again.
    machine.m_SelectorStateConstantArray[2]->m_TransitionConstantArray[0]->m_Destination = 1;
    EXPECT_EQ(Refusal(*owner.m_Controller), "");
    // A selector leading to itself.
    machine.m_SelectorStateConstantArray[1]->m_TransitionConstantArray[0]->m_Destination = 30001;
    // Selector 0 still leads to selector 1, so both run into the loop, but the message has to name
    // selector 1, the one that closes it.
    EXPECT_NE(Refusal(*owner.m_Controller).find("m_SelectorStateConstantArray[1] leads back"), std::string::npos);
}

TEST_F(ControllerConstantTest, IndicesOutsideTheirArraysAreRefused)
{
    // One way to damage a sound block, with the text its refusal has to contain. The field text is
    // searched for as a substring, so it may leave out the path in front of it.
    struct Case
    {
        const char* what;
        // Takes the block's own allocator as well, so that damage needing new records can place
        // them where they live as long as the block.
        std::function<void(ControllerConstant&, Allocator&)> damage;
        const char* field;
    };
    const Case cases[] = {
        {"layer machine", [](ControllerConstant& c, Allocator&) { c.m_LayerArray[0]->m_StateMachineIndex = 1; },
         "m_LayerArray[0].m_StateMachineIndex 1"},
        {"motion set", [](ControllerConstant& c, Allocator&) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; },
         "m_LayerArray[0].m_StateMachineMotionSetIndex 1"},
        {"state motion sets",
         [](ControllerConstant& c, Allocator&)
         {
             // With two motion sets in the machine the layer's index 1 is valid there. The refusal
             // then has to come from the state, whose index array still covers one set only.
             c.m_StateMachineArray[0]->m_MotionSetCount = 2;
             c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1;
         },
         "has no entry for motion set 1"},
        {"default state", [](ControllerConstant& c, Allocator&) { c.m_StateMachineArray[0]->m_DefaultState = 3; },
         "m_StateMachineArray[0].m_DefaultState 3"},
        {"destination",
         [](ControllerConstant& c, Allocator&)
         { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_DestinationState = 3; },
         "m_TransitionConstantArray[0].m_DestinationState 3 is beyond the 3 states"},
        {"blend tree index",
         [](ControllerConstant& c, Allocator&)
         { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0] = 1; },
         "m_BlendTreeConstantIndexArray[0] 1"},
        {"clip",
         [](ControllerConstant& c, Allocator&) {
             // With three clips the valid IDs are 0 to 2, so 3 is the smallest one refused.
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID =
                 3;
         },
         "m_NodeArray[0].m_ClipID 3 is beyond the 3 clips"},
        {"child index",
         [](ControllerConstant& c, Allocator&)
         {
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[1] = 9;
         },
         "m_ChildIndices[1] 9"},
        {"child before parent",
         [](ControllerConstant& c, Allocator&)
         {
             // Index 0 exists, so the range check passes, but it is the root itself. Children must
             // have a higher index than their parent, which rules out a tree that leads back into
             // itself.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[0] = 0;
         },
         "does not come after its parent"},
        {"thresholds",
         [](ControllerConstant& c, Allocator&)
         {
             // Only the count changes: the root still has three children, and each of them needs a
             // threshold.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend1dData->m_ChildThresholdCount = 2;
         },
         "m_ChildThresholdArray holds 2 entries for 3"},
        {"2d pairs",
         [](ControllerConstant& c, Allocator& a)
         {
             BlendTreeNodeConstant& node =
                 *c.m_StateMachineArray[0]->m_StateConstantArray[2]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
             // This type needs data for each ordered pair of children, 3 * 3 = 9 entries.
             // Positions, neighbour lists and pair vectors are all given their right sizes, so the
             // three magnitudes are the only thing left to refuse.
             node.m_BlendType = kBlendTreeFreeformCartesian2d;
             Blend2dDataConstant* data = a.Construct<Blend2dDataConstant>();
             node.m_Blend2dData.Set(data);
             Array(3u, data->m_ChildPositionCount, data->m_ChildPositionArray, a);
             MotionNeighborList* lists = Array(3u, data->m_ChildNeighborListCount, data->m_ChildNeighborListArray, a);
             Array(1u, lists[0].m_NeighborCount, lists[0].m_NeighborArray, a)[0] = 1;
             Array(9u, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, a);
             Array(3u, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, a);
         },
         "m_ChildPairAvgMagInvArray holds 3 entries for 9"},
        {"neighbour",
         [](ControllerConstant& c, Allocator& a)
         {
             BlendTreeNodeConstant& node =
                 *c.m_StateMachineArray[0]->m_StateConstantArray[2]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
             node.m_BlendType = kBlendTreeSimpleDirectional2d;
             Blend2dDataConstant* data = a.Construct<Blend2dDataConstant>();
             node.m_Blend2dData.Set(data);
             Array(3u, data->m_ChildPositionCount, data->m_ChildPositionArray, a);
             MotionNeighborList* lists = Array(3u, data->m_ChildNeighborListCount, data->m_ChildNeighborListArray, a);
             // Neighbours are child positions, so three children allow 0 to 2. Putting the bad
             // entry in the last list also shows that the check goes through all the lists.
             Array(1u, lists[2].m_NeighborCount, lists[2].m_NeighborArray, a)[0] = 3;
         },
         "m_ChildNeighborListArray[2].m_NeighborArray[0] 3"},
        {"direct",
         [](ControllerConstant& c, Allocator&)
         {
             // Changes the type alone. The node keeps its 1D record, which does not stand in for
             // the direct record its new type requires.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[2]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_BlendType = kBlendTreeDirect;
         },
         "m_BlendDirectData is missing"},
        {"value", [](ControllerConstant& c, Allocator&) { c.m_Values->m_ValueArray[1].m_Index = 1; },
         "m_Values.m_ValueArray[1].m_Index 1 is beyond the 1 default values"},
        {"empty tree",
         [](ControllerConstant& c, Allocator&)
         { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeCount = 0; },
         "has no root node"},
        {"missing record",
         [](ControllerConstant& c, Allocator&) { c.m_StateMachineArray[0]->m_StateConstantArray[1].Set(nullptr); },
         "m_StateMachineArray[0].m_StateConstantArray[1] is missing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh block, so damage from one never reaches the next.
        ControllerBlockOwner owner;
        SampleControllerShape shape;
        // Three states put the blend tree in state 2, which is where the tree cases above reach
        // for it.
        shape.stateCount = 3;
        shape.clipCount = 3;
        shape.blendTree = true;
        MakeSampleControllerBlock(owner, shape);
        // Shows that the block is accepted before the damage, so the refusal after it can only
        // come from the damage.
        ASSERT_EQ(Refusal(*owner.m_Controller, 3), "");
        c.damage(*owner.m_Controller, owner.allocator);
        EXPECT_NE(Refusal(*owner.m_Controller, 3).find(c.field), std::string::npos) << Refusal(*owner.m_Controller, 3);
        // Without a message wanted only the first, nameless pass runs.
        EXPECT_FALSE(ValidateControllerConstant(*owner.m_Controller, 3, nullptr));
    }
}

TEST_F(ControllerConstantTest, TruncatedDataEndsTheReadWithAReason)
{
    ControllerBlockOwner written;
    MakeSampleControllerBlock(written, SampleControllerShape{});
    std::vector<uint8_t> bytes = WriteControllerBlock(written);
    // Half the bytes end inside the block, after its beginning has been stored in full.
    bytes.resize(bytes.size() / 2);
    ControllerBlockOwner read;
    // The read must report failure through its result and also leave a reason behind; either one
    // alone is not enough.
    EXPECT_FALSE(ReadControllerBlock(read, bytes));
    EXPECT_FALSE(read.lastError.empty());
}
