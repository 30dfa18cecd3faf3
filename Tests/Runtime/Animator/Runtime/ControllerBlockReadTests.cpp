// The native stream read of a fresh controller block: what it places
// against the records' own routines (the write-back, the placement the
// stored size measures) over any block edges, and its hand-over to those
// routines for data they refuse.
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"
#include "Tools/SampleData/SampleControllerBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace animrt;

namespace
{
class ControllerBlockReadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterBasicTypeConverters();
        InitializeAnimatorRuntime();
    }
};

// Two layers over two machines with every kind of record: conditions,
// any-state and selector transitions, 1D, 2D (with neighbour lists) and
// direct trees, two motion sets, and a skeleton mask.
void BuildRichBlock(ControllerBlockOwner& owner)
{
    using namespace ctltest;
    Controller d;
    d.params = {{"speed", kFloatType, 0.5f}, {"turn", kFloatType, 0}, {"moving", kBoolType, 1}, {"count", kIntType, 2}};
    Machine m;
    m.motionSets = 2;
    State idle = Named("Idle");
    Transition go;
    go.destination = 1;
    go.conditions = {{1, "moving", 0}, {3, "count", 1.5f}};
    go.hasExitTime = true;
    go.exitTime = 0.75f;
    go.toSelf = true;
    idle.transitions = {go};
    idle.trees = {Leaf(0), Leaf(1, 2)};
    State run = Named("Run");
    TreeNode root;
    root.type = kBlendTree1d;
    root.x = "speed";
    root.children = {1, 2, 3};
    root.thresholds = {0, 0.5f, 1};
    TreeNode plane;
    plane.type = kBlendTreeFreeformCartesian2d;
    plane.x = "speed";
    plane.y = "turn";
    plane.children = {4, 5, 6};
    plane.positions = {{0, 1}, {1, 0}, {-1, 0}};
    TreeNode direct;
    direct.type = kBlendTreeDirect;
    direct.children = {7};
    direct.directIDs = {"speed"};
    direct.normalized = true;
    std::vector<TreeNode> tree = {root, Leaf(0)[0], plane, direct};
    for (uint32_t clip = 0; clip < 4; ++clip)
        tree.push_back(Leaf(clip % 3, 0.5f)[0]);
    tree[3].mirror = true;
    run.trees = {tree, Leaf(2)};
    run.speedParam = "speed";
    m.states = {idle, run};
    Transition back;
    back.destination = 30000;
    back.interruptionSource = 2;
    back.ordered = false;
    m.anyState = {back};
    Selector entry;
    entry.transitions = {{0, {{2, "moving", 0}}}, {1, {}}};
    m.selectors = {entry};
    Machine small;
    small.states = {Named("Only")};
    small.states[0].trees = {Leaf(1)};
    d.machines = {m, small};
    d.layers = {{0, 1, 1}, {1, 0, 0.25f}};
    owner.m_Controller = BuildController(d, owner.allocator);
    SkeletonMask* mask = owner.allocator.Construct<SkeletonMask>();
    SkeletonMaskElement* elements = owner.allocator.ConstructArray<SkeletonMaskElement>(2);
    elements[0] = {0x1234u, 1};
    elements[1] = {0x5678u, 0.5f};
    mask->m_Count = 2;
    mask->m_Data.Set(elements);
    owner.m_Controller->m_LayerArray[1]->m_SkeletonMask.Set(mask);
    owner.m_ControllerSize = MeasureControllerConstantBlock(*owner.m_Controller);
}

// Reads bytes natively through blocks of blockSize (the cached reader's
// edges, as a file's are) into a fresh owner.
bool ReadThroughBlocks(ControllerBlockOwner& owner, const std::vector<uint8_t>& bytes, size_t blockSize)
{
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> blocks;
    for (size_t start = 0; start < bytes.size(); start += blockSize)
    {
        storage.emplace_back(bytes.begin() + ptrdiff_t(start),
                             bytes.begin() + ptrdiff_t(std::min(bytes.size(), start + blockSize)));
        storage.back().resize(blockSize);
    }
    for (std::vector<uint8_t>& block : storage)
        blocks.push_back(block.data());
    MemoryCacherReadBlocks source(blocks.data(), bytes.size(), blockSize);
    StreamReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    owner.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
    return owner.lastReadAccepted;
}

// The bytes of the arena's one chunk the read used.
size_t UsedBytes(const ControllerBlockOwner& owner)
{
    return size_t(owner.allocator.GetMark().position - owner.allocator.GetTailBegin());
}
} // namespace

TEST_F(ControllerBlockReadTest, TheNativeReadPlacesWhatTheRecordsRoutinesPlaceOverAnyBlockEdges)
{
    ControllerBlockOwner written;
    BuildRichBlock(written);
    ASSERT_TRUE(ValidateControllerConstant(*written.m_Controller, 3, nullptr));
    const std::vector<uint8_t> bytes = WriteControllerBlock(written);
    for (size_t blockSize : {size_t(4), size_t(8), size_t(20), size_t(64), size_t(7168)})
    {
        SCOPED_TRACE(blockSize);
        ControllerBlockOwner read;
        ASSERT_TRUE(ReadThroughBlocks(read, bytes, blockSize)) << read.lastError;
        EXPECT_EQ(WriteControllerBlock(read), bytes);
        EXPECT_EQ(read.allocator.GetChunkCount(), 1u);
        EXPECT_EQ(UsedBytes(read), read.m_ControllerSize) << "the pieces the measure counts, in its order";
        std::string error;
        EXPECT_TRUE(ValidateControllerConstant(*read.m_Controller, 3, &error)) << error;
        const LayerConstant& layer = *read.m_Controller->m_LayerArray[1];
        ASSERT_EQ(layer.m_SkeletonMask->m_Count, 2u);
        EXPECT_EQ(layer.m_SkeletonMask->m_Data[1].m_PathHash, 0x5678u);
        const StateMachineConstant& machine = *read.m_Controller->m_StateMachineArray[0];
        const BlendTreeNodeConstant& plane = *GetBlendTreeNode(*GetBlendTree(*GetState(machine, 1), 0), 2);
        ASSERT_EQ(plane.m_Blend2dData->m_ChildNeighborListCount, 3u);
        EXPECT_EQ(plane.m_Blend2dData->m_ChildNeighborListArray[2].m_NeighborArray[1], 1u);
    }
}

