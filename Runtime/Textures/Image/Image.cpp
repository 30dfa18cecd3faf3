/*
 * Implements pixel views and the images that own their pixels. Flip, clear and blit calls wrap the
 * view in a blitter surface and leave the pixel work to the blitting code. Image adds ownership:
 * its constructor, SetDimensions and ReformatImage allocate through one helper, and a null pixel
 * pointer marks an empty image. CreateMipMap builds each mip level from the one before it with the
 * same blits.
 */
#include "Runtime/Textures/Image/Image.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/ImageBlitting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool IsValidImage(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && format > 0 && IsValidImageFormat(format);
}

// Returns null for an invalid size or format, which leaves the owning image empty. The 16 spare
// bytes lie past the last row.
uint8_t* AllocateImageBuffer(int width, int height, TextureFormat format)
{
    if (!IsValidImage(width, height, format))
        return nullptr;
    const size_t bytes = static_cast<size_t>(GetRowBytesFromWidthAndFormat(width, format)) * height + 16;
    return static_cast<uint8_t*>(AllocateMemory(bytes, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__));
}
} // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && IsValidImage(width, height, format))
        m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (IsEmpty())
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    // The view keeps the parent's row bytes, so it steps over the pixels beside it. The end is
    // summed in 64 bits so that a huge width can't overflow: in an image 100 wide, x 90 and width
    // 20 give min(110, 100) - 90 = 10. A clipped size of zero makes the constructor return an
    // empty view.
    const int x0 = std::clamp(x, 0, m_Width);
    const int y0 = std::clamp(y, 0, m_Height);
    const int clippedWidth = std::max(0, static_cast<int>(std::min<int64_t>(int64_t(x0) + width, m_Width) - x0));
    const int clippedHeight = std::max(0, static_cast<int>(std::min<int64_t>(int64_t(y0) + height, m_Height) - y0));
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format,
                          m_Image + static_cast<intptr_t>(y0) * m_RowBytes + x0 * GetBytesFromTextureFormat(m_Format));
}

void ImageReference::FlipImageY()
{
    BlitterSurface surface = MakeBlitSurface(*this);
    FlipSurfaceY(surface);
}

void ImageReference::ClearImage(ColorRGBA32 color, ClearMode mode)
{
    BlitterSurface surface = MakeBlitSurface(*this);
    ClearSurface(surface, color.r, color.g, color.b, color.a, mode);
}

void ImageReference::BlitImageAt(int x, int y, const ImageReference& source)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    BlitterSurface dst = MakeBlitSurface(*this);
    BlitterSurface src = MakeBlitSurface(source);
    BlitSurfaceAt(dst, x, y, src);
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    m_Image = AllocateImageBuffer(width, height, format);
}

Image::~Image()
{
    if (m_Image != nullptr)
        FreeMemory(m_Image, kMemTexture);
}

void Image::SetDimensions(int width, int height, TextureFormat format, bool exact)
{
    // Must be worked out before the fields change. It reflects the current size, not the real
    // allocation, so growing back after a shrink reallocates.
    const int64_t oldNeed = int64_t(m_RowBytes) * m_Height + GetBytesFromTextureFormat(m_Format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newNeed = int64_t(m_RowBytes) * m_Height + GetBytesFromTextureFormat(m_Format);
    // Without exact, a buffer that is large enough stays; with exact, only an equal need keeps it.
    // Going from 64x64 to 32x32 at 4 bytes a pixel with unpadded rows compares 16388 with 4100:
    // kept without exact, replaced with it.
    const bool keep = (oldNeed >= newNeed || exact) && (!exact || oldNeed == newNeed);
    if (keep && m_Image != nullptr && IsValidImage(width, height, format))
        return;
    if (m_Image != nullptr)
        FreeMemory(m_Image, kMemTexture);
    m_Image = AllocateImageBuffer(width, height, format);
}

void Image::SetImage(const ImageReference& source, bool exact)
{
    // SetDimensions may free the pixels the blit is about to read, so an image given itself must
    // stop here.
    if (&source == this)
        return;
    SetDimensions(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    BlitImage(*this, source, kImageBlitCopy);
}

void Image::ReformatImage(int width, int height, TextureFormat format, ImageBlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The old buffer must live until the blit has read it. Copy mode doesn't scale, so it fills
    // only the area common to both sizes. An invalid size or format gives a null buffer and leaves
    // the image empty.
    uint8_t* buffer = AllocateImageBuffer(width, height, format);
    ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, format), format, buffer);
    BlitImage(target, *this, mode);
    if (m_Image != nullptr)
        FreeMemory(m_Image, kMemTexture);
    m_Image = buffer;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
}

void BlitImage(ImageReference& dst, const ImageReference& src, ImageBlitMode mode)
{
    BlitImage(dst, src, false, mode);
}

void BlitImage(ImageReference& dst, const ImageReference& src, bool sRGB, ImageBlitMode mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    // The sRGB flag matters on this path alone; the other modes ignore it.
    if (mode >= kImageBlitFiltered)
    {
        BlitImageFiltered(dst, src, sRGB);
        return;
    }
    BlitterSurface d = MakeBlitSurface(dst);
    BlitterSurface s = MakeBlitSurface(src);
    BlitSurface(d, s, mode);
}

void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    const int bpp = GetBytesFromTextureFormat(format);
    if (data == nullptr || bpp == 0)
        return;
    const int levels = CalculateMipMapCount3D(width, height, depth);
    uint8_t* scratch = nullptr;
    int w = width, h = height, d = depth;
    uint8_t* level = data;
    // The last level has no successor, hence levels - 1 rounds. The next level starts right behind
    // the current one: for 4x4x1 at 1 byte a pixel, level 1 starts at byte 16 and level 2 at byte
    // 20.
    for (int i = 0; i < levels - 1; ++i)
    {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = size_t(w) * h * bpp;
        const size_t nextSliceBytes = size_t(nw) * nh * bpp;
        uint8_t* next = level + sliceBytes * d;
        if (d < 2)
        {
            ImageReference src(w, h, w * bpp, format, level);
            ImageReference dst(nw, nh, nw * bpp, format, next);
            BlitImage(dst, src, kImageBlitBilinear);
        }
        else
        {
            // Allocated once at the first size needed; later slices are no larger.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(AllocateMemory(nextSliceBytes + bpp + 16, 16, kMemTexture,
                                                               kAllocateOptionNone, __FILE__, __LINE__));
            for (int k = 0; k < nd; ++k)
            {
                ImageReference out(nw, nh, nw * bpp, format, next + nextSliceBytes * k);
                ImageReference tmp(nw, nh, nw * bpp, format, scratch);
                // Slices 2k and 2k + 1 make slice k. With depth 5, nd is 2 and slices 0 to 3 are
                // read, so the index stays inside the level.
                ImageReference a(w, h, w * bpp, format, level + sliceBytes * (2 * k));
                ImageReference b(w, h, w * bpp, format, level + sliceBytes * (2 * k + 1));
                BlitImage(out, a, kImageBlitBilinear);
                BlitImage(tmp, b, kImageBlitBilinear);
                uint8_t* o = next + nextSliceBytes * k;
                for (size_t j = 0; j < nextSliceBytes; ++j)
                    o[j] = static_cast<uint8_t>((o[j] + scratch[j]) >> 1);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch != nullptr)
        FreeMemory(scratch, kMemTexture);
}
