// The collector's pass for one or two cascades, whose receivers' matrices of
// cascades 2 and 3 repeat cascade 0's, on the real device: a field of cubes
// on a plane under a hard-shadowed sun with two cascades, through the whole
// camera path, gives the same frame, byte for byte, as with the collector's
// general pass (the collector's shader without the cheaper pass); with four
// cascades the general pass is drawn. Where the camera's depth texture
// holds only its clear value the collection keeps a clear instead of
// drawing its program, with the same frame and collected texture. The
// collected texture is the camera's until its render ends.
#include "Runtime/Camera/CameraRenderedHook.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The shadows module over a device that collects in screen space, and a
// current quality level shadowed to 30 units at resolution 2 with one pixel
// light.
QualitySetting& ShadowQuality(int shadows, int cascades)
{
    RegisterShadowsModule();
    GetGraphicsCaps().supportsScreenSpaceShadows = 1;
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    QualitySetting& level = quality->GetCurrentLevel();
    level.shadows = shadows;
    level.shadowDistance = 30.0f;
    level.shadowCascades = cascades;
    level.shadowResolution = 2;
    level.pixelLightCount = 1;
    return level;
}

// The collector's text without its "RepeatFirst" pass (its last).
std::string GeneralCollectorText()
{
    const std::string text(FindBuiltinShaderText(kCollectShadowsShaderFileName));
    const size_t tag = text.find("\"ShadowmapCascades\"");
    const size_t pass = tag == std::string::npos ? tag : text.rfind(" Pass {", tag);
    const size_t end = text.rfind("}\nFallback Off");
    if (pass == std::string::npos || end == std::string::npos || end < pass)
        return {};
    return text.substr(0, pass) + text.substr(end);
}

void TwoCascadesGiveTheGeneralPassFrame()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    QualitySetting& level = ShadowQuality(1, 2);

    scene.SetFlatAmbient(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f));
    Camera& camera = scene.NewCamera(Vector3f(0, 6, -14), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    const float pitch = 0.2f;
    camera.GetGameObject().GetTransform()->SetRotation(Quaternionf(std::sin(pitch), 0, 0, std::cos(pitch)));
    const float sun = 0.45f;
    Light& light = scene.NewLight(kLightDirectional, Vector3f(0, 10, 0),
                                  Quaternionf(std::sin(sun), 0, 0, std::cos(sun)), ColorRGBAf(1, 1, 1, 1), 0.9f);
    light.SetShadows(1);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.7f, 0.5f, 1));
    ASSERT_NE(material, nullptr);
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    // Rows from the near cascade well into the far one.
    for (int i = 0; i < 48; ++i)
        scene.NewMeshObject("Cube", *cube, material,
                            Vector3f(float(i % 6) * 2.5f - 6.25f, 0, float(i / 6) * 3.0f - 8.0f),
                            Quaternionf(0, std::sin(0.1f * float(i)), 0, std::cos(0.1f * float(i))));
    MeshRenderer& plane = scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 10, 10.0f), material,
                                              Vector3f(0, -0.5f, 0), Quaternionf::identity);
    plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(3, 1, 4));

    auto frame = [&]
    {
        scene.RenderFrame();
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        return image;
    };
    // The first frame's map is cleared whole; later ones only where the
    // casters were.
    frame();
    const std::vector<uint8_t> cheaper = frame();
    // The receivers' matrices of the frame are still set.
    EXPECT_GT(ChooseShadowCollectorPassForReceivers(1), 0) << "two cascades take the cheaper pass";

    Material* collector = GetShadowCollectorMaterial();
    ASSERT_NE(collector, nullptr);
    Shader* builtIn = collector->GetShader();
    const std::string text = GeneralCollectorText();
    ASSERT_FALSE(text.empty());
    auto* general = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_TRUE(general->SetScriptText(text.data(), text.size()));
    collector->SetShader(general);
    frame();
    const std::vector<uint8_t> reference = frame();
    EXPECT_EQ(ChooseShadowCollectorPassForReceivers(1), 0) << "a collector without the pass";
    collector->SetShader(builtIn);

    size_t differing = 0, shadowed = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        differing += cheaper[i] != reference[i] ? 1 : 0;
    level.shadows = 0;
    const std::vector<uint8_t> unshadowed = frame();
    for (size_t i = 0; i < reference.size(); i += 4)
        shadowed += reference[i] != unshadowed[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "the cheaper pass gives the general pass's frame";
    EXPECT_GT(shadowed, 300u) << "the frame holds shadows";

    level.shadows = 1;
    level.shadowCascades = 4;
    frame();
    EXPECT_EQ(ChooseShadowCollectorPassForReceivers(1), 0) << "four cascades take the general pass";
    SetGameManager(kQualitySettings, nullptr);
}
} // namespace

