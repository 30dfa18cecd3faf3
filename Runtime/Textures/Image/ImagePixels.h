#pragma once
// Single pixels and rectangles of pixels of an image in memory, in any
// texture format, as float or 8-bit colours. Coordinates outside the image
// wrap (repeat) or clamp; compressed images are decoded for reading.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/Textures/Image/Image.h"

#include <cstdint>

// Per channel: max(0, v); above 1 gives 255; else v x 255 + 0.5 truncated.
void ColorRGBAfToColorRGBA32(ColorRGBA32& out, const ColorRGBAf& in);

// A coordinate brought inside 0 .. size - 1.
int WrapPixelCoordinate(int coordinate, int size, bool clamp);

void WritePixelFloat(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);
void WritePixel32(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format);
// The formats ReadPixelFloat reads; the others log and leave the colour.
bool CanReadPixelFloat(TextureFormat format);
void ReadPixelFloat(const uint8_t* pixel, TextureFormat format, ColorRGBAf& color);
void ReadPixel32(const uint8_t* pixel, TextureFormat format, ColorRGBA32& color);

void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color);
ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x, int y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, float u,
                                 float v);
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBAf* colors);
bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                      int blockHeight, ColorRGBA32* colors);

// The decoded blocks covering a rectangle of a compressed image, widened to
// whole blocks (the whole image for PVRTC): image pixel (x, y) is
// pixels[(x - originX) + (y - originY) x bufferWidth]. PVRTC and DXT decode;
// the result is empty for the other formats.
struct DecodedPixelBlocks
{
    dynamic_array<ColorRGBA32> pixels{kMemTempAlloc};
    int blockSize = 1;
    int bufferWidth = 0;
    int originX = 0;
    int originY = 0;
};
DecodedPixelBlocks DecodeCompressedBlocks(const uint8_t* data, int width, int height, TextureFormat format, int x,
                                          int y, int blockWidth, int blockHeight);
