// The glyph records and their lookup, and for dynamic fonts the glyph
// texture: packing, rendering on demand, clearing and growing.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"

#include <algorithm>
#include <cstring>

using TextRenderingPrivate::Font;

namespace
{
constexpr int kMaxGlyphTextureSide = 4096;
// More than this share of the previous records still in use: the texture
// doubles before it is rebuilt.
constexpr float kGrowShare = 0.8f;

// Smallest power of two not below n; 0 for 0.
uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t p = 1;
    // The limit stops the shift at 2^31; one more would give 0 and the loop would never end.
    while (p < n && p < (1u << 31))
        p <<= 1;
    return p;
}

int MaxGlyphTextureSize()
{
    const int device = GetGraphicsCaps().maxTextureSize;
    return device > 0 ? std::min(device, kMaxGlyphTextureSide) : kMaxGlyphTextureSide;
}

bool UpdatesThroughImage()
{
    return GetGraphicsCaps().updateTexturesThroughImage != 0;
}

// The one order of m_ExtendedCharacters: by index, then size, then style. Sorting, insertion and
// lookup all go through it; if one of them differed, the binary searches would miss records.
bool KeyLess(const CharacterInfo& a, uint32_t index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

Texture2D* GlyphTexture(const PPtr<Texture>& reference)
{
    Texture* texture = reference;
    return texture != nullptr && texture->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(texture)
                                                                                  : nullptr;
}
} // namespace

uint32_t Font::CharacterToIndex(uint32_t codePoint) const
{
    int32_t c = int32_t(codePoint);
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        const char first = m_ConvertCase == 2 ? 'A' : 'a';
        const int shift = m_ConvertCase == 2 ? 32 : -32;
        const int8_t byte = int8_t(uint8_t(codePoint));
        int32_t converted = byte;
        // One unsigned comparison checks both ends of the alphabet. With first 'A', the letter Q
        // gives 81 - 65 = 16 and is shifted by 32 to q, while the digit 5 gives 53 - 65, which
        // wraps to 244 and is left alone.
        if (uint8_t(uint8_t(byte) - uint8_t(first)) < 26)
            converted = int32_t(int8_t(uint8_t(byte + shift)));
        c = converted;
    }
    // The offset is stored data: subtracted modulo 2^32, as the records
    // are indexed, so no offset can overflow the subtraction.
    return uint32_t(c) - uint32_t(m_AsciiStartOffset);
}

// The font's own size is stored as 0, so that a request for 0 and one for the exact size share a
// record: with a font size of 16, 16 becomes 0 and 20 stays 20.
int Font::NormalizeSize(int size) const
{
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    return size == m_FontSize ? 0 : size;
}

// Corrects the arguments in place, so callers can ignore the result: on a font that is not
// dynamic, an override is logged and replaced by size 0 and style 0.
bool Font::CheckOverrides(int& size, int& style) const
{
    if (IsDynamic() || (size == 0 && style == 0))
        return true;
    LogError("Font size and style overrides are only supported for dynamic fonts.", this);
    size = 0;
    style = 0;
    return false;
}

// Stores a copy of the record. Plain characters with an index up to 255 go straight into the
// table, where a later record replaces an earlier one; the others go into the sorted vector, where
// the first record of a key stays.
void Font::InsertIntoLookup(const CharacterInfo& record)
{
    if (record.index <= 255 && record.size == 0 && record.style == 0)
    {
        m_AsciiCharacters[record.index] = record;
        return;
    }
    auto at = std::lower_bound(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(), record,
                               [](const CharacterInfo& a, const CharacterInfo& b)
                               { return KeyLess(a, b.index, b.size, b.style); });
    if (at != m_ExtendedCharacters.end() && at->index == record.index && at->size == record.size &&
        at->style == record.style)
        return;
    m_ExtendedCharacters.insert(at, record);
}

