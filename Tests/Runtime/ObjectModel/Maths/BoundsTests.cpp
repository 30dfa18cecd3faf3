/*
 * Checks box, ray, plane and sphere geometry, plane culling and renderer bounds, either against
 * numbers worked out by hand or against a simpler calculation made in the test. Box transforms are
 * held against the bounds of eight transformed corners, and the four-lane culling calls against
 * plane-by-plane results. A plane keeps the side where dot(normal, point) + distance is not
 * negative, and a box is a centre with half sizes. Many cases also pin what happens to the outputs
 * on a miss, since that differs from call to call. The renderer test follows the dirty flags
 * through an update into world and game object space.
 */
#include <cmath>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"

namespace
{
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));

// Bounds of the eight transformed corners: what a box transform must give.
AABB BoundsOfTransformedCorners(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    bounds.Init();
    for (const Vector3f& c : corners)
        bounds.Encapsulate(m.MultiplyPoint3(c));
    // Back from min and max to centre and half size: -1 and 3 on one axis give centre 1 and extent
    // 2.
    return AABB((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

void ExpectNear(const AABB& expected, const AABB& actual, float tolerance)
{
    ::ExpectNear(expected.m_Center, actual.m_Center, tolerance);
    ::ExpectNear(expected.m_Extent, actual.m_Extent, tolerance);
}
} // namespace

TEST(Bounds, TransformAABBBoundsTheCorners)
{
    TestRandom random;
    for (int i = 0; i < 10; ++i)
    {
        // Abs keeps the half sizes from going negative, which would turn the box inside out.
        const AABB box(random.NextVector(5.0f), Abs(random.NextVector(3.0f)));
        Matrix4x4f m;
        m.SetTRS(random.NextVector(10.0f), EulerToQuaternion(random.NextVector(3.0f)), Vector3f(2.0f, 0.5f, 1.5f));
        AABB out;
        TransformAABB(box, m, out);
        ExpectNear(BoundsOfTransformedCorners(box, m), out, 1e-4f);

        // Source and destination are the same box here, so the transform must finish with its
        // input before it overwrites it. The result has to equal the separate-output one exactly.
        AABB inPlace = box;
        TransformAABB(inPlace, m, inPlace);
        ExpectNear(out, inPlace, 0.0f);

        const Vector3f position = random.NextVector(4.0f);
        const Quaternionf rotation = EulerToQuaternion(random.NextVector(3.0f));
        Matrix4x4f tr;
        // No scale in this matrix, because the call under test takes only a position and a
        // rotation.
        tr.SetTR(position, rotation);
        AABB byRotation, back;
        TransformAABBByPositionRotation(box, position, rotation, byRotation);
        ExpectNear(BoundsOfTransformedCorners(box, tr), byRotation, 1e-4f);
        // Rotating back restores the centre; the extent can only grow.
        InverseTransformAABB(byRotation, position, rotation, back);
        ::ExpectNear(box.m_Center, back.m_Center, 1e-4f);
        // The small margin absorbs rounding, which could otherwise put a face of the original box
        // just outside.
        EXPECT_TRUE(IsContainedInAABB(box, AABB(back.m_Center, back.m_Extent + Vector3f(1e-4f, 1e-4f, 1e-4f))));
    }
}

TEST(Bounds, MinMaxCornersAndTransform)
{
    const MinMaxAABB box(Vector3f(-1, -2, -3), Vector3f(1, 2, 3));
    Vector3f corners[8];
    // In this order corner 2 is (max x, max y, min z) and corner 7 is (min x, max y, max z).
    // GetAABBCorners below numbers them differently, with corner 7 at the maximum of all axes, so
    // the indices can't be exchanged.
    GetMinMaxAABBCorners(box, corners);
    ::ExpectNear(Vector3f(-1, -2, -3), corners[0], 0.0f);
    ::ExpectNear(Vector3f(1, 2, -3), corners[2], 0.0f);
    ::ExpectNear(Vector3f(-1, 2, 3), corners[7], 0.0f);

    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 0, 0));
    // Makes w = 0.5 * x + 1, which is 0.5 at x = -1. A divide would turn the expected 9 into 18.
    m[3] = 0.5f; // no divide by w
    MinMaxAABB out;
    TransformMinMaxAABBByCorners(box, m, out);
    ::ExpectNear(Vector3f(9, -2, -3), out.m_Min, 0.0f);
    ::ExpectNear(Vector3f(11, 2, 3), out.m_Max, 0.0f);

    // Centre 1 with half sizes 1, 2 and 3 spans (0, -1, -2) to (2, 3, 4).
    GetAABBCorners(AABB(Vector3f(1, 1, 1), Vector3f(1, 2, 3)), corners);
    ::ExpectNear(Vector3f(0, -1, -2), corners[0], 0.0f);
    ::ExpectNear(Vector3f(2, -1, -2), corners[1], 0.0f);
    ::ExpectNear(Vector3f(2, 3, 4), corners[7], 0.0f);
}

