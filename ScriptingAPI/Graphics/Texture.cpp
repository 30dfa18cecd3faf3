/*
 * Exposes textures, their enumerations and their constructors to scripts. Texture holds the shared
 * behaviour, and its size accessors are virtual: the base getters read through Texture's bindings
 * and the base setters raise, while RenderTexture overrides all four with bindings of its own.
 * Construction runs in a fixed order, first the base Ctor, then the engine-side create call, then,
 * for a render texture, the settings one by one. Methods that take a const colour or rectangle
 * copy it first, because the static forms they call want a non-const reference.
 */
#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Math/ValueSupport.h"

// The strings are the names scripts see, and the numbers come from the enumerators in the header.
// A value added there also needs an entry here to be registered.
ZELKOR_REGISTER_ENUM(OrvexEngine::FilterMode, "OrvexEngine", "FilterMode", "OrvexEngine")
{
    using OrvexEngine::FilterMode;
    b.Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::TextureWrapMode, "OrvexEngine", "TextureWrapMode", "OrvexEngine")
{
    using OrvexEngine::TextureWrapMode;
    b.Value("Repeat", TextureWrapMode::Repeat).Value("Clamp", TextureWrapMode::Clamp);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::TextureFormat, "OrvexEngine", "TextureFormat", "OrvexEngine")
{
    using F = OrvexEngine::TextureFormat;
    // The format numbers have gaps, for example 5 to 7, 20 to 30 and 36 to 45, so each name is
    // tied to its enumerator and not to its position in the list.
    b.Value("Alpha8", F::Alpha8).Value("ARGB4444", F::ARGB4444).Value("RGB24", F::RGB24).Value("RGBA32", F::RGBA32);
    b.Value("ARGB32", F::ARGB32).Value("RGB565", F::RGB565).Value("DXT1", F::DXT1).Value("DXT5", F::DXT5);
    b.Value("RGBA4444", F::RGBA4444).Value("BGRA32", F::BGRA32).Value("RHalf", F::RHalf).Value("RGHalf", F::RGHalf);
    b.Value("RGBAHalf", F::RGBAHalf).Value("RFloat", F::RFloat).Value("RGFloat", F::RGFloat);
    b.Value("RGBAFloat", F::RGBAFloat).Value("PVRTC_RGB2", F::PVRTC_RGB2).Value("PVRTC_RGBA2", F::PVRTC_RGBA2);
    b.Value("PVRTC_RGB4", F::PVRTC_RGB4).Value("PVRTC_RGBA4", F::PVRTC_RGBA4).Value("ETC_RGB4", F::ETC_RGB4);
    b.Value("ATC_RGB4", F::ATC_RGB4).Value("ATC_RGBA8", F::ATC_RGBA8).Value("ETC2_RGB", F::ETC2_RGB);
    b.Value("ETC2_RGBA1", F::ETC2_RGBA1).Value("ETC2_RGBA8", F::ETC2_RGBA8);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::RenderTextureReadWrite, "OrvexEngine", "RenderTextureReadWrite", "OrvexEngine")
{
    using M = OrvexEngine::RenderTextureReadWrite;
    b.Value("Default", M::Default).Value("Linear", M::Linear).Value("sRGB", M::sRGB);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Texture, "OrvexEngine", "Texture", "OrvexEngine")
{
    ZELKOR_METHOD(get_width);
    ZELKOR_METHOD(get_height);
    ZELKOR_METHOD(set_width);
    ZELKOR_METHOD(set_height);
    ZELKOR_METHOD(set_filterMode);
    ZELKOR_METHOD(set_wrapMode);
    ZELKOR_METHOD(Internal_GetWidth);
    ZELKOR_METHOD(Internal_GetHeight);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Texture2D, "OrvexEngine", "Texture2D", "OrvexEngine")
{
    // Each template argument list mirrors the parameters of one Ctor overload; a changed Ctor
    // signature needs the same change here.
    b.Constructor<int32_t, int32_t, OrvexEngine::TextureFormat, bool>();
    b.Constructor<int32_t, int32_t>();
    ZELKOR_METHOD(Internal_Create);
    ZELKOR_METHOD(get_whiteTexture);
    ZELKOR_METHOD(SetPixel);
    ZELKOR_METHOD(INTERNAL_CALL_SetPixel);
    ZELKOR_METHOD(GetPixelBilinear);
    ZELKOR_METHOD(LoadImage);
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(ApplyOverload2);
    ZELKOR_METHOD(ReadPixels);
    ZELKOR_METHOD(INTERNAL_CALL_ReadPixels);
    ZELKOR_METHOD(EncodeToPNG);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::RenderTexture, "OrvexEngine", "RenderTexture", "OrvexEngine")
{
    b.Constructor<int32_t, int32_t, int32_t, OrvexEngine::RenderTextureFormat, OrvexEngine::RenderTextureReadWrite>();
    // The four size accessors are registered again for this class, because it overrides the ones
    // registered for Texture.
    ZELKOR_METHOD(get_width);
    ZELKOR_METHOD(get_height);
    ZELKOR_METHOD(set_width);
    ZELKOR_METHOD(set_height);
    ZELKOR_METHOD(set_depth);
    ZELKOR_METHOD(set_format);
    ZELKOR_METHOD(get_active);
    ZELKOR_METHOD(set_active);
    ZELKOR_METHOD(Internal_CreateRenderTexture);
    ZELKOR_METHOD(Internal_GetWidth);
    ZELKOR_METHOD(Internal_GetHeight);
    ZELKOR_METHOD(Internal_SetWidth);
    ZELKOR_METHOD(Internal_SetHeight);
    ZELKOR_METHOD(Internal_SetSRGBReadWrite);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

void Texture::Ctor()
{
    // Passes straight on to the base constructor. The derived constructors call this before they
    // create their engine-side texture.
    Object::Ctor();
}

int32_t Texture::get_width()
{
    // Callers holding a Texture* still get the right binding for a render texture, since the
    // virtual call lands in RenderTexture::get_width instead of here.
    return Internal_GetWidth(this);
}

int32_t Texture::get_height()
{
    return Internal_GetHeight(this);
}

void Texture::set_width(int32_t)
{
    // The requested size is ignored, hence the unnamed parameter. Texture2D does not override this
    // setter, so setting the width of a Texture2D raises too.
    zelkor::Raise<System::Exception>(kNoResizeMessage);
}

void Texture::set_height(int32_t)
{
    // Same rule as set_width, with the same message.
    zelkor::Raise<System::Exception>(kNoResizeMessage);
}

void Texture::set_filterMode(FilterMode mode)
{
    static InternalCall<void(Texture*, FilterMode)> s_Call("OrvexEngine.Texture::set_filterMode", kInstanceCall);
    s_Call(this, mode);
}

void Texture::set_wrapMode(TextureWrapMode mode)
{
    static InternalCall<void(Texture*, TextureWrapMode)> s_Call("OrvexEngine.Texture::set_wrapMode", kInstanceCall);
    s_Call(this, mode);
}

int32_t Texture::Internal_GetWidth(Texture* texture)
{
    // A static call with the texture as an explicit argument, so it can be called without going
    // through the virtual getter.
    static InternalCall<int32_t(Texture*)> s_Call("OrvexEngine.Texture::Internal_GetWidth", kStaticCall);
    return s_Call(texture);
}

int32_t Texture::Internal_GetHeight(Texture* texture)
{
    static InternalCall<int32_t(Texture*)> s_Call("OrvexEngine.Texture::Internal_GetHeight", kStaticCall);
    return s_Call(texture);
}

void Texture2D::Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    Texture::Ctor();
    // The last two arguments are fixed: linear is false and there is no existing native texture to
    // wrap. Scripts that need other values have to call Internal_Create, which is registered as
    // well.
    Internal_Create(this, width, height, format, mipmap, false, nullptr);
}

