// The light pre-pass and deferred shading paths on the real device, with
// the render-path capability switch on: the player's sample scene (a cube
// on a plane under flat ambient light, the sun and a point lamp) drawn on
// path 3 reads as the forward frame inside the shapes; objects without the
// path's pass go to the forward remainder; the light blend follows HDR; an
// unlit pre-pass reads a 16 x 16 light buffer of the no-light value. Each
// case runs in a fresh process: the display framebuffer takes its size
// from the first context.
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Paths/ForkedSort.h"
#include "Runtime/RenderLoops/Paths/PrePassRenderLoop.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 120;

using Frame = std::vector<uint8_t>;

struct SampleScene
{
    devicescene::DeviceScene scene;
    Camera* camera = nullptr;
    MeshRenderer* cube = nullptr;
    MeshRenderer* plane = nullptr;
    Light* sun = nullptr;

    // api 3: OpenGL ES 3 (level 2); 2: OpenGL ES 2 (level 1).
    explicit SampleScene(bool withLights = true, int api = 3) : scene(api, kWidth, kHeight, true)
    {
        if (!scene.Ready())
            return;
        using namespace SampleDemo;
        scene.SetFlatAmbient(ColorRGBAf(kAmbientLevel, kAmbientLevel, kAmbientLevel, 1.0f));
        const float pitch = std::atan2(kCameraY, -kCameraZ);
        camera = &scene.NewCamera(Vector3f(0, kCameraY, kCameraZ), kCameraFieldOfView,
                                  ColorRGBAf(kBackgroundR, kBackgroundG, kBackgroundB, 1.0f));
        camera->GetGameObject().GetTransform()->SetRotation(
            Quaternionf(std::sin(pitch / 2.0f), 0.0f, 0.0f, std::cos(pitch / 2.0f)));
        if (withLights)
        {
            // Turned down about x, then about y, as the sample scene's sun.
            const float pitch = kSunPitchDegrees * 3.14159265f / 360.0f;
            const float yaw = kSunYawDegrees * 3.14159265f / 360.0f;
            const Quaternionf sunTurn = Quaternionf(0.0f, std::sin(yaw), 0.0f, std::cos(yaw)) *
                                        Quaternionf(std::sin(pitch), 0.0f, 0.0f, std::cos(pitch));
            sun = &scene.NewLight(kLightDirectional, Vector3f(0, 3, 0), sunTurn,
                                  ColorRGBAf(kSunColor[0], kSunColor[1], kSunColor[2], 1.0f), kSunIntensity);
            Light& lamp = scene.NewLight(
                kLightPoint, Vector3f(kLampPosition[0], kLampPosition[1], kLampPosition[2]), Quaternionf::identity,
                ColorRGBAf(kLampColor[0], kLampColor[1], kLampColor[2], 1.0f), kLampIntensity, kLampRange);
            lamp.SetRenderMode(kLightRenderModeImportant);
        }
        Material* cubeMaterial = devicescene::DeviceScene::NewMaterial(
            kDiffuseShaderLocalID, ColorRGBAf(kCubeColor[0], kCubeColor[1], kCubeColor[2], 1.0f));
        Material* planeMaterial = devicescene::DeviceScene::NewMaterial(
            kDiffuseShaderLocalID, ColorRGBAf(kPlaneColor[0], kPlaneColor[1], kPlaneColor[2], 1.0f));
        const float half = 20.0f * 3.14159265f / 180.0f;
        cube = &scene.NewMeshObject("Cube", *MakeCubeMesh("Cube"), cubeMaterial, Vector3f(0, 0, 0),
                                    Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        MeshRenderer& plane = scene.NewMeshObject("Plane", *MakePlaneMesh("Plane", 10, 10.0f), planeMaterial,
                                                  Vector3f(0, kPlaneY, 0), Quaternionf::identity);
        this->plane = &plane;
        plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(kPlaneScale, kPlaneScale, kPlaneScale));
    }

    Frame Render(int path)
    {
        camera->SetRenderingPath(path);
        scene.RenderFrame();
        Frame image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        if (const char* dump = std::getenv("DEFERRED_DUMP"))
        {
            Frame copy = image;
            ImageReference out(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, copy.data());
            SaveImageToPNGFile(out, std::string(dump) + "-path" + std::to_string(path) + ".png");
        }
        return image;
    }
};