TEST(Bounds, PointQueries)
{
    // Points on a face belong to the box.
    EXPECT_TRUE(IsPointInAABB(kUnitBox, Vector3f(0.5f, 0, -0.5f)));
    EXPECT_FALSE(IsPointInAABB(kUnitBox, Vector3f(0.5001f, 0, 0)));
    EXPECT_EQ(0.0f, SqrDistancePointAABB(Vector3f(0.2f, 0.5f, 0), kUnitBox));
    // The point is 1 beyond the box in x, 2 beyond in y and within it in z: 1 + 4 + 0.
    EXPECT_FLOAT_EQ(1.0f + 4.0f, SqrDistancePointAABB(Vector3f(1.5f, -2.5f, 0.1f), kUnitBox));

    Vector3f closest;
    float sqrDistance;
    ClosestPointOnAABB(Vector3f(1.5f, -2.5f, 0.1f), kUnitBox, closest, sqrDistance);
    ::ExpectNear(Vector3f(0.5f, -0.5f, 0.1f), closest, 0.0f);
    EXPECT_FLOAT_EQ(5.0f, sqrDistance);
    // A point inside is its own closest point, at distance 0, and is not pushed out to a face.
    ClosestPointOnAABB(Vector3f(0.1f, 0.2f, 0.3f), kUnitBox, closest, sqrDistance);
    ::ExpectNear(Vector3f(0.1f, 0.2f, 0.3f), closest, 0.0f);
    EXPECT_EQ(0.0f, sqrDistance);

    EXPECT_TRUE(IsContainedInAABB(kUnitBox, kUnitBox));
    // Shifted by 0.1, the box reaches x = 0.6, past the outer face at 0.5.
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(0.1f, 0, 0), kUnitBox.m_Extent), kUnitBox));
}

