#pragma once
// Image buffers (video frames, camera frames, pixel buffers made for an
// off-screen target) as textures of the selected rendering API: GL textures
// from a cache bound to the main display's context, Metal-layer textures
// from a cache bound to the process's Metal device. Every handle is the
// caller's, released with media::MediaRelease. Main thread only.
#include <cstdint>

void* CreateCVTextureCache();
void FlushCVTextureCache(void* cache);
// Null (with a message) when the texture cannot be made.
void* CreateTextureFromCVTextureCache(void* cache, void* image, unsigned width, unsigned height);
// A BGRA pixel buffer of that size usable by the API's texture cache.
void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height);
// A texture over a new pixel buffer of that size; the buffer is stored
// through `pixelBufferOut` (the caller's) even when the texture fails.
void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBufferOut);
// The texture's GL name (an assertion failure under Metal).
unsigned GetGLTextureFromCVTextureCache(void* texture);
// The texture's Metal-layer texture (an assertion failure under OpenGL ES).
void* GetMetalTextureFromCVTextureCache(void* texture);
// The Metal texture under Metal, else the GL name.
uintptr_t GetTextureFromCVTextureCache(void* texture);
