// The avatar's per-instance records: which pieces each avatar shape gets,
// and that every destroy hands back all it was given.
#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

using namespace animrt;

namespace
{
// Counts what is still out, and checks alignment requests are honoured.
class CountingAllocator : public Allocator
{
public:
    // The requested alignment is raised to at least 16 and the size is rounded up to a multiple of
    // 16, since aligned_alloc expects a size that is a multiple of the alignment. A request for 20
    // bytes takes 32, and one for 16 stays 16.
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        void* p = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) / 16 * 16);
        m_Live.insert(p);
        m_LastAlignment = alignment;
        return p;
    }
    void Deallocate(void* pointer) override
    {
        // Null leaves early because it would not be found in m_Live and would fail the erase check
        // below.
        if (pointer == nullptr)
            return;
        // erase returns how many entries it removed: 1 for a block still out, 0 for one already
        // returned or never handed out here. A double destroy therefore fails at this spot.
        EXPECT_EQ(m_Live.erase(pointer), 1u);
        std::free(pointer);
    }
    size_t Live() const { return m_Live.size(); }
    uint32_t m_LastAlignment = 0;

private:
    // Holds the blocks that are out now. An address may be handed out again after it is freed, so
    // it has to leave the set on Deallocate.
    std::set<void*> m_Live;
};

class AvatarRecordsTest : public ::testing::Test
{
protected:
    // gtest runs this after each test, and the output table test also calls it by hand after each
    // row. Tests that make no avatar come here with m_Avatar null, so DestroyAvatarConstant has to
    // accept null.
    void TearDown() override
    {
        DestroyAvatarConstant(m_Avatar, m_Allocator);
        // Cleared so that a second call does not destroy the same avatar again.
        m_Avatar = nullptr;
        // This is the leak check for the whole fixture: whatever a test takes from m_Allocator
        // itself must be destroyed before the test ends.
        EXPECT_EQ(m_Allocator.Live(), 0u);
    }

    // The fixture owns the result through m_Avatar. A second call without a TearDown between would
    // overwrite the pointer and leave the first avatar counted as live.
    AvatarConstant* MakeAvatar(uint32_t skeletonNodes, bool human)
    {
        m_Avatar = CreateAvatarConstant(m_Allocator);
        // Zero nodes leaves the skeleton pointer unset, which is how the "no skeleton" row is
        // made.
        if (skeletonNodes > 0)
            m_Avatar->m_AvatarSkeleton.Set(CreateSkeleton(skeletonNodes, 0, m_Allocator));
        if (human)
        {
            // The Human and its skeleton come from the allocator that TearDown passes to
            // DestroyAvatarConstant. The human skeleton gets the same node count as the avatar's
            // own.
            Human* h = m_Allocator.ConstructArray<Human>(1, 16);
            h->m_Skeleton.Set(CreateSkeleton(skeletonNodes, 0, m_Allocator));
            m_Avatar->m_Human.Set(h);
        }
        return m_Avatar;
    }

    CountingAllocator m_Allocator;
    AvatarConstant* m_Avatar = nullptr;
};
} // namespace

TEST_F(AvatarRecordsTest, InputAndMemoryDefaults)
{
    AvatarInput* input = CreateAvatarInput(nullptr, m_Allocator);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    EXPECT_FALSE(input->m_LinearVelocityBlending || input->m_FootPlacement);
    AvatarMemory* memory = CreateAvatarMemory(nullptr, m_Allocator);
    // The address is checked because the record holds vector-width transforms.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    EXPECT_EQ(memory->m_AvatarX.q.w, 1.0f);
    EXPECT_EQ(memory->m_AvatarX.s.x, 1.0f);
    EXPECT_EQ(memory->m_Pivot.x + memory->m_Pivot.w, 0.0f);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    DestroyAvatarMemory(memory, m_Allocator);
    DestroyAvatarInput(input, m_Allocator);
    // Both destroys must take null as a no-op; TearDown would report a block they touched wrongly.
    DestroyAvatarInput(nullptr, m_Allocator);
    DestroyAvatarMemory(nullptr, m_Allocator);
}

