// A frame with one shadowed directional light (hard shadows, two cascades,
// the device switched to screen-space shadows so that cascades exist) and
// 1,000 cubes on a plane, all casting and receiving, on the OpenGL ES
// device:
//   ShadowedCameraFrame  through RenderManager::RenderScreenCameras: caster
//                culling, the map's set-up and job, its two cascades drawn,
//                the screen-space collection and the receivers;
//   beside the same draws issued directly: into a 1,024 x 512 shadow map
//   (the size the set-up gives this camera) each cascade's half with the
//   caster pass of the cubes it reaches (341 near, all 1,000 and the plane
//   far, as the camera's masks give), then the cubes and the plane with their
//   shadowed base pass into the back buffer. Both end each frame in glFinish.
//   camera_vs_direct is the ratio of the two times.
//
// Measured pinned to one core (taskset -c 5) on a 15-core host at load
// average 7, Release, three runs of five: camera 12.9 to 16.4 ms, direct
// 6.9 to 8.2 ms per frame, 1.77x to 1.82x, the build before 1.91x to 1.94x (1.51x to 1.67x at load 18 to 25
// before the collector's two-cascade pass). The camera's depth texture
// (2.3 to 2.8 ms) and the screen-space collection (2.3 to 2.6 ms, nearly
// all rasterising the collector's fragment program) are work the direct
// side does not do.
//   SoftCollectorCameraFrame  the same field and camera path with soft
//                shadows (the collector's "PCF_5x5" pass) beside hard ones
//                (pass 0): 560 ms vs 91.7 ms, 6.88x, median of 3 on a loaded
//                machine (the hard row gave 2.31x in the same run).
//   ShadowedSpotCameraFrame  one hard-shadowed spot light over the field
//                through the camera path beside its caster, base and add
//                draws issued directly: 32.8 ms vs 29.2 ms, 1.12x to 1.16x
//                (same sitting).
#include "Benchmarks/Common/FramesBesideDirect.h"
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr int kCubes = 1000;
constexpr int kMaterials = 4;
constexpr int kTimedFrames = 4;
constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 512;
// Diffuse's passes: forward base, forward add, shadow caster.
constexpr int kBasePass = 0;
constexpr int kCasterPass = 2;
// The near cascade reaches the cubes of the nearest rows: the camera's
// per-cascade masks give it these 341, the far one all of them.
constexpr int kNearCascadeCubes = 341;

// The measured scene: 1,000 cubes on a plane under one shadowed
// directional light of the given shadow type (or a spot light straight
// above), the screen-space switch on.
struct ShadowField
{
    static constexpr float kSunHalfAngle = 50.0f * 3.14159265f / 360.0f;
    static constexpr float kSpotAngle = 100.0f;

    ShadowField(devicescene::DeviceScene& scene, int shadowType, bool spot = false)
    {
        RegisterShadowsModule();
        GetGraphicsCaps().supportsScreenSpaceShadows = 1;
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, quality);
        QualitySetting& level = quality->GetCurrentLevel();
        level.shadows = shadowType;
        level.shadowDistance = 100.0f;
        level.pixelLightCount = 1;

