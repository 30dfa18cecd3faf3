// The controller asset: its stored form, the block's life in the arena,
// the name table, the clip messages and the refusal of bad blocks.
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SampleData/SampleControllerBlock.h"

using namespace animatortest;

namespace
{
class AnimatorControllerTest : public AnimatorAssetTest
{
protected:
    // The base class is registered next to the concrete one because the first test asks whether
    // one derives from the other.
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
    }
    void SetUp() override
    {
        // The base fixture sets up the object system first. The converters are needed by the
        // converting read, and the runtime is initialized before any test builds a block.
        AnimatorAssetTest::SetUp();
        RegisterBasicTypeConverters();
        animrt::InitializeAnimatorRuntime();
    }

    // A controller with the sample block over clipCount clips, a name per
    // state and two behaviour ranges.
    AnimatorController* MakeController(uint32_t stateCount, uint32_t clipCount)
    {
        auto* controller = NewObject<AnimatorController>();
        controller->SetName("Locomotion");
        SampleControllerShape shape;
        shape.stateCount = stateCount;
        shape.clipCount = clipCount;
        // Creates one real clip object for each clip index the block may use, so the clip IDs 0 to
        // clipCount - 1 all have an entry in the list.
        for (uint32_t c = 0; c < clipCount; ++c)
            controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(NewObject<AnimationClip>()));
        // The builder receives the controller's own allocator, so the block ends up in the arena
        // that GetBlockAllocator and GetControllerSize report on.
        EXPECT_TRUE(controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                                      { return BuildSampleControllerConstant(allocator, shape); }));
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            // The table is keyed by the hash of the name, the same ID that StringFromID is asked
            // for. "State3" is therefore found through ValueNameID("State3").
            const std::string name = SampleStateName(shape, s);
            controller->GetTOSForWriting()[animrt::ValueNameID(name.c_str())] = name.c_str();
        }
        return controller;
    }
};

using Range = StateMachineBehaviourVectorDescription::Range;
// The state and layer form the key by which ranges are sorted. Start and count select a run of the
// index list: start 1 with count 2 covers entries 1 and 2.
Range MakeRange(uint32_t state, int32_t layer, uint32_t start, uint32_t count)
{
    Range range;
    range.first.m_StateID = state;
    range.first.m_LayerIndex = layer;
    range.second.m_StartIndex = start;
    range.second.m_Count = count;
    return range;
}
} // namespace

TEST_F(AnimatorControllerTest, IsAConcreteRuntimeAnimatorController)
{
    const ClassRecord* record = Object::FindClassRecord(kClassIDAnimatorController);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "AnimatorController");
    EXPECT_FALSE(record->isAbstract);
    EXPECT_TRUE(Object::IsDerivedFrom(kClassIDAnimatorController, kClassIDRuntimeAnimatorController));
    auto* empty = NewObject<AnimatorController>();
    EXPECT_EQ(empty->GetControllerConstant(), nullptr);
    EXPECT_EQ(empty->GetControllerSize(), 0u);
    // No memory is reserved until a block is set or read, so an empty asset costs no chunk.
    EXPECT_EQ(empty->GetBlockAllocator().GetChunkCount(), 0u);
    EXPECT_EQ(empty->EnsureAnimationSet(), nullptr) << "no block, no animation set";
    AnimationClipVector clips;
    empty->CollectAnimationClips(clips);
    EXPECT_TRUE(clips.empty());
    // An unknown ID yields an empty string rather than a null pointer or an error.
    EXPECT_EQ(empty->StringFromID(12345), "");
}

