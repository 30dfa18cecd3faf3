// Spot lights on the real device through the whole camera path: a spot
// light 10 units above a plane, pointing down, drawn by the Diffuse add
// pass. Its cone (through the light texture at the spot matrix) bounds what
// it lights; with shadows a cube between it and the plane leaves the plane
// what the base pass alone gives, scaled by the strength. The shadowed
// frame is pinned as Tests/Golden/RenderLoops/spot_shadow_frame.png
// (ORVEX_UPDATE_GOLDEN=1 rewrites it). Soft directional shadows collected
// in screen space through the "PCF_5x5" pass close the file.
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/SceneCulling.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/GoldenFrame.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kTolerance = 2;
constexpr float kPi = 3.14159265358979f;

Quaternionf AboutAxis(const Vector3f& axis, float degrees)
{
    const float half = degrees * kPi / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

using Rgb = std::vector<int>;

// The plane under a downward spot light, seen from above at an angle.
class SpotScene
{
public:
    explicit SpotScene(int shadows = 1)
    {
        if (!m_Scene.Ready())
            return;
        RegisterShadowsModule();
        m_Quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, m_Quality);
        QualitySetting& level = m_Quality->GetCurrentLevel();
        level.shadows = shadows;
        level.shadowDistance = 40.0f;
        level.shadowCascades = 1;
        level.shadowResolution = 3;
        level.pixelLightCount = 2;

        m_Scene.SetFlatAmbient(ColorRGBAf(0.25f, 0.25f, 0.25f, 1.0f));
        m_Camera = &m_Scene.NewCamera(Vector3f(0, 9, -9), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        m_Camera->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
        // +z turned about x by 90 degrees points down.
        m_Spot = &m_Scene.NewLight(kLightSpot, Vector3f(0, 10, 0), AboutAxis(Vector3f(1, 0, 0), 90.0f),
                                   ColorRGBAf(1, 1, 1, 1), 4.0f, 20.0f);
        m_Spot->SetSpotAngle(30.0f);
        m_Spot->SetRenderMode(kLightRenderModeImportant);
        m_Material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
        if (m_Material == nullptr)
            return;
        MeshRenderer& plane = m_Scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 10, 10.0f), m_Material,
                                                    Vector3f(0, 0, 0), Quaternionf::identity);
        plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.6f, 1.6f, 1.6f));
        m_Ready = true;
    }
    ~SpotScene() { SetGameManager(kQualitySettings, nullptr); }

    bool Ready() const { return m_Ready; }
    devicescene::DeviceScene& Scene() { return m_Scene; }
    Light& Spot() { return *m_Spot; }
    Camera& GetCamera() { return *m_Camera; }
    QualitySetting& Level() { return m_Quality->GetCurrentLevel(); }

    MeshRenderer& AddCube(const Vector3f& position)
    {
        return m_Scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), m_Material, position,
                                     Quaternionf::identity);
    }

    void Render() { m_Scene.RenderFrame(); }

    Rgb PixelAt(const Vector3f& world)
    {
        const Matrix4x4f worldToClip = m_Camera->GetWorldToClipMatrix();
        const float* m = worldToClip.GetPtr();
        const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
        const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
        const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(m_Scene.Device().ReadbackImage(one, int((x / w + 1.0f) * 0.5f * kWidth),
                                                   int((y / w + 1.0f) * 0.5f * kHeight), 1, 1, 0, 0));
        return Rgb{rgba[0], rgba[1], rgba[2]};
    }

    std::vector<uint8_t> Frame()
    {
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(m_Scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        return image;
    }

private:
    devicescene::DeviceScene m_Scene{3, kWidth, kHeight};
    QualitySettings* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
    Light* m_Spot = nullptr;
    Material* m_Material = nullptr;
    bool m_Ready = false;
};

void ExpectNear(const Rgb& a, const Rgb& b, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[size_t(c)], b[size_t(c)], kTolerance) << what << ", channel " << c;
}

