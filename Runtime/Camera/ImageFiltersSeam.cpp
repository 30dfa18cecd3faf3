/*
 * Draws a texture over the whole of a render texture or the screen with the OpenGL ES device's
 * blitter. The destination is bound first and its size then read back from the device, so one path
 * serves both kinds of target.
 */
#include "Runtime/Camera/ImageFiltersSeam.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
GfxDeviceGLES* MainDeviceAsGLES()
{
    return AsGLESDevice(GetUncheckedGfxDevice());
}
} // namespace

void ImageFiltersBlit(Texture* source, RenderTexture* destination)
{
    // The shader only decides whether to draw; the drawing itself goes through the blitter.
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr || mapper->FindShader("Hidden/BlitCopy") == nullptr)
    {
        LogError("Unable to use Blit. Shader is not yet initialized!");
        return;
    }
    if (RenderTexture* renderSource = dynamic_cast<RenderTexture*>(source))
        RenderTexture::EnsureCreated(renderSource);
    // Bound ahead of the early returns below, so the target changes even when nothing is drawn.
    RenderTexture::SetActive(destination);
    GfxDeviceGLES* device = MainDeviceAsGLES();
    if (device == nullptr || source == nullptr)
        return;
    GLESBlitter& blitter = device->GetFrameBuffer().GetBlitter();
    if (!blitter.Create(*device, 0))
        return;
    const int width = device->GetCurrentTargetWidth();
    const int height = device->GetCurrentTargetHeight();
    blitter.BlitRegion(*device, 1, 1, source->GetTextureID(), 0, 0, 1, 1, 0, 0, width, height);
}
