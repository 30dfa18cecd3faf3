// Number and character helpers of the core library (System.Int32.Parse,
// value.ToString("F2"), char.IsDigit ...). Everything is invariant culture:
// '.' is the decimal point, ',' groups thousands.
//
// Formats: standard D, X, F, N, E, G, P, R (with a precision, "F2"), and
// custom patterns of 0 # . , % with quoted literals and ; sections.
// Parse raises ArgumentNullException for null, FormatException for text
// that is no number, OverflowException for a number out of range; TryParse
// gives false instead.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"

namespace zelkor::detail
{
// The text of an argument in a format ("F2", "X8", "0.00", null = default).
System::String* FormatValue(const FormatArg& value, const System::String* format);
} // namespace zelkor::detail

namespace System
{

#define ZELKOR_DETAIL_NUMBER(NAME, TYPE)                                                                               \
    struct NAME                                                                                                        \
    {                                                                                                                  \
        static TYPE Parse(const String* text);                                                                         \
        static bool TryParse(const String* text, TYPE& value);                                                         \
        static String* ToString(TYPE value, const String* format = nullptr)                                            \
        {                                                                                                              \
            return zelkor::detail::FormatValue(zelkor::FormatArg(value), format);                                      \
        }                                                                                                              \
    };

ZELKOR_DETAIL_NUMBER(Byte, uint8_t)
ZELKOR_DETAIL_NUMBER(Int16, int16_t)
ZELKOR_DETAIL_NUMBER(Int32, int32_t)
ZELKOR_DETAIL_NUMBER(UInt32, uint32_t)
ZELKOR_DETAIL_NUMBER(Int64, int64_t)
ZELKOR_DETAIL_NUMBER(UInt64, uint64_t)
ZELKOR_DETAIL_NUMBER(Single, float)
ZELKOR_DETAIL_NUMBER(Double, double)
#undef ZELKOR_DETAIL_NUMBER

struct Boolean
{
    // "True" / "False" in any case, white space around allowed.
    static bool Parse(const String* text);
    static bool TryParse(const String* text, bool& value);
    static String* ToString(bool value);
};

// The classes are the Unicode general categories of the unit: a digit is
// Nd, a letter Lu, Ll, Lt, Lm or Lo, upper- and lower-case Lu and Ll,
// punctuation Pc, Pd, Ps, Pe, Pi, Pf or Po; a surrogate is none of them.
// The case mappings are the simple (one unit to one unit) ones.
struct Char
{
    static bool IsDigit(char16_t c);
    static bool IsLetter(char16_t c);
    static bool IsLetterOrDigit(char16_t c) { return IsDigit(c) || IsLetter(c); }
    static bool IsUpper(char16_t c);
    static bool IsLower(char16_t c);
    static bool IsWhiteSpace(char16_t c) { return String::IsWhiteSpace(c); }
    static bool IsPunctuation(char16_t c);
    static char16_t ToUpper(char16_t c);
    static char16_t ToLower(char16_t c);
};

} // namespace System
