// Shadowed spot and point lights on the light pre-pass (2) and deferred
// shading (3) paths, against the forward path (1) on the real device: a
// plane, a cube under a downward spot light and a cube beside a point
// light, both lights casting shadows of strength 1. In each light's shadow
// the plane reads as with that light off; elsewhere the paths read as the
// forward frame. Each case runs in a fresh process: the display
// framebuffer takes its size from the first context. The frame of each
// path is pinned as Tests/Golden/RenderLoops/local_shadows_path<N>.png
// (ORVEX_UPDATE_GOLDEN=1 rewrites them).
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kTolerance = 3;
constexpr float kPi = 3.14159265358979f;

using Rgb = std::vector<int>;

Quaternionf AboutAxis(const Vector3f& axis, float degrees)
{
    const float half = degrees * kPi / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

class LocalShadowScene
{
public:
    // renderPathCaps: the device draws paths 2 and 3 (else as path 1).
    explicit LocalShadowScene(bool renderPathCaps) : m_Scene(3, kWidth, kHeight, renderPathCaps)
    {
        if (!m_Scene.Ready())
            return;
        RegisterShadowsModule();
        m_Quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, m_Quality);
        QualitySetting& level = m_Quality->GetCurrentLevel();
        level.shadows = 1;
        level.shadowDistance = 40.0f;
        level.shadowCascades = 1;
        level.shadowResolution = 3;
        level.pixelLightCount = 2;

        m_Scene.SetFlatAmbient(ColorRGBAf(0.25f, 0.25f, 0.25f, 1.0f));
        m_Camera = &m_Scene.NewCamera(Vector3f(-2, 10, -10), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        m_Camera->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
        // +z turned about x by 90 degrees points down.
        m_Spot = &m_Scene.NewLight(kLightSpot, Vector3f(0, 10, 0), AboutAxis(Vector3f(1, 0, 0), 90.0f),
                                   ColorRGBAf(1, 1, 1, 1), 4.0f, 20.0f);
        m_Spot->SetSpotAngle(30.0f);
        m_Point = &m_Scene.NewLight(kLightPoint, Vector3f(-5, 4, 0), Quaternionf::identity,
                                    ColorRGBAf(1.0f, 0.9f, 0.8f, 1), 3.0f, 8.0f);
        for (Light* light : {m_Spot, m_Point})
        {
            light->SetRenderMode(kLightRenderModeImportant);
            light->SetShadows(1);
        }
        m_Material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
        if (m_Material == nullptr)
            return;
        MeshRenderer& plane = m_Scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 10, 10.0f), m_Material,
                                                    Vector3f(0, 0, 0), Quaternionf::identity);
        plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.6f, 1.6f, 1.6f));
        m_Scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), m_Material, Vector3f(0, 3, 0),
                              Quaternionf::identity);
        m_Scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), m_Material, Vector3f(-5, 2, 0),
                              Quaternionf::identity);
        m_Ready = true;
    }
    ~LocalShadowScene() { SetGameManager(kQualitySettings, nullptr); }

    bool Ready() const { return m_Ready; }
    Light& Spot() { return *m_Spot; }
    Light& Point() { return *m_Point; }
    Camera& GetCamera() { return *m_Camera; }
    devicescene::DeviceScene& Scene() { return m_Scene; }
    QualitySetting& Level() { return m_Quality->GetCurrentLevel(); }

    void Render(int path)
    {
        m_Camera->SetRenderingPath(path);
        m_Scene.RenderFrame();
        if (const char* dump = std::getenv("DEFERRED_DUMP"))
        {
            std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
            ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
            EXPECT_TRUE(m_Scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
            SaveImageToPNGFile(readback, std::string(dump) + "-" + std::to_string(m_Dumps++) + "-path" +
                                             std::to_string(path) + ".png");
        }
    }

    std::vector<uint8_t> Frame()
    {
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(m_Scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        return image;
    }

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

private:
    devicescene::DeviceScene m_Scene;
    QualitySettings* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
    Light* m_Spot = nullptr;
    Light* m_Point = nullptr;
    Material* m_Material = nullptr;
    bool m_Ready = false;
    int m_Dumps = 0;
};

void ExpectNear(const Rgb& a, const Rgb& b, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[size_t(c)], b[size_t(c)], kTolerance) << what << ", channel " << c;
}

