// The player's frame of the sample scene on the OpenGL ES device (320 x 180,
// headless), started the way the shell starts it:
//   SceneFrame    PlayerLoop (every step, the camera path, the present)
//                 beside the same camera set-up, SetPass and DrawBuffers of
//                 each mesh renderer and present issued directly (no other
//                 step). Both end in glFinish. frame_vs_direct is the ratio.
//                 The reference draws the mesh renderers only; the sample
//                 scene also holds physics, particles, an animated skinned
//                 mesh, three canvases, audio and video, so the ratio is the
//                 whole frame against its plain mesh draws, not the loop's
//                 own cost. A few more frames with each step timed give the
//                 frame's shares (cameras_ms, overlay_ms, imgui_ms,
//                 steps_other_ms, between_ms, finish_ms).
//   CapturedFrame CaptureFrame (read-back, PNG through the engine's writer,
//                 file) beside ReadbackImage plus libpng's png_write_image of
//                 the same pixels at the same compression level into a file.
//                 capture_vs_direct is the ratio.
//
// 2026-12-21, median of 5, core 3, Release: frame 3.7-4.4 ms against the
// mesh draws' 0.94-0.96 ms (4.1-4.4x). Of the frame, 2.4-2.6 ms is the
// glFinish after the present (the software rasteriser filling what every
// step drew), 0.53-0.64 ms the camera path, 0.16-0.17 ms the overlay
// canvases, 0.10-0.12 ms the immediate-mode GUI, 0.35-0.43 ms the other
// steps and 0.10-0.15 ms the loop between its steps.
// The capture: 4.79 ms, direct 4.76 ms: 1.02x (runs vary by up to 13 %);
// since the main display's surface is built before the first frame, median
// of 5 on core 8 of a loaded machine: capture 8.55 ms, direct 8.66 ms: 0.99x.
#include "Benchmarks/Common/WallSeconds.h"
#include "Benchmarks/Runtime/Player/DemoStart.h"
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <png.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

constexpr int kWidth = 320, kHeight = 180;
constexpr int kTimedFrames = 6, kProfiledFrames = 3;
std::string s_Folder;

// Writes the sample data and starts the player on the ES 3 device, as the
// shell does; false when either fails.
bool StartScene()
{
    if (!demostart::WriteDemoData(s_Folder, &VirtualClock))
        return false;
    SetSelectedRenderingAPIOverride(3);
    PlayerDisplayOptions display;
    display.width = kWidth;
    display.height = kHeight;
    // As the shell does for a display size it is given.
    Screen::MainScreen()->SetBounds(float(kWidth), float(kHeight));
    if (!PlayerInitEngineNoGraphics(s_Folder, s_Folder) || !CreatePlayerGraphicsDevice(display) ||
        !PlayerInitEngineGraphics())
        return false;
    LoadFirstScene();
    // The shell's repaint builds the main display's surface before the first
    // frame; PlayerLoop alone does not, and without it there is no presented
    // frame to capture.
    RecreateMainDisplaySurface(RenderingSurfaceParams{0, kWidth, kHeight, 0, 0, 0});
    if (!OpenFrameCapture(s_Folder + "/frames"))
        return false;
    s_Now = 1.0 / 60.0;
    PlayerLoop(false, true, nullptr);
    return true;
}

GfxDeviceGLES* Device()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES3x ? static_cast<GfxDeviceGLES*>(device)
                                                                                : nullptr;
}

// Where the loop's frame goes: for a few frames after the timed ones each
// step the table holds is swapped for a wrapper that times it.
namespace steptimes
{
PlayerStepTable::Step s_Original[int(PlayerStep::kCount)];
double s_Seconds[int(PlayerStep::kCount)];

template <int I> void Timed()
{
    const Clock::time_point a = Clock::now();
    s_Original[I]();
    s_Seconds[I] += Seconds(a, Clock::now());
}

template <int... I> constexpr PlayerStepTable::Step kWrappers[] = {&Timed<I>...};
template <int... I> constexpr const PlayerStepTable::Step* Wrappers(std::integer_sequence<int, I...>)
{
    return kWrappers<I...>;
}

// Swaps each filled slot for its wrapper (install) or back.
void Swap(bool install)
{
    PlayerStepTable& table = GetPlayerSteps();
    const PlayerStepTable::Step* wrappers = Wrappers(std::make_integer_sequence<int, int(PlayerStep::kCount)>());
    for (int i = 0; i < int(PlayerStep::kCount); ++i)
    {
        const PlayerStep step = PlayerStep(i);
        if (install)
        {
            s_Original[i] = table.Get(step);
            if (s_Original[i] != nullptr)
                table.Fill(step, wrappers[i], table.GetFilledBy(step));
        }
        else if (s_Original[i] != nullptr)
            table.Fill(step, s_Original[i], table.GetFilledBy(step));
    }
}

double Of(PlayerStep step)
{
    return s_Seconds[int(step)];
}
} // namespace steptimes

