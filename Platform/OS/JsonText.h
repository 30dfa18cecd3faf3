#pragma once
// The pieces of JSON string reading the OS layer's small readers share: a
// "\u" escape's four hex digits and a code point appended as UTF-8.
#include <cstdint>
#include <string>

namespace jsontext
{
// Four hex digits at `digits` (the caller checked there are four).
inline bool ParseHex4(const char* digits, uint32_t& out)
{
    out = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char c = digits[i];
        out <<= 4;
        if (c >= '0' && c <= '9')
            out |= uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            out |= uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            out |= uint32_t(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

inline void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
        out += char(code);
    else if (code < 0x800)
    {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    else
    {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

enum class EscapeResult
{
    kOk,
    kTruncated,     // the text ends after the backslash
    kBadEscape,     // not one of JSON's escapes
    kBadHex,        // "\u" without four hex digits
    kUnpairedSurrogate,
};

// The escape after a backslash, `at` on its letter: its character appended
// to `out` as UTF-8 (a surrogate pair as one code point), `at` moved past it.
inline EscapeResult DecodeEscape(const char*& at, const char* end, std::string& out)
{
    if (at == end)
        return EscapeResult::kTruncated;
    const char escape = *at++;
    switch (escape)
    {
    case '"':
    case '\\':
    case '/':
        out += escape;
        return EscapeResult::kOk;
    case 'b':
        out += '\b';
        return EscapeResult::kOk;
    case 'f':
        out += '\f';
        return EscapeResult::kOk;
    case 'n':
        out += '\n';
        return EscapeResult::kOk;
    case 'r':
        out += '\r';
        return EscapeResult::kOk;
    case 't':
        out += '\t';
        return EscapeResult::kOk;
    case 'u':
        break;
    default:
        return EscapeResult::kBadEscape;
    }
    uint32_t code = 0;
    if (end - at < 4 || !ParseHex4(at, code))
        return EscapeResult::kBadHex;
    at += 4;
    if (code >= 0xDC00 && code < 0xE000)
        return EscapeResult::kUnpairedSurrogate;
    if (code >= 0xD800 && code < 0xDC00)
    {
        uint32_t low = 0;
        if (end - at < 6 || at[0] != '\\' || at[1] != 'u' || !ParseHex4(at + 2, low) || low < 0xDC00 || low >= 0xE000)
            return EscapeResult::kUnpairedSurrogate;
        at += 6;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return EscapeResult::kOk;
}
} // namespace jsontext
