/*
 * Checks how reflection probes are chosen and blended for a bounding box, and how their renders
 * are queued and carried out. The first group drives a manager by hand: probes are added,
 * RebuildProbeData takes up their settings, and GetBlendInfo fills a block with two probe entries
 * and a weight for the first. The manager is given plain pointers, so a probe has to be removed
 * before it is freed. The second group adds a render manager and quality settings, because Update
 * runs no request until the current quality level allows real-time probes.
 */
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Draws nothing and has no materials. It is there for the probe usage it inherits, which
// GetRendererReflectionProbes reads.
struct PlainRenderer : BaseRenderer
{
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

// Compares bytes, which is stricter than comparing floats: 0 and -0 differ, and any padding
// counts. Infinite extents compare equal as long as their bits match.
bool SameBlock(const ReflectionProbeBlock& a, const ReflectionProbeBlock& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class ReflectionProbesTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel({}); }
    void TearDown() override
    {
        // The manager outlives this body and clears its probes' working
        // textures when it goes: it must no longer hold the freed probes.
        for (const auto& probe : probes)
            manager.RemoveProbe(probe.get());
        // The probes go before the object model, since they point to its game objects.
        probes.clear();
        TearDownObjectModel();
    }

    // A cube probe at the position with a box of the size around it.
    ReflectionProbe& AddProbe(const Vector3f& position, const Vector3f& boxSize, int importance = 1)
    {
        auto probe = std::make_unique<ReflectionProbe>();
        probe->gameObject = objecttest::NewGameObject("probe");
        probe->gameObject->GetTransform()->SetPosition(position);
        probe->boxSize = boxSize;
        probe->importance = importance;
        manager.AddProbe(probe.get());
        probes.push_back(std::move(probe));
        // A probe's settings count only after a rebuild. A test that changes a field later, such
        // as boxProjection, has to call this again.
        manager.RebuildProbeData();
        // The reference stays valid when more probes are added: the vector may move its pointers,
        // but the probes themselves stay put.
        return *probes.back();
    }

    ReflectionProbes manager;
    std::vector<std::unique_ptr<ReflectionProbe>> probes;
};

TEST_F(ReflectionProbesTest, TheDefaultBlockWithoutProbesOrWithUsage0)
{
    // def is compared again after the default intensity has changed, so it has to follow the
    // manager's own block and not be an earlier copy.
    const ReflectionProbeBlock& def = manager.GetDefaultBlock();
    for (const ReflectionProbeBlock::Probe& entry : def.probes)
    {
        // The sign is tested as well, because isinf is also true for negative infinity.
        EXPECT_TRUE(std::isinf(entry.boxExtents.x) && entry.boxExtents.x > 0);
        EXPECT_EQ(entry.boxCenter, Vector3f(0, 0, 0));
        EXPECT_EQ(entry.boxProjection, 0.0f);
    }
    EXPECT_EQ(def.blend0, 0.0f);
    manager.SetDefaultReflection(nullptr, 2.0f);
    EXPECT_EQ(manager.GetDefaultBlock().probes[1].hdrDecode, GetTextureDecodeValuesWithIntensity(0, false, 2.0f))
        << "the default intensity scales the decode values";

    ReflectionProbeBlock out{};
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    manager.GetBlendInfo(bounds, nullptr, 1, out);
    EXPECT_TRUE(SameBlock(out, def)) << "no probes";

    // This box surrounds the bounds, so a lookup that ignored the usage would now give the probe
    // and not the default.
    AddProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    PlainRenderer renderer;
    for (int usage : {0, -1})
    {
        renderer.m_ReflectionProbeUsage = usage;
        ReflectionProbeBlock special{};
        // The manager's own default has a weight of 0. With 0.25 the block passed in can be told
        // from it, which shows that the caller's default is the one handed back.
        special.blend0 = 0.25f;
        GetRendererReflectionProbes(renderer, bounds, special, out);
        EXPECT_TRUE(SameBlock(out, special)) << "usage " << usage << " takes the given default";
    }
}