TEST_F(AnimatorControllerTest, EveryKindReadsBackTheStoredController)
{
    AnimatorController* written = MakeController(4, 2);
    auto& description = written->GetBehaviourDescriptionForWriting();
    description.m_StateMachineBehaviourIndices.push_back(0);
    description.m_StateMachineBehaviourIndices.push_back(1);
    description.m_StateMachineBehaviourRanges.push_back(MakeRange(5, 0, 0, 2));
    written->GetStateMachineBehavioursForWriting().push_back(PPtr<Object>::FromInstanceID(0));

    const Bytes bytes = transfertest::WriteEntry(*written);
    convertingtest::StoredSample layout;
    // The tree describes the layout of exactly the bytes written above. The converting read below
    // walks those bytes by this tree, so both must come from the same object.
    GenerateTypeTree(*written, layout.tree, 0);
    layout.bytes.assign(bytes.begin(), bytes.end());
    const std::vector<std::string> tree = transfertest::ListTree(layout.tree);
    // Looks for part of a line, so the checks don't depend on indentation or on the position of a
    // field in the tree.
    const auto has = [&](const char* part)
    {
        return std::any_of(tree.begin(), tree.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Base AnimatorController") && has("v5"));
    EXPECT_TRUE(has("m_StateMachineBehaviours vector"));
    EXPECT_TRUE(has("data PPtr<ZelkorBehaviour>"));
    EXPECT_TRUE(has("data PPtr<AnimationClip>"));
    EXPECT_TRUE(has("m_TOS map"));
    EXPECT_TRUE(has("m_StateMachineBehaviourRanges map"));
    EXPECT_TRUE(has("(int&)m_LayerBlendingMode int"));
    // Kind 0 reads the bytes directly; kind 1 goes through the type tree and the type checks. Both
    // must produce the same controller.
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        auto* read = NewObject<AnimatorController>();
        if (kind == 0)
        {
            // The stored bytes are const and the reader wants a buffer it may change, so each
            // direct read works on a copy.
            Bytes copy = bytes;
            ASSERT_NE(transfertest::ReadEntry(*read, copy), size_t(-1));
        }
        else
            convertingtest::ReadConverted(layout, [&](TypeCheckedReadTransfer& t) { read->VirtualTransfer(t); });
        EXPECT_STREQ(read->GetName(), "Locomotion");
        ASSERT_NE(read->GetControllerConstant(), nullptr);
        EXPECT_EQ(read->GetControllerSize(), written->GetControllerSize());
        // One chunk means that the space for the whole block was reserved up front instead of
        // growing piece by piece during the read.
        EXPECT_EQ(read->GetBlockAllocator().GetChunkCount(), 1u);
        EXPECT_EQ(read->GetControllerConstant()->m_StateMachineArray[0]->m_StateConstantCount, 4u);
        EXPECT_EQ(read->StringFromID(animrt::ValueNameID("State3")), "State3");
        EXPECT_EQ(read->GetAnimationClips().size(), 2u);
        // Comparing entry 1 rather than just the size shows that the references kept both their
        // order and their target.
        EXPECT_EQ(read->GetAnimationClips()[1], written->GetAnimationClips()[1]);
        ASSERT_EQ(read->GetStateMachineBehaviourVectorDescription()->m_StateMachineBehaviourRanges.size(), 1u);
        EXPECT_EQ(read->GetStateMachineBehaviours().size(), 1u);
        AnimationClipVector clips;
        read->CollectAnimationClips(clips);
        EXPECT_EQ(clips.size(), 2u);
    }
}

TEST_F(AnimatorControllerTest, ReadsGoIntoTheExistingRootUntilTheDataIsCleared)
{
    AnimatorController* source = MakeController(3, 1);
    const Bytes bytes = transfertest::WriteEntry(*source);
    auto* read = NewObject<AnimatorController>();
    Bytes copy = bytes;
    ASSERT_NE(transfertest::ReadEntry(*read, copy), size_t(-1));
    const animrt::ControllerConstant* root = read->GetControllerConstant();
    ASSERT_NE(root, nullptr);
    // Kept only for comparing addresses after the second read.
    const auto* firstLayers = root->m_LayerArray.Get();
    const size_t chunks = read->GetBlockAllocator().GetChunkCount();

    // Reading again without clearing reuses the root but allocates its arrays anew. The earlier
    // arrays stay in the arena until the data is cleared, which is why the number of chunks grows.
    copy = bytes;
    ASSERT_NE(transfertest::ReadEntry(*read, copy), size_t(-1));
    EXPECT_EQ(read->GetControllerConstant(), root) << "the same root record";
    EXPECT_NE(read->GetControllerConstant()->m_LayerArray.Get(), firstLayers) << "its arrays are new pieces";
    EXPECT_GT(read->GetBlockAllocator().GetChunkCount(), chunks);

    // Clearing frees the arena and also drops the names and clips. Any pointer into the block,
    // such as root, is invalid from here on.
    read->ClearControllerData();
    EXPECT_EQ(read->GetControllerConstant(), nullptr);
    EXPECT_EQ(read->GetBlockAllocator().GetChunkCount(), 0u);
    EXPECT_TRUE(read->GetTOS().empty());
    EXPECT_TRUE(read->GetAnimationClips().empty());
    copy = bytes;
    ASSERT_NE(transfertest::ReadEntry(*read, copy), size_t(-1));
    ASSERT_NE(read->GetControllerConstant(), nullptr);
    EXPECT_EQ(read->GetBlockAllocator().GetChunkCount(), 1u) << "a fresh reservation holds the block";
    // The root is the first thing allocated from the fresh chunk, so its address is the start of
    // that chunk.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(read->GetControllerConstant()),
              read->GetBlockAllocator().GetTailBegin());
}

