#pragma once
// Pure helpers that turn a GL internal format into the other arguments of a
// GL call, and the entry points the platform layer uses to wrap its own GL
// objects in surfaces and texture records.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

struct RenderSurfaceGLES;

GLenum GLInternalFormatToType(GLenum internalFormat);
GLenum GLInternalFormatToFormat(GLenum internalFormat);
bool GLFormatChannels(GLenum format, int* colorChannels, bool* hasAlpha);
bool IsFloatFormat(GLenum internalFormat);
bool IsIntegerFormat(GLenum internalFormat);
GLenum GLTexImageInternalFormat(GLenum internalFormat);
bool IsImmutableStorageFormat(GLenum internalFormat);
int GLMinimumBlockSize(int dimension, GLenum internalFormat);

struct PlatformSurfaceDesc
{
    int width;
    int height;
    bool isBackBuffer;
};
RenderSurfaceGLES* CreatePlatformRenderSurface(bool isColor, const PlatformSurfaceDesc& desc);
int RegisterGLTextureName(int textureID, GLuint glName);
