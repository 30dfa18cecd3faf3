// UIText's line breaking, line alignment and glyph quads.
#include "Game/Seams/StringBuilderUtilSeam.h"
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UIFont.h"

#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Mathf;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using System::String;
using System::Text::StringBuilder;

namespace
{

// The builder's text is not readable without a copy, so Wrap keeps its
// last character beside it.
struct LineOut
{
    StringBuilder* builder;
    char16_t last = 0;

    void Copy(String* text, int32_t from, int32_t toInclusive)
    {
        const char16_t* chars = text->Chars();
        for (int32_t k = from; k <= toInclusive; ++k)
            builder->Append(chars[k]);
        if (toInclusive >= from)
            last = chars[toInclusive];
    }
    void Append(char16_t ch)
    {
        builder->Append(ch);
        last = ch;
    }
    // BreakLine, or TurnTrailingSpaceIntoBreak when the count is kept.
    void Break(bool keepCharacterCount)
    {
        const int32_t n = builder->Length();
        if (n >= 2 && UIText::IsSpaceCharacter(last))
        {
            builder->set_Length(n - 1);
            Append(u'\n');
        }
        else if (!keepCharacterCount)
            Append(u'\n');
    }
};

} // namespace

String* UIText::PlaceholderText()
{
    return ZSTR(" ");
}

void UIText::BreakLine(StringBuilder* builder)
{
    const int32_t n = builder->Length();
    if (n >= 2 && IsSpaceCharacter(builder->ToString()->Chars()[n - 1]))
    {
        builder->set_Length(n - 1);
        builder->Append(u'\n');
    }
    else
        builder->Append(u'\n');
}

void UIText::TurnTrailingSpaceIntoBreak(StringBuilder* builder)
{
    const int32_t n = builder->Length();
    if (n >= 2 && IsSpaceCharacter(builder->ToString()->Chars()[n - 1]))
    {
        builder->set_Length(n - 1);
        builder->Append(u'\n');
    }
}

bool UIText::Wrap(String* text, String*& result, bool keepCharacterCount)
{
    if (wrapWidth < 1 || wrapHeight < 1 || lineStep < 1)
    {
        result = String::Empty();
        return false;
    }
    const float height = lineLimit > 0 ? std::min(float(wrapHeight), lineStep * float(lineLimit)) : float(wrapHeight);
    int32_t maxLines = lineLimit > 0 ? lineLimit : 1000000;
    maxLines = Mathf::FloorToInt(std::min(float(maxLines), height / lineStep) + 0.01f);
    if (maxLines <= 0)
    {
        result = String::Empty();
        return false;
    }
    if (!text || text->Length() == 0)
        text = PlaceholderText();
    RequestGlyphs(text);
    if (!lineBuilder)
        lineBuilder = zelkor::New<StringBuilder>();
    StringBuilderUtil::Clear(lineBuilder);
    LineOut out{lineBuilder};

    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    int32_t start = 0;
    int32_t lineCount = 1;
    float remaining = float(wrapWidth);
    int32_t previous = 0;
    bool lineIsEmpty = true;
    bool fits = true;
    bool eastern = false;
    bool stopped = false;
    int32_t offset = 0;
    for (; offset < length; ++offset)
    {
        const char16_t ch = chars[offset];
        if (ch > 0x2FFF)
            eastern = true;
        if (ch == u'\n')
        {
            if (lineCount == maxLines)
                break;
            remaining = float(wrapWidth);
            if (start < offset)
                out.Copy(text, start, offset);
            else
                out.Append(u'\n');
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            previous = 0;
            continue;
        }
        if (parseMarkup)
        {
            int32_t next = offset;
            if (SkipMarkupCode(text, next))
            {
                offset = next - 1;
                continue;
            }
        }
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        float w = UnitWidth(text, offset, previous, units, code, symbol);
        if (!symbol && w == 0)
        {
            offset += units - 1;
            continue;
        }
        w += charSpacing;
        remaining -= w;
        const bool space = IsSpaceCharacter(ch);
        if (space && !eastern && start < offset)
        {
            const bool dropSpace = lineCount == maxLines && remaining <= 0;
            out.Copy(text, start, dropSpace ? offset - 1 : offset);
            lineIsEmpty = false;
            start = offset + 1;
            previous = ch;
        }
        if (std::nearbyint(remaining) < 0.0f)
        {
            if (lineIsEmpty || lineCount == maxLines)
            {
                out.Copy(text, start, offset - 1);
                if (!space && !eastern)
                    fits = false;
                if (lineCount++ == maxLines)
                {
                    stopped = true;
                    break;
                }
                out.Break(keepCharacterCount);
                lineIsEmpty = true;
                previous = 0;
                // A kept count keeps the space: it starts the next line.
                if (space && !keepCharacterCount)
                {
                    start = offset + 1;
                    remaining = float(wrapWidth);
                }
                else
                {
                    start = offset;
                    remaining = float(wrapWidth) - w;
                }
            }
            else
            {
                lineIsEmpty = true;
                remaining = float(wrapWidth);
                offset = start - 1;
                previous = 0;
                ++lineCount;
                out.Break(keepCharacterCount);
                continue;
            }
        }
        if (symbol)
        {
            offset += units - 1;
            previous = 0;
        }
        else
        {
            offset += units - 1;
            previous = code;
        }
    }
    if (!stopped && start < offset)
        out.Copy(text, start, std::min(offset, length) - 1);
    result = out.builder->ToString();
    return fits && (offset >= length || lineCount <= std::min(lineLimit, maxLines));
}

