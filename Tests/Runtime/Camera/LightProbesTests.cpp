/*
 * Checks how a position becomes a blend of light probes: the walk from cell to cell, the weights,
 * the root solvers and the LightProbes object on top of them. The first tests run free functions
 * on small hand-made sets where probe i holds i + 1, so a blend can be worked out by hand. The
 * cell argument goes both ways: it is the starting hint and returns the cell found, or -1 when the
 * data is empty or corrupt. The fixture tests create real objects and swap the player settings, so
 * they need the object model brought up first.
 */
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Camera/LightProbesTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace lightprobestest;

// Gives the overridden members do-nothing bodies so that a renderer can be made on the stack. The
// probe checks work from its fields, such as m_UseLightProbes and the two lightmap indices.
struct PlainRenderer : BaseRenderer
{
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

// The weights of a tetrahedron are barycentric, so they add up to 1 even if one of them is
// negative.
float WeightSum(const Vector4f& w)
{
    return w.x + w.y + w.z + w.w;
}

TEST(LightProbeInterpolation, APointInsideACellBlendsItsFourProbes)
{
    const LightProbeData data = TwoCells();
    // -1 is no hint, 2 is one past the last cell and 99 far past it. They must give the same
    // result as the good hint 0 and not index the array.
    for (int hint : {-1, 0, 2, 99})
    {
        SCOPED_TRACE(hint);
        int cell = hint;
        SphericalHarmonicsL2 sh;
        Vector4f w;
        // Inside the first cell, nearest probe 0.
        ASSERT_EQ(InterpolateLightProbeSH(data, Vector3f(0.1f, 0.2f, 0.3f), cell, sh, &w), 0);
        EXPECT_EQ(cell, 0);
        EXPECT_GE(w.x, 0.0f);
        EXPECT_GE(w.y, 0.0f);
        EXPECT_GE(w.z, 0.0f);
        EXPECT_GE(w.w, 0.0f);
        EXPECT_NEAR(WeightSum(w), 1.0f, 1e-6f);
        // Seen from probe 3 at (0, 0, 1) the point is (0.1, 0.2, -0.7), so the matrix gives 0.7 -
        // 0.1 - 0.2 = 0.4 for probe 0, then 0.1 and 0.2, which leaves 0.3 for probe 3. The blend
        // is 0.4 + 2 * 0.1 + 3 * 0.2 + 4 * 0.3 = 2.4.
        EXPECT_NEAR(w.x, 0.4f, 1e-6f);
        // Probe i carries i + 1 in every coefficient.
        EXPECT_NEAR(sh.sh[0], 1 * w.x + 2 * w.y + 3 * w.z + 4 * w.w, 1e-5f);
        EXPECT_NEAR(sh.sh[26], sh.sh[0], 1e-6f);
    }
}

// In cell 0 the first point has the weight -0.2 for probe 3 and no other negative one, so the walk
// leaves through face 3, opposite that probe. In cell 1 its weights are 0.6, 0.1, 0.1 and 0.2, and
// the walk stops.
TEST(LightProbeInterpolation, TheWalkCrossesToTheNeighbourAndTheHintRemembersIt)
{
    const LightProbeData data = TwoCells();
    int cell = 0;
    Vector4f w;
    int steps = -1;
    // Below the shared face z = 0: the second cell.
    ASSERT_EQ(FindLightProbeTetrahedron(data, Vector3f(0.1f, 0.1f, -0.2f), cell, w, steps), 1);
    // Steps count crossings, not cells looked at, so a hit in the starting cell is 0.
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(WeightSum(w), 1.0f, 1e-6f);
    EXPECT_EQ(FindLightProbeTetrahedron(data, Vector3f(0.1f, 0.1f, -0.3f), cell, w, steps), 1);
    EXPECT_EQ(steps, 0) << "a slowly moving object stays in its cell";
}

// No cell contains these points, yet the answer is a cell and not -1. For (5, 5, 5) the negative
// weight belongs to probe 0, and face 0 of cell 0 leads back to cell 0, so the walk ends there.
// (0, 0, -9) first crosses face 3 and ends in cell 1.
TEST(LightProbeInterpolation, APointOutsideEveryCellStopsWithinTheCellCount)
{
    const LightProbeData data = TwoCells();
    for (const Vector3f& p : {Vector3f(5, 5, 5), Vector3f(-3, 0, 0), Vector3f(0, 0, -9)})
    {
        int cell = 0;
        Vector4f w;
        int steps = 0;
        const int found = FindLightProbeTetrahedron(data, p, cell, w, steps);
        ASSERT_TRUE(found == 0 || found == 1);
        EXPECT_EQ(cell, found);
        EXPECT_LT(steps, 2) << "bounded by the cell count";
        // The weights are the returned cell's own: starting there gives them.
        int again = found;
        Vector4f w2;
        int steps2 = 0;
        FindLightProbeTetrahedron(data, p, again, w2, steps2);
        EXPECT_EQ(again, found);
        EXPECT_EQ(w2, w);
    }
}

// Cells and positions without coefficients count as no probes too, so both sets must give the same
// answer.
TEST(LightProbeInterpolation, NoProbesGiveAZeroSHAndNoCell)
{
    LightProbeData empty;
    LightProbeData noCoefficients = TwoCells();
    noCoefficients.bakedCoefficients.clear();
    for (const LightProbeData* data : {&empty, &noCoefficients})
    {
        // Cell, coefficients and weights start with junk, so the checks prove that the call
        // overwrites them and does not just return -1.
        int cell = 3;
        SphericalHarmonicsL2 sh;
        for (float& v : sh.sh)
            v = 7.0f;
        Vector4f w(1, 1, 1, 1);
        EXPECT_EQ(InterpolateLightProbeSH(*data, Vector3f(0.1f, 0.1f, 0.1f), cell, sh, &w), -1);
        EXPECT_EQ(cell, -1);
        EXPECT_EQ(w, Vector4f(0, 0, 0, 0));
        for (float v : sh.sh)
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(LightProbeInterpolation, IndicesOutsideTheArraysEndTheWalkWithOneError)
{
    struct Case
    {
        const char* what;
        void (*corrupt)(LightProbeData&);
    };
    // The first two cases break cell 0, where the walk starts. The next two break the link it has
    // to follow, once past the last valid index 1 and once below 0. The last one breaks cell 1,
    // reached after the crossing: -2 as the fourth index marks an outer cell, which needs the hull
    // normals that TwoCells does not fill.
    const Case cases[] = {
        {"probe index past the positions", [](LightProbeData& d) { d.tetrahedra[0].indices[1] = 40; }},
        {"negative probe index", [](LightProbeData& d) { d.tetrahedra[0].indices[2] = -7; }},
        {"neighbour past the cells", [](LightProbeData& d) { d.tetrahedra[0].neighbors[3] = 2; }},
        {"negative neighbour", [](LightProbeData& d) { d.tetrahedra[0].neighbors[3] = -1; }},
        {"outer cell without hull normals", [](LightProbeData& d) { d.tetrahedra[1].indices[3] = -2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightProbeData data = TwoCells();
        c.corrupt(data);
        ConsoleCapture console;
        // One capture spans the three queries, so the single error expected below means that later
        // lookups in the same broken set fail silently.
        for (int query = 0; query < 3; ++query)
        {
            // Set again for each query, because the failed one before it left -1.
            int cell = 0;
            SphericalHarmonicsL2 sh;
            // Below the shared face: the walk must leave cell 0 across face 3.
            EXPECT_EQ(InterpolateLightProbeSH(data, Vector3f(0.1f, 0.1f, -0.2f), cell, sh), -1);
            EXPECT_EQ(cell, -1);
            for (float v : sh.sh)
                ASSERT_EQ(v, 0.0f);
        }
        EXPECT_EQ(console.CountOf("Light probe data is corrupt"), 1u);
    }
}

// An outer cell has no fourth probe, so the fourth weight is exactly 0. Moved out by t = 2, the
// triangle has the corners (0, 0, 2), (1, 0, 2) and (0, 1, 2), and the point has the weights 0.5,
// 0.25 and 0.25 in it, which blend to 1.75.
TEST(LightProbeInterpolation, AnOuterCellProjectsOntoTheHullTriangleMovedOut)
{
    LightProbeData data = OuterCell();
    int cell = 0;
    SphericalHarmonicsL2 sh;
    Vector4f w;
    // t = 2 along the normals (0, 0, 1): the triangle at z = 2.
    ASSERT_EQ(InterpolateLightProbeSH(data, Vector3f(0.25f, 0.25f, 2.0f), cell, sh, &w), 0);
    EXPECT_NEAR(w.x, 0.5f, 1e-6f);
    EXPECT_NEAR(w.y, 0.25f, 1e-6f);
    EXPECT_NEAR(w.z, 0.25f, 1e-6f);
    EXPECT_EQ(w.w, 0.0f);
    EXPECT_NEAR(sh.sh[0], 0.5f * 1 + 0.25f * 2 + 0.25f * 3, 1e-5f) << "three probes";

    // Behind the hull face the walk goes to neighbour 3.
    int steps = 0;
    // Back to the outer cell, so that ending in cell 1 proves a crossing.
    cell = 0;
    FindLightProbeTetrahedron(data, Vector3f(0.25f, 0.25f, -1.0f), cell, w, steps);
    EXPECT_EQ(cell, 1);
}

// The solvers find t in t^3 + a t^2 + b t + c = 0 and in a t^2 + b t + c = 0. An outer cell uses t
// as the distance its hull triangle moves along the normals to reach the point.
TEST(LightProbeOuterCells, CubicAndQuadraticRoots)
{
    // S = 0 (so P = 0): the root is -q - cbrt(2R), not 0 / 0 and not -q
    // alone, which is a root only when R = 0 as well.
    struct Root
    {
        double a, b, c, t;
    };
    // These are all shifted cubes: 3, 3, 9 is (t + 1)^3 = -8, so t = -3. The comparison is exact
    // and allows no rounding.
    for (const Root& k : {Root{3, 3, 1, -1}, Root{0, 0, 0, 0}, Root{0, 0, 8, -2}, Root{3, 3, 9, -3}})
        EXPECT_EQ(SolveLightProbeCubic(k.a, k.b, k.c), k.t) << k.a << " " << k.b << " " << k.c;
    struct Cubic
    {
        double a, b, c;
    };
    // Which root comes back is left open, as -6, 11, -6 has the roots 1, 2 and 3. So t is put back
    // into the equation and the remainder is checked.
    for (const Cubic& k : {Cubic{-6, 11, -6}, Cubic{0, 1, 1}, Cubic{2, -5, 0.5}, Cubic{0, -3, 2}})
    {
        const double t = SolveLightProbeCubic(k.a, k.b, k.c);
        ASSERT_TRUE(std::isfinite(t));
        EXPECT_NEAR(t * t * t + k.a * t * t + k.b * t + k.c, 0.0, 1e-9) << k.a << " " << k.b << " " << k.c;
    }
    struct Quadratic
    {
        double a, b, c, t;
    };
    // With a = 0 the equation is linear, and 2 t - 3 = 0 gives 1.5. If there is no t to solve for
    // (0, 0, 5) or no real root (1, 0, 1), the answer is 0. Of two roots the larger is returned, 4
    // and not -2 in the last case.
    for (const Quadratic& k : {Quadratic{0, 2, -3, 1.5}, Quadratic{0, 0, 5, 0}, Quadratic{1, 0, 1, 0},
                               Quadratic{1, 0, -4, 2}, Quadratic{0.5, -1, -4, 4}})
        EXPECT_DOUBLE_EQ(SolveLightProbeQuadratic(k.a, k.b, k.c), k.t) << k.a << " " << k.b << " " << k.c;
}

// NaN fails every ordered comparison, so a search for negative weights does not notice it.
// Whatever cell is reported, the coefficients must come out as zeros and not as NaN.
TEST(LightProbeInterpolation, DegenerateCellsGiveAClearedSH)
{
    LightProbeData data = TwoCells();
    for (LightProbeTetrahedron& t : data.tetrahedra)
        for (float& m : t.matrix)
            m = std::nanf("");
    int cell = 0;
    SphericalHarmonicsL2 sh;
    InterpolateLightProbeSH(data, Vector3f(0.1f, 0.1f, 0.1f), cell, sh);
    for (float v : sh.sh)
        ASSERT_EQ(v, 0.0f);
}

class LightProbesObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel({ClassOf<LightProbes>(), ClassOf<PlayerSettings>()}); }
    void TearDown() override { TearDownObjectModel(); }
    // Five probes in two cells, without hull normals, so no outer cell can be used with this
    // object.
    static LightProbes* NewProbes()
    {
        auto* probes = objecttest::NewObject<LightProbes>();
        probes->GetData().tetrahedra = TwoCells().tetrahedra;
        probes->GetData().positions = TwoCells().positions;
        probes->GetData().bakedCoefficients = TwoCells().bakedCoefficients;
        return probes;
    }
};

// The array must have one entry per baked probe, five here. A refused call leaves the object as it
// was, so probe 0 still reads its baked 1.
TEST_F(LightProbesObjectTest, ARealtimeArrayOfTheWrongLengthIsNotAttached)
{
    LightProbes& probes = *NewProbes();
    RealtimeProbeOutput output[5] = {};
    output[0].l1[0] = 10.0f;
    EXPECT_FALSE(probes.SetRealtimeProbeData(output, 4));
    EXPECT_FALSE(probes.SetRealtimeProbeData(nullptr, 0)) << "null only while there are no probes";
    SphericalHarmonicsL2 sh;
    probes.GetProbeSH(0, 0, sh);
    EXPECT_EQ(sh.sh[0], 1.0f);

    EXPECT_TRUE(probes.SetRealtimeProbeData(output, 5));
    probes.GetProbeSH(0, 0, sh);
    EXPECT_GT(sh.sh[0], 1.0f) << "the real-time output is added";
    // Valid indices end at 4. sh still holds the result for probe 0, so the zeros prove that it
    // was cleared.
    probes.GetProbeSH(5, 0, sh);
    for (float v : sh.sh)
        ASSERT_EQ(v, 0.0f) << "an index past the coefficients is cleared";

    LightProbes& none = *objecttest::NewObject<LightProbes>();
    EXPECT_TRUE(none.SetRealtimeProbeData(nullptr, 0));
}

TEST_F(LightProbesObjectTest, GammaSpaceConvertsTheBlendAndLinearSpaceKeepsIt)
{
    LightProbes& probes = *NewProbes();
    // Coefficients that the gamma curve changes: probe i has i + 1 in the
    // constant terms, 0.5 in the linear ones.
    for (SphericalHarmonicsL2& sh : probes.GetData().bakedCoefficients)
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k < 4; ++k)
                sh.sh[9 * c + k] = 0.5f;
    const Vector3f p(0.1f, 0.2f, 0.3f);
    SphericalHarmonicsL2 plain;
    int hint = 0;
    // The free function does no colour conversion, so its result is the reference for both
    // outcomes below.
    InterpolateLightProbeSH(probes.GetData(), p, hint, plain);
    SphericalHarmonicsL2 converted = plain;
    converted.ApplyGammaCurve();
    // If the curve left these values alone, the checks below would pass without any conversion.
    ASSERT_NE(converted.sh[0], plain.sh[0]);

    // Each call starts without a hint. EXPECT is used because ASSERT cannot be used in a function
    // that returns a value.
    const auto blend = [&]
    {
        SphericalHarmonicsL2 sh;
        Vector4f w;
        int cell = -1;
        EXPECT_EQ(probes.GetInterpolatedSH(p, 0, cell, w, sh), 0);
        return sh;
    };
    SphericalHarmonicsL2 sh = blend();
    EXPECT_FLOAT_EQ(sh.sh[0], plain.sh[0]) << "no player settings: no conversion";

    auto* settings = static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
    ASSERT_NE(settings, nullptr);
    settings->m_ActiveColorSpace = 0;
    SetGameManager(kPlayerSettings, settings);
    ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 0);
    // converted was made from the finished blend, so the object has to blend first and convert
    // afterwards, not convert each probe.
    sh = blend();
    for (int i = 0; i < 27; ++i)
        EXPECT_FLOAT_EQ(sh.sh[i], converted.sh[i]) << i;
    // A single probe read for rendering is converted as well. Index 9 is the constant term of the
    // second group of nine, 2 before the conversion.
    SphericalHarmonicsL2 one;
    ASSERT_TRUE(probes.GetProbeSHForRendering(1, 0, one));
    SphericalHarmonicsL2 expected = probes.GetData().bakedCoefficients[1];
    expected.ApplyGammaCurve();
    EXPECT_FLOAT_EQ(one.sh[9], expected.sh[9]);
    // Cleared before the object is destroyed, so the manager slot does not keep a pointer to a
    // dead object.
    SetGameManager(kPlayerSettings, nullptr);
    DestroyOneObject(settings);
}

TEST_F(LightProbesObjectTest, ProbeSetsAreFoundByHashAfterTheRebuild)
{
    LightProbes& probes = *NewProbes();
    Hash128 keys[3];
    // Keys 0 and 1 share the first word, so the second must be compared too. Key 2 is smaller than
    // the keys before it, so the list is not in sorted order, yet the lookup must return list
    // positions.
    keys[0].hashData.u64[0] = 5;
    keys[1].hashData.u64[0] = 5;
    keys[1].hashData.u64[1] = 1;
    keys[2].hashData.u64[0] = 1;
    for (const Hash128& key : keys)
        probes.GetProbeSetHashes().push_back(key);
    // Adding to the list does not update the lookup, so RebuildProbeSetMap must follow any change
    // to it.
    EXPECT_EQ(probes.FindProbeSet(keys[0]), -1) << "not before the rebuild";
    probes.RebuildProbeSetMap();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(probes.FindProbeSet(keys[i]), i);
    Hash128 missing;
    // 3 lies between the stored first words 1 and 5, so a search that settled for the nearest key
    // would fail.
    missing.hashData.u64[0] = 3;
    EXPECT_EQ(probes.FindProbeSet(missing), -1);
}

// Usage 1 follows the first flag, usage 2 the second, and usage 0 turns probes off whatever the
// flags say. A real lightmap in either index (0 and 3 here) also turns them off, while 0xFFFF, and
// 0xFFFE in the first index, leave them on.
TEST(LightProbeRenderers, UsageFlagsAndLightmapsDecideWhetherProbesAreUsed)
{
    PlainRenderer renderer;
    struct Case
    {
        int usage;
        bool a, b;
        uint16_t lightmap, dynamicLightmap;
        bool uses;
    };
    const Case cases[] = {
        {1, true, false, 0xFFFF, 0xFFFF, true}, {1, false, true, 0xFFFF, 0xFFFF, false},
        {2, false, true, 0xFFFE, 0xFFFF, true}, {2, true, false, 0xFFFF, 0xFFFF, false},
        {1, true, true, 0, 0xFFFF, false},      {1, true, true, 0xFFFF, 3, false},
        {0, true, true, 0xFFFF, 0xFFFF, false},
    };
    for (const Case& c : cases)
    {
        renderer.m_UseLightProbes = c.usage;
        renderer.m_LightmapIndex = c.lightmap;
        renderer.m_LightmapIndexDynamic = c.dynamicLightmap;
        EXPECT_EQ(RendererUsesLightProbes(renderer, c.a, c.b), c.uses) << c.usage << " " << c.lightmap;
    }

    // Without lightmap settings there are no probes: the ambient is used.
    SphericalHarmonicsL2 ambient, sh;
    // All values differ, so 26 in the last place shows that the ambient was copied to the end and
    // in order.
    for (int i = 0; i < 27; ++i)
        ambient.sh[i] = float(i);
    renderer.m_UseLightProbes = 1;
    GetRendererSHOrAmbient(renderer, Vector3f(0, 0, 0), ambient, true, sh);
    EXPECT_EQ(sh.sh[26], 26.0f);
}
} // namespace