TEST(ScreenSpaceCollector, TwoCascadesTakeACheaperPassWithTheGeneralPassFrame)
{
    RunInChildProcess([] { TwoCascadesGiveTheGeneralPassFrame(); });
}

namespace
{
std::vector<uint8_t> ReadActive(GfxDevice& device)
{
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
    ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
    EXPECT_TRUE(device.ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
    return image;
}

// The last collected texture, given back to the pool at the end of the run
// with its pixels.
std::vector<uint8_t> ReadCollected(GfxDevice& device)
{
    RenderTexture* collected = nullptr;
    for (const TempRenderTexturePool::IdleEntry& entry : GetTempRenderTexturePool()->idle)
        if (auto* texture = PPtr<RenderTexture>::FromInstanceID(entry.textureInstanceID).Dereference();
            texture != nullptr && std::string(texture->GetName()) == "Screenspace ShadowMap")
            collected = texture;
    EXPECT_NE(collected, nullptr);
    if (collected == nullptr)
        return {};
    RenderTexture::SetActive(collected);
    std::vector<uint8_t> image = ReadActive(device);
    RenderTexture::SetActive(nullptr);
    return image;
}

struct ClearDepthCase
{
    const char* name;
    int shadows, cascades;
    float farPlane;
    bool clipped; // whether the program draws over less than the screen
};

// A field under a sky (the top of the screen beyond every renderer): the
// frame and the collected texture, then the same with an empty camera
// command buffer after the depth texture, which leaves its contents unknown
// and so the program drawn over everything.
void ClearDepthKeepsTheFrame(const ClearDepthCase& test)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    ShadowQuality(test.shadows, test.cascades);

    scene.SetFlatAmbient(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f));
    Camera& camera = scene.NewCamera(Vector3f(0, 5, -16), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    camera.GetGameObject().GetTransform()->SetRotation(Quaternionf(std::sin(0.1f), 0, 0, std::cos(0.1f)));
    camera.SetFar(test.farPlane);
    // From the side, so the shadows fall beside the cubes.
    const Quaternionf sun =
        Quaternionf(0, std::sin(0.5f), 0, std::cos(0.5f)) * Quaternionf(std::sin(0.35f), 0, 0, std::cos(0.35f));
    Light& light = scene.NewLight(kLightDirectional, Vector3f(0, 10, 0), sun, ColorRGBAf(1, 1, 1, 1), 0.9f);
    light.SetShadows(test.shadows);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.7f, 0.5f, 1));
    ASSERT_NE(material, nullptr);
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    for (int i = 0; i < 24; ++i)
        scene.NewMeshObject("Cube", *cube, material,
                            Vector3f(float(i % 6) * 2.5f - 6.25f, 0, float(i / 6) * 3.0f - 4.0f),
                            Quaternionf(0, std::sin(0.1f * float(i)), 0, std::cos(0.1f * float(i))));
    MeshRenderer& plane = scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 10, 10.0f), material,
                                              Vector3f(0, -0.5f, 0), Quaternionf::identity);
    plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 1, 2));

    struct Result
    {
        std::vector<uint8_t> frame, collected;
        int64_t texels;
    };
    auto frames = [&]
    {
        // The first frame's map is cleared whole; later ones only where
        // the casters were.
        scene.RenderFrame();
        scene.RenderFrame();
        Result result{ReadActive(scene.Device()), {}, GetLastCollectedTexels()};
        result.collected = ReadCollected(scene.Device());
        return result;
    };
    const Result kept = frames();
    auto* unknown = new RenderingCommandBuffer("unknown depth");
    camera.GetCommandBuffers().Add(1, unknown);
    const Result drawn = frames();
    camera.GetCommandBuffers().Remove(1, unknown);
    unknown->Release();

    constexpr int64_t kScreen = int64_t(kWidth) * kHeight;
    EXPECT_EQ(drawn.texels, kScreen) << test.name;
    if (test.clipped)
        EXPECT_LT(kept.texels, kScreen * 3 / 4) << test.name << ": the sky keeps the clear";
    else
        EXPECT_EQ(kept.texels, kScreen) << test.name;
    size_t frameDiffers = 0, collectedDiffers = 0, shadowed = 0;
    for (size_t i = 0; i < kept.frame.size(); ++i)
        frameDiffers += kept.frame[i] != drawn.frame[i] ? 1 : 0;
    ASSERT_EQ(kept.collected.size(), drawn.collected.size());
    for (size_t i = 0; i < kept.collected.size(); ++i)
    {
        collectedDiffers += kept.collected[i] != drawn.collected[i] ? 1 : 0;
        shadowed += i % 4 == 0 && drawn.collected[i] < 255 ? 1 : 0;
    }
    EXPECT_EQ(frameDiffers, 0u) << test.name;
    EXPECT_EQ(collectedDiffers, 0u) << test.name;
    EXPECT_GT(shadowed, 400u) << test.name << ": the collection holds shadows";
    SetGameManager(kQualitySettings, nullptr);
}

