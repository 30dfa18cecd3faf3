/*
 * Checks the frustum geometry helpers against points worked out by hand: corner extraction, depth
 * slices and their bounding spheres, polygon clipping, projected bounds and the volume that can
 * cast shadows into a box. The camera cases start from CameraFrustum, which supplies view-space
 * corners looking down negative z, with 0 to 3 on the near plane and 4 to 7 on the far plane in
 * matching order. Small exact inputs use a tolerance of zero, while the random cases check bounds
 * that must hold for whatever values are drawn.
 */
#include <cmath>
#include <vector>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/Frustum.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"

namespace
{
// Returns through the array because ASSERT_TRUE needs a void function. A failed inverse leaves
// this helper but not the calling test.
void CameraFrustum(float fov, float zNear, float zFar, Vector3f points[8])
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(fov, 1.0f, zNear, zFar);
    ASSERT_TRUE(Matrix4x4f::InvertFull(projection, inverse));
    GetFrustumPoints(inverse, points);
}

// The tolerance widens the box on all six sides, so points computed to lie on a face still pass
// after rounding.
bool InsideBox(const Vector3f& p, const MinMaxAABB& box, float tolerance)
{
    return p.x >= box.m_Min.x - tolerance && p.x <= box.m_Max.x + tolerance && p.y >= box.m_Min.y - tolerance &&
           p.y <= box.m_Max.y + tolerance && p.z >= box.m_Min.z - tolerance && p.z <= box.m_Max.z + tolerance;
}
} // namespace

TEST(Frustum, PointsOfAnInversePerspective)
{
    Vector3f points[8];
    CameraFrustum(60.0f, 1.0f, 10.0f, points);
    // Half the 60 degree angle at distance 1 gives tan 30 = 0.577. At distance 10 the half extent
    // is ten times that, 5.77, as expected of corner 6 below.
    const float nearHalf = std::tan(30.0f * 3.1415927f / 180.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(-1.0f, points[i].z, 1e-5f);
        EXPECT_NEAR(-10.0f, points[i + 4].z, 1e-4f);
    }
    ExpectNear(Vector3f(-nearHalf, -nearHalf, -1), points[0], 1e-5f);
    ExpectNear(Vector3f(nearHalf, -nearHalf, -1), points[1], 1e-5f);
    ExpectNear(Vector3f(nearHalf * 10, nearHalf * 10, -10), points[6], 1e-4f);

    Matrix4x4f flat = Identity4x4();
    // These four elements are the bottom row, which yields w. With it zeroed each corner has w =
    // 0, and the result must be the zero vector instead of a division by zero.
    flat[3] = flat[7] = flat[11] = flat[15] = 0.0f;
    GetFrustumPoints(flat, points);
    for (const Vector3f& p : points)
        ExpectNear(Vector3f::zero, p, 0.0f);
}

TEST(Frustum, SlicesAndTheirSpheres)
{
    Vector3f points[8], slice[8];
    CameraFrustum(60.0f, 1.0f, 101.0f, points);
    // Fractions run along the depth range: 0.1 of the 100 units from 1 to 101 puts the slice's far
    // plane at z = -11. A near fraction of 0 must return the original corner exactly.
    GetFrustumSlicePoints(points, 0.0f, 0.1f, slice);
    ExpectNear(points[2], slice[2], 0.0f);
    EXPECT_NEAR(-11.0f, slice[5].z, 1e-3f);

    // At this angle the sphere across the far diagonal holds the near corners while the far
    // distance is at most five times the near one. The ratios here are 3, 31 and 101, so both
    // shapes of slice are covered.
    for (float tFar : {0.02f, 0.3f, 1.0f})
    {
        GetFrustumSlicePoints(points, 0.0f, tFar, slice);
        Vector3f center;
        float radius;
        CalculateSliceBoundingSphere(slice, center, radius);
        for (const Vector3f& p : slice)
            EXPECT_LE(Magnitude(p - center), radius * (1.0f + 1e-4f));
    }

    // Points 0 and 3 lie inside the sphere on the diameter 5-7 of a deep slice.
    GetFrustumSlicePoints(points, 0.5f, 1.0f, slice);
    Vector3f center;
    float radius;
    // The slice runs from z = -51 to -101. Its far diagonal gives a radius near 82.5, and corner 0
    // is about 65 from that centre, so the sphere must not grow beyond the diagonal.
    CalculateSliceBoundingSphere(slice, center, radius);
    ExpectNear((slice[5] + slice[7]) * 0.5f, center, 1e-3f);
}

