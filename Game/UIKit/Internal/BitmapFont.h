#pragma once
// The bitmap font's plain records: the glyph table with its texture size
// (BitmapFontData), one glyph with its kerning pairs (BitmapGlyph) and a
// character sequence drawn as an atlas sprite (BitmapSymbol). Stored with
// the font asset and read by the text layout for every character.
#include "Game/UIKit/UI/UISpriteRecord.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/Rect.h"

namespace Quenmoor
{

class UIAtlas;

class BitmapGlyph final : public System::Object
{
    ZELKOR_CLASS(BitmapGlyph, System::Object)

    // 0 for no previous character, no pairs or no pair for it.
    int32_t GetKerning(int32_t previousChar) const;
    void SetKerning(int32_t previousChar, int32_t amount);
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t advance = 0;
    int32_t channel = 0;
    // (previous code, adjustment) pairs, flattened.
    System::Collections::Generic::List<int32_t>* kerning = nullptr;
};

class BitmapFontData final : public System::Object
{
    ZELKOR_CLASS(BitmapFontData, System::Object)

    void Ctor();

    bool get_isValid() const { return glyphs && glyphs->Count() > 0; }
    int32_t get_glyphCount() const { return get_isValid() ? glyphs->Count() : 0; }
    System::Collections::Generic::List<BitmapGlyph*>* get_glyphs() const { return glyphs; }

    BitmapGlyph* GetGlyph(int32_t code) { return GetGlyph(code, false); }
    BitmapGlyph* GetGlyph(int32_t code, bool createIfMissing);
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    int32_t charSize = 0;
    int32_t baseOffset = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    System::String* spriteName = nullptr;
    System::Collections::Generic::List<BitmapGlyph*>* glyphs = nullptr;
    // Built from glyphs on the first lookup; not stored.
    System::Collections::Generic::Dictionary<int32_t, BitmapGlyph*>* glyphByIndex = nullptr;
    // The same lookup for the first codes, built with the map: the layout
    // asks for a glyph at every character.
    System::Array<BitmapGlyph*>* glyphByLowCode = nullptr;
    static constexpr int32_t kLowCodes = 256;
};

class BitmapSymbol final : public System::Object
{
    ZELKOR_CLASS(BitmapSymbol, System::Object)

    int32_t get_length();
    int32_t get_offsetX() const { return offsetX; }
    int32_t get_offsetY() const { return offsetY; }
    int32_t get_width() const { return width; }
    int32_t get_height() const { return height; }
    int32_t get_advance() const { return advance; }
    OrvexEngine::Rect get_uvRect() const { return uvRect; }

    void Invalidate() { isValid = false; }
    bool Validate(UIAtlas* atlas);

    System::String* sequence = nullptr;
    System::String* spriteName = nullptr;
    UISpriteRecord* sprite = nullptr;
    bool isValid = false;
    int32_t length = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t advance = 0;
    OrvexEngine::Rect uvRect;
};

} // namespace Quenmoor
