// UIText's inline codes: colour, alpha, style, script and link codes, and
// the colour texts that build and read them.
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/UiKitMath.h"

#include "ScriptingAPI/Math/Mathf.h"

#include <string>
#include <string_view>

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Mathf;
using System::String;

namespace
{

// About 1/255: takes a two-digit value from 0 to 255 into 0 to 1, so 80 (128) becomes about 0.502.
constexpr float kByteScale = 0.003921569f;

// The fixed codes, in the order of the flags they set.
constexpr std::u16string_view kStyleOn[5] = {u"[b]", u"[i]", u"[u]", u"[s]", u"[c]"};
constexpr std::u16string_view kStyleOff[5] = {u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[/c]"};
// The place in this list plus one becomes the script mode: 1 for sub, 2 for sup.
constexpr std::u16string_view kScriptOn[2] = {u"[sub]", u"[sup]"};
// The link end must stay last: ParseMarkupCode resets the script mode for the first two entries
// only.
constexpr std::u16string_view kScriptOff[3] = {u"[/sub]", u"[/sup]", u"[/url]"};

// The match is exact and case-sensitive, so "[B]" is not a style code. Gives the entry's index, or
// -1.
template <size_t N> int32_t FindCode(const std::u16string_view (&codes)[N], std::u16string_view text)
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == text)
            return int32_t(i);
    return -1;
}

// Reads two digits, the high one first, without a bounds check; callers make sure both exist.
float Channel(const char16_t* chars, int32_t at)
{
    return float(UiKitMath::HexDigitValue(chars[at]) * 16 + UiKitMath::HexDigitValue(chars[at + 1])) * kByteScale;
}

bool AllHex(const char16_t* chars, int32_t from, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (!UIText::IsHexDigit(chars[from + k]))
            return false;
    return true;
}

// A colour code: its digits re-encode to themselves exactly when every one
// is a hexadecimal digit (any other reads as 15 and writes as F).
bool PushColor(Color c, bool ownAlpha, UiKitList<Color>* colors, bool premultiply)
{
    // Without a list the code still counts as found, which lets SkipMarkupCode pass over colours
    // without storing them.
    if (!colors)
        return true;
    // A six-digit code carries no alpha, so it takes that of the colour on top of the stack, or 1
    // when the stack is empty.
    if (!ownAlpha)
        c.a = colors->count > 0 ? (*colors)[colors->count - 1].a : 1.0f;
    if (premultiply && c.a != 1.0f)
        c = Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a * c.a);
    colors->Add(c);
    return true;
}

} // namespace

bool UIText::IsHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Tries the codes from shortest to longest, by where the closing bracket stands. On a match the
// index moves just past the code and the result is true. Otherwise the index, flags and colours
// stay untouched, so the caller can treat the bracket as ordinary text.
bool UIText::ParseMarkupCode(String* text, int32_t& index, UiKitList<Color>* colors, bool premultiply,
                             int32_t& scriptMode, bool& bold, bool& italic, bool& underline, bool& strikethrough,
                             bool& ignoreTint)
{
    if (!text)
        return false;
    const int32_t n = text->Length();
    const int32_t i = index;
    if (i < 0 || n < i + 3)
        return false;
    const char16_t* chars = text->Chars();
    if (chars[i] != u'[')
        return false;
    const std::u16string_view all = text->View();
    // Must keep the order of kStyleOn and kStyleOff, since the index found there picks the flag
    // here.
    bool* flags[5] = {&bold, &italic, &underline, &strikethrough, &ignoreTint};
    if (chars[i + 2] == u']')
    {
        if (chars[i + 1] == u'-')
        {
            // The bottom colour is never popped, so a surplus "[-]" is consumed without effect.
            if (colors && colors->count >= 2)
                colors->Pop();
            index = i + 3;
            return true;
        }
        const int32_t on = FindCode(kStyleOn, all.substr(size_t(i), 3));
        if (on >= 0)
        {
            *flags[on] = true;
            index = i + 3;
            return true;
        }
    }
    if (n < i + 4)
        return false;
    if (chars[i + 3] == u']')
    {
        const int32_t off = FindCode(kStyleOff, all.substr(size_t(i), 4));
        if (off >= 0)
        {
            *flags[off] = false;
            index = i + 4;
            return true;
        }
        if (IsHexDigit(chars[i + 1]) && IsHexDigit(chars[i + 2]))
        {
            // Goes to the shared alpha, not the colour stack: "[80]" gives 128 / 255, about 0.502.
            markupAlpha = Mathf::Clamp01(
                float(UiKitMath::HexDigitValue(chars[i + 1]) * 16 + UiKitMath::HexDigitValue(chars[i + 2])) / 255.0f);
            index = i + 4;
            return true;
        }
    }
    if (n < i + 5)
        return false;
    if (chars[i + 4] == u']')
    {
        const int32_t on = FindCode(kScriptOn, all.substr(size_t(i), 5));
        if (on >= 0)
        {
            scriptMode = on + 1;
            index = i + 5;
            return true;
        }
    }
    // Every form still to be tried has at least six characters, so this also covers the reads of
    // the link test below.
    if (n < i + 6)
        return false;
    if (chars[i + 5] == u']')
    {
        const int32_t off = FindCode(kScriptOff, all.substr(size_t(i), 6));
        if (off >= 0)
        {
            if (off < 2)
                scriptMode = 0;
            index = i + 6;
            return true;
        }
    }
    if (chars[i + 1] == u'u' && chars[i + 2] == u'r' && chars[i + 3] == u'l' && chars[i + 4] == u'=')
    {
        // Without its ']' a link is malformed like any other code: the
        // rest of a typed text is not swallowed.
        const int32_t close = text->IndexOf(u']', i + 4);
        if (close < 0)
            return false;
        // Drops everything through the first closing bracket: in "[url=a]b[/url]" the index moves
        // from 0 to 7, and "b" remains as visible text.
        index = close + 1;
        return true;
    }
    if (n >= i + 8 && chars[i + 7] == u']')
    {
        // Giving up here loses nothing: with a bracket at this place the eight-digit form could
        // not match either.
        if (!AllHex(chars, i + 1, 6))
            return false;
        index = i + 8;
        return PushColor(ReadRgbHex(text, i + 1), false, colors, premultiply);
    }
    if (n >= i + 10 && chars[i + 9] == u']')
    {
        if (!AllHex(chars, i + 1, 8))
            return false;
        index = i + 10;
        return PushColor(ReadRgbaHex(text, i + 1), true, colors, premultiply);
    }
    return false;
}

