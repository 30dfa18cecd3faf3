#pragma once
// UIText: the kit's static text layout. A caller copies its settings into
// the shared current settings, runs ComputeFinalMetrics once, then measures,
// parses markup, wraps, prints glyph quads or asks where characters lie.
// One shared set of settings and scratch buffers: main thread only, not
// re-entrant. A surrogate pair is one character everywhere: measured, cut
// and counted whole.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Math/CharacterInfo.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Text/Font.h"

#include <bit>
#include <cmath>
#include <string>

namespace Quenmoor
{

class UIFont;
class BitmapSymbol;

enum class LineAlignment : int32_t
{
    FromPivot = 0,
    Left = 1,
    Center = 2,
    Right = 3,
    Justified = 4,
};

enum class EmoticonStyle : int32_t
{
    None = 0,
    Plain = 1,
    Tinted = 2,
};

// One glyph's quad relative to the pen at the top of the line (y up).
struct GlyphQuad
{
    OrvexEngine::Vector2 corner0;
    OrvexEngine::Vector2 corner1;
    OrvexEngine::Vector2 uv0;
    OrvexEngine::Vector2 uv1;
    OrvexEngine::Vector2 uv2;
    OrvexEngine::Vector2 uv3;
    float advance = 0;
    int32_t channel = 0;
};

class UIText final
{
public:
    // ---- settings ----
    static zelkor::EngineRef<UIFont> currentBitmapFont;
    static zelkor::EngineRef<OrvexEngine::Font> currentDynamicFont;
    static GlyphQuad scratchGlyph;
    static int32_t requestedSize;
    static float scale;
    static float pixelRatio;
    static OrvexEngine::FontStyle style;
    static LineAlignment lineAlignment;
    static OrvexEngine::Color tintColor;
    static int32_t boxWidth;
    static int32_t boxHeight;
    static int32_t wrapWidth;
    static int32_t wrapHeight;
    static int32_t lineLimit;
    static bool useGradient;
    static OrvexEngine::Color gradientLow;
    static OrvexEngine::Color gradientHigh;
    static bool parseMarkup;
    static float extraCharSpacing;
    static float extraLineSpacing;
    static bool premultiplyAlpha;
    static EmoticonStyle emoticonStyle;

    // ---- derived metrics ----
    static int32_t pixelSize;
    static float charSpacing;
    static float lineStep;
    static float baselineOffset;
    static bool emoticonsActive;

    // Set by the alpha code.
    static float markupAlpha;

    // The defaults again, scratch lists dropped.
    static void ResetForTests();

    // ---- settings, glyphs and measuring ----
    static void ComputeFinalMetrics() { ComputeFinalMetrics(true); }
    static void ComputeFinalMetrics(bool requestGlyphs);
    static void RequestGlyphs(System::String* text);
    static BitmapSymbol* FindSymbolAt(System::String* text, int32_t index, int32_t length);
    // Codes are characters or, for a surrogate pair, its code point.
    static float MeasureGlyph(int32_t ch, int32_t previous);
    static GlyphQuad* FetchGlyph(int32_t ch, int32_t previous);
    static bool IsSpaceCharacter(int32_t ch) { return ch == 32 || ch == 0x2009 || ch == 0x200A || ch == 0x200B; }
    static OrvexEngine::Vector2 MeasureText(System::String* text);
    static int32_t FindVisibleTailStart(System::String* text) { return FindVisibleTailStart(text, 0); }
    // FindVisibleTailStart of the text's characters from the index on (a
    // character boundary), without copying them: the index they start at.
    static int32_t FindVisibleTailStart(System::String* text, int32_t from);
    static System::String* VisibleTail(System::String* text);

    // ---- markup codes ----
    static bool ParseMarkupCode(System::String* text, int32_t& index, UiKitList<OrvexEngine::Color>* colors,
                                bool premultiply, int32_t& scriptMode, bool& bold, bool& italic, bool& underline,
                                bool& strikethrough, bool& ignoreTint);
    static bool SkipMarkupCode(System::String* text, int32_t& index);
    static System::String* StripSymbols(System::String* text);
    static bool IsHexDigit(char16_t ch);
    static float ReadAlphaCode(System::String* text, int32_t index);
    static OrvexEngine::Color ParseColor(System::String* text, int32_t offset) { return ReadRgbHex(text, offset); }
    static OrvexEngine::Color ReadRgbHex(System::String* text, int32_t offset);
    static OrvexEngine::Color ReadRgbaHex(System::String* text, int32_t offset);
    static System::String* EncodeColor(OrvexEngine::Color color) { return FormatRgbHex(color); }
    static System::String* FormatRgbHex(OrvexEngine::Color color);
    static System::String* FormatRgbaHex(OrvexEngine::Color color);
    static System::String* FormatAlphaHex(float alpha);
    static System::String* EncodeColor(System::String* text, OrvexEngine::Color color);

