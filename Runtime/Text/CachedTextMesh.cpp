/*
 * Lays out a string once as a mesh and hands the same entry back while the same request keeps
 * coming. GetCachedTextMesh normalises the request, searches g_Cache and, on a miss, has Generate
 * fill the mesh, bounds and cursor positions. The entry's query methods then map between
 * characters and points from those stored results, without a new layout. The cache owns its
 * entries, so a returned pointer lasts until TrimTextMeshCache or ClearTextMeshCache destroys it.
 */
#include "Runtime/Text/CachedTextMesh.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

using TextRenderingPrivate::Font;

namespace
{
std::vector<CachedTextMesh*> g_Cache;
int g_FrameOverride = -1;
bool g_DefaultFontLookedUp = false;
PPtr<Font> g_DefaultFont;
constexpr int kMaxUnusedFrames = 5;
constexpr int kHideAndDontSave = 61;

int CurrentFrame()
{
    return g_FrameOverride >= 0 ? g_FrameOverride : GetFrameCount();
}

Font* DefaultFont()
{
    if (!g_DefaultFontLookedUp)
    {
        g_DefaultFontLookedUp = true;
        BuiltInResourceTable& table = GetBuiltInResourceTable();
        if (table.IsFilled())
            g_DefaultFont = PPtr<Font>(static_cast<Font*>(table.Find(kClassIDFont, "Arial.ttf")));
    }
    return g_DefaultFont;
}

float RoundIf(bool round, float value)
{
    return round ? std::floor(value + 0.5f) : value;
}
} // namespace

// Deleting the entry alone would leave its mesh alive. Callers take the entry out of g_Cache
// first, or the cache would keep a dangling pointer.
void DestroyCachedTextMesh(CachedTextMesh* entry)
{
    if (entry->m_Mesh != nullptr)
        DestroyOneObject(entry->m_Mesh);
    delete entry;
}

void CachedTextMesh::Generate(Font& font)
{
    const int length = int(m_Text.size());
    // Four vertices per text unit plus one spare quad: 10 units give 44. The generator gets a raw
    // pointer into this vector, so it must not be resized before the copy below.
    std::vector<UIVertex> vertices(size_t(length) * 4 + 4, DefaultUIVertex());
    TextMeshGeneratorSettings settings;
    settings.text = m_Text.data();
    settings.length = length;
    settings.font = &font;
    settings.color = m_Color;
    settings.size = m_FontSize;
    settings.sizeScale = 1.0f;
    settings.extentsWidth = m_WrapWidth;
    settings.extentsHeight = FLT_MAX;
    settings.richText = m_RichText;
    settings.fontStyle = m_FontStyle;
    settings.lineSpacingScale = m_LineSpacingScale;
    settings.alignment = m_Alignment;
    settings.tabSize = int(m_TabSize);
    settings.roundToPixels = m_RoundToPixels;
    settings.sizeRatio = m_RenderScale;
    settings.keepOverflowingText = false;
    settings.output = vertices.data();
    settings.outputLength = int64_t(vertices.size());
    TextMeshGenerator generator(settings);
    generator.Prepare();
    generator.Layout();
    m_Bounds = generator.GetTextBounds();

    if (m_Mesh == nullptr)
    {
        m_Mesh = Mesh::CreateMeshFromCode();
        if (m_Mesh != nullptr)
            m_Mesh->SetHideFlags(kHideAndDontSave);
    }
    else
        m_Mesh->Clear(true);
    if (m_Mesh != nullptr)
    {
        const size_t count = size_t(generator.GetVertexCount());
        std::vector<Vector3f> positions(count);
        std::vector<ColorRGBA32> colors(count);
        std::vector<Vector2f> uvs(count);
        for (size_t i = 0; i < count; ++i)
        {
            positions[i] = vertices[i].position;
            colors[i] = vertices[i].color;
            uvs[i] = vertices[i].uv0;
        }
        m_Mesh->SetVertices(positions.data(), count);
        m_Mesh->SetColors32(colors.data(), count);
        m_Mesh->SetUv(0, &uvs.data()->x, 2, count);
        const int materials = generator.GetMaterialCount();
        m_Mesh->SetSubMeshCount(size_t(materials), false);
        // One submesh per material. An empty one is skipped but still counted, so submesh m keeps
        // standing for material m.
        for (int m = 0; m < materials; ++m)
        {
            const std::vector<uint16_t>& indices = generator.GetIndices(m);
            if (!indices.empty())
                m_Mesh->SetIndices(indices.data(), indices.size(), size_t(m), kPrimitiveTriangles,
                                   Mesh::kIndices16Bit);
        }
        // The box is given as centre and half size: x 10 and width 100 give centre 60 and extent
        // 50. The text is flat, so z is 0 in both.
        m_Mesh->SetBounds(AABB(Vector3f(m_Bounds.x + m_Bounds.width / 2, m_Bounds.y + m_Bounds.height / 2, 0),
                               Vector3f(m_Bounds.width / 2, m_Bounds.height / 2, 0)));
    }
    m_CursorPositions = generator.GetCursorPositions();
}

CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int length, Font* font, int anchor, int alignment,
                                  float wrapWidth, float tabSize, float lineSpacingScale, bool richText,
                                  bool roundToPixels, ColorRGBA32 color, float renderScale, int fontSize,
                                  int fontStyle)
{
    if (font == nullptr)
        font = DefaultFont();
    length = text != nullptr ? std::max(length, 0) : 0;
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    bool overridden = false;
    // Zeroing both before the search lets requests to a bitmap font that differ only in size or
    // style share an entry. The warning waits for a miss, so hits do not repeat it.
    if (font != nullptr && !font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        overridden = true;
        fontSize = 0;
        fontStyle = 0;
    }
    fontSize = std::min(fontSize, kMaxFontSize);
    // Alignment 3 follows the anchor's column: anchor 5 gives 5 % 3 = 2. With an anchor outside 0
    // to 8 it stays 3.
    if (alignment == 3)
        alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : alignment;

    const int frame = CurrentFrame();
    for (CachedTextMesh* entry : g_Cache)
    {
        if (entry->m_Font != fontID)
            continue;
        // Anchor 9 accepts whatever anchor and alignment the entry has; a new entry made for it
        // stores anchor 0.
        if (anchor != 9 && (entry->m_Anchor != anchor || entry->m_Alignment != alignment))
            continue;
        if (entry->m_WrapWidth != wrapWidth || entry->m_TabSize != tabSize ||
            entry->m_LineSpacingScale != lineSpacingScale)
            continue;
        if (int(entry->m_Text.size()) != length ||
            (length > 0 && std::memcmp(entry->m_Text.data(), text, size_t(length) * 2) != 0))
            continue;
        if (entry->m_FontSize != fontSize || entry->m_RenderScale != renderScale || entry->m_FontStyle != fontStyle ||
            entry->m_RichText != richText || entry->m_RoundToPixels != roundToPixels ||
            entry->m_Color.GetUInt32() != color.GetUInt32())
            continue;
        entry->m_LastUsedFrame = frame;
        return entry;
    }
    if (overridden)
        LogWarning("Font size and style overrides are only supported for dynamic fonts.");

    auto* entry = new CachedTextMesh();
    entry->m_Font = fontID;
    entry->m_Anchor = anchor == 9 ? 0 : anchor;
    entry->m_Alignment = alignment;
    entry->m_WrapWidth = wrapWidth;
    entry->m_TabSize = tabSize;
    entry->m_LineSpacingScale = lineSpacingScale;
    entry->m_RichText = richText;
    entry->m_RoundToPixels = roundToPixels;
    entry->m_Color = color;
    entry->m_RenderScale = renderScale;
    entry->m_FontSize = fontSize;
    entry->m_FontStyle = fontStyle;
    if (length > 0)
        entry->m_Text.assign(text, text + length);
    // Done before the push_back, so a cache clear during the layout cannot delete the entry being
    // built. Without a font the entry keeps empty bounds and no cursor positions.
    if (font != nullptr)
        entry->Generate(*font);
    entry->m_LastUsedFrame = frame;
    g_Cache.push_back(entry);
    return entry;
}

