// UIText's line breaking, line alignment and glyph quads.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/TextLayoutGlyphs.h"
#include "Game/UIKit/UI/UIFont.h"

#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) && !defined(ORVEX_MATHS_SCALAR)
#include <emmintrin.h>
#define UIKIT_TEXT_SSE2 1
#else
#define UIKIT_TEXT_SSE2 0
#endif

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

// Wrap's output, built in characters kept between calls. Runs of the text
// that follow one another are joined and copied at once when something
// else is written (a run per word cost a call each); output that is the
// text itself from its start is never copied.
struct LineOut
{
    std::u16string& chars;
    const char16_t* source;
    int32_t sourceLength;
    // The run not yet copied: [runFrom, runTo) of the text.
    int32_t runFrom = 0;
    int32_t runTo = 0;
    // The first `same` characters written are the text's own, in place.
    size_t same = 0;

    void Flush()
    {
        if (runTo == runFrom)
            return;
        if (same == chars.size() && size_t(runFrom) == same)
            same += size_t(runTo - runFrom);
        chars.append(source + runFrom, size_t(runTo - runFrom));
        runFrom = runTo = 0;
    }
    void Copy(int32_t from, int32_t toInclusive)
    {
        if (toInclusive < from)
            return;
        if (runTo != runFrom && from == runTo)
        {
            runTo = toInclusive + 1;
            return;
        }
        Flush();
        runFrom = from;
        runTo = toInclusive + 1;
    }
    void Append(char16_t ch)
    {
        Flush();
        if (same == chars.size() && same < size_t(sourceLength) && source[same] == ch)
            ++same;
        chars.push_back(ch);
    }
    // BreakLine, or TurnTrailingSpaceIntoBreak when the count is kept.
    void Break(bool keepCharacterCount)
    {
        Flush();
        if (chars.size() >= 2 && UIText::IsSpaceCharacter(chars.back()))
        {
            chars.back() = u'\n';
            same = std::min(same, chars.size() - 1);
        }
        else if (!keepCharacterCount)
            Append(u'\n');
    }
    // The whole text, written in place and nothing else.
    bool IsWholeText() const { return chars.empty() && runFrom == 0 && runTo == sourceLength; }
};

// Wrap's state that a run of words carries on.
struct WrapState
{
    float remaining;
    int32_t previous;
    int32_t start;
    bool lineIsEmpty;
};

// Wrap's loop over a run of words with a bitmap font: characters that are
// neither breaks, codes nor ideographs, found in the table of the first
// codes, not of zero width and fitting the line only take their width off
// what remains, and a space that ends a word copies the word. Returns the
// first index that needs the general loop (a line break, a code, a space
// that starts a line or is dropped, an overflow, anything else), which
// measures it again exactly as the run would have. Ideographs have not been
// met (a space still ends a word). Made for a scale of 1 (the product is
// the advance itself, 0 exactly when the advance is) and no spacing (a
// width that is not 0 gains nothing from +0) without those steps.
template <bool kMarkup, bool kScaled, bool kSpaced>
int32_t RunWords(BitmapGlyph* const* lowCodes, float scale, float spacing, bool lastLine, String* text, int32_t offset,
                 int32_t length, WrapState& state, LineOut& out)
{
    const char16_t* chars = text->Chars();
    WrapState st = state;
    // Walked by pointer: the index is needed only at a word's end.
    const char16_t* at = chars + offset;
    const char16_t* const end = chars + length;
    for (; at < end; ++at)
    {
        const char16_t ch = *at;
        if (ch < 32 || ch >= BitmapFontData::kLowCodes || (kMarkup && ch == u'['))
            break;
        const BitmapGlyph* glyph = lowCodes[ch];
        if (!glyph)
            break;
        int32_t width = glyph->advance;
        // The list first: most glyphs have none.
        if (glyph->kerning && st.previous != 0)
            width += glyph->GetKerning(st.previous);
        float w;
        if (kScaled)
        {
            w = scale * float(width);
            if (w == 0)
                break;
        }
        else
        {
            if (width == 0)
                break;
            w = float(width);
        }
        if (kSpaced)
            w += spacing;
        const float after = st.remaining - w;
        // Rounded half to even, it is below 0 exactly when below -0.5.
        if (after < -0.5f)
            break;
        if (ch == u' ')
        {
            // On the last line a space that takes the line to its end is
            // left out: the general loop does that.
            const int32_t index = int32_t(at - chars);
            if (st.start >= index || (lastLine && after <= 0))
                break;
            out.Copy(st.start, index);
            st.lineIsEmpty = false;
            st.start = index + 1;
        }
        st.remaining = after;
        st.previous = ch;
    }
    state = st;
    return int32_t(at - chars);
}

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