        scene.SetFlatAmbient(ColorRGBAf(0.4f, 0.4f, 0.4f, 1.0f));
        camera = &scene.NewCamera(Vector3f(0, 30, -60), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        const float pitch = std::atan2(30.0f, 60.0f) / 2.0f;
        camera->GetGameObject().GetTransform()->SetRotation(Quaternionf(std::sin(pitch), 0, 0, std::cos(pitch)));
        if (spot)
        {
            // Straight down over the field's middle, its cone over most of it.
            const float down = 90.0f * 3.14159265f / 360.0f;
            sun = &scene.NewLight(0, Vector3f(0, 25, 0), Quaternionf(std::sin(down), 0, 0, std::cos(down)),
                                  ColorRGBAf(1, 1, 1, 1), 2.0f, 60.0f);
            sun->SetSpotAngle(kSpotAngle);
            sun->SetRenderMode(kLightRenderModeImportant);
        }
        else
            sun = &scene.NewLight(1, Vector3f(0, 10, 0),
                                  Quaternionf(std::sin(kSunHalfAngle), 0, 0, std::cos(kSunHalfAngle)),
                                  ColorRGBAf(1, 1, 1, 1), 0.8f);
        sun->SetShadows(shadowType);
        for (int m = 0; m < kMaterials; ++m)
            materials.push_back(devicescene::DeviceScene::NewMaterial(
                kDiffuseShaderLocalID, ColorRGBAf(0.25f * float(m + 1), 0.5f, 1.0f - 0.2f * float(m), 1.0f)));
        cube = SampleDemo::MakeCubeMesh("Cube");
        planeMesh = SampleDemo::MakePlaneMesh("Plane", 10, 10.0f);
        for (int i = 0; i < kCubes; ++i)
        {
            // A 40 x 25 field of cubes standing on the plane.
            const Vector3f position(float(i % 40) * 1.5f - 29.25f, 0.0f, float(i / 40) * 1.5f - 18.0f);
            scene.NewMeshObject("Cube", *cube, materials[size_t(i % kMaterials)], position, Quaternionf::identity);
            Matrix4x4f matrix;
            matrix.SetTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
            placements.push_back(matrix);
        }
        MeshRenderer& plane =
            scene.NewMeshObject("Plane", *planeMesh, materials[0], Vector3f(0, -0.5f, 0), Quaternionf::identity);
        plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(7, 1, 5));
        planePlacement.SetTRS(Vector3f(0, -0.5f, 0), Quaternionf::identity, Vector3f(7, 1, 5));
    }
    ~ShadowField() { SetGameManager(kQualitySettings, nullptr); }

    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    std::vector<Material*> materials;
    Mesh* cube = nullptr;
    Mesh* planeMesh = nullptr;
    std::vector<Matrix4x4f> placements;
    Matrix4x4f planePlacement;
};