// A texture the camera gave back to the pool this frame, by name.
RenderTexture* PooledTexture(const char* name)
{
    RenderTexture* found = nullptr;
    for (const TempRenderTexturePool::IdleEntry& entry : GetTempRenderTexturePool()->idle)
    {
        RenderTexture* texture = PPtr<RenderTexture>::FromInstanceID(entry.textureInstanceID).Dereference();
        if (texture != nullptr && std::string(texture->GetName()) == name)
            found = texture;
    }
    return found;
}

std::vector<int> TexturePixel(devicescene::DeviceScene& scene, RenderTexture& texture, int x, int y)
{
    EXPECT_TRUE(RenderTexture::SetActive(&texture));
    uint8_t rgba[4] = {};
    ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
    EXPECT_TRUE(scene.Device().ReadbackImage(one, x, y, 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

const uint8_t* Pixel(const Frame& frame, int x, int y)
{
    return &frame[(size_t(y) * kWidth + size_t(x)) * 4];
}

// Pixels whose 5 x 5 neighbourhood in the reference is one colour within
// 2: the shapes' insides, away from edges that either path may round.
void ExpectSameInteriors(const Frame& reference, const Frame& frame, int tolerance, const char* what)
{
    int compared = 0, worst = 0, worstX = -1, worstY = -1;
    for (int y = 2; y < kHeight - 2; ++y)
        for (int x = 2; x < kWidth - 2; ++x)
        {
            const uint8_t* centre = Pixel(reference, x, y);
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy)
                for (int dx = -2; dx <= 2 && flat; ++dx)
                    for (int c = 0; c < 3; ++c)
                        flat = flat && std::abs(int(Pixel(reference, x + dx, y + dy)[c]) - int(centre[c])) <= 2;
            if (!flat)
                continue;
            ++compared;
            for (int c = 0; c < 3; ++c)
            {
                const int error = std::abs(int(Pixel(frame, x, y)[c]) - int(centre[c]));
                if (error > worst)
                {
                    worst = error;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    EXPECT_GT(compared, kWidth * kHeight / 2) << what;
    EXPECT_LE(worst, tolerance) << what << ": worst pixel (" << worstX << ", " << worstY << ")";
}

void DeferredFrameMatchesForward(bool hdr)
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    sample.camera->SetHDR(hdr);
    const Frame forward = sample.Render(1);
    const int runs = GetRenderPathLoopRuns(kRenderPathDeferred);
    const Frame deferred = sample.Render(3);
    EXPECT_EQ(GetRenderPathLoopRuns(kRenderPathDeferred), runs + 1) << "the dispatch ran the deferred loop";
    ExpectSameInteriors(forward, deferred, 3, "deferred shading");
    // The lamp's side of the plane is brighter than the far side: the
    // point light's volume was drawn.
    EXPECT_GT(int(Pixel(deferred, kWidth * 7 / 8, kHeight / 5)[0]), int(Pixel(deferred, kWidth / 8, kHeight / 5)[0]));
}

void PrePassFrameMatchesForward(bool hdr, int api = 3)
{
    ConsoleCapture quiet;
    SampleScene sample(true, api);
    ASSERT_TRUE(sample.scene.Ready());
    sample.camera->SetHDR(hdr);
    const Frame forward = sample.Render(1);
    const int runs = GetRenderPathLoopRuns(kRenderPathPrePass);
    const Frame prePass = sample.Render(2);
    EXPECT_EQ(GetRenderPathLoopRuns(kRenderPathPrePass), runs + 1) << "the dispatch ran the pre-pass loop";
    ExpectSameInteriors(forward, prePass, 3, "light pre-pass");
}

// The sun casts hard shadows: the frame on the path reads the forward one
// inside the shapes, the cube's shadow on the plane included.
void ShadowedFrameMatchesForward(int path)
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    RegisterShadowsModule();
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    ASSERT_NE(quality, nullptr);
    SetGameManager(kQualitySettings, quality);
    QualitySetting& level = quality->GetCurrentLevel();
    level.shadows = 0;
    level.shadowDistance = 20.0f;
    level.shadowCascades = 1;
    sample.sun->SetShadows(1);
    const Frame unshadowed = sample.Render(1);
    level.shadows = 1;
    const Frame forward = sample.Render(1);
    const Frame frame = sample.Render(path);
    SetGameManager(kQualitySettings, nullptr);

    int shadowedForward = 0, shadowedOnPath = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int lit = Pixel(unshadowed, x, y)[1];
            shadowedForward += Pixel(forward, x, y)[1] + 10 < lit ? 1 : 0;
            shadowedOnPath += Pixel(frame, x, y)[1] + 10 < lit ? 1 : 0;
        }
    EXPECT_GT(shadowedForward, 100) << "the forward frame shows the cube's shadow";
    EXPECT_NEAR(shadowedOnPath, shadowedForward, shadowedForward / 10) << "path " << path;
    ExpectSameInteriors(forward, frame, 3, path == 3 ? "shadowed deferred shading" : "shadowed light pre-pass");
}

// The error shader has no deferred or pre-pass pass: its object goes to the
// forward remainder and shows the error colour on both paths.
void ObjectWithoutThePathsPassDrawsForward()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    Material* error = Material::CreateMaterial(devicescene::DeviceScene::BuiltinShader(kErrorShaderLocalID), 0);
    sample.cube->SetMaterialSlot(0, error->GetInstanceID());
    for (int path : {3, 2})
    {
        const Frame frame = sample.Render(path);
        const uint8_t* centre = Pixel(frame, kWidth / 2, kHeight / 2);
        EXPECT_EQ(int(centre[0]), 255) << "path " << path;
        EXPECT_EQ(int(centre[1]), 0) << "path " << path;
        EXPECT_EQ(int(centre[2]), 255) << "path " << path;
    }
}

// The built-in Diffuse without its deferred pass: a forward-only shader
// that still receives shadows and has a shadow caster.
Material* ForwardOnlyDiffuse(const ColorRGBAf& color)
{
    Shader* diffuse = devicescene::DeviceScene::BuiltinShader(kDiffuseShaderLocalID);
    if (diffuse == nullptr)
        return nullptr;
    std::string text(diffuse->GetScriptText().data(), diffuse->GetScriptText().size());
    const size_t pass = text.rfind("\n Pass {", text.find("Name \"DEFERRED\""));
    const size_t end = text.find("\n}\nFallback");
    const size_t name = text.find("\"Legacy Shaders/Diffuse\"");
    if (pass == std::string::npos || end == std::string::npos || name == std::string::npos || end < pass)
        return nullptr;
    text.erase(pass, end - pass);
    text.replace(name, std::strlen("\"Legacy Shaders/Diffuse\""), "\"Test/ForwardOnlyDiffuse\"");
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    shader->Reset();
    shader->SetScriptText(text.data(), text.size());
    if (shader->GetRuntimeShader() == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), color);
    return material;
}