void UIText::AlignLine(UiKitList<Vector3>* verts, int32_t firstVertex, float lineWidth)
{
    if (!verts)
        return;
    const float box = float(boxWidth);
    const int32_t count = verts->count;
    switch (lineAlignment)
    {
    case LineAlignment::Right:
    {
        const float shift = box - lineWidth;
        if (shift < 0)
            return;
        for (int32_t i = firstVertex; i < count; ++i)
            (*verts)[i].x += shift;
        return;
    }
    case LineAlignment::Center:
    {
        float shift = (box - lineWidth) * 0.5f;
        if (shift < 0)
            return;
        const bool oddFree = (Mathf::RoundToInt(box - lineWidth) & 1) != 0;
        const bool oddBox = (Mathf::RoundToInt(box) & 1) != 0;
        if (oddFree != oddBox)
            shift += 0.5f * scale;
        for (int32_t i = firstVertex; i < count; ++i)
            (*verts)[i].x += shift;
        return;
    }
    case LineAlignment::Justified:
    {
        if (lineWidth < box * 0.65f || (box - lineWidth) * 0.5f < 1.0f || count - firstVertex < 4)
            return;
        const int32_t quads = (count - firstVertex) / 4;
        if (quads < 2)
            return;
        const float f = box / lineWidth;
        for (int32_t j = 1; j < quads; ++j)
        {
            const int32_t at = firstVertex + j * 4;
            const float x0 = (*verts)[at].x;
            const float x1 = (*verts)[at + 2].x;
            const float t = float(j) / float(quads - 1);
            const float left = Mathf::Round(Mathf::Lerp(x0 * f, x1 * f - (x1 - x0), t));
            const float right = Mathf::Round(Mathf::Lerp(x0 * f + (x1 - x0), x1 * f, t));
            (*verts)[at].x = left;
            (*verts)[at + 1].x = left;
            (*verts)[at + 2].x = right;
            (*verts)[at + 3].x = right;
        }
        return;
    }
    default:
        return;
    }
}

