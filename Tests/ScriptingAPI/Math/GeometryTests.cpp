/*
 * Checks the box, ray, plane and rectangle types: how they are built and edited, their comparison
 * and hashing, and the hit queries among them. Queries that return a distance through a reference
 * are given 99 beforehand where it matters, so a test can tell whether the call wrote it. Many
 * cases sit on an edge, where inclusive and exclusive bounds differ.
 */
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::Bounds;
using OrvexEngine::Plane;
using OrvexEngine::Ray;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

// The second argument is the full size, so the box reaches from -0.5 to 0.5 on each axis.
const Bounds kUnitBox(Vector3(0, 0, 0), Vector3(1, 1, 1));

TEST(Bounds, SizesAndEncapsulation)
{
    Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));
    EXPECT_TRUE(b.get_extents().Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(b.get_size().Equals(Vector3(2, 4, 6)));
    EXPECT_TRUE(b.get_min().Equals(Vector3(0, -1, -2)));

    Bounds box = kUnitBox;
    // A point already inside must leave the box exactly as it was.
    box.Encapsulate(Vector3(0.2f, 0.1f, -0.3f));
    EXPECT_TRUE(box.Equals(kUnitBox));
    box.Encapsulate(Vector3(10, 0, 0));
    EXPECT_TRUE(box.get_min().Equals(Vector3(-0.5f, -0.5f, -0.5f)));
    EXPECT_TRUE(box.get_max().Equals(Vector3(10, 0.5f, 0.5f)));
    // This box reaches up to (1, 6, 1), so y and z of the maximum grow while x stays at 10.
    box.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(2, 2, 2)));
    EXPECT_TRUE(box.get_max().Equals(Vector3(10, 6, 1)));
    // Moving the minimum keeps the maximum, so centre and extents both change.
    box.set_min(Vector3(-1, -1, -1));
    EXPECT_TRUE(box.get_max().Equals(Vector3(10, 6, 1)));
    // The amount is added to the full size, so each side moves by half: the minimum goes from -1
    // to -2 and the maximum to (11, 7, 2).
    box.Expand(2);
    EXPECT_TRUE(box.get_min().Equals(Vector3(-2, -2, -2)));
    box.Expand(Vector3(2, 0, 0));
    EXPECT_TRUE(box.get_max().Equals(Vector3(12, 7, 2)));
}

TEST(Bounds, IntersectionAndComparison)
{
    EXPECT_TRUE(kUnitBox.Intersects(Bounds(Vector3(1, 0, 0), Vector3(1, 1, 1)))); // sharing a face
    EXPECT_FALSE(kUnitBox.Intersects(Bounds(Vector3(1.1f, 0, 0), Vector3(1, 1, 1))));
    // Comparisons with NaN are false, so a box with a NaN centre overlaps nothing.
    EXPECT_FALSE(kUnitBox.Intersects(Bounds(Vector3(NAN, 0, 0), Vector3(1, 1, 1))));
    Bounds close(Vector3(3e-6f, 0, 0), Vector3(1, 1, 1));
    // operator== forgives a shift of 3e-6 in the centre; Equals does not.
    EXPECT_TRUE(kUnitBox == close);
    EXPECT_FALSE(kUnitBox.Equals(zelkor::Box(close)));
    // Shifted as unsigned, so bits pushed off the top are simply dropped.
    uint32_t extentsHash = static_cast<uint32_t>(Vector3(0.5f, 0.5f, 0.5f).GetHashCode());
    EXPECT_EQ(kUnitBox.GetHashCode(), Vector3().GetHashCode() ^ static_cast<int32_t>(extentsHash << 2));
    EXPECT_EQ(kUnitBox.ToString()->ToUtf8(), "Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)");
    EXPECT_EQ(kUnitBox.ToString(System::String::New("F2"))->ToUtf8(),
              "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)");
}