TEST_F(ReflectionProbesTest, HalfInsideOneProbeBlendsHalfWithTheDefault)
{
    // The size is the full edge length: 2 gives extents of 1, as checked below.
    AddProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbeBlock out{};
    // x from 0 to 2 against the box's -1 to 1: half the volume inside.
    manager.GetBlendInfo(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), nullptr, 2, out);
    // The object's volume is 2 * 2 * 2 = 8 and the shared part 1 * 2 * 2 = 4, so the probe's
    // weight is 4 / 8.
    EXPECT_FLOAT_EQ(out.blend0, 0.5f);
    EXPECT_EQ(out.probes[0].boxExtents, Vector3f(1, 1, 1));
    EXPECT_TRUE(std::memcmp(&out.probes[1], &manager.GetDefaultBlock().probes[1], sizeof(out.probes[1])) == 0)
        << "the other half comes from the default reflection";

    manager.GetBlendInfo(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), nullptr, 2, out);
    EXPECT_FLOAT_EQ(out.blend0, 1.0f) << "entirely inside";
    // These are the bounds that gave 0.5 above. With usage 1 the default isn't blended in, so a
    // single probe that is touched at all takes the full weight.
    manager.GetBlendInfo(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), nullptr, 1, out);
    EXPECT_FLOAT_EQ(out.blend0, 1.0f) << "usage 1 with one probe";
    // The object runs from 8 to 10 in x and the box ends at 1. With no overlap the whole block is
    // the default, its weight of 0 included.
    manager.GetBlendInfo(AABB(Vector3f(9, 0, 0), Vector3f(1, 1, 1)), nullptr, 2, out);
    EXPECT_TRUE(SameBlock(out, manager.GetDefaultBlock())) << "outside every box";
}

