/*
 * Checks how forward rendering picks, orders and applies the lights of an object. Tests create
 * lights, turn them into camera records and send those through one of several stages: lists sorted
 * by score, the split into pixel, vertex and spherical harmonics groups, or the passes and the
 * device values they set. Expected results are worked out by hand or by a plain loop over the
 * lights. Records are snapshots and light blocks point into the light set, so a light is
 * configured before it is recorded and a set is filled before it is used.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/ObjectLightLists.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace pathtest;

namespace
{
// Value uses the result directly as an array index, so the name has to be one the built-in table
// knows.
int Vector(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

class ForwardLightsTest : public RenderPathTest
{
protected:
    void TearDown() override
    {
        // The manager slot outlives the fixture. Emptying it keeps a later test from reading the
        // pixel light limit that SetPixelLightLimit left there.
        SetGameManager(kQualitySettings, nullptr);
        RenderPathTest::TearDown();
    }

    // Reset comes before the setters because it would overwrite their values with defaults.
    // Activate comes last, so the light already has its position, type and intensity when it goes
    // live. Range is left at its default of 10, which several expected numbers below rely on.
    Light* NewLight(int type, const Vector3f& position, float intensity = 1.0f)
    {
        GameObject* gameObject = objecttest::NewGameObject("light", false);
        objecttest::TransformOf(*gameObject).SetPosition(position);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        light->SetType(type);
        light->SetIntensity(intensity);
        gameObject->Activate();
        return light;
    }

    // A camera light record of the light as culling makes it.
    static CameraLight RecordOf(Light& light)
    {
        // The values are copied here, so a later SetRange or SetRenderMode on the light does not
        // reach the record.
        CameraLight record;
        record.light = &light;
        record.type = light.GetType();
        record.cullingMask = light.GetCullingMask();
        record.renderMode = light.GetRenderMode();
        // Set without any visibility test, so even a light far from the objects counts as on
        // screen.
        record.onScreen = true;
        const Vector3f& p = light.GetWorldPosition();
        record.sphere[0] = p.x;
        record.sphere[1] = p.y;
        record.sphere[2] = p.z;
        record.sphere[3] = light.GetRange();
        // AABB takes a centre and half sizes: a range of 10 gives a box 20 units wide that just
        // encloses the light's sphere.
        record.bounds = AABB(p, Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
        // The colour is left out, so a test can work out a score from the intensity alone.
        record.luminance = light.GetIntensity();
        return record;
    }

    Vector4f Value(const char* name) { return device.GetBuiltinParamValues().vectors[Vector(name)]; }

    void SetPixelLightLimit(int limit)
    {
        // Tests that go through Dispatch set their limit here; those that call AddObjectLights
        // themselves put it in the parameters instead.
        auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, quality);
        quality->GetCurrentLevel().pixelLightCount = limit;
    }
};

// Seven candidates meet a limit of two pixel lights: lights 0 and 1 become pixel lights, 2 to 5
// fill the four vertex places, and light 6 is left for the spherical harmonics.
TEST_F(ForwardLightsTest, CandidatesSplitIntoPixelVertexAndSHGroups)
{
    CameraLightSet set;
    std::vector<ObjectLightEntry> candidates;
    for (int i = 0; i < 7; ++i)
    {
        set.lights.push_back(RecordOf(*NewLight(kLightPoint, Vector3f(float(i), 0, 2))));
        // Scores fall from 7000 to 1000 in steps of 1000, because AddObjectLights is given its
        // candidates in descending order.
        candidates.push_back({i, float(7000 - 1000 * i)});
    }
    set.onScreenPointCount = 7;
    JournalRenderer& renderer = NewRenderer("lit", {});
    VisibleNode node = drawtest::NodeFor(renderer);
    node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    node.localAABB = node.worldAABB;
    SphericalHarmonicsL2 ambient;
    // Starting from zero ambient means that a positive sh[0] later on can come from nothing but
    // the folded light.
    ambient.Clear();
    ForwardLightParameters parameters;
    parameters.pixelLightLimit = 2;
    parameters.ambientSH = &ambient;

    ForwardLightsBuffer buffer;
    AddObjectLights(buffer, candidates.data(), 7, &set, node, parameters);
    const ObjectForwardLights& block = GetObjectForwardLights(buffer, 0);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.pixelLightCount, 2);
    ASSERT_EQ(block.vertexLightCount, 4);
    // The block holds pointers into set.lights, so comparing addresses is enough to identify a
    // light. Adding to the vector after this point could move its records and leave the pointers
    // dangling.
    EXPECT_EQ(block.GetPixelLight(0), &set.lights[0]);
    EXPECT_EQ(block.GetPixelLight(1), &set.lights[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.GetVertexLights()[i], &set.lights[std::size_t(2 + i)]);
    EXPECT_EQ(block.pixelFade, 1.0f) << "gaps too large to fade";
    EXPECT_EQ(block.vertexFade, 1.0f);
    EXPECT_GT(block.sh[0], 0.0f) << "the seventh light is folded into the SH";
    // One object was added, so its variable-sized block has to account for the whole buffer.
    EXPECT_EQ(buffer.size(), block.GetByteSize());

    // Vertex-lit objects take up to eight lights per vertex and nothing else.
    ForwardLightsBuffer vertexLit;
    // The pixel limit of 2 is still set, yet the flag wins: the same seven lights all become
    // vertex lights, and with none left over the ambient term stays zero.
    parameters.flags = kObjectVertexLitFallback;
    AddObjectLights(vertexLit, candidates.data(), 7, &set, node, parameters);
    EXPECT_EQ(GetObjectForwardLights(vertexLit, 0).pixelLightCount, 0);
    EXPECT_EQ(GetObjectForwardLights(vertexLit, 0).vertexLightCount, 7);
    EXPECT_EQ(GetObjectForwardLights(vertexLit, 0).sh[0], 0.0f);
}

TEST_F(ForwardLightsTest, TheLastPixelLightFadesIntoTheVertexGroupWhenScoresAreClose)
{
    CameraLightSet set;
    for (int i = 0; i < 3; ++i)
        set.lights.push_back(RecordOf(*NewLight(kLightPoint, Vector3f(float(i), 0, 2))));
    JournalRenderer& renderer = NewRenderer("lit", {});
    const VisibleNode node = drawtest::NodeFor(renderer);
    ForwardLightParameters parameters;
    parameters.pixelLightLimit = 2;
    struct Case
    {
        float scores[3];
        float pixelFade;
        int vertexCount;
    };
    // The fade is (last - next) / (previous - next + 0.001), with last the final pixel light,
    // previous the one before it and next the first light past the limit. Scores 10, 8, 2 give (8
    // - 2) / (10 - 2 + 0.001) = 6 / 8.001, about 0.75, and light 1 joins light 2 in the vertex
    // group. With 3000 in front the gap is too large, so the fade stays 1 and light 2 is alone
    // there.
    const Case cases[] = {{{10, 8, 2}, 6.0f / 8.001f, 2}, {{3000, 8, 2}, 1.0f, 1}};
    for (const Case& c : cases)
    {
        const ObjectLightEntry candidates[] = {{0, c.scores[0]}, {1, c.scores[1]}, {2, c.scores[2]}};
        ForwardLightsBuffer buffer;
        AddObjectLights(buffer, candidates, 3, &set, node, parameters);
        const ObjectForwardLights& block = GetObjectForwardLights(buffer, 0);
        EXPECT_EQ(block.pixelLightCount, 2) << c.scores[0];
        EXPECT_NEAR(block.pixelFade, c.pixelFade, 1e-5f) << c.scores[0];
        ASSERT_EQ(block.vertexLightCount, c.vertexCount) << c.scores[0];
        // A faded light comes back first among the vertex lights.
        EXPECT_EQ(block.GetVertexLights()[0], c.vertexCount == 2 ? &set.lights[1] : &set.lights[2]);
    }
}

TEST_F(ForwardLightsTest, AFadedPixelLightGoesInFrontOfTheVertexLightsThatFollowIt)
{
    // Two pixel lights, then two to four vertex lights; the faded second
    // pixel light moves to the front of them and at most four stay.
    CameraLightSet set;
    for (int i = 0; i < 6; ++i)
        set.lights.push_back(RecordOf(*NewLight(kLightPoint, Vector3f(float(i), 0, 2))));
    JournalRenderer& renderer = NewRenderer("lit", {});
    const VisibleNode node = drawtest::NodeFor(renderer);
    ForwardLightParameters parameters;
    parameters.pixelLightLimit = 2;
    // The first three scores repeat the fading case of the test above, so the fade is below one
    // whatever the number of candidates after them.
    const ObjectLightEntry candidates[] = {{0, 10.0f}, {1, 8.0f}, {2, 2.0f}, {3, 1.9f}, {4, 1.8f}, {5, 1.7f}};
    struct Case
    {
        int candidateCount;
        std::vector<int> vertexLights;
    };
    // Four candidates leave 2 and 3 as vertex lights, and light 1 in front makes three. Five make
    // exactly four. With six the front insertion would make five, so light 5, the weakest, drops
    // off the end.
    const Case cases[] = {{4, {1, 2, 3}}, {5, {1, 2, 3, 4}}, {6, {1, 2, 3, 4}}};
    for (const Case& c : cases)
    {
        ForwardLightsBuffer buffer;
        AddObjectLights(buffer, candidates, c.candidateCount, &set, node, parameters);
        const ObjectForwardLights& block = GetObjectForwardLights(buffer, 0);
        ASSERT_EQ(block.pixelLightCount, 2) << c.candidateCount;
        // Fading does not take light 1 out of the pixel group; it is listed in both groups.
        EXPECT_EQ(block.GetPixelLight(0), &set.lights[0]) << c.candidateCount;
        EXPECT_EQ(block.GetPixelLight(1), &set.lights[1]) << c.candidateCount;
        EXPECT_LT(block.pixelFade, 1.0f) << c.candidateCount;
        ASSERT_EQ(block.vertexLightCount, int(c.vertexLights.size())) << c.candidateCount;
        for (std::size_t v = 0; v < c.vertexLights.size(); ++v)
            EXPECT_EQ(block.GetVertexLights()[v], &set.lights[std::size_t(c.vertexLights[v])])
                << c.candidateCount << " " << v;
    }
}

TEST_F(ForwardLightsTest, ImportanceBonusesOrderEachObjectsList)
{
    // This light and the unimportant one share position and intensity, so nothing but the render
    // mode can separate them. The important one is dim and farther off: 0.1 / (1 + 0.25 * 16) =
    // 0.02 against 6.4, so without its bonus it would not come first.
    Light* automatic = NewLight(kLightPoint, Vector3f(0, 0, 1), 8.0f);
    Light* important = NewLight(kLightPoint, Vector3f(0, 0, 4), 0.1f);
    important->SetRenderMode(kLightRenderModeImportant);
    Light* unimportant = NewLight(kLightPoint, Vector3f(0, 0, 1), 8.0f);
    unimportant->SetRenderMode(kLightRenderModeNotImportant);
    // At distance 100 with a range of 10 it touches neither node, which leaves three of the four
    // lights in each list.
    Light* far = NewLight(kLightPoint, Vector3f(100, 0, 0));
    CameraLightSet set;
    for (Light* light : {automatic, important, unimportant, far})
        set.lights.push_back(RecordOf(*light));

    JournalRenderer& renderer = NewRenderer("lit", {});
    std::vector<VisibleNode> nodes(2, drawtest::NodeFor(renderer));
    for (VisibleNode& node : nodes)
        node.worldAABB = node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<ObjectLightEntry> entries;
    std::vector<uint32_t> offsets;
    PrepareObjectLightLists(kRenderPathForward, nodes.data(), 2, set, entries, offsets);
    // Offsets hold one value more than there are nodes: the list of node n runs from offsets[n] up
    // to, but not including, offsets[n + 1].
    ASSERT_EQ(offsets, (std::vector<uint32_t>{0, 3, 6}));
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(entries[std::size_t(3 * n)].lightIndex, 1) << "important first";
        EXPECT_EQ(entries[std::size_t(3 * n + 1)].lightIndex, 0);
        EXPECT_EQ(entries[std::size_t(3 * n + 2)].lightIndex, 2) << "unimportant last";
    }
    // The automatic light gets no bonus. Its intensity of 8 at squared distance 1 gives 8 / 1.25 =
    // 6.4.
    EXPECT_NEAR(entries[1].score, 8.0f / (1.0f + 25.0f * 1.0f / 100.0f), 1e-4f);

    // No lights: the outputs stay as they were.
    std::vector<ObjectLightEntry> untouched{{7, 1.0f}};
    PrepareObjectLightLists(kRenderPathForward, nodes.data(), 2, CameraLightSet(), untouched, offsets);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST_F(ForwardLightsTest, ListsOfMixedLightsHoldWhatTheOneLightTestsGive)
{
    // Eleven lights (groups of four and a short one): points near and far,
    // important and not, masked off layer 0, actually lightmapped, a small
    // one whose boxes reach it only at their corners, and a directional
    // light among them.
    struct LightCase
    {
        int type;
        Vector3f position;
        float range, intensity;
        int renderMode;
        std::uint32_t mask;
        bool lightmapped;
    };
    const LightCase cases[] = {
        {kLightPoint, {0, 0, 1}, 10, 1.0f, kLightRenderModeAuto, ~0u, false},
        {kLightPoint, {30, 0, 0}, 5, 2.0f, kLightRenderModeAuto, ~0u, false},
        {kLightDirectional, {0, 5, 0}, 10, 0.5f, kLightRenderModeAuto, ~0u, false},
        {kLightPoint, {4, 2, 0}, 6, 0.2f, kLightRenderModeImportant, ~0u, false},
        {kLightPoint, {-3, 1, 2}, 8, 3.0f, kLightRenderModeNotImportant, ~0u, false},
        {kLightPoint, {1, 1, 1}, 20, 1.0f, kLightRenderModeAuto, ~1u, false},
        {kLightPoint, {2, -1, 0}, 9, 1.5f, kLightRenderModeAuto, ~0u, true},
        {kLightPoint, {2.9f, 2.9f, 0}, 0.6f, 4.0f, kLightRenderModeAuto, ~0u, false},
        {kLightPoint, {-6, -6, 0}, 7, 0.7f, kLightRenderModeAuto, ~0u, false},
        {kLightPoint, {5, -5, 3}, 12, 1.1f, kLightRenderModeAuto, ~0u, false},
        {kLightPoint, {0, 6, -2}, 4, 2.5f, kLightRenderModeAuto, ~0u, false},
    };
    CameraLightSet set;
    for (const LightCase& c : cases)
    {
        Light* light = NewLight(c.type, c.position, c.intensity);
        light->SetRange(c.range);
        light->SetRenderMode(c.renderMode);
        light->SetCullingMask(c.mask);
        light->SetActuallyLightmapped(c.lightmapped);
        set.lights.push_back(RecordOf(*light));
    }
    JournalRenderer& plain = NewRenderer("plain", {});
    JournalRenderer& baked = NewRenderer("baked", {});
    // A lightmap index makes this renderer count as baked, so the light marked as actually
    // lightmapped is left out of its lists but stays in those of the plain one.
    baked.m_LightmapIndex = 0;
    // A grid of boxes, every third one turned 45 degrees about z so that its
    // world box reaches past the turned box itself.
    std::vector<VisibleNode> nodes;
    // Seven by seven boxes with centres from -3 to 3. Odd nodes use the baked renderer, and as 2
    // and 3 share no factor, both renderers get turned and unturned boxes.
    for (int i = 0; i < 49; ++i)
    {
        VisibleNode node = drawtest::NodeFor(i % 2 == 0 ? plain : baked);
        const Vector3f centre(float(i % 7) - 3.0f, float(i / 7) - 3.0f, 0.0f);
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        if (i % 3 == 0)
        {
            // The quaternion holds the sine and cosine of 22.5 degrees, half the turn. A unit half
            // size turned by 45 degrees reaches cos 45 + sin 45 = 1.4142135 along x and y, while z
            // keeps its 1.
            node.worldMatrix.SetTRS(centre, Quaternionf(0, 0, 0.38268343f, 0.92387953f), Vector3f(1, 1, 1));
            node.worldAABB = AABB(centre, Vector3f(1.4142135f, 1.4142135f, 1));
        }
        else
        {
            node.worldMatrix.SetTRS(centre, Quaternionf::identity, Vector3f(1, 1, 1));
            node.worldAABB = AABB(centre, Vector3f(1, 1, 1));
        }
        nodes.push_back(node);
    }
    std::vector<ObjectLightEntry> entries;
    std::vector<uint32_t> offsets;
    PrepareObjectLightLists(kRenderPathForward, nodes.data(), int(nodes.size()), set, entries, offsets);
    ASSERT_EQ(offsets.size(), nodes.size() + 1);
    int cornerOnly = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n)
    {
        const VisibleNode& node = nodes[n];
        std::vector<ObjectLightEntry> expected;
        // Walks the lights one at a time with the single-light tests, as a reference for what
        // PrepareObjectLightLists gives for the whole set. Going by rising index also puts equal
        // scores in light order before the stable sort.
        for (std::size_t l = 0; l < set.lights.size(); ++l)
        {
            const CameraLight& light = set.lights[l];
            // Bit 0 of the mask stands for layer 0. The light with mask ~1u fails here for each
            // node, the lightmapped one just for baked nodes.
            if ((node.renderer == &baked && cases[l].lightmapped) || (light.cullingMask & 1u) == 0)
                continue;
            const Vector3f d = Vector3f(light.sphere[0], light.sphere[1], light.sphere[2]) - node.worldAABB.m_Center;
            // A directional light has no position to test against, so it skips both intersection
            // checks and enters each list its mask allows.
            if (light.type == kLightPoint)
            {
                if (!IntersectSphereAABB(node.worldAABB, light.sphere))
                    continue;
                // A sphere that contains the box centre surely hits the box, so the exact test
                // matters just beyond that distance. Take the box centred on (2, 1) and the light
                // at (2.9, 2.9) with range 0.6: the world box ends at y = 2.414, about 0.49 away,
                // and passes, but the turned box is about 0.98 away and the light is dropped.
                if (Dot(d, d) > light.sphere[3] * light.sphere[3] &&
                    !IntersectSphereTransformedAABB(node.localAABB, node.worldMatrix, uint32_t(node.transformType),
                                                    light.sphere))
                {
                    ++cornerOnly;
                    continue;
                }
            }
            expected.push_back({int32_t(l), GetObjectLightScore(light, Dot(d, d))});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.score > b.score; });
        ASSERT_EQ(offsets[n + 1] - offsets[n], expected.size()) << "node " << n;
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            const ObjectLightEntry& entry = entries[offsets[n] + k];
            EXPECT_EQ(entry.lightIndex, expected[k].lightIndex) << "node " << n << " entry " << k;
            // Compared exactly, not within a tolerance: scoring lights in groups has to give the
            // same float as GetObjectLightScore gives for one light.
            EXPECT_EQ(entry.score, expected[k].score) << "node " << n << " entry " << k;
        }
    }
    // Guards the scene itself. If no light were dropped by the exact test, the loop above would
    // pass without having exercised it.
    EXPECT_GT(cornerOnly, 0) << "some world boxes reach a light the turned box misses";
}

TEST_F(ForwardLightsTest, EqualScoresKeepTheActiveLightOrderOnTheCallingThreadAndOnJobs)
{
    // Pairs of equally bright lights mirrored about the row of nodes, so
    // that every node sees ties.
    CameraLightSet set;
    for (int i = 0; i < 12; ++i)
    {
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        // Lights 2k and 2k + 1 share x and intensity and sit at y = 2 and y = -2. The nodes lie on
        // y = 0, so both are equally far from each node and score the same. The integer division i
        // / 4 gives intensities 1, 2 and 3, four lights each.
        Light* light = NewLight(kLightPoint, Vector3f(float(i / 2) * 0.5f, side * 2.0f, 0), 1.0f + float(i / 4));
        light->SetRange(40.0f);
        set.lights.push_back(RecordOf(*light));
    }
    JournalRenderer& renderer = NewRenderer("lit", {});
    std::vector<VisibleNode> nodes(300, drawtest::NodeFor(renderer));
    for (std::size_t n = 0; n < nodes.size(); ++n)
        nodes[n].worldAABB = nodes[n].localAABB =
            AABB(Vector3f(float(n % 7) * 0.25f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<ObjectLightEntry> alone;
    std::vector<uint32_t> aloneOffsets;
    PrepareObjectLightLists(kRenderPathForward, nodes.data(), int(nodes.size()), set, alone, aloneOffsets);
    ASSERT_EQ(aloneOffsets.size(), nodes.size() + 1);
    // A range of 40 reaches the whole row, so none of the 300 * 12 entries is culled and the ties
    // stay complete.
    ASSERT_EQ(alone.size(), nodes.size() * 12);
    int ties = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n)
    {
        std::vector<ObjectLightEntry> expected(alone.begin() + std::ptrdiff_t(aloneOffsets[n]),
                                               alone.begin() + std::ptrdiff_t(aloneOffsets[n + 1]));
        // Undoes the order under test by going back to light order, then sorts stably by score.
        // What results is the one order in which ties keep rising light indices.
        std::sort(expected.begin(), expected.end(),
                  [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.lightIndex < b.lightIndex; });
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.score > b.score; });
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ(alone[aloneOffsets[n] + k].lightIndex, expected[k].lightIndex) << n << " " << k;
            ties += k > 0 && expected[k].score == expected[k - 1].score;
        }
    }
    // The six mirrored pairs alone give at least 6 * 300 = 1800 ties, so the bound leaves plenty
    // of room.
    EXPECT_GT(ties, 300) << "the scene has ties";

    // The override goes in before the queue is created, so that the queue can be set up for four
    // processors whatever the machine has.
    SetProcessorCountOverride(4);
    CreateJobQueue();
    // Both outputs start with stale content, which has to be gone afterwards for the sizes and
    // offsets to match.
    std::vector<ObjectLightEntry> jobs{{5, 5.0f}};
    std::vector<uint32_t> jobOffsets{9};
    PrepareObjectLightLists(kRenderPathForward, nodes.data(), int(nodes.size()), set, jobs, jobOffsets);
    // The queue and the override are undone before the checks, because a failed ASSERT returns at
    // once and would leave them in place for later tests.
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    EXPECT_EQ(jobOffsets, aloneOffsets);
    ASSERT_EQ(jobs.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_EQ(jobs[i].lightIndex, alone[i].lightIndex) << i;
        EXPECT_EQ(jobs[i].score, alone[i].score) << i;
    }
}

TEST_F(ForwardLightsTest, ListsKeepTiesSignedZerosAndUnorderedScoresWhereTheInsertionPutsThem)
{
    // Lights in one place, so that the scores order as the luminances do
    // and equal luminances tie exactly.
    const float nan = std::nanf("");
    // In the first case lights 0 and 2 tie at 2, and 1 and 3 at 1, giving the order 0, 2, 1, 3. In
    // the second, -0.0f and 0 compare equal, so lights 1, 3, 5 and 7 keep their order behind 2, 6,
    // 0, 4. A NaN is neither above nor below a number, so where it ends up depends on the
    // insertion steps themselves. The longest case has sixteen values, the most for which the
    // reference sort below is an insertion.
    const std::vector<std::vector<float>> cases = {
        {2, 1, 2, 1},
        {1, -0.0f, 3, 0, 1, -0.0f, 3, 0},
        {1, 2, 3, 4, 5, 6, 7},
        {1, nan, 2, 1, 3, 0.5f, 2},
        {4, 4, 1, -0.0f, 0, 2, 2, 4, 1, -0.0f, 3, 3},
        {1, 3, nan, 2, 2, 5, nan, 1, 4, 0, 3, 2, 6, 1, 2, 7},
    };
    JournalRenderer& renderer = NewRenderer("lit", {});
    std::vector<VisibleNode> nodes(1, drawtest::NodeFor(renderer));
    nodes[0].worldAABB = nodes[0].localAABB = AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        CameraLightSet set;
        for (float luminance : cases[c])
        {
            Light* light = NewLight(kLightPoint, Vector3f(0, 0, 0));
            light->SetRange(10.0f);
            set.lights.push_back(RecordOf(*light));
            // Written straight into the record, so that negative zero and NaN reach the scoring
            // without passing through the light's own setter.
            set.lights.back().luminance = luminance;
        }
        std::vector<ObjectLightEntry> entries;
        std::vector<uint32_t> offsets;
        PrepareObjectLightLists(kRenderPathForward, nodes.data(), 1, set, entries, offsets);
        ASSERT_EQ(entries.size(), cases[c].size()) << c;
        // The scores are taken from the result, so this checks the order alone. Sorting by index
        // first restores the sequence in which the lights went in, since the outcome for ties and
        // NaN depends on it.
        std::vector<ObjectLightEntry> expected = entries;
        std::sort(expected.begin(), expected.end(),
                  [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.lightIndex < b.lightIndex; });
        // Up to sixteen entries the library's sort is its insertion.
        std::sort(expected.begin(), expected.end(),
                  [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.score > b.score; });
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ(entries[k].lightIndex, expected[k].lightIndex) << c << " " << k;
            // An equality check would fail on NaN, which never equals itself, and would not tell
            // -0.0f from 0. The sign bit handles both.
            EXPECT_EQ(std::signbit(entries[k].score), std::signbit(expected[k].score)) << c << " " << k;
        }
    }
}

TEST_F(ForwardLightsTest, ThreePixelLightsDrawTheBasePassOnceAndTheAddPassThreeTimes)
{
    SetPixelLightLimit(3);
    Material* material = NewMaterial(ShaderWithPasses("Test/Lit", {"ForwardBase", "ForwardAdd"}));
    JournalRenderer& renderer = NewRenderer("lit", {material});
    // The render callback captures nothing, so what it uses has to be static. The vector is
    // cleared because statics keep their content if the test runs again in the same process.
    static std::vector<Vector4f> s_Colors;
    static int s_ColorIndex;
    s_Colors.clear();
    s_ColorIndex = Vector("_LightColor0");
    renderer.onRender = [](JournalRenderer&)
    { s_Colors.push_back(GetGfxDevice().GetBuiltinParamValues().vectors[s_ColorIndex]); };
    CameraCullOutput cull;
    AddVisible(cull, renderer, Vector3f(0, 0, 5)).localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // Scores 4, 3.2 and 2.6 around the third light: it fades.
    const float intensities[] = {4.0f, 3.2f, 2.6f, 2.0f};
    // The lights sit at the object's own position, so distance takes nothing off and the scores
    // equal the intensities. The fourth light is over the limit of three and serves as the next
    // score in the fade.
    for (float intensity : intensities)
    {
        Light* light = NewLight(kLightPoint, Vector3f(0, 0, 5), intensity);
        light->SetRange(1000.0f);
        cull.activeLights.lights.push_back(RecordOf(*light));
    }
    cull.activeLights.onScreenPointCount = 4;
    Dispatch(cull);
    // One base draw and three add draws. The fourth light gets no add pass of its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"lit", "lit", "lit", "lit"}));
    ASSERT_EQ(s_Colors.size(), 4u);
    EXPECT_EQ(s_Colors[0], Vector4f(0, 0, 0, 0)) << "no main light in the base pass";
    EXPECT_NEAR(s_Colors[1].x, 4.0f, 1e-4f);
    EXPECT_NEAR(s_Colors[2].x, 3.2f, 1e-4f);
    // 0.6 / 1.201 is about 0.4996, so the third add pass sees a colour of about 1.299 instead of
    // 2.6.
    const float fade = (2.6f - 2.0f) / (3.2f - 2.0f + 0.001f);
    EXPECT_NEAR(s_Colors[3].x, 2.6f * fade, 1e-3f) << "only the last add pass fades";
}

TEST_F(ForwardLightsTest, ALocalLightsAddPassDrawsInsideItsScissorAndTheSavedScissorComesBack)
{
    SetPixelLightLimit(2);
    Material* material = NewMaterial(ShaderWithPasses("Test/Lit", {"ForwardBase", "ForwardAdd"}));
    JournalRenderer& renderer = NewRenderer("lit", {material});
    struct Seen
    {
        bool enabled;
        RectInt rect, viewport;
    };
    static std::vector<Seen> s_Seen;
    s_Seen.clear();
    renderer.onRender = [](JournalRenderer&)
    {
        GfxDevice& current = GetGfxDevice();
        // State is read during the draw because the pass puts the scissor back afterwards, and a
        // check after Dispatch would see just the restored one.
        s_Seen.push_back(Seen{current.IsScissorEnabled(), current.GetScissorRect(), current.GetViewport()});
    };
    CameraCullOutput cull;
    AddVisible(cull, renderer, Vector3f(0, 0, 5)).localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // A point light of range 1 whose sphere covers the view's top right corner.
    Light* light = NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0f);
    light->SetRange(1.0f);
    CameraLight record = RecordOf(*light);
    // Fractions of the viewport, set by hand because RecordOf does not fill them in. A quarter of
    // the 200 pixel width is 50.
    record.screenRect = Rectf(0.75f, 0.5f, 0.25f, 0.5f);
    cull.activeLights.lights.push_back(record);
    cull.activeLights.onScreenPointCount = 1;

    const RectInt saved{3, 4, 50, 60};
    // Deliberately unlike both the viewport and the light's rectangle, so that a pass using the
    // wrong one shows up.
    device.SetScissorRect(saved);
    device.SetViewport(RectInt{10, 20, 200, 100});
    Dispatch(cull);
    ASSERT_EQ(s_Seen.size(), 2u) << "the base pass and one add pass";
    EXPECT_TRUE(s_Seen[0].enabled);
    EXPECT_EQ(s_Seen[0].rect, saved) << "the base pass keeps the saved scissor";
    EXPECT_TRUE(s_Seen[1].enabled);
    const RectInt rect = s_Seen[1].rect, viewport = s_Seen[1].viewport;
    EXPECT_EQ(viewport, (RectInt{10, 20, 200, 100}));
    // The limits ask for a non-empty rectangle inside the viewport and narrower than it, which
    // leaves the exact rounding to whole pixels open.
    EXPECT_GE(rect.x, viewport.x);
    EXPECT_GE(rect.y, viewport.y);
    EXPECT_LE(rect.x + rect.width, viewport.x + viewport.width);
    EXPECT_LE(rect.y + rect.height, viewport.y + viewport.height);
    EXPECT_GT(rect.width, 0);
    EXPECT_LT(rect.width, viewport.width) << "the light's corner, not the whole view";
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect(), saved) << "the saved scissor is back";

    // Without a scissor before, none after.
    device.DisableScissor();
    // The same scene again: the add pass needs its own scissor, but the state to go back to is now
    // disabled.
    Dispatch(cull);
    EXPECT_FALSE(device.IsScissorEnabled());
}

TEST_F(ForwardLightsTest, PerVertexValuesFollowTheLightKinds)
{
    ShaderKeywordSet keywords;
    VertexLightData data[10];
    for (VertexLightData& light : data)
    {
        light.type = kLightPoint;
        light.range = 10.0f;
        // 25 / range² with a range of 10, the same factor a real light reports further down.
        light.quadAtten = 25.0f / 100.0f;
        light.color = ColorRGBAf(1, 1, 1, 1);
    }
    // Index 1 is among the first eight lights, so the spot is kept when ten are cut down to eight,
    // and it alone switches SPOT on.
    data[1].type = kLightSpot;
    data[1].spotAngle = 90.0f;
    data[1].spotDirection = Vector4f(0, 0, 1, 0);
    SetupVertexLights(10, data, device, keywords);
    EXPECT_EQ(Value("orvex_VertexLightParams"), Vector4f(8, 0, 1, 0)) << "at most eight";
    const Vector4f pointAtten = Value("orvex_LightAtten0");
    // The third value is the quadratic factor and the fourth the squared range. The first two are
    // the cone terms: no cosine falls below -1, so a point light has no direction outside its
    // cone.
    EXPECT_EQ(pointAtten, Vector4f(-1, 1, 0.25f, 100.0f));
    const Vector4f spotAtten = Value("orvex_LightAtten1");
    // For a 90 degree cone x is cos 45 = 0.7071, and y is 1 / (cos 22.5 - cos 45) = 1 / 0.2168,
    // about 4.613.
    EXPECT_NEAR(spotAtten.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(spotAtten.y, 4.613f, 1e-3f);
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("SPOT")));

    // A point light's attenuation: k = 25 / range², no fade in the direct form.
    Light* point = NewLight(kLightPoint, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(point->GetVertexLightData().quadAtten, 0.25f);
    // The argument is the squared distance, 25 for a light 5 units away: 1 / (1 + 0.25 * 25) = 1 /
    // 7.25.
    EXPECT_FLOAT_EQ(point->GetAttenuationForDistanceSquared(0.25f * 100.0f), 1.0f / 7.25f);

    // A directional light without cookie leaves the light matrix alone.
    int matrixIndex = -1;
    ASSERT_TRUE(FindBuiltinGlobalMatrix("_LightMatrix0", matrixIndex));
    Matrix4x4f marker;
    // A scale of 3 is a value no light here would write, so reading 3 back shows that the matrix
    // was not touched.
    marker.SetScale(Vector3f(3, 3, 3));
    device.GetBuiltinParamValues().matrices[matrixIndex] = marker;
    Light* sun = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    const CameraLight record = RecordOf(*sun);
    SetupPixelLight(record, 1.0f, device, keywords);
    EXPECT_EQ(device.GetBuiltinParamValues().matrices[matrixIndex][0], 3.0f);
    // A w of 0 marks a direction instead of a position. The unrotated light shines along +z, so
    // the vector back towards it is -z.
    EXPECT_EQ(Value("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("DIRECTIONAL")));
    // The same keyword set had SPOT on after the vertex lights, so this also shows that setting up
    // a pixel light switches the other kinds off.
    EXPECT_FALSE(keywords.IsEnabled(GetShaderKeywordIndex("SPOT")));
    // A point light writes its matrix: 1/range scale.
    SetupPixelLight(RecordOf(*point), 0.5f, device, keywords);
    // A range of 10 gives 0.1, which replaces the marker's 3.
    EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().matrices[matrixIndex][0], 0.1f);
    // The fade of 0.5 scales the white colour in all four components, alpha included.
    EXPECT_EQ(Value("_LightColor0"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(keywords.IsEnabled(GetShaderKeywordIndex("POINT")));
}
} // namespace
