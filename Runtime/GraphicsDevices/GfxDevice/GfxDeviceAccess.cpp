/*
 * Keeps the process-wide pointers to the main and back-end graphics devices, with the device
 * thread and threading mode beside them, and creates and destroys those devices.
 * InitializeGfxDevice turns the selected API into a renderer code, calls the factory registered
 * under that code and stores the result as the main device. Factories must therefore be registered
 * before it runs.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsApiChecks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <cassert>
#include <map>

namespace
{
GfxDevice* s_MainDevice = nullptr;
GfxDevice* s_BackEndDevice = nullptr;
pthread_t s_DeviceThread{};
int s_ThreadingMode = 0;

// A function-local static is built on first use, so a back end may register from a static
// initialiser in another source file whatever the initialisation order.
std::map<int, GfxDeviceFactory>& Factories()
{
    static std::map<int, GfxDeviceFactory> factories;
    return factories;
}
} // namespace

bool IsGfxDevice()
{
    return s_MainDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    assert(s_MainDevice != nullptr);
    return *s_MainDevice;
}

GfxDevice* GetUncheckedGfxDevice()
{
    return s_MainDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_MainDevice = device;
}

GfxDevice* GetBackEndGfxDevice()
{
    return s_BackEndDevice != nullptr ? s_BackEndDevice : s_MainDevice;
}

GfxDevice* GetRealGfxDevice()
{
    return GetBackEndGfxDevice();
}

void SetBackEndGfxDevice(GfxDevice* device)
{
    s_BackEndDevice = device;
    // Setting the back end also records the calling thread as the device thread; if another thread
    // is to drive the device, it must call SetGfxDeviceThread afterwards.
    s_DeviceThread = Thread::GetCurrentThreadID();
}

void SetGfxDeviceThread()
{
    s_DeviceThread = Thread::GetCurrentThreadID();
}

pthread_t GetGfxDeviceThread()
{
    return s_DeviceThread;
}

void DestroyBackEndGfxDevice()
{
    if (s_BackEndDevice == nullptr)
        return;
    ORVEX_DELETE(kMemGfxDevice, s_BackEndDevice);
    s_BackEndDevice = nullptr;
}

void SetGfxThreadingMode(int mode)
{
    s_ThreadingMode = mode;
}

int GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

void RegisterRealGfxDeviceFactory(int rendererCode, GfxDeviceFactory factory)
{
    // Registering a code again replaces its earlier factory.
    Factories()[rendererCode] = factory;
}

GfxDevice* CreateRealGfxDevice(int rendererCode, int factoryHint)
{
    // The null renderer never gets a device here; the shell makes its own.
    if (rendererCode == kGfxRendererNull)
        return nullptr;
    std::map<int, GfxDeviceFactory>::const_iterator it = Factories().find(rendererCode);
    return it == Factories().end() ? nullptr : it->second(rendererCode, factoryHint);
}

int RendererFromRenderingAPI(int api)
{
    switch (api)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    // An API of 3 gives code 11; anything outside 2 to 4 gives code 4, for which
    // CreateRealGfxDevice returns null and InitializeGfxDevice returns false.
    default:
        return kGfxRendererNull;
    }
}

bool InitializeGfxDevice()
{
    EngineCallbackLists::Get().gfxDeviceCreation.Invoke();
    const int renderer = RendererFromRenderingAPI(GetSelectedRenderingAPI());
    GfxDevice* device = CreateRealGfxDevice(renderer, 0);
    SetGfxDevice(device);
    AdjustGraphicsCaps(GetGraphicsCaps(), GetPhysicalMemoryMB());
    TextureIdMap::Initialize();
    return device != nullptr;
}

void DestroyGfxDevice()
{
    // When both pointers name one object, the back-end pointer is dropped first; otherwise the
    // last step would delete the same device a second time.
    if (s_BackEndDevice == s_MainDevice)
        s_BackEndDevice = nullptr;
    // The main device first: a threaded client stops its render thread,
    // which still drives the back end, and its worker destroys that device.
    if (s_MainDevice != nullptr)
        ORVEX_DELETE(kMemGfxDevice, s_MainDevice);
    s_MainDevice = nullptr;
    DestroyBackEndGfxDevice();
}

void PresentFrameStatistics()
{
    PresentRecord record{};
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        const GfxDeviceStats& stats = device->GetFrameStats();
        record.drawCalls = stats.m_Device.drawCalls;
        // Both kinds of batching are reported as one number: 3 dynamic and 5 static batches give
        // 8.
        record.batches = stats.m_Device.dynamicBatches + stats.m_Device.staticBatches;
        record.triangles = stats.m_Device.primitives;
        record.vertices = stats.m_Device.vertices;
        record.frameTime = stats.m_FrameTime;
    }
    PresentGLESFrame(record);
}
