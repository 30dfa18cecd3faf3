#pragma once
// OrvexEngine.Texture and its kinds over the engine's textures. Every call
// but the constructors and the forwarding forms is an internal call; the
// engine checks readability and refuses changes to created render textures.
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"

#include "Platform/ScriptRuntime/System/Array.h"

#include <cstdint>

namespace OrvexEngine
{

enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

// The engine's texture format numbers.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
};

// How a render texture treats colour: 0 follows the active colour space.
enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

class Texture : public Object
{
    ZELKOR_CLASS(Texture, Object)

    void Ctor();

    virtual int32_t get_width();
    virtual int32_t get_height();
    // The base class cannot resize a texture: always raises.
    virtual void set_width(int32_t value);
    virtual void set_height(int32_t value);
    void set_filterMode(FilterMode mode);
    void set_wrapMode(TextureWrapMode mode);

    static int32_t Internal_GetWidth(Texture* texture);
    static int32_t Internal_GetHeight(Texture* texture);

    static constexpr const char* kNoResizeMessage = "The size of a texture cannot be set through Texture.";
};

class Texture2D : public Texture
{
    ZELKOR_CLASS(Texture2D, Texture)

    void Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    // Texture2DWithSize: format code 5 with mipmaps, not linear.
    void Ctor(int32_t width, int32_t height);

    static void Internal_Create(Texture2D* texture, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTexture);
    static Texture2D* get_whiteTexture();

    void SetPixel(int32_t x, int32_t y, const Color& color);
    static void INTERNAL_CALL_SetPixel(Texture2D* texture, int32_t x, int32_t y, Color& color);
    Color GetPixelBilinear(float u, float v);
    bool LoadImage(System::Array<uint8_t>* data);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Mipmaps rebuilt, the texture stays readable.
    void ApplyOverload2() { Apply(true, false); }
    void ReadPixels(const Rect& source, int32_t destX, int32_t destY);
    static void INTERNAL_CALL_ReadPixels(Texture2D* texture, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
    System::Array<uint8_t>* EncodeToPNG();
};

class RenderTexture : public Texture
{
    ZELKOR_CLASS(RenderTexture, Texture)

    // Everything is set before the device makes the surfaces, so no setter
    // is refused.
    void Ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
              RenderTextureReadWrite readWrite);

    int32_t get_width() override;
    int32_t get_height() override;
    void set_width(int32_t value) override;
    void set_height(int32_t value) override;
    void set_depth(int32_t bits);
    void set_format(RenderTextureFormat format);
    static RenderTexture* get_active();
    static void set_active(RenderTexture* texture);

    static void Internal_CreateRenderTexture(RenderTexture* texture);
    static int32_t Internal_GetWidth(RenderTexture* texture);
    static int32_t Internal_GetHeight(RenderTexture* texture);
    static void Internal_SetWidth(RenderTexture* texture, int32_t value);
    static void Internal_SetHeight(RenderTexture* texture, int32_t value);
    static void Internal_SetSRGBReadWrite(RenderTexture* texture, bool sRGB);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::FilterMode);
ZELKOR_ENUM(OrvexEngine::TextureWrapMode);
ZELKOR_ENUM(OrvexEngine::TextureFormat);
ZELKOR_ENUM(OrvexEngine::RenderTextureReadWrite);
