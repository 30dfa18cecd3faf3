#pragma once
// Device creation: the direct path makes the real device on the calling
// thread; the client paths wrap it in the threaded device client.
#include <cstdint>

class GfxDevice;

enum GfxDeviceCreateFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateFactoryHint = 2,
    kGfxCreateDirect = 4,
    kGfxCreateNoRealDevice = 8,
    kGfxCreateNoRenderThread = 16,
};

GfxDevice* CreateGfxDevice(int rendererCode, uint32_t flags);
// A new device client: threaded (its commands go to a render thread) or
// forwarding every call; with noRealDevice it gets no worker.
GfxDevice* CreateGfxDeviceClient(bool threaded, bool noRealDevice);
// Registers the OpenGL ES factory for renderer codes 8, 11 and 17. With
// ORVEX_THREADED_DEVICE_FOR_TESTS=1 in the environment (tests only), code
// 11 makes a threaded client over a worker owning the OpenGL ES device.
void RegisterGraphicsDeviceFactories();
// The renderer codes that may run behind the threaded client.
bool IsClientCapableRenderer(int rendererCode);