// Both lookups are filled from m_CharacterRects with copies, so the frame marks set by TouchRecord
// live in the lookups and not in the stored records.
void Font::RebuildCharacterLookup()
{
    m_ExtendedCharacters.clear();
    for (CharacterInfo& entry : m_AsciiCharacters)
        entry = CharacterInfo();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& record = m_CharacterRects[i];
        // A record without an index takes its position in the list, so the one at position 3 gets
        // index 3.
        if (record.index == 0xFFFFFFFFu)
            record.index = uint32_t(i);
        if (record.index <= 255 && record.size == 0 && record.style == 0)
            m_AsciiCharacters[record.index] = record;
        else
            m_ExtendedCharacters.push_back(record);
    }
    // Stored records can be many: sorted once rather than inserted one by
    // one, keeping the first record of a key as the insertion does.
    auto less = [](const CharacterInfo& a, const CharacterInfo& b) { return KeyLess(a, b.index, b.size, b.style); };
    // Has to be stable: std::unique keeps the first of equal keys, and that must be the one stored
    // first.
    std::stable_sort(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(), less);
    m_ExtendedCharacters.erase(std::unique(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(),
                                           [](const CharacterInfo& a, const CharacterInfo& b)
                                           { return a.index == b.index && a.size == b.size && a.style == b.style; }),
                               m_ExtendedCharacters.end());
}

void Font::SetCharacterRecords(const std::vector<CharacterInfo>& records)
{
    if (&records != &m_CharacterRects)
        m_CharacterRects = records;
    RebuildCharacterLookup();
}

// For plain characters up to 255 the pointer is never null, even if the entry is empty;
// TouchRecord tests the width for that. A pointer into the sorted vector holds until the next
// insertion, which can move the records.
CharacterInfo* Font::FindRecord(uint32_t index, int size, int style)
{
    if (index <= 255 && size == 0 && style == 0)
        return &m_AsciiCharacters[index];
    auto at = std::lower_bound(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, index, size, style); });
    if (at != m_ExtendedCharacters.end() && at->index == index && at->size == size && at->style == style)
        return &*at;
    return nullptr;
}

// Marks a cached character as used in the given frame, which puts it among those placed again when
// the texture is rebuilt. A false result tells EnsureCharacters to render the character.
bool Font::TouchRecord(uint32_t index, int size, int style, int frame)
{
    CharacterInfo* record;
    if (index <= 255 && size == 0 && style == 0)
    {
        // An ASCII entry with no advance counts as absent.
        record = &m_AsciiCharacters[index];
        if (record->width == 0.0f)
            return false;
    }
    else
    {
        record = FindRecord(index, size, style);
        if (record == nullptr)
            return false;
    }
    record->lastUsedFrame = frame;
    return true;
}

bool Font::TouchCharacter(uint32_t codePoint, int size, int style)
{
    CheckOverrides(size, style);
    return TouchRecord(CharacterToIndex(codePoint), NormalizeSize(size), style, GetFrameCount());
}

bool Font::GetCharacterQuad(uint32_t codePoint, int size, int style, Rectf& uv, Rectf& vert, bool& flipped)
{
    CheckOverrides(size, style);
    size = NormalizeSize(size);
    const CharacterInfo* record = FindRecord(CharacterToIndex(codePoint), size, style);
    if (record == nullptr)
    {
        uv = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        flipped = false;
        return false;
    }
    uv = record->uv;
    vert = record->vert;
    flipped = record->flipped;
    return true;
}

float Font::GetCharacterAdvance(uint32_t codePoint, int size, int style)
{
    CheckOverrides(size, style);
    size = NormalizeSize(size);
    const CharacterInfo* record = FindRecord(CharacterToIndex(codePoint), size, style);
    return record != nullptr ? record->width * m_Kerning : 0.0f;
}

// A dynamic font answers without rendering or searching its faces: any code point from 32 on
// counts as present. For other fonts the check also marks the record as used.
bool Font::HasCharacter(uint32_t codePoint, int size, int style)
{
    if (IsDynamic())
        return codePoint >= 32;
    return TouchCharacter(codePoint, size, style);
}

