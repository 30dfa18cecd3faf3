/*
 * Checks the world values that a transform works out through its chain of fathers, the setters
 * that convert world values back to local ones, and the cached local-to-world matrix. Expected
 * values come from separate products of the local values. Comparisons are exact where the same
 * operations must run in the same order, and near where two routes may round differently. A change
 * notification drops the cached matrices of a transform and those below it, whereas the silent
 * setters send none, and the cache tests depend on that difference.
 */
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"

#include <cmath>
#include <cstring>
#include <iterator>

using namespace transformtest;

namespace
{
using Strings = std::vector<std::string>;

// A quaternion holds the sine and cosine of half the angle: a half turn about z gives (0, 0, 1, 0)
// up to rounding. The axis is normalised first because callers pass ones such as (1, 2, 0.5),
// which would otherwise give a quaternion that is not of length 1.
Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const Vector3f a = Normalize(axis);
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f));
}

Matrix4x4f Trs(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m;
    m.SetTRS(p, q, s);
    return m;
}

// A parent rotated and scaled non-uniformly, a rotated child, and a
// grandchild with its own scale.
class TransformWorldTest : public TransformTest
{
protected:
    // The base SetUp starts the engine, so it has to run before Node makes game objects. Just the
    // parent has a non-uniform scale, the child has none and the grandchild a uniform 1.5, so the
    // shear in the world matrix comes from the parent's scale over the rotations below it.
    void SetUp() override
    {
        TransformTest::SetUp();
        parent = &Node("Parent");
        child = &Node("Child", parent);
        grandchild = &Node("Grandchild", child);
        parent->SetLocalTRS(Vector3f(1.0f, -2.0f, 3.0f), AxisAngle(Vector3f(1.0f, 2.0f, 0.5f), 0.7f),
                            Vector3f(2.0f, 0.5f, 3.0f));
        child->SetLocalTRS(Vector3f(0.5f, 4.0f, -1.0f), AxisAngle(Vector3f(0.0f, 1.0f, 1.0f), -1.1f),
                           Vector3f(1.0f, 1.0f, 1.0f));
        grandchild->SetLocalTRS(Vector3f(-3.0f, 0.25f, 2.0f), AxisAngle(Vector3f(1.0f, 0.0f, 0.0f), 2.0f),
                                Vector3f(1.5f, 1.5f, 1.5f));
    }

    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* grandchild = nullptr;
};

TEST_F(TransformWorldTest, ARootsWorldValuesAreItsLocalOnes)
{
    EXPECT_EQ(parent->GetPosition(), parent->GetLocalPosition());
    EXPECT_EQ(parent->GetRotation(), parent->GetLocalRotation());
    Matrix4x4f m;
    EXPECT_EQ(parent->GetLocalToWorldMatrixAndType(m), kNonUniformScaleTransform);
    ExpectNear(Trs(parent->GetLocalPosition(), parent->GetLocalRotation(), parent->GetLocalScale()), m, 0.0f);
}

TEST_F(TransformWorldTest, PointsMatricesAndTheirInversesAgree)
{
    const Vector3f points[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {-4.0f, 0.5f, 7.0f}};
    Matrix4x4f localToWorld, worldToLocal;
    grandchild->GetLocalToWorldMatrix(localToWorld);
    grandchild->GetWorldToLocalMatrix(worldToLocal);
    // A point meets the rightmost matrix first: grandchild, then child, then parent.
    ExpectNear(ReferenceProduct(
                   Trs(parent->GetLocalPosition(), parent->GetLocalRotation(), parent->GetLocalScale()),
                   ReferenceProduct(Trs(child->GetLocalPosition(), child->GetLocalRotation(), child->GetLocalScale()),
                                    Trs(grandchild->GetLocalPosition(), grandchild->GetLocalRotation(),
                                        grandchild->GetLocalScale()))),
               localToWorld, 1e-5f);
    for (const Vector3f& v : points)
    {
        const Vector3f world = grandchild->TransformPoint(v);
        ExpectNear(localToWorld.MultiplyPoint3(v), world, 2e-5f);
        ExpectNear(v, grandchild->InverseTransformPoint(world), 2e-5f);
        ExpectNear(v, worldToLocal.MultiplyPoint3(world), 2e-5f);
        // MultiplyVector3 leaves the translation out, so the inverse for vectors must leave it out
        // too; the point version would shift v here.
        ExpectNear(v, grandchild->InverseTransformVector(localToWorld.MultiplyVector3(v)), 2e-5f);
        ExpectNear(v, grandchild->InverseTransformDirection(grandchild->TransformDirection(v)), 1e-5f);
    }
    EXPECT_EQ(grandchild->GetPosition(), child->TransformPoint(grandchild->GetLocalPosition()));
    ExpectNear(localToWorld.GetPosition(), grandchild->GetPosition(), 1e-5f);

    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(grandchild->GetPositionRotationAndType(position, rotation), kNonUniformScaleTransform);
    EXPECT_EQ(position, grandchild->GetPosition());
    // The brackets matter for an exact match: float products are not associative, so (parent x
    // child) x grandchild could differ in the last bits.
    EXPECT_EQ(rotation, parent->GetLocalRotation() * (child->GetLocalRotation() * grandchild->GetLocalRotation()));

    Matrix4x4f noScale, noScaleInverse, product;
    grandchild->GetLocalToWorldMatrixNoScale(noScale);
    grandchild->GetWorldToLocalMatrixNoScale(noScaleInverse);
    MultiplyMatrices4x4(noScale, noScaleInverse, product);
    ExpectNear(Identity4x4(), product, 1e-5f);
}

