#pragma once
// The client's records that the render thread fills: state objects (the
// descriptor, then the real state once made) and render surfaces (the
// surface fields, then the real surface once made). Their addresses are
// what callers hold and what the stream carries.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

struct ClientBlendState
{
    BlendStateDesc desc;
    const DeviceBlendState* real = nullptr;
};
struct ClientDepthState
{
    DepthStateDesc desc;
    const DeviceDepthState* real = nullptr;
};
struct ClientStencilState
{
    StencilStateDesc desc;
    const DeviceStencilState* real = nullptr;
};
struct ClientRasterState
{
    RasterStateDesc desc;
    const DeviceRasterState* real = nullptr;
};

struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* deviceSurface;
    int32_t dimension;
    int32_t depthFormat;
};

// The real surface a record stands for; null for none.
inline RenderSurfaceBase* RealSurface(const RenderSurfaceBase* record)
{
    return record != nullptr ? static_cast<const ClientRenderSurface*>(record)->deviceSurface : nullptr;
}

// A compute constant buffer as the client hands it out: the real buffer
// (none until the render thread has made it) and its size.
struct ClientComputeConstantBuffer
{
    void* real = nullptr;
    uint32_t size = 0;
};
constexpr unsigned kClientComputeTableSize = 16;