void Texture2D::Ctor(int32_t width, int32_t height)
{
    Texture::Ctor();
    // Fills in the format and mipmap choice, so a 64 by 32 request becomes Internal_Create(this,
    // 64, 32, ARGB32, true, false, nullptr).
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
}

void Texture2D::Internal_Create(Texture2D* texture, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTexture)
{
    // The parameter types must stay in step with the engine's function, in order and width. The
    // three enum and bool settings sit side by side, so a swap of the two bools would still
    // compile.
    static InternalCall<void(Texture2D*, int32_t, int32_t, TextureFormat, bool, bool, void*)> s_Call(
        "OrvexEngine.Texture2D::Internal_Create", kStaticCall);
    s_Call(texture, width, height, format, mipmap, linear, nativeTexture);
}

Texture2D* Texture2D::get_whiteTexture()
{
    static InternalCall<Texture2D*()> s_Call("OrvexEngine.Texture2D::get_whiteTexture", kStaticCall);
    return s_Call();
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color)
{
    // The static form takes Color&, which cannot bind to a const argument. With a copy, anything
    // written through that reference stays out of the caller's colour.
    Color copy = color;
    INTERNAL_CALL_SetPixel(this, x, y, copy);
}

void Texture2D::INTERNAL_CALL_SetPixel(Texture2D* texture, int32_t x, int32_t y, Color& color)
{
    static InternalCall<void(Texture2D*, int32_t, int32_t, Color&)> s_Call(
        "OrvexEngine.Texture2D::INTERNAL_CALL_SetPixel", kStaticCall);
    s_Call(texture, x, y, color);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    static InternalCall<Color(Texture2D*, float, float)> s_Call("OrvexEngine.Texture2D::GetPixelBilinear",
                                                                kInstanceCall);
    // The colour is returned by value here, while SetPixel hands its colour over by reference.
    return s_Call(this, u, v);
}

