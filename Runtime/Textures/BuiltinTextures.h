#pragma once
// The engine's own small textures: constant colours for unset texture
// properties, the normal-map default, the attenuation, halo, ramp and
// specular tables, random rotations and the dither masks. Made once the
// device exists (the render settings class hooks the engine's graphics
// start); they fill the device's built-in texture records and the default
// texture of each dimension.
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstdint>

class Texture;
class Texture2D;
class Texture3D;
class Cubemap;

// Writes one pixel at (x, y) of a width x height image; the 16-bit form
// writes format 9's single channel.
using BuiltinPixelFunction = void (*)(Texture* texture, uint8_t* pixel, int x, int y, int width, int height);
using BuiltinPixelFunction16 = void (*)(Texture* texture, uint16_t* pixel, int x, int y, int width, int height);

// Once; later calls return at once. Needs the device.
void InitializeBuiltinTextures();
// Destroys them and empties the records, so a later start makes them again.
void CleanupBuiltinTextures();

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFunction pixel, int storedColorSpace, bool mipmaps);
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFunction16 pixel, int storedColorSpace, bool mipmaps);
// Every face is filled with the function (x, y within the face).
Cubemap* CreateBuiltinCubemap(const char* name, int size, TextureFormat format, BuiltinPixelFunction pixel,
                              int storedColorSpace);
// The slices are filled as one image of width x (height x depth): slice s
// row y is passed as row s x height + y.
Texture3D* CreateBuiltinTexture3D(const char* name, int width, int height, int depth, TextureFormat format,
                                  BuiltinPixelFunction pixel, int storedColorSpace);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
int GetBlackTextureID();
int GetBlackCubeTextureID();
// The default texture of a dimension (0 to 5); 0 when there is none.
int GetDefaultTextureID(int dimension);
// The texture object of a built-in record ("white", "_DitherMaskLOD", ...),
// 0 when the record has none.
int GetBuiltinTextureInstanceID(const char* recordName);
// The built-in texture of that name ("OrvexHalo", ...), or null.
Texture* FindBuiltinTextureByName(const char* textureName);