TEST_F(AvatarRecordsTest, OutputPiecesFollowTheAvatarAndTheFlags)
{
    // The first five fields are the inputs, and the last three say which output pieces must exist.
    struct Case
    {
        uint32_t nodes;
        bool human;
        int32_t rootMotionBone;
        bool hasHierarchy, applyRootMotion;
        bool pose, motion, humanPoses;
    };
    // The rows agree with two rules. The pose needs a skeleton, and inside a hierarchy it also
    // needs a human. Motion needs a human, root motion applied or a root-motion bone other than
    // -1; it does not need a skeleton, as the last row shows.
    const Case cases[] = {
        {4, false, -1, false, false, true, false, false}, // generic, nothing asked
        {4, false, -1, false, true, true, true, false},   // apply-root-motion
        {4, false, 2, false, false, true, true, false},   // root-motion bone
        {4, false, -1, true, false, false, false, false}, // generic in a hierarchy
        {4, true, -1, true, false, true, true, true},     // human
        {0, false, -1, false, true, false, true, false},  // no skeleton
    };
    for (const Case& c : cases)
    {
        // The inputs are joined without separators and gtest prints bools as words, so the first
        // row shows up as "4false-1falsefalse".
        SCOPED_TRACE(testing::Message() << c.nodes << c.human << c.rootMotionBone << c.hasHierarchy
                                        << c.applyRootMotion);
        AvatarConstant* avatar = MakeAvatar(c.nodes, c.human);
        avatar->m_RootMotionBoneIndex = c.rootMotionBone;
        AvatarOutput* output = CreateAvatarOutput(avatar, c.hasHierarchy, c.applyRootMotion, m_Allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->m_SkeletonPoseOutput != nullptr, c.pose);
        if (c.pose)
        {
            EXPECT_EQ(output->m_SkeletonPoseOutput->m_Count, c.nodes);
        }
        EXPECT_EQ(output->m_MotionOutput != nullptr, c.motion);
        if (c.motion)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(output->m_MotionOutput) % 16, 0u);
        }
        EXPECT_EQ(output->m_HumanPoseBaseOutput != nullptr, c.humanPoses);
        EXPECT_EQ(output->m_HumanPoseOutput != nullptr, c.humanPoses);
        // No row expects this piece: creating the output leaves it null whatever the flags are.
        EXPECT_EQ(output->m_DynamicValuesOutput, nullptr);
        DestroyAvatarOutput(output, m_Allocator);
        // Frees this row's avatar and checks for leaks row by row. Without it the next MakeAvatar
        // would lose the pointer.
        TearDown();
    }
}

TEST_F(AvatarRecordsTest, WorkspacePosesOnlyForAHumanSkeleton)
{
    // This avatar comes from another allocator and is not stored in m_Avatar, so it must be
    // destroyed by hand with that same allocator. m_Allocator then counts just the workspace and
    // the output.
    KinetraAllocator heap(kMemAnimation);
    AvatarConstant* empty = CreateAvatarConstant(heap);
    AvatarWorkspace* none = CreateAvatarWorkspace(empty, m_Allocator);
    EXPECT_EQ(none->m_BodySkeletonPoseWs, nullptr);
    EXPECT_EQ(none->m_BodySkeletonPoseWsA, nullptr);
    EXPECT_EQ(none->m_BodySkeletonPoseWsB, nullptr);
    EXPECT_FALSE(none->m_IKOnFeet || none->m_IKLayerActive || none->m_ValuesToWrite);
    AvatarOutput* emptyOutput = CreateAvatarOutput(empty, false, false, m_Allocator);
    EXPECT_EQ(emptyOutput->m_SkeletonPoseOutput, nullptr);
    DestroyAvatarOutput(emptyOutput, m_Allocator);
    DestroyAvatarWorkspace(none, m_Allocator);
    DestroyAvatarConstant(empty, heap);

    // The avatar stays with the fixture, so only the workspace is destroyed below and TearDown
    // takes the rest.
    AvatarWorkspace* human = CreateAvatarWorkspace(MakeAvatar(3, true), m_Allocator);
    ASSERT_NE(human->m_BodySkeletonPoseWsB, nullptr);
    EXPECT_EQ(human->m_BodySkeletonPoseWs->m_Count, 3u);
    // The poses must be separate buffers, or writing one would change the other.
    EXPECT_NE(human->m_BodySkeletonPoseWs, human->m_BodySkeletonPoseWsA);
    DestroyAvatarWorkspace(human, m_Allocator);
    DestroyAvatarWorkspace(nullptr, m_Allocator);
}