// Under the spot light's cube, beside it in the cone, outside the cone;
// under the point light's cube and beside it.
const Vector3f kSpotShadowed(0.2f, 0, 0.2f), kSpotBeside(1.8f, 0, 0), kOutsideCone(4.0f, 0, -3.0f);
const Vector3f kPointShadowed(-4.8f, 0, 0.2f), kPointBeside(-2.5f, 0, -1.5f);

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// The frame against its golden, within the tolerance per channel.
void ExpectGolden(const std::vector<uint8_t>& frame, int path)
{
    const std::string golden =
        std::string(ORVEX_RENDERLOOPS_GOLDEN) + "/local_shadows_path" + std::to_string(path) + ".png";
    if (std::getenv("ORVEX_UPDATE_GOLDEN") != nullptr)
    {
        std::vector<uint8_t> copy = frame;
        ImageReference image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, copy.data());
        std::filesystem::create_directories(ORVEX_RENDERLOOPS_GOLDEN);
        ASSERT_TRUE(SaveImageToPNGFile(image, golden));
    }
    std::vector<uint8_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPng(golden, expected, width, height)) << golden;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    // The file holds the last read-back row first.
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 4; ++x)
            if (x % 4 != 3)
                worst = std::max(worst, std::abs(int(frame[size_t(y) * kWidth * 4 + size_t(x)]) -
                                                 int(expected[size_t(kHeight - 1 - y) * kWidth * 4 + size_t(x)])));
    EXPECT_LE(worst, kTolerance) << "against " << golden;
}

const std::vector<Vector3f> kPoints = {kSpotShadowed, kSpotBeside, kOutsideCone, kPointShadowed, kPointBeside};

std::vector<Rgb> ReadPoints(LocalShadowScene& scene, int path)
{
    scene.Render(path);
    std::vector<Rgb> pixels;
    for (const Vector3f& point : kPoints)
        pixels.push_back(scene.PixelAt(point));
    return pixels;
}

// The forward reference comes from a device without the render-path
// switch, as the shipped player draws.
void WriteForwardPixels(const std::string& file)
{
    ConsoleCapture quiet;
    LocalShadowScene scene(false);
    ASSERT_TRUE(scene.Ready());
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (const Rgb& pixel : ReadPoints(scene, 1))
        std::fprintf(out, "%d %d %d\n", pixel[0], pixel[1], pixel[2]);
    std::fclose(out);
    ExpectGolden(scene.Frame(), 1);
}

void ShadowedLocalLightsMatchForward(int path, const std::string& file)
{
    ConsoleCapture quiet;
    std::vector<Rgb> forward;
    std::FILE* in = std::fopen(file.c_str(), "r");
    ASSERT_NE(in, nullptr);
    Rgb pixel(3);
    while (std::fscanf(in, "%d %d %d", &pixel[0], &pixel[1], &pixel[2]) == 3)
        forward.push_back(pixel);
    std::fclose(in);
    ASSERT_EQ(forward.size(), kPoints.size());

    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    const int runs = GetRenderPathLoopRuns(path);
    const std::vector<Rgb> frame = ReadPoints(scene, path);
    EXPECT_EQ(GetRenderPathLoopRuns(path), runs + 1) << "the dispatch ran the path's loop";
    ExpectGolden(scene.Frame(), path);
    const std::string where = "path " + std::to_string(path);
    for (size_t i = 0; i < kPoints.size(); ++i)
        ExpectNear(frame[i], forward[i], where + " as forward at point " + std::to_string(i));

    scene.Spot().SetEnabled(false);
    const std::vector<Rgb> spotOff = ReadPoints(scene, path);
    scene.Spot().SetEnabled(true);
    scene.Point().SetEnabled(false);
    const std::vector<Rgb> pointOff = ReadPoints(scene, path);
    ExpectNear(frame[0], spotOff[0], where + ": in the spot light's shadow as without it");
    ExpectNear(frame[2], spotOff[2], where + ": outside the spot light's cone as without it");
    EXPECT_GT(frame[1][1], spotOff[1][1] + 10) << where << ": the spot light lights its cone";
    ExpectNear(frame[3], pointOff[3], where + ": in the point light's shadow as without it");
    EXPECT_GT(frame[4][1], pointOff[4][1] + 10) << where << ": the point light lights beside its cube";
}

void RunAgainstForward(int path)
{
    const std::string file = ::testing::TempDir() + "deferred-local-shadows-" + std::to_string(path) + ".txt";
    RunInChildProcess([&] { WriteForwardPixels(file); });
    RunInChildProcess([&] { ShadowedLocalLightsMatchForward(path, file); });
    std::remove(file.c_str());
}

const Matrix4x4f& BuiltinMatrix(int index)
{
    return GetGfxDevice().GetBuiltinParamValues().matrices[index];
}

