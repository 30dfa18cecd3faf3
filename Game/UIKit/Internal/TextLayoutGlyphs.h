#pragma once
// TextGlyphs: the glyph lookups of one layout pass. The effective bitmap
// font (the end of the substitute chain), its glyph table and the settings
// a glyph is measured with are read once per text, not at every character:
// walking the chain and the table's checks cost more than the lookup itself.
// Made after RequestGlyphs and used only while the fonts and settings stay
// as they were; the dynamic font is asked as UIText always asks it.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"

namespace Quenmoor
{

class TextGlyphs final
{
public:
    TextGlyphs();

    bool UsesBitmapFont() const { return m_Data != nullptr; }
    bool UsesSymbols() const { return m_Symbols; }
    float Scale() const { return m_Scale; }
    // The bitmap font's glyphs of the codes below BitmapFontData::kLowCodes
    // by code, once the font has built that table; otherwise none.
    BitmapGlyph* const* LowCodes() const { return m_LowCodes; }
    static int32_t Kerning(const BitmapGlyph* glyph, int32_t previous)
    {
        return glyph->kerning ? glyph->GetKerning(previous) : 0;
    }
    // Measure's width of a glyph of the table of the first codes. The
    // kerning list is looked at first: most glyphs have none.
    static float LowCodeWidth(const BitmapGlyph* glyph, int32_t previous, float scale)
    {
        int32_t width = glyph->advance;
        if (glyph->kerning && previous != 0)
            width += glyph->GetKerning(previous);
        return scale * float(width);
    }

    // UIText::MeasureGlyph.
    [[gnu::always_inline]] float Measure(int32_t ch, int32_t previous)
    {
        if (m_Data)
        {
            const bool thin = ch == 0x2009;
            BitmapGlyph* glyph = Find(thin ? 32 : ch);
            if (!glyph)
                return 0;
            int32_t width = glyph->advance;
            if (previous != 0)
                width += Kerning(glyph, previous);
            if (thin)
                width >>= 1;
            return m_Scale * float(width);
        }
        return m_Dynamic ? UIText::MeasureDynamicGlyph(ch) : 0.0f;
    }

    // UIText::FetchGlyph into g; false (g untouched) when there is no glyph.
    [[gnu::always_inline]] bool Fetch(int32_t ch, int32_t previous, GlyphQuad& g)
    {
        if (m_Data)
        {
            const bool thin = ch == 0x2009;
            BitmapGlyph* glyph = Find(thin ? 32 : ch);
            if (!glyph)
                return false;
            const int32_t kern = previous != 0 ? Kerning(glyph, previous) : 0;
            const float left = float(kern + glyph->offsetX);
            g.corner0 = OrvexEngine::Vector2(left, float(-glyph->offsetY - glyph->height));
            g.corner1 = OrvexEngine::Vector2(left + float(glyph->width), float(-glyph->offsetY));
            const float u0 = float(glyph->x);
            const float u1 = float(glyph->x + glyph->width);
            const float v0 = float(glyph->y);
            const float v1 = float(glyph->y + glyph->height);
            g.uv0 = OrvexEngine::Vector2(u0, v1);
            g.uv1 = OrvexEngine::Vector2(u0, v0);
            g.uv2 = OrvexEngine::Vector2(u1, v0);
            g.uv3 = OrvexEngine::Vector2(u1, v1);
            int32_t advance = kern + glyph->advance;
            if (thin)
                advance >>= 1;
            g.advance = float(advance);
            g.channel = glyph->channel;
            if (m_Scale != 1.0f)
            {
                g.corner0 = g.corner0 * m_Scale;
                g.corner1 = g.corner1 * m_Scale;
                g.advance *= m_Scale;
            }
            return true;
        }
        return m_Dynamic && UIText::FetchDynamicGlyph(ch, g);
    }

    // UIText::UnitWidth; inlined into the per-character loops.
    [[gnu::always_inline]] float UnitWidth(System::String* text, int32_t index, int32_t previous, int32_t& units,
                                           int32_t& code, BitmapSymbol*& symbol)
    {
        symbol = m_Symbols ? UIText::FindSymbolAt(text, index, text->Length()) : nullptr;
        if (symbol)
            return UIText::SymbolWidth(symbol, units, code);
        code = UIText::CodeAt(text, index, units);
        return Measure(code, previous);
    }

private:
    // BitmapFontData::GetGlyph without creating, through the table of the
    // first codes once the font has built it.
    BitmapGlyph* Find(int32_t code)
    {
        if (m_LowCodes && uint32_t(code) < uint32_t(BitmapFontData::kLowCodes))
            return m_LowCodes[code];
        BitmapGlyph* glyph = m_Data->GetGlyph(code);
        TakeLowCodes();
        return glyph;
    }
    // The table stays while the glyph map is not empty: GetGlyph rebuilds
    // both only from an empty map.
    void TakeLowCodes();

    BitmapFontData* m_Data = nullptr;
    BitmapGlyph* const* m_LowCodes = nullptr;
    float m_Scale = 1.0f;
    bool m_Dynamic = false;
    bool m_Symbols = false;
};

} // namespace Quenmoor