constexpr ClearDepthCase kClearDepthCases[] = {
    {"hard, two cascades", 1, 2, 1000.0f, true},
    {"hard, four cascades", 1, 4, 1000.0f, true},
    {"soft, two cascades", 2, 2, 1000.0f, true},
    // The clear depth is then inside the shadow distance: shadowed there.
    {"far plane short of the shadow distance", 1, 2, 24.0f, false},
};
} // namespace

TEST(ScreenSpaceCollector, ClearDepthTexelsKeepTheClearWithTheSameFrameAndTexture)
{
    for (const ClearDepthCase& test : kClearDepthCases)
        RunInChildProcess([&] { ClearDepthKeepsTheFrame(test); });
}

namespace
{
// What the camera's shadow-map cache held when its render had drawn all but
// not yet tidied up, and whether the pool still lent those maps out.
struct HeldAtRenderEnd
{
    CameraShadowMapCache maps;
    bool lentOut = true;
};
HeldAtRenderEnd s_Held;

void NoteHeldMaps(Camera& camera)
{
    s_Held.maps = camera.GetShadowMapCache();
    for (const auto& [lightInstanceID, map] : s_Held.maps)
        s_Held.lentOut =
            s_Held.lentOut && map != nullptr && GetTempRenderTexturePool()->handedOut.count(map->GetInstanceID()) == 1;
}

// A sun collected in screen space: the collected texture stays the camera's
// (under the light's instance ID) to the end of its render, then goes back
// to the pool with the cache emptied; every frame alike.
void TheCameraKeepsTheCollectedMapUntilItsRenderEnds()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    ShadowQuality(1, 1);
    Camera& camera = scene.NewCamera(Vector3f(0, 5, -12), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    camera.GetGameObject().GetTransform()->SetRotation(Quaternionf(std::sin(0.2f), 0, 0, std::cos(0.2f)));
    Light& light = scene.NewLight(kLightDirectional, Vector3f(0, 10, 0),
                                  Quaternionf(std::sin(0.45f), 0, 0, std::cos(0.45f)), ColorRGBAf(1, 1, 1, 1), 0.9f);
    light.SetShadows(1);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.7f, 0.5f, 1));
    ASSERT_NE(material, nullptr);
    scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0.5f, 0),
                        Quaternionf::identity);
    scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 4, 10.0f), material, Vector3f(0, 0, 0),
                        Quaternionf::identity);

    SetCameraRenderedHook(&NoteHeldMaps);
    for (int frame = 0; frame < 2; ++frame)
    {
        s_Held = HeldAtRenderEnd{};
        scene.RenderFrame();
        ASSERT_EQ(s_Held.maps.size(), 1u) << "frame " << frame;
        ASSERT_EQ(s_Held.maps.begin()->first, light.GetInstanceID());
        RenderTexture* map = s_Held.maps.begin()->second;
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(std::string(map->GetName()), "Screenspace ShadowMap");
        EXPECT_TRUE(s_Held.lentOut) << "frame " << frame;
        EXPECT_TRUE(camera.GetShadowMapCache().empty());
        EXPECT_EQ(GetTempRenderTexturePool()->handedOut.count(map->GetInstanceID()), 0u);
    }
    SetCameraRenderedHook(nullptr);
    SetGameManager(kQualitySettings, nullptr);
}
} // namespace

TEST(ScreenSpaceCollector, TheCameraKeepsTheCollectedMapUntilItsRenderEnds)
{
    RunInChildProcess([] { TheCameraKeepsTheCollectedMapUntilItsRenderEnds(); });
}
