/*
 * Declares the blit modes, a view over pixels it doesn't own, and the subclass that owns its
 * buffer. The blit functions take views, so an Image can be passed wherever a view is expected. A
 * view holds a raw pointer, so one into an Image must not be used after that image reallocates or
 * is destroyed.
 */
#pragma once
// Pixel views (ImageReference) and owning pixel buffers (Image). Rows lie
// bottom row first; row 0 is the first row in memory.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstdint>

// Order matters: BlitImage sends values from kImageBlitFiltered upwards to the filtered resize.
// Copy mode doesn't scale.
enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
    kImageBlitFiltered = 3,
};

// Bit flags, tested one by one: 3 is 1 | 2.
enum ClearMode
{
    kClearColor = 1,
    kClearAlpha = 2,
    kClearColorAlpha = 3,
};

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int row) const { return m_Image + static_cast<intptr_t>(row) * m_RowBytes; }
    // Only the pointer counts; an empty image may still have non-zero sizes.
    bool IsEmpty() const { return m_Image == nullptr; }

    ImageReference ClipImage(int x, int y, int width, int height) const;
    void FlipImageY();
    void ClearImage(ColorRGBA32 color, ClearMode mode = kClearColorAlpha);
    void BlitImageAt(int x, int y, const ImageReference& source);

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    // Distance in bytes between row starts; in a clipped view it can exceed the bytes of the
    // visible width.
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    // Two copies would free the same buffer twice.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void SetDimensions(int width, int height, TextureFormat format, bool exact = false);
    void SetImage(const ImageReference& source, bool exact = false);
    void ReformatImage(int width, int height, TextureFormat format, ImageBlitMode mode = kImageBlitCopy);
};

void BlitImage(ImageReference& dst, const ImageReference& src, ImageBlitMode mode = kImageBlitCopy);
void BlitImage(ImageReference& dst, const ImageReference& src, bool sRGB, ImageBlitMode mode);

// Fills the levels after level 0 of a packed mip chain (uncompressed only).
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