TEST_F(ReflectionProbesTest, TwoProbesAreOrderedByImportanceThenVolumeThenDistance)
{
    // The field first is 0 when a is expected in the first entry and 1 for b; blend is the weight
    // expected for that entry.
    struct Case
    {
        const char* what;
        Vector3f centreA, sizeA;
        int importanceA;
        Vector3f centreB, sizeB;
        int importanceB;
        int first;
        float blend;
    };
    const AABB object(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // In the first row a runs from -1.2 to 2.8 in x and still holds the whole object, as b does,
    // so equal shares give 0.5 and the distances 0.8 and 0.2 decide the order. The second row
    // differs only in a's importance, which puts a first with the full weight. In the third, a
    // starts at x = 0 and covers half the object, so b leads.
    const Case cases[] = {
        // Both contain the object; b's centre is nearer. Neither box holds the other.
        {"equal: nearer centre first", {0.8f, 0, 0}, {4, 4, 4}, 1, {0, 0.2f, 0}, {4, 4, 4}, 1, 1, 0.5f},
        {"importance wins", {0.8f, 0, 0}, {4, 4, 4}, 2, {0, 0.2f, 0}, {4, 4, 4}, 1, 0, 1.0f},
        // a covers only half the object: b, with the whole, first.
        {"larger intersection", {1, 0, 0}, {2, 4, 4}, 1, {0, 0, 0}, {4, 4, 4}, 1, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReflectionProbes fresh;
        probes.clear();
        ReflectionProbe a, b;
        a.gameObject = objecttest::NewGameObject("a");
        a.gameObject->GetTransform()->SetPosition(c.centreA);
        a.boxSize = c.sizeA;
        a.importance = c.importanceA;
        b.gameObject = objecttest::NewGameObject("b");
        b.gameObject->GetTransform()->SetPosition(c.centreB);
        b.boxSize = c.sizeB;
        b.importance = c.importanceB;
        fresh.AddProbe(&a);
        fresh.AddProbe(&b);
        fresh.RebuildProbeData();
        ReflectionProbeBlock out{};
        // Usage 1 still mixes two probes, as the 0.5 of the first row shows. What it leaves out is
        // the default reflection.
        fresh.GetBlendInfo(object, nullptr, 1, out);
        const Vector3f expectedFirst = c.first == 0 ? c.centreA : c.centreB;
        // The centres of a and b differ in each row, so the box centre tells which probe came
        // first.
        EXPECT_EQ(out.probes[0].boxCenter, expectedFirst);
        EXPECT_NEAR(out.blend0, c.blend, 1e-5f);
    }
}

TEST_F(ReflectionProbesTest, AnAnchorWithItsOwnProbeForcesItAndBoxProjectionGrowsTheBox)
{
    // The bounds queried below lie wholly inside the second probe's box, from -5 to 5, and nowhere
    // near this one. Without the anchor the second probe would be the one chosen.
    ReflectionProbe& own = AddProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    AddProbe(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    ReflectionProbeBlock out{};
    manager.GetBlendInfo(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), own.gameObject->GetTransform(), 2, out);
    EXPECT_EQ(out.probes[0].boxCenter, Vector3f(50, 0, 0));
    EXPECT_EQ(out.blend0, 1.0f);

    own.boxProjection = true;
    // AddProbe rebuilt the data before boxProjection was set, so the change needs a rebuild of its
    // own.
    manager.RebuildProbeData();
    // An anchor without a probe moves the query to its position.
    GameObject* anchor = objecttest::NewGameObject("anchor");
    anchor->GetTransform()->SetPosition(Vector3f(51, 0, 0));
    // Only the centre of the query moves to the anchor. Its half size of 1 stays, so it runs from
    // 50 to 52 in x and overlaps the first probe's box.
    manager.GetBlendInfo(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), anchor->GetTransform(), 3, out);
    EXPECT_EQ(out.probes[0].probePosition, Vector3f(50, 0, 0));
    EXPECT_EQ(out.probes[0].boxProjection, 1.0f);
    // The union of the box 49..51 and the query 50..52.
    EXPECT_EQ(out.probes[0].boxCenter, Vector3f(50.5f, 0, 0));
    // The union runs from 49 to 52 in x: centre 50.5, half size 1.5. In y and z both boxes run
    // from -1 to 1, so 1 remains. The probe's own position stays at 50, apart from the centre of
    // the grown box.
    EXPECT_EQ(out.probes[0].boxExtents, Vector3f(1.5f, 1, 1));
}

TEST_F(ReflectionProbesTest, RequestsQueueByTimeSlicingAndWaitWhileInProgress)
{
    ReflectionProbe& probe = AddProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    probe.mode = ReflectionProbe::kRealtime;
    const int32_t first = manager.RequestRender(probe, ReflectionProbe::kIndividualFaces, nullptr, false);
    EXPECT_TRUE(probe.renderInProgress);
    EXPECT_EQ(manager.GetQueuedRequestCount(), 8u) << "six faces and two filter steps";
    // The running render's ID is returned even though another kind of time slicing is asked for,
    // so the caller can go on waiting for the same render.
    EXPECT_EQ(manager.RequestRender(probe, ReflectionProbe::kAllFacesAtOnce, nullptr, false), first);
    EXPECT_EQ(manager.GetQueuedRequestCount(), 8u) << "a render in progress is not asked again";
    manager.RequestRender(probe, ReflectionProbe::kAllFacesAtOnce, nullptr, true);
    EXPECT_EQ(manager.GetQueuedRequestCount(), 11u) << "forced: one render and two filter steps more";

    // Requests without time slicing go to a list of their own, which is why the queue still holds
    // 11 afterwards.
    manager.RequestRender(probe, ReflectionProbe::kNoTimeSlicing, nullptr, true);
    manager.RequestRender(probe, ReflectionProbe::kNoTimeSlicing, nullptr, true);
    EXPECT_EQ(manager.GetImmediateRequestCount(), 1u) << "one immediate request per probe";
    EXPECT_TRUE(probe.immediatePending);

    // Without a quality level that allows real-time probes nothing runs.
    manager.Update();
    EXPECT_EQ(manager.GetQueuedRequestCount(), 11u);
    EXPECT_EQ(manager.GetImmediateRequestCount(), 1u);

    ReflectionProbe stranger;
    stranger.mode = ReflectionProbe::kRealtime;
    manager.RequestRender(stranger, ReflectionProbe::kAllFacesAtOnce, nullptr, false);
    EXPECT_EQ(manager.GetQueuedRequestCount(), 11u) << "a probe not in the list is dropped";

    // Takes the probe's requests out of both lists, since a request left behind would refer to a
    // probe the manager no longer holds.
    manager.RemoveProbe(&probe);
    EXPECT_EQ(manager.GetQueuedRequestCount(), 0u);
    EXPECT_EQ(manager.GetImmediateRequestCount(), 0u);
}

TEST_F(ReflectionProbesTest, AnUnknownModeHasNoTextureAndIsReported)
{
    ReflectionProbe& probe = AddProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    probe.mode = 7;
    // Has to exist before the call, so that the message is caught.
    ConsoleCapture console;
    EXPECT_EQ(manager.GetProbeTexture(probe), nullptr);
    EXPECT_EQ(console.CountOf("Unknown probe mode: 7"), 1u);
    probe.mode = ReflectionProbe::kCustom;
    EXPECT_EQ(manager.GetProbeTexture(probe), probe.customTexture);
}
} // namespace

