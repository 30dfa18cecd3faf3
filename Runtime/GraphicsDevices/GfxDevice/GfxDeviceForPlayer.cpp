/*
 * Adapts the current main graphics device to the interface the player calls. Each method fetches
 * the device pointer afresh, so the adapter keeps no state and follows a device that is created,
 * replaced or destroyed later. Without a device, commands do nothing and queries return fixed
 * answers.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceForPlayer.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
class GfxDeviceForPlayer final : public PlayerGraphicsDevice
{
public:
    bool IsCreated() override { return GetUncheckedGfxDevice() != nullptr; }
    bool IsDeviceValid() override
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        // A missing device counts as valid, because there is nothing that could have been lost;
        // only an existing device can make this false.
        return device == nullptr || device->IsDeviceValid();
    }
    bool HandleInvalidState() override
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        return device == nullptr || device->HandleInvalidState();
    }
    bool IsInsideFrame() override
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        return device != nullptr && device->IsInsideFrame();
    }
    void BeginFrame() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->BeginFrame();
    }
    void EndFrame() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->EndFrame();
    }
    void PresentFrame(const FrameTimingStats& stats) override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            // Cleared before the present, so that an inversion left set by the frame's rendering
            // is not still in force there.
            device->SetInvertProjectionMatrix(false);
            device->PresentFrameWithArgs(&stats);
        }
    }
    bool GetSRGBWrite() override
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        return device != nullptr && device->GetSRGBWrite();
    }
    void SetSRGBWrite(bool enable) override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->SetSRGBWrite(enable);
    }
    void DeleteAllDeformedMeshBuffers() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteAllDeformedMeshBuffers();
    }
    void ResetFrame() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            device->ResetDynamicVBOFrame();
            device->ResetFrameStats();
        }
    }
    void FinishCommands() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->FinishCommands();
    }
    void BeginNativeCallback() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->BeginNativeCallback();
    }
    void EndNativeCallback() override
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->EndNativeCallback();
    }
    // Linear rendering reads sRGB textures and controls sRGB writes.
    bool AllowsLinearColorSpace() override
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are a global record that can be read without a device, hence the
        // separate device test. sRGB textures without write control still give false.
        return GetUncheckedGfxDevice() != nullptr && caps.gles.hasSRGBTextures != 0 && caps.gles.hasSRGBWriteControl != 0;
    }
    bool ReadScreenPixels(int x, int y, int width, int height, uint8_t* rgba) override
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        // Without a device the result is false and rgba is left untouched, so the caller must
        // check the result before using the pixels.
        return device != nullptr && device->CaptureScreenshot(x, y, width, height, rgba);
    }
};

// Static storage keeps the address passed to SetPlayerGraphicsDevice valid after the install
// function returns.
GfxDeviceForPlayer s_Service;
} // namespace

void InstallGfxDeviceForPlayer()
{
    SetPlayerGraphicsDevice(&s_Service, "orvex_gfxdevice");
}
