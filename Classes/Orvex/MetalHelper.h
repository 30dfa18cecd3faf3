#pragma once
// The display surface record's Metal half: the view's drawable layer set
// up, the off-screen colour texture at the rendering resolution with its
// multisampled companion, depth and stencil textures, the engine records
// over them, a drawable taken each frame, the lower-resolution frame scaled
// onto it and its present through the device's command buffer. Main thread
// only.
#include "Classes/Orvex/GlesHelper.h"
#include "Platform/Metal/GpuLayer.h"

struct DisplayBufferDesc;

// Value-initialised by its owner (the base fields zero).
struct OrvexDisplaySurfaceMTL : OrvexDisplaySurfaceBase
{
    gpu::DrawableLayer* layer = nullptr; // the view's, owned by the record
    gpu::Device* device = nullptr;
    gpu::Ref<gpu::CommandQueue> commandQueue;
    gpu::Ref<gpu::Drawable> drawable;
    gpu::Ref<gpu::Texture> systemColorRB;
    gpu::Ref<gpu::Texture> targetColorRT;
    gpu::Ref<gpu::Texture> targetAAColorRT;
    gpu::Ref<gpu::Texture> depthRB;
    gpu::Ref<gpu::Texture> stencilRB;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// A record for a display whose view is `width` x `height` pixels: the
// process's layer device, a queue and the view's drawable layer.
OrvexDisplaySurfaceMTL* NewDisplaySurfaceMTL(int width, int height);
// Destroys every buffer, then the record with its layer.
void DeleteDisplaySurfaceMTL(OrvexDisplaySurfaceMTL* surface);

void InitRenderingMTL();
void CreateSystemRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* surface);
void CreateRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(OrvexDisplaySurfaceMTL* surface);
void CreateSharedDepthbufferMTL(OrvexDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(OrvexDisplaySurfaceMTL* surface);
void CreateRenderBuffersMTL(OrvexDisplaySurfaceMTL* surface);
void DestroyRenderBuffersMTL(OrvexDisplaySurfaceMTL* surface);
void StartFrameRenderingMTL(OrvexDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(OrvexDisplaySurfaceMTL* surface);
void PreparePresentMTL(OrvexDisplaySurfaceMTL* surface);
void PresentMTL(OrvexDisplaySurfaceMTL* surface);
// The off-screen frame scaled over the whole drawable (the layer's scaled
// blit stands in for the textured quad); nothing without either.
void BlitToDisplayTargetMTL(OrvexDisplaySurfaceMTL* surface);

// Engine records over layer textures. Null record: a new one. The colour
// record's second texture is its resolve target; the depth record's is
// the stencil.
RenderSurfaceBase* WrapMetalColorSurface(RenderSurfaceBase* record, const gpu::Ref<gpu::Texture>& texture,
                                         const gpu::Ref<gpu::Texture>& resolve, const DisplayBufferDesc& desc);
RenderSurfaceBase* WrapMetalDepthSurface(RenderSurfaceBase* record, const gpu::Ref<gpu::Texture>& depth,
                                         const gpu::Ref<gpu::Texture>& stencil, const DisplayBufferDesc& desc);
// A record without textures of the description (filled every frame).
RenderSurfaceBase* ResetMetalRenderSurface(RenderSurfaceBase* record, bool color, const DisplayBufferDesc& desc);
void DestroyMetalRenderSurface(RenderSurfaceBase* record);

// The command buffer the frame's present goes to: the Metal device's
// current one, else one of the surface's own queue (committed by
// PresentMTL).
gpu::Ref<gpu::CommandBuffer> GetCurrentMetalCommandBuffer();
