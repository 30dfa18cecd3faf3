#pragma once
// The font asset: a bitmap font's fixed character records over a texture,
// or a dynamic font that renders its glyphs on demand (FreeType, through
// its embedded file, its fallback fonts and the installed fonts) into one
// growing alpha texture it owns (FontGlyphCache.cpp, FontFaces.cpp).
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Material;
class Texture;
class Texture2D;
struct TextFormatChange;
struct FT_FaceRec_;

constexpr int kClassIDFont = 128;
// Text sizes are pixel sizes, capped here in layout and glyph requests.
constexpr int kMaxFontSize = 500;

// One glyph record. Only index, uv, vert, width and flipped are stored.
struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    // The glyph's cell in the texture: y the far edge, height negative.
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
    // The quad from the pen: y the top edge up from the ascent line,
    // height negative.
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float width = 0.0f;
    // 0: the font's own size.
    int32_t size = 0;
    int32_t style = 0;
    int32_t lastUsedFrame = 0;
    // Stored turned a quarter turn (wider than high).
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Pair kerning offsets in stored order ("map" of ((first, second), offset)).
struct FontKerningValues
{
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, float>> pairs;

    static const char* GetTypeString() { return "map"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(pairs);
    }
};

// (family, style bits) of a face.
struct FontFaceKey
{
    std::string family;
    int32_t style = 0;
    bool operator<(const FontFaceKey& other) const
    {
        const int order = family.compare(other.family);
        return order != 0 ? order < 0 : style < other.style;
    }
    bool operator==(const FontFaceKey& other) const { return family == other.family && style == other.style; }
};
using FontFaces = std::map<FontFaceKey, FT_FaceRec_*>;

// What rendering one glyph gives (valid until the next glyph is rendered).
struct RasterizedGlyph
{
    const uint8_t* bitmap = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
};

namespace TextRendering
{
// What the text layout and the GUI use of a font.
class Font
{
public:
    virtual bool EnsureCharacters(const uint16_t* characters, int count, int size, int style,
                                  const std::vector<TextFormatChange>* changes) = 0;
    virtual bool GetCharacterQuad(uint32_t codePoint, int size, int style, Rectf& uv, Rectf& vert, bool& flipped) = 0;
    virtual float GetCharacterAdvance(uint32_t codePoint, int size, int style) = 0;
    virtual bool HasCharacter(uint32_t codePoint, int size, int style) = 0;
    virtual int CountCharactersInWidth(const uint16_t* text, int length, float width, int size, int style) = 0;
    virtual float GetAscent() const = 0;
    virtual float GetLineSpacing() const = 0;
    virtual int GetFontSize() const = 0;
    // What the layout needs besides the glyphs: the dynamic flag, the size
    // a line height stands for, and the pair kerning sorted by pair.
    virtual bool IsDynamic() const = 0;
    virtual float ScaleToFontSize(float value) const = 0;
    virtual const FontKerningValues& GetKerningValues() const = 0;

protected:
    ~Font() = default;
};
} // namespace TextRendering

namespace TextRenderingPrivate
{
class Font : public NamedObject, public TextRendering::Font
{
    ORVEX_OBJECT_CLASS(Font, NamedObject, kClassIDFont)
public:
    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override { return int64_t(sizeof(Font)); }

    static void InitializeClass();
    static void CleanupClass();

