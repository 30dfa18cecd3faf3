/*
 * Places one text along a pen that starts at 0 and writes four vertices per character into the
 * caller's buffer. Prepare must run first: it scales the tag sizes, sizes the arrays and sets the
 * character limit. Layout then walks the characters with a stack of formats. Glyphs are written on
 * the current line at once, and a word that overflows is shifted to the next line afterwards.
 * Alignment and baseline shifts come when a line closes, so positions are final only after Layout
 * returns.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kSpace = 32;

// The default vertex with its position, first coordinate and colour.
inline void WriteVertex(UIVertex& v, const Vector3f& position, const Vector2f& uv, ColorRGBA32 color)
{
    v.position = position;
    v.normal = Vector3f(0, 0, -1);
    v.color = color;
    v.uv0 = uv;
    v.uv1 = Vector2f(0, 0);
    v.tangent = Vector4f(1, 0, 0, -1);
}
} // namespace

TextMeshGenerator::TextMeshGenerator(const TextMeshGeneratorSettings& settings) : m_Settings(settings)
{
    if (settings.text != nullptr && settings.length > 0)
        m_Text.assign(settings.text, settings.text + settings.length);
    // The text was copied, so the caller's buffer may go away after construction. The font and the
    // output are still borrowed until Layout is done.
    m_Settings.text = nullptr;
    const int size = settings.size != 0 ? settings.size : (settings.font ? settings.font->GetFontSize() : 0);
    m_PixelSize = int(std::floor(float(size) * settings.sizeRatio + 0.5f));
    TextFormatState base;
    base.fontStyle = settings.fontStyle;
    base.color = settings.color;
    base.size = m_PixelSize;
    base.material = 0;
    m_Stack.push_back(base);
}

float TextMeshGenerator::Round(float value) const
{
    return m_Settings.roundToPixels ? std::floor(value + 0.5f) : value;
}

// The answer also depends on the font and lineSpacingScale but is kept by size alone, so both must
// stay unchanged while the generator lives.
float TextMeshGenerator::SizedLineHeight(int size) const
{
    // Asked once per character: the last answer is kept.
    if (size == m_LastHeightSize)
        return m_LastHeight;
    m_LastHeightSize = size;
    m_LastHeight = ComputeLineHeight(size);
    return m_LastHeight;
}

// Scales the font's line spacing from the font's own size: 20 at size 16 becomes 40 at size 32. If
// either size is 0, the spacing is taken unscaled.
float TextMeshGenerator::ComputeLineHeight(int size) const
{
    const TextRendering::Font& font = *m_Settings.font;
    const int fontSize = font.GetFontSize();
    float h = font.GetLineSpacing();
    if (size != 0 && fontSize != 0)
        h = font.GetLineSpacing() * float(std::min(size, kMaxFontSize)) / float(fontSize);
    return Round(h * m_Settings.lineSpacingScale);
}

// Returns whether one base line fits the height, and Layout carries that answer on in m_Fits.
// Needs a non-null font.
bool TextMeshGenerator::Prepare()
{
    TextRendering::Font& font = *m_Settings.font;
    const int length = int(m_Text.size());
    if (m_Settings.richText && length > 0)
        ParseRichText(m_Text.data(), length, m_Changes);
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
        {
            change.size = change.size != 0
                              ? int(float(change.size) * m_Settings.sizeScale * m_Settings.sizeRatio)
                              : int(float(m_PixelSize) * m_Settings.sizeScale);
            m_MinTagSize = std::min(m_MinTagSize, change.size);
        }
        if (change.flags & (kFormatMaterial | kFormatQuad))
        {
            // A negative index would select no list either.
            if (change.material >= kMaxTextMeshMaterials || change.material < 0)
            {
                char message[96];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.",
                              kMaxTextMeshMaterials);
                LogWarning(message);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    SetDisableImmediateDestruction(true);
    const uint16_t space = kSpace;
    font.EnsureCharacters(&space, 1, m_PixelSize, m_Settings.fontStyle, nullptr);
    const std::vector<TextFormatChange> changes = m_Changes;
    font.EnsureCharacters(m_Text.data(), length, m_PixelSize, m_Settings.fontStyle, &changes);
    SetDisableImmediateDestruction(false);

    m_TabWidth = int(float(m_Settings.tabSize) * font.GetCharacterAdvance(kSpace, m_PixelSize, m_Settings.fontStyle));
    // PlaceTab divides by this width, so it must not be 0.
    if (m_TabWidth == 0)
        m_TabWidth = 4;

    // Taking the smallest size in use lets a line of only small tagged text stay low. Larger
    // characters raise m_LineHeight as they are placed.
    m_BaseLineHeight = SizedLineHeight(std::min(m_PixelSize, m_MinTagSize));
    m_LineHeight = m_BaseLineHeight;

    // In 64 bits: a short or absurd output length gives no room instead of
    // a wrapped capacity.
    const int64_t capacity = m_Settings.output != nullptr && m_Settings.outputLength >= 4
                                 ? (m_Settings.outputLength - 4) / 4
                                 : -1;
    m_NoRoom = capacity < 0;
    int64_t count = std::min<int64_t>(length, std::max<int64_t>(capacity, 0));
    // Indices are 16 bits wide: 16382 characters need 65532 vertices and pass, while 16383 need
    // 65536 and are cut to the limit.
    if (count * 4 + 4 > 65535)
    {
        LogError("String too long for TextMeshGenerator. Cutting off characters.");
        count = kMaxTextMeshCharacters;
    }
    m_CharCount = int(count);
    m_Positions.assign(size_t(m_CharCount) + 1, Vector2f(0, 0));
    m_Advances.assign(size_t(m_CharCount) + 1, 0.0f);
    m_Heights.assign(size_t(m_CharCount) + 1, m_BaseLineHeight);
    m_Indices[0].reserve(size_t(m_CharCount) * 6);
    const auto& pairs = font.GetKerningValues().pairs;
    m_Kerning = pairs.empty() ? nullptr : &pairs;
    m_WritePosition = 0;
    m_Fits = m_BaseLineHeight <= m_Settings.extentsHeight;
    return m_Fits;
}

// Fills the vertex slot of a character that shows nothing, with four equal corners and no
// triangles. Without it character i would no longer own vertices 4i to 4i + 3, and Offset would
// move the wrong quads.
void TextMeshGenerator::WriteDegenerateQuad()
{
    if (int64_t(m_WritePosition) + 4 > m_Settings.outputLength)
        return;
    UIVertex* v = m_Settings.output + m_WritePosition;
    const Vector3f at(m_CursorX, m_CursorY, 0.0f);
    for (int i = 0; i < 4; ++i)
        WriteVertex(v[i], at, Vector2f(0, 0), ColorRGBA32(255, 255, 255, 255));
    m_WritePosition += 4;
}

void TextMeshGenerator::AddQuadIndices(int material, int base)
{
    std::vector<uint16_t>& list = m_Indices[material];
    const uint16_t b = uint16_t(base);
    list.push_back(uint16_t(b + 1));
    list.push_back(uint16_t(b + 2));
    list.push_back(b);
    list.push_back(uint16_t(b + 2));
    list.push_back(uint16_t(b + 3));
    list.push_back(b);
}

// Carries out the changes that start at or before index and moves index past their tag characters,
// which take no width but keep a vertex slot: start 0 and length 3 take index from 0 to 3. Tags
// that follow directly are handled in the same call.
void TextMeshGenerator::ApplyFormatChanges(int& index)
{
    if (m_NextChange >= m_Changes.size())
    {
        m_Heights[size_t(index)] = SizedLineHeight(Top().size);
        return;
    }
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= index)
    {
        const TextFormatChange& change = m_Changes[m_NextChange++];
        const int64_t target = int64_t(index) + std::max(change.length, 0);
        const int end = int(std::min<int64_t>(target, m_CharCount));
        for (; index < end; ++index)
        {
            m_Positions[size_t(index)] = Vector2f(m_CursorX, m_CursorY);
            m_Advances[size_t(index)] = 0.0f;
            m_Heights[size_t(index)] = m_LineHeight;
            WriteDegenerateQuad();
        }
        // The text was cut inside this tag, so its format is not applied and only the end of the
        // text is left to lay out.
        if (target > m_CharCount)
        {
            index = m_CharCount;
            m_Heights[size_t(index)] = m_LineHeight;
            return;
        }
        ApplyFormatChangeToStack(m_Stack, change);
        // The quad takes over the slot just written for the tag's last character, so no extra
        // vertices appear. The change must already be applied, because size, colour and material
        // are read from the top of the stack. With ascent 12, font size 16 and size 32, h is 24,
        // and quadWidth 2 with quadHeight 1 makes w 48.
        if ((change.flags & kFormatQuad) && !(change.flags & kFormatClosingTag) && index > 0 &&
            m_WritePosition >= 4)
        {
            const TextRendering::Font& font = *m_Settings.font;
            const float ascent = font.GetAscent();
            const int fontSize = font.GetFontSize();
            const int size = Top().size != 0 ? Top().size : fontSize;
            const float h = fontSize != 0 ? ascent * (float(size) / float(fontSize)) : ascent;
            const float w = change.quadHeight != 0.0f ? h * change.quadWidth / change.quadHeight : 0.0f;
            const float top = m_CursorY + ascent - h;
            const float bottom = m_CursorY + ascent;
            UIVertex* v = m_Settings.output + (m_WritePosition - 4);
            const float qx = change.quadX, qy = change.quadY, qw = change.quadWidth, qh = change.quadHeight;
            const Vector3f corners[4] = {Vector3f(m_CursorX, top, 0), Vector3f(m_CursorX + w, top, 0),
                                         Vector3f(m_CursorX + w, bottom, 0), Vector3f(m_CursorX, bottom, 0)};
            const Vector2f uvs[4] = {Vector2f(qx, qy + qh), Vector2f(qx + qw, qy + qh), Vector2f(qx + qw, qy),
                                     Vector2f(qx, qy)};
            for (int i = 0; i < 4; ++i)
                WriteVertex(v[i], corners[i], uvs[i], Top().color);
            m_CursorX += m_Settings.roundToPixels ? std::floor(w + 0.5f) : w;
            m_LineWidth = m_CursorX;
            m_LineHeight = std::max(m_LineHeight, h);
            AddQuadIndices(Top().material, m_WritePosition - 4);
        }
    }
    m_Heights[size_t(index)] = SizedLineHeight(Top().size);
}

// Covers first to last inclusive and gives 0 for an empty range. The first height is taken as it
// is, so heights of -5 and -3 give -3 and not 0.
float TextMeshGenerator::MaxHeight(int first, int last) const
{
    float h = 0.0f;
    bool any = false;
    for (int i = std::max(first, 0); i <= last && i <= m_CharCount; ++i)
    {
        h = any ? std::max(h, m_Heights[size_t(i)]) : m_Heights[size_t(i)];
        any = true;
    }
    return h;
}

// Moves the cursor positions and vertices of first to last inclusive together, so the two never
// drift apart. With last below first nothing moves.
void TextMeshGenerator::Offset(int first, int last, float dx, float dy)
{
    first = std::max(first, 0);
    last = std::min(last, m_CharCount);
    for (int i = first; i <= last; ++i)
    {
        m_Positions[size_t(i)].x += dx;
        m_Positions[size_t(i)].y += dy;
        for (int k = 4 * i; k < 4 * i + 4 && k < m_WritePosition; ++k)
        {
            m_Settings.output[k].position.x += dx;
            m_Settings.output[k].position.y += dy;
        }
    }
}

void TextMeshGenerator::AlignLine(float width, int first, int last)
{
    if (m_Settings.alignment == 1)
        Offset(first, last, m_Settings.roundToPixels ? std::floor(-width / 2 + 0.5f) : -width / 2, 0.0f);
    else if (m_Settings.alignment == 2)
        Offset(first, last, -width, 0.0f);
}

// Shifts a closed line vertically to suit its height. For a dynamic font the ascent decides: if
// ScaleToFontSize returns 32 for a font size of 16, an ascent of 12 moves the line down by 12. The
// spacing scale is divided out first, so wider spacing alone does not count as larger text.
void TextMeshGenerator::ApplyBaselineOffset(float lineHeight, int first, int last)
{
    const TextRendering::Font& font = *m_Settings.font;
    float offset;
    if (!font.IsDynamic())
        offset = lineHeight - m_BaseLineHeight;
    else
    {
        const float r = m_Settings.lineSpacingScale != 0.0f ? lineHeight / m_Settings.lineSpacingScale : 0.0f;
        const float s = font.ScaleToFontSize(r);
        // A font without a size has no scale to compare with.
        offset = font.GetFontSize() != 0 ? Round(font.GetAscent() * (s / float(font.GetFontSize()) - 1.0f)) : 0.0f;
    }
    if (offset != 0.0f && std::isfinite(offset))
        Offset(first, last, 0.0f, offset);
}

// Writes the glyph at the pen, then checks the width. On overflow the current word moves to a new
// line. When no further line fits and overflowing text is not kept, the glyph is taken back and
// false ends the layout.
bool TextMeshGenerator::PlaceCharacter(int index, uint16_t c)
{
    TextRendering::Font& font = *m_Settings.font;
    const TextFormatState& top = Top();
    Rectf uv(0, 0, 0, 0), vert(0, 0, 0, 0);
    bool flipped = false;
    font.GetCharacterQuad(c, top.size, top.fontStyle, uv, vert, flipped);
    float advance = font.GetCharacterAdvance(c, top.size, top.fontStyle);
    if (m_Settings.roundToPixels)
    {
        advance = std::floor(advance + 0.5f);
        vert = Rectf(std::floor(vert.x + 0.5f), std::floor(vert.y + 0.5f), std::floor(vert.width + 0.5f),
                     std::floor(vert.height + 0.5f));
    }
    m_Advances[size_t(index)] = advance;

    if (m_Kerning != nullptr && m_PreviousChar != -1)
    {
        const std::pair<uint16_t, uint16_t> key(uint16_t(m_PreviousChar), c);
        const auto& pairs = *m_Kerning;
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& entry, const auto& k) { return entry.first < k; });
        if (it != pairs.end() && it->first == key)
        {
            float k = it->second;
            const int fontSize = font.GetFontSize();
            // Kerning follows the base pixel size, not that of a size tag: -2 at font size 16
            // becomes -4 at 32.
            if (m_PixelSize != 0 && fontSize != 0)
                k = Round(k * float(m_PixelSize) / float(fontSize));
            m_CursorX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    const int base = m_WritePosition;
    if (int64_t(base) + 4 <= m_Settings.outputLength)
    {
        UIVertex* v = m_Settings.output + base;
        const float x = m_CursorX, y = m_CursorY;
        const Vector3f corners[4] = {Vector3f(x + vert.x, y - vert.y, 0), Vector3f(x + vert.x + vert.width, y - vert.y, 0),
                                     Vector3f(x + vert.x + vert.width, y - (vert.y + vert.height), 0),
                                     Vector3f(x + vert.x, y - (vert.y + vert.height), 0)};
        Vector2f uvs[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height),
                           Vector2f(uv.x + uv.width, uv.y), Vector2f(uv.x, uv.y)};
        if (flipped)
            std::swap(uvs[0], uvs[2]);
        for (int i = 0; i < 4; ++i)
            WriteVertex(v[i], corners[i], uvs[i], top.color);
        m_WritePosition += 4;
        AddQuadIndices(top.material, base);
    }

    m_LineHeight = std::max(m_LineHeight, m_Heights[size_t(index)]);

    const float width = m_Settings.extentsWidth;
    if (width > 0.0f && m_CursorX + advance > width)
    {
        // The word began with the line, so no space or tab offers a break. It is split in front of
        // this character instead.
        if (m_WordStart == m_LineStart)
        {
            m_WordStart = index;
            m_WordWidth = 0.0f;
            m_WordEndX = m_NextWordX = m_CursorX;
            m_FirstSpace = m_LineStart;
        }
        float prevHeight = m_WordStart > m_LineStart ? MaxHeight(m_LineStart, m_WordStart - 1)
                                                     : m_Heights[size_t(m_LineStart)];
        const float newHeight = std::max(m_BaseLineHeight, MaxHeight(m_WordStart, index));
        bool stop = false;
        if (m_CursorY + prevHeight + newHeight > m_Settings.extentsHeight)
        {
            m_Fits = false;
            if (!m_Settings.keepOverflowingText)
            {
                // The part of the word already placed stays on this line: if the w of "one two"
                // overflows, "one t" remains.
                prevHeight = MaxHeight(m_LineStart, index - 1);
                stop = true;
            }
        }
        ApplyBaselineOffset(prevHeight, m_LineStart, (stop ? index : m_WordStart) - 1);
        m_Lines.push_back(TextLineRecord{m_LineStart, prevHeight});
        if (stop)
        {
            // The character is dropped with its triangles, so no index
            // refers past the vertices written.
            if (m_WritePosition == base + 4)
            {
                m_WritePosition = base;
                std::vector<uint16_t>& list = m_Indices[top.material];
                list.resize(list.size() - 6);
            }
            AlignLine(m_CursorX - m_TrailingWidth, m_LineStart, index - 1 - m_TrailingSpaces);
            m_MaxLineWidth = std::max(m_MaxLineWidth, m_CursorX);
            m_CursorY += prevHeight;
            return false;
        }
        // m_WordEndX leaves out the spaces before the break, so they do not push centred or
        // right-aligned text aside.
        AlignLine(m_WordEndX, m_LineStart, m_WordStart - 1);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_NextWordX);
        m_CursorY += prevHeight;
        // The word moves with this character included: if it starts at 60 and the pen is at 95,
        // the pen goes on from 35. The width is not tested again, so a character wider than the
        // box is still placed.
        Offset(m_WordStart, index, -m_NextWordX, prevHeight);
        m_CursorX -= m_NextWordX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_FirstSpace = m_WordStart;
        m_NextWordX = 0.0f;
    }

    m_CursorX += advance;
    m_WordWidth += advance;
    m_LineWidth += advance;
    m_TrailingWidth = 0.0f;
    m_TrailingSpaces = 0;
    m_PreviousChar = c;
    return true;
}

// A space does not wrap but marks where the next word starts, so spaces can hang past the width.
// After a word ending at 40, two spaces of 5 leave m_WordEndX at 40 and m_NextWordX at 50.
void TextMeshGenerator::PlaceSpace(int index)
{
    WriteDegenerateQuad();
    const float advance = m_Settings.font->GetCharacterAdvance(kSpace, Top().size, Top().fontStyle);
    m_Advances[size_t(index)] = advance;
    if (m_TrailingWidth == 0.0f)
    {
        m_WordEndX = m_CursorX;
        m_FirstSpace = index;
    }
    m_TrailingWidth += advance;
    ++m_TrailingSpaces;
    m_LineWidth += advance;
    m_WordStart = index + 1;
    m_WordWidth = 0.0f;
    m_NextWordX = m_CursorX + advance;
    m_CursorX += advance;
}

// m_CursorY is left to the callers, which advance it first. m_WordEndX and m_NextWordX keep old
// values, as they are written again before PlaceCharacter reads them.
void TextMeshGenerator::ResetLine(int next)
{
    m_LineHeight = m_BaseLineHeight;
    m_CursorX = m_LineWidth = m_TrailingWidth = 0.0f;
    m_TrailingSpaces = 0;
    m_LineStart = m_WordStart = m_FirstSpace = next;
}

bool TextMeshGenerator::PlaceTab(int index)
{
    if (m_TrailingWidth == 0.0f)
    {
        m_WordEndX = m_CursorX;
        m_FirstSpace = index;
    }
    m_TrailingSpaces = 0;
    m_TrailingWidth = 0.0f;
    // The next stop lies strictly past the pen: with tabs 22 wide, 30 goes to 44 and 44 to 66.
    const int64_t stop = (int64_t(std::floor(m_CursorX / float(m_TabWidth))) + 1) * m_TabWidth;
    const float width = m_Settings.extentsWidth;
    // A stop past the width turns the tab into a line break, and the tab itself belongs to the
    // line it closes.
    if (width > 0.0f && float(stop) > width)
    {
        WriteDegenerateQuad();
        m_Advances[size_t(index)] = 0.0f;
        AlignLine(m_LineWidth, m_LineStart, index);
        ApplyBaselineOffset(m_LineHeight, m_LineStart, index);
        m_Lines.push_back(TextLineRecord{m_LineStart, m_LineHeight});
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
        m_CursorY += m_LineHeight;
        if (m_CursorY + m_Heights[size_t(index)] > m_Settings.extentsHeight)
        {
            m_Fits = false;
            if (!m_Settings.keepOverflowingText)
                return false;
        }
        ResetLine(index + 1);
        return true;
    }
    m_CursorX = m_LineWidth = float(stop);
    WriteDegenerateQuad();
    m_Advances[size_t(index)] = 0.0f;
    m_WordStart = index + 1;
    m_WordWidth = 0.0f;
    m_NextWordX = m_CursorX;
    return true;
}

// Closes the line for a line feed or the end of the text. False means that another line as high as
// this character's would not fit below, not that the line just closed failed.
bool TextMeshGenerator::EndLine(int index)
{
    WriteDegenerateQuad();
    m_Advances[size_t(index)] = 0.0f;
    AlignLine(m_LineWidth, m_LineStart, index);
    ApplyBaselineOffset(m_LineHeight, m_LineStart, index);
    m_Lines.push_back(TextLineRecord{m_LineStart, m_LineHeight});
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_CursorY += m_LineHeight;
    bool result = true;
    if (m_CursorY + m_Heights[size_t(index)] > m_Settings.extentsHeight)
    {
        if (!m_Settings.keepOverflowingText)
            return false;
        result = false;
    }
    ResetLine(index + 1);
    return result;
}

// The loop takes one step beyond the last character, so that the end of the text closes the last
// line and gets its own quad and records. ApplyFormatChanges may advance index itself.
bool TextMeshGenerator::Layout()
{
    if (m_NoRoom || m_Settings.font == nullptr)
        return false;
    for (int index = 0; index <= m_CharCount; ++index)
    {
        if (m_NextChange < m_Changes.size())
            ApplyFormatChanges(index);
        else
            m_Heights[size_t(index)] = SizedLineHeight(Top().size);
        if (index > m_CharCount)
            break;
        m_Positions[size_t(index)] = Vector2f(m_CursorX, m_CursorY);
        bool lineFits = true;
        bool endedLine = false;
        if (index < m_CharCount)
        {
            const uint16_t c = m_Text[size_t(index)];
            if (c == kTab)
            {
                if (!PlaceTab(index))
                    return false;
            }
            else if (c == kSpace)
                PlaceSpace(index);
            else if (c == kLineFeed)
            {
                lineFits = EndLine(index);
                endedLine = true;
            }
            else if (!PlaceCharacter(index, c))
                return false;
        }
        else
        {
            lineFits = EndLine(index);
            endedLine = true;
        }
        if (endedLine && !lineFits)
        {
            // At the end of the text no further line is needed, so a false from EndLine is no
            // failure there: one line of 20 in a height of 20 gives false but fits. After a line
            // feed it counts as overflow.
            m_Fits = m_Fits && index == m_CharCount;
            if (!m_Settings.keepOverflowingText)
                return m_Fits;
        }
    }
    return m_Fits;
}

// Mirrors the shift made by AlignLine: a centred width of 80 starts at x -40. The height is the
// sum of the closed lines, so it is complete only after Layout.
Rectf TextMeshGenerator::GetTextBounds() const
{
    Rectf bounds(0.0f, 0.0f, m_MaxLineWidth, m_CursorY);
    if (m_Settings.alignment == 1)
        bounds.x = -m_MaxLineWidth / 2;
    else if (m_Settings.alignment == 2)
        bounds.x = -m_MaxLineWidth;
    return Rectf(Round(bounds.x), Round(bounds.y), Round(bounds.width), Round(bounds.height));
}
