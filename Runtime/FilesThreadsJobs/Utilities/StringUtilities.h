#pragma once
// Small stateless helpers on text that the whole engine shares. All are
// reentrant.
#include "Runtime/ObjectModel/Containers/EngineStringFwd.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Comparison
bool StringEquals(const std::string& a, const std::string& b);
// An empty prefix always matches.
bool BeginsWith(const char* text, const char* prefix);
// The difference of the first differing bytes (unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
// As StrCmp with the ASCII letters folded to lower case; other bytes as they are.
int StrICmp(const char* a, const char* b);
// Orders whole strings (embedded NULs included) as their ASCII-lower-cased
// copies would, without making the copies: keys of maps that ignore case.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

// Numbers
int StringToInt(const char* text);
std::string IntToString(int value);
// [+-]digits[.digits], no white space, no exponent. consumed (optional)
// receives the characters used, sign and a bare "." included.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);
// Packs "5.3.4f1" into a number that grows with the version.
uint32_t VersionStringToNumber(const char* version);

// Formatting. Results longer than kFormatBufferSize - 1 characters are cut.
constexpr int kFormatBufferSize = 10240;
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list arguments);
void FormatTempString(TempString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStrings(const std::string& a, const char* b);
// a + separator + b, or whichever of a and b is not empty.
void JoinTempStrings(TempString& out, const TempString& a, const TempString& separator, const TempString& b);

// Hexadecimal text: two lowercase digits per byte, high nibble first.
void BytesToHexChars(const uint8_t* data, int count, char* out);
std::string BytesToHexString(const uint8_t* data, int count);
// Reads 2 * count digits; characters that are not hexadecimal digits, and
// the missing ones of a shorter text, count as 0.
void HexStringToBytes(const char* text, int count, uint8_t* out);

// Splitting and trimming. Empty pieces are skipped; maxParts <= 0 means no
// limit, otherwise the last piece is the untouched rest of the text.
void SplitWithLimit(const std::string& text, char delimiter, std::vector<std::string>& out, int maxParts);
std::string TrimCharacters(const std::string& text, const std::string& characters);

// A copy with the ASCII letters upper-cased; other bytes as they are.
std::string ToUpperCopy(const std::string& text);