TEST(Frustum, CircumscribedSphere)
{
    const Vector3f c(1, -2, 3);
    // Each offset has length 2, the last because 1.44 + 2.56 = 4. The third point lies off the
    // plane of the others, which is what makes the sphere through all four unique.
    const Vector3f p[4] = {c + Vector3f(2, 0, 0), c + Vector3f(0, 2, 0), c + Vector3f(0, 0, -2),
                           c + Vector3f(-1.2f, -1.6f, 0)};
    Vector3f center;
    float radius;
    CircumscribedSphere(p, center, radius);
    ExpectNear(c, center, 1e-5f);
    EXPECT_NEAR(2.0f, radius, 1e-5f);
}

TEST(Frustum, SpotLightPyramid)
{
    Matrix4x4f light;
    light.SetTR(Vector3f(1, 2, 3), Quaternionf::identity);
    Vector3f out[5];
    GetSpotLightPyramidPoints(4.0f, 2.0f, light, out);
    // The apex is the light's position. The base lies 4 along z and reaches 2 to each side, so
    // corner 1 is (1, 2, 3) + (-2, -2, 4) and corner 3 is its diagonal opposite.
    ExpectNear(Vector3f(1, 2, 3), out[0], 0.0f);
    ExpectNear(Vector3f(-1, 0, 7), out[1], 0.0f);
    ExpectNear(Vector3f(3, 4, 7), out[3], 0.0f);
}

TEST(Frustum, ClipPolygonAgainstPlane)
{
    const Plane keepPositiveX(1, 0, 0, 0);
    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    Vector3f out[6], crossings[8];
    // The -1 shows that the call itself sets outCount. crossingCount has to start at zero.
    int outCount = -1, crossingCount = 0;
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, keepPositiveX, outCount, out, crossingCount, crossings));
    ASSERT_EQ(4, outCount);
    // Edge 0-1 enters the kept side at x = 0 and edge 2-3 leaves it there, so the output is
    // crossing, corner 1, corner 2, crossing, still in winding order.
    ExpectNear(Vector3f(0, -1, 0), out[0], 0.0f);
    ExpectNear(Vector3f(1, -1, 0), out[1], 0.0f);
    ExpectNear(Vector3f(1, 1, 0), out[2], 0.0f);
    ExpectNear(Vector3f(0, 1, 0), out[3], 0.0f);
    ASSERT_EQ(2, crossingCount);
    ExpectNear(Vector3f(0, -1, 0), crossings[0], 0.0f);
    ExpectNear(Vector3f(0, 1, 0), crossings[1], 0.0f);

    // Wholly behind: nothing, and no crossing points.
    const Vector3f behind[3] = {Vector3f(-3, 0, 0), Vector3f(-2, 1, 0), Vector3f(-2, -1, 0)};
    EXPECT_FALSE(ClipPolygonAgainstPlane(3, behind, keepPositiveX, outCount, out, crossingCount, crossings));
    EXPECT_EQ(0, outCount);
    // The 2 is left from the first clip: a rejected polygon does not reset the crossing count.
    EXPECT_EQ(2, crossingCount);
    // Two vertices make no polygon, so the call fails even though square[1] is on the kept side.
    EXPECT_FALSE(ClipPolygonAgainstPlane(2, square, keepPositiveX, outCount, out, crossingCount, crossings));
    EXPECT_EQ(0, outCount);
}

