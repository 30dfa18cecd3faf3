#pragma once
// Copies a texture onto the current render target by drawing one
// screen-covering triangle through the device's own state paths.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstdint>

class GfxDeviceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

struct GLESBlitter
{
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint texLocation = 0;
    GLint uvLocation = 0;
    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;

    // Variant 0 opaque copy, 1 copy with alpha. False when the program did
    // not compile or link.
    bool Create(GfxDeviceGLES& device, int variant);
    void Destroy(GfxDeviceGLES& device);
    void Blit(GfxDeviceGLES& device, int textureID, const float uvOffsetAndScale[4]);
    void BlitFull(GfxDeviceGLES& device, int textureID);
    void BlitRegion(GfxDeviceGLES& device, int sourceWidth, int sourceHeight, int textureID, int x, int y, int w, int h,
                    int destX, int destY, int destW, int destH);
    // Draws a GL texture name directly (the platform's display texture).
    void BlitGLTexture(GfxDeviceGLES& device, GLuint texture, const float uvOffsetAndScale[4]);
};