void DrawTheSpotCone()
{
    ConsoleCapture quiet;
    SpotScene scene(0);
    ASSERT_TRUE(scene.Ready());
    // The cone meets the plane at 10 × tan 15° = 2.68 from the axis.
    const Vector3f inside(1, 0, 0), outside(4, 0, 0);
    scene.Render();
    const Rgb litInside = scene.PixelAt(inside), litOutside = scene.PixelAt(outside);
    scene.Spot().SetIntensity(0.0f);
    scene.Render();
    const Rgb baseInside = scene.PixelAt(inside), baseOutside = scene.PixelAt(outside);
    EXPECT_GT(litInside[1], baseInside[1] + 10) << "the add pass lights the pixel inside the cone";
    ExpectNear(litOutside, baseOutside, "outside the cone the base pass alone");

    // Stored angles out of range come repaired, and the cone follows them:
    // 200 becomes 179, which reaches 4 units from the axis.
    scene.Spot().SetIntensity(4.0f);
    scene.Spot().SetSpotAngle(200.0f);
    EXPECT_EQ(scene.Spot().GetSpotAngle(), 179.0f);
    scene.Render();
    EXPECT_GT(scene.PixelAt(outside)[1], baseOutside[1] + 2) << "a 179-degree cone reaches further";
    scene.Spot().SetSpotAngle(0.5f);
    EXPECT_EQ(scene.Spot().GetSpotAngle(), 1.0f);
    scene.Render();
    ExpectNear(scene.PixelAt(inside), baseInside, "a 1-degree cone misses the pixel 1 unit from the axis");

    // A range of 0 draws no add pass at all.
    scene.Spot().SetSpotAngle(30.0f);
    scene.Spot().SetRange(0.0f);
    scene.Render();
    ExpectNear(scene.PixelAt(inside), baseInside, "a spot light of range 0 lights nothing");
}

void DrawTheSpotShadow()
{
    ConsoleCapture quiet;
    SpotScene scene(1);
    ASSERT_TRUE(scene.Ready());
    scene.AddCube(Vector3f(0, 3, 0));
    scene.Spot().SetShadows(1);
    // Straight under the cube, and inside the cone beside its shadow (the
    // cube's shadow on the plane is 10/7 wide: 0.72 from the axis).
    const Vector3f shadowed(0.2f, 0, 0.2f), beside(1.8f, 0, 0);
    scene.Render();
    const Rgb full = scene.PixelAt(shadowed), fullBeside = scene.PixelAt(beside);
    const std::vector<uint8_t> frame = scene.Frame();

    ShadowSettings half = scene.Spot().GetShadowSettings();
    half.m_Strength = 0.5f;
    scene.Spot().SetShadowSettings(half);
    scene.Render();
    const Rgb halfShadowed = scene.PixelAt(shadowed);

    scene.Spot().SetShadows(0);
    scene.Render();
    const Rgb unshadowed = scene.PixelAt(shadowed), unshadowedBeside = scene.PixelAt(beside);
    scene.Spot().SetIntensity(0.0f);
    scene.Render();
    const Rgb base = scene.PixelAt(shadowed), baseBeside = scene.PixelAt(beside);

    ExpectNear(full, base, "in the shadow the base pass alone");
    EXPECT_GT(fullBeside[1], baseBeside[1] + 10) << "beside the shadow the add pass lights";
    ExpectNear(fullBeside, unshadowedBeside, "beside the shadow as without shadows");
    for (int c = 0; c < 3; ++c)
    {
        const size_t i = size_t(c);
        EXPECT_NEAR(halfShadowed[i] - base[i], (unshadowed[i] - base[i]) / 2.0, kTolerance)
            << "strength 0.5 keeps half the add term, channel " << c;
    }

    // A range of 0 makes no shadow map and draws no add pass.
    scene.Spot().SetIntensity(4.0f);
    scene.Spot().SetShadows(1);
    scene.Spot().SetRange(0.0f);
    const int jobs = GetShadowMapJobRunCount();
    scene.Render();
    EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "no shadow map for a range of 0";
    ExpectNear(scene.PixelAt(beside), baseBeside, "no add pass for a range of 0");

    goldenframe::ExpectMatches(frame, kWidth, kHeight, std::string(ORVEX_RENDERLOOPS_GOLDEN) + "/spot_shadow_frame.png",
                               kTolerance + 1);
}

// A second directional light with shadows, beside a brighter shadowed sun
// straight above (the main light, whose shadow falls under the cube): the
// second light's add pass compares in its own depth map.
void DrawASecondDirectionalShadow()
{
    ConsoleCapture quiet;
    SpotScene scene(1);
    ASSERT_TRUE(scene.Ready());
    scene.Spot().SetIntensity(0.0f);
    scene.Spot().SetEnabled(false);
    Light& sun = scene.Scene().NewLight(kLightDirectional, Vector3f(0, 5, 0), AboutAxis(Vector3f(1, 0, 0), 90.0f),
                                        ColorRGBAf(1, 1, 1, 1), 0.6f);
    sun.SetRenderMode(kLightRenderModeImportant);
    sun.SetShadows(1);
    // Down at 45 degrees towards +x.
    Light& second = scene.Scene().NewLight(kLightDirectional, Vector3f(0, 5, 0),
                                           AboutAxis(Vector3f(0, 1, 0), 90.0f) * AboutAxis(Vector3f(1, 0, 0), 45.0f),
                                           ColorRGBAf(1, 1, 1, 1), 0.5f);
    second.SetRenderMode(kLightRenderModeImportant);
    second.SetShadows(1);
    scene.AddCube(Vector3f(0, 2, 0));
    // The cube's centre shadows (2, 0, 0); its mirror image is lit.
    const Vector3f shadowed(2, 0, 0), lit(-2, 0, 0);
    scene.Render();
    const Rgb withShadows = scene.PixelAt(shadowed), litWith = scene.PixelAt(lit);
    second.SetShadows(0);
    scene.Render();
    const Rgb without = scene.PixelAt(shadowed), litWithout = scene.PixelAt(lit);
    second.SetIntensity(0.0f);
    scene.Render();
    const Rgb dark = scene.PixelAt(shadowed);
    ExpectNear(withShadows, dark, "the second light's shadow leaves what the sun alone gives");
    ExpectNear(litWith, litWithout, "outside the shadow as without shadows");
    EXPECT_GT(without[1], dark[1] + 10) << "the second light reaches the point without shadows";
}