TEST(Frustum, ProjectedBoundsStayInsideClipSpace)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    // Matches the near distance of 1. Clipping here before the divide keeps w at 1 or more, so no
    // vertex at or behind the eye reaches the projection.
    const Plane inFront(0, 0, -1, -1); // z <= -1
    // More polygons and vertices than a fixed scratch of 64 and 128 would hold.
    std::vector<Vector3f> vertices;
    std::vector<std::uint8_t> counts;
    TestRandom random;
    for (int k = 0; k < 100; ++k)
    {
        for (int i = 0; i < 3; ++i)
            vertices.push_back(random.NextVector(50.0f));
        counts.push_back(3);
    }
    MinMaxAABB bounds;
    bounds.Init();
    ProjectClippedPolygonsBounds(vertices.data(), counts.data(), int(counts.size()), inFront, projection, bounds);
    // Many vertices project outside the view, for example (40, 0, -10) to x = 4, so these limits
    // hold only if the result is confined to clip space.
    EXPECT_GE(bounds.m_Min.x, -1.0f);
    EXPECT_GE(bounds.m_Min.y, -1.0f);
    EXPECT_LE(bounds.m_Max.x, 1.0f);
    EXPECT_LE(bounds.m_Max.y, 1.0f);
    EXPECT_LT(bounds.m_Min.z, bounds.m_Max.z);

    // A small quad in front of the camera bounds to its own projection.
    const Vector3f quad[4] = {Vector3f(-1, -1, -4), Vector3f(1, -1, -4), Vector3f(1, 1, -4), Vector3f(-1, 1, -4)};
    const std::uint8_t quadCount[1] = {4};
    // Starting over keeps the triangles' bounds out of the quad's result.
    bounds.Init();
    ProjectClippedPolygonsBounds(quad, quadCount, 1, inFront, projection, bounds);
    // A corner at x = 1 and depth 4 projects to 1 / 4 = 0.25. Depth is zeroed on both sides
    // because only x and y are compared.
    ExpectNear(Vector3f(-0.25f, -0.25f, 0), Vector3f(bounds.m_Min.x, bounds.m_Min.y, 0), 1e-6f);
    ExpectNear(Vector3f(0.25f, 0.25f, 0), Vector3f(bounds.m_Max.x, bounds.m_Max.y, 0), 1e-6f);
}

TEST(Frustum, CasterVolume)
{
    Vector3f frustum[8];
    CameraFrustum(60.0f, 1.0f, 10.0f, frustum);
    const Vector3f down(0, -1, 0);

    FrustumPointArray out;
    // The frustum reaches y = 5.77 at most, far from this box, so clipping leaves nothing to
    // extrude.
    const MinMaxAABB elsewhere(Vector3f(100, 100, 100), Vector3f(110, 110, 110));
    ClipFrustumToBoundsAndExtrude(frustum, down, elsewhere, out);
    EXPECT_TRUE(out.empty());

    // A scene box around the far half of the frustum: every kept point lies
    // in the box, and the extruded ones on its top face (against the light).
    const MinMaxAABB scene(Vector3f(-20, -2, -20), Vector3f(20, 3, -5));
    ClipFrustumToBoundsAndExtrude(frustum, down, scene, out);
    ASSERT_FALSE(out.empty());
    bool sawExtruded = false;
    for (const Vector3f& p : out)
    {
        EXPECT_TRUE(InsideBox(p, scene, 1e-3f));
        sawExtruded = sawExtruded || std::fabs(p.y - 3.0f) < 1e-4f;
    }
    EXPECT_TRUE(sawExtruded);

    // A twisted frustum (corners in random places) never writes past the
    // fixed polygon buffers.
    TestRandom random;
    for (int i = 0; i < 200; ++i)
    {
        for (Vector3f& p : frustum)
            p = random.NextVector(30.0f);
        // Emptied first, so the points checked below come from this round alone.
        out.clear();
        ClipFrustumToBoundsAndExtrude(frustum, Normalize(random.NextVector()), scene, out);
        for (const Vector3f& p : out)
            EXPECT_TRUE(InsideBox(p, scene, 1e-2f));
    }
}
