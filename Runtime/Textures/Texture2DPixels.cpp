// The pixel-level side of Texture2D: single pixels, whole levels as 8-bit
// colours, read-back from the current target, PNG and JPEG encoding, Apply.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Textures/Image/ImageBlitting.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PVRTCDecompressor.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char* const kUnsupportedFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

void LogTextureError(const char* message, const Object* context)
{
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError, context);
}

std::string FormatText(const char* format, int a, int b = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
} // namespace

bool Texture2D::CheckReadable() const
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    char text[1024];
    if (m_TexData != nullptr)
        std::snprintf(text, sizeof text, "Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                      m_TexData->GetWidth(), m_TexData->GetHeight());
    else if (m_IsReadable)
        std::snprintf(text, sizeof text, "Texture '%s' has no data", GetName());
    else
        std::snprintf(text, sizeof text,
                      "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                      "make the texture readable in the Texture Import Settings.",
                      GetName());
    LogMessageOnce(text, kLogModeScriptError, this);
    return false;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckReadable())
        return;
    const int images = m_TexData->GetImageCount();
    if (imageIndex < 0 || imageIndex >= images)
    {
        LogTextureError(
            FormatText("SetPixel called on an undefined image (valid values are 0 - %d", images - 1).c_str(), this);
        return;
    }
    ImageReference image;
    if (!GetImageReference(image, imageIndex, 0))
    {
        LogTextureError(IsCompressedTextureFormat(m_TexData->GetFormat()) ? kUnsupportedFormat
                                                                          : "Unable to retrieve image reference",
                        this);
        return;
    }
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == 1, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckReadable())
        return white;
    const int images = m_TexData->GetImageCount();
    if (imageIndex < 0 || imageIndex >= images)
    {
        LogTextureError(
            FormatText("GetPixelBilinear called on an undefined image (valid values are 0 - %d", images - 1).c_str(),
            this);
        return white;
    }
    const TextureFormat format = m_TexData->GetFormat();
    const size_t offset = m_TexData->MipOffset(imageIndex, 0);
    const int width = m_TexData->GetWidth(), height = m_TexData->GetHeight();
    // The PVRTC decoder reads a whole block grid, which small stores may not
    // hold.
    if (GetPVRTCDataSize(format, width, height) > m_TexData->GetDataSize() - std::min(offset, m_TexData->GetDataSize()))
    {
        LogTextureError("Unable to retrieve image reference", this);
        return white;
    }
    return GetImagePixelBilinear(m_TexData->GetData() + offset, width, height, format,
                                 m_TextureSettings.m_WrapMode == 1, u, v);
}

bool Texture2D::GetPixels32(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA32* colors,
                            int imageIndex)
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable())
        return false;
    if (mipLevel < 0 || mipLevel >= CountMipmaps() || mipLevel >= m_TexData->GetMipCount())
    {
        LogTextureError("Invalid mip level", this);
        return false;
    }
    const int images = m_TexData->GetImageCount();
    if (imageIndex < 0 || imageIndex >= images)
    {
        LogTextureError(
            FormatText("GetPixels called on an undefined image (valid values are 0 - %d", images - 1).c_str(), this);
        return false;
    }
    UnshareTextureData();
    const TextureFormat format = m_TexData->GetFormat();
    const int width = std::max(m_TexData->GetWidth() >> mipLevel, 1);
    const int height = std::max(m_TexData->GetHeight() >> mipLevel, 1);
    const size_t offset = m_TexData->MipOffset(imageIndex, mipLevel);
    const size_t available = m_TexData->GetDataSize() - std::min(offset, m_TexData->GetDataSize());
    if (GetPVRTCDataSize(format, width, height) > available || CalculateImageSize(width, height, format) > available)
    {
        LogTextureError("Unable to retrieve image reference", this);
        return false;
    }
    return GetImagePixels32(m_TexData->GetData() + offset, width, height, format, x, y, blockWidth, blockHeight,
                            colors);
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int count)
{
    ImageReference level;
    if (colors == nullptr || !GetImageReference(level, 0, mipLevel))
        return;
    if (int64_t(count) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    // The colours are already the store's layout: one copy.
    if (level.GetFormat() == kTexFormatRGBA32 && level.GetRowBytes() == level.GetWidth() * 4)
    {
        std::memcpy(level.GetImageData(), colors, size_t(count) * 4);
        return;
    }
    ImageReference source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32,
                          const_cast<ColorRGBA32*>(colors));
    BlitImage(level, source, kImageBlitCopy);
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        LogTextureError("Trying to read pixels out of bounds", this);
        return;
    }
    if (width < 0 || height < 0)
    {
        LogTextureError("Negative read pixels rectangle width|height", this);
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsInsideFrame() && RenderTexture::GetActive() == nullptr)
        LogTextureError(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", this);
    const int images = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    if (imageIndex < 0 || imageIndex >= images)
    {
        LogTextureError(
            FormatText("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex, images - 1)
                .c_str(),
            this);
        return;
    }
    const TextureFormat format = m_TexData->GetFormat();
    const int renderer = device->GetRenderer();
    const bool alphaAllowed = renderer == 8 || renderer == 11 || renderer == 16;
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatARGBFloat &&
        format != kTexFormatRGBAHalf && format != kTexFormatRGBAFloat && !(format == kTexFormatAlpha8 && alphaAllowed))
    {
        LogTextureError("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                        this);
        return;
    }
    ImageReference image;
    if (!GetImageReference(image, imageIndex, 0))
    {
        LogTextureError("Unable to retrieve image reference", this);
        return;
    }
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, GetDataWidth() - destX);
    height = std::min(height, GetDataHeight() - destY);
    // A rectangle wholly left of or below the target reads nothing.
    if (width <= 0 || height <= 0)
        return;
    device->ReadbackImage(image, x, y, width, height, destX, destY);
    if (flip)
    {
        ImageReference written = image.ClipImage(destX, destY, width, height);
        written.FlipImageY();
    }
    if (recalculateMipMaps && HasMipMap())
        RebuildMipMap();
}

bool Texture2D::EncodeTo(dynamic_array<uint8_t>& buffer, int kind, int quality)
{
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        LogTextureError(kUnsupportedFormat, this);
        return false;
    }
    ImageReference image;
    if (!GetImageReference(image, 0, 0))
    {
        LogTextureError("Unable to retrieve image reference", this);
        return false;
    }
    if (kind == 0 && ConvertImageToPNGBuffer(image, buffer))
        return true;
    if (kind == 1 && ConvertImageToJPGBuffer(image, buffer, quality))
        return true;
    char text[64];
    std::snprintf(text, sizeof text, "Failed to encode to %s", kind == 0 ? "PNG" : "JPG");
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
    return false;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    const TextureFormat format = m_TexData != nullptr ? m_TexData->GetFormat() : GetTextureFormat();
    if (!IsCompressedTextureFormat(format) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}
