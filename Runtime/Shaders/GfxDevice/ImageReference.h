#pragma once
// A non-owning view of pixels, bottom row first, and the texture format
// numbers the device reads back into. The images subsystem will own this
// record and its conversions; until then it stands here.
#include <cstdint>

enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGBAHalf = 17,
    kTexFormatRGBAFloat = 20,
};

struct ImageReference
{
    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* data = nullptr;

    ImageReference() = default;
    ImageReference(int w, int h, int rb, int f, uint8_t* d) : format(f), width(w), height(h), rowBytes(rb), data(d) {}
};

// Bytes per pixel of the formats above; 0 for any other.
int GetBytesPerPixel(int format);
// Converts one row of RGBA32 (or, for float formats, RGBA float) pixels into
// the given format; false for a format it does not know.
bool ConvertRowFromRGBA32(const uint8_t* source, uint8_t* destination, int width, int format);
bool ConvertRowFromRGBAFloat(const float* source, uint8_t* destination, int width, int format);
