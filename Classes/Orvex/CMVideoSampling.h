#pragma once
// Video and camera frames made textures through the texture cache: the
// cache, the texture of the last sampled frame and that frame's pixel
// buffer (held). Main thread only.
#include <cstdint>

struct CMVideoSampling
{
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvImageBuffer;
};

// Zeroes the fields and makes the texture cache.
void CMVideoSampling_Initialize(CMVideoSampling* sampling);
// Releases the image buffer, the texture and the cache (each when present,
// in this order) and clears them.
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// The native texture of the last sampled frame (0 for none).
intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling);
// Holds the frame's pixel buffer, gives its size, and makes it the current
// texture (the previous one released and the cache flushed); the native
// texture, 0 when none was made.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, void* pixelBuffer, int* width, int* height);