TEST(Bounds, BoxOverlapStrictAndInclusive)
{
    // Spans x from 0.5 to 1.5, so the two boxes share just the face at 0.5. The strict test
    // rejects that and the inclusive one accepts it.
    const AABB touching(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(kUnitBox, touching));
    const AABB overlapping(Vector3f(0.9f, 0.2f, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, overlapping));
    const AABB apart(Vector3f(1.1f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBAABBInclusive(kUnitBox, apart));

    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const MinMaxAABB b(Vector3f(1, 0.5f, -1), Vector3f(2, 2, 0.5f));
    MinMaxAABB out(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
    // The result takes the larger minimum and the smaller maximum on each axis. In x both are 1,
    // so an intersection without thickness still counts.
    ASSERT_TRUE(IntersectionOfMinMaxAABBs(a, b, out));
    ::ExpectNear(Vector3f(1, 0.5f, 0), out.m_Min, 0.0f);
    ::ExpectNear(Vector3f(1, 1, 0.5f), out.m_Max, 0.0f);
    const MinMaxAABB c(Vector3f(0, 1.5f, 0), Vector3f(1, 2, 1));
    // c starts at y = 1.5, above a's top at 1. On a miss out keeps the result of the call before.
    EXPECT_FALSE(IntersectionOfMinMaxAABBs(a, c, out));
    ::ExpectNear(Vector3f(1, 0.5f, 0), out.m_Min, 0.0f);

    // Centre, then radius. The gap to the face is 0.7, which 0.71 bridges; in float, 1.2f - 0.5f
    // comes out slightly above 0.7f, so the second sphere falls just short.
    const float sphere[4] = {1.2f, 0, 0, 0.71f};
    EXPECT_TRUE(IntersectSphereAABB(kUnitBox, sphere));
    const float farSphere[4] = {1.2f, 0, 0, 0.7f};
    EXPECT_FALSE(IntersectSphereAABB(kUnitBox, farSphere));
}

TEST(Bounds, RayAndSegmentTests)
{
    float tmin = -7, tmax = -7;
    // The results count in lengths of the direction vector, not in units of distance: the faces
    // are 2.5 and 3.5 away, and a direction of length 2 gives 1.25 and 1.75.
    EXPECT_TRUE(IntersectRayAABB(kUnitBox, Ray(Vector3f(-3, 0, 0), Vector3f(2, 0, 0)), tmin, tmax));
    EXPECT_FLOAT_EQ(1.25f, tmin);
    EXPECT_FLOAT_EQ(1.75f, tmax);
    // Inside the box: the entry lies behind the origin.
    EXPECT_TRUE(IntersectRayAABB(kUnitBox, Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), tmin, tmax));
    EXPECT_FLOAT_EQ(-0.5f, tmin);
    // Reset so that the check after the two misses, one with the box behind the ray and one
    // passing beside it, shows that tmin was not written.
    tmin = tmax = -7;
    EXPECT_FALSE(IntersectRayAABB(kUnitBox, Ray(Vector3f(-3, 0, 0), Vector3f(-1, 0, 0)), tmin, tmax));
    EXPECT_FALSE(IntersectRayAABB(kUnitBox, Ray(Vector3f(-3, 2, 0), Vector3f(1, 0, 0)), tmin, tmax));
    EXPECT_EQ(-7.0f, tmin);

    float t = -7;
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), a, b, c, t));
    EXPECT_FLOAT_EQ(2.0f, t);
    // x + y = 1.5 lies beyond the long edge, where x + y = 1. The next two rays miss because one
    // points away and the other runs parallel to the triangle.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.75f, 0.75f, 2), Vector3f(0, 0, -1)), a, b, c, t));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, 1)), a, b, c, t));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0, 0, 2), Vector3f(1, 0, 0)), a, b, c, t));
    EXPECT_FLOAT_EQ(0.5f, TriangleArea(a, b, c));

    const Plane floor(Vector3f(0, 1, 0), -1.0f); // y = 1
    t = -7;
    // A parallel ray leaves t alone.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(1, 0, 0)), floor, t));
    EXPECT_EQ(-7.0f, t);
    // Here the plane is behind the ray: the call returns false but still writes t = -2. A false
    // result therefore doesn't mean that t is unchanged.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, 1, 0)), floor, t));
    EXPECT_FLOAT_EQ(-2.0f, t);
    // Two units down to the plane at a direction length of 2 gives t = 1.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -2, 0)), floor, t));
    EXPECT_FLOAT_EQ(1.0f, t);

    Vector3f hit(7, 7, 7);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(2, 4, 0), floor, hit));
    ::ExpectNear(Vector3f(2, 1, 0), hit, 0.0f);
    // Both ends are above the plane. The segment after it runs parallel to the plane, so neither
    // crosses it.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 2, 0), Vector3f(2, 4, 0), floor, hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 2, 0), Vector3f(5, 2, 0), floor, hit));
}

