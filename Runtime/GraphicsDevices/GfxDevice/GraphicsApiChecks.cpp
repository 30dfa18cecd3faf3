/*
 * Compares the driver's reported version with what the renderer and API level need, and derives
 * one feature flag from other capabilities. Both functions work only on the record passed in.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsApiChecks.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <cstdio>

namespace
{
// The format must take a string and two integers, in that order. Text beyond 511 characters is cut
// off.
std::string WithVersion(const char* format, const GraphicsCaps& caps)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, caps.rendererString.c_str(), caps.apiMajorVersion,
                  caps.apiMinorVersion);
    return buffer;
}
} // namespace

std::string GetGraphicsApiRequirementMessage(const GraphicsCaps& caps, int rendererCode)
{
    // Major and minor are folded into one number, so 3.1 becomes 31 and can be compared directly.
    const int version = caps.apiMajorVersion * 10 + caps.apiMinorVersion;
    if (rendererCode == kGfxRendererOpenGLES20 || rendererCode == kGfxRendererOpenGLES3x)
    {
        switch (caps.apiLevel)
        {
        case 3:
        case 4:
            // 3.0 gives 30 and is refused; 3.1 gives 31 and passes.
            if (version <= 30)
                return WithVersion(
                    "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 1:
            if (version < 20)
                return WithVersion(
                    "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        case 2:
            // Zero means both version numbers are 0, so the message leaves the version out.
            if (version == 0)
            {
                char buffer[512];
                std::snprintf(buffer, sizeof(buffer), "Your GPU (%s) or driver doesn't support OpenGL ES 3",
                              caps.rendererString.c_str());
                return buffer;
            }
            if (version < 30)
                return WithVersion(
                    "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
            break;
        default:
            break;
        }
        // GL ES renderers finish here; a level outside 1 to 4 sets no requirement.
        return std::string();
    }
    if (rendererCode == kGfxRendererOpenGLCore && version < 32)
        return WithVersion("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    return std::string();
}

void AdjustGraphicsCaps(GraphicsCaps& caps, int physicalMemoryMB)
{
    bool inputs = true;
    for (uint8_t flag : caps.memoryGatedInputs)
        inputs = inputs && flag != 0;
    // An unknown size of 0 passes, while a known 449 MB does not.
    const bool memory = physicalMemoryMB >= 450 || physicalMemoryMB == 0;
    caps.memoryGatedFeature = (caps.shaderCaps >= 30 && inputs && memory) ? 1 : 0;
    caps.flagAfterMemoryGated = 0;
}
