// The vertex-lit path on the real device: a camera on path 0 draws a cube on
// "Legacy Shaders/Diffuse" with the vertex-lit shader it falls back to, lit
// by the light model's ambient (the sky colour) and the directional light per
// vertex, where the forward path would have read the ambient harmonics.
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kTolerance = 2;

int ToByte(float value)
{
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void DrawVertexLitCube(int api, int renderingPath)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    // The player's name map, through which Diffuse finds the shader it falls
    // back to.
    auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    SetGameManager(kScriptMapper, mapper);
    mapper->AddShader(devicescene::DeviceScene::BuiltinShader(kVertexLitShaderLocalID));
    // A gradient ambient: the harmonics differ from the sky colour at the
    // cube's sides.
    RenderSettings& settings = scene.Settings();
    settings.m_AmbientMode = 1;
    settings.m_AmbientSkyColor = ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f);
    settings.m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    settings.m_AmbientGroundColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
    settings.m_AmbientIntensity = 1.0f;
    settings.UpdateAmbientProbe();

    Camera& camera = scene.NewCamera(Vector3f(0, 0, -4), 60.0f, ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(renderingPath);
    // Shining along +z, away from the camera: both faces it sees, turned 45
    // degrees, meet the light at 45 degrees.
    Light& sun = scene.NewLight(kLightDirectional, Vector3f(0, 3, -3), Quaternionf::identity,
                                ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.5f);
    const ColorRGBAf albedo(0.8f, 0.5f, 0.25f, 1.0f);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, albedo);
    ASSERT_NE(material, nullptr);
    const float half = 45.0f * 3.14159265358979f / 180.0f / 2.0f;
    scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0),
                        Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    scene.RenderFrame();

    const ColorRGBAf& light = sun.GetFinalColor();
    const float facing = std::sqrt(0.5f);
    int expected[3];
    for (int c = 0; c < 3; ++c)
    {
        const float lighting = (&settings.m_AmbientSkyColor.r)[c] + (&light.r)[c] * facing;
        expected[c] = ToByte((&albedo.r)[c] * lighting);
    }
    auto pixelAt = [&](int x, int y)
    {
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(scene.Device().ReadbackImage(one, x, y, 1, 1, 0, 0));
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    int worst = 0;
    for (int y = kHeight / 2 - 8; y <= kHeight / 2 + 8; y += 4)
        for (int x = kWidth / 2 - 8; x <= kWidth / 2 + 8; x += 4)
        {
            const std::vector<int> pixel = pixelAt(x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(pixel[size_t(c)] - expected[c]));
        }
    if (renderingPath == 0)
        EXPECT_LE(worst, kTolerance) << "expected " << expected[0] << " " << expected[1] << " " << expected[2];
    else
        EXPECT_GT(worst, 8) << "the forward path reads the harmonics instead";
    EXPECT_EQ(pixelAt(0, 0), (std::vector<int>{0, 0, 0}));
}
} // namespace

TEST(VertexLitImage, DiffuseOnPathZeroDrawsTheVertexLitValuesAtLevel2)
{
    RunInChildProcess([] { DrawVertexLitCube(3, 0); });
}

TEST(VertexLitImage, DiffuseOnPathZeroDrawsTheVertexLitValuesAtLevel1)
{
    RunInChildProcess([] { DrawVertexLitCube(2, 0); });
}

TEST(VertexLitImage, TheForwardPathDrawsOtherValues)
{
    RunInChildProcess([] { DrawVertexLitCube(3, 1); });
}