namespace
{

struct FillState
{
    UiKitList<Vector3>* verts = nullptr;
    UiKitList<Vector2>* uvs = nullptr;
    UiKitList<Color32>* colors = nullptr;
    OrvexEngine::Rect glyphRect{0, 0, 1, 1};
    float invX = 1;
    float invY = 1;
    bool bitmap = false;
    Color32 c32;
    Color gLow;
    Color gHigh;
    bool useGradient = false;
    // The gradient runs over the glyph height at the rendered size.
    float gradientSpan = 1;
    float scale = 1;
};

// Pixel coordinates of a bitmap glyph become texture coordinates.
void ConvertUvs(const FillState& s, GlyphQuad& g)
{
    if (!s.bitmap)
        return;
    const OrvexEngine::Rect& r = s.glyphRect;
    g.uv0.x = r.x + g.uv0.x * s.invX;
    g.uv2.x = r.x + g.uv2.x * s.invX;
    g.uv0.y = r.y + r.height - g.uv0.y * s.invY;
    g.uv2.y = r.y + r.height - g.uv2.y * s.invY;
    g.uv1 = Vector2(g.uv0.x, g.uv2.y);
    g.uv3 = Vector2(g.uv2.x, g.uv0.y);
}

void AddQuadVerts(UiKitList<Vector3>* verts, float left, float right, float y0, float y1, float slant,
                  const float* offsets, int32_t copies)
{
    for (int32_t c = 0; c < copies; ++c)
    {
        const float dx = offsets ? offsets[c * 2] : 0.0f;
        const float dy = offsets ? offsets[c * 2 + 1] : 0.0f;
        verts->Add(Vector3(left - slant + dx, y0 + dy, 0));
        verts->Add(Vector3(left + slant + dx, y1 + dy, 0));
        verts->Add(Vector3(right + slant + dx, y1 + dy, 0));
        verts->Add(Vector3(right - slant + dx, y0 + dy, 0));
    }
}

void AddUvs(const FillState& s, GlyphQuad g, int32_t copies)
{
    if (!s.uvs)
        return;
    ConvertUvs(s, g);
    for (int32_t c = 0; c < copies; ++c)
    {
        s.uvs->Add(g.uv0);
        s.uvs->Add(g.uv1);
        s.uvs->Add(g.uv2);
        s.uvs->Add(g.uv3);
    }
}

// A one-texel strip of the dash, stretched under or through the glyph.
void AddLineUvs(const FillState& s, GlyphQuad d, int32_t copies)
{
    if (!s.uvs)
        return;
    ConvertUvs(s, d);
    const float cu = (d.uv0.x + d.uv2.x) * 0.5f;
    for (int32_t c = 0; c < copies; ++c)
    {
        s.uvs->Add(Vector2(cu, d.uv0.y));
        s.uvs->Add(Vector2(cu, d.uv2.y));
        s.uvs->Add(Vector2(cu, d.uv2.y));
        s.uvs->Add(Vector2(cu, d.uv0.y));
    }
}

Color32 GradientAt(const FillState& s, float cornerY)
{
    const float t = s.gradientSpan != 0 ? (cornerY / s.scale + s.gradientSpan) / s.gradientSpan : 0.0f;
    return Color32(Color::Lerp(s.gLow, s.gHigh, t));
}

// The colours of a quad from bottom to top; a packed font's channel lifts
// its component.
void AddColours(const FillState& s, int32_t channel, float bottomY, float topY, int32_t copies)
{
    if (!s.colors)
        return;
    if (channel == 0 || channel == 15)
    {
        if (s.useGradient)
        {
            const Color32 low = GradientAt(s, bottomY);
            const Color32 high = GradientAt(s, topY);
            for (int32_t c = 0; c < copies; ++c)
            {
                s.colors->Add(low);
                s.colors->Add(high);
                s.colors->Add(high);
                s.colors->Add(low);
            }
        }
        else
            for (int32_t k = 0; k < 4 * copies; ++k)
                s.colors->Add(s.c32);
        return;
    }
    Color col = Color(s.c32) * 0.49f;
    switch (channel)
    {
    case 1:
        col.b += 0.51f;
        break;
    case 2:
        col.g += 0.51f;
        break;
    case 4:
        col.r += 0.51f;
        break;
    case 8:
        col.a += 0.51f;
        break;
    default:
        break;
    }
    for (int32_t k = 0; k < 4 * copies; ++k)
        s.colors->Add(Color32(col));
}

// The current colour from the colour stack's top, the tint and the alpha
// code, with every entry's alpha below the top two.
void ApplyMarkupColour(FillState& s, UiKitList<Color>* stack, bool ignoreTint)
{
    const Color tint = UIText::tintColor;
    const Color top = (*stack)[stack->count - 1];
    Color c = ignoreTint ? top : Color(tint.r * top.r, tint.g * top.g, tint.b * top.b, 1);
    c.a = tint.a * UIText::markupAlpha * top.a;
    for (int32_t k = 0; k + 2 < stack->count; ++k)
        c.a *= (*stack)[k].a;
    s.c32 = Color32(c);
    if (s.useGradient)
    {
        s.gLow = UIText::gradientLow * c;
        s.gHigh = UIText::gradientHigh * c;
    }
}

void AddEmoticon(const FillState& s, BitmapSymbol* symbol, float left, float right, float bottom, float top)
{
    s.verts->Add(Vector3(left, bottom, 0));
    s.verts->Add(Vector3(left, top, 0));
    s.verts->Add(Vector3(right, top, 0));
    s.verts->Add(Vector3(right, bottom, 0));
    if (s.uvs)
    {
        const OrvexEngine::Rect r = symbol->get_uvRect();
        s.uvs->Add(Vector2(r.x, r.y));
        s.uvs->Add(Vector2(r.x, r.y + r.height));
        s.uvs->Add(Vector2(r.x + r.width, r.y + r.height));
        s.uvs->Add(Vector2(r.x + r.width, r.y));
    }
    if (s.colors)
    {
        const Color32 c = UIText::emoticonStyle == EmoticonStyle::Tinted ? s.c32 : Color32(255, 255, 255, s.c32.a);
        for (int32_t k = 0; k < 4; ++k)
            s.colors->Add(c);
    }
}

} // namespace

