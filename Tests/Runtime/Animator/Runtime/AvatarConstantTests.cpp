// The avatar block: every transfer kind, the upgrades of older data and the
// refusal of data the evaluation could not walk.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace animrt;

namespace
{
// Shared fixture for the avatar block tests. It holds no per-test state, so each test builds its
// own blocks and can run alone or in any order.
class AvatarConstantTest : public ::testing::Test
{
protected:
    // googletest runs this once, before the first test of the suite, so the registered converters
    // and the initialised runtime are there for the reads that go through a type tree. Doing it
    // per test would repeat the global registration.
    static void SetUpTestSuite()
    {
        RegisterBasicTypeConverters();
        InitializeAnimatorRuntime();
    }
};

// Compares the counts first, because the loops index both skeletons by the counts of a. A failed
// ASSERT returns from this helper only; the calling test goes on. Of the axes, just the length is
// compared.
void ExpectSameSkeleton(const Skeleton& a, const Skeleton& b)
{
    ASSERT_EQ(a.m_Count, b.m_Count);
    ASSERT_EQ(a.m_AxesCount, b.m_AxesCount);
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        EXPECT_EQ(a.m_Node[i].m_ParentId, b.m_Node[i].m_ParentId);
        EXPECT_EQ(a.m_Node[i].m_AxesId, b.m_Node[i].m_AxesId);
        EXPECT_EQ(a.m_ID[i], b.m_ID[i]);
    }
    for (uint32_t i = 0; i < a.m_AxesCount; ++i)
        EXPECT_EQ(a.m_AxesArray[i].m_Length, b.m_AxesArray[i].m_Length);
}

// Compares the transforms bit for bit, which is stricter than comparing floats: 0.0 and -0.0 would
// count as different. That is right here, since reading a block must not change a value. The count
// check comes first because it sets the number of bytes read from both poses.
void ExpectSamePose(const SkeletonPose& a, const SkeletonPose& b)
{
    ASSERT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(std::memcmp(a.m_X.Get(), b.m_X.Get(), a.m_Count * sizeof(xform)), 0);
}

// The tree's node of that name, renamed.
void RenameField(TypeTree& tree, const char* from, const char* to)
{
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        // Whole names are compared and the first hit in node order ends the search, so a name that
        // occurs several times in the tree is changed at its first place only.
        if (std::strcmp(TypeTreeIterator(&tree, i).Name(), from) == 0)
        {
            // The node gets the tree's own interned name instead of the caller's pointer. Only the
            // description changes; bytes already written with this tree stay as they are.
            tree.GetNode(i).m_Name = tree.InternString(to);
            return;
        }
    }
    // Reached when no node has the name. FAIL returns from this helper, so the test continues with
    // an unchanged tree and the missing name in its output.
    FAIL() << from;
}
} // namespace