// The renderer a caster callback puts back into the light's casters.
const BaseRenderer* s_HiddenCaster = nullptr;

void AddHiddenCaster(IndexList* casters, const SceneCullingLists* lists)
{
    for (int list = 0; list < kRendererListCount; ++list)
        for (int node = 0; node < lists->counts[list]; ++node)
        {
            IndexList& out = casters[list];
            if (lists->nodes[list][node].renderer != s_HiddenCaster || out.size >= out.reservedSize)
                continue;
            if (std::find(out.indices, out.indices + out.size, node) == out.indices + out.size)
                out.indices[out.size++] = node;
        }
}

void DummyCasterCallback(IndexList*, const SceneCullingLists*) {}

// A cube on a layer the camera does not draw casts no shadow, until a
// caster callback adds it.
void DrawACasterAddedByACallback()
{
    ConsoleCapture quiet;
    SpotScene scene(1);
    ASSERT_TRUE(scene.Ready());
    MeshRenderer& cube = scene.AddCube(Vector3f(0, 3, 0));
    cube.GetGameObject().SetLayer(5);
    scene.GetCamera().SetCullingMask(~(1u << 5));
    scene.Spot().SetShadows(1);
    const Vector3f shadowed(0.2f, 0, 0.2f);
    scene.Render();
    const Rgb culled = scene.PixelAt(shadowed);

    s_HiddenCaster = &cube;
    CallbackList<ShadowCasterCallback>& callbacks = GetShadowCasterCallbacks();
    ASSERT_TRUE(callbacks.Register(&AddHiddenCaster));
    scene.Render();
    const Rgb added = scene.PixelAt(shadowed);
    scene.Spot().SetIntensity(0.0f);
    scene.Render();
    const Rgb base = scene.PixelAt(shadowed);
    EXPECT_GT(culled[1], base[1] + 10) << "the culled cube casts nothing";
    ExpectNear(added, base, "the added caster's shadow leaves the base pass alone");

    // The list holds 32 functions; the 33rd is refused with the report.
    while (callbacks.GetCount() < uint32_t(kMaxCallback))
        ASSERT_TRUE(callbacks.Register(&DummyCasterCallback));
    EXPECT_FALSE(callbacks.Register(&DummyCasterCallback));
    EXPECT_EQ(callbacks.GetCount(), uint32_t(kMaxCallback));
    EXPECT_EQ(quiet.CountOf("Callback registration failed. Increase kMaxCallback."), 1u);
    while (callbacks.GetCount() > 0)
        callbacks.Unregister(callbacks[0]);
}

// Two cameras of one frame with one shadowed spot light: one shadow-map job,
// the second camera's receivers as the first's; the next frame makes its
// own map.
void ShareTheSpotShadowBetweenCameras()
{
    ConsoleCapture quiet;
    SpotScene scene(1);
    ASSERT_TRUE(scene.Ready());
    auto* time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
    ASSERT_NE(time, nullptr);
    SetGameManager(kTimeManager, time);
    scene.AddCube(Vector3f(0, 3, 0));
    scene.Spot().SetShadows(1);
    const Vector3f shadowed(0.2f, 0, 0.2f), beside(1.8f, 0, 0);

    int jobs = GetShadowMapJobRunCount();
    scene.Render();
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 1);
    const Rgb one = scene.PixelAt(shadowed), oneBeside = scene.PixelAt(beside);

    // The same view again, drawn after the first camera over its image.
    Camera& second = scene.Scene().NewCamera(Vector3f(0, 9, -9), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    second.GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
    second.SetDepth(1.0f);
    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render();
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 1) << "one job for both cameras";
    ExpectNear(scene.PixelAt(shadowed), one, "the second camera's shadow");
    ExpectNear(scene.PixelAt(beside), oneBeside, "the second camera's lit receiver");

    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render();
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 1) << "the next frame makes its own map";
    ReleaseCachedShadowData();
    SetGameManager(kTimeManager, nullptr);
}

