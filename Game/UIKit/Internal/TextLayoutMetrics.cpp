// UIText's shared settings, glyph lookup for both kinds of font and the
// measuring of whole texts.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/TextLayoutGlyphs.h"
#include "Game/UIKit/UI/UIFont.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_ENUM(Quenmoor::LineAlignment, "", "LineAlignment", "Game")
{
    using Quenmoor::LineAlignment;
    b.Value("FromPivot", LineAlignment::FromPivot)
        .Value("Left", LineAlignment::Left)
        .Value("Center", LineAlignment::Center)
        .Value("Right", LineAlignment::Right)
        .Value("Justified", LineAlignment::Justified);
}

ZELKOR_REGISTER_ENUM(Quenmoor::EmoticonStyle, "", "EmoticonStyle", "Game")
{
    using Quenmoor::EmoticonStyle;
    b.Value("None", EmoticonStyle::None).Value("Plain", EmoticonStyle::Plain).Value("Tinted", EmoticonStyle::Tinted);
}

namespace Quenmoor
{

using OrvexEngine::CharacterInfo;
using OrvexEngine::Color;
using OrvexEngine::Mathf;
using OrvexEngine::Vector2;
using System::String;

zelkor::EngineRef<UIFont> UIText::currentBitmapFont;
zelkor::EngineRef<OrvexEngine::Font> UIText::currentDynamicFont;
GlyphQuad UIText::scratchGlyph;
int32_t UIText::requestedSize = 16;
float UIText::scale = 1.0f;
float UIText::pixelRatio = 1.0f;
OrvexEngine::FontStyle UIText::style = OrvexEngine::FontStyle::Normal;
LineAlignment UIText::lineAlignment = LineAlignment::Left;
Color UIText::tintColor = Color(1, 1, 1, 1);
int32_t UIText::boxWidth = 1000000;
int32_t UIText::boxHeight = 1000000;
int32_t UIText::wrapWidth = 1000000;
int32_t UIText::wrapHeight = 1000000;
int32_t UIText::lineLimit = 0;
bool UIText::useGradient = false;
Color UIText::gradientLow = Color(1, 1, 1, 1);
Color UIText::gradientHigh = Color(1, 1, 1, 1);
bool UIText::parseMarkup = false;
float UIText::extraCharSpacing = 0;
float UIText::extraLineSpacing = 0;
bool UIText::premultiplyAlpha = false;
EmoticonStyle UIText::emoticonStyle = EmoticonStyle::None;
int32_t UIText::pixelSize = 16;
float UIText::charSpacing = 0;
float UIText::lineStep = 16;
float UIText::baselineOffset = 0;
bool UIText::emoticonsActive = false;
float UIText::markupAlpha = 1.0f;
CharacterInfo UIText::charInfoScratch;
std::u16string UIText::lineChars;
UiKitList<Color>* UIText::colorStack = nullptr;
UiKitList<float>* UIText::widthScratch = nullptr;
float UIText::boldOffsets[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};
const Color UIText::invisibleColor = Color(0, 0, 0, 0);

namespace
{

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool UsesDynamicFont()
{
    return !UIText::currentBitmapFont && UIText::currentDynamicFont;
}

// A glyph's width before the spacing, 0 for none; kUnit: unscaled, in whole
// units (scale 1, no spacing).
template <bool kUnit>
[[gnu::always_inline]] inline float GlyphWidth(const BitmapGlyph* glyph, int32_t before, float scale)
{
    if (!kUnit)
        return TextGlyphs::LowCodeWidth(glyph, before, scale);
    int32_t units = glyph->advance;
    if (glyph->kerning && before != 0)
        units += glyph->GetKerning(before);
    return float(units);
}

} // namespace

void UIText::ResetForTests()
{
    currentBitmapFont = nullptr;
    currentDynamicFont = nullptr;
    scratchGlyph = GlyphQuad();
    requestedSize = 16;
    scale = 1.0f;
    pixelRatio = 1.0f;
    style = OrvexEngine::FontStyle::Normal;
    lineAlignment = LineAlignment::Left;
    tintColor = Color(1, 1, 1, 1);
    boxWidth = boxHeight = wrapWidth = wrapHeight = 1000000;
    lineLimit = 0;
    useGradient = false;
    gradientLow = gradientHigh = Color(1, 1, 1, 1);
    parseMarkup = false;
    extraCharSpacing = extraLineSpacing = 0;
    premultiplyAlpha = false;
    emoticonStyle = EmoticonStyle::None;
    pixelSize = 16;
    charSpacing = 0;
    lineStep = 16;
    baselineOffset = 0;
    emoticonsActive = false;
    markupAlpha = 1.0f;
    lineChars = std::u16string();
    colorStack = nullptr;
    widthScratch = nullptr;
}

UiKitList<Color>* UIText::ColorStack()
{
    if (!colorStack)
        colorStack = UiKitList<Color>::New();
    return colorStack;
}

void UIText::ComputeFinalMetrics(bool requestGlyphs)
{
    pixelSize = RoundToInt(float(requestedSize) / pixelRatio);
    charSpacing = scale * extraCharSpacing;
    lineStep = scale * (float(requestedSize) + extraLineSpacing);
    // The flags first: the font's symbols are a walk of its substitutes.
    emoticonsActive =
        parseMarkup && emoticonStyle != EmoticonStyle::None && currentBitmapFont && currentBitmapFont->get_hasSymbols();
    if (!currentDynamicFont || !requestGlyphs)
        return;
    OrvexEngine::Font* font = currentDynamicFont.Get();
    font->RequestCharactersInTexture(ZSTR(")_-"), pixelSize, style);
    bool found = font->GetCharacterInfo(u')', charInfoScratch, pixelSize, style) && charInfoScratch.get_maxY() != 0;
    if (!found)
    {
        font->RequestCharactersInTexture(ZSTR("A"), pixelSize, style);
        found = font->GetCharacterInfo(u'A', charInfoScratch, pixelSize, style);
    }
    if (!found)
    {
        baselineOffset = 0;
        return;
    }
    const float top = float(charInfoScratch.get_maxY());
    const float bottom = float(charInfoScratch.get_minY());
    baselineOffset = float(Mathf::RoundToInt(top + (bottom + (float(pixelSize) - top)) * 0.5f));
}

void UIText::RequestGlyphs(String* text)
{
    if (text && UsesDynamicFont())
        currentDynamicFont->RequestCharactersInTexture(text, pixelSize, style);
}

BitmapSymbol* UIText::FindSymbolAt(String* text, int32_t index, int32_t length)
{
    return currentBitmapFont ? currentBitmapFont->SymbolAt(text, index, length) : nullptr;
}

TextGlyphs::TextGlyphs()
{
    m_Scale = UIText::scale;
    m_Symbols = UIText::emoticonsActive;
    if (UIText::currentBitmapFont)
    {
        // A bitmap font without data measures nothing, dynamic font or not.
        m_Data = UIText::currentBitmapFont->get_fontData();
        if (m_Data)
            TakeLowCodes();
    }
    else
        m_Dynamic = static_cast<bool>(UIText::currentDynamicFont);
}

void TextGlyphs::TakeLowCodes()
{
    if (m_Data->glyphByLowCode && m_Data->glyphByIndex && m_Data->glyphByIndex->Count() > 0)
        m_LowCodes = reinterpret_cast<BitmapGlyph* const*>(m_Data->glyphByLowCode->RawData());
}

float UIText::MeasureGlyph(int32_t ch, int32_t previous)
{
    return TextGlyphs().Measure(ch, previous);
}

GlyphQuad* UIText::FetchGlyph(int32_t ch, int32_t previous)
{
    return TextGlyphs().Fetch(ch, previous, scratchGlyph) ? &scratchGlyph : nullptr;
}

float UIText::MeasureDynamicGlyph(int32_t ch)
{
    if (ch > 0xFFFF || !currentDynamicFont->GetCharacterInfo(char16_t(ch), charInfoScratch, pixelSize, style))
        return 0;
    return float(charInfoScratch.get_advance()) * scale * pixelRatio;
}

bool UIText::FetchDynamicGlyph(int32_t ch, GlyphQuad& g)
{
    CharacterInfo& info = charInfoScratch;
    if (ch > 0xFFFF || !currentDynamicFont->GetCharacterInfo(char16_t(ch), info, pixelSize, style))
        return false;
    g.corner0 = Vector2(float(info.get_minX()), float(info.get_maxY()) - baselineOffset);
    g.corner1 = Vector2(float(info.get_maxX()), float(info.get_minY()) - baselineOffset);
    const float u = info.uv.x;
    const float v = info.uv.y;
    const float w = info.uv.width;
    const float h = info.uv.height;
    g.uv0 = info.flipped ? Vector2(u + w, v) : Vector2(u, v + h);
    g.uv1 = Vector2(u, v);
    g.uv2 = info.flipped ? Vector2(u, v + h) : Vector2(u + w, v);
    g.uv3 = Vector2(u + w, v + h);
    g.advance = float(info.get_advance());
    g.channel = 0;
    g.corner0 = Vector2(Mathf::Round(g.corner0.x), Mathf::Round(g.corner0.y));
    g.corner1 = Vector2(Mathf::Round(g.corner1.x), Mathf::Round(g.corner1.y));
    const float s = scale * pixelRatio;
    if (s != 1.0f)
    {
        g.corner0 = g.corner0 * s;
        g.corner1 = g.corner1 * s;
        g.advance *= s;
    }
    return true;
}

float UIText::SymbolWidth(BitmapSymbol* symbol, int32_t& units, int32_t& code)
{
    units = symbol->get_length() > 0 ? symbol->get_length() : 1;
    code = 0;
    return float(symbol->get_advance()) * scale;
}

float UIText::UnitWidth(String* text, int32_t index, int32_t previous, int32_t& units, int32_t& code,
                        BitmapSymbol*& symbol)
{
    return TextGlyphs().UnitWidth(text, index, previous, units, code, symbol);
}

namespace
{

// MeasureText's step past a unit of width w: on the line, or (past the
// wrap) starting the next.
[[gnu::always_inline]] inline void PlaceMeasured(bool past, float w, float spacing, float step, float& x, float& y,
                                                 float& maxWidth)
{
    if (past)
    {
        if (x > maxWidth)
            maxWidth = x - spacing;
        y += step;
        x = w;
    }
    else
        x += w;
}

// MeasureText's loop over characters of the bitmap font's table of the
// first codes, without symbols: a glyph's width from its record, a missing
// or empty glyph passed over, exactly as the general loop does. Stops at a
// line break, a control character or a code past the table, and at a
// bracket when kBracket. kUnit is a scale of 1 and no spacing: the width
// is the advance itself, which +0 leaves as it is once it is not 0.
template <bool kDirect, bool kBracket, bool kUnit>
int32_t MeasureLowCodes(const UIText::WrapEdge& edge, BitmapGlyph* const* lowCodes, float scale, const char16_t* chars,
                        int32_t i, int32_t length, float& penX, float& penY, float& widest, int32_t& previousCode)
{
    const float spacing = UIText::charSpacing;
    const float step = UIText::lineStep;
    float x = penX;
    float y = penY;
    float maxWidth = widest;
    int32_t previous = previousCode;
    for (; i < length; ++i)
    {
        const char16_t ch = chars[i];
        if (ch < 32 || ch >= BitmapFontData::kLowCodes || (kBracket && ch == u'['))
            break;
        const BitmapGlyph* glyph = lowCodes[ch];
        if (!glyph)
            continue;
        float w = GlyphWidth<kUnit>(glyph, previous, scale);
        if (w == 0)
            continue;
        if (!kUnit)
            w += spacing;
        previous = ch;
        PlaceMeasured(edge.PastAs<kDirect>(x + w), w, spacing, step, x, y, maxWidth);
    }
    penX = x;
    penY = y;
    widest = maxWidth;
    previousCode = previous;
    return i;
}

} // namespace

Vector2 UIText::MeasureText(String* text)
{
    if (!text || text->Length() == 0)
        return Vector2(0, 0);
    // Codes are measured stripped. A bitmap font asks for no glyphs, so
    // without symbols (one may hold a bracket) its text is not searched for
    // a bracket first: the first one met strips the text, and a stripped
    // text is measured again from its start.
    bool stripAtBracket = parseMarkup && !UsesDynamicFont() && !emoticonsActive;
    if (parseMarkup && !stripAtBracket)
        text = StripSymbols(text);
    RequestGlyphs(text);
    TextGlyphs glyphs;
    float x = 0;
    float y = 0;
    float maxWidth = 0;
    int32_t previous = 0;
    int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    const bool lowRuns = glyphs.UsesBitmapFont() && !glyphs.UsesSymbols();
    const UIText::WrapEdge edge;
    for (int32_t i = 0; i < length; ++i)
    {
        if (lowRuns && glyphs.LowCodes())
        {
            BitmapGlyph* const* low = glyphs.LowCodes();
            const float s = glyphs.Scale();
            using Run = int32_t (*)(const UIText::WrapEdge&, BitmapGlyph* const*, float, const char16_t*, int32_t,
                                    int32_t, float&, float&, float&, int32_t&);
            static constexpr Run kRuns[8] = {
                &MeasureLowCodes<false, false, false>, &MeasureLowCodes<false, false, true>,
                &MeasureLowCodes<false, true, false>,  &MeasureLowCodes<false, true, true>,
                &MeasureLowCodes<true, false, false>,  &MeasureLowCodes<true, false, true>,
                &MeasureLowCodes<true, true, false>,   &MeasureLowCodes<true, true, true>,
            };
            const bool unit = s == 1.0f && charSpacing == 0.0f;
            const Run run = kRuns[(edge.direct ? 4 : 0) + (stripAtBracket ? 2 : 0) + (unit ? 1 : 0)];
            i = run(edge, low, s, chars, i, length, x, y, maxWidth, previous);
            if (i >= length)
                break;
        }
        if (stripAtBracket && chars[i] == u'[')
        {
            stripAtBracket = false;
            String* stripped = StripSymbols(text);
            if (stripped != text)
            {
                text = stripped;
                length = text->Length();
                chars = text->Chars();
                x = 0;
                y = 0;
                maxWidth = 0;
                previous = 0;
                i = -1;
                continue;
            }
        }
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            if (x > maxWidth)
                maxWidth = x;
            x = 0;
            y += lineStep;
            continue;
        }
        if (ch < 32)
            continue;
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        float w = glyphs.UnitWidth(text, i, previous, units, code, symbol);
        if (symbol)
        {
            w += charSpacing;
            previous = 0;
        }
        else
        {
            if (w == 0)
            {
                i += units - 1;
                continue;
            }
            w += charSpacing;
            previous = code;
        }
        i += units - 1;
        PlaceMeasured(PastWrap(x + w), w, charSpacing, lineStep, x, y, maxWidth);
    }
    if (x > maxWidth)
        maxWidth = x - charSpacing;
    return Vector2(maxWidth, y + lineStep);
}

