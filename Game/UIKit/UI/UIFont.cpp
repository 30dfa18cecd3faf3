/*
 * Resolves a font's material, texture, glyph area and symbols from an atlas, a stored material or
 * an engine font. Most accessors first walk the substitute chain with Effective and then work on
 * the fields of the font at its end. The glyph sprite is looked up by name on first use and
 * cached, which also recomputes the glyph rect and trims the glyph data. Setters that change what
 * labels draw end in NotifyChanged, which clears the cached sprites along the chain and refreshes
 * related labels.
 */
#include "Game/UIKit/UI/UIFont.h"

#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIFont, "", "UIFont", "Game")
{
    using Quenmoor::UIFont;
    b.Sealed();
    // Private fields are stored only when marked: content and copies carry the font's glyphs and links.
    ZELKOR_FIELD(storedMaterial, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(glyphRect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(fontData, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(sourceAtlas, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(substitute, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(symbolList, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(engineFont, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(engineFontSize, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(engineFontStyle, Private).Attribute<OrvexEngine::SerializeField>();
    // These three are caches: the sprite is found again by name, and the two states are worked out
    // from the material's shader when first read.
    ZELKOR_FIELD(cachedSprite, Private).NotSerialized();
    ZELKOR_FIELD(premultipliedState, Private).NotSerialized();
    ZELKOR_FIELD(packedState, Private).NotSerialized();
    ZELKOR_METHOD(set_substitute);
    ZELKOR_METHOD(get_substitute);
    ZELKOR_METHOD(NotifyChanged);
}

namespace Quenmoor
{

using OrvexEngine::Material;
using OrvexEngine::Rect;
using System::String;
using System::Collections::Generic::List;

namespace
{

// Longer than any real chain: a loop in asset data ends here.
constexpr int32_t kMaxChain = 64;
// The packed-font marker of shader names; the premultiplied one is the
// atlas's.
String* PackedMarker()
{
    return ZSTR("Packed");
}

// Substring test on the shader's name. A missing material, shader or name counts as not having the
// marker.
bool ShaderNameHas(Material* material, String* marker)
{
    if (!OrvexEngine::Object::op_Implicit(material))
        return false;
    OrvexEngine::Shader* shader = material->get_shader();
    if (!OrvexEngine::Object::op_Implicit(shader))
        return false;
    String* name = shader->get_name();
    return name && name->Contains(marker);
}

OrvexEngine::Texture* MainTexture(Material* material)
{
    if (!OrvexEngine::Object::op_Implicit(material))
        return nullptr;
    OrvexEngine::Texture* texture = material->get_mainTexture();
    return OrvexEngine::Object::op_Implicit(texture) ? texture : nullptr;
}

// The atlas's texture size through its replacement chain; false without a
// texture.
bool AtlasTextureSize(UIAtlas* atlas, int32_t& width, int32_t& height)
{
    if (!OrvexEngine::Object::op_Implicit(atlas))
        return false;
    OrvexEngine::Texture* texture = atlas->get_texture();
    if (!OrvexEngine::Object::op_Implicit(texture))
        return false;
    // The outputs are written before the check, so a texture with a zero side returns false but
    // still overwrites them.
    width = texture->get_width();
    height = texture->get_height();
    return width > 0 && height > 0;
}

} // namespace

void UIFont::Ctor()
{
    ZelkorBehaviour::Ctor();
    // The rect is in texture coordinates, so this covers the whole texture.
    glyphRect = Rect(0, 0, 1, 1);
    fontData = zelkor::New<BitmapFontData>();
    symbolList = List<BitmapSymbol*>::New();
    engineFontSize = 16;
    engineFontStyle = OrvexEngine::FontStyle::Normal;
    // Both states use -1 for not yet known, 0 for no and 1 for yes.
    premultipliedState = -1;
    packedState = -1;
}

// Never returns null. It follows at most kMaxChain links, so a loop A to B to A in loaded data
// takes 64 hops and ends on A instead of hanging.
UIFont* UIFont::Effective()
{
    UIFont* font = this;
    for (int32_t steps = 0; font->substitute && steps < kMaxChain; ++steps)
        font = font->substitute.Get();
    return font;
}

BitmapFontData* UIFont::get_fontData()
{
    return Effective()->fontData;
}

void UIFont::set_fontData(BitmapFontData* value)
{
    Effective()->fontData = value;
}

int32_t UIFont::get_textureWidth()
{
    BitmapFontData* data = get_fontData();
    // The fallback is 1 rather than 0, which keeps a division by the width defined when there is
    // no font data.
    return data ? data->textureWidth : 1;
}

void UIFont::set_textureWidth(int32_t value)
{
    if (BitmapFontData* data = get_fontData())
        data->textureWidth = value;
}

int32_t UIFont::get_textureHeight()
{
    BitmapFontData* data = get_fontData();
    return data ? data->textureHeight : 1;
}

void UIFont::set_textureHeight(int32_t value)
{
    if (BitmapFontData* data = get_fontData())
        data->textureHeight = value;
}

bool UIFont::get_hasSymbols()
{
    UIFont* font = Effective();
    return font->symbolList && font->symbolList->Count() > 0;
}

List<BitmapSymbol*>* UIFont::get_symbolList()
{
    return Effective()->symbolList;
}

UIAtlas* UIFont::get_sourceAtlas()
{
    UIFont* font = Effective();
    return font->sourceAtlas ? font->sourceAtlas.Get() : nullptr;
}

// Setting the same atlas again does nothing. A null atlas leaves storedMaterial and glyphRect as
// they were.
void UIFont::set_sourceAtlas(UIAtlas* value)
{
    UIFont* font = Effective();
    if (font->sourceAtlas.Get() == value)
        return;
    font->premultipliedState = -1;
    font->sourceAtlas = value;
    if (value)
    {
        // The copy gives the font a material to fall back on once the atlas is set to null,
        // because get_fontMaterial then reads storedMaterial.
        font->storedMaterial = value->get_atlasMaterial();
        if (get_glyphSprite())
            font->glyphRect = get_glyphRect();
    }
    NotifyChanged();
}

// The atlas's material comes first, then the stored one, then the engine font's own. A font with
// none of them gives nullptr.
Material* UIFont::get_fontMaterial()
{
    UIFont* font = Effective();
    if (font->sourceAtlas)
        return font->sourceAtlas->get_atlasMaterial();
    if (font->storedMaterial)
    {
        Material* stored = font->storedMaterial.Get();
        if (font->engineFont)
        {
            Material* engineMaterial = font->engineFont->get_material();
            // A stored material drawn with an engine font needs that font's current texture, so
            // each read copies it over. Reading this property therefore changes the stored
            // material, unless both are the same object.
            if (OrvexEngine::Object::op_Implicit(engineMaterial) && engineMaterial != stored)
                stored->set_mainTexture(engineMaterial->get_mainTexture());
        }
        return stored;
    }
    if (font->engineFont)
    {
        Material* engineMaterial = font->engineFont->get_material();
        return OrvexEngine::Object::op_Implicit(engineMaterial) ? engineMaterial : nullptr;
    }
    return nullptr;
}

void UIFont::set_fontMaterial(Material* value)
{
    UIFont* font = Effective();
    if (font->storedMaterial.Get() == value)
        return;
    // The cached answer belongs to the old material's shader, so it must be worked out again on
    // the next read.
    font->premultipliedState = -1;
    font->storedMaterial = value;
    NotifyChanged();
}

// With an atlas the answer comes straight from it and the cache is not touched. Otherwise the
// shader name is tested once and the result kept on the last font of the chain until a setter puts
// it back to -1.
bool UIFont::get_premultipliedAlphaShader()
{
    UIFont* font = Effective();
    if (font->sourceAtlas)
        return font->sourceAtlas->get_premultipliedAlpha();
    if (font->premultipliedState == -1)
        font->premultipliedState = ShaderNameHas(get_fontMaterial(), UIAtlas::PremultipliedMarker()) ? 1 : 0;
    return font->premultipliedState == 1;
}

bool UIFont::get_usesPackedShader()
{
    UIFont* font = Effective();
    // The packed shader is only considered for fonts that draw with their own material, not
    // through an atlas.
    if (font->sourceAtlas)
        return false;
    if (font->packedState == -1)
        font->packedState = ShaderNameHas(get_fontMaterial(), PackedMarker()) ? 1 : 0;
    return font->packedState == 1;
}

OrvexEngine::Texture2D* UIFont::get_fontTexture()
{
    // A main texture of another type than Texture2D gives nullptr here.
    return dynamic_cast<OrvexEngine::Texture2D*>(MainTexture(get_fontMaterial()));
}

Rect UIFont::get_glyphRect()
{
    UIFont* font = Effective();
    // The call to get_glyphSprite must come before glyphRect is read: a first lookup fills the
    // rect through RefreshGlyphRect. Without an atlas or a sprite the glyphs take the whole
    // texture.
    if (font->sourceAtlas && get_glyphSprite())
        return font->glyphRect;
    return Rect(0, 0, 1, 1);
}

void UIFont::set_glyphRect(Rect value)
{
    UIFont* font = Effective();
    // While a sprite is found, the rect is derived from it, so a value from outside is ignored.
    if (get_glyphSprite())
        return;
    if (font->glyphRect == value)
        return;
    font->glyphRect = value;
    NotifyChanged();
}

String* UIFont::get_glyphSpriteName()
{
    BitmapFontData* data = get_fontData();
    return data ? data->spriteName : nullptr;
}

void UIFont::set_glyphSpriteName(String* value)
{
    BitmapFontData* data = get_fontData();
    if (!data || String::Equals(data->spriteName, value))
        return;
    data->spriteName = value;
    // Notifying clears cachedSprite down the chain, so the next get_glyphSprite searches for the
    // new name.
    NotifyChanged();
}

bool UIFont::get_hasGlyphSource()
{
    if (get_usesEngineFont())
        return true;
    BitmapFontData* data = get_fontData();
    return data && data->get_isValid();
}

// A bitmap font takes its size from its data. The value written by set_defaultSize counts only for
// an engine font or a font without data, and starts at 16.
int32_t UIFont::get_defaultSize()
{
    UIFont* font = Effective();
    if (!font->engineFont && font->fontData)
        return font->fontData->charSize;
    return font->engineFontSize;
}

void UIFont::set_defaultSize(int32_t value)
{
    Effective()->engineFontSize = value;
}

// Returns the cached sprite, or searches the atlas when there is no cached one and the data names
// a sprite. The search has side effects: it updates the glyph rect, may trim the glyph data and
// invalidates the symbols.
UISpriteRecord* UIFont::get_glyphSprite()
{
    UIFont* font = Effective();
    BitmapFontData* data = font->fontData;
    if (!font->cachedSprite && font->sourceAtlas && data && data->spriteName && data->spriteName->Length() > 0)
    {
        UIAtlas* atlas = font->sourceAtlas.Get();
        // The stored name is tried first, then the font object's own name.
        font->cachedSprite = atlas->GetSprite(data->spriteName);
        if (!font->cachedSprite)
            font->cachedSprite = atlas->GetSprite(font->get_name());
        // cachedSprite has to be set before this call, since RefreshGlyphRect reads it from there.
        // When both names miss, the stored name is cleared, so later calls skip the search until a
        // new name is set.
        if (font->cachedSprite)
            font->RefreshGlyphRect();
        else
            data->spriteName = nullptr;
        if (font->symbolList)
            for (int32_t i = 0; i < font->symbolList->Count(); ++i)
                if (BitmapSymbol* symbol = (*font->symbolList)[i])
                    symbol->Invalidate();
    }
    return font->cachedSprite;
}

// Works on this font's own link, not on the end of the chain. Passing the font itself means no
// substitute.
void UIFont::set_substitute(UIFont* value)
{
    if (value == this)
        value = nullptr;
    if (substitute.Get() == value)
        return;
    // A direct loop is resolved rather than refused: if B already points to A, setting B on A
    // first cuts B's link and leaves only A to B.
    if (value && value->substitute.Get() == this)
        value->set_substitute(nullptr);
    // A longer loop would make every read of the chain run forever.
    if (value && value->LeadsTo(this))
    {
        OrvexEngine::Debug::LogWarningWithContext(ZSTR("UIFont: the substitute leads back to this font and is refused"),
                                                  this);
        return;
    }
    // Called while the old link is still in place so that the fonts and labels of the old chain
    // hear of the change. The call at the end then reaches the new chain.
    if (substitute)
        NotifyChanged();
    substitute = value;
    // Reads now go to the substitute, so this font's own material, data and engine font are
    // dropped. Clearing the link later does not bring them back.
    if (value)
    {
        premultipliedState = -1;
        storedMaterial = nullptr;
        fontData = nullptr;
        engineFont = nullptr;
    }
    NotifyChanged();
}

bool UIFont::get_usesEngineFont()
{
    return static_cast<bool>(Effective()->engineFont);
}

OrvexEngine::Font* UIFont::get_engineFont()
{
    UIFont* font = Effective();
    return font->engineFont ? font->engineFont.Get() : nullptr;
}

void UIFont::set_engineFont(OrvexEngine::Font* value)
{
    UIFont* font = Effective();
    if (font->engineFont.Get() == value)
        return;
    // The stored material was used with the old engine font, so it is cleared before the swap.
    // set_fontMaterial notifies by itself if there was one, so labels may be refreshed twice.
    if (font->engineFont)
        font->set_fontMaterial(nullptr);
    font->engineFont = value;
    NotifyChanged();
}

OrvexEngine::FontStyle UIFont::get_engineFontStyle()
{
    return Effective()->engineFontStyle;
}

void UIFont::set_engineFontStyle(OrvexEngine::FontStyle value)
{
    UIFont* font = Effective();
    if (font->engineFontStyle == value)
        return;
    font->engineFontStyle = value;
    NotifyChanged();
}

OrvexEngine::Texture* UIFont::get_engineFontTexture()
{
    UIFont* font = Effective();
    return font->engineFont ? MainTexture(font->engineFont->get_material()) : nullptr;
}

// A font leads to itself. The loop checks this font and up to 64 links after it, the same reach as
// Effective, and so also ends on looped data. A null target gives false.
bool UIFont::LeadsTo(UIFont* font)
{
    if (!font)
        return false;
    UIFont* at = this;
    for (int32_t steps = 0; at && steps <= kMaxChain; ++steps)
    {
        if (at == font)
            return true;
        at = at->substitute ? at->substitute.Get() : nullptr;
    }
    return false;
}

// Decides whether a change to one font concerns users of the other. Two fonts are related if they
// are the same, if either reaches the other through substitutes, or if both use engine fonts whose
// first font name is equal.
bool UIFont::AreRelated(UIFont* a, UIFont* b)
{
    if (!OrvexEngine::Object::op_Implicit(a) || !OrvexEngine::Object::op_Implicit(b))
        return false;
    if (a->get_usesEngineFont() && b->get_usesEngineFont())
    {
        System::Array<String*>* namesA = a->get_engineFont()->get_fontNames();
        System::Array<String*>* namesB = b->get_engineFont()->get_fontNames();
        if (namesA && namesB && namesA->Length() > 0 && namesB->Length() > 0 &&
            String::Equals((*namesA)[0], (*namesB)[0]))
            return true;
    }
    return a == b || a->LeadsTo(b) || b->LeadsTo(a);
}

void UIFont::NotifyChanged()
{
    NotifyChain(0);
}

// Recurses to the substitutes first, so their cachedSprite is already empty when the labels of
// this font are refreshed. The depth limit stops the recursion on a looped chain.
void UIFont::NotifyChain(int32_t depth)
{
    if (substitute && depth < kMaxChain)
        substitute->NotifyChain(depth + 1);
    cachedSprite = nullptr;
    UILabel::RefreshLabelsRelatedTo(this);
    if (List<BitmapSymbol*>* symbols = get_symbolList())
        for (int32_t i = 0; i < symbols->Count(); ++i)
            if (BitmapSymbol* symbol = (*symbols)[i])
                symbol->Invalidate();
}

void UIFont::RefreshGlyphRect()
{
    UIFont* font = Effective();
    UISpriteRecord* s = font->cachedSprite;
    int32_t width = 0;
    int32_t height = 0;
    if (!s || !font->sourceAtlas || !AtlasTextureSize(font->sourceAtlas.Get(), width, height))
        return;
    // Adds the padding back around the sprite. With x 10, width 20, paddingLeft 2 and paddingRight
    // 3, the rect starts at 8 and is 25 wide.
    const Rect pixels(float(s->x - s->paddingLeft), float(s->y - s->paddingTop),
                      float(s->width + s->paddingLeft + s->paddingRight),
                      float(s->height + s->paddingTop + s->paddingBottom));
    font->glyphRect = UiKitMath::PixelRectToUv(pixels, width, height);
    // Without padding the rect and the sprite cover the same area, so there is nothing to trim.
    if (s->get_hasPadding())
        TrimToSprite();
}

void UIFont::TrimToSprite()
{
    UIFont* font = Effective();
    UISpriteRecord* s = font->cachedSprite;
    int32_t width = 0;
    int32_t height = 0;
    if (!s || !font->sourceAtlas || !font->fontData || !AtlasTextureSize(font->sourceAtlas.Get(), width, height))
        return;
    const Rect trimmed = UiKitMath::UvRectToPixels(font->glyphRect, width, height, true);
    using OrvexEngine::Mathf;
    // Limits are relative to the padded rect's corner. For the sprite at x 10 with width 20 and a
    // padded rect starting at 8, xMin is 2 and xMax is 22.
    const int32_t xMin = Mathf::RoundToInt(float(s->x) - trimmed.x);
    const int32_t yMin = Mathf::RoundToInt(float(s->y) - trimmed.y);
    const int32_t xMax = Mathf::RoundToInt(float(s->x + s->width) - trimmed.x);
    const int32_t yMax = Mathf::RoundToInt(float(s->y + s->height) - trimmed.y);
    font->fontData->Trim(xMin, yMin, xMax, yMax);
}

// Returns the first symbol whose sequence equals the given one. With create set, a miss appends a
// new symbol that has only its sequence filled in.
BitmapSymbol* UIFont::FindSymbol(String* sequence, bool create)
{
    if (!symbolList)
        symbolList = List<BitmapSymbol*>::New();
    for (int32_t i = 0; i < symbolList->Count(); ++i)
    {
        BitmapSymbol* symbol = (*symbolList)[i];
        if (symbol && String::Equals(symbol->sequence, sequence))
            return symbol;
    }
    if (!create)
        return nullptr;
    auto* symbol = zelkor::New<BitmapSymbol>();
    symbol->sequence = sequence;
    symbolList->Add(symbol);
    return symbol;
}

// Finds the symbol whose sequence starts at offset. List order decides, not length: if ':)' stands
// before ':))', the shorter one is returned for both texts.
BitmapSymbol* UIFont::SymbolAt(String* text, int32_t offset, int32_t textLength)
{
    if (!symbolList || symbolList->Count() == 0 || !text)
        return nullptr;
    textLength = std::min(textLength, text->Length());
    // textLength is first capped to the real length. For a text of 10 characters, a textLength of
    // 20 and offset 8, remaining is 2, so a sequence of 3 cannot match.
    const int32_t remaining = textLength - offset;
    if (offset < 0 || remaining <= 0)
        return nullptr;
    UIAtlas* atlas = get_sourceAtlas();
    const std::u16string_view view = text->View().substr(size_t(offset), size_t(remaining));
    for (int32_t i = 0; i < symbolList->Count(); ++i)
    {
        BitmapSymbol* symbol = (*symbolList)[i];
        if (!symbol || !symbol->sequence)
            continue;
        const int32_t length = symbol->get_length();
        // An empty sequence would match everywhere. The other two limits keep the comparison
        // inside both strings.
        if (length == 0 || length > remaining || length > symbol->sequence->Length())
            continue;
        if (view.substr(0, size_t(length)) != symbol->sequence->View().substr(0, size_t(length)))
            continue;
        // A text match alone is not enough: a symbol that fails to validate against the atlas is
        // passed over and the search goes on.
        if (symbol->Validate(atlas))
            return symbol;
    }
    return nullptr;
}

void UIFont::DefineSymbol(String* sequence, String* spriteName)
{
    // An existing sequence gets the new sprite name instead of a second entry.
    BitmapSymbol* symbol = FindSymbol(sequence, true);
    symbol->spriteName = spriteName;
    NotifyChanged();
}

void UIFont::DeleteSymbol(String* sequence)
{
    if (BitmapSymbol* symbol = FindSymbol(sequence, false))
        if (List<BitmapSymbol*>* symbols = get_symbolList())
            symbols->Remove(symbol);
    NotifyChanged();
}

void UIFont::ChangeSymbolSequence(String* before, String* after)
{
    if (BitmapSymbol* symbol = FindSymbol(before, false))
    {
        symbol->sequence = after;
        // The stored length belongs to the old sequence, so it is reset together with it.
        symbol->length = 0;
    }
    NotifyChanged();
}

bool UIFont::ReferencesSprite(String* name)
{
    // Rejecting null here matters because a sprite name in the data can itself be null, and two
    // nulls must not count as a use.
    if (!name || name->Length() == 0)
        return false;
    BitmapFontData* data = get_fontData();
    if (data && String::Equals(data->spriteName, name))
        return true;
    if (List<BitmapSymbol*>* symbols = get_symbolList())
        for (int32_t i = 0; i < symbols->Count(); ++i)
            if (BitmapSymbol* symbol = (*symbols)[i]; symbol && String::Equals(symbol->spriteName, name))
                return true;
    return false;
}

} // namespace Quenmoor
