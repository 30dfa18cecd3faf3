// RenderTexture::SetActive cycling between two created render textures and
// the back buffer on the OpenGL ES device (software renderer, headless),
// beside the same framebuffer binds and viewports through the GL API.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

// Both benchmarks create a device, build Targets on it and step through its three targets 10000
// times per iteration, ending with a clear and a glFinish so that the pending GL work is counted.
// Targets activates each target once while it is built and records the framebuffer and viewport
// the device used, which the plain version then replays. The inner scopes destroy Targets before
// the device it was built on.
GfxDevice* MakeBenchmarkGLESDevice();
void DestroyBenchmarkGLESDevice(GfxDevice* device);

namespace
{
// With i % 3, 10000 switches give target 0 3334 turns and the others 3333. The last index, 9999,
// is target 0 again, so the closing clear lands there, and the next iteration begins with the
// target already active.
constexpr int kSwitchesPerIteration = 10000;
const float kColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The object model must be up before this is called. The size is set after Reset and waking and
// before Create, which makes the texture at the size it then has.
RenderTexture* NewTarget(int width, int height)
{
    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    texture->Reset();
    texture->WakeAfterLoad(kAwakeMadeInCode);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->Create();
    return texture;
}

// Two render textures and the back buffer, with the framebuffer and the
// viewport each stands for.
struct Targets
{
    explicit Targets(GfxDevice& device)
    {
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
        textures[0] = NewTarget(64, 64);
        textures[1] = NewTarget(32, 16);
        const GLApiGLES& api = static_cast<GfxDeviceGLES&>(device).GetApi();
        for (int i = 0; i < 3; ++i)
        {
            // Index 2 is null, which selects the back buffer.
            RenderTexture::SetActive(textures[i]);
            // A clear binds the framebuffer of the target.
            device.Clear(kGfxClearColor, kColor, 1.0f, 0);
            // Read only after the clear, since SetActive alone does not bind yet; earlier it would
            // give the previous target's framebuffer.
            framebuffers[i] = api.GetBoundFramebuffer(0);
            viewports[i] = device.GetViewport();
        }
    }
    ~Targets()
    {
        // Deactivates the last render texture before the object model that owns it is torn down.
        RenderTexture::SetActive(nullptr);
        TearDownObjectModel();
    }
    // A copy would tear the object model down a second time.
    Targets(const Targets&) = delete;
    Targets& operator=(const Targets&) = delete;

    // Only the first two slots are filled. The third stays null for the back buffer, yet has a
    // framebuffer and a viewport of its own in the arrays below.
    RenderTexture* textures[3] = {};
    GLuint framebuffers[3] = {};
    RectInt viewports[3] = {};
};

void RenderTexture_SetActive(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    {
        Targets targets(*device);
        const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
        for (auto _ : state)
        {
            for (int i = 0; i < kSwitchesPerIteration; ++i)
                RenderTexture::SetActive(targets.textures[i % 3]);
            // The device binds on the next draw; a clear is that draw.
            device->Clear(kGfxClearColor, kColor, 1.0f, 0);
            // Waits until GL has carried out the commands, so work queued by one iteration is not
            // charged to the next.
            gl.glFinish();
        }
        // Counts single switches, so the reported rate is per switch and not per pass of 10000.
        state.SetItemsProcessed(state.iterations() * kSwitchesPerIteration);
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(RenderTexture_SetActive)->Unit(benchmark::kMicrosecond);

void RenderTexture_PlainGL(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    {
        Targets targets(*device);
        const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
        for (auto _ : state)
        {
            for (int i = 0; i < kSwitchesPerIteration; ++i)
            {
                const int t = i % 3;
                // The viewport goes with the framebuffer of the same index, since the targets
                // differ in size: 64 x 64, 32 x 16 and the back buffer.
                const RectInt& v = targets.viewports[t];
                gl.glBindFramebuffer(GL_FRAMEBUFFER, targets.framebuffers[t]);
                gl.glViewport(v.x, v.y, v.width, v.height);
            }
            gl.glClearColor(kColor[0], kColor[1], kColor[2], kColor[3]);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glFinish();
        }
        state.SetItemsProcessed(state.iterations() * kSwitchesPerIteration);
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(RenderTexture_PlainGL)->Unit(benchmark::kMicrosecond);
} // namespace