QualitySetting& ShadowedLevel()
{
    RegisterShadowsModule();
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    QualitySetting& level = quality->GetCurrentLevel();
    level.shadows = 1;
    level.shadowDistance = 20.0f;
    level.shadowCascades = 1;
    return level;
}

// The plane draws in the forward remainder, whose sun shadows are
// collected in screen space from the target's depth: the plane's depth
// joins it first, so the cube's shadow lands on the plane as on the
// forward path.
void ForwardRemainderReceiverTakesTheSunsShadow()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    Material* plane = ForwardOnlyDiffuse(
        ColorRGBAf(SampleDemo::kPlaneColor[0], SampleDemo::kPlaneColor[1], SampleDemo::kPlaneColor[2], 1.0f));
    ASSERT_NE(plane, nullptr);
    sample.plane->SetMaterialSlot(0, plane->GetInstanceID());
    QualitySetting& level = ShadowedLevel();
    GetGraphicsCaps().supportsScreenSpaceShadows = 1;
    sample.sun->SetShadows(1);
    level.shadows = 0;
    const Frame unshadowed = sample.Render(1);
    level.shadows = 1;
    const Frame forward = sample.Render(1);
    const Frame deferred = sample.Render(3);
    SetGameManager(kQualitySettings, nullptr);

    int shadowedForward = 0, shadowedDeferred = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const int lit = Pixel(unshadowed, x, y)[1];
            shadowedForward += Pixel(forward, x, y)[1] + 10 < lit ? 1 : 0;
            shadowedDeferred += Pixel(deferred, x, y)[1] + 10 < lit ? 1 : 0;
        }
    EXPECT_GT(shadowedForward, 100) << "the forward frame shows the cube's shadow";
    EXPECT_NEAR(shadowedDeferred, shadowedForward, shadowedForward / 10);
    ExpectSameInteriors(forward, deferred, 3, "forward-only plane on path 3");
}