// Gives how many leading characters fit. With advances of 10 and a width of 25 the sums are 10, 20
// and 30, so the answer is 2; a sum equal to the width still fits. A character without an advance
// ends the count with -1.
int Font::CountCharactersInWidth(const uint16_t* text, int length, float width, int size, int style)
{
    if (text == nullptr || length <= 0)
        return 0;
    EnsureCharacters(text, length, 0, 0, nullptr);
    float sum = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return length;
}

// Leaves an empty page with one free corner at its origin. The cursor is an iterator into
// m_FreeCorners, so it must be set again once the set was cleared.
void Font::ResetPacker()
{
    m_PackedRects.clear();
    // The buckets keep their room for the next page.
    for (std::vector<uint32_t>& bucket : m_RectGrid)
        bucket.clear();
    m_FreeCorners.clear();
    m_FreeCorners.insert(Corner{0, 0});
    m_FreeCornerCursor = m_FreeCorners.begin();
}

// The edges are half open: a cell from 0 to 10 and one starting at 10 do not overlap.
bool Font::IsAreaFreeLinear(int x, int y, int width, int height) const
{
    const int page = int(m_PageSize);
    if (x < 0 || y < 0 || x + width > page || y + height > page)
        return false;
    for (const PackedRect& rect : m_PackedRects)
        if (x < rect.x + rect.width && rect.x < x + width && y < rect.y + rect.height && rect.y < y + height)
            return false;
    return true;
}

// The side is the page size divided by the cell size, rounded up. When that number changes, the
// grid is laid out anew and the placed rectangles are listed again.
void Font::EnsureRectGrid()
{
    const int side = int((m_PageSize + kGridCell - 1) / kGridCell);
    if (side == m_RectGridSide)
        return;
    m_RectGridSide = side;
    m_RectGrid.assign(size_t(side) * size_t(side), {});
    for (size_t i = 0; i < m_PackedRects.size(); ++i)
        AddToRectGrid(i);
}

// Lists the rectangle in each grid cell it covers, by its position in m_PackedRects, because that
// vector can move its elements as it grows.
void Font::AddToRectGrid(size_t index)
{
    // A cell of no width or height still blocks areas it lies inside of,
    // so it is listed where it stands.
    const PackedRect& rect = m_PackedRects[index];
    const int last = m_RectGridSide - 1;
    const int right = rect.x + std::max(rect.width, 1) - 1;
    const int bottom = rect.y + std::max(rect.height, 1) - 1;
    for (int gy = std::min(rect.y / kGridCell, last); gy <= std::min(bottom / kGridCell, last); ++gy)
        for (int gx = std::min(rect.x / kGridCell, last); gx <= std::min(right / kGridCell, last); ++gx)
            m_RectGrid[size_t(gy) * size_t(m_RectGridSide) + size_t(gx)].push_back(uint32_t(index));
}

// Gives the answer of the linear test with fewer comparisons. The bounds are checked first because
// that also keeps the grid indices below in range. A rectangle listed in several cells may be
// tested more than once, which does not change the result.
bool Font::IsAreaFree(int x, int y, int width, int height)
{
    const int page = int(m_PageSize);
    if (x < 0 || y < 0 || x + width > page || y + height > page)
        return false;
    auto overlaps = [&](const PackedRect& rect)
    { return x < rect.x + rect.width && rect.x < x + width && y < rect.y + rect.height && rect.y < y + height; };
    if (width <= 0 || height <= 0)
        return IsAreaFreeLinear(x, y, width, height);
    // Only the rectangles listed in the grid cells the area covers.
    EnsureRectGrid();
    for (int gy = y / kGridCell; gy <= (y + height - 1) / kGridCell; ++gy)
        for (int gx = x / kGridCell; gx <= (x + width - 1) / kGridCell; ++gx)
            for (uint32_t index : m_RectGrid[size_t(gy) * size_t(m_RectGridSide) + size_t(gx)])
                if (overlaps(m_PackedRects[index]))
                    return false;
    return true;
}