// Writes a generic and a humanoid block once each and reads both back along four paths, comparing
// the result with the block in memory each time.
TEST_F(AvatarConstantTest, EveryReadingKindGivesBackTheWrittenBlock)
{
    for (bool humanoid : {false, true})
    {
        AvatarBlockOwner written;
        SampleAvatarShape shape;
        // The 60 nodes leave room for the bone numbers checked below, the highest of which is 53
        // in the right hand. The generic shape stays at 3 nodes, so index 2 is its last node.
        shape.nodeCount = humanoid ? 60 : 3;
        shape.humanoid = humanoid;
        MakeSampleAvatarBlock(written, shape);
        ASSERT_NE(written.m_Avatar, nullptr);
        TypeTree tree;
        const std::vector<uint8_t> bytes = WriteAvatarBlock(written, &tree);
        std::vector<uint8_t> swappedBytes = bytes;
        // Swapping needs the tree to know where each value starts and how wide it is. It works in
        // place, so it gets a copy and the plain bytes stay usable for the unswapped kinds.
        ASSERT_TRUE(SwapStreamDataBytes(tree, swappedBytes.data(), swappedBytes.size()));

        for (int kind = 0; kind < 4; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "humanoid " << humanoid << " kind " << kind);
            AvatarBlockOwner read;
            // Kind 0 is the plain stream, 1 the swapped stream, 2 the read through the tree and 3
            // the swapped read through the tree. Bytes, tree and flag must agree: kind 3 takes
            // swappedBytes, &tree and true.
            const bool swapped = kind == 1 || kind == 3;
            ASSERT_TRUE(ReadAvatarBlock(read, swapped ? swappedBytes : bytes, kind >= 2 ? &tree : nullptr, swapped));
            const AvatarConstant& a = *read.m_Avatar;
            const AvatarConstant& b = *written.m_Avatar;
            EXPECT_EQ(read.m_AvatarSize, written.m_AvatarSize);
            // The stored size holds the whole block in one chunk.
            EXPECT_EQ(read.allocator.GetChunkCount(), 1u);
            ExpectSameSkeleton(*a.m_AvatarSkeleton, *b.m_AvatarSkeleton);
            ExpectSamePose(*a.m_AvatarSkeletonPose, *b.m_AvatarSkeletonPose);
            ExpectSamePose(*a.m_DefaultPose, *b.m_DefaultPose);
            EXPECT_EQ(a.m_SkeletonNameIDArray[2], b.m_SkeletonNameIDArray[2]);
            ASSERT_NE(a.m_Human.Get(), nullptr);
            if (humanoid)
            {
                ExpectSameSkeleton(*a.m_Human->m_Skeleton, *b.m_Human->m_Skeleton);
                // The sample numbers its bones in sequence: 24 body bones take 0 to 23, the left
                // hand 24 to 38 and the right hand 39 to 53. The last entry of each table is
                // checked, so an entry lost or shifted on the way shows: 24 + 14 = 38 and 39 + 14
                // = 53.
                EXPECT_EQ(a.m_Human->m_HumanBoneIndex[23], 23);
                EXPECT_EQ(a.m_Human->m_LeftHand->m_HandBoneIndex[14], 38);
                EXPECT_EQ(a.m_Human->m_RightHand->m_HandBoneIndex[14], 53);
                EXPECT_TRUE(a.m_Human->m_HasRightHand);
                EXPECT_EQ(a.m_HumanSkeletonReverseIndexArray[59], 59);
            }
            else
            {
                // A generic avatar reads back a default human with no nodes.
                EXPECT_EQ(a.m_Human->m_Skeleton->m_Count, 0u);
            }
        }
    }
}

// The block's pointers must resolve relative to where they lie, so that a plain memcpy of the
// block gives a working second block. An absolute address would still point into the original, and
// the range checks below would fail.
TEST_F(AvatarConstantTest, BlockCopiedAsBytesResolvesIntoTheCopy)
{
    AvatarBlockOwner owner;
    SampleAvatarShape shape;
    shape.nodeCount = 5;
    MakeSampleAvatarBlock(owner, shape);
    const std::vector<uint8_t> bytes = WriteAvatarBlock(owner);
    AvatarBlockOwner read;
    ASSERT_TRUE(ReadAvatarBlock(read, bytes));
    // The copy takes m_AvatarSize bytes in one piece, which covers the whole block only if it sits
    // in a single chunk and starts with the constant itself. Both are asserted before anything is
    // copied.
    ASSERT_EQ(read.allocator.GetChunkCount(), 1u);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(read.m_Avatar);
    ASSERT_EQ(begin, read.allocator.GetTailBegin());
    std::vector<uint8_t, std::allocator<uint8_t>> storage(read.m_AvatarSize + 16);
    // Rounds up to a multiple of 16; the 16 spare bytes in storage pay for the shift. A buffer at
    // an address ending in 0x8 gives 0x8 + 15 = 0x17, masked to 0x10, so the copy starts 8 bytes
    // in. The shift is at most 15.
    uint8_t* copy = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15));
    std::memcpy(copy, begin, read.m_AvatarSize);
    const AvatarConstant* moved = reinterpret_cast<const AvatarConstant*>(copy);
    // Half-open range: an address just past the copy counts as outside.
    const auto inside = [&](const void* p)
    { return static_cast<const uint8_t*>(p) >= copy && static_cast<const uint8_t*>(p) < copy + read.m_AvatarSize; };
    EXPECT_TRUE(inside(moved->m_AvatarSkeleton.Get()));
    EXPECT_TRUE(inside(moved->m_AvatarSkeleton->m_Node.Get()));
    EXPECT_TRUE(inside(moved->m_DefaultPose->m_X.Get()));
    EXPECT_TRUE(inside(moved->m_Human->m_LeftHand.Get()));
    // Node 4 is the last of the five, so the identifier array is followed through the copy up to
    // its end.
    EXPECT_EQ(moved->m_AvatarSkeleton->m_ID[4], read.m_Avatar->m_AvatarSkeleton->m_ID[4]);
}