int32_t UIText::WrapLineCount()
{
    if (wrapWidth < 1 || wrapHeight < 1 || lineStep < 1)
        return 0;
    const float height = lineLimit > 0 ? std::min(float(wrapHeight), lineStep * float(lineLimit)) : float(wrapHeight);
    const int32_t maxLines = lineLimit > 0 ? lineLimit : 1000000;
    return std::max(Mathf::FloorToInt(std::min(float(maxLines), height / lineStep) + 0.01f), 0);
}

bool UIText::Wrap(String* text, String*& result, bool keepCharacterCount)
{
    const int32_t maxLines = WrapLineCount();
    if (maxLines <= 0)
    {
        result = String::Empty();
        return false;
    }
    if (!text || text->Length() == 0)
        text = PlaceholderText();
    RequestGlyphs(text);
    TextGlyphs glyphs;
    const bool markup = parseMarkup;
    const float spacing = charSpacing;
    const float fullWidth = float(wrapWidth);
    lineChars.clear();
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    LineOut out{lineChars, chars, length};

    int32_t start = 0;
    int32_t lineCount = 1;
    float remaining = fullWidth;
    int32_t previous = 0;
    bool lineIsEmpty = true;
    bool fits = true;
    bool eastern = false;
    bool stopped = false;
    int32_t offset = 0;
    const float glyphScale = scale;
    const bool wordRuns = glyphs.UsesBitmapFont() && !emoticonsActive;
    using RunWordsFunction =
        int32_t (*)(BitmapGlyph* const*, float, float, bool, String*, int32_t, int32_t, WrapState&, LineOut&);
    static constexpr RunWordsFunction kRunWords[8] = {
        &RunWords<false, false, false>, &RunWords<false, false, true>, &RunWords<false, true, false>,
        &RunWords<false, true, true>,   &RunWords<true, false, false>, &RunWords<true, false, true>,
        &RunWords<true, true, false>,   &RunWords<true, true, true>,
    };
    const RunWordsFunction runWords =
        kRunWords[(markup ? 4 : 0) + (glyphScale != 1.0f ? 2 : 0) + (spacing != 0.0f ? 1 : 0)];
    for (; offset < length; ++offset)
    {
        if (wordRuns && !eastern && glyphs.LowCodes())
        {
            WrapState state{remaining, previous, start, lineIsEmpty};
            const bool lastLine = lineCount == maxLines;
            offset = runWords(glyphs.LowCodes(), glyphScale, spacing, lastLine, text, offset, length, state, out);
            remaining = state.remaining;
            previous = state.previous;
            start = state.start;
            lineIsEmpty = state.lineIsEmpty;
            if (offset >= length)
                break;
        }
        const char16_t ch = chars[offset];
        if (ch > 0x2FFF)
            eastern = true;
        if (ch == u'\n')
        {
            if (lineCount == maxLines)
                break;
            remaining = fullWidth;
            if (start < offset)
                out.Copy(start, offset);
            else
                out.Append(u'\n');
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            previous = 0;
            continue;
        }
        if (markup)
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
        float w = glyphs.UnitWidth(text, offset, previous, units, code, symbol);
        if (!symbol && w == 0)
        {
            offset += units - 1;
            continue;
        }
        w += spacing;
        remaining -= w;
        const bool space = IsSpaceCharacter(ch);
        if (space && !eastern && start < offset)
        {
            const bool dropSpace = lineCount == maxLines && remaining <= 0;
            out.Copy(start, dropSpace ? offset - 1 : offset);
            lineIsEmpty = false;
            start = offset + 1;
            previous = ch;
        }
        // Rounded half to even, it is below 0 exactly when below -0.5.
        if (remaining < -0.5f)
        {
            if (lineIsEmpty || lineCount == maxLines)
            {
                out.Copy(start, offset - 1);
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
                    remaining = fullWidth;
                }
                else
                {
                    start = offset;
                    remaining = fullWidth - w;
                }
            }
            else
            {
                lineIsEmpty = true;
                remaining = fullWidth;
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
        out.Copy(start, std::min(offset, length) - 1);
    // Unchanged, the text is its own wrapped text (strings do not change).
    if (out.IsWholeText())
        result = text;
    else
    {
        out.Flush();
        const size_t n = lineChars.size();
        if (n == 0)
            result = String::Empty();
        else if (size_t(length) == n &&
                 std::memcmp(chars + out.same, lineChars.data() + out.same, (n - out.same) * sizeof(char16_t)) == 0)
            result = text;
        else
            result = String::FromUtf16(lineChars.data(), int32_t(n));
    }
    return fits && (offset >= length || lineCount <= std::min(lineLimit, maxLines));
}

namespace
{

// Vertices [from, to) moved by pointer: indexing checks the storage at
// every vertex. A range past the storage raises where indexing would, the
// vertices before it moved.
template <bool kMoveY> void ShiftRange(UiKitList<Vector3>* verts, int32_t from, int32_t to, float dx, float dy)
{
    if (from >= to)
        return;
    if (from < 0)
        (void)(*verts)[from];
    const int32_t end = std::min(to, verts->Capacity());
    if (from < end)
    {
        Vector3* v = reinterpret_cast<Vector3*>(verts->items->RawData());
        int32_t i = from;
#if UIKIT_TEXT_SSE2
        // Four vertices as three four-float steps. A lane not moved gains
        // -0, which leaves every value (a zero of either sign included) as
        // it is, a signalling NaN aside (the layout writes none); a moved
        // lane is the scalar sum.
        const float dyOrKeep = kMoveY ? dy : -0.0f;
        const __m128 add0 = _mm_setr_ps(dx, dyOrKeep, -0.0f, dx);
        const __m128 add1 = _mm_setr_ps(dyOrKeep, -0.0f, dx, dyOrKeep);
        const __m128 add2 = _mm_setr_ps(-0.0f, dx, dyOrKeep, -0.0f);
        for (; i + 4 <= end; i += 4)
        {
            float* f = &v[i].x;
            _mm_storeu_ps(f, _mm_add_ps(_mm_loadu_ps(f), add0));
            _mm_storeu_ps(f + 4, _mm_add_ps(_mm_loadu_ps(f + 4), add1));
            _mm_storeu_ps(f + 8, _mm_add_ps(_mm_loadu_ps(f + 8), add2));
        }
#endif
        for (; i < end; ++i)
        {
            v[i].x += dx;
            if (kMoveY)
                v[i].y += dy;
        }
    }
    if (end < to)
        (void)(*verts)[std::max(end, from)];
}

} // namespace

void UIText::ShiftX(UiKitList<Vector3>* verts, int32_t from, int32_t to, float dx)
{
    ShiftRange<false>(verts, from, to, dx, 0.0f);
}

void UIText::ShiftXY(UiKitList<Vector3>* verts, int32_t from, int32_t to, float dx, float dy)
{
    ShiftRange<true>(verts, from, to, dx, dy);
}

void UIText::AlignLine(UiKitList<Vector3>* verts, int32_t firstVertex, float lineWidth)
{
    if (!verts)
        return;
    const float box = float(boxWidth);
    const int32_t count = verts->count;
    // The line's vertices by pointer: indexing checks the storage at every
    // vertex. A range past the storage raises where indexing would.
    auto shiftAll = [&](float shift) { ShiftX(verts, firstVertex, count, shift); };
    switch (lineAlignment)
    {
    case LineAlignment::Right:
    {
        const float shift = box - lineWidth;
        if (shift < 0)
            return;
        shiftAll(shift);
        return;
    }
    case LineAlignment::Center:
    {
        float shift = (box - lineWidth) * 0.5f;
        if (shift < 0)
            return;
        const bool oddFree = (RoundToInt(box - lineWidth) & 1) != 0;
        const bool oddBox = (RoundToInt(box) & 1) != 0;
        if (oddFree != oddBox)
            shift += 0.5f * scale;
        shiftAll(shift);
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
    // glyphRect's y + height, where a texture coordinate's v counts from.
    float uvTop = 1;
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

// A quad's four values, once or per bold copy (copies is at least 1).
template <class T>
[[gnu::always_inline]] inline void WriteQuad(T* out, const T& a, const T& b, const T& c, const T& d, int32_t copies)
{
    do
    {
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
        out += 4;
    } while (--copies > 0);
}

// The lists are filled a quad (or a bold glyph's four) at a time straight
// into their storage.
[[gnu::always_inline]] inline void AddQuadVerts(UiKitList<Vector3>* verts, float left, float right, float y0, float y1,
                                                float slant, const float* offsets, int32_t copies)
{
    Vector3* v = verts->AppendSlots(4 * copies);
    if (!offsets)
    {
        const float dx = 0.0f;
        const float dy = 0.0f;
        WriteQuad(v, Vector3(left - slant + dx, y0 + dy, 0), Vector3(left + slant + dx, y1 + dy, 0),
                  Vector3(right + slant + dx, y1 + dy, 0), Vector3(right - slant + dx, y0 + dy, 0), 1);
        return;
    }
    for (int32_t c = 0; c < copies; ++c, v += 4)
    {
        const float dx = offsets[c * 2];
        const float dy = offsets[c * 2 + 1];
        WriteQuad(v, Vector3(left - slant + dx, y0 + dy, 0), Vector3(left + slant + dx, y1 + dy, 0),
                  Vector3(right + slant + dx, y1 + dy, 0), Vector3(right - slant + dx, y0 + dy, 0), 1);
    }
}

// Pixel coordinates of a bitmap glyph become texture coordinates (uv0 and
// uv2 are converted, uv1 and uv3 made from them); a dynamic glyph's are used
// as they are.
[[gnu::always_inline]] inline void AddUvs(const FillState& s, const GlyphQuad& g, int32_t copies)
{
    if (!s.uvs)
        return;
    Vector2* u = s.uvs->AppendSlots(4 * copies);
    if (!s.bitmap)
    {
        WriteQuad(u, g.uv0, g.uv1, g.uv2, g.uv3, copies);
        return;
    }
    const float x0 = s.glyphRect.x + g.uv0.x * s.invX;
    const float x2 = s.glyphRect.x + g.uv2.x * s.invX;
    const float y0 = s.uvTop - g.uv0.y * s.invY;
    const float y2 = s.uvTop - g.uv2.y * s.invY;
    WriteQuad(u, Vector2(x0, y0), Vector2(x0, y2), Vector2(x2, y2), Vector2(x2, y0), copies);
}

// A one-texel strip of the dash, stretched under or through the glyph.
void AddLineUvs(const FillState& s, const GlyphQuad& d, int32_t copies)
{
    if (!s.uvs)
        return;
    float u0 = d.uv0.x;
    float u2 = d.uv2.x;
    float v0 = d.uv0.y;
    float v2 = d.uv2.y;
    if (s.bitmap)
    {
        u0 = s.glyphRect.x + u0 * s.invX;
        u2 = s.glyphRect.x + u2 * s.invX;
        v0 = s.uvTop - v0 * s.invY;
        v2 = s.uvTop - v2 * s.invY;
    }
    const float cu = (u0 + u2) * 0.5f;
    WriteQuad(s.uvs->AppendSlots(4 * copies), Vector2(cu, v0), Vector2(cu, v2), Vector2(cu, v2), Vector2(cu, v0),
              copies);
}

Color32 GradientAt(const FillState& s, float cornerY)
{
    const float t = s.gradientSpan != 0 ? (cornerY / s.scale + s.gradientSpan) / s.gradientSpan : 0.0f;
    return Color32(Color::Lerp(s.gLow, s.gHigh, t));
}

// The colours of a quad from bottom to top; a packed font's channel lifts
// its component.
[[gnu::always_inline]] inline void AddColours(const FillState& s, int32_t channel, float bottomY, float topY,
                                              int32_t copies)
{
    if (!s.colors)
        return;
    if (channel == 0 || channel == 15)
    {
        if (s.useGradient)
        {
            const Color32 low = GradientAt(s, bottomY);
            const Color32 high = GradientAt(s, topY);
            WriteQuad(s.colors->AppendSlots(4 * copies), low, high, high, low, copies);
        }
        else
            WriteQuad(s.colors->AppendSlots(4 * copies), s.c32, s.c32, s.c32, s.c32, copies);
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
    const Color32 c = Color32(col);
    WriteQuad(s.colors->AppendSlots(4 * copies), c, c, c, c, copies);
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

// What a run of plain glyphs needs: a bitmap font with its table of the
// first codes, all three lists, no gradient and no emoticons.
struct PlainRun
{
    BitmapGlyph* const* lowCodes = nullptr;
    float scale = 1;
    float spacing = 0;
    float fullWidth = 0;
    // A pen end rounds past a whole fullWidth below 2^23 exactly when it
    // passes fullWidth + 0.5, or equals it and the half rounds up to an even
    // fullWidth + 1: reaching limit, one comparison in place of the rounding.
    bool halfLimit = false;
    float limit = 0;
    float rectX = 0;
    float invX = 1;
    float uvTop = 1;
    float invY = 1;
    bool markup = false;
};

template <class T> T* EndOf(UiKitList<T>* list)
{
    return reinterpret_cast<T*>(list->items->RawData()) + list->count;
}

// FillGeometry's glyph path for a run of glyphs without style, script or
// underline in the current colour, the quads written straight into the
// lists' storage while it has room. It stops at the first character that
// needs more (a line break or control character, a markup bracket, a code
// past the table, a missing glyph or one of a packed channel, a wrap, lists
// full) and returns its index for the general loop: every value it writes
// is the one that loop would write. Without kSpaced the spacing is 0 and
// the glyphs unscaled: an advance, a converted integer, is never -0, so
// adding the spacing or +0 to it or to a sum of such values leaves it as
// it is, and those steps are left out.
template <bool kMarkup, bool kScaled, bool kHalfLimit, bool kSpaced>
int32_t RunPlainGlyphs(const PlainRun& run, Color32 colour, const char16_t* chars, int32_t i, int32_t length,
                       float& penX, float y, int32_t& previousCode, int32_t& lastCode, int32_t& lastPrevious,
                       UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* colors)
{
    if (!verts->items || !uvs->items || !colors->items)
        return i;
    const int32_t room =
        std::min({verts->Capacity() - verts->count, uvs->Capacity() - uvs->count, colors->Capacity() - colors->count}) /
        4;
    Vector3* v = EndOf(verts);
    Vector2* u = EndOf(uvs);
    Color32* c = EndOf(colors);
    // Everything in locals: the stores into the lists could otherwise alias
    // them and make every glyph read them again.
    BitmapGlyph* const* lowCodes = run.lowCodes;
    const float scale = run.scale;
    const float spacing = run.spacing;
    const float fullWidth = run.fullWidth;
    const float limit = run.limit;
    const float rectX = run.rectX;
    const float invX = run.invX;
    const float uvTop = run.uvTop;
    const float invY = run.invY;
#if UIKIT_TEXT_SSE2
    const __m128 uvScale = _mm_setr_ps(invX, invX, invY, invY);
    const __m128 uvBase = _mm_setr_ps(rectX, rectX, uvTop, uvTop);
    // Lanes kept by a mask: -1 keeps, 0 clears to +0.
    const __m128i extentMask = _mm_setr_epi32(0, -1, -1, 0);
    const __m128i offsetMask = _mm_setr_epi32(-1, 0, -1, -1);
    const __m128i negateMask = _mm_setr_epi32(0, 0, -1, -1);
    const __m128 secondLane = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0));
    const __m128 firstBottomTop = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, -1));
    const __m128 topRightTop = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, -1));
    const __m128 middleLanes = _mm_castsi128_ps(extentMask);
    const __m128 scales = _mm_set1_ps(scale);
    const __m128 zeros = _mm_setzero_ps();
    // The line's pen y, added negated: c - y and c + -y are the same sum.
    const __m128 lineY = _mm_set1_ps(-y);
    uint32_t colourBits;
    std::memcpy(&colourBits, &colour, sizeof(colourBits));
    const __m128i colours = _mm_set1_epi32(int32_t(colourBits));
#else
    // A quad's four colours, copied as one block.
    const Color32 colours[4] = {colour, colour, colour, colour};
#endif
    int32_t quads = 0;
    float x = penX;
    int32_t previous = previousCode;
    const int32_t first = i;
    for (; i < length; ++i)
    {
        const char16_t ch = chars[i];
        if (ch < 32 || ch >= BitmapFontData::kLowCodes || (kMarkup && ch == u'['))
            break;
        const BitmapGlyph* glyph = lowCodes[ch];
        if (!glyph || (glyph->channel != 0 && glyph->channel != 15))
            break;
        const int32_t kern = previous != 0 ? TextGlyphs::Kerning(glyph, previous) : 0;
        float advance = float(kern + glyph->advance);
        if (kScaled)
            advance *= scale;
        float w = advance;
        if (kSpaced && spacing < 0)
            w += spacing;
        const float end = x + w;
        if (kHalfLimit ? end >= limit : UIText::RoundHalfEven(end) > fullWidth)
            break;
        const float pen = x;
        if (ch == u' ')
        {
            previous = ch;
            x = kSpaced ? x + (advance + spacing) * 1.0f : x + advance;
            continue;
        }
        if (quads == room)
            break;
        previous = ch;
        x = kSpaced ? x + (advance + spacing) * 1.0f : x + advance;
#if UIKIT_TEXT_SSE2
        // The glyph's [x, y, width, height] and [offsetX, offsetY, ...].
        const __m128i cell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&glyph->x));
        const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&glyph->offsetX));
        // [kern + offsetX, width, -(offsetY + height), -offsetY], the
        // general path's integer sums, as floats: [c0x, width, c0y, c1y].
        const __m128i sums = _mm_add_epi32(
            _mm_add_epi32(_mm_and_si128(_mm_shuffle_epi32(offsets, _MM_SHUFFLE(1, 1, 0, 0)), offsetMask),
                          _mm_and_si128(_mm_shuffle_epi32(cell, _MM_SHUFFLE(0, 3, 2, 0)), extentMask)),
            _mm_cvtsi32_si128(kern));
        const __m128 ints = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_xor_si128(sums, negateMask), negateMask));
        // c1x = c0x + width in the second lane; the others gain +0, which
        // leaves a converted integer (never -0) as it is.
        __m128 corners = _mm_add_ps(ints, _mm_and_ps(_mm_shuffle_ps(ints, ints, _MM_SHUFFLE(0, 0, 0, 0)), secondLane));
        if (kScaled)
            corners = _mm_mul_ps(corners, scales);
        // [l, r, b, t]: each corner plus the pen (x, x, -y, -y), then + 0
        // as the general path adds its zero slant and bold offset (a -0
        // becomes +0).
        const __m128 pens = _mm_shuffle_ps(_mm_set1_ps(pen), lineY, _MM_SHUFFLE(0, 0, 0, 0));
        __m128 edges = _mm_add_ps(corners, pens);
        if (kSpaced)
            edges = _mm_add_ps(edges, zeros);
        // The quad's twelve floats: (l, b, 0) (l, t, 0) (r, t, 0) (r, b, 0).
        float* out = reinterpret_cast<float*>(v);
        _mm_storeu_ps(out, _mm_and_ps(_mm_shuffle_ps(edges, edges, _MM_SHUFFLE(0, 0, 2, 0)), firstBottomTop));
        _mm_storeu_ps(out + 4, _mm_and_ps(_mm_shuffle_ps(edges, edges, _MM_SHUFFLE(3, 1, 0, 3)), topRightTop));
        _mm_storeu_ps(out + 8, _mm_and_ps(edges, middleLanes));
        // The four sums below in four lanes, each the scalar product and
        // sum (the same bits): [gx, gx + gw, gy + gh, gy] scaled, then the
        // x lanes added to rectX and the y lanes taken from uvTop.
        const __m128i texels =
            _mm_add_epi32(_mm_shuffle_epi32(cell, _MM_SHUFFLE(1, 1, 0, 0)),
                          _mm_and_si128(_mm_shuffle_epi32(cell, _MM_SHUFFLE(0, 3, 2, 0)), extentMask));
        const __m128 scaled = _mm_mul_ps(_mm_cvtepi32_ps(texels), uvScale);
        // [ux0, ux2, uy0, uy2]
        const __m128 uvEdges =
            _mm_shuffle_ps(_mm_add_ps(uvBase, scaled), _mm_sub_ps(uvBase, scaled), _MM_SHUFFLE(3, 2, 1, 0));
        float* uv = reinterpret_cast<float*>(u);
        _mm_storeu_ps(uv, _mm_shuffle_ps(uvEdges, uvEdges, _MM_SHUFFLE(3, 0, 2, 0)));
        _mm_storeu_ps(uv + 4, _mm_shuffle_ps(uvEdges, uvEdges, _MM_SHUFFLE(2, 1, 3, 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c), colours);
#else
        const int32_t gx = glyph->x;
        const int32_t gy = glyph->y;
        const int32_t gw = glyph->width;
        const int32_t gh = glyph->height;
        const int32_t offsetY = glyph->offsetY;
        float c0x = float(kern + glyph->offsetX);
        float c0y = float(-offsetY - gh);
        float c1x = c0x + float(gw);
        float c1y = float(-offsetY);
        if (kScaled)
        {
            c0x *= scale;
            c0y *= scale;
            c1x *= scale;
            c1y *= scale;
        }
        // The general path's corners with no slant and no bold offset: x - 0
        // + 0 and x + 0 + 0 are both x + 0 (a -0 becomes +0 either way).
        const float l = (c0x + pen) + 0.0f;
        const float r = (c1x + pen) + 0.0f;
        const float b = (c0y - y) + 0.0f;
        const float t = (c1y - y) + 0.0f;
        v[0] = Vector3(l, b, 0);
        v[1] = Vector3(l, t, 0);
        v[2] = Vector3(r, t, 0);
        v[3] = Vector3(r, b, 0);
        const float ux0 = rectX + float(gx) * invX;
        const float ux2 = rectX + float(gx + gw) * invX;
        const float uy0 = uvTop - float(gy + gh) * invY;
        const float uy2 = uvTop - float(gy) * invY;
        u[0] = Vector2(ux0, uy0);
        u[1] = Vector2(ux0, uy2);
        u[2] = Vector2(ux2, uy2);
        u[3] = Vector2(ux2, uy0);
        std::memcpy(c, colours, sizeof(colours));
#endif
        v += 4;
        u += 4;
        c += 4;
        ++quads;
    }
    verts->count += 4 * quads;
    uvs->count += 4 * quads;
    colors->count += 4 * quads;
    penX = x;
    // Every character from first to i was placed: the last one and the one
    // before it are the glyph fetched last and its previous code.
    if (i > first)
    {
        lastCode = chars[i - 1];
        lastPrevious = i - 1 > first ? chars[i - 2] : previousCode;
    }
    previousCode = previous;
    return i;
}

} // namespace