// Doubles the smaller side, or the height when both are equal: 256x256 becomes 256x512, then
// 512x512. The page grows to at least four times the largest size, within the texture's width: 50
// gives 200, rounded up to 256. Only the numbers change here; ClearGlyphTexture has to follow, to
// check them against the limit and resize the texture.
void Font::GrowGlyphTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_PageSize = std::min(m_TexWidth, std::max(m_PageSize, NextPowerOfTwo(uint32_t(std::max(largestSize, 0)) * 4)));
}

// The record goes into the stored list and the lookup alike. It carries the current frame from the
// start, so a rebuild later in the same frame brings the glyph back.
void Font::AddCharacterRecord(uint32_t codePoint, const Rectf& uv, const Rectf& vert, float advance, int size,
                              int style, bool flipped)
{
    CharacterInfo record;
    record.index = uint32_t(codePoint - uint32_t(m_AsciiStartOffset));
    record.uv = uv;
    record.vert = vert;
    record.width = advance;
    record.size = size == m_FontSize ? 0 : size;
    record.style = style;
    record.lastUsedFrame = GetFrameCount();
    record.flipped = flipped;
    m_CharacterRects.push_back(record);
    InsertIntoLookup(record);
}

// Expects rows without gaps, one byte per pixel. In image mode the bytes wait in the texture's
// memory until EnsureCharacters uploads them together; otherwise the rectangle goes to the device
// at once.
void Font::WriteGlyph(Texture2D& texture, const uint8_t* data, int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || x + width > texture.GetDataWidth() || y + height > texture.GetDataHeight())
        return;
    if (UpdatesThroughImage())
    {
        ImageReference image;
        if (!texture.GetImageReference(image, 0, 0) || x + width > image.GetWidth() || y + height > image.GetHeight())
            return;
        for (int row = 0; row < height; ++row)
            std::memcpy(image.GetImageData() + size_t(y + row) * size_t(image.GetRowBytes()) + size_t(x),
                        data + size_t(row) * size_t(width), size_t(width));
        return;
    }
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UploadTextureSubData2D(texture.GetTextureID(), data, width * height, 0, x, y, width, height,
                                       kTexFormatAlpha8, texture.GetDeviceColorSpace());
}

// Where a free cell slid left one texel at a time would stop (never at
// x = 0): against the nearest right edge of the cells beside it.
int Font::SlideLeft(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        while (x - 1 >= 1 && IsAreaFreeLinear(x - 1, y, width, height))
            --x;
        return x;
    }
    // Grid columns from the cell leftwards; once the stop lies inside the
    // column just searched, nothing further left can raise it.
    EnsureRectGrid();
    // A neighbour in the same rows that starts at 10 and is 20 wide ends at 30, so a cell found at
    // x = 40 moves to 30. With no neighbour it moves to 1, and a cell at 0 stays there through the
    // final minimum.
    int stop = 1;
    const int firstRow = y / kGridCell;
    const int lastRow = (y + height - 1) / kGridCell;
    for (int gx = (x - 1) / kGridCell; gx >= 0 && stop < (gx + 1) * kGridCell; --gx)
    {
        for (int gy = firstRow; gy <= lastRow; ++gy)
            for (uint32_t index : m_RectGrid[size_t(gy) * size_t(m_RectGridSide) + size_t(gx)])
            {
                const PackedRect& rect = m_PackedRects[index];
                if (rect.y < y + height && y < rect.y + rect.height && rect.x + rect.width <= x)
                    stop = std::max(stop, rect.x + rect.width);
            }
        if (stop >= gx * kGridCell)
            break;
    }
    return std::min(x, stop);
}