TEST_F(AvatarConstantTest, OlderVersionsAreUpgraded)
{
    // Version 1: a generic avatar with a root-motion bone gains the avatar
    // skeleton as its root-motion skeleton.
    AvatarBlockOwner generic;
    SampleAvatarShape shape;
    shape.nodeCount = 8;
    shape.rootMotionBoneIndex = 5;
    MakeSampleAvatarBlock(generic, shape);
    // Version 3 is the control: the same block written with the newer number must come back
    // without the upgrade.
    for (int version : {1, 3})
    {
        TypeTree tree;
        const std::vector<uint8_t> bytes = WriteAvatarBlock(generic, &tree, version);
        AvatarBlockOwner read;
        ASSERT_TRUE(ReadAvatarBlock(read, bytes, &tree));
        const AvatarConstant& a = *read.m_Avatar;
        EXPECT_EQ(a.m_RootMotionBoneIndex, 5);
        if (version == 1)
        {
            ExpectSameSkeleton(*a.m_RootMotionSkeleton, *a.m_AvatarSkeleton);
            ExpectSamePose(*a.m_RootMotionSkeletonPose, *a.m_AvatarSkeletonPose);
            // The added index array maps each of the 8 nodes to itself, as the root-motion
            // skeleton is the avatar skeleton.
            ASSERT_EQ(a.m_RootMotionSkeletonIndexCount, 8u);
            for (int32_t i = 0; i < 8; ++i)
                EXPECT_EQ(a.m_RootMotionSkeletonIndexArray[i], i);
        }
        else
        {
            // The sample stored no root-motion skeleton, and version 3 data is taken as stored,
            // even though its root-motion bone is set.
            EXPECT_EQ(a.m_RootMotionSkeleton->m_Count, 0u);
            EXPECT_EQ(a.m_RootMotionSkeletonIndexCount, 0u);
        }
    }

    // Version 2: the reverse array is rebuilt from the index array; a
    // human node without a counterpart appears nowhere.
    AvatarBlockOwner human;
    SampleAvatarShape humanShape;
    humanShape.nodeCount = 30;
    humanShape.humanoid = true;
    MakeSampleAvatarBlock(human, humanShape);
    // Only the forward array is edited; the stored reverse array still maps each node to itself.
    // That makes a rebuilt array distinguishable from a stored one. Node 27 loses its counterpart,
    // and 28 and 29 trade places.
    human.m_Avatar->m_HumanSkeletonIndexArray[27] = -1;
    human.m_Avatar->m_HumanSkeletonIndexArray[28] = 29;
    human.m_Avatar->m_HumanSkeletonIndexArray[29] = 28;
    for (int version : {2, 3})
    {
        TypeTree tree;
        const std::vector<uint8_t> bytes = WriteAvatarBlock(human, &tree, version);
        AvatarBlockOwner read;
        ASSERT_TRUE(ReadAvatarBlock(read, bytes, &tree));
        const int32_t* reverse = read.m_Avatar->m_HumanSkeletonReverseIndexArray.Get();
        if (version == 2)
        {
            // Rebuilding sets reverse[index[i]] = i. index[29] = 28 gives reverse[28] = 29, and
            // index[28] = 29 gives reverse[29] = 28. No entry points at 27 any more, so it stays
            // -1, while the untouched node 3 still maps to itself.
            EXPECT_EQ(reverse[27], -1);
            EXPECT_EQ(reverse[28], 29);
            EXPECT_EQ(reverse[29], 28);
            EXPECT_EQ(reverse[3], 3);
        }
        else
        {
            // Taken as stored.
            EXPECT_EQ(reverse[27], 27);
            EXPECT_EQ(reverse[28], 28);
        }
    }
}