TEST_F(AvatarRecordsTest, AnimationSetDefaultsAndOwnedArrays)
{
    AnimationSet* set = CreateAnimationSet(2, 3, 4, m_Allocator);
    EXPECT_EQ(set->m_ClipCount, 2u);
    EXPECT_EQ(set->m_LayerCount, 3u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(set->m_IntegerRemap[i], -1);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(set->m_LayerMaskArray[i], nullptr);
    EXPECT_EQ(set->m_ClipConstant[1].m_Clip, nullptr);
    EXPECT_EQ(set->m_GravityWeightIndex, -1);
    EXPECT_EQ(set->m_SecondIndex, -1);
    // What a builder hangs on an entry goes with the set.
    set->m_ClipConstant[0].m_Arrays[0] = m_Allocator.Allocate(8, 4);
    // The test never frees these two blocks itself. The zero live count in TearDown is what shows
    // that the set released them, from the first slot of one entry and slot 4 of the other.
    set->m_ClipConstant[1].m_Arrays[4] = m_Allocator.Allocate(8, 4);

    // No clip has a muscle clip: null memories and an empty shared output.
    AnimationSetMemory* memory = CreateAnimationSetMemory(set, 0, m_Allocator);
    // In this record m_LayerCount is 2, which matches the set's clip count and not its 3 layers.
    EXPECT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_ClipMemory[0], nullptr);
    EXPECT_EQ(memory->m_ClipMemory[1], nullptr);
    ASSERT_NE(memory->m_ClipOutput, nullptr);
    EXPECT_EQ(memory->m_ClipOutput->m_Values, nullptr);
    DestroyAnimationSetMemory(memory, m_Allocator);
    DestroyAnimationSet(set, m_Allocator);
    DestroyAnimationSet(nullptr, m_Allocator);
    DestroyAnimationSetMemory(nullptr, m_Allocator);
}

TEST_F(AvatarRecordsTest, PlayableOutputPiecesFollowTheFlags)
{
    struct Case
    {
        bool genericMotion;
        // An int and not a flag: 1 asks for human poses, while 2 gives none, as the last row
        // shows. Turning it into a bool would break that row.
        int human;
        bool singlePose;
        bool motion, first, second;
    };
    // Motion comes with genericMotion or with human equal to 1. The second pose comes with human
    // equal to 1 unless singlePose is set.
    const Case cases[] = {
        {false, 0, false, false, false, false}, {true, 0, false, true, false, false},
        {false, 1, false, true, true, true},    {false, 1, true, true, true, false},
        {false, 2, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        PlayableOutput* output = CreatePlayableOutput(nullptr, c.genericMotion, c.human, c.singlePose, m_Allocator);
        EXPECT_EQ(output->m_MotionOutput != nullptr, c.motion);
        EXPECT_EQ(output->m_HumanPose != nullptr, c.first);
        EXPECT_EQ(output->m_HumanPoseB != nullptr, c.second);
        DestroyPlayableOutput(output, m_Allocator);
    }
}

TEST_F(AvatarRecordsTest, CopyPlayableOutputCopiesTheHumanPosesUnderTheMask)
{
    PlayableOutput* source = CreatePlayableOutput(nullptr, false, 1, false, m_Allocator);
    // The destination holds a single pose while the source holds two, so the copy must cope with a
    // second pose that has nowhere to go.
    PlayableOutput* destination = CreatePlayableOutput(nullptr, false, 1, true, m_Allocator);
    source->m_HumanPose->m_DoFArray[3] = 0.25f;
    source->m_HumanPose->m_DoFArray[4] = 0.5f;
    HumanPoseMask mask;
    // The mask bit of a DoF is its index plus 1, so this selects DoF 3. DoF 4 would be bit 5,
    // which stays clear, and its 0.5 must not arrive.
    mask.Set(1 + 3);
    CopyPlayableOutput(source, destination, false, 1, mask);
    EXPECT_EQ(destination->m_HumanPose->m_DoFArray[3], 0.25f);
    EXPECT_EQ(destination->m_HumanPose->m_DoFArray[4], 0.0f);
    EXPECT_EQ(destination->m_HumanPoseB, nullptr);
    DestroyPlayableOutput(destination, m_Allocator);
    DestroyPlayableOutput(source, m_Allocator);
}