TEST_F(TransformWorldTest, AZeroScaleInvertsToZero)
{
    // The zero factor flattens y, so the 5 is lost for good. The inverse has to give 0 there,
    // where a division by the factor would give NaN or infinity, while x = 3 and z = 1 must still
    // come back.
    grandchild->SetLocalScale(Vector3f(2.0f, 0.0f, 1.0f));
    const Vector3f local = grandchild->InverseTransformPoint(grandchild->TransformPoint(Vector3f(3.0f, 5.0f, 1.0f)));
    EXPECT_NEAR(local.x, 3.0f, 1e-4f);
    EXPECT_EQ(local.y, 0.0f);
    EXPECT_NEAR(local.z, 1.0f, 1e-4f);
}

TEST_F(TransformTest, TheCombinedScaleKindOfAChain)
{
    const Vector3f mirror(-1.0f, 1.0f, 1.0f);
    Transform& a = Node("A");
    Transform& b = Node("B", &a);
    Transform& c = Node("C", &b);
    Transform& leaf = Node("Leaf", &c);
    a.SetLocalScale(mirror);
    b.SetLocalScale(mirror);
    Matrix4x4f m;
    // The odd-negative bit flips with each mirror and so follows the sign of the determinant: two
    // give (-1) x (-1) = 1, the third below gives -1.
    EXPECT_EQ(leaf.GetLocalToWorldMatrixAndType(m), kNonUniformScaleTransform) << "two mirrors cancel";
    EXPECT_GT(m.GetDeterminant(), 0.0);
    c.SetLocalScale(mirror);
    EXPECT_EQ(leaf.GetLocalToWorldMatrixAndType(m), kNonUniformScaleTransform | kOddNegativeScaleTransform);
    EXPECT_LT(m.GetDeterminant(), 0.0);
    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(leaf.GetPositionRotationAndType(position, rotation),
              kNonUniformScaleTransform | kOddNegativeScaleTransform);

    a.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    b.SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    c.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(leaf.GetLocalToWorldMatrixAndType(m), kNonUniformScaleTransform) << "bit 0 gives way to bit 1";
    EXPECT_EQ(a.GetLocalToWorldMatrixAndType(m), kUniformScaleTransform);
    EXPECT_EQ(c.GetWorldScaleMatrix(m), kNonUniformScaleTransform);
    // No rotation is set in this chain, so the world scale is diagonal, at elements 0, 5 and 10: 2
    // x 1 = 2, 2 x 3 = 6 and 2 x 1 = 2.
    ExpectNear(Vector3f(2.0f, 6.0f, 2.0f), Vector3f(m[0], m[5], m[10]), 1e-5f);

    a.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    b.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(leaf.GetWorldScaleMatrix(m), kNoScaleTransform);
    ExpectNear(Identity4x4(), m, 0.0f);
}

