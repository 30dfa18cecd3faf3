// The player's frame of the sample scene on the OpenGL ES device (320 x 180,
// headless), started the way the shell starts it:
//   SceneFrame    PlayerLoop (every step, the camera path, the present)
//                 beside every draw the frame makes issued directly: the
//                 camera set-up, then for each renderer the camera's cull
//                 keeps (meshes, the skinned mesh, the sprite, particles)
//                 and each camera or world canvas batch, SetPass and Render
//                 of each pass the forward loop draws (the add pass once per
//                 pixel light after the main one), then the overlay
//                 canvases' and the immediate-mode GUI's draw steps, and the
//                 present. Both end in glFinish. frame_vs_direct is the
//                 ratio; frame_draws and direct_draws count the GL draws of
//                 one frame on each side (the same). A few more frames with
//                 each step timed give the frame's shares (cameras_ms,
//                 overlay_ms, imgui_ms, steps_other_ms, between_ms,
//                 finish_ms).
//   CapturedFrame CaptureFrame (read-back, PNG through the engine's writer,
//                 file) beside ReadbackImage plus libpng's png_write_image of
//                 the same pixels at the same compression level into a file.
//                 capture_vs_direct is the ratio.
//
// Before the direct side drew the whole frame it drew the mesh renderers'
// first passes alone and no other step (4.1-4.4x on 2026-12-21). Of the
// frame, 2.1-2.8 ms is the glFinish after the present (the software
// rasteriser filling what every step drew).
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
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Canvas/CanvasManager.h"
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
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Common/MainScreenWindow.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <png.h>

#include <algorithm>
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
    AttachMainScreenWindow();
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
    BaseRenderer* renderer;
    Material* material;
    int subset;
    int queue;
    int subShader;
    int pass;
    Matrix4x4f world;
};

// The GL draws and clears one frame makes.
struct GLCalls
{
    uint64_t draws = 0;
    uint64_t clears = 0;
};

template <class Frame> GLCalls CountGLCalls(GfxDeviceGLES& device, Frame frame)
{
    GLEntryPoints& gl = device.GetApi().gl;
    GLCallCounting::Enable(gl);
    GLCallCounting::Reset();
    frame();
    GLCalls calls;
    for (const GLEntryIndex entry : {kGLEntry_glDrawArrays, kGLEntry_glDrawElements, kGLEntry_glDrawArraysInstanced,
                                     kGLEntry_glDrawElementsInstanced, kGLEntry_glDrawArraysIndirect,
                                     kGLEntry_glDrawElementsBaseVertex, kGLEntry_glDrawElementsInstancedBaseVertex})
        calls.draws += GLCallCounting::Count(entry);
    calls.clears = GLCallCounting::Count(kGLEntry_glClear);
    GLCallCounting::Disable(gl);
    return calls;
}

// The passes the forward loop draws of each material slot of a renderer,
// at the slot's render queue: the base and unlit passes once, the add pass
// once for each pixel light after the main one (addedLights).
void AddRendererDraws(BaseRenderer& renderer, const Matrix4x4f& world, int addedLights, std::vector<DirectDraw>& draws)
{
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Material* material = PPtr<Material>::FromInstanceID(renderer.GetMaterial(slot)).Dereference();
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (shader == nullptr)
            continue;
        const int custom = material->GetCustomRenderQueue();
        const Shading::RuntimeShader* runtime = shader->GetRuntimeShader();
        const int queue = custom >= 0 ? custom : runtime != nullptr ? runtime->GetRenderQueue() : 2000;
        const int subset = renderer.GetSubsetIndex(slot);
        const int subShader = runtime != nullptr ? runtime->GetActiveSubShaderIndex() : 0;
        const Shading::SubShader* sub = runtime != nullptr && subShader >= 0 && subShader < runtime->GetSubShaderCount()
                                            ? &runtime->GetSubShader(subShader)
                                            : nullptr;
        if (sub == nullptr || sub->GetPassCount() == 0)
        {
            draws.push_back(DirectDraw{&renderer, material, subset, queue, 0, 0, world});
            continue;
        }
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            const int mode = sub->GetPass(p)->GetLightMode();
            const bool once = mode == Shading::kLightModeAlways || mode == Shading::kLightModeForwardBase;
            const int times = mode == Shading::kLightModeForwardAdd ? addedLights : once ? 1 : 0;
            for (int i = 0; i < times; ++i)
                draws.push_back(DirectDraw{&renderer, material, subset, queue, subShader, p, world});
        }
    }
}

// The one-frame renderers queued for this frame (the camera and world
// canvases' batches among them).
void AddQueuedDraws(const OneFrameRendererList& queue, int addedLights, std::vector<DirectDraw>& draws)
{
    for (size_t i = 0; i < queue.GetCount(); ++i)
        if (BaseRenderer* renderer = queue.GetNodes()[i].renderer)
            AddRendererDraws(*renderer, renderer->m_WorldMatrix, addedLights, draws);
}