// The bytes are written with today's names and only the tree is renamed afterwards. To the reader
// this looks like data stored under the old names, because field names are found in the tree and
// not in the data.
TEST_F(AvatarConstantTest, OldFieldNamesFillTheNewFields)
{
    AvatarBlockOwner owner;
    SampleAvatarShape shape;
    shape.nodeCount = 4;
    MakeSampleAvatarBlock(owner, shape);
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteAvatarBlock(owner, &tree);
    RenameField(tree, "m_AvatarSkeleton", "m_Skeleton");
    RenameField(tree, "m_AvatarSkeletonPose", "m_SkeletonPose");
    AvatarBlockOwner read;
    ASSERT_TRUE(ReadAvatarBlock(read, bytes, &tree));
    ExpectSameSkeleton(*read.m_Avatar->m_AvatarSkeleton, *owner.m_Avatar->m_AvatarSkeleton);
    ExpectSamePose(*read.m_Avatar->m_AvatarSkeletonPose, *owner.m_Avatar->m_AvatarSkeletonPose);
}

TEST_F(AvatarConstantTest, AHumanWhosePoseTheTreeDoesNotHoldIsRefused)
{
    // A tree without the human's pose leaves it unread; the eyes' look-at
    // and the retargeting read it for every mapped bone.
    AvatarBlockOwner owner;
    SampleAvatarShape shape;
    shape.nodeCount = 30;
    shape.humanoid = true;
    MakeSampleAvatarBlock(owner, shape);
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteAvatarBlock(owner, &tree);
    // Names are compared whole, so the avatar's own m_AvatarSkeletonPose is passed over and the
    // human's pose is the node renamed. The reader then finds no field to fill it from.
    RenameField(tree, "m_SkeletonPose", "m_RetiredPose");
    ConsoleCapture console;
    AvatarBlockOwner read;
    EXPECT_FALSE(ReadAvatarBlock(read, bytes, &tree));
    EXPECT_EQ(read.m_Avatar, nullptr);
    // The message must name the field by its path and give the node count, so that a refused
    // avatar can be traced from the log alone.
    EXPECT_NE(console.Text().find("m_Human.m_SkeletonPose is missing for 30 nodes"), std::string::npos)
        << console.Text();
}

// A newly created constant has no skeleton and no human, yet must pass validation: absent parts
// are allowed, inconsistent ones are not.
TEST_F(AvatarConstantTest, EmptyAvatarConstant)
{
    KinetraAllocator allocator(kMemAnimation);
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(constant->m_Human.Get(), nullptr);
    // The counts are unsigned, so one comparison of the sum with zero covers all four.
    EXPECT_EQ(constant->m_SkeletonNameIDCount + constant->m_HumanSkeletonIndexCount +
                  constant->m_HumanSkeletonReverseIndexCount + constant->m_RootMotionSkeletonIndexCount,
              0u);
    // -1 stands for no root-motion bone. Zero would name the first node.
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    // The bone transform starts as the identity rotation, whose w is 1; zeroed memory would not be
    // a valid rotation.
    EXPECT_EQ(constant->m_RootMotionBoneX.q.w, 1.0f);
    EXPECT_TRUE(ValidateAvatarConstant(*constant, nullptr));
    DestroyAvatarConstant(constant, allocator);
    // Destroying null has to be accepted, so that callers can clean up after a failed creation
    // without a check.
    DestroyAvatarConstant(nullptr, allocator);
}