// The cache is filled level by level, top down: each matrix must have the
// exact bits of SetTR or SetTRS and MultiplyMatrices3x4 over the chain,
// whichever ancestor was cached first.
TEST_F(TransformTest, CachedMatricesHaveTheBitsOfTheLevelProducts)
{
    struct Level
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };
    // The levels mix the kinds of scale: none at 0 and 4, uniform at 1, one mirrored axis at 2,
    // plain non-uniform at 3 and two negative factors at 5. Tiny, large and negative zero
    // positions add cases where another order of operations could alter bits.
    const Level levels[] = {
        {{1.5f, -2.25f, 3.0f}, AxisAngle(Vector3f(1.0f, 2.0f, 0.5f), 0.7f), {1.0f, 1.0f, 1.0f}},
        {{-0.3f, 4.0f, 1e-3f}, AxisAngle(Vector3f(0.0f, 1.0f, 1.0f), -1.1f), {2.0f, 2.0f, 2.0f}},
        {{7.0f, 0.0f, -0.0f}, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), {-1.0f, 1.0f, 1.0f}},
        {{0.1f, 0.2f, 0.3f}, AxisAngle(Vector3f(1.0f, 0.0f, 0.0f), 3.0f), {1.0f, 3.0f, 0.5f}},
        {{1e4f, -1e-4f, 2.0f}, AxisAngle(Vector3f(-1.0f, 0.5f, 0.25f), 2.2f), {1.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f}, AxisAngle(Vector3f(0.0f, 0.0f, 1.0f), -0.4f), {-2.0f, -1.0f, 4.0f}},
    };
    constexpr int kCount = int(std::size(levels));
    Transform* chain[kCount];
    Matrix4x4f expected[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        chain[i] = &Node("Level", i > 0 ? chain[i - 1] : nullptr);
        chain[i]->SetLocalTRS(levels[i].position, levels[i].rotation, levels[i].scale);
        Matrix4x4f level;
        if (chain[i]->GetScaleKind() == kNoScaleTransform)
            level.SetTR(chain[i]->GetLocalPosition(), chain[i]->GetLocalRotation());
        else
            level.SetTRS(chain[i]->GetLocalPosition(), chain[i]->GetLocalRotation(), chain[i]->GetLocalScale());
        if (i == 0)
            expected[i] = level;
        else
            MultiplyMatrices3x4(expected[i - 1], level, expected[i]);
    }
    // All levels from the leaf; then the lower half again below a cached
    // ancestor; then the whole chain from the root down.
    for (int first : {kCount - 1, kCount / 2, 0})
    {
        // Notifying level 3 drops the matrices of levels 3 to 5 and keeps 0 to 2, so the refill
        // has to start from a cached father.
        if (first == kCount / 2)
            chain[kCount / 2]->NotifyChanged(kPositionChanged);
        if (first == 0)
            chain[0]->NotifyChanged(kPositionChanged);
        // For first = 5 and first = 3 the step of 6 ends the loop after one read, so a single call
        // has to fill whatever is missing above that level. For 0 the step is 1 and the levels are
        // filled one by one.
        for (int i = first; i < kCount; i += first == 0 ? 1 : kCount)
        {
            Matrix4x4f m;
            chain[i]->GetLocalToWorldMatrix(m);
        }
        for (int i = 0; i < kCount; ++i)
        {
            Matrix4x4f m;
            chain[i]->GetLocalToWorldMatrix(m);
            // A byte compare also tells -0.0 from 0.0, which a float compare would take as equal.
            EXPECT_EQ(std::memcmp(m.m_Data, expected[i].m_Data, sizeof(m.m_Data)), 0)
                << "level " << i << " from " << first;
        }
    }
}

TEST_F(TransformTest, TheMatrixCacheFollowsChangesAndDeepChains)
{
    // Deeper than the 31-entry stack, twice over.
    Transform* t = &Node("Level");
    std::vector<Transform*> chain{t};
    for (int i = 1; i < 70; ++i)
    {
        t = &Node("Level", t);
        t->SetLocalTRS(Vector3f(0.1f * float(i), 1.0f, 0.0f), AxisAngle(Vector3f(0.0f, 0.0f, 1.0f), 0.05f),
                       Vector3f(1.0f, 1.0f, 1.0f));
        chain.push_back(t);
    }
    Matrix4x4f m;
    Transform& leaf = *chain.back();
    leaf.GetLocalToWorldMatrix(m);
    ExpectNear(leaf.GetPosition(), m.GetPosition(), 1e-3f);
    chain[20]->GetLocalToWorldMatrix(m);
    ExpectNear(chain[20]->GetPosition(), m.GetPosition(), 1e-4f);

    // A move of an ancestor reaches the cached descendants; the ancestor's
    // own cache stays valid, which a silent write (no notification) shows.
    chain[10]->SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    leaf.GetLocalToWorldMatrix(m);
    ExpectNear(leaf.GetPosition(), m.GetPosition(), 1e-3f);
    Matrix4x4f before;
    chain[5]->GetLocalToWorldMatrix(before);
    chain[5]->SetPositionSilently(Vector3f(100.0f, 0.0f, 0.0f));
    // This drops the caches from level 6 down. Level 5 must still give its old matrix, without the
    // silent move to x = 100, until it is notified itself.
    chain[6]->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    chain[5]->GetLocalToWorldMatrix(m);
    ExpectNear(before, m, 0.0f);
    chain[5]->NotifyChanged(kPositionChanged);
    chain[5]->GetLocalToWorldMatrix(m);
    ExpectNear(Vector3f(100.0f, 0.0f, 0.0f), m.GetPosition(), 1e-4f);
}

