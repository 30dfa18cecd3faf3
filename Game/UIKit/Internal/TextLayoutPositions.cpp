// UIText's character positions: caret stops, character boxes, the caret
// and selection rectangles, and the lookups from a point to a character.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/TextLayoutGlyphs.h"

#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// A line's positions move with its alignment.
void EndLine(UiKitList<Vector3>* list, int32_t& first, float x)
{
    if (!list)
        return;
    // The pen stands past the last glyph's spacing, which is taken off before aligning: two glyphs
    // of 10 with a spacing of 2 leave x at 24, and the line is aligned as 22 wide.
    if (UIText::lineAlignment != LineAlignment::Left && list->count > first)
        UIText::AlignLine(list, first, x - UIText::charSpacing);
    // Moves on under left alignment too, so the next call shifts only entries added after this
    // line.
    first = list->count;
}

// Corners go bottom left, top left, top right, bottom right. The highlight's two separate edges
// are added in the same order, so either way four entries make one quad.
void AddRect(UiKitList<Vector3>* list, float left, float right, float bottom, float top)
{
    list->Add(Vector3(left, bottom, 0));
    list->Add(Vector3(left, top, 0));
    list->Add(Vector3(right, top, 0));
    list->Add(Vector3(right, bottom, 0));
}

// Null and empty text both become the placeholder, so the callers go on to read its length and
// characters with no check of their own.
String* TextOrPlaceholder(String* text)
{
    return text && text->Length() > 0 ? text : UIText::PlaceholderText();
}

// BuildCaretAndSelection's state that its passes over a line carry on.
struct CaretPen
{
    // Where the next glyph starts, the spacing after the last one included.
    float x = 0;
    // The code the next glyph is kerned against, 0 for none.
    int32_t previous = 0;
    // The caret is asked for and not placed yet.
    bool caretPending = false;
    // A left edge is in the list and its right edge is still owed. Whoever adds the right edge
    // must clear this, or the quad is closed twice.
    bool highlighting = false;
    // The right edge of the last glyph placed, without its spacing; an open highlight is closed
    // here and not at the pen.
    Vector2 lastTop{0, 0};
    Vector2 lastBottom{0, 0};
};

// The highlight's edge where the selection starts or ends at i.
void MarkSelection(UiKitList<Vector3>* highlight, int32_t i, int32_t selStart, int32_t selEnd, float x, float bottom,
                   float top, CaretPen& pen)
{
    // The end is exclusive, so an empty selection opens nothing. With glyphs of 10, no spacing and
    // a selection from 1 to 3, the left edge is added at x 10 when i is 1, and the right edge at x
    // 30 when i is 3.
    if (i < selStart || i >= selEnd)
    {
        if (pen.highlighting)
        {
            highlight->Add(Vector3(pen.lastTop.x, pen.lastTop.y, 0));
            highlight->Add(Vector3(pen.lastBottom.x, pen.lastBottom.y, 0));
            pen.highlighting = false;
        }
    }
    else if (!pen.highlighting)
    {
        highlight->Add(Vector3(x, bottom, 0));
        highlight->Add(Vector3(x, top, 0));
        pen.highlighting = true;
    }
}

// BuildCaretAndSelection's steps over glyphs of the first codes on a line,
// without the symbol, pair and code questions, on locals: the caret placed
// where it falls, the selection's edges marked with a highlight. Stops at a
// line break, a control character, a markup bracket, a code past the table
// or a glyph past the line's end, which the general step takes. kUnit is a
// scale of 1 and no spacing: the width is the advance itself, and +0 leaves
// a sum with a width that is not 0 as it is.
template <bool kHighlight, bool kDirect, bool kUnit>
int32_t RunCaretLowCodes(const TextGlyphs& glyphs, const UIText::WrapEdge& edge, bool markup, const char16_t* chars,
                         int32_t i, int32_t length, int32_t end, int32_t selStart, int32_t selEnd, float bottom,
                         float top, UiKitList<Vector3>* caret, UiKitList<Vector3>* highlight, CaretPen& state)
{
    BitmapGlyph* const* lowCodes = glyphs.LowCodes();
    const float scale = glyphs.Scale();
    const float spacing = UIText::charSpacing;
    // Each way out of the loop passes the write back to the caller's state, so the general step
    // carries on from this pen.
    CaretPen pen = state;
    for (; i < length; ++i)
    {
        // Tested before the character is looked at, so a caret that falls on a stopping character
        // is placed here, and the cleared flag keeps the general step from adding it again. The
        // test is >= because a markup code or symbol can carry i over the end.
        if (pen.caretPending && i >= end)
        {
            AddRect(caret, pen.x - 1, pen.x + 1, bottom, top);
            pen.caretPending = false;
        }
        const char16_t ch = chars[i];
        if (ch < 32 || ch >= BitmapFontData::kLowCodes || (markup && ch == u'['))
            break;
        const BitmapGlyph* glyph = lowCodes[ch];
        // A missing glyph leaves the previous code alone, so the glyphs on both sides of it are
        // kerned as neighbours.
        if (!glyph)
            continue;
        float w;
        if (kUnit)
        {
            // Summed in whole units before the conversion: an advance of 8 with a kerning of -1
            // gives 7. A sum of 0 counts as no glyph, as in the general step.
            int32_t width = glyph->advance;
            if (glyph->kerning && pen.previous != 0)
                width += glyph->GetKerning(pen.previous);
            if (width == 0)
                continue;
            w = float(width);
        }
        else
        {
            w = TextGlyphs::LowCodeWidth(glyph, pen.previous, scale);
            if (w == 0)
                continue;
        }
        // Leaves before this glyph has touched the previous code, the highlight or the pen's x, so
        // the general step can measure it again with the same result and do the wrap.
        if (edge.PastAs<kDirect>(kUnit ? pen.x + w : pen.x + w + spacing))
            break;
        pen.previous = ch;
        if (kHighlight)
        {
            MarkSelection(highlight, i, selStart, selEnd, pen.x, bottom, top, pen);
            pen.lastBottom = Vector2(pen.x + w, bottom);
            pen.lastTop = Vector2(pen.x + w, top);
        }
        pen.x = kUnit ? pen.x + w : pen.x + w + spacing;
    }
    state = pen;
    return i;
}

} // namespace