TEST_F(AvatarConstantTest, DataTheEvaluationCannotWalkIsRefused)
{
    struct Case
    {
        // Text the console output must contain, so that a case passes only when the refusal names
        // the damaged part.
        const char* field;
        // Breaks one thing in an otherwise valid block of 30 nodes.
        std::function<void(AvatarConstant&)> damage;
    };
    // Node 4 becomes its own parent and node 0 hangs below a later node, so a walk to the root
    // could not rely on reaching one. The values 30 and 31 lie past the last node, 29. The hips
    // may not be -1, and a default pose of 2 transforms does not cover 30 nodes.
    const Case cases[] = {
        {"m_AvatarSkeleton.m_Node[4].m_ParentId",
         [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[4].m_ParentId = 4; }},
        {"m_AvatarSkeleton.m_Node[0].m_ParentId",
         [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[0].m_ParentId = 2; }},
        {"m_AvatarSkeleton.m_Node[2].m_AxesId", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_AxesId = 30; }},
        {"m_HumanSkeletonIndexArray[1]", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[1] = 30; }},
        {"hips", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[0] = -1; }},
        {"m_Human.m_HumanBoneIndex[5]", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[5] = 31; }},
        {"m_RootMotionBoneIndex", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 30; }},
        {"m_DefaultPose", [](AvatarConstant& a) { a.m_DefaultPose->m_Count = 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        AvatarBlockOwner owner;
        SampleAvatarShape shape;
        shape.nodeCount = 30;
        shape.humanoid = true;
        MakeSampleAvatarBlock(owner, shape);
        // The damage is done before writing, so the bytes are a complete stream with a matching
        // tree. What refuses them has to be the check of the values, not a broken layout.
        c.damage(*owner.m_Avatar);
        TypeTree tree;
        const std::vector<uint8_t> bytes = WriteAvatarBlock(owner, &tree);
        // Runs the case without and with the tree, since both reading paths must end in the same
        // checks. The casts give the list one element type; a bare nullptr beside a TypeTree
        // pointer would not compile here.
        for (const TypeTree* withTree : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
        {
            ConsoleCapture console;
            AvatarBlockOwner read;
            EXPECT_FALSE(ReadAvatarBlock(read, bytes, withTree));
            EXPECT_EQ(read.m_Avatar, nullptr);
            // A refused block must also give its memory back, not just leave the pointer null.
            EXPECT_EQ(read.allocator.GetChunkCount(), 0u);
            EXPECT_NE(console.Text().find(c.field), std::string::npos) << console.Text();
        }
    }
}

TEST_F(AvatarConstantTest, SharedCountsAndStaticVectorCountsMustAgree)
{
    AvatarBlockOwner owner;
    SampleAvatarShape shape;
    shape.nodeCount = 3;
    MakeSampleAvatarBlock(owner, shape);
    TypeTree tree;
    std::vector<uint8_t> bytes = WriteAvatarBlock(owner, &tree);
    // Layout: size, then the skeleton's node count (3), its 3 nodes, then
    // the identifier count.
    uint32_t count = 0;
    // The offset is 32: 4 bytes of size, 4 of node count and 3 nodes of 8 bytes, each a parent and
    // an axes index. The assert below catches a changed layout before the test overwrites some
    // other value.
    std::memcpy(&count, bytes.data() + 4 + 4 + 24, 4);
    ASSERT_EQ(count, 3u);
    std::vector<uint8_t> mismatched = bytes;
    const uint32_t two = 2;
    // The skeleton keeps one m_Count for its nodes and its identifiers. Storing 2 identifiers
    // after 3 nodes gives that field two conflicting values, which the read must refuse and not
    // settle by taking either.
    std::memcpy(mismatched.data() + 4 + 4 + 24, &two, 4);
    for (const TypeTree* withTree : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        ConsoleCapture console;
        AvatarBlockOwner read;
        EXPECT_FALSE(ReadAvatarBlock(read, mismatched, withTree));
        EXPECT_NE(console.Text().find("m_ID"), std::string::npos);
    }

    // A truncated block is refused, never kept half-read.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    ConsoleCapture console;
    AvatarBlockOwner read;
    EXPECT_FALSE(ReadAvatarBlock(read, cut));
    EXPECT_EQ(read.m_Avatar, nullptr);
}

TEST_F(AvatarConstantTest, AllocationFailureEndsTheReadWithNoBlock)
{
    // An allocator that serves one chunk and then returns null, which makes the failure happen at
    // the same point in each run.
    class Starved : public ChainedAllocator
    {
    public:
        int chunksLeft = 1;

    protected:
        void* AllocateChunkMemory(size_t size) override
        {
            if (chunksLeft == 0)
                return nullptr;
            --chunksLeft;
            return ChainedAllocator::AllocateChunkMemory(size);
        }
    };
    AvatarBlockOwner owner;
    SampleAvatarShape shape;
    // The shape has to be large enough to outgrow the first chunk; a block that fits into it would
    // never ask for the second.
    shape.nodeCount = 40;
    MakeSampleAvatarBlock(owner, shape);
    std::vector<uint8_t> bytes = WriteAvatarBlock(owner);
    // No stored size: the block takes chunks as it goes, and the second fails.
    const uint32_t small = 0;
    std::memcpy(bytes.data(), &small, 4);

    // The read is set up by hand because the block has to go into the starved chain, whereas
    // AvatarBlockOwner brings an allocator of its own.
    dynamic_array<uint8_t> data;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(data);
    StreamReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, data.size());
    Starved chain;
    uint32_t size = 0;
    AvatarConstant* constant = nullptr;
    ConsoleCapture console;
    EXPECT_FALSE(TransferAvatarConstantBlock(transfer, size, constant, chain));
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(constant, nullptr);
    // The chunk that was granted must be released as well, so the failed read leaves neither a
    // block nor memory behind.
    EXPECT_EQ(chain.GetChunkCount(), 0u);
    EXPECT_NE(console.Text().find("cannot be placed"), std::string::npos) << console.Text();
}

