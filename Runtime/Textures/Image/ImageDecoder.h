#pragma once
// PNG and JPEG decoders fed from memory, and the encoders back to bytes.
// Image files are outside input: header sizes are checked against the
// side limit and the pixel budget before anything is allocated.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Textures/Image/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kImageDecoderMaxSide = 16384;
// Pixels a decoded image may have; 8192 x 8192 unless changed.
uint64_t GetImageDecoderPixelBudget();
void SetImageDecoderPixelBudget(uint64_t pixels);

class ImageDecoder
{
public:
    using ReadFunction = size_t (*)(void* userData, void* destination, size_t count);

    virtual ~ImageDecoder() = default;
    void SetReader(void* userData, ReadFunction read);
    void SetSourceMemory(const void* data, size_t size);
    virtual void ReadHeader() = 0;
    virtual void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) = 0;

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    size_t Read(void* destination, size_t count) { return m_Read ? m_Read(m_UserData, destination, count) : 0; }

protected:
    void Fail()
    {
        m_Error = true;
        m_Width = m_Height = 0;
    }
    // Sizes past the side limit or the pixel budget are refused.
    bool SizeAllowed(uint64_t width, uint64_t height) const;

    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    void* m_UserData = nullptr;
    ReadFunction m_Read = nullptr;
    struct MemorySource
    {
        const uint8_t* current = nullptr;
        size_t remaining = 0;
    } m_Memory;
};

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();
    void* m_Png = nullptr;
    void* m_Info = nullptr;
    // Damaged chunks are errors unless a caller asks otherwise.
    bool m_IgnoreCrcErrors = false;
};

struct JpegDecoderState;

class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Destroy();
    JpegDecoderState* m_State = nullptr;
};

// The 8 x 8 RGB24 question mark shown for undecodable files (192 bytes).
const uint8_t* GetQuestionMarkPicture();

using ImageWriteFunction = void (*)(void* output, const void* data, size_t size);
// Appends to a dynamic_array<uint8_t>, growing it by at least half.
void AppendToByteArray(void* output, const void* data, size_t size);

bool EncodePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format, void* output,
               ImageWriteFunction writer);
bool EncodeJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality, void* output,
                ImageWriteFunction writer);
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& buffer);
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& buffer, int quality);
bool SaveImageToPNGFile(const ImageReference& image, const std::string& path);