TEST(Bounds, EngineQueries)
{
    EXPECT_TRUE(kUnitBox.Contains(Vector3(0.5f, -0.5f, 0)));
    EXPECT_FALSE(kUnitBox.Contains(Vector3(0.6f, 0, 0)));
    EXPECT_EQ(kUnitBox.SqrDistance(Vector3(0.2f, 0, 0)), 0.0f);
    // Distance past the faces: 1.5 - 0.5 = 1 in x and 2.5 - 0.5 = 2 in y, squared and summed.
    EXPECT_FLOAT_EQ(kUnitBox.SqrDistance(Vector3(1.5f, -2.5f, 0)), 1.0f + 4.0f);
    EXPECT_TRUE(kUnitBox.ClosestPoint(Vector3(0.1f, 0.2f, 0.3f)).Equals(Vector3(0.1f, 0.2f, 0.3f)));
    EXPECT_TRUE(kUnitBox.ClosestPoint(Vector3(3, -3, 0.25f)).Equals(Vector3(0.5f, -0.5f, 0.25f)));

    float distance = 99;
    EXPECT_TRUE(kUnitBox.IntersectRay(Ray(Vector3(0, 0, -5), Vector3(0, 0, 1)), distance));
    EXPECT_EQ(distance, 4.5f);
    // From inside the box the call still reports a hit, with a negative distance.
    EXPECT_TRUE(kUnitBox.IntersectRay(Ray(Vector3(), Vector3(0, 0, 1)), distance));
    EXPECT_EQ(distance, -0.5f);
    distance = 99;
    EXPECT_FALSE(kUnitBox.IntersectRay(Ray(Vector3(0, 0, 5), Vector3(0, 0, 1)), distance)); // box behind
    EXPECT_FALSE(kUnitBox.IntersectRay(Ray(Vector3(2, 0, -5), Vector3(0, 0, 1)), distance));
    // Neither miss wrote the distance.
    EXPECT_EQ(distance, 99.0f);
    EXPECT_TRUE(kUnitBox.IntersectRay(Ray(Vector3(0, 0, -5), Vector3(0, 0, 1))));
}

TEST(RayAndPlane, ConstructionAndRaycast)
{
    Ray ray(Vector3(), Vector3(0, 0, 5));
    EXPECT_TRUE(ray.get_direction().Equals(Vector3(0, 0, 1)));
    EXPECT_TRUE(ray.GetPoint(2).Equals(Vector3(0, 0, 2)));
    // A direction this short becomes the zero vector instead of being normalized.
    EXPECT_TRUE(Ray(Vector3(), Vector3(1e-5f, 0, 0)).get_direction().Equals(Vector3()));
    EXPECT_EQ(ray.ToString()->ToUtf8(), "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)");

    // The normal is scaled to length 1 and the distance is minus its dot product with the point,
    // so points on the plane satisfy dot + distance = 0.
    Plane plane(Vector3(0, 2, 0), Vector3(0, 3, 0));
    EXPECT_TRUE(plane.get_normal().Equals(Vector3(0, 1, 0)));
    EXPECT_EQ(plane.get_distance(), -3.0f);
    EXPECT_EQ(Vector3::Dot(plane.normal, Vector3(5, 3, 5)) + plane.distance, 0.0f);
    // The order of the points sets the side the normal faces: (0, 0, 1) cross (1, 0, 0) is (0, 1,
    // 0), and swapping the last two would reverse it.
    Plane fromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_TRUE(fromPoints.get_normal().Equals(Vector3(0, 1, 0)));
    EXPECT_TRUE(Plane(Vector3(0, 0, 4), 2.0f).get_normal().Equals(Vector3(0, 0, 1)));

    // All rays meet the plane y = 3. The distance is written even when there is no hit: upward
    // from y = 5 it is -2.
    struct Case
    {
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), true, 3.0f},
        {Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), false, 0.0f},  // parallel
        {Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), false, -2.0f}, // pointing away
    };
    for (const Case& c : cases)
    {
        float enter = 99;
        EXPECT_EQ(plane.Raycast(c.ray, enter), c.hit);
        EXPECT_FLOAT_EQ(enter, c.enter);
    }
}

TEST(Rect, EdgesContainmentAndOverlap)
{
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles that
    // only share an edge do not overlap.
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(Vector2(0, 0)));
    EXPECT_TRUE(r.Contains(Vector2(9.99f, 5)));
    EXPECT_FALSE(r.Contains(Vector2(10, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
    EXPECT_TRUE(r.get_center().Equals(Vector2(5, 5)));

    Rect edges(2, 3, 4, 5);
    // The minimum setters keep the opposite edge: the right edge stays at 2 + 4 = 6, so the width
    // becomes 5. The maximum setters change only the size.
    edges.set_xMin(1);
    EXPECT_TRUE(edges.Equals(Rect(1, 3, 5, 5)));
    edges.set_yMin(4);
    EXPECT_TRUE(edges.Equals(Rect(1, 4, 5, 4)));
    edges.set_xMax(10);
    edges.set_yMax(10);
    EXPECT_TRUE(edges.Equals(Rect(1, 4, 9, 6)));
    EXPECT_TRUE(edges.get_max().Equals(Vector2(10, 10)));

    Rect withNaN(NAN, 0, 1, 1);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_TRUE(withNaN.Equals(zelkor::Box(withNaN)));
    // Hash order x, width, y, height.
    EXPECT_EQ(Rect(0, 0, 1, 0).GetHashCode(), static_cast<int32_t>(0x3f800000u << 2));
    EXPECT_EQ(Rect(1, 2, 3, 4).ToString()->ToUtf8(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

} // namespace