namespace
{

// FindVisibleTailStart walking back from the end, when every character it
// reads and the one before each are of the table of the first codes: such a
// character's width (0 without a glyph) depends on it and the one before it
// only, so the walk takes the widths the forward pass would have listed, in
// the order it would take them off. -1 when the walk meets another. kUnit
// as in MeasureLowCodes.
template <bool kUnit>
int32_t WalkBackLowCodes(BitmapGlyph* const* lowCodes, float scale, float spacing, const char16_t* chars, int32_t from,
                         int32_t length, float width)
{
    auto entry = [&](char16_t ch, char16_t before)
    {
        const BitmapGlyph* glyph = lowCodes[ch];
        if (!glyph)
            return 0.0f;
        const float w = GlyphWidth<kUnit>(glyph, before, scale);
        return kUnit || w == 0 ? w : w + spacing;
    };
    float remaining = width;
    int32_t n = length;
    while (n > from + 1 && remaining > 0)
    {
        --n;
        const char16_t ch = chars[n];
        const char16_t before = chars[n - 1];
        if ((ch | before) >= BitmapFontData::kLowCodes)
            return -1;
        remaining -= entry(ch, before);
    }
    // The first character has none before it.
    if (n == from + 1 && remaining > 0)
    {
        --n;
        if (chars[n] >= BitmapFontData::kLowCodes)
            return -1;
        remaining -= entry(chars[n], 0);
    }
    return remaining < 0 ? n + 1 : n;
}

} // namespace