    bool IsDynamic() const override { return m_ConvertCase == kDynamicFont; }
    // m_Texture when it resolves, else the material's "_MainTex", else null.
    Texture* GetTexture();
    // Dynamic fonts only: a different list replaces the names and clears
    // the glyph texture (the loaded faces stay).
    void SetFontNames(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    float ScaleToFontSize(float value) const override;

    // The glyph cache (FontGlyphCache.cpp).
    bool EnsureCharacters(const uint16_t* characters, int count, int size, int style,
                          const std::vector<TextFormatChange>* changes) override;
    bool TouchCharacter(uint32_t codePoint, int size, int style);
    bool GetCharacterQuad(uint32_t codePoint, int size, int style, Rectf& uv, Rectf& vert, bool& flipped) override;
    float GetCharacterAdvance(uint32_t codePoint, int size, int style) override;
    bool HasCharacter(uint32_t codePoint, int size, int style) override;
    int CountCharactersInWidth(const uint16_t* text, int length, float width, int size, int style) override;
    bool ClearGlyphTexture();
    void RebuildCharacterLookup();
    void SetCharacterRecords(const std::vector<CharacterInfo>& records);
    void InvokeTextureRebuilt();
    uint32_t CharacterToIndex(uint32_t codePoint) const;

    // The faces (FontFaces.cpp).
    void LoadFontData();
    // False (nothing written) when no face has the character.
    bool RasterizeGlyph(uint32_t codePoint, int size, int style, RasterizedGlyph& out);
    FontFaces& GetFaces() { return m_Faces; }
    const std::vector<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    void SetFallbackFonts(const std::vector<PPtr<Font>>& fonts) { m_FallbackFonts = fonts; }

    float GetAscent() const override { return m_Ascent; }
    float GetLineSpacing() const override { return m_LineSpacing; }
    int GetFontSize() const override { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    float GetPixelScale() const { return m_PixelScale; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    const std::vector<char>& GetFontData() const { return m_FontData; }
    void SetFontData(const std::vector<char>& data) { m_FontData = data; }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexturePPtr(PPtr<Texture> texture) { m_Texture = texture; }
    PPtr<Material> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Material> material) { m_DefaultMaterial = material; }
    const FontKerningValues& GetKerningValues() const override { return m_KerningValues; }
    FontKerningValues& GetKerningValuesForWrite() { return m_KerningValues; }

    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    const CharacterInfo* GetAsciiCharacters() const { return m_AsciiCharacters; }
    const std::vector<CharacterInfo>& GetExtendedCharacters() const { return m_ExtendedCharacters; }
    uint32_t GetTexWidth() const { return m_TexWidth; }
    uint32_t GetTexHeight() const { return m_TexHeight; }
    uint32_t GetPageSize() const { return m_PageSize; }
    uint32_t GetPageIndex() const { return m_PageIndex; }
    // Rebuilds since the font was made (EnsureCharacters clearing to fit).
    int GetRebuildCount() const { return m_RebuildCount; }

    static constexpr int kDynamicFont = -2;

private:
    struct PackedRect
    {
        int32_t x, y, width, height;
    };
    struct Corner
    {
        int32_t x, y;
    };
    struct CornerLess
    {
        bool operator()(const Corner& a, const Corner& b) const
        {
            return a.x + a.y != b.x + b.y ? a.x + a.y < b.x + b.y : a.x < b.x;
        }
    };
    using CornerSet = std::set<Corner, CornerLess>;

    int NormalizeSize(int size) const;
    bool CheckOverrides(int& size, int& style) const;
    CharacterInfo* FindRecord(uint32_t index, int size, int style);
    // The lookup of a normalised key that stamps a found record.
    bool TouchRecord(uint32_t index, int size, int style, int frame);
    void InsertIntoLookup(const CharacterInfo& record);
    void AddCharacterRecord(uint32_t codePoint, const Rectf& uv, const Rectf& vert, float advance, int size, int style,
                            bool flipped);
    bool PlaceGlyph(uint32_t codePoint, int size, int style);
    bool IsAreaFree(int x, int y, int width, int height);
    bool IsAreaFreeLinear(int x, int y, int width, int height) const;
    int SlideLeft(int x, int y, int width, int height);
    int SlideUp(int x, int y, int width, int height);
    // The packed cells by the grid cells of kGridCell texels they cover.
    void EnsureRectGrid();
    void AddToRectGrid(size_t index);
    static constexpr int kGridCell = 32;
    void ResetPacker();
    void GrowGlyphTexture(int largestSize);
    void CollectCharactersUsedThisFrame(std::vector<uint16_t>& text, std::vector<int>& sizes, std::vector<int>& styles);
    void WriteGlyph(Texture2D& texture, const uint8_t* data, int x, int y, int width, int height);
    // Drops stored records whose cell lies outside the texture (one warning).
    void DropRecordsOutsideTexture();
    void ConvertGridFont(int countX, int countY, const std::vector<std::pair<int32_t, float>>& widths);
    // The metrics from the first of the names that gives a face.
    bool ComputeMetricsFrom(const std::vector<std::string>& names);

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    FontKerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    // -2 dynamic, 1 upper case, 2 lower case, else none.
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_ExtendedCharacters;
    CharacterInfo m_AsciiCharacters[256];
    std::vector<char> m_FontData;
    // What the faces loaded from m_FontData read (FontFaces.cpp).
    std::vector<char> m_FaceData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<PackedRect> m_PackedRects;
    std::vector<std::vector<uint32_t>> m_RectGrid;
    int m_RectGridSide = 0;
    // The glyph being placed, turned or made tight (kept between glyphs).
    std::vector<uint8_t> m_GlyphPixels;
    CornerSet m_FreeCorners;
    CornerSet::iterator m_FreeCornerCursor;
    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    uint32_t m_PageSize = 1;
    uint32_t m_PageIndex = 0;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    FontFaces m_Faces;
    int m_RebuildCount = 0;
    // The last clear failed: the texture is cleared before the next glyph.
    bool m_ClearFailed = false;
};

// A dynamic font over installed fonts, with its texture and material.
Font* CreateDynamicFont(const std::vector<std::string>& names, int size);
} // namespace TextRenderingPrivate

// Clears the glyph texture of every live font, then the text caches.
void RefreshAllFontTextures();
// Drops what was laid out over glyph quads (the cached text meshes).
void InvalidateTextCaches();

// FreeType's life (the font class's start-up and clean-up).
void InitializeFreeType();
void ShutdownFreeType();
// Installed family names with " Bold", " Italic" or " Bold Italic".
std::vector<std::string> ListSystemFontNames();
// The well-known families tried after a font's own names.
const std::vector<std::string>& GetFallbackFontNames();
// A face for the character under the names, or null.
FT_FaceRec_* FindFaceForCharacter(FontFaces& faces, const std::vector<std::string>& names,
                                  const std::vector<PPtr<TextRenderingPrivate::Font>>& fallbackFonts, int style,
                                  uint32_t codePoint);
FT_FaceRec_* FindFace(FontFaces& faces, const FontFaceKey& key,
                      const std::vector<PPtr<TextRenderingPrivate::Font>>& fallbackFonts);
// A font's face map is known from its creation, so that FreeType's end
// closes what is still open.
void TrackFontFaces(FontFaces& faces);
void UntrackFontFaces(FontFaces& faces);
// Closes the faces and empties the map.
void CloseFontFaces(FontFaces& faces);
// Tests: whether the installed-font table exists, and forgetting it.
bool IsSystemFontTableCreated();
void ResetSystemFontTablesForTests();

void RegisterTextClasses();
