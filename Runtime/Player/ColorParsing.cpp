/*
 * Turns a colour text into four bytes. A leading # selects the hex form, whose length and digits
 * are checked before the colour is written; other text must match a table name as a whole. Refused
 * text leaves the opaque white set at the start.
 */
#include "Runtime/Player/ColorParsing.h"

#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    unsigned char r, g, b;
};

const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},           {"cyan", 0, 255, 255},    {"blue", 0, 0, 255},       {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},     {"white", 255, 255, 255}, {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},           {"orange", 255, 165, 0},  {"brown", 165, 42, 42},    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},         {"olive", 128, 128, 0},   {"navy", 0, 0, 128},       {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},        {"magenta", 255, 0, 255},
};

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The loop stops at the first terminator, and the final comparison holds only if both strings end
// there, so "re" does not match "red".
bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseHtmlColorString(const char* text, ColorRGBA32& color)
{
    color = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringAsciiCase(text, named.name))
            {
                color = ColorRGBA32(named.r, named.g, named.b, 255);
                return true;
            }
        }
        return false;
    }

    // Bounded scan: anything past 9 characters is refused without reading on.
    const size_t length = strnlen(text, 10);
    if (length > 9)
        return false;
    // Checking the digits here means the conversion below never meets the -1 that HexValue gives
    // for other characters.
    for (size_t i = 1; i < length; ++i)
        if (HexValue(text[i]) < 0)
            return false;

    char digits[8];
    size_t digitCount = 0;
    if (length == 4 || length == 5)
    {
        // The short forms double each digit: #f80 becomes ff8800, which is 255, 136, 0.
        for (size_t i = 1; i < length; ++i)
        {
            digits[digitCount++] = text[i];
            digits[digitCount++] = text[i];
        }
    }
    else if (length == 7 || length == 9)
    {
        for (size_t i = 1; i < length; ++i)
            digits[digitCount++] = text[i];
    }
    else
        return false;

    // Alpha is preset to 255, so a text with only three pairs stays opaque, while #ff000080 yields
    // 255, 0, 0, 128.
    unsigned char bytes[4] = {255, 255, 255, 255};
    for (size_t pair = 0; pair < digitCount / 2; ++pair)
        bytes[pair] = (unsigned char)(HexValue(digits[2 * pair]) * 16 + HexValue(digits[2 * pair + 1]));
    color = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