const Vector4f& BuiltinVector(int index)
{
    return GetGfxDevice().GetBuiltinParamValues().vectors[index];
}

// What the lights publish for their receivers: the point light its
// position and 1 / range, the spot light the forward path's matrix.
void PublishedShadowValues()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    const ShadowParamIndices& p = GetShadowParamIndices();
    scene.Render(3);
    const Vector4f range = BuiltinVector(p.lightPositionRange);
    EXPECT_EQ(range.x, -5.0f);
    EXPECT_EQ(range.y, 4.0f);
    EXPECT_EQ(range.z, 0.0f);
    EXPECT_EQ(range.w, 1.0f / 8.0f);

    // The spot light alone sets the matrix on either path.
    scene.Point().SetShadows(0);
    scene.Render(1);
    const Matrix4x4f forward = BuiltinMatrix(p.worldToShadow[0]);
    for (int path : {3, 2})
    {
        scene.Render(path);
        const Matrix4x4f& matrix = BuiltinMatrix(p.worldToShadow[0]);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix.GetPtr()[i], forward.GetPtr()[i], 1e-5f) << "path " << path << ", element " << i;
    }
}

// A second camera of the frame takes the maps the first made; the next
// frame makes its own. Shadow type 0 or quality shadows 0 draw no map and
// leave the plane lit under the cubes.
void MapsAreReusedInTheFrameAndSkippedWithoutShadows()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    auto* time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
    ASSERT_NE(time, nullptr);
    SetGameManager(kTimeManager, time);
    int jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "one map per light";
    const Rgb shadowed = scene.PixelAt(kSpotShadowed), pointShadowed = scene.PixelAt(kPointShadowed);

    Camera& second = scene.Scene().NewCamera(Vector3f(-2, 10, -10), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    second.GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
    second.SetDepth(1.0f);
    second.SetRenderingPath(3);
    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "the second camera reuses both maps";
    ExpectNear(scene.PixelAt(kSpotShadowed), shadowed, "the second camera's spot shadow");
    ExpectNear(scene.PixelAt(kPointShadowed), pointShadowed, "the second camera's point shadow");
    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "the next frame makes its own maps";
    ReleaseCachedShadowData();
    SetGameManager(kTimeManager, nullptr);
    second.SetEnabled(false);

    scene.Spot().SetShadows(0);
    scene.Point().SetShadows(0);
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "shadow type 0 draws no map";
    const Rgb unshadowed = scene.PixelAt(kSpotShadowed), pointUnshadowed = scene.PixelAt(kPointShadowed);
    EXPECT_GT(unshadowed[1], shadowed[1] + 10);
    EXPECT_GT(pointUnshadowed[1], pointShadowed[1] + 10);

    scene.Spot().SetShadows(1);
    scene.Point().SetShadows(1);
    scene.Level().shadows = 0;
    for (int path : {3, 2})
    {
        jobs = GetShadowMapJobRunCount();
        scene.Render(path);
        EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "quality shadows 0 draw no map, path " << path;
        ExpectNear(scene.PixelAt(kSpotShadowed), unshadowed, "quality shadows 0 leave the spot light unshadowed");
    }

    // A range of 0 or one not finite: no map and no light.
    scene.Level().shadows = 1;
    scene.Spot().SetEnabled(false);
    scene.Render(3);
    const Rgb spotOff = scene.PixelAt(kSpotBeside);
    scene.Spot().SetEnabled(true);
    scene.Point().SetEnabled(false);
    for (float range : {0.0f, INFINITY})
    {
        scene.Spot().SetRange(range);
        jobs = GetShadowMapJobRunCount();
        scene.Render(3);
        EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "no map for range " << range;
        ExpectNear(scene.PixelAt(kSpotBeside), spotOff, "no light for range " + std::to_string(range));
    }
}
} // namespace

TEST(DeferredLocalShadows, ShadowedSpotAndPointLightsOnPath3ReadAsOnTheForwardPath)
{
    RunAgainstForward(3);
}

TEST(DeferredLocalShadows, ShadowedSpotAndPointLightsOnPath2ReadAsOnTheForwardPath)
{
    RunAgainstForward(2);
}

TEST(DeferredLocalShadows, ThePointLightPublishesItsPositionRangeAndTheSpotLightTheForwardMatrix)
{
    RunInChildProcess([] { PublishedShadowValues(); });
}

TEST(DeferredLocalShadows, MapsAreReusedWithinTheFrameAndNotDrawnWithoutShadows)
{
    RunInChildProcess([] { MapsAreReusedInTheFrameAndSkippedWithoutShadows(); });
}