void ChooseTheSoftCollectorPass()
{
    ConsoleCapture quiet;
    SpotScene scene(2);
    ASSERT_TRUE(scene.Ready());
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderCaps = 30;
    caps.disableSoftShadows = 0;
    const int soft = ChooseShadowCollectorPass(2);
    EXPECT_GT(soft, 0) << "the \"PCF_5x5\" pass";
    EXPECT_EQ(ChooseShadowCollectorPass(1), 0) << "hard shadows";
    caps.shaderCaps = 20;
    EXPECT_EQ(ChooseShadowCollectorPass(2), 0) << "below level 30";
    caps.shaderCaps = 30;
    caps.disableSoftShadows = 1;
    EXPECT_EQ(ChooseShadowCollectorPass(2), 0) << "soft shadows off on the device";
    caps.disableSoftShadows = 0;
    scene.Level().shadows = 1;
    EXPECT_EQ(ChooseShadowCollectorPass(2), 0) << "a quality level of hard shadows";
    scene.Level().shadows = 2;
    scene.Level().shadowDistance = 0.0f;
    EXPECT_EQ(ChooseShadowCollectorPass(2), 0) << "no shadow distance";
}

// The distinct green values of the plane along a line across the edge of a
// cube's directional shadow, collected in screen space.
std::set<int> ValuesAcrossTheShadowEdge(int shadowType)
{
    SpotScene scene(2);
    EXPECT_TRUE(scene.Ready());
    if (!scene.Ready())
        return {};
    GetGraphicsCaps().supportsScreenSpaceShadows = 1;
    scene.Level().shadowResolution = 0;
    scene.Level().shadowDistance = 20.0f;
    scene.Spot().SetEnabled(false);
    // Down at 60 degrees towards +x: the floating cube's shadow spans x from
    // 0.37 to 1.65 and z from -0.5 to 0.5.
    Light& sun = scene.Scene().NewLight(kLightDirectional, Vector3f(0, 5, 0),
                                        AboutAxis(Vector3f(0, 1, 0), 90.0f) * AboutAxis(Vector3f(1, 0, 0), 60.0f),
                                        ColorRGBAf(1, 1, 1, 1), 1.0f);
    sun.SetShadows(shadowType);
    scene.AddCube(Vector3f(0, 1.5f, 0));
    scene.Render();
    // Across the shadow's edge at z = -0.5, well into the light and the shadow.
    std::set<int> values;
    for (int i = 0; i <= 90; ++i)
        values.insert(scene.PixelAt(Vector3f(1.0f, 0, -1.5f + 1.8f * float(i) / 90.0f))[1]);
    return values;
}

void FilterTheSoftShadowEdge()
{
    ConsoleCapture quiet;
    const std::set<int> hard = ValuesAcrossTheShadowEdge(1);
    const std::set<int> soft = ValuesAcrossTheShadowEdge(2);
    // One comparison (filtered bilinearly by the device) against 25.
    EXPECT_LE(hard.size(), 3u) << "shadow or light, at most one step between";
    EXPECT_GE(soft.size(), hard.size() + 2) << "the filter's steps between shadow and light";
    EXPECT_EQ(*soft.begin(), *hard.begin()) << "the same full shadow";
    EXPECT_EQ(*soft.rbegin(), *hard.rbegin()) << "the same full light";
}
} // namespace

TEST(SpotLightFrame, TheAddPassLightsInsideTheConeOnly)
{
    RunInChildProcess([] { DrawTheSpotCone(); });
}

TEST(SpotLightFrame, ACubeShadowsTheSpotLightByItsStrength)
{
    RunInChildProcess([] { DrawTheSpotShadow(); });
}

TEST(SpotLightFrame, ASecondShadowedDirectionalLightDarkensItsAddPass)
{
    RunInChildProcess([] { DrawASecondDirectionalShadow(); });
}

TEST(SpotLightFrame, ACasterCallbackAddsACasterTheCameraCulledAway)
{
    RunInChildProcess([] { DrawACasterAddedByACallback(); });
}

TEST(SpotLightFrame, CamerasOfOneFrameShareTheSpotShadowMap)
{
    RunInChildProcess([] { ShareTheSpotShadowBetweenCameras(); });
}

TEST(SoftShadowFrame, SoftShadowsCollectThroughTheFilterPassWhereTheDeviceAllows)
{
    RunInChildProcess([] { ChooseTheSoftCollectorPass(); });
}

TEST(SoftShadowFrame, TheFilterPassGivesStepsAcrossTheShadowEdge)
{
    RunInChildProcess([] { FilterTheSoftShadowEdge(); });
}