namespace
{

// MeasureFittingLine's walk; kUnit as in MeasureLowCodes. False where the
// text is not one fitting line of plain glyphs; the pen's end otherwise.
template <bool kUnit, bool kDirect>
bool WalkFittingLine(BitmapGlyph* const* lowCodes, float scale, float spacing, bool markup, bool lastLine,
                     const UIText::WrapEdge& edge, const char16_t* chars, int32_t length, float remaining, float& pen)
{
    float x = 0;
    int32_t previous = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t ch = chars[i];
        if (ch < 32 || ch >= BitmapFontData::kLowCodes || (markup && ch == u'['))
            return false;
        const BitmapGlyph* glyph = lowCodes[ch];
        if (!glyph)
            return false;
        float w = GlyphWidth<kUnit>(glyph, previous, scale);
        if (w == 0)
            return false;
        if (!kUnit)
            w += spacing;
        const float after = remaining - w;
        if (after < -0.5f || edge.PastAs<kDirect>(x + w))
            return false;
        // A space that starts a word, or ends the last line where it would
        // be dropped, is Wrap's to place.
        if (ch == u' ' && (i == 0 || previous == u' ' || (lastLine && after <= 0)))
            return false;
        remaining = after;
        x += w;
        previous = ch;
    }
    pen = x;
    return true;
}

} // namespace

