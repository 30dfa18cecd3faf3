// The OpenGL ES device on the software renderer for the upload benchmarks,
// and the plain GL upload they are measured against. Kept apart: the
// device headers bring their own image reference type.
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <algorithm>
#include <cstdlib>

GfxDevice* MakeBenchmarkGLESDevice()
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetSelectedRenderingAPIOverride(3);
    TextureIdMap::Initialize();
    GfxDevice* device = CreateGLESGfxDevice(4);
    SetGfxDevice(device);
    return device;
}

void DestroyBenchmarkGLESDevice(GfxDevice* device)
{
    SetGfxDevice(nullptr);
    GfxDeviceGLES* gles = static_cast<GfxDeviceGLES*>(device);
    ORVEX_DELETE(kMemGfxDevice, gles);
    SetSelectedRenderingAPIOverride(-1);
}

// Every level of an RGBA8 mip chain into one GL texture, then a finish.
void PlainGLUploadLevels(GfxDevice* device, const uint8_t* data, int side, int mips, unsigned& name)
{
    const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
    if (name == 0)
        gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    for (int level = 0; level < mips; ++level)
    {
        const int s = std::max(1, side >> level);
        gl.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        data += size_t(s) * s * 4;
    }
    gl.glFinish();
}

void FinishBenchmarkGLESDevice(GfxDevice* device)
{
    static_cast<GfxDeviceGLES*>(device)->GetApi().gl.glFinish();
}

// One RGBA8 level replaced in place with glTexSubImage2D, then a finish; the
// texture is made on the first call.
void PlainGLTexSubImage(GfxDevice* device, const uint8_t* data, int side, unsigned& name)
{
    const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
    if (name == 0)
    {
        gl.glGenTextures(1, &name);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gl.glFinish();
}