void UIText::FillGeometry(String* text, UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* colors)
{
    if (!text || text->Length() == 0 || !verts)
        return;
    int32_t firstVertex = verts->count;
    RequestGlyphs(text);
    UiKitList<Color>* stack = ColorStack();
    stack->Clear();
    stack->Add(Color(1, 1, 1, 1));
    markupAlpha = 1.0f;

    FillState s;
    s.verts = verts;
    s.uvs = uvs;
    s.colors = colors;
    s.c32 = Color32(Color(Mathf::Clamp01(tintColor.r), Mathf::Clamp01(tintColor.g), Mathf::Clamp01(tintColor.b),
                          Mathf::Clamp01(tintColor.a)));
    s.gLow = tintColor * gradientLow;
    s.gHigh = tintColor * gradientHigh;
    s.useGradient = useGradient;
    s.gradientSpan = float(pixelSize) * pixelRatio;
    s.scale = scale;
    if (currentBitmapFont)
    {
        s.bitmap = true;
        s.glyphRect = currentBitmapFont->get_glyphRect();
        BitmapFontData* data = currentBitmapFont->get_fontData();
        const float tw = data && data->textureWidth != 0 ? float(data->textureWidth) : 1.0f;
        const float th = data && data->textureHeight != 0 ? float(data->textureHeight) : 1.0f;
        s.invX = s.glyphRect.width / tw;
        s.invY = s.glyphRect.height / th;
    }

    int32_t scriptMode = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool ignoreTint = false;
    float x = 0;
    float y = 0;
    int32_t previous = 0;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    const bool aligning = lineAlignment != LineAlignment::Left;
    bool endedEarly = false;

    auto wrapLine = [&]()
    {
        if (aligning && verts->count > firstVertex)
            AlignLine(verts, firstVertex, x - charSpacing);
        firstVertex = verts->count;
    };

    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            if (aligning)
            {
                AlignLine(verts, firstVertex, x - charSpacing);
                firstVertex = verts->count;
            }
            previous = 0;
            x = 0;
            y += lineStep;
            continue;
        }
        if (ch < 32)
            continue;
        if (parseMarkup)
        {
            int32_t next = i;
            if (ParseMarkupCode(text, next, stack, premultiplyAlpha, scriptMode, bold, italic, underline, strikethrough,
                                ignoreTint))
            {
                ApplyMarkupColour(s, stack, ignoreTint);
                i = next - 1;
                continue;
            }
        }
        BitmapSymbol* symbol = emoticonsActive ? FindSymbolAt(text, i, length) : nullptr;
        if (symbol)
        {
            float left = x + float(symbol->get_offsetX()) * scale;
            float right = left + float(symbol->get_width()) * scale;
            float top = -(y + float(symbol->get_offsetY()) * scale);
            float bottom = top - float(symbol->get_height()) * scale;
            const float advance = float(symbol->get_advance()) * scale;
            if (PastWrap(x + advance))
            {
                if (x == 0)
                {
                    endedEarly = true;
                    break;
                }
                wrapLine();
                left -= x;
                right -= x;
                top -= lineStep;
                bottom -= lineStep;
                x = 0;
                y += lineStep;
            }
            AddEmoticon(s, symbol, left, right, bottom, top);
            x += charSpacing + advance;
            i += std::max(symbol->get_length(), 1) - 1;
            previous = 0;
            continue;
        }
        int32_t units = 1;
        const int32_t code = CodeAt(text, i, units);
        GlyphQuad* fetched = FetchGlyph(code, previous);
        i += units - 1;
        if (!fetched)
            continue;
        GlyphQuad g = *fetched;
        if (scriptMode != 0)
        {
            g.corner0 = g.corner0 * 0.75f;
            g.corner1 = g.corner1 * 0.75f;
            const float o = float(requestedSize) * scale;
            const float move = scriptMode == 1 ? -0.4f * o : 0.05f * o;
            g.corner0.y += move;
            g.corner1.y += move;
        }
        float left = g.corner0.x + x;
        float right = g.corner1.x + x;
        float y0 = g.corner0.y - y;
        float y1 = g.corner1.y - y;
        float w = g.advance;
        if (charSpacing < 0)
            w += charSpacing;
        float penBefore = x;
        if (PastWrap(x + w))
        {
            if (x == 0)
            {
                endedEarly = true;
                break;
            }
            wrapLine();
            left -= x;
            right -= x;
            y0 -= lineStep;
            y1 -= lineStep;
            x = 0;
            penBefore = 0;
            y += lineStep;
        }
        previous = code;
        x += (g.advance + charSpacing) * (scriptMode != 0 ? 0.75f : 1.0f);
        if (IsSpaceCharacter(code) && !underline && !strikethrough)
            continue;

        const int32_t copies = bold ? 4 : 1;
        AddUvs(s, g, copies);
        AddColours(s, g.channel, g.corner0.y, g.corner1.y, copies);
        const float slant = italic ? float(requestedSize) * 0.1f * ((y1 - y0) / float(requestedSize)) : 0.0f;
        AddQuadVerts(verts, left, right, y0, y1, slant, bold ? boldOffsets : nullptr, copies);

        if (underline || strikethrough)
        {
            GlyphQuad* dashFetched = FetchGlyph(strikethrough ? u'-' : u'_', code);
            if (!dashFetched)
                continue;
            const GlyphQuad d = *dashFetched;
            AddLineUvs(s, d, copies);
            AddQuadVerts(verts, penBefore, x, d.corner0.y - y, d.corner1.y - y, 0.0f, bold ? boldOffsets : nullptr,
                         copies);
            AddColours(s, 0, d.corner0.y, d.corner1.y, copies);
        }
    }
    // An early end (a glyph too wide for any line) leaves the last line as
    // it stands.
    if (!endedEarly && aligning && verts->count > firstVertex)
        AlignLine(verts, firstVertex, x - charSpacing);
    stack->Clear();
}

} // namespace Quenmoor