void ShadowedCameraFrame(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    {
        devicescene::DeviceScene scene(3, 320, 240);
        if (!scene.Ready())
        {
            state.SkipWithError("no OpenGL ES device");
            SetConsoleHandler(nullptr);
            return;
        }
        ShadowField field(scene, 1);
        QualitySetting& level = field.quality->GetCurrentLevel();
        level.shadowCascades = 2;
        level.shadowResolution = 2;
        Camera& camera = *field.camera;
        GfxDeviceGLES& device = scene.Device();
        std::vector<Material*>& materials = field.materials;
        Mesh* cube = field.cube;
        Mesh* planeMesh = field.planeMesh;
        std::vector<Matrix4x4f>& placements = field.placements;
        const float sunHalf = ShadowField::kSunHalfAngle;
        const Matrix4x4f planePlacement = field.planePlacement;

        ShaderPassContext& context = *GetShaderPassContext();
        const GLEntryPoints& gl = device.GetApi().gl;

        double cameraSeconds = 0.0, directSeconds = 0.0;
        auto cameraFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            scene.RenderFrame();
            gl.glFinish();
            if (timed)
                cameraSeconds += Seconds(a, Clock::now());
        };

        // The direct side's own shadow map and light views.
        auto* map =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
        map->SetWidth(kMapWidth);
        map->SetHeight(kMapHeight);
        map->SetColorFormat(kRTFormatShadowMap);
        map->SetDepthFormat(2);
        if (!map->Create())
        {
            state.SkipWithError("no shadow map");
            SetConsoleHandler(nullptr);
            return;
        }
        Matrix4x4f lightProjection[2], lightView;
        lightProjection[0].SetOrthographic(-20, 20, -20, 20, 0.1f, 100.0f);
        lightProjection[1].SetOrthographic(-40, 40, -40, 40, 0.1f, 100.0f);
        lightView.SetTRInverse(Vector3f(0, 40, -40), Quaternionf(std::sin(sunHalf), 0, 0, std::cos(sunHalf)));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(flip, Matrix4x4f(lightView), lightView);

        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        MeshBuffers buffers, planeBuffers;
        const int depthKeyword = GetShaderKeywordIndex("SHADOWS_DEPTH");
        auto drawCubes = [&](int pass, int cubes)
        {
            for (int m = 0; m < kMaterials; ++m)
            {
                const VertexChannelBindings* channels = materials[size_t(m)]->SetPass(pass, context);
                if (channels == nullptr || !cube->GetMeshBuffers(buffers, channels->ChannelMask()))
                    continue;
                const ShaderInputMap inputs = channels->ToInputMap();
                const DrawBuffersRange range = cube->GetSubMeshDrawRange(0, false);
                for (int i = m; i < cubes; i += kMaterials)
                {
                    device.SetWorldMatrix(placements[size_t(i)]);
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.vertexDecl, inputs);
                }
                if (m == 0 && cubes == kCubes && planeMesh->GetMeshBuffers(planeBuffers, channels->ChannelMask()))
                {
                    const DrawBuffersRange planeRange = planeMesh->GetSubMeshDrawRange(0, false);
                    device.SetWorldMatrix(planePlacement);
                    device.DrawBuffers(planeBuffers.indexBuffer, planeBuffers.streams, planeBuffers.streamCount,
                                       &planeRange, 1, planeBuffers.vertexDecl, inputs);
                }
            }
        };
        auto directFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            device.BeginFrame();
            const float white[4] = {1, 1, 1, 1};
            RenderTexture::SetActive(map);
            device.Clear(7, white, 1.0f, 0);
            device.SetGlobalDepthBias(1.0f, 1.0f);
            SetShadowsOffKeyword(context.keywords);
            context.keywords.Disable(GetShaderKeywordIndex("SHADOWS_OFF"));
            context.keywords.Enable(depthKeyword);
            for (int cascade = 0; cascade < 2; ++cascade)
            {
                device.SetViewport(RectInt{cascade * kMapWidth / 2, 0, kMapWidth / 2, kMapHeight});
                device.SetProjectionMatrix(lightProjection[cascade]);
                device.SetViewMatrix(lightView);
                drawCubes(kCasterPass, cascade == 0 ? kNearCascadeCubes : kCubes);
            }
            device.SetGlobalDepthBias(0.0f, 0.0f);
            RenderTexture::SetActive(nullptr);
            const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            device.SetViewport(RectInt{0, 0, 320, 240});
            device.Clear(7, clear, 1.0f, 0);
            device.SetProjectionMatrix(params.projection);
            device.SetViewMatrix(params.worldToCamera);
            SetLightShadowKeywords(context.keywords, 1, 1, true, false);
            static const FastPropertyName shadowMapName("_ShadowMapTexture");
            context.properties.SetTextureByID(shadowMapName, map->GetTextureID(), kMapWidth, kMapHeight,
                                              1.0f / kMapWidth, 1.0f / kMapHeight, 1.0f, 1.0f);
            drawCubes(kBasePass, kCubes);
            SetShadowsOffKeyword(context.keywords);
            device.EndFrame();
            gl.glFinish();
            if (timed)
                directSeconds += Seconds(a, Clock::now());
        };

        cameraFrame(false);
        const CameraRenderLoop* loop = camera.GetRenderLoop();
        if (loop == nullptr || loop->m_OpaqueObjects.size() < size_t(kCubes))
        {
            state.SkipWithError("the camera does not draw every cube");
            SetConsoleHandler(nullptr);
            return;
        }
        // The draw ranges of one frame of each side, to show they match.
        auto drawsOf = [&](auto&& frame)
        {
            const int before = device.GetFrameStats().m_Device.drawRanges;
            frame(false);
            return device.GetFrameStats().m_Device.drawRanges - before;
        };
        const int cameraDraws = drawsOf(cameraFrame);
        const int directDraws = drawsOf(directFrame);
        TimeFramesBesideDirect(state, device, kTimedFrames, cameraFrame, directFrame, cameraSeconds, directSeconds);
        state.counters["camera_draws"] = cameraDraws;
        state.counters["direct_draws"] = directDraws;
        DestroyOneObject(map);
    }
    SetConsoleHandler(nullptr);
}
BENCHMARK(ShadowedCameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same field and camera path with soft shadows (the collector's
// "PCF_5x5" pass) beside hard ones (its pass 0), alternating runs of frames.
void SoftCollectorCameraFrame(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    {
        devicescene::DeviceScene scene(3, 320, 240);
        if (!scene.Ready())
        {
            state.SkipWithError("no OpenGL ES device");
            SetConsoleHandler(nullptr);
            return;
        }
        ShadowField field(scene, 2);
        QualitySetting& level = field.quality->GetCurrentLevel();
        level.shadowCascades = 2;
        level.shadowResolution = 2;
        GfxDeviceGLES& device = scene.Device();
        const GLEntryPoints& gl = device.GetApi().gl;
        if (ChooseShadowCollectorPass(2) <= 0)
        {
            state.SkipWithError("no soft collector pass on this device");
            SetConsoleHandler(nullptr);
            return;
        }
        double softSeconds = 0.0, hardSeconds = 0.0;
        auto frames = [&](int shadowType, double& seconds)
        {
            level.shadows = shadowType;
            field.sun->SetShadows(shadowType);
            scene.RenderFrame();
            gl.glFinish();
            const Clock::time_point a = Clock::now();
            for (int frame = 0; frame < kTimedFrames; ++frame)
            {
                scene.RenderFrame();
                gl.glFinish();
            }
            seconds += Seconds(a, Clock::now());
        };
        // One untimed round of each first: the software rasteriser compiles
        // a new program's code over its first frames (for the soft pass
        // about 600 ms), which the one warm-up frame of a round does not
        // absorb.
        double untimed = 0.0;
        frames(2, untimed);
        frames(1, untimed);
        for (auto _ : state)
        {
            frames(2, softSeconds);
            frames(1, hardSeconds);
        }
        const double count = double(state.iterations()) * kTimedFrames;
        state.counters["soft_ms"] = softSeconds / count * 1e3;
        state.counters["hard_ms"] = hardSeconds / count * 1e3;
        state.counters["soft_vs_hard"] = hardSeconds > 0.0 ? softSeconds / hardSeconds : 0.0;
    }
    SetConsoleHandler(nullptr);
}
BENCHMARK(SoftCollectorCameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One hard-shadowed spot light over the same field through the camera path
// beside its draws issued directly: the caster pass of the cubes and the
// plane into a 512 x 512 map from the light, then the base pass of every
// object and its spot add pass with the depth-map shadow.
void ShadowedSpotCameraFrame(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    {
        devicescene::DeviceScene scene(3, 320, 240);
        if (!scene.Ready())
        {
            state.SkipWithError("no OpenGL ES device");
            SetConsoleHandler(nullptr);
            return;
        }
        ShadowField field(scene, 1, true);
        field.quality->GetCurrentLevel().shadowResolution = 2;
        Camera& camera = *field.camera;
        Light& spot = *field.sun;
        GfxDeviceGLES& device = scene.Device();
        const GLEntryPoints& gl = device.GetApi().gl;
        ShaderPassContext& context = *GetShaderPassContext();
        constexpr int kSpotMap = 512;
        constexpr int kAddPass = 1;

        double cameraSeconds = 0.0, directSeconds = 0.0;
        auto cameraFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            scene.RenderFrame();
            gl.glFinish();
            if (timed)
                cameraSeconds += Seconds(a, Clock::now());
        };

        auto* map =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
        map->SetWidth(kSpotMap);
        map->SetHeight(kSpotMap);
        map->SetColorFormat(kRTFormatShadowMap);
        map->SetDepthFormat(2);
        if (!map->Create())
        {
            state.SkipWithError("no shadow map");
            SetConsoleHandler(nullptr);
            return;
        }
        // The light's view and projection, as the shadow-map job makes them.
        Matrix4x4f flip, lightView, lightProjection, bias, clip, worldToShadow;
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(flip, spot.GetWorldToLightMatrix(), lightView);
        lightProjection.SetPerspectiveCotan(spot.GetCotanHalfSpotAngle(), 0.04f * spot.GetRange(), spot.GetRange());
        bias.SetIdentity();
        bias.Get(0, 0) = bias.Get(1, 1) = bias.Get(2, 2) = 0.5f;
        bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
        MultiplyMatrices4x4(lightProjection, lightView, clip);
        MultiplyMatrices4x4(bias, clip, worldToShadow);

        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        MeshBuffers buffers, planeBuffers;
        auto drawAll = [&](int pass)
        {
            for (int m = 0; m < kMaterials; ++m)
            {
                const VertexChannelBindings* channels = field.materials[size_t(m)]->SetPass(pass, context);
                if (channels == nullptr || !field.cube->GetMeshBuffers(buffers, channels->ChannelMask()))
                    continue;
                const ShaderInputMap inputs = channels->ToInputMap();
                const DrawBuffersRange range = field.cube->GetSubMeshDrawRange(0, false);
                for (int i = m; i < kCubes; i += kMaterials)
                {
                    device.SetWorldMatrix(field.placements[size_t(i)]);
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.vertexDecl, inputs);
                }
                if (m == 0 && field.planeMesh->GetMeshBuffers(planeBuffers, channels->ChannelMask()))
                {
                    const DrawBuffersRange planeRange = field.planeMesh->GetSubMeshDrawRange(0, false);
                    device.SetWorldMatrix(field.planePlacement);
                    device.DrawBuffers(planeBuffers.indexBuffer, planeBuffers.streams, planeBuffers.streamCount,
                                       &planeRange, 1, planeBuffers.vertexDecl, inputs);
                }
            }
        };
        const ShadowParamIndices& p = GetShadowParamIndices();
        CameraLight pixelLight;
        pixelLight.light = &spot;
        pixelLight.type = kLightSpot;
        auto directFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            device.BeginFrame();
            const float white[4] = {1, 1, 1, 1};
            RenderTexture::SetActive(map);
            device.Clear(7, white, 1.0f, 0);
            device.SetGlobalDepthBias(1.0f, 1.0f);
            SetLightShadowKeywords(context.keywords, kLightSpot, 1, false, false);
            device.SetViewport(RectInt{0, 0, kSpotMap, kSpotMap});
            device.SetProjectionMatrix(lightProjection);
            device.SetViewMatrix(lightView);
            drawAll(kCasterPass);
            device.SetGlobalDepthBias(0.0f, 0.0f);
            RenderTexture::SetActive(nullptr);
            const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            device.SetViewport(RectInt{0, 0, 320, 240});
            device.Clear(7, clear, 1.0f, 0);
            device.SetProjectionMatrix(params.projection);
            device.SetViewMatrix(params.worldToCamera);
            SetShadowsOffKeyword(context.keywords);
            drawAll(kBasePass);
            SetupPixelLight(pixelLight, 1.0f, device, context.keywords);
            SetLightShadowKeywords(context.keywords, kLightSpot, 1, false, false);
            SetBuiltinMatrixAt(device, p.worldToShadow[0], worldToShadow);
            SetBuiltinVectorAt(device, p.lightShadowData, Vector4f(0, HUGE_VALF, 0, 1));
            static const FastPropertyName shadowMapName("_ShadowMapTexture");
            context.properties.SetTextureByID(shadowMapName, map->GetTextureID(), kSpotMap, kSpotMap, 1.0f / kSpotMap,
                                              1.0f / kSpotMap, 1.0f, 1.0f);
            drawAll(kAddPass);
            SetShadowsOffKeyword(context.keywords);
            device.EndFrame();
            gl.glFinish();
            if (timed)
                directSeconds += Seconds(a, Clock::now());
        };

        cameraFrame(false);
        auto drawsOf = [&](auto&& frame)
        {
            const int before = device.GetFrameStats().m_Device.drawRanges;
            frame(false);
            return device.GetFrameStats().m_Device.drawRanges - before;
        };
        const int cameraDraws = drawsOf(cameraFrame);
        const int directDraws = drawsOf(directFrame);
        TimeFramesBesideDirect(state, device, kTimedFrames, cameraFrame, directFrame, cameraSeconds, directSeconds);
        state.counters["camera_draws"] = cameraDraws;
        state.counters["direct_draws"] = directDraws;
        DestroyOneObject(map);
    }
    SetConsoleHandler(nullptr);
}
BENCHMARK(ShadowedSpotCameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