// The remainder's depth is drawn when the camera asks for a depth texture
// or the main light is a shadowed directional one, and only then.
void RemainderDepthFollowsTheRequestAndTheSunsShadows()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    QualitySetting& level = ShadowedLevel();
    Light& lamp = sample.scene.NewLight(kLightPoint, Vector3f(0, 1, 0), Quaternionf::identity, ColorRGBAf(1, 1, 1, 1),
                                        1.0f, 3.0f);
    const struct
    {
        int depthMode;
        bool directional;
        int lightShadows, qualityShadows;
        bool wanted;
    } cases[] = {
        {0, true, 0, 1, false}, {0, true, 1, 0, false}, {0, true, 1, 1, true},  {0, false, 1, 1, false},
        {1, true, 0, 0, true},  {2, true, 0, 1, false}, {3, false, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        sample.camera->SetDepthTextureMode(c.depthMode);
        level.shadows = c.qualityShadows;
        Light& light = c.directional ? *sample.sun : lamp;
        light.SetShadows(c.lightShadows);
        CameraLightSet lights;
        lights.lights.resize(1);
        lights.lights[0].light = &light;
        lights.lights[0].type = light.GetType();
        lights.hasMainLight = true;
        EXPECT_EQ(deferredshared::WantsDeferredDepthPrepass(*sample.camera, &lights), c.wanted)
            << "mode " << c.depthMode << " directional " << c.directional << " shadows " << c.lightShadows << "/"
            << c.qualityShadows;
        light.SetShadows(0);
    }
    sample.camera->SetDepthTextureMode(0);
    CameraLightSet none;
    EXPECT_FALSE(deferredshared::WantsDeferredDepthPrepass(*sample.camera, &none));
    EXPECT_FALSE(deferredshared::WantsDeferredDepthPrepass(*sample.camera, nullptr));

    // No shadows: a depth request adds the forward-only plane's caster draw,
    // without one the frame draws as before.
    Material* plane = ForwardOnlyDiffuse(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_NE(plane, nullptr);
    sample.plane->SetMaterialSlot(0, plane->GetInstanceID());
    level.shadows = 0;
    auto drawsOf = [&](int depthMode)
    {
        sample.camera->SetDepthTextureMode(depthMode);
        sample.scene.Device().ResetFrameStats();
        sample.Render(3);
        return sample.scene.Device().GetFrameStats().m_Device.drawRanges;
    };
    const int plain = drawsOf(0);
    EXPECT_EQ(drawsOf(1), plain + 1);
    EXPECT_EQ(drawsOf(0), plain);
    SetGameManager(kQualitySettings, nullptr);
}

// Without lights the pre-pass reads the 16 x 16 stand-in, 1 everywhere
// (0 with HDR), and the objects show their ambient light alone.
void UnlitPrePassReadsTheSubstituteLightBuffer()
{
    ConsoleCapture quiet;
    SampleScene sample(false);
    ASSERT_TRUE(sample.scene.Ready());
    for (bool hdr : {false, true})
    {
        sample.camera->SetHDR(hdr);
        sample.Render(2);
        RenderTexture* buffer = PooledTexture("Fake Light Buffer");
        ASSERT_NE(buffer, nullptr) << "hdr " << hdr;
        EXPECT_STREQ(buffer->GetName(), "Fake Light Buffer");
        EXPECT_EQ(buffer->GetWidth(), 16);
        EXPECT_EQ(buffer->GetHeight(), 16);
        const std::vector<int> rgba = TexturePixel(sample.scene, *buffer, 8, 8);
        const int expected = hdr ? 0 : 255;
        EXPECT_EQ(int(rgba[0]), expected) << "hdr " << hdr;
        EXPECT_EQ(int(rgba[3]), expected) << "hdr " << hdr;
    }
}

// Asked for depth-normals, both paths make them from their buffers: the
// far plane facing the camera where nothing was drawn, the cube's depth in
// 0-1 units of the far plane and a normal facing the camera at its front.
void DepthNormalsComeFromTheBuffers()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    sample.camera->SetDepthTextureMode(2);
    for (int path : {2, 3})
    {
        sample.Render(path);
        RenderTexture* texture = PooledTexture("Camera DepthNormals");
        ASSERT_NE(texture, nullptr) << "path " << path;
        EXPECT_EQ(TexturePixel(sample.scene, *texture, 2, kHeight - 3), (std::vector<int>{128, 128, 255, 255}))
            << "path " << path;
        const std::vector<int> cube = TexturePixel(sample.scene, *texture, kWidth / 2, kHeight / 2);
        const float depth = float(cube[2]) / 255.0f + float(cube[3]) / (255.0f * 255.0f);
        const float eyeDepth = depth * sample.camera->GetFar();
        EXPECT_GT(eyeDepth, 4.0f) << "path " << path;
        EXPECT_LT(eyeDepth, 5.5f) << "path " << path;
        // A face turned 20 degrees: x off the centre, y near it.
        EXPECT_NEAR(cube[1], 128, 12) << "path " << path;
    }
}

