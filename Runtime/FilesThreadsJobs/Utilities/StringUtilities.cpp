/*
 * Provides shared string work: comparison, number and version parsing, printf-style formatting,
 * joining, splitting, trimming and hex conversion. Case handling covers ASCII letters alone and
 * ignores the locale. The formatting functions meet in FormatIntoBuffer, so their results are cut
 * at the same fixed buffer size. C-string parameters must not be null, except the version text.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

#include "Runtime/ObjectModel/Containers/EngineString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char FoldCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Formats into the caller's stack buffer; the length of what it holds.
size_t FormatIntoBuffer(char (&buffer)[kFormatBufferSize], const char* format, va_list arguments)
{
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (written < 0)
        return 0;
    // vsnprintf returns the length the whole text needs, so a longer result is clamped to what the
    // buffer holds without its terminator.
    return written < kFormatBufferSize ? size_t(written) : size_t(kFormatBufferSize - 1);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Other characters count as 0, so "g1" converts to 0x01.
    return 0;
}

unsigned VersionDigit(char c)
{
    // The unsigned remainder maps every character to 0 through 9; 'a' gives 49 % 10 = 9.
    return unsigned(static_cast<unsigned char>(c) - '0') % 10u;
}

unsigned VersionTypeCode(char c)
{
    // The codes rise in the order d, a, b, f or r, p, so packed versions compare in that order.
    switch (c)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}
} // namespace

bool StringEquals(const std::string& a, const std::string& b)
{
    // Embedded zero bytes take part, since sizes are compared and not terminators.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

bool BeginsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        // A text shorter than the prefix fails here at its terminator, before anything past it is
        // read.
        if (*text != *prefix)
            return false;
    }
    return true;
}

int StrCmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    // Unsigned bytes put values above 127 after ASCII, whatever the sign of char.
    while (*x != 0 && *x == *y)
    {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
}

int StrICmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && FoldCase(*x) == FoldCase(*y))
    {
        ++x;
        ++y;
    }
    return int(FoldCase(*x)) - int(FoldCase(*y));
}

int StringToInt(const char* text)
{
    return int(std::atol(text));
}

std::string IntToString(int value)
{
    // The longest 32-bit value, -2147483648, takes 12 bytes with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    for (; IsDigit(*p); ++p)
        value = value * 10.0 + double(*p - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        for (; IsDigit(*p); ++p)
        {
            value += double(*p - '0') * weight;
            weight *= 0.1;
        }
    }
    if (negative)
        value = -value;
    if (consumed != nullptr)
        *consumed = int(p - text);
    return float(value);
}

// Packs each decimal digit into four bits: two for major, one each for minor and patch, the type
// code, then three for build, so plain unsigned comparison follows version order. "5.3.1f2"
// becomes 0x05318002. A missing type counts as 8, so "5.3" gives 0x05308000.
uint32_t VersionStringToNumber(const char* version)
{
    if (version == nullptr || *version == '\0')
        return 0;
    const char* p = version;
    unsigned major = VersionDigit(*p++);
    if (*p >= '0' && *p <= '8')
        major = major * 10 + VersionDigit(*p++);
    unsigned minor = 0, patch = 0, type = 8, build = 0;
    bool ended = false;
    if (*p == '.')
    {
        ++p;
        if (*p == '\0')
            ended = true;
        else
            minor = VersionDigit(*p++);
    }
    if (!ended && *p == '.')
    {
        ++p;
        if (*p == '\0')
            ended = true;
        else
            patch = VersionDigit(*p++);
    }
    if (!ended && *p != '\0')
    {
        type = VersionTypeCode(*p++);
        for (int i = 0; i < 3 && IsDigit(*p); ++i)
            build = build * 10 + unsigned(*p++ - '0');
    }
    return (major / 10 % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (patch % 10) << 16 | type << 12 |
           (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | (build % 10);
}

std::string VFormat(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    const size_t length = FormatIntoBuffer(buffer, format, arguments);
    return std::string(buffer, length);
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = VFormat(format, arguments);
    va_end(arguments);
    return result;
}

void FormatTempString(TempString& out, const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const size_t length = FormatIntoBuffer(buffer, format, arguments);
    va_end(arguments);
    // Assigned after formatting, so an argument may point into out's old text.
    out.assign(buffer, length);
}

std::string ConcatCStrings(const char* a, const char* b)
{
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

std::string ConcatStrings(const std::string& a, const char* b)
{
    const size_t lengthB = std::strlen(b);
    std::string result;
    result.reserve(a.size() + lengthB);
    result.append(a);
    result.append(b, lengthB);
    return result;
}

void JoinTempStrings(TempString& out, const TempString& a, const TempString& separator, const TempString& b)
{
    // The separator appears when both sides have text: "a" and "b" with "/" give "a/b", while an
    // empty side yields the other alone.
    if (b.empty())
        out = a;
    else if (a.empty())
        out = b;
    else
    {
        out.reserve(a.size() + separator.size() + b.size());
        out = a;
        out += separator;
        out += b;
    }
}

// Writes 2 * count characters and no terminator, so out must have that room; byte 0x3F becomes
// "3f".
void BytesToHexChars(const uint8_t* data, int count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0xF];
    }
}

std::string BytesToHexString(const uint8_t* data, int count)
{
    if (count <= 0)
        return std::string();
    std::string result(size_t(count) * 2, '\0');
    BytesToHexChars(data, count, result.data());
    return result;
}

void HexStringToBytes(const char* text, int count, uint8_t* out)
{
    // A text shorter than 2 * count is read up to its end only.
    bool ended = false;
    auto next = [&]()
    {
        if (ended || *text == '\0')
        {
            ended = true;
            return 0;
        }
        return HexDigitValue(*text++);
    };
    for (int i = 0; i < count; ++i)
    {
        // Read in its own statement, because operand order within one expression is unspecified
        // and the digits could swap. "4a7" read for two bytes gives 0x4a and 0x70.
        const int high = next();
        out[i] = uint8_t(high << 4 | next());
    }
}

// Appends to out without clearing it and drops empty parts. A maxParts of 0 or less means no
// limit; otherwise the last part takes the uncut rest, delimiters included. "a,,b,c" split at ','
// with maxParts 2 gives "a" and ",b,c".
void SplitWithLimit(const std::string& text, char delimiter, std::vector<std::string>& out, int maxParts)
{
    size_t start = 0;
    int cut = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != delimiter)
            continue;
        if (maxParts > 0 && cut >= maxParts - 1)
            break;
        if (i > start)
        {
            out.push_back(text.substr(start, i - start));
            ++cut;
        }
        start = i + 1;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
}

std::string TrimCharacters(const std::string& text, const std::string& characters)
{
    if (characters.empty())
        return text;
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    // Cannot fail, as a character outside the set was found above.
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    const auto lower = [](char c)
    { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c; };
    // When the common length matches, the shorter string sorts first; "Abc" and "abc" are
    // equivalent, so an ordered map using this treats them as one key.
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::string ToUpperCopy(const std::string& text)
{
    std::string upper(text);
    // Bytes outside a to z, including UTF-8 multibyte sequences, stay unchanged.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}