TEST_F(TransformWorldTest, WorldSettersConvertThroughTheFather)
{
    const Vector3f target(7.0f, -1.0f, 2.0f);
    const Quaternionf rotation = AxisAngle(Vector3f(0.3f, 1.0f, -0.2f), 0.9f);
    grandchild->SetPosition(target);
    ExpectNear(target, grandchild->GetPosition(), 2e-5f);
    // A quaternion of length 3 must end up as one of length 1, or the world rotation would not
    // match.
    grandchild->SetRotation(Quaternionf(rotation.x * 3.0f, rotation.y * 3.0f, rotation.z * 3.0f, rotation.w * 3.0f));
    ExpectNear(rotation, grandchild->GetRotation(), 1e-6f);

    child->SetPositionSilently(target);
    child->SetRotationSilently(rotation);
    ExpectNear(target, child->GetPosition(), 2e-5f);
    ExpectNear(rotation, child->GetRotation(), 1e-6f);

    AddComponent<TransformListener>(grandchild->GetGameObject());
    Journal().clear();
    grandchild->SetPositionAndRotation(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity);
    // One message for both values, not two: 0x3 is 0x2, the bit that a rotation alone sends,
    // together with 0x1.
    EXPECT_EQ(Journal(), Strings{"changed Grandchild 0x3"});
    ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), grandchild->GetPosition(), 2e-5f);
    ExpectNear(Quaternionf::identity, grandchild->GetRotation(), 1e-6f);
    Journal().clear();
    grandchild->SetPositionAndRotationSilently(target, rotation);
    EXPECT_TRUE(Journal().empty());
    ExpectNear(target, grandchild->GetPosition(), 2e-5f);
}

TEST_F(TransformWorldTest, RotateAroundTurnsAboutTheWorldAxis)
{
    AddComponent<TransformListener>(grandchild->GetGameObject());
    Journal().clear();
    const Quaternionf before = grandchild->GetLocalRotation();
    grandchild->RotateAround(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    // An axis of length 0.001 is treated as zero too, so the cutoff lies above that length.
    grandchild->RotateAround(Vector3f(0.001f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(grandchild->GetLocalRotation(), before);
    EXPECT_TRUE(Journal().empty()) << "a zero axis changes nothing";

    const Vector3f axis = Normalize(Vector3f(1.0f, -1.0f, 2.0f));
    // Worked out before the call, which changes the rotation it starts from. The turn stands on
    // the left because it acts about a world axis; on the right it would turn about the object's
    // own.
    const Quaternionf expected = AxisAngle(axis, 0.8f) * grandchild->GetRotation();
    grandchild->RotateAround(axis, 0.8f);
    ExpectNear(expected, grandchild->GetRotation(), 1e-5f);
    EXPECT_EQ(Journal(), Strings{"changed Grandchild 0x2"});
}

TEST_F(TransformWorldTest, WorldRotationAndScale)
{
    Matrix3x3f m;
    grandchild->GetWorldRotationAndScale(m);
    Matrix4x4f l;
    grandchild->GetLocalToWorldMatrix(l);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.Get(r, c), l.Get(r, c), 1e-5f);

    // Under a uniform chain the lossy scale is exact, and setting the world
    // scale back finds the local one.
    parent->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ExpectNear(Vector3f(3.0f, 3.0f, 3.0f), grandchild->GetLossyScale(), 1e-5f);
    grandchild->GetWorldRotationAndScale(m);
    grandchild->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    // m still has the world scale 2 x 1 x 1.5 = 3, and the parent's 2 is divided out: 3 / 2 = 1.5,
    // although the local scale was 1 just before.
    grandchild->SetWorldRotationAndScale(m);
    ExpectNear(Vector3f(1.5f, 1.5f, 1.5f), grandchild->GetLocalScale(), 1e-5f);
    EXPECT_EQ(grandchild->GetScaleKind(), kUniformScaleTransform);

    // A flat ancestor has no inverse: the scale is kept, not collapsed to 0.
    parent->SetLocalRotation(Quaternionf::identity);
    child->SetLocalRotation(Quaternionf::identity);
    parent->SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    const Vector3f kept = grandchild->GetLocalScale();
    grandchild->SetWorldRotationAndScale(m);
    EXPECT_EQ(kept, grandchild->GetLocalScale());
    EXPECT_EQ(grandchild->GetScaleKind(), kUniformScaleTransform);
}
} // namespace