void UIText::FillGeometry(String* text, UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* colors)
{
    if (!text || text->Length() == 0 || !verts)
        return;
    int32_t firstVertex = verts->count;
    RequestGlyphs(text);
    TextGlyphs glyphs;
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
        s.uvTop = s.glyphRect.y + s.glyphRect.height;
    }

    // Settings read once: nothing below changes them, and the stores into
    // the lists would make the compiler read them again at every glyph.
    const float spacing = charSpacing;
    const float step = lineStep;
    const float glyphScale = scale;
    const float fullWidth = float(wrapWidth);
    const float scriptOffset = float(requestedSize) * glyphScale;
    const float italicSize = float(requestedSize);
    const bool markup = parseMarkup;
    const bool premultiply = premultiplyAlpha;
    const bool symbols = emoticonsActive;
    int32_t scriptMode = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool ignoreTint = false;
    float x = 0;
    float y = 0;
    int32_t previous = 0;
    // The glyphs are read into locals; the shared record gets the last one
    // at the end, as if every glyph had gone through it.
    int32_t lastCode = -1;
    int32_t lastPrevious = 0;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    const bool aligning = lineAlignment != LineAlignment::Left;
    bool endedEarly = false;

    PlainRun run;
    const bool plainRuns = s.bitmap && uvs && colors && !useGradient && !symbols;
    if (plainRuns)
    {
        run.scale = glyphScale;
        run.spacing = spacing;
        run.fullWidth = fullWidth;
        run.rectX = s.glyphRect.x;
        run.invX = s.invX;
        run.uvTop = s.uvTop;
        run.invY = s.invY;
        run.markup = markup;
        run.halfLimit = WrapLimit(run.limit);
    }
    // The run's variants: markup brackets looked for, glyphs scaled, the
    // limit compared directly.
    using RunFunction =
        int32_t (*)(const PlainRun&, Color32, const char16_t*, int32_t, int32_t, float&, float, int32_t&, int32_t&,
                    int32_t&, UiKitList<Vector3>*, UiKitList<Vector2>*, UiKitList<Color32>*);
    // A scaled glyph may come out -0: those take the spaced steps.
    static constexpr RunFunction kRuns[12] = {
        &RunPlainGlyphs<false, false, false, false>, &RunPlainGlyphs<false, false, true, false>,
        &RunPlainGlyphs<false, false, false, true>,  &RunPlainGlyphs<false, false, true, true>,
        &RunPlainGlyphs<false, true, false, true>,   &RunPlainGlyphs<false, true, true, true>,
        &RunPlainGlyphs<true, false, false, false>,  &RunPlainGlyphs<true, false, true, false>,
        &RunPlainGlyphs<true, false, false, true>,   &RunPlainGlyphs<true, false, true, true>,
        &RunPlainGlyphs<true, true, false, true>,    &RunPlainGlyphs<true, true, true, true>,
    };
    const int32_t sizing = run.scale != 1.0f ? 2 : run.spacing != 0.0f ? 1 : 0;
    const RunFunction runGlyphs = kRuns[(run.markup ? 6 : 0) + sizing * 2 + (run.halfLimit ? 1 : 0)];

    auto wrapLine = [&]()
    {
        if (aligning && verts->count > firstVertex)
            AlignLine(verts, firstVertex, x - spacing);
        firstVertex = verts->count;
    };

    for (int32_t i = 0; i < length; ++i)
    {
        if (plainRuns && !bold && !italic && !underline && !strikethrough && scriptMode == 0 &&
            (run.lowCodes = glyphs.LowCodes()) != nullptr)
        {
            i = runGlyphs(run, s.c32, chars, i, length, x, y, previous, lastCode, lastPrevious, verts, uvs, colors);
            if (i >= length)
                break;
        }
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            if (aligning)
            {
                AlignLine(verts, firstVertex, x - spacing);
                firstVertex = verts->count;
            }
            previous = 0;
            x = 0;
            y += step;
            continue;
        }
        if (ch < 32)
            continue;
        if (markup)
        {
            int32_t next = i;
            if (ParseMarkupCode(text, next, stack, premultiply, scriptMode, bold, italic, underline, strikethrough,
                                ignoreTint))
            {
                ApplyMarkupColour(s, stack, ignoreTint);
                i = next - 1;
                continue;
            }
        }
        BitmapSymbol* symbol = symbols ? FindSymbolAt(text, i, length) : nullptr;
        if (symbol)
        {
            float left = x + float(symbol->get_offsetX()) * glyphScale;
            float right = left + float(symbol->get_width()) * glyphScale;
            float top = -(y + float(symbol->get_offsetY()) * glyphScale);
            float bottom = top - float(symbol->get_height()) * glyphScale;
            const float advance = float(symbol->get_advance()) * glyphScale;
            if (RoundHalfEven(x + advance) > fullWidth)
            {
                if (x == 0)
                {
                    endedEarly = true;
                    break;
                }
                wrapLine();
                left -= x;
                right -= x;
                top -= step;
                bottom -= step;
                x = 0;
                y += step;
            }
            AddEmoticon(s, symbol, left, right, bottom, top);
            x += spacing + advance;
            i += std::max(symbol->get_length(), 1) - 1;
            previous = 0;
            continue;
        }
        int32_t units = 1;
        const int32_t code = CodeAt(text, i, units);
        i += units - 1;
        GlyphQuad g;
        if (!glyphs.Fetch(code, previous, g))
            continue;
        lastCode = code;
        lastPrevious = previous;
        if (scriptMode != 0)
        {
            g.corner0 = g.corner0 * 0.75f;
            g.corner1 = g.corner1 * 0.75f;
            const float move = scriptMode == 1 ? -0.4f * scriptOffset : 0.05f * scriptOffset;
            g.corner0.y += move;
            g.corner1.y += move;
        }
        float left = g.corner0.x + x;
        float right = g.corner1.x + x;
        float y0 = g.corner0.y - y;
        float y1 = g.corner1.y - y;
        float w = g.advance;
        if (spacing < 0)
            w += spacing;
        float penBefore = x;
        if (RoundHalfEven(x + w) > fullWidth)
        {
            if (x == 0)
            {
                endedEarly = true;
                break;
            }
            wrapLine();
            left -= x;
            right -= x;
            y0 -= step;
            y1 -= step;
            x = 0;
            penBefore = 0;
            y += step;
        }
        previous = code;
        x += (g.advance + spacing) * (scriptMode != 0 ? 0.75f : 1.0f);
        if (IsSpaceCharacter(code) && !underline && !strikethrough)
            continue;

        const int32_t copies = bold ? 4 : 1;
        AddUvs(s, g, copies);
        AddColours(s, g.channel, g.corner0.y, g.corner1.y, copies);
        const float slant = italic ? italicSize * 0.1f * ((y1 - y0) / italicSize) : 0.0f;
        AddQuadVerts(verts, left, right, y0, y1, slant, bold ? boldOffsets : nullptr, copies);

        if (underline || strikethrough)
        {
            const int32_t dash = strikethrough ? u'-' : u'_';
            GlyphQuad d;
            if (!glyphs.Fetch(dash, code, d))
                continue;
            lastCode = dash;
            lastPrevious = code;
            AddLineUvs(s, d, copies);
            AddQuadVerts(verts, penBefore, x, d.corner0.y - y, d.corner1.y - y, 0.0f, bold ? boldOffsets : nullptr,
                         copies);
            AddColours(s, 0, d.corner0.y, d.corner1.y, copies);
        }
    }
    // An early end (a glyph too wide for any line) leaves the last line as
    // it stands.
    if (!endedEarly && aligning && verts->count > firstVertex)
        AlignLine(verts, firstVertex, x - spacing);
    stack->Clear();
    if (lastCode >= 0)
        glyphs.Fetch(lastCode, lastPrevious, scratchGlyph);
}

} // namespace Quenmoor