// Fills two parallel lists: a stop at the left of a character with its index, and one at the right
// of a placed unit with the index after it. Two glyphs of 10 without spacing give x 0, 10, 10, 20
// with indices 0, 1, 1, 2. The height is the middle of the line, which lets FindNearestCharacter
// pick a line by y alone.
void UIText::CollectCaretStops(String* text, UiKitList<Vector3>* verts, UiKitList<int32_t>* indices)
{
    if (!verts || !indices)
        return;
    text = TextOrPlaceholder(text);
    RequestGlyphs(text);
    TextGlyphs glyphs;
    const WrapEdge edge;
    const float half = float(requestedSize) * scale * 0.5f;
    float x = 0;
    float y = 0;
    int32_t previous = 0;
    int32_t first = verts->count;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    for (int32_t i = 0; i < length; ++i)
    {
        // Added before the character is examined, so line breaks, control characters and the first
        // character of a markup code have a stop as well. A break's stop belongs to the line it
        // ends.
        verts->Add(Vector3(x, -y - half, 0));
        indices->Add(i);
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            EndLine(verts, first, x);
            previous = 0;
            x = 0;
            y += lineStep;
            continue;
        }
        if (ch < 32)
        {
            previous = 0;
            continue;
        }
        if (parseMarkup)
        {
            int32_t next = i;
            if (SkipMarkupCode(text, next))
            {
                // One short of the next character, as the loop's own step adds the one.
                i = next - 1;
                continue;
            }
        }
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        float w = glyphs.UnitWidth(text, i, previous, units, code, symbol);
        if (!symbol && w == 0)
        {
            i += units - 1;
            continue;
        }
        w += charSpacing;
        previous = symbol ? 0 : code;
        i += units - 1;
        float nx = x + w;
        if (edge.Past(nx))
        {
            // A unit too wide for an empty line ends the walk, since a further line would give it
            // no more room.
            if (x == 0)
                return;
            EndLine(verts, first, x);
            y += lineStep;
            nx = w;
        }
        verts->Add(Vector3(nx, -y - half, 0));
        // i is already on the unit's last character: a symbol of three characters at 4 has its
        // left stop at index 4 and its right one at 7.
        indices->Add(i + 1);
        x = nx;
    }
    EndLine(verts, first, x);
}

// Each placed unit adds one index and two corners, bottom left then top right, so box k has its
// corners at 2k and 2k + 1. The right edge takes in the spacing, so neighbours on a line touch:
// widths of 10 with a spacing of 2 give 0 to 12 and 12 to 24. Characters without width get no box.
void UIText::CollectCharacterBoxes(String* text, UiKitList<Vector3>* verts, UiKitList<int32_t>* indices)
{
    if (!verts || !indices)
        return;
    text = TextOrPlaceholder(text);
    RequestGlyphs(text);
    TextGlyphs glyphs;
    const WrapEdge edge;
    const float h = float(requestedSize) * scale;
    float x = 0;
    float y = 0;
    int32_t previous = 0;
    int32_t first = verts->count;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            EndLine(verts, first, x);
            previous = 0;
            x = 0;
            y += lineStep;
            continue;
        }
        if (ch < 32)
        {
            previous = 0;
            continue;
        }
        if (parseMarkup)
        {
            int32_t next = i;
            if (SkipMarkupCode(text, next))
            {
                i = next - 1;
                continue;
            }
        }
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        float w = glyphs.UnitWidth(text, i, previous, units, code, symbol);
        if (!symbol && w == 0)
        {
            i += units - 1;
            continue;
        }
        w += charSpacing;
        const float nx = x + w;
        if (edge.Past(nx))
        {
            // This also ends the retry below: a unit that still does not fit at x 0 would
            // otherwise be tried again for ever.
            if (x == 0)
                return;
            EndLine(verts, first, x);
            y += lineStep;
            x = 0;
            // The unit is measured afresh as the first of its line, without kerning against the
            // line above.
            previous = 0;
            --i; // the same character again, on the new line
            continue;
        }
        previous = symbol ? 0 : code;
        indices->Add(i);
        verts->Add(Vector3(x, -y - h, 0));
        verts->Add(Vector3(nx, -y, 0));
        x = nx;
        i += units - 1;
    }
    EndLine(verts, first, x);
}

