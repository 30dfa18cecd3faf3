// The camera's depth-normals texture on the real device: a camera asking for
// it draws the visible objects with "Hidden/Camera-DepthNormalTexture"
// matched by "RenderType". A face turned to the camera encodes a normal of
// (0.5, 0.5) and its linear depth; the rest keeps the clear colour.
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The display, the camera-sized temporaries and the copy target share this size, so pixel (32, 24)
// is the centre in each of them.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Searches the pool's idle entries alone, so call it after a frame, when the camera has given its
// temporary back. The first entry with that name wins; with none, the result is null.
RenderTexture* IdleTextureNamed(const char* name)
{
    for (const auto& entry : GetTempRenderTexturePool()->idle)
    {
        auto* texture = PPtr<RenderTexture>::FromInstanceID(entry.textureInstanceID).Dereference();
        if (texture != nullptr && std::strcmp(texture->GetName(), name) == 0)
            return texture;
    }
    return nullptr;
}

void DrawDepthNormals(int api)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    // The player's name map and camera-sized temporaries.
    auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    // The scene is built without renderPathCaps and so has no script mapper of its own. This one
    // has to be in place before RenderFrame, and the scene's destructor clears the slot.
    SetGameManager(kScriptMapper, mapper);
    mapper->AddShader(devicescene::DeviceScene::BuiltinShader(kDepthNormalTextureShaderLocalID));
    // Takes the place of the hook the scene installed, which answers from the camera being drawn;
    // here the size is the same fixed 64 by 48 at each call.
    SetTempRenderTextureCameraSizeSource(
        [](float& width, float& height)
        {
            width = float(kWidth);
            height = float(kHeight);
            return true;
        });
    Camera& camera = scene.NewCamera(Vector3f(0, 0, -4), 60.0f, ColorRGBAf(0, 0, 0, 1));
    camera.SetFar(10.0f);
    camera.SetDepthTextureMode(2);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    // A unit cube whose front face sits at z = -0.5: 3.5 units before the camera.
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    scene.NewMeshObject("Cube", *cube, material, Vector3f(0, 0, 0), Quaternionf::identity);
    scene.RenderFrame();

    RenderTexture* texture = IdleTextureNamed("Camera DepthNormalsTexture");
    ASSERT_NE(texture, nullptr) << "the texture went back to the pool after the frame";
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    auto pixelAt = [&](int x, int y)
    {
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        // EXPECT, not ASSERT: the lambda returns a value, and a fatal assertion compiles in void
        // functions alone.
        EXPECT_TRUE(scene.Device().ReadbackImage(one, x, y, 1, 1, 0, 0));
        return std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    const std::vector<int> centre = pixelAt(kWidth / 2, kHeight / 2);
    // 0.5 * 255 is 127.5, which a device may store as 127 or 128; the tolerance admits both.
    EXPECT_NEAR(centre[0], 128, 1);
    EXPECT_NEAR(centre[1], 128, 1);
    // Depth 3.5 / far 10 in two bytes.
    const float depth = float(centre[2]) / 255.0f + float(centre[3]) / (255.0f * 255.0f);
    // 0.35 * 255 is 89.25, so blue holds about 89 and alpha the rest, 0.25 * 255 or about 64: 89 /
    // 255 + 64 / 65025 = 0.350. The tolerance is one step of blue.
    EXPECT_NEAR(depth, 0.35f, 1.0f / 255.0f);
    // At 3.5 units a 60 degree view spans 2 * 3.5 * tan 30 = 4.04 units, so the unit cube covers
    // about a quarter of it and the corner stays background.
    EXPECT_EQ(pixelAt(0, 0), (std::vector<int>{128, 128, 255, 255})) << "the clear colour";
    RenderTexture::SetActive(nullptr);
    SetTempRenderTextureCameraSizeSource(nullptr);
}

