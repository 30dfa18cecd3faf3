#pragma once
// OrvexEngine.Font over the engine's font: creation (named, or dynamic
// from installed fonts), character requests and records, the metrics, and
// the texture-rebuilt notification the engine raises by name. FontStyle and
// TextAnchor are the layout's numbers.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Math/CharacterInfo.h"

#include <cstdint>

namespace OrvexEngine
{

class Material;

enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Font final : public Object
{
    ZELKOR_CLASS(Font, Object)

    using TextureRebuiltListener = System::Delegate<void(Font*)>;

    void Ctor();
    void Ctor(System::String* name);
    void Ctor(System::Array<System::String*>* names, int32_t size);
    static Font* CreateFromSystemFont(System::String* name, int32_t size);
    static Font* CreateFromSystemFonts(System::Array<System::String*>* names, int32_t size);
    static System::Array<System::String*>* GetOSInstalledFontNames();
    static void Internal_CreateFont(Font* self, System::String* name);
    static void Internal_CreateDynamicFont(Font* self, System::Array<System::String*>* names, int32_t size);

    Material* get_material();
    void set_material(Material* value);
    bool HasCharacter(char16_t c);
    System::Array<System::String*>* get_fontNames();
    void set_fontNames(System::Array<System::String*>* value);
    System::Array<CharacterInfo>* get_characterInfo();
    void set_characterInfo(System::Array<CharacterInfo>* value);
    void RequestCharactersInTexture(System::String* characters, int32_t size, FontStyle style);
    void RequestCharactersInTextureOverload2(System::String* characters, int32_t size)
    {
        RequestCharactersInTexture(characters, size, FontStyle::Normal);
    }
    void RequestCharactersInTextureOverload3(System::String* characters)
    {
        RequestCharactersInTexture(characters, 0, FontStyle::Normal);
    }
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style);
    bool GetCharacterInfoOverload2(char16_t c, CharacterInfo& info, int32_t size)
    {
        return GetCharacterInfo(c, info, size, FontStyle::Normal);
    }
    bool GetCharacterInfoOverload3(char16_t c, CharacterInfo& info)
    {
        return GetCharacterInfo(c, info, 0, FontStyle::Normal);
    }
    bool get_dynamic();
    float get_ascent();
    float get_lineHeight();
    int32_t get_fontSize();

    static void AddTextureRebuiltListener(TextureRebuiltListener* listener);
    static void RemoveTextureRebuiltListener(TextureRebuiltListener* listener);
    void AddRebuildNotification(FontTextureRebuildCallback* callback);
    void RemoveRebuildNotification(FontTextureRebuildCallback* callback);
    FontTextureRebuildCallback* get_RebuildNotification() { return RebuildNotification; }
    void set_RebuildNotification(FontTextureRebuildCallback* value) { RebuildNotification = value; }
    // Raised by the engine under this name after a font's texture was rebuilt.
    static void InvokeTextureRebuilt_Internal(Font* font);
    // 4 per UTF-16 unit and 4 for the end of the text; a text too long for
    // a 32-bit count raises ArgumentException.
    static int32_t MaxVertexCountForText(System::String* text);
    static int32_t MaxVertexCountForLength(int32_t length);

    FontTextureRebuildCallback* RebuildNotification;
    static TextureRebuiltListener* textureRebuilt;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::FontStyle);
ZELKOR_ENUM(OrvexEngine::TextAnchor);
