// The animator's binding build and writers: path hashes, the transform
// writers with their deferred notification, the root's own bindings.
#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animator/Runtime/ValueArray.h"

using namespace animtest;
using namespace animation;
using animrt::float4;
using animrt::MakeFloat4;

namespace
{
// A value array over the test's own lists.
struct Values
{
    std::vector<float4> positions, rotations, scales;
    std::vector<float> floats;
    animrt::ValueArray array;
    void Link()
    {
        array.m_PositionCount = uint32_t(positions.size());
        array.m_PositionValues.Set(positions.data());
        array.m_QuaternionCount = uint32_t(rotations.size());
        array.m_QuaternionValues.Set(rotations.data());
        array.m_ScaleCount = uint32_t(scales.size());
        array.m_ScaleValues.Set(scales.data());
        array.m_FloatCount = uint32_t(floats.size());
        array.m_FloatValues.Set(floats.data());
    }
};

class TransformWriterTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        root = NewObject("root");
        a = NewObject("a", root);
        b = NewObject("b", a);
        records[0] = {kBoundPosition, a->GetTransform()};
        records[1] = {kBoundRotation, a->GetTransform()};
        records[2] = {kBoundScale, b->GetTransform()};
        records[3] = {kBoundPosition, root->GetTransform()};
        bindings.m_TransformBindingCount = 4;
        bindings.m_TransformBindings = records;
        bindings.m_RootPositionIndex = 1;
        values.positions = {MakeFloat4(1, 2, 3, 0), MakeFloat4(7, 8, 9, 0)};
        values.rotations = {MakeFloat4(0, 0.6f, 0, 0.8f)};
        values.scales = {MakeFloat4(2, 2, 2, 1)};
        values.Link();
        for (GameObject* go : {root, a, b})
            go->GetTransform()->SetHasChanged(false);
    }
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    BoundTransform records[4];
    ControllerBindings bindings;
    Values values;
};
} // namespace

TEST_F(TransformWriterTest, PathHashesJoinNamesBelowTheRoot)
{
    const std::vector<TransformPathHash> hashes = GenerateTransformPathHashes(*root->GetTransform(), nullptr, true);
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0].m_PathHash, 0u);
    EXPECT_EQ(hashes[0].m_Transform, root->GetTransform());
    EXPECT_EQ(hashes[1].m_PathHash, BindingPathHash("a"));
    EXPECT_EQ(hashes[2].m_PathHash, BindingPathHash("a/b"));
    EXPECT_EQ(hashes[2].m_SkeletonNode, -1);
}

TEST_F(TransformWriterTest, DirectWritesNotifyOnlyWhenFlushed)
{
    WriteTransformValues(bindings, values.array, root->GetTransform());
    Transform& ta = *a->GetTransform();
    Transform& tb = *b->GetTransform();
    EXPECT_EQ(ta.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(ta.GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(tb.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(tb.GetScaleKind(), kUniformScaleTransform);
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0)) << "the excluded transform";
    EXPECT_EQ(ta.GetPendingChanges(), kPositionChanged | kRotationChanged);
    EXPECT_EQ(tb.GetPendingChanges(), kScaleChanged);
    EXPECT_FALSE(ta.GetHasChanged());
    FlushTransformChanges(*root->GetTransform());
    EXPECT_EQ(ta.GetPendingChanges(), 0);
    EXPECT_EQ(tb.GetPendingChanges(), 0);
    EXPECT_TRUE(ta.GetHasChanged());
    EXPECT_TRUE(tb.GetHasChanged());
}

TEST_F(TransformWriterTest, SettersNotifyAtOnce)
{
    bindings.m_UsesSetters = true;
    WriteTransformValues(bindings, values.array, nullptr);
    EXPECT_EQ(a->GetTransform()->GetPendingChanges(), 0);
    EXPECT_TRUE(a->GetTransform()->GetHasChanged());
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(TransformWriterTest, RootBindingsFollowRootMotion)
{
    Transform& rootTransform = *root->GetTransform();
    EXPECT_TRUE(HasRootTransformBinding(bindings, false));
    EXPECT_FALSE(HasRootTransformBinding(bindings, true)) << "no scale on the root";
    WriteRootTransformValues(bindings, values.array, rootTransform, true);
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(0, 0, 0));
    bindings.m_RootScaleIndex = 0;
    EXPECT_TRUE(HasRootTransformBinding(bindings, true));
    WriteRootTransformValues(bindings, values.array, rootTransform, true);
    EXPECT_EQ(rootTransform.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(0, 0, 0));
    WriteRootTransformValues(bindings, values.array, rootTransform, false);
    EXPECT_EQ(rootTransform.GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(TransformWriterTest, LostTransformsAndShortValueListsAreSkipped)
{
    records[0].m_Transform = nullptr; // as the destroyed listener leaves it
    values.positions.resize(1);
    values.Link();
    bindings.m_RootPositionIndex = 1; // past the list now
    WriteTransformValues(bindings, values.array, nullptr);
    WriteRootTransformValues(bindings, values.array, *root->GetTransform(), false);
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(a->GetTransform()->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
}