// The depth texture holds the cube's front face nearer than the far plane;
// its red channel read through the blit's copy.
void DrawDepth(int api)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    SetGameManager(kScriptMapper, mapper);
    mapper->AddShader(devicescene::DeviceScene::BuiltinShader(kVertexLitShaderLocalID));
    mapper->AddShader(devicescene::DeviceScene::BuiltinShader(kBlitCopyShaderLocalID));
    SetTempRenderTextureCameraSizeSource(
        [](float& width, float& height)
        {
            width = float(kWidth);
            height = float(kHeight);
            return true;
        });
    Camera& camera = scene.NewCamera(Vector3f(0, 0, -4), 60.0f, ColorRGBAf(0, 0, 0, 1));
    // Window depth depends on both planes, so near is fixed here as well; at 1 its reciprocal is 1
    // and the expected value stays easy to work out.
    camera.SetNear(1.0f);
    camera.SetFar(10.0f);
    camera.SetDepthTextureMode(1);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0), Quaternionf::identity);
    scene.RenderFrame();

    RenderTexture* depth = IdleTextureNamed("Camera DepthTexture");
    ASSERT_NE(depth, nullptr);
    auto* copy =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
    copy->SetWidth(kWidth);
    copy->SetHeight(kHeight);
    ASSERT_TRUE(copy->Create());
    ImageFilters::Blit(depth, copy, ImageFilters::GetBlitCopyMaterial(), 0);
    ASSERT_TRUE(RenderTexture::SetActive(copy));
    auto redAt = [&](int x, int y)
    {
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(scene.Device().ReadbackImage(one, x, y, 1, 1, 0, 0));
        return int(rgba[0]);
    };
    // The front face at 3.5 of near 1 and far 10: window depth
    // (1/1 - 1/3.5) / (1/1 - 1/10).
    const float expected = (1.0f - 1.0f / 3.5f) / (1.0f - 0.1f);
    // The expected value is 0.7143 / 0.9 = 0.794, times 255 is 202, so 200 to 204 pass. A linear
    // depth, (3.5 - 1) / 9 = 0.28 or 71, would fail.
    EXPECT_NEAR(redAt(kWidth / 2, kHeight / 2), int(std::lround(expected * 255.0f)), 2);
    EXPECT_EQ(redAt(0, 0), 255) << "the far plane around it";
    RenderTexture::SetActive(nullptr);
    SetTempRenderTextureCameraSizeSource(nullptr);
}

// A camera that wants no depth texture still gets one when a shadowed
// directional light is collected in screen space, and only then.
void ScreenSpaceShadowsAskForTheDepthTexture(bool screenSpace)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    SetGameManager(kScriptMapper, mapper);
    mapper->AddShader(devicescene::DeviceScene::BuiltinShader(kVertexLitShaderLocalID));
    // The scene registers the render-loop and render-path hooks but not those for shadows, so that
    // is done here, before the frame.
    RegisterShadowsModule();
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    quality->GetCurrentLevel().shadows = 1;
    quality->GetCurrentLevel().shadowDistance = 20.0f;
    // The one difference between the two runs. The scene's destructor resets the caps, so the
    // override ends with the scene.
    GetGraphicsCaps().supportsScreenSpaceShadows = screenSpace ? 1 : 0;
    SetTempRenderTextureCameraSizeSource(
        [](float& width, float& height)
        {
            width = float(kWidth);
            height = float(kHeight);
            return true;
        });
    Camera& camera = scene.NewCamera(Vector3f(0, 0, -4), 60.0f, ColorRGBAf(0, 0, 0, 1));
    // With mode 0 the camera asks for nothing itself, so a depth texture found after the frame
    // comes from the shadowed light.
    ASSERT_EQ(camera.GetDepthTextureMode(), 0);
    Light& sun = scene.NewLight(kLightDirectional, Vector3f(0, 0, 0), Quaternionf::identity, ColorRGBAf(1, 1, 1, 1), 1);
    sun.SetShadows(1);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0), Quaternionf::identity);
    scene.RenderFrame();
    EXPECT_EQ(IdleTextureNamed("Camera DepthTexture") != nullptr, screenSpace);
    SetTempRenderTextureCameraSizeSource(nullptr);
}
} // namespace

TEST(DepthTextureImage, ScreenSpaceShadowsAskForTheCameraDepthTexture)
{
    // Device, managers, caps and pool are process-wide, so each case gets a child of its own; the
    // second cannot find a texture that the first left idle.
    RunInChildProcess([] { ScreenSpaceShadowsAskForTheDepthTexture(true); });
    RunInChildProcess([] { ScreenSpaceShadowsAskForTheDepthTexture(false); });
}

TEST(DepthTextureImage, TheCubeIsDrawnIntoTheDepthTextureAtLevel2)
{
    RunInChildProcess([] { DrawDepth(3); });
}

TEST(DepthTextureImage, DepthNormalsOfAFaceTurnedToTheCameraAtLevel2)
{
    RunInChildProcess([] { DrawDepthNormals(3); });
}

// OpenGL ES 2 has to meet the same values and tolerances as OpenGL ES 3.
TEST(DepthTextureImage, DepthNormalsOfAFaceTurnedToTheCameraAtLevel1)
{
    RunInChildProcess([] { DrawDepthNormals(2); });
}