// HDR lights add (One One); low-range ones multiply their encoded light
// (DstColor Zero). Volumes test their near side unless the near plane cuts
// them; quads draw everywhere.
void LightBlendFollowsHDR()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    Shader* shader = mapper->FindShader("Hidden/Internal-DeferredShading");
    ASSERT_NE(shader, nullptr);
    Material* material = Material::CreateMaterial(shader, 61);
    Light& light = sample.scene.NewLight(kLightPoint, Vector3f(0, 0, 0), Quaternionf::identity, ColorRGBAf(1, 1, 1, 1),
                                         1.0f, 2.0f);
    CameraLight cameraLight;
    cameraLight.light = &light;
    cameraLight.type = kLightPoint;
    // Volumes: front faces less-equal; one the near plane cuts (and not
    // the far one) back faces with greater.
    const struct
    {
        bool hdr, quad, nearCut;
        float src, dst, zTest, cull;
    } cases[] = {
        {true, false, false, 1, 1, 4, 2}, {false, false, false, 2, 0, 4, 2}, {false, false, true, 2, 0, 5, 1},
        {true, true, false, 1, 1, 8, 0},  {false, true, false, 2, 0, 8, 0},
    };
    for (const auto& c : cases)
    {
        cameraLight.intersectsNear = c.nearCut;
        SetupDeferredLightMaterial(*material, cameraLight, c.quad, c.hdr);
        EXPECT_EQ(material->GetFloat(FastPropertyName("_SrcBlend")), c.src) << c.hdr << c.quad;
        EXPECT_EQ(material->GetFloat(FastPropertyName("_DstBlend")), c.dst) << c.hdr << c.quad;
        EXPECT_EQ(material->GetFloat(FastPropertyName("_ZTest")), c.zTest) << c.hdr << c.quad;
        EXPECT_EQ(material->GetFloat(FastPropertyName("_CullMode")), c.cull) << c.hdr << c.quad;
        EXPECT_EQ(material->GetFloat(FastPropertyName("_LightAsQuad")), c.quad ? 1.0f : 0.0f);
    }
}

// The GL clears of a frame, read through the device's entry-point table:
// how many cleared the stencil alone, and to which value.
struct StencilClearWatch
{
    static inline PFNGLCLEARPROC s_Clear = nullptr;
    static inline PFNGLCLEARSTENCILPROC s_ClearStencil = nullptr;
    static inline int s_StencilValue = -1;
    static inline std::vector<int> s_StencilOnly;
    static void GL_APIENTRY Clear(GLbitfield mask)
    {
        if (mask == GL_STENCIL_BUFFER_BIT)
            s_StencilOnly.push_back(s_StencilValue);
        s_Clear(mask);
    }
    static void GL_APIENTRY ClearStencil(GLint value)
    {
        s_StencilValue = value;
        s_ClearStencil(value);
    }
    explicit StencilClearWatch(GLEntryPoints& table) : m_Table(table)
    {
        s_Clear = table.glClear;
        s_ClearStencil = table.glClearStencil;
        table.glClear = &Clear;
        table.glClearStencil = &ClearStencil;
        s_StencilOnly.clear();
    }
    ~StencilClearWatch()
    {
        m_Table.glClear = s_Clear;
        m_Table.glClearStencil = s_ClearStencil;
    }
    GLEntryPoints& m_Table;
};

