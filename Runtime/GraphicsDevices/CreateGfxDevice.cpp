/*
 * Creates graphics devices, either the real one directly or a client in front of it, and registers
 * the factories for real devices. In CreateGfxDevice the direct flag is looked at first; otherwise
 * a client is made and its worker's Startup supplies the real device, unless none is wanted. The
 * threading mode is shared state, set before the client exists and set to 0 when Startup fails.
 * One factory can call back into CreateGfxDevice, held in check by a static flag.
 */
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"

#include <cstdlib>
#include <cstring>

bool IsClientCapableRenderer(int rendererCode)
{
    const uint32_t mask =
        (1u << 0) | (1u << 1) | (1u << 2) | (1u << 6) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 18) | (1u << 20);
    // The range test comes first because a shift by a negative count or by 32 and more is
    // undefined. Code 18 finds its bit set; code 11 does not.
    return rendererCode >= 0 && rendererCode < 32 && (mask & (1u << rendererCode)) != 0;
}

GfxDevice* CreateGfxDeviceClient(bool threaded, bool noRealDevice)
{
    return NewGfxDeviceClient(threaded, noRealDevice);
}

GfxDevice* CreateGfxDevice(int rendererCode, uint32_t flags)
{
    // With the direct flag the threaded and other client flags have no effect; only the hint is
    // read.
    if (flags & kGfxCreateDirect)
        return CreateRealGfxDevice(rendererCode, (flags & kGfxCreateFactoryHint) ? 1 : 0);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? 1 : 2);
    const bool noRealDevice = (flags & kGfxCreateNoRealDevice) != 0;
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClient(threaded, noRealDevice));
    // Such a client has no worker, so this must return before GetWorker is used.
    if (noRealDevice)
    {
        client->SetRealGfxDevice(nullptr);
        return client;
    }
    // Flags of 1 start a render thread; 1 + 16 = 17 give a threaded client without one.
    const int startRenderThread = threaded && (flags & kGfxCreateNoRenderThread) == 0 ? 1 : 0;
    GfxDevice* real =
        client->GetWorker()->Startup(rendererCode, startRenderThread, (flags & kGfxCreateFactoryHint) ? 1 : 0);
    if (real == nullptr)
    {
        // No real device: nothing of the client survives.
        SetGfxThreadingMode(0);
        DeleteGfxDeviceClient(client);
        return nullptr;
    }
    client->SetRealGfxDevice(real);
    // Ownership is held just while recording begins, and is taken after the failure return, which
    // thus has nothing to release.
    client->AcquireThreadOwnership();
    if (real->IsThreadable())
        static_cast<GfxThreadableDevice*>(real)->BeginRecording();
    client->ReleaseThreadOwnership();
    return client;
}

namespace
{
GfxDevice* CreateGLESFromRenderer(int /*rendererCode*/, int /*hint*/)
{
    return CreateGLESGfxDevice(4);
}

GfxDevice* CreateMetalFromRenderer(int /*rendererCode*/, int /*hint*/)
{
    return CreateMetalGfxDevice();
}

// Tests only: the ES 3 renderer as a threaded client over a worker owning
// the GLES device, so a whole player frame can be compared with the direct
// one. The worker's own request for the real device lands here again.
bool s_MakingThreadedClient = false;
GfxDevice* CreateThreadedGLESForTests(int rendererCode, int hint)
{
    if (s_MakingThreadedClient)
        return CreateGLESFromRenderer(rendererCode, hint);
    // Must be set before the call: without it, the worker's request would make another client, and
    // so on without end. Clearing it lets the next request make a client again.
    s_MakingThreadedClient = true;
    GfxDevice* client = CreateGfxDevice(rendererCode, kGfxCreateThreaded);
    s_MakingThreadedClient = false;
    return client;
}
} // namespace

void RegisterGraphicsDeviceFactories()
{
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES20, &CreateGLESFromRenderer);
    const char* threaded = std::getenv("ORVEX_THREADED_DEVICE_FOR_TESTS");
    const bool threadedForTests = threaded != nullptr && std::strcmp(threaded, "1") == 0;
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLES3x,
                                 threadedForTests ? &CreateThreadedGLESForTests : &CreateGLESFromRenderer);
    RegisterRealGfxDeviceFactory(kGfxRendererOpenGLCore, &CreateGLESFromRenderer);
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, &CreateMetalFromRenderer);
}
