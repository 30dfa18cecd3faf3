#pragma once
// A generated bitmap font for the text layout's tests, fuzzing and
// benchmarks: printable ASCII, the thin spaces, a few ideographs and one
// character beyond the basic plane, each glyph 10 wide and 16 high with an
// advance of 10 (unless a test changes one), on a 256 by 256 texture.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UIFont.h"

#include "ScriptingAPI/Core/GameObject.h"

namespace textfont
{

constexpr int32_t kGlyphWidth = 10;
constexpr int32_t kGlyphHeight = 16;
// Outside the basic plane: written as a surrogate pair.
constexpr int32_t kWideCode = 0x1F600;
constexpr int32_t kIdeographFirst = 0x4E00;
constexpr int32_t kIdeographCount = 16;

inline void AddGlyph(Quenmoor::BitmapFontData* data, int32_t code, int32_t slot)
{
    Quenmoor::BitmapGlyph* glyph = data->GetGlyph(code, true);
    glyph->x = (slot % 25) * kGlyphWidth;
    glyph->y = (slot / 25) * kGlyphHeight;
    glyph->width = kGlyphWidth;
    glyph->height = kGlyphHeight;
    glyph->advance = kGlyphWidth;
}

inline void Fill(Quenmoor::BitmapFontData* data)
{
    data->charSize = kGlyphHeight;
    data->textureWidth = 256;
    data->textureHeight = 256;
    int32_t slot = 0;
    for (int32_t code = 32; code < 127; ++code)
        AddGlyph(data, code, slot++);
    for (int32_t k = 0; k < kIdeographCount; ++k)
        AddGlyph(data, kIdeographFirst + k, slot++);
    AddGlyph(data, kWideCode, slot++);
}

// The font on a component of the object, made current for the layout.
inline Quenmoor::UIFont* MakeCurrent(OrvexEngine::GameObject* holder)
{
    auto* font = holder->AddComponent<Quenmoor::UIFont>();
    Fill(font->get_fontData());
    Quenmoor::UIText::currentBitmapFont = font;
    return font;
}

} // namespace textfont