namespace
{
// A hand table stored with more entries than the capacity.
struct WideStaticVector
{
    dynamic_array<int32_t> entries;
    // Reports the type names of the real table and, below, of the real hand, so that the tree
    // describes a Hand whose table merely has another length.
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};
struct WideHand
{
    WideStaticVector m_HandBoneIndex;
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_HandBoneIndex); }
};
} // namespace

TEST_F(AvatarConstantTest, StaticVectorOfAnotherCount)
{
    WideHand wide;
    // Entry i holds i + 1, so no stored value is 0 or -1 and index 14 must read back as 15.
    for (int32_t i = 0; i < 20; ++i)
        wide.m_HandBoneIndex.entries.push_back(i + 1);
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(wide, "Base");
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(wide, "Base");
        // Completes the cached write before the sink leaves its scope; data is read only after
        // that.
        write.GetCachedWriter().CompleteWriting();
    }
    // The converting read keeps the first 15.
    {
        MemoryCacheReader source(data);
        TypeCheckedReadTransfer read(0);
        read.SetupRead(tree.Root(), 0, data.size(), 0, kMemDefault);
        read.GetCachedReader().InitRead(source, 0, data.size());
        Hand hand;
        read.Transfer(hand, "Base");
        read.GetCachedReader().EndRead();
        EXPECT_EQ(hand.m_HandBoneIndex[0], 1);
        EXPECT_EQ(hand.m_HandBoneIndex[14], 15);
    }
    // The stream read serves exact layouts only: refused.
    {
        ConsoleCapture console;
        ChainedAllocator chain;
        MemoryCacheReader source(data);
        StreamReadTransfer read(0);
        // The allocator travels as the transfer's user data. This is how the table's transfer
        // reaches the chain and records its error there, which the check of GetBlockError relies
        // on.
        read.SetUserData(static_cast<Allocator*>(&chain));
        read.GetCachedReader().InitRead(source, 0, data.size());
        Hand hand;
        read.Transfer(hand, "Base");
        read.GetCachedReader().EndRead();
        EXPECT_NE(chain.GetBlockError(), nullptr);
        EXPECT_TRUE(read.DidReadFail());
        // The hand keeps -1 and not the stored 1, so none of the refused table was copied.
        EXPECT_EQ(hand.m_HandBoneIndex[0], -1);
    }
}