// The same search along y. PlaceGlyph calls it after SlideLeft with the new x, since the columns
// to search depend on it.
int Font::SlideUp(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        while (y - 1 >= 1 && IsAreaFreeLinear(x, y - 1, width, height))
            --y;
        return y;
    }
    EnsureRectGrid();
    int stop = 1;
    const int firstColumn = x / kGridCell;
    const int lastColumn = (x + width - 1) / kGridCell;
    for (int gy = (y - 1) / kGridCell; gy >= 0; --gy)
    {
        for (int gx = firstColumn; gx <= lastColumn; ++gx)
            for (uint32_t index : m_RectGrid[size_t(gy) * size_t(m_RectGridSide) + size_t(gx)])
            {
                const PackedRect& rect = m_PackedRects[index];
                if (rect.x < x + width && x < rect.x + rect.width && rect.y + rect.height <= y)
                    stop = std::max(stop, rect.y + rect.height);
            }
        if (stop >= gy * kGridCell)
            break;
    }
    return std::min(y, stop);
}

// Renders one character, finds room for it, writes its pixels and adds its record. A false result
// means that no page has room left: no record was added, and EnsureCharacters clears or grows the
// texture before it tries again.
bool Font::PlaceGlyph(uint32_t codePoint, int size, int style)
{
    RasterizedGlyph glyph;
    // The default style affects the drawing alone; the record below keeps the style that was asked
    // for, so that the next lookup finds it.
    RasterizeGlyph(codePoint, size, style | int(m_DefaultStyle), glyph);
    int w = glyph.width;
    int h = glyph.height;
    Rectf vert = glyph.vert;
    float advance = glyph.advance;
    // Stored values: bounded so cell sizes stay far from overflowing (no
    // cell larger than the largest texture fits anyway).
    const int p = std::clamp(m_CharacterPadding, 0, kMaxGlyphTextureSide);
    const int spacing = std::clamp(m_CharacterSpacing, 0, kMaxGlyphTextureSide);
    // A bitmap no texture of this device can hold is no bitmap at all.
    const int largestCell = MaxGlyphTextureSize();
    if (glyph.bitmap != nullptr && (w + spacing + 2 * p > largestCell || h + spacing + 2 * p > largestCell))
        glyph.bitmap = nullptr;
    // A glyph with a size but no usable bitmap becomes an empty one without advance. A glyph that
    // has no size to begin with, such as a space, keeps its advance.
    if (glyph.bitmap == nullptr && w != 0 && h != 0)
    {
        w = 0;
        h = 0;
        advance = 0.0f;
    }

    std::vector<uint8_t>& pixels = m_GlyphPixels;
    const uint8_t* tight = nullptr;
    bool flipped = false;
    if (glyph.bitmap != nullptr)
    {
        pixels.resize(size_t(w) * size_t(h));
        tight = pixels.data();
        // Wide glyphs are turned to stand upright, and flipped notes it in the record. With w = 3
        // and h = 2, pixel (0, 0) lands in row 2, column 1, the last byte, and pixel (2, 1) in the
        // first. vert was taken before and keeps the unturned size.
        if (w > h)
        {
            // Turned: h bytes wide, w rows high.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[size_t(w - 1 - x) * size_t(h) + size_t(h - 1 - y)] =
                        glyph.bitmap[size_t(y) * size_t(glyph.pitch) + size_t(x)];
            std::swap(w, h);
            flipped = true;
        }
        else if (glyph.pitch == w)
        {
            tight = glyph.bitmap;
        }
        else
        {
            for (int y = 0; y < h; ++y)
                std::memcpy(pixels.data() + size_t(y) * size_t(w), glyph.bitmap + size_t(y) * size_t(glyph.pitch),
                            size_t(w));
        }
    }

    // The quad grows by the padding on each side. Its height is negative, so y moves up and the
    // height away from zero: with p = 1, a height of -10 becomes -12.
    vert.x -= float(p);
    vert.y += float(p);
    vert.width += float(2 * p);
    vert.height -= float(2 * p);
    const int cellWidth = w + spacing + 2 * p;
    const int cellHeight = h + spacing + 2 * p;

    CornerSet::iterator found = m_FreeCorners.end();
    for (;;)
    {
        // The search resumes after the corner used last, which saves retrying those passed over
        // for earlier glyphs, and goes back to the start once if nothing fits. If that fails too,
        // the next page begins with an empty packer; the pages before it are not searched again.
        const bool fromStart = m_FreeCornerCursor == m_FreeCorners.begin();
        for (auto corner = m_FreeCornerCursor; corner != m_FreeCorners.end(); ++corner)
            if (IsAreaFree(corner->x, corner->y, cellWidth, cellHeight))
            {
                found = corner;
                break;
            }
        if (found != m_FreeCorners.end())
            break;
        if (!fromStart)
        {
            m_FreeCornerCursor = m_FreeCorners.begin();
            continue;
        }
        // A 512x256 texture with pages of 256 has 2 pages, so the page index may reach 1.
        const uint32_t pages = (m_TexWidth / std::max(m_PageSize, 1u)) * (m_TexHeight / std::max(m_PageSize, 1u));
        if (m_PageIndex + 1 >= pages)
            return false;
        ++m_PageIndex;
        ResetPacker();
    }

    int x = found->x;
    int y = found->y;
    x = SlideLeft(x, y, cellWidth, cellHeight);
    y = SlideUp(x, y, cellWidth, cellHeight);
    m_PackedRects.push_back(PackedRect{x, y, cellWidth, cellHeight});
    EnsureRectGrid();
    AddToRectGrid(m_PackedRects.size() - 1);
    // Has to be taken before the erase, which invalidates found. The two new corners may sort
    // before the cursor; the restart from the beginning reaches them.
    m_FreeCornerCursor = std::next(found);
    m_FreeCorners.erase(found);
    m_FreeCorners.insert(Corner{x + cellWidth, y});
    m_FreeCorners.insert(Corner{x, y + cellHeight});

    // Pages run left to right, then down. Page index 3 with pages of 256 in a texture 512 wide has
    // its origin at 768, which is row 1 and x = 256. The product is 64-bit so that it cannot wrap.
    const uint64_t pageOrigin = uint64_t(m_PageSize) * uint64_t(m_PageIndex);
    const int q = int(pageOrigin / m_TexWidth);
    const int r = int(pageOrigin % m_TexWidth);
    const int textureX = x + r;
    const int textureY = y + int(m_PageSize) * q;

    if (tight != nullptr)
        if (Texture2D* texture = GlyphTexture(m_Texture))
            WriteGlyph(*texture, tight, textureX + p, textureY + p, w, h);

    // Covers the glyph and its padding but not the spacing. The origin lies past the last row and
    // the height is negative: 10 rows with p = 1 at textureY 20 run from 32 back to 20.
    const Rectf uv(float(textureX) / float(m_TexWidth), float(textureY + h + 2 * p) / float(m_TexHeight),
                   float(w + 2 * p) / float(m_TexWidth), -float(h + 2 * p) / float(m_TexHeight));
    AddCharacterRecord(codePoint, uv, vert, advance, size, style, flipped);
    return true;
}