// With the camera's flag the stencil is cleared alone, to 0, once the
// lights are drawn; without it never.
void StencilClearFollowsTheCameraFlag()
{
    ConsoleCapture quiet;
    SampleScene sample;
    ASSERT_TRUE(sample.scene.Ready());
    StencilClearWatch watch(sample.scene.Device().GetApi().gl);
    for (int path : {2, 3})
        for (bool flag : {false, true})
        {
            sample.camera->SetClearStencilAfterLightingPass(flag);
            const int runs = GetRenderPathLoopRuns(path);
            StencilClearWatch::s_StencilOnly.clear();
            sample.Render(path);
            EXPECT_EQ(GetRenderPathLoopRuns(path), runs + 1) << "path " << path;
            EXPECT_EQ(StencilClearWatch::s_StencilOnly, flag ? std::vector<int>{0} : std::vector<int>{})
                << "path " << path << " flag " << flag;
        }
}
} // namespace

TEST(DeferredPaths, TheSampleSceneOnPath3ReadsTheForwardFrameInsideItsShapes)
{
    RunInChildProcess([] { DeferredFrameMatchesForward(false); });
}

TEST(DeferredPaths, AnHDRCameraOnPath3ReadsItsForwardFrameInsideTheShapes)
{
    RunInChildProcess([] { DeferredFrameMatchesForward(true); });
}

TEST(DeferredPaths, TheSampleSceneOnPath2ReadsTheForwardFrameInsideItsShapes)
{
    RunInChildProcess([] { PrePassFrameMatchesForward(false); });
}

// Level 1 cannot read the target's depth back: the base passes draw a depth
// texture of their own.
TEST(DeferredPaths, TheSampleSceneOnPath2AtLevel1ReadsTheForwardFrameInsideItsShapes)
{
    RunInChildProcess([] { PrePassFrameMatchesForward(false, 2); });
}

TEST(DeferredPaths, AnHDRCameraOnPath2ReadsItsForwardFrameInsideTheShapes)
{
    RunInChildProcess([] { PrePassFrameMatchesForward(true); });
}

TEST(DeferredPaths, TheSunsShadowOnPath3ReadsAsOnTheForwardPath)
{
    RunInChildProcess([] { ShadowedFrameMatchesForward(3); });
}

TEST(DeferredPaths, TheSunsShadowOnPath2ReadsAsOnTheForwardPath)
{
    RunInChildProcess([] { ShadowedFrameMatchesForward(2); });
}

TEST(DeferredPaths, AnObjectWithoutThePathsPassIsDrawnByTheForwardRemainder)
{
    RunInChildProcess([] { ObjectWithoutThePathsPassDrawsForward(); });
}

TEST(DeferredPaths, AForwardRemainderReceiverTakesTheSunsShadowOnPath3)
{
    RunInChildProcess([] { ForwardRemainderReceiverTakesTheSunsShadow(); });
}

TEST(DeferredPaths, TheRemaindersDepthIsDrawnForADepthRequestOrTheShadowedSunOnly)
{
    RunInChildProcess([] { RemainderDepthFollowsTheRequestAndTheSunsShadows(); });
}

TEST(DeferredPaths, AnUnlitPrePassReadsASixteenTexelLightBufferOfTheNoLightValue)
{
    RunInChildProcess([] { UnlitPrePassReadsTheSubstituteLightBuffer(); });
}

TEST(DeferredPaths, LightsBlendByHDRAndVolumesTestTheSideThePlanesLeave)
{
    RunInChildProcess([] { LightBlendFollowsHDR(); });
}

TEST(DeferredPaths, DepthNormalsOfBothPathsComeFromTheirBuffers)
{
    RunInChildProcess([] { DepthNormalsComeFromTheBuffers(); });
}

TEST(DeferredPaths, TheCameraFlagClearsTheStencilAloneAfterTheLightsOnBothPaths)
{
    RunInChildProcess([] { StencilClearFollowsTheCameraFlag(); });
}