// The caret goes at end, which may lie before start when the selection runs backwards; the
// highlight covers the sorted range. Either list may be null. The caret is one quad, the highlight
// at most one for each line it touches.
void UIText::BuildCaretAndSelection(String* text, int32_t start, int32_t end, UiKitList<Vector3>* caret,
                                    UiKitList<Vector3>* highlight)
{
    text = TextOrPlaceholder(text);
    RequestGlyphs(text);
    TextGlyphs glyphs;
    const WrapEdge edge;
    const int32_t selStart = std::min(start, end);
    const int32_t selEnd = std::max(start, end);
    const float h = float(requestedSize) * scale;
    // True while the caret's line is still to be aligned. It is cleared once that is done, so that
    // later lines do not shift the caret again.
    bool caretInUse = caret != nullptr;
    CaretPen pen;
    pen.caretPending = caretInUse;
    int32_t caretFirst = caret ? caret->count : 0;
    int32_t highlightFirst = highlight ? highlight->count : 0;
    float y = 0;
    const int32_t length = text->Length();
    const char16_t* chars = text->Chars();

    auto endLine = [&](int32_t i, float bottom, float top)
    {
        // The caret can be aligned only here, as the line's width is not known when it is placed.
        if (caretInUse && !pen.caretPending)
        {
            EndLine(caret, caretFirst, pen.x);
            caretInUse = false;
        }
        if (highlight)
        {
            // An open highlight is closed at the line's end, and the next selected glyph opens a
            // new quad. A selected break with none open gets a strip 2 wide, so that an empty line
            // shows as selected: two breaks at 3 and 4 under a selection from 3 to 5 give one
            // strip each.
            if (pen.highlighting)
            {
                highlight->Add(Vector3(pen.lastTop.x, pen.lastTop.y, 0));
                highlight->Add(Vector3(pen.lastBottom.x, pen.lastBottom.y, 0));
            }
            else if (i >= selStart && i < selEnd)
                AddRect(highlight, pen.x, pen.x + 2, bottom, top);
            EndLine(highlight, highlightFirst, pen.x);
            pen.highlighting = false;
        }
    };

    // A symbol may begin at an ordinary character, so with symbols in use each position has to go
    // through UnitWidth.
    const bool lowRuns = glyphs.UsesBitmapFont() && !glyphs.UsesSymbols();
    const bool markup = parseMarkup;

    for (int32_t i = 0; i < length; ++i)
    {
        if (lowRuns && glyphs.LowCodes())
        {
            using Run =
                int32_t (*)(const TextGlyphs&, const WrapEdge&, bool, const char16_t*, int32_t, int32_t, int32_t,
                            int32_t, int32_t, float, float, UiKitList<Vector3>*, UiKitList<Vector3>*, CaretPen&);
            // Ordered by the index below: 4 for a highlight, 2 for a direct edge, 1 for unit
            // width. A highlight with a direct edge at scale 1.5 takes entry 6, which is <true,
            // true, false>.
            static constexpr Run kRuns[8] = {
                &RunCaretLowCodes<false, false, false>, &RunCaretLowCodes<false, false, true>,
                &RunCaretLowCodes<false, true, false>,  &RunCaretLowCodes<false, true, true>,
                &RunCaretLowCodes<true, false, false>,  &RunCaretLowCodes<true, false, true>,
                &RunCaretLowCodes<true, true, false>,   &RunCaretLowCodes<true, true, true>,
            };
            const bool unit = glyphs.Scale() == 1.0f && charSpacing == 0.0f;
            // Returns the first character it could not take. The rest of the body handles that
            // one, and the next turn starts another run.
            i = kRuns[(highlight ? 4 : 0) + (edge.direct ? 2 : 0) + (unit ? 1 : 0)](
                glyphs, edge, markup, chars, i, length, end, selStart, selEnd, -y - h, -y, caret, highlight, pen);
            if (i >= length)
                break;
        }
        float bottom = -y - h;
        float top = -y;
        if (pen.caretPending && i >= end)
        {
            AddRect(caret, pen.x - 1, pen.x + 1, bottom, top);
            pen.caretPending = false;
        }
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            endLine(i, bottom, top);
            pen.previous = 0;
            pen.x = 0;
            y += lineStep;
            continue;
        }
        if (ch < 32)
        {
            pen.previous = 0;
            continue;
        }
        if (parseMarkup)
        {
            int32_t next = i;
            if (SkipMarkupCode(text, next))
            {
                i = next - 1;
                continue;
            }
        }
        int32_t units = 1;
        int32_t code = 0;
        BitmapSymbol* symbol = nullptr;
        const float w = glyphs.UnitWidth(text, i, pen.previous, units, code, symbol);
        if (!symbol && w == 0)
        {
            i += units - 1;
            continue;
        }
        pen.previous = symbol ? 0 : code;
        if (edge.Past(pen.x + w + charSpacing))
        {
            if (pen.x == 0)
                return;
            endLine(i, bottom, top);
            // Both were taken from y before the wrap; left as they were, this glyph's highlight
            // would be drawn on the line above.
            bottom -= lineStep;
            top -= lineStep;
            pen.x = 0;
            y += lineStep;
        }
        if (highlight)
        {
            MarkSelection(highlight, i, selStart, selEnd, pen.x, bottom, top, pen);
            pen.lastBottom = Vector2(pen.x + w, bottom);
            pen.lastTop = Vector2(pen.x + w, top);
        }
        pen.x = pen.x + w + charSpacing;
        i += units - 1;
    }
    // The last line has no break to end it, so it is finished here. A caret still pending has its
    // place at or past the text's end: for two glyphs and an end of 2 the loop sees only 0 and 1,
    // and the caret goes at the final pen.
    const float bottom = -y - h;
    const float top = -y;
    if (caretInUse)
    {
        if (pen.caretPending)
            AddRect(caret, pen.x - 1, pen.x + 1, bottom, top);
        EndLine(caret, caretFirst, pen.x);
    }
    if (highlight)
    {
        // The strip is for a selection that reaches the text's end with nothing open on the last
        // line: three characters ending in a break, selected from 0 to 3, show it on the empty
        // line after the break.
        if (pen.highlighting)
        {
            highlight->Add(Vector3(pen.lastTop.x, pen.lastTop.y, 0));
            highlight->Add(Vector3(pen.lastBottom.x, pen.lastBottom.y, 0));
        }
        else if (selStart < length && selEnd == length)
            AddRect(highlight, pen.x, pen.x + 2, bottom, top);
        EndLine(highlight, highlightFirst, pen.x);
    }
}