TEST_F(AnimatorControllerTest, ClipChangesReachEveryUserAndTheSetIsBuiltAtWakeUp)
{
    AnimatorController* controller = MakeController(2, 2);
    // Setting the block does not build the animation set by itself; that waits for the wake-up or
    // for EnsureAnimationSet.
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    controller->WakeAfterLoad(kAwakeFromLoader);
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(controller->EnsureAnimationSet(), controller->GetAnimationSetBindings()) << "built once";
    // One dependency per clip. Through these links the controller hears about the clips being
    // changed or destroyed below.
    EXPECT_EQ(controller->GetDependencyList().size(), 2u);

    auto* first = NewObject<MessageRecorder>();
    auto* second = NewObject<MessageRecorder>();
    // A notification takes its receivers off the list, so a user who wants the next one must add
    // itself again, as this test does before each further event.
    controller->GetUserList().AddUser(first->node);
    controller->GetUserList().AddUser(second->node);
    AnimationClip* clip = controller->GetAnimationClips()[0];
    DestroyObjectHighLevel(clip);
    const std::vector<std::string> told = {"OnDidModifyAnimatorController"};
    EXPECT_EQ(first->received, told);
    EXPECT_EQ(second->received, told);
    EXPECT_NE(controller->GetControllerConstant(), nullptr) << "the block stays";

    // A changed clip tells them too.
    controller->GetUserList().AddUser(first->node);
    // Uses clip 1, because clip 0 has just been destroyed.
    AnimationClip* other = controller->GetAnimationClips()[1];
    other->ClipWasModified();
    EXPECT_EQ(first->received.size(), 2u);

    // The controller's own clean-up tells its users and drops its data.
    controller->GetUserList().AddUser(second->node);
    DestroyObjectHighLevel(controller);
    // Two messages in total: the destroyed clip and the destroyed controller. The modified clip in
    // between did not reach this user, whose node was not in the list at that time.
    EXPECT_EQ(second->received.size(), 2u);
    EXPECT_FALSE(second->node.IsInList());
}