Vector2f CachedTextMesh::GetTextOrigin(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0, 0);
    // Anchors count row by row: 5 is column 2, row 1. Only y allows for the text's size: rect y 10
    // and height 100 with text height 20 give 10 + 80 / 2 = 50 in row 1.
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2 : rect.x + rect.width;
    float y = row == 0   ? rect.y
              : row == 1 ? rect.y + (rect.height - m_Bounds.height) / 2
                         : rect.y + rect.height - m_Bounds.height;
    return Vector2f(RoundIf(m_RoundToPixels, x), RoundIf(m_RoundToPixels, y));
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int index) const
{
    const Vector2f origin = GetTextOrigin(rect);
    if (m_CursorPositions.empty())
        return origin;
    // Held to the text length, the layout's character limit and the last stored position, so an
    // index past the end gives the last position laid out.
    int i = index < 0 ? 0 : std::min(index, int(m_Text.size()));
    i = std::min({i, kMaxTextMeshCharacters, int(m_CursorPositions.size()) - 1});
    return Vector2f(origin.x + m_CursorPositions[size_t(i)].x, origin.y + m_CursorPositions[size_t(i)].y);
}

// Binary search over the cursor positions, which must be ordered by line and then by x. It narrows
// first to the line whose height covers the point, then to the position whose midpoints to its
// neighbours enclose it.
int CachedTextMesh::GetCursorIndex(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f origin = GetTextOrigin(rect);
    const Vector2f p(point.x - origin.x, point.y - origin.y);
    float lineHeight = 0.0f;
    if (Font* font = PPtr<Font>::FromInstanceID(m_Font))
    {
        lineHeight = font->GetLineSpacing();
        // The font's spacing belongs to its own size: 20 at size 16 becomes 40 at size 32. A
        // requested size of 0 means the font's own, so nothing is scaled.
        if (m_FontSize != 0 && font->GetFontSize() != 0)
            lineHeight = font->GetLineSpacing() * float(std::min(m_FontSize, kMaxFontSize)) / float(font->GetFontSize());
        lineHeight = RoundIf(m_RoundToPixels, lineHeight);
    }
    const std::vector<Vector2f>& positions = m_CursorPositions;
    int low = 0, high = int(positions.size()) - 1;
    while (low <= high)
    {
        const int mid = low + (high - low) / 2;
        const Vector2f m = positions[size_t(mid)];
        if (m.y <= p.y - lineHeight)
            low = mid + 1;
        else if (m.y > p.y)
            high = mid - 1;
        else
        {
            // Neighbours on other lines do not count; the far value lets a point beyond the line's
            // end fall to its last position. With positions at 0, 10 and 20, x 12 lies between the
            // midpoints 5 and 15 and gives index 1, while 16 gives 2.
            const float next = mid + 1 < int(positions.size()) && positions[size_t(mid + 1)].y == m.y
                                   ? positions[size_t(mid + 1)].x
                                   : 10000.0f;
            if ((m.x + next) / 2 < p.x)
            {
                low = mid + 1;
                continue;
            }
            const float prev = mid > 0 && positions[size_t(mid - 1)].y == m.y ? positions[size_t(mid - 1)].x : -10000.0f;
            if ((m.x + prev) / 2 <= p.x)
                return mid;
            high = mid - 1;
        }
    }
    // No line covered the point. high is then the last position before it, or -1 for a point above
    // the text or an empty list, which becomes 0.
    return std::max(high, 0);
}

void TrimTextMeshCache()
{
    const int frame = CurrentFrame();
    // Runs backwards, so an erase shifts only entries already visited. At frame 10 an entry last
    // used at 5 stays (gap 5) and one last used at 4 goes (gap 6).
    for (size_t i = g_Cache.size(); i-- > 0;)
    {
        CachedTextMesh* entry = g_Cache[i];
        if (frame - entry->GetLastUsedFrame() > kMaxUnusedFrames)
        {
            g_Cache.erase(g_Cache.begin() + std::ptrdiff_t(i));
            DestroyCachedTextMesh(entry);
        }
    }
}

void ClearTextMeshCache()
{
    // Emptied first: destroying a mesh must not find the entry again.
    std::vector<CachedTextMesh*> entries;
    entries.swap(g_Cache);
    for (size_t i = entries.size(); i-- > 0;)
        DestroyCachedTextMesh(entries[i]);
}

int GetTextMeshCacheSize()
{
    return int(g_Cache.size());
}

void SetTextMeshCacheFrameForTests(int frame)
{
    g_FrameOverride = frame;
}

void ResetTextMeshCacheDefaultFontForTests()
{
    g_DefaultFontLookedUp = false;
    g_DefaultFont = PPtr<Font>();
}