// What the camera path draws of the scene's own renderers, as the camera's
// cull lists them: every visible renderer of any kind (meshes, the skinned
// mesh, the sprite, particles), and the lights it finds on screen after
// the main one (addedLights).
std::vector<DirectDraw> SceneRendererDraws(Camera& camera, int& addedLights)
{
    CameraCullOutput culled;
    camera.Cull(culled);
    const CameraLightSet& lights = culled.activeLights;
    addedLights = std::max(lights.directionalCount + lights.onScreenSpotCount + lights.onScreenPointCount - 1, 0);
    std::vector<DirectDraw> draws;
    for (const VisibleNode& node : culled.nodes)
        if (node.renderer != nullptr)
            AddRendererDraws(*node.renderer, node.worldMatrix, addedLights, draws);
    return draws;
}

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
    dynamic_array<Object*> cameras;
    Object::FindObjectsOfType(kClassIDCamera, cameras, true);
    if (cameras.empty())
    {
        state.SkipWithError("the sample scene has no camera");
        return;
    }
    Camera& camera = *static_cast<Camera*>(cameras[0]);
    ShaderPassContext& context = *GetShaderPassContext();
    int frame = int(s_Now * 60.0 + 0.5);

    double loopSeconds = 0.0, directSeconds = 0.0, profiledSeconds = 0.0, finishSeconds = 0.0;
    GLCalls frameCalls, directCalls;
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

    // What the camera drew: the scene's renderers, read once the loop has
    // placed everything, and the camera and world canvases' batches, queued
    // each frame by the canvas module's cull for the camera as its camera
    // callback queues them in the loop; then the overlay canvases' and the
    // immediate-mode GUI's draw steps as the loop calls them, the frame's
    // draws outside the camera.
    PlayerStepTable& steps = GetPlayerSteps();
    const PlayerStepTable::Step overlayStep = steps.Get(PlayerStep::kCanvasDrawOverlay);
    const PlayerStepTable::Step imguiStep = steps.Get(PlayerStep::kIMGUIDraw);
    std::vector<DirectDraw> frameDraws;
    int addedLights = 0;
    auto directFrame = [&](bool timed, const std::vector<DirectDraw>& draws, const CameraRenderState& params)
    {
        const Clock::time_point a = Clock::now();
        device->ResetDynamicVBOFrame();
        device->BeginFrame();
        const ColorRGBAf background = camera.GetBackgroundColor();
        const float clear[4] = {background.r, background.g, background.b, background.a};
        device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        device->Clear(7, clear, 1.0f, 0);
        device->SetProjectionMatrix(params.projection);
        device->SetViewMatrix(params.worldToCamera);
        frameDraws = draws;
        if (HasCanvasManager())
            GetCanvasManager().CullCanvasesForCamera(&camera);
        AddQueuedDraws(GetCameraOneFrameRenderers(camera.GetInstanceID()), addedLights, frameDraws);
        AddQueuedDraws(GetSceneOneFrameRenderers(), addedLights, frameDraws);
        // Opaque queues before transparent ones.
        std::stable_sort(frameDraws.begin(), frameDraws.end(),
                         [](const DirectDraw& a, const DirectDraw& b) { return a.queue < b.queue; });
        for (const DirectDraw& draw : frameDraws)
        {
            const VertexChannelBindings* channels = draw.material->SetPass(draw.pass, context, draw.subShader);
            if (channels == nullptr)
                continue;
            device->SetWorldMatrix(draw.world);
            draw.renderer->Render(draw.subset, *channels);
        }
        ClearAllOneFrameRenderers();
        if (overlayStep != nullptr)
            overlayStep();
        if (imguiStep != nullptr)
            imguiStep();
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
        frameCalls = CountGLCalls(*device, [&] { loopFrame(false); });
        steptimes::Swap(true);
        for (int i = 0; i < kProfiledFrames; ++i)
            profiledFrame();
        steptimes::Swap(false);
        const std::vector<DirectDraw> draws = SceneRendererDraws(camera, addedLights);
        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        device->InvalidateState();
        for (int i = 0; i <= kTimedFrames; ++i)
            directFrame(i > 0, draws, params);
        directCalls = CountGLCalls(*device, [&] { directFrame(false, draws, params); });
        device->InvalidateState();
    }
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["frame_ms"] = loopSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["frame_vs_direct"] = directSeconds > 0.0 ? loopSeconds / directSeconds : 0.0;
    // The GL draws and clears of one frame on each side.
    state.counters["frame_draws"] = double(frameCalls.draws);
    state.counters["direct_draws"] = double(directCalls.draws);
    state.counters["frame_clears"] = double(frameCalls.clears);
    state.counters["direct_clears"] = double(directCalls.clears);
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
