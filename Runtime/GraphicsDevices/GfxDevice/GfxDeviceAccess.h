#pragma once
// The global accessors through which every rendering subsystem reaches the
// device, and its creation at graphics start-up.
#include <pthread.h>

class GfxDevice;

bool IsGfxDevice();
GfxDevice& GetGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
void SetGfxDevice(GfxDevice* device);
// The back-end device when one is set, else the main device.
GfxDevice* GetBackEndGfxDevice();
GfxDevice* GetRealGfxDevice();
void SetBackEndGfxDevice(GfxDevice* device);
void SetGfxDeviceThread();
pthread_t GetGfxDeviceThread();
void DestroyBackEndGfxDevice();
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

// Back ends register a factory per renderer code, so the device module
// never links against them.
using GfxDeviceFactory = GfxDevice* (*)(int rendererCode, int factoryHint);
void RegisterRealGfxDeviceFactory(int rendererCode, GfxDeviceFactory factory);
GfxDevice* CreateRealGfxDevice(int rendererCode, int factoryHint = 0);

// Maps the platform layer's API choice (2, 3, 4) to a renderer code.
int RendererFromRenderingAPI(int api);
bool InitializeGfxDevice();
// Destroys the main device (and a back end set apart from it); tests and
// shut-down.
void DestroyGfxDevice();

// Reads the main device's statistics and notifies the platform's present
// callback (zeros without a device).
void PresentFrameStatistics();
