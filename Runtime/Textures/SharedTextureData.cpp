/*
 * Keeps a texture's images back to back in one byte array, each followed through its mip chain,
 * and turns an image index and level into an offset there. Uncompressed levels are handed out as
 * views into the array, while compressed ones are decoded into a temporary image first. Copying to
 * another store picks the source level nearest the target's size, then either moves compressed
 * blocks row by row or blits pixels into a view of the target. Requests that do not fit the stored
 * bytes are turned down before the target is written.
 */
#include "Runtime/Textures/SharedTextureData.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Textures/Image/PVRTCDecompressor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Gives the smallest power of two exponent that reaches n: 5 and 8 both give 3, and 1 or less
// gives 0. Testing bits first keeps the shift at 30 or below, so it cannot overflow an int.
int CeilLog2(int n)
{
    int bits = 0;
    while (bits < 31 && (1 << bits) < n)
        ++bits;
    return bits;
}

} // namespace

int GetTextureFormatTrailingBytes(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

void PadImageBorder(ImageReference& image, int sourceWidth, int sourceHeight)
{
    // With no source pixels there would be no edge to extend, and the edge pointer below would
    // land before the row.
    if (image.IsEmpty() || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    const int width = image.GetWidth(), height = image.GetHeight();
    const int usedWidth = std::min(sourceWidth, width), usedHeight = std::min(sourceHeight, height);
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* edge = row + (usedWidth - 1) * bpp;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + x * bpp, edge, bpp);
    }
    // Runs after the columns are filled, because it copies the last used row at full width. With a
    // 3 x 3 source in a 4 x 4 image, pixel (3, 3) thus gets the value of (2, 2).
    for (int y = usedHeight; y < height; ++y)
        std::memcpy(image.GetRowPtr(y), image.GetRowPtr(usedHeight - 1), size_t(width) * bpp);
}

SharedTextureData::SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format, int imageSize,
                                     int imageCount, int mipCount, bool initialise)
    : ThreadSharedObject(label), m_Data(label), m_Width(width), m_Height(height), m_Format(format),
      m_ImageSize(imageSize), m_ImageCount(imageCount), m_MipCount(mipCount)
{
    // Negative sizes count as 0, since converting them to size_t would ask for a huge block.
    const size_t bytes = size_t(std::max(imageSize, 0)) * size_t(std::max(imageCount, 0)) +
                         size_t(GetTextureFormatTrailingBytes(format));
    // Without the fill, the caller has to write the pixels before anything reads them.
    if (initialise)
        m_Data.resize_initialized(bytes, 0xCD);
    else
        m_Data.resize_uninitialized(bytes);
}

// Adds the whole images before this one and the levels before mipLevel; for level 2 those are
// levels 0 and 1. Nothing is range-checked here, so callers test the index and the resulting
// offset against the array.
size_t SharedTextureData::MipOffset(int imageIndex, int mipLevel) const
{
    return size_t(imageIndex) * size_t(m_ImageSize) + CalculateMipMapChainSize(m_Width, m_Height, m_Format, mipLevel);
}

int SharedTextureData::MatchingMipLevel(int targetWidth, int targetHeight) const
{
    // The axis that must shrink more decides. For a 256 x 64 store and a 60 x 60 target the
    // differences are 8 - 6 = 2 and 6 - 6 = 0, so level 2 (64 x 16) is chosen. A larger target
    // gives level 0, and a short chain gives its last level.
    int level = std::max({0, CeilLog2(m_Width) - CeilLog2(targetWidth), CeilLog2(m_Height) - CeilLog2(targetHeight)});
    return std::max(0, std::min(level, m_MipCount - 1));
}

// The result is a view, not a copy: writing through it changes this store, even a const one, and
// it must not outlive the store. Compressed formats are refused because their bytes do not form
// pixel rows. A mip count of 0 is treated as one level.
bool SharedTextureData::GetImageReference(ImageReference& image, int imageIndex, int mipLevel) const
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format) || imageIndex < 0 || imageIndex >= m_ImageCount ||
        mipLevel < 0 || mipLevel >= std::max(m_MipCount, 1))
        return false;
    const int width = std::max(1, m_Width >> std::min(mipLevel, 31));
    const int height = std::max(1, m_Height >> std::min(mipLevel, 31));
    const size_t offset = MipOffset(imageIndex, mipLevel);
    if (offset + CalculateImageSize(width, height, m_Format) > m_Data.size())
        return false;
    image = ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, m_Format), m_Format,
                           const_cast<uint8_t*>(m_Data.data()) + offset);
    return true;
}

