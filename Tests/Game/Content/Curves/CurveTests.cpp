// The spline path through its points, its clamping and its refusal of short
// arrays, and the Bezier curves' points and derivatives.
#include "Game/Content/Curves/SplinePath.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::CubicBezier;
using Quenmoor::QuadraticBezier;
using Quenmoor::SplinePath;
using PointArray = SplinePath::PointArray;

// Inputs are plain vectors, turned into runtime arrays by Path, and results are compared per axis
// within a tolerance.
class CurveTest : public gameworld::GameTest
{
protected:
    static PointArray* Path(const std::vector<Vector3>& points)
    {
        PointArray* array = PointArray::New(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = points[i];
        return array;
    }
    static void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

// The first and last points just shape the curve, which runs from index 1 to the last but one.
const std::vector<Vector3> kFive = {Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(3, -1, 2), Vector3(4, 5, 1),
                                    Vector3(7, 0, -3)};

TEST_F(CurveTest, ThePathPassesThroughItsInnerPointsAndClampsItsParameter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t count;
        float t;
        int32_t expected;
    };
    // expected is an index into kFive. Four points give one segment, from 1 to 2; five give two,
    // from 1 to 3, which meet at point 2 when t is 0.5. A t outside 0 to 1 lands on the nearer
    // end, and NaN, which fails every comparison, must land on the start.
    const Case cases[] = {
        {4, 0.0f, 1},  {4, 1.0f, 2}, {5, 0.0f, 1},   {5, 0.5f, 2}, {5, 1.0f, 3},
        {4, -3.0f, 1}, {5, 7.0f, 3}, {5, -0.01f, 1}, {5, nan, 1},  {5, 1.0001f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " points at t " << c.t);
        PointArray* path = Path(std::vector<Vector3>(kFive.begin(), kFive.begin() + c.count));
        ExpectNear(SplinePath::Interpolate(path, c.t), kFive[c.expected]);
    }
}

TEST_F(CurveTest, ThePathIsSmoothAcrossSegmentsAndItsVelocityIsItsDerivative)
{
    PointArray* path = Path(kFive);
    // Two segments: t = 0.5 joins them, where the curve must not kink.
    const float h = 1e-3f;
    // The samples lie on either side of the joint, 0.002 apart in t and so 0.004 apart in segment
    // parameter. The expected tangent is half of (3, 3, 1), that is (1.5, 1.5, 0.5).
    const Vector3 before = SplinePath::Interpolate(path, 0.5f - h);
    const Vector3 after = SplinePath::Interpolate(path, 0.5f + h);
    // Catmull-Rom tangent at the joint is half the chord of its neighbours.
    ExpectNear((after - before) * (1.0f / (2.0f * h * 2.0f)), 0.5f * (kFive[3] - kFive[1]), 2e-2f);
    // Two values fall in each segment and none near 0.5, so both samples come from the same
    // polynomial. Velocity is measured per segment parameter; per unit of t it would be twice as
    // large here.
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f})
    {
        SCOPED_TRACE(t);
        // The segment parameter runs twice as fast as t over two segments.
        const Vector3 slope =
            (SplinePath::Interpolate(path, t + h) - SplinePath::Interpolate(path, t - h)) * (1.0f / (2.0f * h * 2.0f));
        ExpectNear(SplinePath::Velocity(path, t), slope, 2e-2f);
    }
}

TEST_F(CurveTest, APathOfFewerThanFourPointsIsAnArgumentError)
{
    // An empty array counts as too short, whereas null is reported by its own exception type.
    for (int32_t count = 0; count < 4; ++count)
    {
        SCOPED_TRACE(count);
        PointArray* path = Path(std::vector<Vector3>(kFive.begin(), kFive.begin() + count));
        EXPECT_THROW(SplinePath::Interpolate(path, 0.5f), zelkor::Thrown<System::ArgumentException>);
        EXPECT_THROW(SplinePath::Velocity(path, 0.5f), zelkor::Thrown<System::ArgumentException>);
    }
    EXPECT_THROW(SplinePath::Interpolate(nullptr, 0.5f), zelkor::Thrown<System::ArgumentNullException>);
}

TEST_F(CurveTest, TheTwoConstructorsMakeAFreshArrayOrShareTheGivenOne)
{
    PointArray* source = Path(kFive);
    // Given just an array, the constructor takes its length but not its contents: point 1 is (1,
    // 2, 0) in the source and zero in the new array.
    auto* fresh = zelkor::New<SplinePath>(source);
    EXPECT_NE(fresh->points, source);
    EXPECT_EQ(fresh->pointCount, 5);
    ExpectNear((*fresh->points)[1], Vector3(0, 0, 0));
    auto* shared = zelkor::New<SplinePath>(source, 3);
    EXPECT_EQ(shared->points, source);
    // The count is stored as given, although the shared array holds five points.
    EXPECT_EQ(shared->pointCount, 3);
}

TEST_F(CurveTest, BezierCurvesRunFromStartToEndWithTheirPolynomialDerivatives)
{
    const Vector3 start(0, 0, 0), end(8, 0, 4), c1(2, 6, 0), c2(6, -2, 8);
    // Both ends come before the control points in the constructors.
    auto* cubic = zelkor::New<CubicBezier>(start, end, c1, c2);
    auto* quadratic = zelkor::New<QuadraticBezier>(start, end, c1);
    ExpectNear(cubic->GetPoint(0.0f), start);
    ExpectNear(cubic->GetPoint(1.0f), end);
    // With these points the middle is (32, 12, 28) / 8 = (4, 1.5, 3.5); the quadratic's is (3, 3,
    // 1).
    ExpectNear(cubic->GetPoint(0.5f), (start + 3.0f * c1 + 3.0f * c2 + end) * (1.0f / 8.0f));
    ExpectNear(quadratic->GetPoint(0.0f), start);
    ExpectNear(quadratic->GetPoint(1.0f), end);
    ExpectNear(quadratic->GetPoint(0.5f), 0.25f * start + 0.5f * c1 + 0.25f * end);
    const float h = 1e-3f;
    // At 0 and 1 one sample lies outside the range, at -0.001 or 1.001. GetPoint must therefore
    // not clamp as the spline path does, or the measured slope would come out at about half.
    for (float t : {0.0f, 0.25f, 0.6f, 1.0f})
    {
        SCOPED_TRACE(t);
        ExpectNear(cubic->GetDerivative(t), (cubic->GetPoint(t + h) - cubic->GetPoint(t - h)) * (1.0f / (2.0f * h)),
                   2e-2f);
        ExpectNear(quadratic->GetDerivative(t),
                   (quadratic->GetPoint(t + h) - quadratic->GetPoint(t - h)) * (1.0f / (2.0f * h)), 2e-2f);
    }
}

} // namespace