TEST_F(ControllerBlockReadTest, DataTheRoutinesRefuseGetsTheirAnswerWithNothingLeftOfTheNativeRead)
{
    ControllerBlockOwner written;
    BuildRichBlock(written);
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteControllerBlock(written, &tree);
    std::vector<uint8_t> swappedBytes = bytes;
    ASSERT_TRUE(SwapStreamDataBytes(tree, swappedBytes.data(), swappedBytes.size()));
    ConsoleCapture quiet;
    // The swapped kind reads only through the routines: cut anywhere, the
    // native read must answer as they do, in the memory they take.
    for (size_t cut = 0; cut < bytes.size(); cut += 3)
    {
        SCOPED_TRACE(cut);
        ControllerBlockOwner native;
        ControllerBlockOwner swapped;
        const std::vector<uint8_t> nativeCut(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        const std::vector<uint8_t> swappedCut(swappedBytes.begin(), swappedBytes.begin() + ptrdiff_t(cut));
        const bool nativeRead = ReadThroughBlocks(native, nativeCut, 64);
        const bool swappedRead = ReadControllerBlock(swapped, swappedCut, nullptr, true);
        ASSERT_EQ(nativeRead, swappedRead);
        EXPECT_EQ(native.lastError, swapped.lastError);
        EXPECT_EQ(native.allocator.GetChunkCount(), swapped.allocator.GetChunkCount());
    }
    // A count past the data in the middle of the block: the same reason.
    const uint32_t huge = 0x00FFFFFFu;
    for (size_t at = 8; at + 4 <= bytes.size(); at += 52)
    {
        SCOPED_TRACE(at);
        std::vector<uint8_t> corrupt = bytes;
        std::memcpy(corrupt.data() + at, &huge, 4);
        ControllerBlockOwner native;
        ControllerBlockOwner generic;
        const bool nativeRead = ReadThroughBlocks(native, corrupt, 64);
        // The routines' own read of the same bytes: into an existing
        // constant, which the native read never takes.
        ControllerBlockOwner holder;
        holder.m_Controller = CreateControllerConstant(holder.allocator);
        const bool genericRead = ReadControllerBlock(holder, corrupt);
        ASSERT_EQ(nativeRead, genericRead);
        EXPECT_EQ(native.lastError, holder.lastError);
    }
}

TEST_F(ControllerBlockReadTest, TheChecksTakenDuringTheNativeReadAnswerAsTheFullChecks)
{
    ControllerBlockOwner written;
    BuildRichBlock(written);
    const std::vector<uint8_t> bytes = WriteControllerBlock(written);
    {
        ControllerBlockOwner read;
        ASSERT_TRUE(ReadThroughBlocks(read, bytes, 7168));
        EXPECT_EQ(read.lastReadChecks.constant, read.m_Controller) << "a sound block is vouched for";
        EXPECT_EQ(read.lastReadChecks.clipBound, 3u);
        // Vouching covers that block alone.
        ControllerBlockOwner other;
        MakeSampleControllerBlock(other, SampleControllerShape{});
        other.m_Controller->m_StateMachineArray[0]->m_DefaultState = 9;
        EXPECT_FALSE(ValidateControllerConstant(*other.m_Controller, 3, nullptr, &read.lastReadChecks));
    }
    // Every stored word replaced by values that aim indices past their
    // arrays, at selectors, at a node's own parent or at nothing: where the
    // read accepts the block, the verdict and the message are those of the
    // full checks, for clips enough and one short.
    const uint32_t values[] = {0, 1, 2, 3, 9, 30000, 30001, 30009, 0xFFFFFFFEu, 0xFFFFFFFFu};
    size_t vouched = 0, refused = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        for (uint32_t value : values)
        {
            std::vector<uint8_t> damaged = bytes;
            std::memcpy(damaged.data() + at, &value, 4);
            ControllerBlockOwner read;
            if (!ReadThroughBlocks(read, damaged, 7168) || read.m_Controller == nullptr)
                continue;
            for (uint32_t clips : {2u, 3u})
            {
                SCOPED_TRACE(testing::Message() << "word at " << at << " = " << value << ", " << clips << " clips");
                std::string full, taken;
                const bool fullVerdict = ValidateControllerConstant(*read.m_Controller, clips, &full);
                const bool takenVerdict =
                    ValidateControllerConstant(*read.m_Controller, clips, &taken, &read.lastReadChecks);
                ASSERT_EQ(takenVerdict, fullVerdict);
                EXPECT_EQ(taken, full);
                if (read.lastReadChecks.constant != nullptr && takenVerdict)
                    ++vouched;
                if (!fullVerdict)
                    ++refused;
            }
        }
    }
    EXPECT_GT(vouched, 0u);
    EXPECT_GT(refused, 0u);
}