bool SharedTextureData::ExtractMip(ImageReference& destination, bool scale, int imageIndex) const
{
    if (m_Data.empty() || imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    const int level = MatchingMipLevel(destination.GetWidth(), destination.GetHeight());
    const int sw = std::max(1, m_Width >> level), sh = std::max(1, m_Height >> level);
    const size_t offset = MipOffset(imageIndex, level);
    const bool compressed = IsCompressedTextureFormat(m_Format);
    if (!compressed && offset + CalculateImageSize(sw, sh, m_Format) > m_Data.size())
        return false;
    if (compressed)
    {
        // The decoder reads its whole block grid, which small levels round
        // up to its minimum; a store that ends before it is refused.
        const size_t needed = GetPVRTCDataSize(m_Format, sw, sh);
        if (needed == 0)
            return false;
        // Testing the offset first keeps the unsigned subtraction from wrapping round to a large
        // value.
        if (offset > m_Data.size() || needed > m_Data.size() - offset)
        {
            char message[160];
            std::snprintf(message, sizeof message,
                          "Texture data is too short to decompress: level %d (%d x %d, format %d) needs %zu bytes, "
                          "%zu remain",
                          level, sw, sh, int(m_Format), needed,
                          offset > m_Data.size() ? size_t(0) : m_Data.size() - offset);
            LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
            return false;
        }
    }
    const uint8_t* bytes = m_Data.data() + offset;
    // Declared out here because source points into its pixels until the blit below is done.
    Image decoded;
    ImageReference source;
    if (!compressed)
        source =
            ImageReference(sw, sh, GetRowBytesFromWidthAndFormat(sw, m_Format), m_Format, const_cast<uint8_t*>(bytes));
    else
    {
        // The decoder writes whole 4 x 4 blocks, so a 10 x 6 level is decoded into 12 x 8 and then
        // clipped back to 10 x 6.
        const int roundedWidth = (sw + 3) / 4 * 4, roundedHeight = (sh + 3) / 4 * 4;
        decoded.SetDimensions(roundedWidth, roundedHeight, kTexFormatRGBA32, true);
        if (decoded.IsEmpty() || !DecompressPVRTC(m_Format, sw, sh, bytes, roundedWidth, decoded.GetImageData()))
            return false;
        source = decoded.ClipImage(0, 0, sw, sh);
    }
    // Scaling stretches the level over the whole destination; otherwise it keeps its own size and
    // the pixels beyond it repeat its edges.
    if (scale)
        BlitImage(destination, source, kImageBlitBilinear);
    else
    {
        BlitImage(destination, source, kImageBlitCopy);
        PadImageBorder(destination, sw, sh);
    }
    return true;
}

void SharedTextureData::CopyMipInto(SharedTextureData& destination, int imageIndex, int mipLevel, bool blockCopy,
                                    bool scale) const
{
    if (m_Width == 0 || m_Height == 0)
        return;
    const int tw = std::max(1, destination.m_Width >> std::min(mipLevel, 31));
    const int th = std::max(1, destination.m_Height >> std::min(mipLevel, 31));
    // Without blockCopy a compressed destination stays unchanged, as GetImageReference below
    // refuses it.
    if (blockCopy && IsCompressedTextureFormat(destination.m_Format))
    {
        // Block rows of the matching level, as far as both levels reach.
        if (destination.m_Format != m_Format || imageIndex < 0 || imageIndex >= m_ImageCount ||
            imageIndex >= destination.m_ImageCount)
            return;
        const int level = MatchingMipLevel(tw, th);
        const int sw = std::max(1, m_Width >> level), sh = std::max(1, m_Height >> level);
        const size_t sourceOffset = MipOffset(imageIndex, level);
        const size_t targetOffset = destination.MipOffset(imageIndex, mipLevel);
        const size_t sourceSize = CalculateImageSize(sw, sh, m_Format);
        const size_t targetSize = CalculateImageSize(tw, th, m_Format);
        if (sourceOffset + sourceSize > m_Data.size() || targetOffset + targetSize > destination.m_Data.size())
            return;
        // 4 x 4 blocks of 8 or 16 bytes; what the source does not cover is
        // zero.
        const size_t blockBytes = (m_Format == 10 || m_Format == 34 || m_Format == 35 || m_Format == 41 ||
                                   m_Format == 42 || m_Format == 45 || m_Format == 46)
                                      ? 8
                                      : 16;
        // Partial blocks count as whole ones: a level 10 pixels wide has 3 blocks per row, which
        // is 24 bytes at 8 bytes each.
        const size_t sourceRow = size_t((sw + 3) / 4) * blockBytes;
        const size_t targetRow = size_t((tw + 3) / 4) * blockBytes;
        const int sourceRows = (sh + 3) / 4, targetRows = (th + 3) / 4;
        uint8_t* target = destination.m_Data.data() + targetOffset;
        const uint8_t* source = m_Data.data() + sourceOffset;
        for (int r = 0; r < targetRows; ++r)
        {
            const size_t rowStart = size_t(r) * targetRow;
            if (rowStart >= targetSize)
                break;
            // The last row may be cut short by the size of the level, so that writing never runs
            // into the next one.
            const size_t rowBytes = std::min(targetRow, targetSize - rowStart);
            size_t copied = 0;
            // The second test also guards the subtraction below, which would wrap if the row began
            // past the source's end.
            if (r < sourceRows && size_t(r) * sourceRow < sourceSize)
            {
                copied = std::min({sourceRow, rowBytes, sourceSize - size_t(r) * sourceRow});
                std::memcpy(target + rowStart, source + size_t(r) * sourceRow, copied);
            }
            std::memset(target + rowStart + copied, 0, rowBytes - copied);
        }
        return;
    }
    ImageReference target;
    if (!destination.GetImageReference(target, imageIndex, mipLevel))
        return;
    ExtractMip(target, scale, imageIndex);
}