// Drops all records and leaves an empty texture of the current width and height. The records go
// first, even if a later step fails, because their coordinates belong to the old contents.
bool Font::ClearGlyphTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const int maximum = MaxGlyphTextureSize();
    // The sides are cut back to the limit before failing, so the next attempt runs with a size
    // within it.
    if (m_TexWidth > uint32_t(maximum) || m_TexHeight > uint32_t(maximum))
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a "
                      "single texture (max size %i). Try using less text or a smaller font size.",
                      GetName(), maximum);
        LogError(message, this);
        m_TexWidth = uint32_t(maximum);
        m_TexHeight = uint32_t(maximum);
        m_ClearFailed = true;
        return false;
    }
    Texture2D* texture = GlyphTexture(m_Texture);
    if (texture == nullptr)
    {
        m_ClearFailed = true;
        return false;
    }

    const bool throughImage = UpdatesThroughImage();
    texture->SetIsReadable(throughImage);
    texture->SetIsUnreloadable(!throughImage);
    const int width = int(m_TexWidth);
    const int height = int(m_TexHeight);
    GfxDevice* device = GetUncheckedGfxDevice();
    const bool metal = device != nullptr && device->GetRenderer() == kGfxRendererMetal;
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() || metal)
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1, 1))
        {
            m_ClearFailed = true;
            return false;
        }
        texture->UpdateImageDataDontTouchMipmap();
    }
    // WriteGlyph fills just the glyph's own pixels, so padding and spacing keep what is written
    // here. Without the zeros, remains of old glyphs would show around new ones.
    if (throughImage)
    {
        ImageReference image;
        if (texture->GetImageReference(image, 0, 0))
            for (int row = 0; row < image.GetHeight(); ++row)
                std::memset(image.GetImageData() + size_t(row) * size_t(image.GetRowBytes()), 0,
                            size_t(image.GetWidth()));
        texture->UpdateImageDataDontTouchMipmap();
    }
    else if (device != nullptr)
    {
        const std::vector<uint8_t> zeros(size_t(width) * size_t(height), 0);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), int(zeros.size()), 0, 0, 0, width, height,
                                       kTexFormatAlpha8, texture->GetDeviceColorSpace());
    }

    ResetPacker();
    m_PageIndex = 0;
    m_ClearFailed = false;
    const uint32_t fontSize = uint32_t(std::clamp(m_FontSize, 1, kMaxFontSize));
    // A page is at least eight times the font size, rounded up to a power of two, but no wider
    // than the texture: size 20 gives 160 and then 256. A larger page set by GrowGlyphTexture is
    // kept.
    m_PageSize = std::min(m_TexWidth, std::max(m_PageSize, NextPowerOfTwo(fontSize * 8)));
    return true;
}

