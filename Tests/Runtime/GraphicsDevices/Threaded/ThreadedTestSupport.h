#pragma once
// A null device that remembers what the stream asked of it, under a
// renderer code of its own (0, one the client may run behind).
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Tests/Common/EngineTestSupport.h"

#include <vector>

constexpr int kRecordingRenderer = 0;

class StreamRecordingDevice : public GfxDeviceNull
{
public:
    void SetViewport(const RectInt& rect) override
    {
        viewport = rect;
        GfxDeviceNull::SetViewport(rect);
    }
    void SetWorldMatrix(const Matrix4x4f& m) override
    {
        world = m;
        GfxDeviceNull::SetWorldMatrix(m);
    }
    void BlendBarrier() override { ++blendBarriers; }
    const DeviceBlendState* CreateBlendState(const BlendStateDesc& desc) override
    {
        ++blendStatesMade;
        return GfxDeviceNull::CreateBlendState(desc);
    }
    void SetInvertProjectionMatrix(bool enable) override
    {
        ++invertProjectionCalls;
        GfxDeviceNull::SetInvertProjectionMatrix(enable);
    }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        ++renderTargetCalls;
        lastTargets = setup;
        GfxDeviceNull::SetRenderTargets(setup);
    }
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mipCount, uint32_t flags, int usage, int colorSpace) override
    {
        uploaded.assign(data, data + dataSize);
        return GfxDeviceNull::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                              flags, usage, colorSpace);
    }
    void ReleaseThreadOwnership() override { ++releasedOwnership; }

    RectInt viewport{0, 0, 0, 0};
    Matrix4x4f world;
    int blendBarriers = 0;
    int blendStatesMade = 0;
    int invertProjectionCalls = 0;
    int renderTargetCalls = 0;
    int releasedOwnership = 0;
    int unknownLogged = 0;
    GfxRenderTargetSetup lastTargets;
    std::vector<uint8_t> uploaded;
};

inline void RegisterStreamRecordingFactory()
{
    RegisterRealGfxDeviceFactory(
        kRecordingRenderer, [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, StreamRecordingDevice); });
}
