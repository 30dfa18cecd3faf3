#include "ScriptingAPI/Text/Font.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Graphics/Material.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::FontStyle, "OrvexEngine", "FontStyle", "OrvexEngine")
{
    using OrvexEngine::FontStyle;
    b.Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::TextAnchor, "OrvexEngine", "TextAnchor", "OrvexEngine")
{
    using OrvexEngine::TextAnchor;
    b.Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Font, "OrvexEngine", "Font", "OrvexEngine")
{
    b.Sealed();
    b.Constructor<>();
    b.Constructor<System::String*>();
    b.Constructor<System::Array<System::String*>*, int32_t>();
    ZELKOR_FIELD(RebuildNotification, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(textureRebuilt, Private);
    ZELKOR_METHOD(CreateFromSystemFont);
    ZELKOR_METHOD(CreateFromSystemFonts);
    ZELKOR_METHOD(GetOSInstalledFontNames);
    ZELKOR_METHOD(Internal_CreateFont);
    ZELKOR_METHOD(Internal_CreateDynamicFont);
    ZELKOR_METHOD(get_material);
    ZELKOR_METHOD(set_material);
    ZELKOR_METHOD(HasCharacter);
    ZELKOR_METHOD(get_fontNames);
    ZELKOR_METHOD(set_fontNames);
    ZELKOR_METHOD(get_characterInfo);
    ZELKOR_METHOD(set_characterInfo);
    ZELKOR_METHOD(RequestCharactersInTexture);
    ZELKOR_METHOD(GetCharacterInfo);
    ZELKOR_METHOD(get_dynamic);
    ZELKOR_METHOD(get_ascent);
    ZELKOR_METHOD(get_lineHeight);
    ZELKOR_METHOD(get_fontSize);
    ZELKOR_METHOD(AddTextureRebuiltListener);
    ZELKOR_METHOD(RemoveTextureRebuiltListener);
    ZELKOR_METHOD(AddRebuildNotification);
    ZELKOR_METHOD(RemoveRebuildNotification);
    ZELKOR_METHOD(get_RebuildNotification);
    ZELKOR_METHOD(set_RebuildNotification);
    ZELKOR_METHOD(InvokeTextureRebuilt_Internal);
    ZELKOR_METHOD(MaxVertexCountForText);
    ZELKOR_METHOD(MaxVertexCountForLength);
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

Font::TextureRebuiltListener* Font::textureRebuilt = nullptr;

#define ORVEX_FONT_CALL(R, Name, ...)                                                                                  \
    static InternalCall<R(Font* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.Font::" Name, kInstanceCall)

void Font::Ctor()
{
    Object::Ctor();
    Internal_CreateFont(this, nullptr);
}

void Font::Ctor(String* name)
{
    Object::Ctor();
    Internal_CreateFont(this, name);
}

void Font::Ctor(Array<String*>* names, int32_t size)
{
    Object::Ctor();
    Internal_CreateDynamicFont(this, names, size);
}

Font* Font::CreateFromSystemFont(String* name, int32_t size)
{
    return CreateFromSystemFonts(Array<String*>::New({name}), size);
}

Font* Font::CreateFromSystemFonts(Array<String*>* names, int32_t size)
{
    return zelkor::New<Font>(names, size);
}

Array<String*>* Font::GetOSInstalledFontNames()
{
    static InternalCall<Array<String*>*()> s_Call("OrvexEngine.Font::GetOSInstalledFontNames", kStaticCall);
    return s_Call();
}

void Font::Internal_CreateFont(Font* self, String* name)
{
    static InternalCall<void(Font*, String*)> s_Call("OrvexEngine.Font::Internal_CreateFont", kStaticCall);
    s_Call(self, name);
}

void Font::Internal_CreateDynamicFont(Font* self, Array<String*>* names, int32_t size)
{
    static InternalCall<void(Font*, Array<String*>*, int32_t)> s_Call("OrvexEngine.Font::Internal_CreateDynamicFont",
                                                                       kStaticCall);
    s_Call(self, names, size);
}

Material* Font::get_material()
{
    ORVEX_FONT_CALL(Material*, "get_material");
    return s_Call(this);
}

void Font::set_material(Material* value)
{
    ORVEX_FONT_CALL(void, "set_material", Material*);
    s_Call(this, value);
}

bool Font::HasCharacter(char16_t c)
{
    ORVEX_FONT_CALL(bool, "HasCharacter", char16_t);
    return s_Call(this, c);
}

Array<String*>* Font::get_fontNames()
{
    ORVEX_FONT_CALL(Array<String*>*, "get_fontNames");
    return s_Call(this);
}

void Font::set_fontNames(Array<String*>* value)
{
    ORVEX_FONT_CALL(void, "set_fontNames", Array<String*>*);
    s_Call(this, value);
}

Array<CharacterInfo>* Font::get_characterInfo()
{
    ORVEX_FONT_CALL(Array<CharacterInfo>*, "get_characterInfo");
    return s_Call(this);
}

void Font::set_characterInfo(Array<CharacterInfo>* value)
{
    ORVEX_FONT_CALL(void, "set_characterInfo", Array<CharacterInfo>*);
    s_Call(this, value);
}

void Font::RequestCharactersInTexture(String* characters, int32_t size, FontStyle style)
{
    ORVEX_FONT_CALL(void, "RequestCharactersInTexture", String*, int32_t, FontStyle);
    s_Call(this, characters, size, style);
}

bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style)
{
    ORVEX_FONT_CALL(bool, "GetCharacterInfo", char16_t, CharacterInfo&, int32_t, FontStyle);
    return s_Call(this, c, info, size, style);
}

bool Font::get_dynamic()
{
    ORVEX_FONT_CALL(bool, "get_dynamic");
    return s_Call(this);
}

float Font::get_ascent()
{
    ORVEX_FONT_CALL(float, "get_ascent");
    return s_Call(this);
}

float Font::get_lineHeight()
{
    ORVEX_FONT_CALL(float, "get_lineHeight");
    return s_Call(this);
}

int32_t Font::get_fontSize()
{
    ORVEX_FONT_CALL(int32_t, "get_fontSize");
    return s_Call(this);
}

void Font::AddTextureRebuiltListener(TextureRebuiltListener* listener)
{
    textureRebuilt = TextureRebuiltListener::Combine(textureRebuilt, listener);
}

void Font::RemoveTextureRebuiltListener(TextureRebuiltListener* listener)
{
    textureRebuilt = TextureRebuiltListener::Remove(textureRebuilt, listener);
}

void Font::AddRebuildNotification(FontTextureRebuildCallback* callback)
{
    RebuildNotification = FontTextureRebuildCallback::Combine(RebuildNotification, callback);
}

void Font::RemoveRebuildNotification(FontTextureRebuildCallback* callback)
{
    RebuildNotification = FontTextureRebuildCallback::Remove(RebuildNotification, callback);
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (textureRebuilt != nullptr)
        textureRebuilt->Invoke(font);
    if (font == nullptr)
        zelkor::Raise<System::NullReferenceException>();
    if (font->RebuildNotification != nullptr)
        font->RebuildNotification->Invoke();
}

int32_t Font::MaxVertexCountForText(String* text)
{
    if (text == nullptr)
        zelkor::Raise<System::NullReferenceException>();
    return MaxVertexCountForLength(text->get_Length());
}

int32_t Font::MaxVertexCountForLength(int32_t length)
{
    const int64_t count = int64_t(length) * 4 + 4;
    if (count > INT32_MAX)
        zelkor::Raise<System::ArgumentException>("The text is too long for a 32-bit vertex count.");
    return int32_t(count);
}

} // namespace OrvexEngine