bool Texture2D::LoadImage(System::Array<uint8_t>* data)
{
    static InternalCall<bool(Texture2D*, System::Array<uint8_t>*)> s_Call("OrvexEngine.Texture2D::LoadImage",
                                                                          kInstanceCall);
    return s_Call(this, data);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    static InternalCall<void(Texture2D*, bool, bool)> s_Call("OrvexEngine.Texture2D::Apply", kInstanceCall);
    // ApplyOverload2 in the header arrives here with true and false; other callers choose both
    // flags themselves.
    s_Call(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY)
{
    // Copied for the same reason as the colour in SetPixel: the parameter below is a non-const
    // Rect&.
    Rect copy = source;
    // Mipmap recalculation is always requested on this path. The static form leaves it to the
    // caller, so passing false there skips the request.
    INTERNAL_CALL_ReadPixels(this, copy, destX, destY, true);
}

void Texture2D::INTERNAL_CALL_ReadPixels(Texture2D* texture, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps)
{
    static InternalCall<void(Texture2D*, Rect&, int32_t, int32_t, bool)> s_Call(
        "OrvexEngine.Texture2D::INTERNAL_CALL_ReadPixels", kStaticCall);
    s_Call(texture, source, destX, destY, recalculateMipMaps);
}

System::Array<uint8_t>* Texture2D::EncodeToPNG()
{
    static InternalCall<System::Array<uint8_t>*(Texture2D*)> s_Call("OrvexEngine.Texture2D::EncodeToPNG",
                                                                    kInstanceCall);
    return s_Call(this);
}

void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
                         RenderTextureReadWrite readWrite)
{
    Texture::Ctor();
    // The engine-side object is created before any setting is sent, because all the setters below
    // act on it. It takes no size or format, so those must follow as separate calls.
    Internal_CreateRenderTexture(this);
    // These reach the RenderTexture overrides. Without the overrides, the base versions would run
    // and raise, and no render texture could be constructed.
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // An explicit choice is settled here: sRGB gives true and Linear gives false, whatever the
    // active colour space is.
    bool sRGB = readWrite == RenderTextureReadWrite::sRGB;
    // Default depends on the project's colour space at the moment of construction: true when it is
    // Linear, false otherwise. The result is passed on once as a plain bool, so this code does not
    // revisit it if the colour space changes later.
    if (readWrite == RenderTextureReadWrite::Default)
        sRGB = QualitySettings::get_activeColorSpace() == ColorSpace::Linear;
    Internal_SetSRGBReadWrite(this, sRGB);
}

