#pragma once
// The layout engine behind every text the engine draws: one UTF-16 text
// with one font becomes four UIVertex records per character (a glyph quad,
// or a degenerate quad for spaces, tabs, line breaks and tag characters),
// triangle lists by material, per-character cursor positions and advances,
// and the lines. Layout space grows right and down from 0.
//
// The caller owns the output vertices; its length bounds the characters
// laid out ((length - 4) / 4, 16-bit indices: at most 16382).
#include "Runtime/Canvas/UIVertex.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Text/RichText.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace TextRendering
{
class Font;
}

constexpr int kMaxTextMeshMaterials = 8;
constexpr int kMaxTextMeshCharacters = 16382;

struct TextMeshGeneratorSettings
{
    const uint16_t* text = nullptr;
    int length = 0;
    TextRendering::Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    // 0: the font's own size.
    int size = 0;
    float sizeScale = 1.0f;
    // Float max: unlimited.
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    bool richText = false;
    int fontStyle = 0;
    float lineSpacingScale = 1.0f;
    int alignment = 0;
    int tabSize = 4;
    bool roundToPixels = false;
    float sizeRatio = 1.0f;
    bool keepOverflowingText = false;
    UIVertex* output = nullptr;
    int64_t outputLength = 0;
};

struct TextLineRecord
{
    int32_t startCharIdx;
    float height;
};

class TextMeshGenerator
{
public:
    explicit TextMeshGenerator(const TextMeshGeneratorSettings& settings);

    // First: false when one line of the base size is taller than the height.
    bool Prepare();
    // True when everything fits.
    bool Layout();
    Rectf GetTextBounds() const;

    int GetVertexCount() const { return m_WritePosition; }
    int GetCharacterCount() const { return m_CharCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    // charCount + 1 entries (the last: the end of the text).
    const std::vector<Vector2f>& GetCursorPositions() const { return m_Positions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<TextLineRecord>& GetLines() const { return m_Lines; }
    float GetLineHeight() const { return m_LineHeight; }
    int GetPixelSize() const { return m_PixelSize; }

private:
    float SizedLineHeight(int size) const;
    float ComputeLineHeight(int size) const;
    float Round(float value) const;
    void ApplyFormatChanges(int& index);
    bool PlaceCharacter(int index, uint16_t c);
    void PlaceSpace(int index);
    bool PlaceTab(int index);
    bool EndLine(int index);
    void ResetLine(int next);
    void WriteDegenerateQuad();
    void AddQuadIndices(int material, int base);
    void AlignLine(float width, int first, int last);
    void ApplyBaselineOffset(float lineHeight, int first, int last);
    void Offset(int first, int last, float dx, float dy);
    float MaxHeight(int first, int last) const;
    const TextFormatState& Top() const { return m_Stack.back(); }

    TextMeshGeneratorSettings m_Settings;
    std::vector<uint16_t> m_Text;
    int m_PixelSize = 0;
    std::vector<TextFormatChange> m_Changes;
    size_t m_NextChange = 0;
    std::vector<TextFormatState> m_Stack;
    std::vector<uint16_t> m_Indices[kMaxTextMeshMaterials];
    int m_MaterialCount = 1;
    int m_CharCount = 0;
    // Output too short for even the end-of-text quad: nothing is written.
    bool m_NoRoom = false;
    float m_CursorX = 0, m_CursorY = 0;
    int m_LineStart = 0, m_WordStart = 0, m_FirstSpace = 0;
    float m_LineHeight = 0, m_BaseLineHeight = 0;
    float m_LineWidth = 0, m_WordWidth = 0;
    float m_WordEndX = 0, m_NextWordX = 0;
    int m_TrailingSpaces = 0;
    float m_TrailingWidth = 0;
    float m_MaxLineWidth = 0;
    int m_PreviousChar = -1;
    int m_TabWidth = 4;
    int m_MinTagSize = 0x7FFFFFFF;
    bool m_Fits = true;
    std::vector<Vector2f> m_Positions;
    std::vector<float> m_Advances;
    std::vector<float> m_Heights;
    std::vector<TextLineRecord> m_Lines;
    int m_WritePosition = 0;
    const std::vector<std::pair<std::pair<uint16_t, uint16_t>, float>>* m_Kerning = nullptr;
    mutable int m_LastHeightSize = -0x7FFFFFFF;
    mutable float m_LastHeight = 0.0f;
};

// The native side of the script text generator.
struct UICharInfoRecord
{
    Vector2f cursorPos;
    float charWidth;
};
struct UILineInfoRecord
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UICharInfoRecord) == 12 && sizeof(UILineInfoRecord) == 8, "the script records");

struct TextGeneratorData
{
    std::vector<UIVertex> vertices;
    std::vector<UICharInfoRecord> characters;
    std::vector<UILineInfoRecord> lines;
    bool valid = false;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    int32_t vertexCount = 0;
    int32_t fontSizeUsedForBestFit = 0;
};

struct PopulateTextSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int fontSize = 0;
    float sizeScale = 1.0f;
    float lineSpacingScale = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool autoSize = false;
    int autoSizeMin = 0;
    int autoSizeMax = 0;
    // 1: unlimited height (width); else clipped (wrapped).
    int verticalMode = 0;
    int horizontalMode = 0;
    bool boundsFromText = false;
    int textAnchor = 0;
    Vector2f extents = Vector2f(0, 0);
    Vector2f pivot = Vector2f(0, 0);
    bool keepOverflowingText = false;
};

// Best fit, anchoring and the y flip of the script-facing generator over a
// UTF-8 text. Without a font only marks the data not valid. Returns valid.
bool PopulateTextGenerator(TextGeneratorData& data, const char* utf8, size_t byteLength, TextRendering::Font* font,
                           const PopulateTextSettings& settings);