// Runs the parser with throwaway flags and no colour list, so the index is the only thing that
// changes for the caller.
bool UIText::SkipMarkupCode(String* text, int32_t& index)
{
    int32_t scriptMode = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool ignoreTint = false;
    // The alpha code sets the shared alpha; skipping must not.
    const float alpha = markupAlpha;
    const bool found =
        ParseMarkupCode(text, index, nullptr, false, scriptMode, bold, italic, underline, strikethrough, ignoreTint);
    markupAlpha = alpha;
    return found;
}

// Removes only well-formed codes: "a[b]c[x" becomes "ac[x". When nothing is removed the same
// string object is returned, not a copy.
String* UIText::StripSymbols(String* text)
{
    if (!text)
        return text;
    const std::u16string_view all = text->View();
    if (all.find(u'[') == std::u16string_view::npos)
        return text;
    std::u16string kept;
    kept.reserve(all.size());
    const int32_t n = text->Length();
    for (int32_t i = 0; i < n;)
    {
        int32_t next = i;
        if (all[size_t(i)] == u'[' && SkipMarkupCode(text, next))
        {
            i = next;
            continue;
        }
        // Copying unit by unit keeps surrogate pairs whole, as neither half can equal a bracket.
        kept += all[size_t(i)];
        ++i;
    }
    // Characters are only ever dropped, so an equal length means the text is unchanged.
    if (int32_t(kept.size()) == n)
        return text;
    return String::FromUtf16(kept);
}

// The index is that of the opening bracket, with the digits in the two places after it. Gives 0
// when they do not fit in the text; the closing bracket is not checked.
float UIText::ReadAlphaCode(String* text, int32_t index)
{
    if (!text || index < 0 || index + 2 >= text->Length())
        return 0;
    const char16_t* chars = text->Chars();
    return Mathf::Clamp01(
        float(UiKitMath::HexDigitValue(chars[index + 1]) * 16 + UiKitMath::HexDigitValue(chars[index + 2])) / 255.0f);
}

// The offset is that of the first digit, not of the bracket. A null text or too few characters
// gives opaque white.
Color UIText::ReadRgbHex(String* text, int32_t offset)
{
    if (!text || offset < 0 || offset + 6 > text->Length())
        return Color(1, 1, 1, 1);
    const char16_t* chars = text->Chars();
    return Color(Channel(chars, offset), Channel(chars, offset + 2), Channel(chars, offset + 4), 1.0f);
}

Color UIText::ReadRgbaHex(String* text, int32_t offset)
{
    if (!text || offset < 0 || offset + 8 > text->Length())
        return Color(1, 1, 1, 1);
    const char16_t* chars = text->Chars();
    return Color(Channel(chars, offset), Channel(chars, offset + 2), Channel(chars, offset + 4),
                 Channel(chars, offset + 6));
}

String* UIText::FormatRgbHex(Color color)
{
    // The shift drops the alpha byte. It is done unsigned so that zeros come in from the left:
    // FF8000FF becomes 00FF8000, where a signed shift would bring in ones for a strong red.
    return UiKitMath::FormatHex6(int32_t(uint32_t(UiKitMath::ColorToPacked(color)) >> 8));
}

String* UIText::FormatRgbaHex(Color color)
{
    return UiKitMath::FormatHex8(UiKitMath::ColorToPacked(color));
}

String* UIText::FormatAlphaHex(float alpha)
{
    int32_t value = Mathf::RoundToInt(alpha * 255.0f);
    // Keeps the value within two digits: an alpha of 1.5 rounds to 382 and is written as 255.
    value = value < 0 ? 0 : (value > 255 ? 255 : value);
    return UiKitMath::FormatHex2(value);
}

// Wraps the text so that the colour ends with it: "hi" in red becomes "[FF0000]hi[-]". A null text
// gives the two codes with nothing between them.
String* UIText::EncodeColor(String* text, Color color)
{
    std::u16string coded = u"[";
    coded += FormatRgbHex(color)->View();
    coded += u"]";
    if (text)
        coded += text->View();
    coded += u"[-]";
    return String::FromUtf16(coded);
}

} // namespace Quenmoor
