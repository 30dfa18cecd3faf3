#pragma once
// The device's texture records by texture ID. Uploads arrive with the
// texture Part; render surfaces and texture binding use these records now.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstdint>

class GLApiGLES;

struct GLESTexture
{
    GLuint name;
    uint64_t writeGeneration;
    int32_t dimension;   // 2 2D, 3 3D, 4 cube
    bool loggedFlatFill; // an undecodable format was uploaded as a flat colour
};

GLESTexture* FindGLESTexture(int textureID);
GLESTexture& GetOrCreateGLESTexture(int textureID);
// Removes the record; the GL texture is left alone.
void UnregisterGLESTexture(int textureID);
// Removes the record and deletes its GL texture.
void DeleteGLESTexture(GLApiGLES& api, int textureID);

// Allocates the levels of a render surface's texture, bound on the active
// unit: mip chain when mipmapped, cube faces, 3D slices, multisampled
// storage when asked and possible.
void CreateTextureStorage(GLApiGLES& api, int dimension, GLenum glFormat, int width, int height, int depth,
                          bool mipmapped, int samples);
