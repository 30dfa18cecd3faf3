#pragma once
// The processor-side pixel store of a texture: one or more images of the
// same size and format, each with its mip chain, shared by reference count.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Textures/Image/Image.h"

#include <cstdint>

// Extra bytes a store keeps after its images: 0 for compressed formats,
// else one pixel.
int GetTextureFormatTrailingBytes(TextureFormat format);
// Fills the pixels beyond sourceWidth x sourceHeight by extending the
// borders of that corner.
void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight);

class SharedTextureData : public ThreadSharedObject
{
public:
    SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format, int imageSize, int imageCount,
                      int mipCount, bool initialise);

    bool GetImageReference(ImageReference& image, int imageIndex, int mipLevel) const;
    bool ExtractMip(ImageReference& destination, bool scale, int imageIndex) const;
    void CopyMipInto(SharedTextureData& destination, int imageIndex, int mipLevel, bool blockCopy, bool scale) const;

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetDataSize() const { return m_Data.size(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    // The level of this store that best matches a target of that size.
    int MatchingMipLevel(int targetWidth, int targetHeight) const;
    size_t MipOffset(int imageIndex, int mipLevel) const;

private:
    dynamic_array<uint8_t> m_Data;
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    int m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};
