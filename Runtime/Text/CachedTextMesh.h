#pragma once
// Laid-out GUI labels kept as meshes: keyed by the text and every setting
// that changes its layout, reused while asked for, dropped after more than
// five frames unused and whenever a font texture is rebuilt.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>
#include <vector>

class Mesh;
namespace TextRenderingPrivate
{
class Font;
}

class CachedTextMesh
{
public:
    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetBounds() const { return m_Bounds; }
    int GetFontID() const { return m_Font; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    const std::vector<uint16_t>& GetText() const { return m_Text; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

    // Where the text starts in a rect, by the anchor.
    Vector2f GetTextOrigin(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndex(const Rectf& rect, const Vector2f& point) const;

private:
    friend CachedTextMesh* GetCachedTextMesh(const uint16_t*, int, TextRenderingPrivate::Font*, int, int, float, float,
                                             float, bool, bool, ColorRGBA32, float, int, int);
    friend void DestroyCachedTextMesh(CachedTextMesh*);
    void Generate(TextRenderingPrivate::Font& font);

    Mesh* m_Mesh = nullptr;
    int m_Font = 0;
    Rectf m_Bounds{0, 0, 0, 0};
    int m_Anchor = 0;
    bool m_RoundToPixels = false;
    float m_WrapWidth = 0;
    int m_Alignment = 0;
    float m_LineSpacingScale = 1;
    float m_TabSize = 4;
    bool m_RichText = false;
    int m_FontSize = 0;
    float m_RenderScale = 1;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    std::vector<uint16_t> m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};

// Never null. No font: the built-in "Arial.ttf" (looked up once); when
// that is missing too, an empty entry without a mesh.
CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int length, TextRenderingPrivate::Font* font, int anchor,
                                  int alignment, float wrapWidth, float tabSize, float lineSpacingScale, bool richText,
                                  bool roundToPixels, ColorRGBA32 color, float renderScale, int fontSize,
                                  int fontStyle);
// Once per frame: drops entries unused for more than five frames.
void TrimTextMeshCache();
void ClearTextMeshCache();
int GetTextMeshCacheSize();

// Tests: the frame the cache stamps and trims by (-1: the time manager's),
// and forgetting the default font.
void SetTextMeshCacheFrameForTests(int frame);
void ResetTextMeshCacheDefaultFontForTests();
