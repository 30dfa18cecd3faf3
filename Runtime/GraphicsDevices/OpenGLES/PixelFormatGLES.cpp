/*
 * Maps a GL internal format to the pixel type, the base format and other traits through plain
 * switch tables, and wraps GL objects made elsewhere in engine records. The tables hold no state,
 * but some answers depend on the capabilities read from GetGlesCaps, so those must be filled in
 * first. A format that the type or base format table does not list yields 0, which callers have to
 * handle. The last two functions write engine objects: one allocates a surface, the other stores a
 * GL name in a texture record.
 */
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"

#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/FrameBufferGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <cstring>

GLenum GLInternalFormatToType(GLenum f)
{
    switch (f)
    {
    case GL_ALPHA:
    case GL_ALPHA8_EXT:
    case GL_RGB8:
    case GL_RGBA8:
    case GL_R8:
    case GL_SRGB_EXT:
    case GL_SRGB8:
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8:
    case GL_BGRA8_EXT:
        return GL_UNSIGNED_BYTE;
    case GL_RGBA4:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case GL_RGB5_A1:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    case GL_RGB10_A2:
        return GL_UNSIGNED_INT_2_10_10_10_REV;
    case GL_RGB565:
        return GL_UNSIGNED_SHORT_5_6_5;
    case GL_DEPTH_COMPONENT16:
    case GL_R16_EXT:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return GL_UNSIGNED_SHORT;
    case GL_DEPTH_COMPONENT24:
        return GL_UNSIGNED_INT;
    case GL_DEPTH_STENCIL:
    case GL_DEPTH24_STENCIL8:
        return GL_UNSIGNED_INT_24_8;
    case GL_R16F:
    case GL_RG16F:
    case GL_RGBA16F:
        // The half float token differs between core ES 3 (GL_HALF_FLOAT) and the OES extension
        // (GL_HALF_FLOAT_OES), so it comes from the capabilities instead of a constant.
        return GLenum(GetGlesCaps().halfFloatPixelType);
    case GL_R32F:
    case GL_RG32F:
    case GL_RGBA32F:
        return GL_FLOAT;
    case GL_R32I:
    case GL_RG32I:
    case GL_RGBA32I:
        return GL_INT;
    case GL_R11F_G11F_B10F:
        return GL_UNSIGNED_INT_10F_11F_11F_REV;
    default:
        return 0;
    }
}

GLenum GLInternalFormatToFormat(GLenum f)
{
    switch (f)
    {
    case GL_ALPHA:
    case GL_ALPHA8_EXT:
        return GL_ALPHA;
    case GL_RGB8:
    case GL_R11F_G11F_B10F:
    case GL_SRGB_EXT:
    case GL_SRGB8:
    case GL_RGB565:
        return GL_RGB;
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_RGBA32F:
    case GL_RGBA16F:
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8:
        return GL_RGBA;
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return GL_DEPTH_COMPONENT;
    case GL_R8:
    case GL_R16_EXT:
    case GL_R16F:
    case GL_R32F:
        return GL_RED;
    case GL_RG16F:
    case GL_RG32F:
        return GL_RG;
    case GL_R32I:
        return GL_RED_INTEGER;
    case GL_RG32I:
        return GL_RG_INTEGER;
    case GL_RGBA32I:
        return GL_RGBA_INTEGER;
    case GL_DEPTH_STENCIL:
    case GL_DEPTH24_STENCIL8:
        return GL_DEPTH_STENCIL;
    case GL_BGRA8_EXT:
        return GL_BGRA_EXT;
    default:
        return 0;
    }
}

// Takes a base format, as returned by GLInternalFormatToFormat, not an internal format. Alpha is
// reported apart from the color count, so GL_RGBA gives 3 and true, while GL_ALPHA gives 0 and
// true. On a false return neither output has been written.
bool GLFormatChannels(GLenum format, int* colorChannels, bool* hasAlpha)
{
    if (colorChannels == nullptr || hasAlpha == nullptr)
        return false;
    switch (format)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        *colorChannels = 0;
        *hasAlpha = false;
        return true;
    case GL_RGB:
    case GL_RGB_INTEGER:
        *colorChannels = 3;
        *hasAlpha = false;
        return true;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        *colorChannels = 3;
        *hasAlpha = true;
        return true;
    case GL_RG:
    case GL_RG_INTEGER:
        *colorChannels = 2;
        *hasAlpha = false;
        return true;
    case GL_RED:
    case GL_RED_INTEGER:
        *colorChannels = 1;
        *hasAlpha = false;
        return true;
    case GL_ALPHA:
        *colorChannels = 0;
        *hasAlpha = true;
        return true;
    default:
        return false;
    }
}

