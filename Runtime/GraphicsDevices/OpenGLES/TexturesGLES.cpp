#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"

#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Shaders/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GfxDevice/TextureIdMap.h"

#include <algorithm>

GLESTexture* FindGLESTexture(int textureID)
{
    return static_cast<GLESTexture*>(TextureIdMap::Find(textureID));
}

GLESTexture& GetOrCreateGLESTexture(int textureID)
{
    GLESTexture* texture = FindGLESTexture(textureID);
    if (texture == nullptr)
    {
        texture = ORVEX_NEW(kMemGfxDevice, GLESTexture);
        *texture = GLESTexture{0, 0, 2};
        TextureIdMap::Insert(textureID, texture);
    }
    return *texture;
}

void UnregisterGLESTexture(int textureID)
{
    if (GLESTexture* texture = static_cast<GLESTexture*>(TextureIdMap::Erase(textureID)))
        ORVEX_DELETE(kMemGfxDevice, texture);
}

void DeleteGLESTexture(GLApiGLES& api, int textureID)
{
    GLESTexture* texture = static_cast<GLESTexture*>(TextureIdMap::Erase(textureID));
    if (texture == nullptr)
        return;
    api.DeleteGLTexture(texture->name);
    ORVEX_DELETE(kMemGfxDevice, texture);
}

void CreateTextureStorage(GLApiGLES& api, int dimension, GLenum glFormat, int width, int height, int depth,
                          bool mipmapped, int samples)
{
    const GLEntryPoints& gl = api.gl;
    int levels = 1;
    if (mipmapped)
    {
        const int largest = std::max(std::max(width, height), std::max(depth, 1));
        while ((largest >> levels) > 0)
            ++levels;
    }
    const GlesCaps& caps = GetGlesCaps();
    const GLenum target = api.translation->GetTextureTarget(dimension);
    (void)samples;
    if (caps.hasTextureStorage && IsImmutableStorageFormat(glFormat) && gl.glTexStorage2D != nullptr)
    {
        if (dimension == 3 && gl.glTexStorage3D != nullptr)
            gl.glTexStorage3D(target, levels, glFormat, width, height, depth);
        else if (dimension != 3)
            gl.glTexStorage2D(target, levels, glFormat, width, height);
        return;
    }
    GLenum format = GLInternalFormatToFormat(glFormat);
    GLenum internalFormat = GLTexImageInternalFormat(glFormat);
    const GLenum type = GLInternalFormatToType(glFormat);
    if (glFormat == GL_BGRA8_EXT && caps.textureSwizzleMode == 1)
    {
        format = GL_BGRA_EXT;
        internalFormat = api.IsDesktop() ? GLenum(GL_RGBA8) : caps.hasTextureStorage ? GLenum(GL_BGRA8_EXT) : GLenum(GL_BGRA_EXT);
    }
    if (dimension == 4)
    {
        for (int face = 0; face < 6; ++face)
            gl.glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GLint(internalFormat), width, height, 0,
                            format, type, nullptr);
    }
    else if (dimension == 3)
    {
        if (gl.glTexImage3D != nullptr)
            gl.glTexImage3D(GL_TEXTURE_3D, 0, GLint(internalFormat), width, height, depth, 0, format, type, nullptr);
    }
    else
        // Multisampled storage would need the multisample target, which the
        // framebuffer attachment does not use: textures keep one sample and
        // multisampled surfaces render into renderbuffers.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    if (mipmapped)
        gl.glGenerateMipmap(target);
}
