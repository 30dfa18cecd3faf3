#pragma once
// A fixed font for layout tests, the layout fuzz harness and benchmark:
// every glyph advances half its pixel size (size 0: the font's 20), its
// quad spans the advance and the size above the pen, the line spacing
// equals the size. It records the pixel sizes of its glyph requests.
#include "Runtime/Text/Font.h"

#include <vector>

namespace layouttest
{
class LayoutTestFont final : public TextRendering::Font
{
public:
    bool EnsureCharacters(const uint16_t*, int count, int size, int, const std::vector<TextFormatChange>*) override
    {
        if (count == 1)
            spaceRequests.push_back(size);
        return true;
    }
    bool GetCharacterQuad(uint32_t codePoint, int size, int, Rectf& uv, Rectf& vert, bool& flipped) override
    {
        const float s = float(Effective(size));
        uv = Rectf(float(codePoint % 16) / 16.0f, 0.0f, 1.0f / 16.0f, 1.0f / 16.0f);
        vert = Rectf(0.0f, s * 0.8f, s / 2, -s);
        flipped = false;
        return true;
    }
    float GetCharacterAdvance(uint32_t, int size, int) override { return float(Effective(size)) / 2; }
    bool HasCharacter(uint32_t, int, int) override { return true; }
    int CountCharactersInWidth(const uint16_t*, int length, float width, int size, int) override
    {
        const float advance = float(Effective(size)) / 2;
        return advance > 0 ? std::min(length, int(width / advance)) : length;
    }
    float GetAscent() const override { return 16.0f; }
    float GetLineSpacing() const override { return 20.0f; }
    int GetFontSize() const override { return 20; }
    bool IsDynamic() const override { return dynamic; }
    float ScaleToFontSize(float value) const override { return value * 20.0f / 20.0f; }
    const FontKerningValues& GetKerningValues() const override { return kerning; }

    bool dynamic = false;
    FontKerningValues kerning;
    std::vector<int> spaceRequests;

private:
    static int Effective(int size) { return size == 0 ? 20 : std::min(size, kMaxFontSize); }
};
} // namespace layouttest