TEST_F(AnimatorControllerTest, AnInvalidBlockIsDroppedWithOneError)
{
    // Three states playing clips 0..2, but only one clip listed.
    AnimatorController* source = MakeController(3, 3);
    // Shortens the list after the block was built, so the block still names clips 0 to 2. State 0
    // remains valid with clip 0; state 1 with clip 1 is the first to fail.
    source->GetAnimationClipsForWriting().resize_initialized(1);
    const Bytes bytes = transfertest::WriteEntry(*source);
    auto* read = NewObject<AnimatorController>();
    // The read replaces this name before the block is checked, so the message names 'Locomotion'
    // and not 'Broken'.
    read->SetName("Broken");
    MessageLog log;
    Bytes copy = bytes;
    transfertest::ReadEntry(*read, copy);
    EXPECT_EQ(read->GetControllerConstant(), nullptr);
    // The refused block's memory is given back too, not merely disconnected from the controller.
    EXPECT_EQ(read->GetBlockAllocator().GetChunkCount(), 0u);
    EXPECT_TRUE(log.Contains("AnimatorController 'Locomotion' has an invalid block: "
                             "m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantArray[0]"
                             ".m_NodeArray[0].m_ClipID 1 is beyond the 1 clips"))
        << MessageLog::Text();
    // The asset stays loaded without its block.
    EXPECT_EQ(read->StringFromID(animrt::ValueNameID("State2")), "State2");
    // Without a block there is nothing to build from, so the set stays null as it does for an
    // empty controller.
    EXPECT_EQ(read->EnsureAnimationSet(), nullptr);

    // Data that ends inside the block.
    Bytes cut;
    // Half of the data ends before the block is complete. A partly read block must not be kept.
    cut.assign(bytes.begin(), bytes.begin() + ptrdiff_t(bytes.size() / 2));
    auto* truncated = NewObject<AnimatorController>();
    transfertest::ReadEntry(*truncated, cut);
    EXPECT_EQ(truncated->GetControllerConstant(), nullptr);
}

TEST_F(AnimatorControllerTest, BehaviourRangesAreSortedAndKeptInsideTheIndexList)
{
    StateMachineBehaviourVectorDescription description;
    for (uint32_t i = 0; i < 4; ++i)
        description.m_StateMachineBehaviourIndices.push_back(i);
    // With four indices, start 2 and count 2 ends exactly at 4 and is kept, while start 3 and
    // count 2 would end at 5 and is dropped. UINT32_MAX plus 2 wraps to 1 in 32 bits, so that
    // range is caught only if the sum is not allowed to wrap.
    description.m_StateMachineBehaviourRanges = {MakeRange(0x90000000u, 0, 0, 1), MakeRange(7, 1, 1, 1),
                                                 MakeRange(7, -1, 2, 2), MakeRange(8, 0, 3, 2),
                                                 MakeRange(3, 0, UINT32_MAX, 2)};
    // Repair returns the number of ranges it dropped, here those for states 8 and 3, and leaves
    // the rest sorted.
    EXPECT_EQ(description.Repair(), 2u);
    std::vector<std::pair<uint32_t, int32_t>> keys;
    // The expected order tells the comparisons apart: as a signed number 0x90000000 would be
    // negative and come first, and as an unsigned one layer -1 would come after layer 1.
    for (const Range& range : description.m_StateMachineBehaviourRanges)
        keys.emplace_back(range.first.m_StateID, range.first.m_LayerIndex);
    // Unsigned state IDs, then signed layers.
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, int32_t>>{{7, -1}, {7, 1}, {0x90000000u, 0}}));

    // Through a read, with one warning.
    AnimatorController* source = MakeController(2, 2);
    source->GetBehaviourDescriptionForWriting() = description;
    // Start 4 is just past the last of the four indices, so the read has exactly one range to
    // drop.
    source->GetBehaviourDescriptionForWriting().m_StateMachineBehaviourRanges.push_back(MakeRange(1, 0, 4, 1));
    // Exchanges the first and third ranges so that the stored order is wrong and the read has to
    // sort as well as drop.
    std::swap(source->GetBehaviourDescriptionForWriting().m_StateMachineBehaviourRanges[0],
              source->GetBehaviourDescriptionForWriting().m_StateMachineBehaviourRanges[2]);
    Bytes bytes = transfertest::WriteEntry(*source);
    auto* read = NewObject<AnimatorController>();
    MessageLog log;
    transfertest::ReadEntry(*read, bytes);
    EXPECT_TRUE(log.Contains("drops 1 behaviour ranges")) << MessageLog::Text();
    const auto& ranges = read->GetStateMachineBehaviourVectorDescription()->m_StateMachineBehaviourRanges;
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].first.m_LayerIndex, -1);
    // Bad ranges cost only themselves; unlike a bad clip index, they do not make the controller
    // lose its block.
    EXPECT_NE(read->GetControllerConstant(), nullptr);
}
