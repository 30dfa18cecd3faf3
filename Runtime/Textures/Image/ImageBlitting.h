#pragma once
// The CPU pixel mover behind the image operations: format conversion,
// nearest and bilinear scaling, flips, clears and the filtered resize.
#include "Runtime/Textures/Image/Image.h"

#include <cstdint>

// Pixel layouts the blitter knows; 0 is none.
enum BlitLayout
{
    kBlitLayoutNone = 0,
    kBlitLayoutA8 = 1,
    kBlitLayoutRGB565 = 4,
    kBlitLayoutBGR24 = 5,
    kBlitLayoutRGB24 = 6,
    kBlitLayoutARGB4444 = 8,
    kBlitLayoutRGBA4444 = 9,
    kBlitLayoutBGRA32 = 10,
    kBlitLayoutRGBA32 = 11,
    kBlitLayoutARGB32 = 12,
    kBlitLayoutABGR32 = 13,
    kBlitLayoutRG16 = 15,
    kBlitLayoutRFloat = 16,
    kBlitLayoutRGFloat = 17,
    kBlitLayoutRGBFloat = 18,
    kBlitLayoutRGBAFloat = 19,
    kBlitLayoutARGBFloat = 20,
    kBlitLayoutRHalf = 21,
    kBlitLayoutRGHalf = 22,
    kBlitLayoutRGBAHalf = 23,
    kBlitLayoutCount = 24,
};

struct BlitterSurface
{
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t rowBytes = 0;
    int32_t layout = kBlitLayoutNone;
    uint8_t* data = nullptr;
};

int BlitLayoutFromTextureFormat(TextureFormat format);
BlitterSurface MakeBlitSurface(const ImageReference& image);

void BlitSurface(BlitterSurface& dst, const BlitterSurface& src, int mode);
void BlitSurfaceAt(BlitterSurface& dst, int x, int y, const BlitterSurface& src);
void FlipSurfaceY(BlitterSurface& surface);
void ClearSurface(BlitterSurface& surface, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int clearMode);
void ResizeImageFiltered(const ImageReference& src, ImageReference& dst, bool sRGB);
// BlitImage's path for modes 3 and above.
void BlitImageFiltered(ImageReference& dst, const ImageReference& src, bool sRGB);

float HalfToFloat(uint16_t half);
// The blitter's own conversion rounds to nearest (ties away from zero). The
// engine's table conversion (FloatToHalfByTables), for pixel writes and the
// Metal device, truncates: the two differ in the last bit on purpose.
uint16_t FloatToHalf(float value);