bool UIText::MeasureFittingLine(String* text, Vector2& size)
{
    const int32_t lines = WrapLineCount();
    if (!text || text->Length() == 0 || lines <= 0)
        return false;
    TextGlyphs glyphs;
    if (!glyphs.UsesBitmapFont() || glyphs.UsesSymbols() || !glyphs.LowCodes())
        return false;
    BitmapGlyph* const* lowCodes = glyphs.LowCodes();
    const float scale = glyphs.Scale();
    const float spacing = charSpacing;
    const bool markup = parseMarkup;
    const bool lastLine = lines == 1;
    const WrapEdge edge;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    // Wrap takes each width off what remains of the line, MeasureText adds
    // it to the pen: a glyph that passes either's edge is theirs to place.
    const float remaining = float(wrapWidth);
    float x = 0;
    using Walk = bool (*)(BitmapGlyph* const*, float, float, bool, bool, const WrapEdge&, const char16_t*, int32_t,
                          float, float&);
    static constexpr Walk kWalks[4] = {&WalkFittingLine<false, false>, &WalkFittingLine<false, true>,
                                       &WalkFittingLine<true, false>, &WalkFittingLine<true, true>};
    const bool unit = scale == 1.0f && spacing == 0.0f;
    const bool fits = kWalks[(unit ? 2 : 0) + (edge.direct ? 1 : 0)](lowCodes, scale, spacing, markup, lastLine, edge,
                                                                     chars, length, remaining, x);
    if (!fits)
        return false;
    size = Vector2(x > 0 ? x - spacing : 0.0f, 0.0f + lineStep);
    return true;
}