int32_t RenderTexture::get_width()
{
    return Internal_GetWidth(this);
}

int32_t RenderTexture::get_height()
{
    return Internal_GetHeight(this);
}

void RenderTexture::set_width(int32_t value)
{
    // Replaces the raising setter of the base class. The value goes on unchecked, so zero or
    // negative sizes are left for the engine to judge.
    Internal_SetWidth(this, value);
}

void RenderTexture::set_height(int32_t value)
{
    Internal_SetHeight(this, value);
}

void RenderTexture::set_depth(int32_t bits)
{
    // Depth and format use instance bindings directly, while width and height go through static
    // Internal_ forms that are registered for scripts too.
    static InternalCall<void(RenderTexture*, int32_t)> s_Call("OrvexEngine.RenderTexture::set_depth", kInstanceCall);
    s_Call(this, bits);
}

void RenderTexture::set_format(RenderTextureFormat format)
{
    static InternalCall<void(RenderTexture*, RenderTextureFormat)> s_Call("OrvexEngine.RenderTexture::set_format",
                                                                          kInstanceCall);
    s_Call(this, format);
}

RenderTexture* RenderTexture::get_active()
{
    // The active render texture belongs to the engine and not to any one object, so both accessors
    // are static and no copy of the pointer is kept here.
    static InternalCall<RenderTexture*()> s_Call("OrvexEngine.RenderTexture::get_active", kStaticCall);
    return s_Call();
}

void RenderTexture::set_active(RenderTexture* texture)
{
    static InternalCall<void(RenderTexture*)> s_Call("OrvexEngine.RenderTexture::set_active", kStaticCall);
    s_Call(texture);
}

void RenderTexture::Internal_CreateRenderTexture(RenderTexture* texture)
{
    static InternalCall<void(RenderTexture*)> s_Call("OrvexEngine.RenderTexture::Internal_CreateRenderTexture",
                                                     kStaticCall);
    s_Call(texture);
}

int32_t RenderTexture::Internal_GetWidth(RenderTexture* texture)
{
    // Has its own binding name, separate from Texture::Internal_GetWidth, even though the two
    // wrappers look alike.
    static InternalCall<int32_t(RenderTexture*)> s_Call("OrvexEngine.RenderTexture::Internal_GetWidth", kStaticCall);
    return s_Call(texture);
}

int32_t RenderTexture::Internal_GetHeight(RenderTexture* texture)
{
    static InternalCall<int32_t(RenderTexture*)> s_Call("OrvexEngine.RenderTexture::Internal_GetHeight", kStaticCall);
    return s_Call(texture);
}

void RenderTexture::Internal_SetWidth(RenderTexture* texture, int32_t value)
{
    static InternalCall<void(RenderTexture*, int32_t)> s_Call("OrvexEngine.RenderTexture::Internal_SetWidth",
                                                              kStaticCall);
    s_Call(texture, value);
}

void RenderTexture::Internal_SetHeight(RenderTexture* texture, int32_t value)
{
    static InternalCall<void(RenderTexture*, int32_t)> s_Call("OrvexEngine.RenderTexture::Internal_SetHeight",
                                                              kStaticCall);
    s_Call(texture, value);
}

void RenderTexture::Internal_SetSRGBReadWrite(RenderTexture* texture, bool sRGB)
{
    // Takes the already resolved bool, not the three-way enumeration. A direct caller has to work
    // out the Default case itself, as the constructor does.
    static InternalCall<void(RenderTexture*, bool)> s_Call("OrvexEngine.RenderTexture::Internal_SetSRGBReadWrite",
                                                           kStaticCall);
    s_Call(texture, sRGB);
}

} // namespace OrvexEngine