void Font::CollectCharactersUsedThisFrame(std::vector<uint16_t>& text, std::vector<int>& sizes,
                                          std::vector<int>& styles)
{
    const int frame = GetFrameCount();
    // -1 marks the characters of the request itself, whose size and style come from the caller's
    // format; those added below carry their own.
    sizes.assign(text.size(), -1);
    styles.assign(text.size(), -1);
    auto add = [&](const CharacterInfo& record)
    {
        text.push_back(uint16_t(record.index + uint32_t(m_AsciiStartOffset)));
        sizes.push_back(record.size);
        styles.push_back(record.style);
    };
    for (const CharacterInfo& record : m_AsciiCharacters)
        if (record.index != 0xFFFFFFFFu && record.lastUsedFrame == frame)
            add(record);
    for (const CharacterInfo& record : m_ExtendedCharacters)
        if (record.lastUsedFrame == frame)
            add(record);
}

// Touches the characters already cached and places the others. When room runs out, the texture is
// cleared and perhaps grown, and the whole text, joined by whatever else was used in this frame,
// is placed from the start.
bool Font::EnsureCharacters(const uint16_t* characters, int count, int size, int style,
                            const std::vector<TextFormatChange>* changes)
{
    if (!IsDynamic())
        return true;
    // After a clear that failed, the packer and the sizes no longer match
    // the texture: nothing is placed before a clear succeeds.
    if ((GlyphTexture(m_Texture) == nullptr || m_ClearFailed) && !ClearGlyphTexture())
        return false;
    if (characters == nullptr || count < 0)
        count = 0;
    const int frame = GetFrameCount();
    const bool hasChanges = changes != nullptr && !changes->empty();

    // The common case, text at the font's own size and style whose
    // characters are all cached: one pass over the 256-entry table.
    if (!hasChanges && style == 0 && NormalizeSize(size) == 0)
    {
        int i = 0;
        for (; i < count; ++i)
        {
            const uint16_t c = characters[i];
            if (c < 32)
                continue;
            const uint32_t index = uint32_t(c) - uint32_t(m_AsciiStartOffset);
            if (index > 255 || m_AsciiCharacters[index].width == 0.0f)
                break;
            m_AsciiCharacters[index].lastUsedFrame = frame;
        }
        if (i == count)
            return true;
    }

    std::vector<uint16_t> text;
    std::vector<int> sizes;
    std::vector<int> styles;
    bool replaced = false;
    bool placedAny = false;
    const uint16_t* current = characters;
    int length = count;

    // A rebuild drops all records, so each pass starts over at the first character with a fresh
    // format stack. The loop ends because each rebuild after the first grows the texture, until
    // everything fits or ClearGlyphTexture refuses the size.
    bool restart = true;
    while (restart)
    {
        restart = false;
        // The stack only exists when tags change the format.
        std::vector<TextFormatState> stack;
        int topSize = size;
        int topStyle = style;
        if (hasChanges)
        {
            stack.resize(1);
            stack[0].fontStyle = style;
            stack[0].size = size;
        }
        int largest = 0;
        size_t nextChange = 0;
        int i = 0;
        for (;;)
        {
            if (hasChanges)
            {
                // A loop, since one tag can directly follow another: skipping the first brings i
                // to the start of the second.
                while (nextChange < changes->size() && (*changes)[nextChange].start <= i)
                {
                    const TextFormatChange& change = (*changes)[nextChange++];
                    ApplyFormatChangeToStack(stack, change);
                    i += std::max(change.length, 0);
                }
                topSize = stack.back().size;
                topStyle = stack.back().fontStyle;
            }
            if (i >= length)
                break;
            int characterSize = topSize;
            int characterStyle = topStyle;
            if (replaced && sizes[size_t(i)] != -1)
            {
                characterSize = sizes[size_t(i)];
                characterStyle = styles[size_t(i)];
            }
            characterSize = NormalizeSize(characterSize);
            largest = std::max(largest, characterSize);
            const uint16_t c = current[i];
            if (c >= 32 && !TouchRecord(CharacterToIndex(c), characterSize, characterStyle, frame))
            {
                if (PlaceGlyph(c, characterSize, characterStyle))
                {
                    placedAny = true;
                }
                else
                {
                    if (replaced)
                    {
                        // The texture was already cleared once and is still too small for what
                        // this frame needs, so clearing alone cannot help.
                        GrowGlyphTexture(largest);
                    }
                    else
                    {
                        // The count and the characters in use must be taken before
                        // ClearGlyphTexture empties the records. current is set after the
                        // collecting, because adding characters can move the buffer of text.
                        const size_t previousRecords = m_CharacterRects.size();
                        text.assign(characters, characters + count);
                        CollectCharactersUsedThisFrame(text, sizes, styles);
                        replaced = true;
                        current = text.data();
                        length = int(text.size());
                        // With 100 old records, 81 or more characters grow the texture, since
                        // dropping the few unused ones would free little room. With 80 or fewer,
                        // the same size is tried again.
                        if (float(length) > kGrowShare * float(previousRecords))
                            GrowGlyphTexture(largest);
                    }
                    ++m_RebuildCount;
                    if (!ClearGlyphTexture())
                        return false;
                    restart = true;
                    break;
                }
            }
            ++i;
        }
    }

    // In image mode WriteGlyph changed the texture's memory alone; one upload here serves all
    // glyphs placed in this call.
    if (placedAny && UpdatesThroughImage())
        if (Texture2D* texture = GlyphTexture(m_Texture))
            texture->UpdateImageDataDontTouchMipmap();
    if (replaced)
    {
        // Glyphs have moved, so cached text is dropped before script code is told and can ask for
        // text again.
        InvalidateTextCaches();
        InvokeTextureRebuilt();
    }
    return true;
}

void Font::InvokeTextureRebuilt()
{
    ScriptingMethodPtr method =
        FindMethodByName("OrvexEngine.dll", "OrvexEngine", "Font", "InvokeTextureRebuilt_Internal");
    if (method != nullptr)
        InvokeWithEngineObject(method, this);
}

void InvalidateTextCaches()
{
    ClearTextMeshCache();
}