    // ---- wrapping, alignment and glyph geometry ----
    // The text the layout works on in place of an empty one.
    static System::String* PlaceholderText();
    static bool Wrap(System::String* text, System::String*& result) { return Wrap(text, result, false); }
    static bool Wrap(System::String* text, System::String*& result, bool keepCharacterCount);
    // The lines Wrap may fill with the current settings; 0 when it fills
    // none (and gives an empty text).
    static int32_t WrapLineCount();
    // Whether the text is one line of glyphs of the bitmap font's table of
    // the first codes that fits the wrap width as it stands (no break, code,
    // symbol or space Wrap would move): Wrap would give the text itself back
    // and say it fits. Then size is the text's MeasureText, taken in the
    // same pass.
    static bool MeasureFittingLine(System::String* text, OrvexEngine::Vector2& size);
    static void BreakLine(System::Text::StringBuilder* builder);
    static void TurnTrailingSpaceIntoBreak(System::Text::StringBuilder* builder);
    // Adds dx to the x (and dy to the y) of vertices [from, to).
    static void ShiftX(UiKitList<OrvexEngine::Vector3>* verts, int32_t from, int32_t to, float dx);
    static void ShiftXY(UiKitList<OrvexEngine::Vector3>* verts, int32_t from, int32_t to, float dx, float dy);
    static void AlignLine(UiKitList<OrvexEngine::Vector3>* verts, int32_t firstVertex, float lineWidth);
    static void FillGeometry(System::String* text, UiKitList<OrvexEngine::Vector3>* verts,
                             UiKitList<OrvexEngine::Vector2>* uvs, UiKitList<OrvexEngine::Color32>* colors);

    // ---- character positions, caret and selection ----
    static void CollectCaretStops(System::String* text, UiKitList<OrvexEngine::Vector3>* verts,
                                  UiKitList<int32_t>* indices);
    static void CollectCharacterBoxes(System::String* text, UiKitList<OrvexEngine::Vector3>* verts,
                                      UiKitList<int32_t>* indices);
    static void BuildCaretAndSelection(System::String* text, int32_t start, int32_t end,
                                       UiKitList<OrvexEngine::Vector3>* caret,
                                       UiKitList<OrvexEngine::Vector3>* highlight);
    static int32_t FindCharacterInBoxes(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<int32_t>* indices,
                                        OrvexEngine::Vector2 point);
    static int32_t FindNearestCharacter(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<int32_t>* indices,
                                        OrvexEngine::Vector2 point);

    // ---- shared by the layout's passes ----
    // The character code at index (a whole surrogate pair as its code
    // point) and how many units it takes.
    static int32_t CodeAt(System::String* text, int32_t index, int32_t& units)
    {
        const char16_t* chars = text->Chars();
        const char16_t ch = chars[index];
        units = 1;
        if (ch >= 0xD800 && ch <= 0xDBFF && index + 1 < text->Length() && chars[index + 1] >= 0xDC00 &&
            chars[index + 1] <= 0xDFFF)
        {
            units = 2;
            return 0x10000 + ((int32_t(ch) - 0xD800) << 10) + (int32_t(chars[index + 1]) - 0xDC00);
        }
        return ch;
    }
    // The width one layout unit at index takes, spacing not included: a
    // symbol (units its length, previous to be reset) or a glyph; 0 passes
    // it over.
    static float UnitWidth(System::String* text, int32_t index, int32_t previous, int32_t& units, int32_t& code,
                           BitmapSymbol*& symbol);
    // UnitWidth of a symbol: its advance, its length in units, code 0.
    static float SymbolWidth(BitmapSymbol* symbol, int32_t& units, int32_t& code);
    // MeasureGlyph and FetchGlyph of the dynamic font.
    static float MeasureDynamicGlyph(int32_t ch);
    static bool FetchDynamicGlyph(int32_t ch, GlyphQuad& g);
    static UiKitList<OrvexEngine::Color>* ColorStack();
    // Whether a unit ending at x passes the wrap width, x rounded half to
    // even.
    static bool PastWrap(float end) { return RoundHalfEven(end) > float(wrapWidth); }
    // PastWrap as one comparison, end >= limit: below 2^23 an end rounds
    // past the whole wrap width exactly when it passes the width + 0.5, or
    // equals it and the half rounds up to an even width + 1. False (limit
    // unset) when the width is too large for that.
    static bool WrapLimit(float& limit)
    {
        const float fullWidth = float(wrapWidth);
        if (!(std::fabs(fullWidth) < 8388608.0f))
            return false;
        const float half = fullWidth + 0.5f;
        limit = (int64_t(fullWidth) & 1) != 0 ? half : StepUp(half);
        return true;
    }
    // std::nextafter(v, INFINITY) of a finite v that is not 0, without the
    // library call: the next float up is one step of its bits.
    static float StepUp(float v)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        return std::bit_cast<float>(v > 0 ? bits + 1 : bits - 1);
    }
    // PastWrap of the current wrap width, its limit taken once for a pass.
    struct WrapEdge
    {
        float limit = 0;
        bool direct = WrapLimit(limit);
        bool Past(float end) const { return direct ? end >= limit : PastWrap(end); }
        // Past for a loop made once for each value of direct.
        template <bool kDirect> bool PastAs(float end) const { return kDirect ? end >= limit : PastWrap(end); }
    };
    // std::nearbyint in the default rounding mode, without the library call
    // (the hot loops round at every character): from 2^23 up every float is
    // whole, below it adding and taking 2^23 away rounds to a whole number.
    static float RoundHalfEven(float v)
    {
        constexpr float kWhole = 8388608.0f;
        const float magnitude = std::fabs(v);
        if (!(magnitude < kWhole))
            return v;
        return std::copysign((magnitude + kWhole) - kWhole, v);
    }
    // Mathf::RoundToInt (half to even, saturated, NaN to 0) on the rounding
    // above: the library's modf and fmod cost more than the layout around
    // them.
    static int32_t RoundToInt(float v) { return zelkor::FloatToInt<int32_t>(RoundHalfEven(v)); }

private:
    static OrvexEngine::CharacterInfo charInfoScratch;
    // The wrapped text as it is built, kept between calls.
    static std::u16string lineChars;
    static UiKitList<OrvexEngine::Color>* colorStack;
    static UiKitList<float>* widthScratch;
    static float boldOffsets[8];
    static const OrvexEngine::Color invisibleColor;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::LineAlignment);
ZELKOR_ENUM(Quenmoor::EmoticonStyle);