int32_t UIText::FindVisibleTailStart(String* text, int32_t from)
{
    if (!text || text->Length() <= from || wrapWidth <= 0)
        return 0;
    // The engine font is asked for the characters measured, and no more.
    if (from > 0 && UsesDynamicFont())
        return FindVisibleTailStart(text->Substring(from), 0);
    RequestGlyphs(text);
    TextGlyphs glyphs;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    const bool lowRuns = glyphs.UsesBitmapFont() && !glyphs.UsesSymbols();
    if (lowRuns && glyphs.LowCodes())
    {
        const int32_t start =
            (glyphs.Scale() == 1.0f && charSpacing == 0.0f ? &WalkBackLowCodes<true> : &WalkBackLowCodes<false>)(
                glyphs.LowCodes(), glyphs.Scale(), charSpacing, chars, from, length, float(wrapWidth));
        if (start >= 0)
            return start - from;
    }
    if (!widthScratch)
        widthScratch = UiKitList<float>::New();
    widthScratch->Clear();
    int32_t previous = 0;
    for (int32_t i = from; i < length;)
    {
        // Codes of the table of the first codes: each its glyph's width from
        // the record (0 without a glyph) as the general step gives it.
        if (lowRuns && glyphs.LowCodes() && chars[i] < BitmapFontData::kLowCodes)
        {
            BitmapGlyph* const* lowCodes = glyphs.LowCodes();
            const float scale = glyphs.Scale();
            const float spacing = charSpacing;
            for (; i < length && chars[i] < BitmapFontData::kLowCodes; ++i)
            {
                const char16_t ch = chars[i];
                const BitmapGlyph* glyph = lowCodes[ch];
                const float w = glyph ? TextGlyphs::LowCodeWidth(glyph, previous, scale) : 0.0f;
                widthScratch->Add(w != 0 ? w + spacing : 0.0f);
                previous = ch;
            }
            continue;
        }
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        const float w = glyphs.UnitWidth(text, i, previous, units, code, symbol);
        // One entry per character, the unit's width on its first.
        if (symbol)
        {
            widthScratch->Add(charSpacing + w);
            previous = 0;
        }
        else
        {
            widthScratch->Add(w != 0 ? w + charSpacing : 0.0f);
            previous = code;
        }
        for (int32_t k = 1; k < units && i + k < length; ++k)
            widthScratch->Add(0.0f);
        i += units;
    }
    float remaining = float(wrapWidth);
    int32_t n = widthScratch->count;
    while (n > 0 && remaining > 0)
    {
        --n;
        remaining -= (*widthScratch)[n];
    }
    widthScratch->Clear();
    int32_t start = remaining < 0 ? n + 1 : n;
    // A pair that does not fit is left out whole, not cut in two.
    if (start > 0 && start < length - from && IsLow((*text)[from + start]) && IsHigh((*text)[from + start - 1]))
        ++start;
    return start;
}

String* UIText::VisibleTail(String* text)
{
    if (!text)
        return text;
    const int32_t start = FindVisibleTailStart(text);
    return start == 0 ? text : String::FromUtf16(text->View().substr(size_t(start)));
}

} // namespace Quenmoor