TEST(DeferredPaths, TheFirstFourExcludedLayersGetStencilBitsThreeToZero)
{
    // Layers 2, 5, 6, 9 and 30 left out by some light: the fifth gets none.
    const uint32_t excluded = (1u << 2) | (1u << 5) | (1u << 6) | (1u << 9) | (1u << 30);
    const LayerStencilMap map = BuildLayerStencilMap(excluded);
    EXPECT_EQ(map.excludedCount, 5);
    EXPECT_EQ(map.bits[2], 3);
    EXPECT_EQ(map.bits[5], 2);
    EXPECT_EQ(map.bits[6], 1);
    EXPECT_EQ(map.bits[9], 0);
    EXPECT_EQ(map.bits[30], -1);
    EXPECT_EQ(map.bits[0], -1);
    EXPECT_EQ(map.ObjectLayerBit(6), 2);
    EXPECT_EQ(map.ObjectLayerBit(30), 0);
    // A light that leaves out layers 5 and 30 tests bit 2 only.
    EXPECT_EQ(map.LightLayerBits(~((1u << 5) | (1u << 30))), 1 << 2);
    EXPECT_EQ(map.LightLayerBits(0xFFFFFFFFu), 0);

    CameraLightSet lights;
    lights.lights.resize(3);
    lights.lights[0].cullingMask = ~(1u << 2);
    lights.lights[1].cullingMask = 0;
    lights.lights[2].cullingMask = ~(1u << 9);
    EXPECT_EQ(GetLayersExcludedByLights(&lights), (1u << 2) | (1u << 9));
    lights.lights[0].cullingMask = lights.lights[2].cullingMask = 0;
    EXPECT_EQ(GetLayersExcludedByLights(&lights), 0u) << "no light with a mask excludes nothing";
}

// The loops' sort on worker jobs orders keys as one thread does: many ties
// (the order of equal keys is the algorithm's own), lists short enough to
// sort inline and long enough to fork.
TEST(DeferredPaths, TheForkedSortOrdersAsOneThreadWithOrWithoutWorkers)
{
    struct ByKey
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const { return a.first < b.first; }
    };
    for (const bool workers : {false, true})
    {
        if (workers)
        {
            SetProcessorCountOverride(5);
            CreateJobQueue();
        }
        for (const int count : {0, 1, 30, 63, 700, 20000})
        {
            std::mt19937 random(uint32_t(count) + 7u);
            std::vector<std::pair<int, int>> values;
            for (int i = 0; i < count; ++i)
                values.emplace_back(int(random() % 50u), i);
            std::vector<std::pair<int, int>> sorted = values;
            ForkedSort<std::pair<int, int>, ByKey> sort(ByKey{});
            sort.Start(sorted.data(), count);
            sort.Wait();
            std::vector<int> keys, expected;
            for (const auto& value : sorted)
                keys.push_back(value.first);
            for (const auto& value : values)
                expected.push_back(value.first);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(keys, expected) << count << " workers " << workers;
            std::sort(sorted.begin(), sorted.end());
            std::sort(values.begin(), values.end());
            EXPECT_EQ(sorted, values) << "the same elements";
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
    }
    const std::pair<int, int> budgets[] = {{63, 0}, {64, 1}, {128, 2}, {1000, 4}, {1 << 20, 4}};
    for (const auto& [count, budget] : budgets)
        EXPECT_EQ((ForkedSort<int, std::less<int>>::ExtraJobBudget(count)), budget) << count;
}

// The deferred order: layering, queue, lightmap, static batch (larger
// first), then near first for one material, else the material's ID.
TEST(DeferredPaths, TheDeferredOrderRanksItsKeys)
{
    RenderObjectRecord a{}, b{};
    a.layeringData = 1;
    EXPECT_TRUE(DeferredObjectLess(b, a, false));
    a = b;
    a.queueIndex = 2001;
    b.queueIndex = 2000;
    EXPECT_TRUE(DeferredObjectLess(b, a, false));
    a = b;
    a.lightmapIndices.staticIndex = 3;
    b.lightmapIndices.staticIndex = 2;
    EXPECT_TRUE(DeferredObjectLess(b, a, false));
    a = b;
    a.staticBatchIndex = 5;
    EXPECT_TRUE(DeferredObjectLess(a, b, false)) << "the larger static batch first";
    a = b;
    a.distance = -1.0f;
    b.distance = -9.0f;
    EXPECT_TRUE(DeferredObjectLess(a, b, false)) << "the same (no) material: the nearer first";
    EXPECT_FALSE(DeferredObjectLess(b, a, false));
}