TEST(Culling, BoxAgainstPlanes)
{
    // Keeps x >= 0, y >= 0 and z <= 10.
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, -1, 10)};
    const AABB inside(Vector3f(2, 2, 2), Vector3f(1, 1, 1));
    // Spans x from -1.5 to 0.5. A box is rejected only when it lies wholly behind some plane, so
    // this one stays.
    const AABB straddling(Vector3f(-0.5f, 2, 2), Vector3f(1, 1, 1));
    const AABB outsideSecond(Vector3f(2, -1.5f, 2), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBPlanes(inside, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanes(straddling, planes, 3));
    EXPECT_FALSE(IntersectAABBPlanes(outsideSecond, planes, 3));
    // With no planes nothing can reject the box, and an empty mask below acts the same way.
    EXPECT_TRUE(IntersectAABBPlanes(outsideSecond, planes, 0));
    EXPECT_TRUE(IntersectAABBPlaneMask(outsideSecond, planes, 0));
    // Bit i selects planes[i]. Mask 0b101 leaves out the second plane, the one this box is behind.
    EXPECT_TRUE(IntersectAABBPlaneMask(outsideSecond, planes, 0b101));
    EXPECT_FALSE(IntersectAABBPlaneMask(outsideSecond, planes, 0b010));

    // A mask with the top bit set ends the walk instead of looping.
    Plane many[32];
    for (Plane& p : many)
        p = Plane(1, 0, 0, 100);
    // The other 31 planes keep both boxes, so only the highest bit can cause a rejection.
    many[31] = Plane(0, 1, 0, 0);
    EXPECT_FALSE(IntersectAABBPlaneMask(outsideSecond, many, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlaneMask(inside, many, 0xFFFFFFFFu));
}

TEST(Culling, OptimizedPlanesPadWithTheLastPlane)
{
    const Plane planes[5] = {Plane(1, 0, 0, 5), Plane(-1, 0, 0, 5), Plane(0, 1, 0, 5), Plane(0, -1, 0, 5),
                             Plane(0, 0, 1, 0)};
    // Planes are stored in groups of four, 16 floats each: four x, four y, four z, then four
    // distances. Five planes need two groups, hence 32 floats and a returned count of 8.
    alignas(16) float optimized[32];
    ASSERT_EQ(8, PrepareOptimizedPlanes(planes, 5, optimized));
    // Lane 0 of the second group holds the fifth plane and lanes 1 to 3 repeat it. Testing a plane
    // again can't change the outcome, so padding this way is harmless.
    for (int lane = 1; lane < 4; ++lane)
    {
        EXPECT_EQ(planes[4].normal.z, optimized[16 + 8 + lane]);
        EXPECT_EQ(planes[4].distance, optimized[16 + 12 + lane]);
    }
    EXPECT_EQ(planes[1].normal.x, optimized[1]);
    // The tests below still use the buffer, so preparing zero planes must leave its contents
    // alone.
    EXPECT_EQ(0, PrepareOptimizedPlanes(planes, 0, optimized));

    const AABB behindLast(Vector3f(0, 0, -3), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBOptimizedPlanes(behindLast, optimized, 8));
    // A count of 4 stops after the first group, before the fifth plane that rejects this box.
    EXPECT_TRUE(IntersectAABBOptimizedPlanes(behindLast, optimized, 4));

    // The four-lane forms agree with the plane-by-plane ones everywhere.
    TestRandom random;
    for (int i = 0; i < 500; ++i)
    {
        const AABB box(random.NextVector(8.0f), Abs(random.NextVector(2.0f)));
        EXPECT_EQ(IntersectAABBPlanes(box, planes, 5), IntersectAABBOptimizedPlanes(box, optimized, 8));
        const float sphere[4] = {box.m_Center.x, box.m_Center.y, box.m_Center.z, box.m_Extent.x};
        // Reference result for the sphere: it is dropped once its centre is further behind some
        // plane than the radius, so a sphere that just touches is kept.
        bool kept = true;
        for (const Plane& p : planes)
            kept = kept && !(p.GetDistanceToPoint(box.m_Center) < -sphere[3]);
        EXPECT_EQ(kept, IntersectSphereOptimizedPlanes(sphere, optimized, 8));
    }
}

TEST(Culling, SphereAgainstTransformedBox)
{
    // Identity and no scale: the plain sphere test.
    TestRandom random;
    const Matrix4x4f identity = Identity4x4();
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f c = random.NextVector(2.0f);
        const float sphere[4] = {c.x, c.y, c.z, std::fabs(random.Next())};
        // The third argument goes with the matrix: 0 here without scale, 1 for the uniform scale
        // and 2 for the stretched and skewed ones below.
        EXPECT_EQ(IntersectSphereAABB(kUnitBox, sphere), IntersectSphereTransformedAABB(kUnitBox, identity, 0, sphere));
    }

    // Uniform scale 2 and a translation: the box spans x in [9, 11].
    Matrix4x4f uniform;
    uniform.SetTRS(Vector3f(10, 0, 0), EulerToQuaternion(Vector3f(0, 0.7f, 0)), Vector3f(2, 2, 2));
    const AABB local(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // The turn is about y, so the box still spans y in [-1, 1]. The gaps are 1.9 and 2.1 against a
    // radius of 2.
    const float nearUniform[4] = {10, 2.9f, 0, 2.0f};
    const float farUniform[4] = {10, 3.1f, 0, 2.0f};
    EXPECT_TRUE(IntersectSphereTransformedAABB(local, uniform, 1, nearUniform));
    EXPECT_FALSE(IntersectSphereTransformedAABB(local, uniform, 1, farUniform));

    // Non-uniform, orthogonal: the box spans y in [-2, 2], x in [-0.5, 0.5].
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(1, 4, 1));
    const float aboveInside[4] = {0, 2.9f, 0, 1.0f};
    const float aboveOutside[4] = {0, 3.1f, 0, 1.0f};
    const float corner[4] = {1.2f, 2.7f, 0, 1.0f}; // 0.7 and 0.7 out: sqrt(0.98) < 1
    // 0.8 out on both axes, sqrt(1.28) = 1.13 from the edge, though each axis alone is within the
    // radius.
    const float cornerFar[4] = {1.3f, 2.8f, 0, 1.0f};
    EXPECT_TRUE(IntersectSphereTransformedAABB(local, stretched, 2, aboveInside));
    EXPECT_FALSE(IntersectSphereTransformedAABB(local, stretched, 2, aboveOutside));
    EXPECT_TRUE(IntersectSphereTransformedAABB(local, stretched, 2, corner));
    EXPECT_FALSE(IntersectSphereTransformedAABB(local, stretched, 2, cornerFar));

    // Skewed: x axis (1, 0, 0), y axis (1, 1, 0). The faces of the slanted
    // box have normals (1, -1, 0)/sqrt2 and (0, 1, 0).
    Matrix4x4f skewed;
    // In box coordinates a point is (x - y, y), so the box covers |x - y| <= 0.5 and |y| <= 0.5.
    // Distances must be taken along the face normals: nearFace is 0.7 out along x, more than its
    // radius, but 0.7 / sqrt(2) = 0.49 from the face.
    skewed.SetBasis(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    const float alongFace[4] = {1.5f, 1.5f, 0, 0.1f}; // on the slanted face's extension, far out in y
    const float offFace[4] = {2.0f, 0.0f, 0, 0.5f};   // 1.06 from the slanted face
    const float nearFace[4] = {1.2f, 0.0f, 0, 0.5f};  // 0.49 from it
    EXPECT_FALSE(IntersectSphereTransformedAABB(local, skewed, 2, alongFace));
    EXPECT_FALSE(IntersectSphereTransformedAABB(local, skewed, 2, offFace));
    EXPECT_TRUE(IntersectSphereTransformedAABB(local, skewed, 2, nearFace));
}

TEST(Culling, NearestBehindPlaneDistance)
{
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 0)};
    // The point is 3 behind the first plane, 1 behind the second and in front of the third; the
    // smallest distance behind wins. Without any plane behind, or without planes, the result is 0.
    EXPECT_FLOAT_EQ(1.0f, GetNearestBehindPlaneDistance(Vector3f(-3, -1, 2), planes, 3));
    EXPECT_EQ(0.0f, GetNearestBehindPlaneDistance(Vector3f(1, 1, 1), planes, 3));
    EXPECT_EQ(0.0f, GetNearestBehindPlaneDistance(Vector3f(-1, -1, -1), planes, 0));
}