// Reads the lists CollectCharacterBoxes fills. Edges count as inside, so on an edge two boxes
// share the earlier one wins. A miss gives 0, the same as a hit on the first character.
int32_t UIText::FindCharacterInBoxes(UiKitList<Vector3>* verts, UiKitList<int32_t>* indices, Vector2 point)
{
    if (!verts || !indices)
        return 0;
    // An index without both corners is left out: 3 indices with 5 corners are searched as 2 boxes.
    const int32_t boxes = std::min(indices->count, verts->count / 2);
    for (int32_t k = 0; k < boxes; ++k)
    {
        const Vector3 low = (*verts)[2 * k];
        const Vector3 high = (*verts)[2 * k + 1];
        if (point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y)
            return (*indices)[k];
    }
    return 0;
}

// The nearest line comes first and x decides only within it. For a point at (50, -10), a stop at
// (0, -8) beats one at (50, -24), being 2 away in height against 14.
int32_t UIText::FindNearestCharacter(UiKitList<Vector3>* verts, UiKitList<int32_t>* indices, Vector2 point)
{
    if (!verts || !indices || verts->count == 0 || indices->count == 0)
        return 0;
    float bestDy = FLT_MAX;
    float bestDx = FLT_MAX;
    int32_t best = 0;
    const int32_t count = std::min(verts->count, indices->count);
    for (int32_t k = 0; k < count; ++k)
    {
        const Vector3 v = (*verts)[k];
        const float dy = std::fabs(point.y - v.y);
        if (dy > bestDy)
            continue;
        const float dx = std::fabs(point.x - v.x);
        // A nearer line replaces the x distance even by a larger one, as the old value belonged to
        // another line.
        if (dy < bestDy)
        {
            best = k;
            bestDy = dy;
            bestDx = dx;
        }
        else if (dx < bestDx)
        {
            best = k;
            bestDx = dx;
        }
    }
    // Both lists hold at least one entry here, so the starting choice of 0 is a valid position.
    return (*indices)[best];
}

} // namespace Quenmoor
