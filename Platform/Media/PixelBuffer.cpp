/*
 * Creates zeroed BGRA buffers with padded rows, looks up their attributes and copies pixels in.
 * CreatePixelBuffer checks its arguments before allocating, and WritePixelBuffer checks that the
 * source matches before touching the buffer.
 */
#include "Platform/Media/PixelBuffer.h"

#include <cstring>
#include <new>

namespace media
{
int64_t PixelBuffer::Attribute(const char* key, int64_t fallback) const
{
    // If a key was given twice, the first entry wins.
    for (const PixelBufferAttribute& attribute : m_Attributes)
        if (attribute.key == key)
            return attribute.value;
    return fallback;
}

int32_t CreatePixelBuffer(int width, int height, uint32_t pixelFormat, const PixelBufferAttributes* attributes,
                          PixelBuffer** out)
{
    if (out == nullptr)
        return kMediaErrorInvalidArgument;
    *out = nullptr;
    if (pixelFormat != kPixelFormatBGRA)
        return kMediaErrorInvalidPixelFormat;
    // The limit also bounds the allocation: 16384 rows of 65536 bytes are 1 GiB.
    if (width < 1 || height < 1 || width > kMaxPixelBufferSide || height > kMaxPixelBufferSide)
        return kMediaErrorInvalidSize;
    PixelBuffer* buffer = new (std::nothrow) PixelBuffer();
    if (buffer == nullptr)
        return kMediaErrorAllocationFailed;
    buffer->m_Width = width;
    buffer->m_Height = height;
    buffer->m_Format = pixelFormat;
    // Rounds up to a multiple of 64: width 16 needs 64 bytes and stays at 64, width 17 needs 68
    // and gets 128.
    buffer->m_BytesPerRow = (size_t(width) * 4 + 63) / 64 * 64;
    try
    {
        // Allocates after the stride is known and zeroes the padding too; on failure the half-made
        // buffer is released and *out stays null.
        buffer->m_Bytes.assign(buffer->m_BytesPerRow * size_t(height), 0);
    }
    catch (const std::bad_alloc&)
    {
        buffer->Release();
        return kMediaErrorAllocationFailed;
    }
    if (attributes != nullptr)
        buffer->m_Attributes = *attributes;
    *out = buffer;
    return kMediaSuccess;
}

bool WritePixelBuffer(PixelBuffer* buffer, const uint8_t* bytes, int width, int height, size_t bytesPerRow)
{
    if (buffer == nullptr || bytes == nullptr || width != buffer->Width() || height != buffer->Height() ||
        bytesPerRow < size_t(width) * 4)
        return false;
    // Source and buffer may have different strides, so rows are copied one at a time and the
    // padding is left as it was.
    for (int row = 0; row < height; ++row)
        std::memcpy(buffer->BaseAddress() + size_t(row) * buffer->BytesPerRow(), bytes + size_t(row) * bytesPerRow,
                    size_t(width) * 4);
    return true;
}
} // namespace media
