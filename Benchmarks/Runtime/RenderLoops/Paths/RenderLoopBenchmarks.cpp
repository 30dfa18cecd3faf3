// A frame of 1,000 cubes with four Diffuse materials on the OpenGL ES device:
//   CameraFrame  through RenderManager::RenderScreenCameras: culling, render
//                objects, the forward loop's pass entries and sort, the state
//                caches and the draw batcher;
//   beside the same 1,000 draws issued directly: the cubes in material
//   order, each material's pass set once (its programs and state), then per
//   cube SetWorldMatrix and DrawBuffers. Both clear the target first and end
//   each frame in glFinish; each side draws a block of frames, the first
//   untimed. camera_vs_direct is the ratio of the two times.
//
// Measured pinned to one core (taskset -c 4), Release, median of 3:
//   camera 10.5 ms, direct 8.7 ms per frame: 1.21x.
#include "Benchmarks/Common/FramesBesideDirect.h"
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

void CameraFrame(benchmark::State& state)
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
        GfxDeviceGLES& device = scene.Device();
        scene.SetFlatAmbient(ColorRGBAf(0.4f, 0.4f, 0.4f, 1.0f));
        Camera& camera = scene.NewCamera(Vector3f(0, 0, -40), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        std::vector<Material*> materials;
        for (int m = 0; m < kMaterials; ++m)
            materials.push_back(devicescene::DeviceScene::NewMaterial(
                kDiffuseShaderLocalID, ColorRGBAf(0.25f * float(m + 1), 0.5f, 1.0f - 0.2f * float(m), 1.0f)));
        Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
        std::vector<Matrix4x4f> placements;
        for (int i = 0; i < kCubes; ++i)
        {
            // A 40 x 25 wall of cubes, all in view.
            const Vector3f position(float(i % 40) - 19.5f, float(i / 40) - 12.0f, float(i % 7));
            MeshRenderer& renderer =
                scene.NewMeshObject("Cube", *cube, materials[size_t(i % kMaterials)], position, Quaternionf::identity);
            (void)renderer;
            Matrix4x4f matrix;
            matrix.SetTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
            placements.push_back(matrix);
        }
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

        // The direct side draws what the camera set up, without the camera.
        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        MeshBuffers buffers;
        auto directFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            device.BeginFrame();
            const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            device.SetViewport(RectInt{0, 0, 320, 240});
            device.Clear(7, clear, 1.0f, 0);
            device.SetProjectionMatrix(params.projection);
            device.SetViewMatrix(params.worldToCamera);
            for (int m = 0; m < kMaterials; ++m)
            {
                const VertexChannelBindings* channels = materials[size_t(m)]->SetPass(0, context);
                if (channels == nullptr || !cube->GetMeshBuffers(buffers, channels->ChannelMask()))
                    continue;
                const ShaderInputMap inputs = channels->ToInputMap();
                const DrawBuffersRange range = cube->GetSubMeshDrawRange(0, false);
                for (int i = m; i < kCubes; i += kMaterials)
                {
                    device.SetWorldMatrix(placements[size_t(i)]);
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.vertexDecl, inputs);
                }
            }
            device.EndFrame();
            gl.glFinish();
            if (timed)
                directSeconds += Seconds(a, Clock::now());
        };

        cameraFrame(false);
        const CameraRenderLoop* loop = camera.GetRenderLoop();
        if (loop == nullptr || loop->m_OpaqueObjects.size() != size_t(kCubes))
        {
            state.SkipWithError("the camera does not draw every cube");
            SetConsoleHandler(nullptr);
            return;
        }
        TimeFramesBesideDirect(state, device, kTimedFrames, cameraFrame, directFrame, cameraSeconds, directSeconds);
    }
    SetConsoleHandler(nullptr);
}
BENCHMARK(CameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
