#pragma once
// Pixel buffers of 32-bit BGRA: rows top first, each row padded to 64 bytes,
// with the attributes they were made with (in the order given).
#include "Platform/Media/MediaObject.h"

#include <string>
#include <vector>

namespace media
{
constexpr uint32_t kPixelFormatBGRA = (uint32_t('B') << 24) | (uint32_t('G') << 16) | (uint32_t('R') << 8) | 'A';
// Larger sides are refused.
constexpr int kMaxPixelBufferSide = 16384;

// Attribute keys; a dictionary value is stored as its entry count.
inline constexpr const char* kPixelBufferPixelFormatTypeKey = "PixelFormatType";
inline constexpr const char* kPixelBufferWidthKey = "Width";
inline constexpr const char* kPixelBufferHeightKey = "Height";
inline constexpr const char* kPixelBufferGLESCompatibilityKey = "OpenGLESCompatibility";
inline constexpr const char* kPixelBufferMetalCompatibilityKey = "MetalCompatibility";
inline constexpr const char* kPixelBufferSurfacePropertiesKey = "SurfaceProperties";

struct PixelBufferAttribute
{
    std::string key;
    int64_t value = 0;
    bool dictionary = false;
};
using PixelBufferAttributes = std::vector<PixelBufferAttribute>;

class PixelBuffer : public MediaObject
{
public:
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    uint32_t PixelFormat() const { return m_Format; }
    size_t BytesPerRow() const { return m_BytesPerRow; }
    uint8_t* BaseAddress() { return m_Bytes.data(); }
    const uint8_t* BaseAddress() const { return m_Bytes.data(); }
    size_t DataSize() const { return m_Bytes.size(); }
    const PixelBufferAttributes& Attributes() const { return m_Attributes; }
    // The attribute's value, or `fallback` when it was not given.
    int64_t Attribute(const char* key, int64_t fallback = 0) const;

private:
    friend int32_t CreatePixelBuffer(int, int, uint32_t, const PixelBufferAttributes*, PixelBuffer**);
    PixelBuffer() = default;
    int m_Width = 0, m_Height = 0;
    uint32_t m_Format = 0;
    size_t m_BytesPerRow = 0;
    std::vector<uint8_t> m_Bytes;
    PixelBufferAttributes m_Attributes;
};

// A zeroed buffer; only BGRA, sides 1 .. kMaxPixelBufferSide. On failure
// *out is null.
int32_t CreatePixelBuffer(int width, int height, uint32_t pixelFormat, const PixelBufferAttributes* attributes,
                          PixelBuffer** out);
// Copies rows of `bytesPerRow` bytes into the buffer; false (nothing
// copied) when the rows do not fit it.
bool WritePixelBuffer(PixelBuffer* buffer, const uint8_t* bytes, int width, int height, size_t bytesPerRow);
} // namespace media