struct DirectDraw
{
    Mesh* mesh;
    Material* material;
    Matrix4x4f world;
};

void SceneFrame(benchmark::State& state)
{
    static const bool started = StartScene();
    GfxDeviceGLES* device = Device();
    if (!started || device == nullptr)
    {
        state.SkipWithError("the sample scene did not start on the OpenGL ES device");
        return;
    }
    const GLEntryPoints& gl = device->GetApi().gl;
    dynamic_array<Object*> cameras, renderers;
    Object::FindObjectsOfType(kClassIDCamera, cameras, true);
    Object::FindObjectsOfType(kClassIDMeshRenderer, renderers, true);
    if (cameras.empty())
    {
        state.SkipWithError("the sample scene has no camera");
        return;
    }
    Camera& camera = *static_cast<Camera*>(cameras[0]);
    ShaderPassContext& context = *GetShaderPassContext();
    int frame = int(s_Now * 60.0 + 0.5);

    double loopSeconds = 0.0, directSeconds = 0.0, profiledSeconds = 0.0, finishSeconds = 0.0;
    for (double& seconds : steptimes::s_Seconds)
        seconds = 0.0;
    auto loopFrame = [&](bool timed)
    {
        s_Now = ++frame / 60.0;
        const Clock::time_point a = Clock::now();
        PlayerLoop(false, true, nullptr);
        gl.glFinish();
        if (timed)
            loopSeconds += Seconds(a, Clock::now());
    };
    // The same frame with its steps timed: the rasteriser's work that the
    // present left is the glFinish's.
    auto profiledFrame = [&]
    {
        s_Now = ++frame / 60.0;
        const Clock::time_point a = Clock::now();
        PlayerLoop(false, true, nullptr);
        const Clock::time_point b = Clock::now();
        gl.glFinish();
        const Clock::time_point c = Clock::now();
        profiledSeconds += Seconds(a, c);
        finishSeconds += Seconds(b, c);
    };

    // What the camera drew, read once the loop has placed everything.
    auto directFrame = [&](bool timed, const std::vector<DirectDraw>& draws, const CameraRenderState& params)
    {
        const Clock::time_point a = Clock::now();
        device->BeginFrame();
        const ColorRGBAf background = camera.GetBackgroundColor();
        const float clear[4] = {background.r, background.g, background.b, background.a};
        device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        device->Clear(7, clear, 1.0f, 0);
        device->SetProjectionMatrix(params.projection);
        device->SetViewMatrix(params.worldToCamera);
        MeshBuffers buffers;
        for (const DirectDraw& draw : draws)
        {
            const VertexChannelBindings* channels = draw.material->SetPass(0, context);
            if (channels == nullptr || !draw.mesh->GetMeshBuffers(buffers, channels->ChannelMask()))
                continue;
            const DrawBuffersRange range = draw.mesh->GetSubMeshDrawRange(0, false);
            device->SetWorldMatrix(draw.world);
            device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                buffers.vertexDecl, channels->ToInputMap());
        }
        device->EndFrame();
        device->PresentFrame();
        gl.glFinish();
        if (timed)
            directSeconds += Seconds(a, Clock::now());
    };

    for (auto _ : state)
    {
        for (int i = 0; i <= kTimedFrames; ++i)
            loopFrame(i > 0);
        steptimes::Swap(true);
        for (int i = 0; i < kProfiledFrames; ++i)
            profiledFrame();
        steptimes::Swap(false);
        std::vector<DirectDraw> draws;
        for (Object* object : renderers)
        {
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(object);
            GameObject* gameObject = renderer.GetGameObjectPtr();
            Mesh* mesh = renderer.GetSharedMesh();
            Material* material = renderer.GetMaterialCount() > 0 ? renderer.GetMaterials()[0] : nullptr;
            if (!renderer.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() || mesh == nullptr ||
                material == nullptr)
                continue;
            DirectDraw draw{mesh, material, Matrix4x4f()};
            gameObject->GetTransform()->GetLocalToWorldMatrix(draw.world);
            draws.push_back(draw);
        }
        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        device->InvalidateState();
        for (int i = 0; i <= kTimedFrames; ++i)
            directFrame(i > 0, draws, params);
        device->InvalidateState();
    }
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["frame_ms"] = loopSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["frame_vs_direct"] = directSeconds > 0.0 ? loopSeconds / directSeconds : 0.0;
    // The profiled frames by share, in ms a frame: the camera path, the
    // overlay canvases, the immediate-mode GUI, every other step together,
    // what the loop does between its steps (behaviours, delayed calls, the
    // present) and the glFinish after it.
    using steptimes::Of;
    const double profiled = double(state.iterations()) * kProfiledFrames;
    double stepSeconds = 0.0;
    for (int i = 0; i < int(PlayerStep::kCount); ++i)
        stepSeconds += Of(PlayerStep(i));
    const double cameraPath = Of(PlayerStep::kRenderCameras), overlay = Of(PlayerStep::kCanvasDrawOverlay),
                 imgui = Of(PlayerStep::kIMGUIDraw);
    state.counters["profiled_ms"] = profiledSeconds / profiled * 1e3;
    state.counters["cameras_ms"] = cameraPath / profiled * 1e3;
    state.counters["overlay_ms"] = overlay / profiled * 1e3;
    state.counters["imgui_ms"] = imgui / profiled * 1e3;
    state.counters["steps_other_ms"] = (stepSeconds - cameraPath - overlay - imgui) / profiled * 1e3;
    state.counters["between_ms"] = (profiledSeconds - finishSeconds - stepSeconds) / profiled * 1e3;
    state.counters["finish_ms"] = finishSeconds / profiled * 1e3;
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// libpng's own writer at the engine writer's compression level, the rows
// handed over last first as the read-back gives them bottom row first.
bool WriteWithLibpng(const Image& rgb, const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    std::vector<png_bytep> rows(size_t(rgb.GetHeight()));
    if (ok && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(rgb.GetWidth()), png_uint_32(rgb.GetHeight()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < rgb.GetHeight(); ++y)
            rows[size_t(y)] =
                const_cast<uint8_t*>(rgb.GetImageData()) + intptr_t(rgb.GetHeight() - 1 - y) * rgb.GetRowBytes();
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    }
    else
        ok = false;
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

void CapturedFrame(benchmark::State& state)
{
    static const bool started = StartScene();
    GfxDeviceGLES* device = Device();
    if (!started || device == nullptr)
    {
        state.SkipWithError("the sample scene did not start on the OpenGL ES device");
        return;
    }
    const std::string direct = s_Folder + "/frames/direct.png";
    double captureSeconds = 0.0, directSeconds = 0.0;
    bool ok = true;
    for (auto _ : state)
    {
        for (int i = 0; i <= kTimedFrames; ++i)
        {
            const Clock::time_point a = Clock::now();
            ok = CaptureFrame(1) && ok;
            if (i > 0)
                captureSeconds += Seconds(a, Clock::now());
        }
        for (int i = 0; i <= kTimedFrames; ++i)
        {
            const Clock::time_point a = Clock::now();
            Image rgb(kWidth, kHeight, kTexFormatRGB24);
            ok = device->ReadbackImage(rgb, 0, 0, kWidth, kHeight, 0, 0) && WriteWithLibpng(rgb, direct.c_str()) && ok;
            if (i > 0)
                directSeconds += Seconds(a, Clock::now());
        }
    }
    if (!ok)
        state.SkipWithError("a frame was not written");
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["capture_ms"] = captureSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["capture_vs_direct"] = directSeconds > 0.0 ? captureSeconds / directSeconds : 0.0;
}
BENCHMARK(CapturedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