namespace
{
class ReflectionProbeRenderTest : public cameratest::CameraTest
{
protected:
    // Does the bring-up itself and doesn't call CameraTest::SetUp, because QualitySettings has to
    // be among the classes when the object model starts. The base class's TearDown is still used.
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        std::vector<ExtraClass> classes = cameratest::CameraTestClasses();
        classes.push_back(ClassOf<QualitySettings>());
        BringUpObjectModel(classes);
        InitializeRenderManager();
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        ASSERT_NE(quality, nullptr);
        // Makes the current index a valid one: an index of 3 gives four levels. For a negative
        // index one level is made, and the assertion below then ends the set-up before
        // GetCurrentLevel is reached.
        quality->GetLevels().resize(size_t(std::max(quality->GetCurrentIndex(), 0)) + 1);
        ASSERT_GE(quality->GetCurrentIndex(), 0);
        quality->GetCurrentLevel().realtimeReflectionProbes = false;
        SetGameManager(kQualitySettings, quality);
    }
    void TearDown() override
    {
        // The manager slot is emptied before the base class takes down the rest, so it doesn't
        // keep pointing at the settings.
        SetGameManager(kQualitySettings, nullptr);
        cameratest::CameraTest::TearDown();
    }
    QualitySettings* quality = nullptr;
};

TEST_F(ReflectionProbeRenderTest, QueuedRequestsWaitForTheQualityLevelThenRunOneAFrame)
{
    ReflectionProbes manager;
    ReflectionProbe probe;
    probe.gameObject = objecttest::NewGameObject("probe");
    probe.mode = ReflectionProbe::kRealtime;
    probe.resolution = 4;
    probe.hdr = false;
    manager.AddProbe(&probe);
    manager.RequestRender(probe, ReflectionProbe::kAllFacesAtOnce, nullptr, false);
    // All faces at once make one step, and the two filter steps follow it.
    ASSERT_EQ(manager.GetQueuedRequestCount(), 3u);

    manager.Update();
    EXPECT_EQ(manager.GetQueuedRequestCount(), 3u) << "real-time probes are off";
    // The waiting requests were kept, not dropped, so switching the level on is enough and nothing
    // has to be asked again.
    quality->GetCurrentLevel().realtimeReflectionProbes = true;
    manager.Update();
    EXPECT_EQ(manager.GetQueuedRequestCount(), 2u) << "one request a frame";
    EXPECT_EQ(manager.GetPoolSize(), 1u) << "the faces render into a pooled pair";
    ASSERT_NE(probe.workingTextures, nullptr);
    EXPECT_NE(manager.GetProbeCamera(), nullptr);
    // Two filter steps are left, one for each of these updates. Only after the last does the probe
    // count as rendered and hand out its real-time texture.
    manager.Update();
    manager.Update();
    EXPECT_EQ(manager.GetQueuedRequestCount(), 0u);
    EXPECT_FALSE(probe.renderInProgress);
    EXPECT_TRUE(probe.realtimeTextureValid);
    ASSERT_NE(probe.realtimeTexture, nullptr);
    EXPECT_EQ(manager.GetProbeTexture(probe), probe.realtimeTexture);
    EXPECT_EQ(probe.workingTextures, nullptr) << "the pair goes back to the pool";

    // The next render reuses the free pair.
    manager.RequestRender(probe, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    // One update completes the whole render here, faces and filtering together, because it isn't
    // sliced.
    manager.Update();
    EXPECT_EQ(manager.GetPoolSize(), 1u);
    EXPECT_FALSE(probe.immediatePending);
    EXPECT_FALSE(probe.renderInProgress);
}
} // namespace