bool IsFloatFormat(GLenum f)
{
    switch (f)
    {
    case GL_R16F:
    case GL_R32F:
    case GL_RG16F:
    case GL_RG32F:
    case GL_RGBA32F:
    case GL_RGB32F:
    case GL_RGBA16F:
    case GL_R11F_G11F_B10F:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFormat(GLenum f)
{
    return f == GL_R32I || f == GL_RG32I || f == GL_RGBA32I;
}

// Only capability level 1 changes the format: the sized one becomes its unsized base, for example
// GL_RGBA8 becomes GL_RGBA. A format without a base entry, such as a compressed one, passes
// through unchanged.
GLenum GLTexImageInternalFormat(GLenum internalFormat)
{
    if (GetGlesCaps().level != 1)
        return internalFormat;
    // Has to precede the general lookup, which would return GL_BGRA_EXT here.
    if (internalFormat == GL_BGRA8_EXT && !GetGlesCaps().hasTextureStorage)
        return GL_RGBA;
    const GLenum unsized = GLInternalFormatToFormat(internalFormat);
    return unsized != 0 ? unsized : internalFormat;
}

bool IsImmutableStorageFormat(GLenum internalFormat)
{
    // Alpha-only formats are not among the core ES 3 storage formats; they come with the texture
    // storage extension.
    if ((internalFormat == GL_ALPHA || internalFormat == GL_ALPHA8_EXT) && !GetGlesCaps().hasES2TextureStorage)
        return false;
    // The veto covers just the formats listed below; other compressed formats, such as PVRTC,
    // still return true.
    if (GetGlesCaps().vetoCompressedStorage)
    {
        switch (internalFormat)
        {
        case GL_ETC1_RGB8_OES:
        case GL_COMPRESSED_R11_EAC:
        case GL_COMPRESSED_SIGNED_R11_EAC:
        case GL_COMPRESSED_RG11_EAC:
        case GL_COMPRESSED_SIGNED_RG11_EAC:
        case GL_COMPRESSED_RGB8_ETC2:
        case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
        case GL_COMPRESSED_RGBA8_ETC2_EAC:
            return false;
        default:
            break;
        }
    }
    return true;
}

int GLMinimumBlockSize(int dimension, GLenum f)
{
    switch (f)
    {
    case GL_ETC1_RGB8_OES:
    case GL_COMPRESSED_R11_EAC:
    case GL_COMPRESSED_SIGNED_R11_EAC:
    case GL_COMPRESSED_RG11_EAC:
    case GL_COMPRESSED_SIGNED_RG11_EAC:
    case GL_COMPRESSED_RGB8_ETC2:
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
        return 4;
    // PVRTC1 needs at least two by two blocks. At 4 bits per pixel a block is 4 texels wide, hence
    // 8; at 2 bits it is 8 wide, hence 16.
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        return dimension == 2 ? 8 : 16;
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        return 16;
    default:
        return 1;
    }
}

// The surface is raw memory from ORVEX_MALLOC and no constructor runs, so it must not be released
// with delete. The caller receives the pointer.
RenderSurfaceGLES* CreatePlatformRenderSurface(bool isColor, const PlatformSurfaceDesc& desc)
{
    RenderSurfaceGLES* surface =
        static_cast<RenderSurfaceGLES*>(ORVEX_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceGLES)));
    // Clears the fields that are not set below, so this has to come before the assignments.
    std::memset(surface, 0, sizeof(*surface));
    surface->width = desc.width;
    surface->height = desc.height;
    surface->samples = 1;
    surface->flags = kSurfaceCreateNoStorage;
    surface->isColor = isColor ? 1 : 0;
    surface->isBackBuffer = desc.isBackBuffer ? 1 : 0;
    return surface;
}

// An ID of 0 asks for a new one, and the ID in use is returned. A return of 0 means nothing was
// registered. With a nonzero ID, a glName of 0 is still stored and so clears the name in the
// record.
int RegisterGLTextureName(int textureID, GLuint glName)
{
    if (textureID == 0)
    {
        if (glName == 0)
            return 0;
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr)
            return 0;
        textureID = device->CreateTextureID();
    }
    GLESTexture& texture = GetOrCreateGLESTexture(textureID);
    texture.name = glName;
    return textureID;
}
