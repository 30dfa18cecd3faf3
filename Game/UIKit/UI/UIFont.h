#pragma once
// UIFont: the kit's font asset. A bitmap font (glyph records whose images
// lie in its own texture or an atlas sprite, plus symbols drawn as atlas
// sprites) or a dynamic engine font. A substitute stands in for the font:
// nearly every property reads and writes the last font of the chain. A
// substitute that leads back to the font is refused.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UISpriteRecord.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Text/Font.h"

namespace Quenmoor
{

class UIFont final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIFont, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    BitmapFontData* get_fontData();
    void set_fontData(BitmapFontData* value);
    int32_t get_textureWidth();
    void set_textureWidth(int32_t value);
    int32_t get_textureHeight();
    void set_textureHeight(int32_t value);
    bool get_hasSymbols();
    System::Collections::Generic::List<BitmapSymbol*>* get_symbolList();
    UIAtlas* get_sourceAtlas();
    void set_sourceAtlas(UIAtlas* value);
    OrvexEngine::Material* get_fontMaterial();
    void set_fontMaterial(OrvexEngine::Material* value);
    [[deprecated("Use UIFont.premultipliedAlphaShader instead")]] bool get_usesPremultiplied()
    {
        return get_premultipliedAlphaShader();
    }
    bool get_premultipliedAlphaShader();
    bool get_usesPackedShader();
    OrvexEngine::Texture2D* get_fontTexture();
    OrvexEngine::Rect get_glyphRect();
    void set_glyphRect(OrvexEngine::Rect value);
    System::String* get_glyphSpriteName();
    void set_glyphSpriteName(System::String* value);
    bool get_hasGlyphSource();
    [[deprecated("Use UIFont.defaultSize instead")]] int32_t get_fontSize() { return get_defaultSize(); }
    [[deprecated("Use UIFont.defaultSize instead")]] void set_fontSize(int32_t value) { set_defaultSize(value); }
    int32_t get_defaultSize();
    void set_defaultSize(int32_t value);
    UISpriteRecord* get_glyphSprite();
    UIFont* get_substitute() { return substitute.Get(); }
    void set_substitute(UIFont* value);
    bool get_usesEngineFont();
    OrvexEngine::Font* get_engineFont();
    void set_engineFont(OrvexEngine::Font* value);
    OrvexEngine::FontStyle get_engineFontStyle();
    void set_engineFontStyle(OrvexEngine::FontStyle value);
    OrvexEngine::Texture* get_engineFontTexture();

    bool LeadsTo(UIFont* font);
    static bool AreRelated(UIFont* a, UIFont* b);
    void NotifyChanged();
    void RefreshGlyphRect();
    void TrimToSprite();
    BitmapSymbol* FindSymbol(System::String* sequence, bool create);
    BitmapSymbol* SymbolAt(System::String* text, int32_t offset, int32_t textLength);
    void DefineSymbol(System::String* sequence, System::String* spriteName);
    void DeleteSymbol(System::String* sequence);
    void ChangeSymbolSequence(System::String* before, System::String* after);
    bool ReferencesSprite(System::String* name);

    // The last font of the substitute chain (this one without a substitute).
    UIFont* Effective();

    zelkor::EngineRef<OrvexEngine::Material> storedMaterial;
    OrvexEngine::Rect glyphRect;
    BitmapFontData* fontData;
    zelkor::EngineRef<UIAtlas> sourceAtlas;
    zelkor::EngineRef<UIFont> substitute;
    System::Collections::Generic::List<BitmapSymbol*>* symbolList;
    zelkor::EngineRef<OrvexEngine::Font> engineFont;
    int32_t engineFontSize;
    OrvexEngine::FontStyle engineFontStyle;

    UISpriteRecord* cachedSprite;
    int32_t premultipliedState;
    int32_t packedState;

private:
    void NotifyChain(int32_t depth);
};

} // namespace Quenmoor