namespace
{
// Counts its updates and does the least a renderer must. It leaves the dirty flags alone, so the
// checks on them show that they are cleared outside this override.
class TestRenderer : public BaseRenderer
{
public:
    int updates = 0;
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override
    {
        ++updates;
        TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
    }
};
} // namespace

TEST(RendererBounds, WorldBoundsAndGameObjectSpace)
{
    AABB out(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
    EXPECT_FALSE(GetGameObjectRendererBounds(nullptr, out));
    ExpectNear(AABB::zero, out, 0.0f);

    TestRenderer renderer;
    // A new renderer is already dirty, so even this unsuccessful call runs one update.
    EXPECT_FALSE(GetGameObjectRendererBounds(&renderer, out));
    EXPECT_EQ(1, renderer.updates);

    renderer.m_LocalAABB = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    renderer.m_WorldMatrix.SetTRS(Vector3f(5, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    // Writing the fields directly marks nothing, so the flag is raised by hand; otherwise the old
    // world box would be used.
    renderer.m_BoundsDirty = 1;
    ASSERT_TRUE(GetGameObjectRendererBounds(&renderer, out));
    // The centre goes from 1 to 1 * 2 + 5 = 7, and the half sizes double.
    ExpectNear(AABB(Vector3f(7, 0, 0), Vector3f(2, 4, 6)), out, 0.0f);
    EXPECT_EQ(2, renderer.updates);
    EXPECT_EQ(0, renderer.m_TransformDirty + renderer.m_BoundsDirty);
    // With both flags clear the stored world box is reused, and the update count stays at 2.
    ASSERT_TRUE(GetGameObjectRendererBounds(&renderer, out));
    EXPECT_EQ(2, renderer.updates);

    // The game object sits at x = 5 without scale: its space sees the
    // renderer's scale but not the offset.
    Matrix4x4f worldToLocal;
    worldToLocal.SetTranslate(Vector3f(-5, 0, 0));
    ASSERT_TRUE(GetRendererBoundsInGameObjectSpace(&renderer, worldToLocal, out));
    ExpectNear(AABB(Vector3f(2, 0, 0), Vector3f(2, 4, 6)), out, 0.0f);

    // An empty local box gives false and a zero box, not a point at the transformed centre. No
    // flag is raised here, so m_WorldAABB may still hold the earlier size.
    renderer.m_LocalAABB = AABB(Vector3f(1, 0, 0), Vector3f::zero);
    EXPECT_FALSE(GetRendererBoundsInGameObjectSpace(&renderer, worldToLocal, out));
    ExpectNear(AABB::zero, out, 0.0f);
}
