/*
 * Holds the runtime's UTF-16 strings, and the number, boolean and character helpers around them,
 * to exact results: conversion, interning, comparison, editing, splitting, formatting and parsing.
 * Plain text enters through S or as a ZSTR literal and mostly leaves through U as UTF-8, so it is
 * compared by content. Comparing two string pointers directly tests identity instead, which is
 * what the interning checks need. The formatting tables compute their results while they are being
 * built, and a loop then compares them.
 */
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using System::String;

// Gives a string object that isn't the interned one, even when a ZSTR literal has the same text.
// The interning test depends on that difference.
String* S(const char* utf8)
{
    return String::New(utf8);
}

std::string U(const String* s)
{
    return s ? s->ToUtf8() : std::string("(null)");
}

TEST(Strings, Utf8InLengthInUtf16UnitsAndBack)
{
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the escape.
    String* grin = zelkor_string_new("a\xF0\x9F\x98\x80"
                                     "b"); // a U+1F600 b
    ASSERT_EQ(zelkor_string_length(grin), 4);
    const char16_t* units = zelkor_string_chars(grin);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00, so the character takes two units and the whole string four.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_EQ(U(grin), "a\xF0\x9F\x98\x80"
                       "b");
    char* utf8 = zelkor_string_to_utf8(grin);
    EXPECT_STREQ(utf8, "a\xF0\x9F\x98\x80"
                       "b");
    // The UTF-8 copy belongs to the caller and has to be released with zelkor_free.
    zelkor_free(utf8);

    // An unpaired surrogate is encoded like any other unit.
    const char16_t lone[] = {0xD800};
    // Put into the three-byte pattern, 0xD800 becomes ED A0 80. Strict UTF-8 has no form for a
    // lone surrogate; this lenient one lets such a string survive the trip out and back.
    EXPECT_EQ(U(String::FromUtf16(lone, 1)), "\xED\xA0\x80");
    char out[8];
    EXPECT_EQ(zelkor_utf16_to_utf8(lone, 1, out), 3u);
    EXPECT_EQ(String::New("\xED\xA0\x80")->Chars()[0], 0xD800); // and read back the same way

    EXPECT_EQ(U(S("\xC3\xA9t\xC3\xA9")), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(S("\xC3\xA9t\xC3\xA9")->Length(), 3);
}

TEST(Strings, BadInputIsLenientNeverFatal)
{
    // These functions answer null or a negative count with null or zero, whereas methods such as
    // IndexOf below throw on a null argument.
    EXPECT_EQ(zelkor_string_new(nullptr), nullptr);
    EXPECT_EQ(zelkor_string_new_len(nullptr, 3), nullptr);
    EXPECT_EQ(zelkor_string_new_utf16(nullptr, 1), nullptr);
    EXPECT_EQ(zelkor_string_new_utf16(u"x", -1), nullptr);
    EXPECT_EQ(zelkor_string_length(nullptr), 0);
    EXPECT_EQ(zelkor_string_to_utf8(nullptr), nullptr);
    // Invalid bytes become U+FFFD, one per byte; a truncated sequence too.
    String* broken = zelkor_string_new("x\xFF\xC3");
    // One unit each for "x", for FF, which can't occur in UTF-8, and for C3, whose second byte is
    // missing.
    ASSERT_EQ(broken->Length(), 3);
    EXPECT_EQ(broken->Chars()[1], 0xFFFD);
    EXPECT_EQ(broken->Chars()[2], 0xFFFD);
    // C0 AF would spell the slash, 0x2F, in two bytes where one is enough.
    EXPECT_EQ(zelkor_string_new("\xC0\xAF")->Chars()[0], 0xFFFD); // overlong
    // A byte count keeps embedded zero bytes.
    EXPECT_EQ(zelkor_string_new_len("a\0b", 3)->Length(), 3);
}

TEST(Strings, LiteralsAreInternedAndComparisonsOrdinal)
{
    EXPECT_EQ(ZSTR("player"), ZSTR("player"));
    EXPECT_EQ(String::Intern(S("player")), ZSTR("player"));
    // Same text but another object: the pointers differ here, while Equals below compares the
    // characters.
    EXPECT_NE(S("player"), ZSTR("player"));
    EXPECT_TRUE(String::Equals(S("player"), ZSTR("player")));
    EXPECT_TRUE(S("player")->Equals(static_cast<System::Object*>(ZSTR("player"))));
    EXPECT_EQ(zelkor_string_intern(S("x")), ZSTR("x"));
    // Strings that are equal must hash alike, whether interned or not, or lookups in hashed
    // containers would miss them.
    EXPECT_EQ(S("abc")->GetHashCode(), ZSTR("abc")->GetHashCode());

    EXPECT_LT(String::Compare(S("B"), S("a")), 0); // ordinal: 'B' before 'a'
    EXPECT_EQ(String::Compare(S("ABC"), S("abc"), System::StringComparison::OrdinalIgnoreCase), 0);
    EXPECT_GT(String::Compare(S("abd"), S("ABC"), System::StringComparison::OrdinalIgnoreCase), 0);
    // Null sorts before everything, even the empty string.
    EXPECT_LT(String::Compare(nullptr, S("")), 0);
    // Ignoring case reaches beyond ASCII: the accented capitals match their small forms.
    EXPECT_TRUE(
        String::Equals(S("\xC3\x89T\xC3\x89"), S("\xC3\xA9t\xC3\xA9"), System::StringComparison::OrdinalIgnoreCase));
    EXPECT_FALSE(String::Equals(S("a"), nullptr));
    EXPECT_TRUE(String::Equals(static_cast<String*>(nullptr), nullptr));
}

TEST(Strings, Operations)
{
    String* text = S("  Hello, World  ");
    EXPECT_EQ(U(text->Trim()), "Hello, World");
    EXPECT_EQ(U(text->TrimStart()), "Hello, World  ");
    EXPECT_EQ(U(text->TrimEnd()), "  Hello, World");
    EXPECT_EQ(U(S("xxhixx")->Trim(u"x")), "hi");
    EXPECT_EQ(U(S("Hello")->Substring(1, 3)), "ell");
    // A start equal to the length is valid and gives an empty text.
    EXPECT_EQ(U(S("Hello")->Substring(5)), "");
    // 4 + 2 is past the end of the five characters, and the call is refused instead of being cut
    // short.
    EXPECT_THROW(S("Hello")->Substring(4, 2), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(S("Hello")->Substring(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_EQ(S("Hello")->IndexOf(u'l'), 2);
    // The start index itself is searched too, so the second "l" is found right at 3.
    EXPECT_EQ(S("Hello")->IndexOf(u'l', 3), 3);
    EXPECT_EQ(S("Hello")->IndexOf(S("LLO"), System::StringComparison::OrdinalIgnoreCase), 2);
    EXPECT_EQ(S("Hello")->IndexOf(S("LLO")), -1);
    // An empty text counts as found at the start.
    EXPECT_EQ(S("Hello")->IndexOf(S("")), 0);
    EXPECT_EQ(S("Hello")->LastIndexOf(u'l'), 3);
    EXPECT_EQ(S("a.b.c")->LastIndexOf(S(".")), 3);
    EXPECT_THROW(S("Hello")->IndexOf(nullptr), zelkor::Thrown<System::ArgumentNullException>);
    EXPECT_TRUE(S("Hello")->StartsWith(S("he"), System::StringComparison::OrdinalIgnoreCase));
    EXPECT_FALSE(S("Hello")->StartsWith(S("he")));
    EXPECT_TRUE(S("Hello")->EndsWith(S("llo")));
    EXPECT_TRUE(S("Hello")->Contains(S("ell")));
    // The sharp s stays as it is, since its usual capital form is two letters and would change the
    // length. The literals are split where a following hex digit would run into an escape.
    EXPECT_EQ(U(S("Stra\xC3\x9F"
                  "e \xC3\x89"
                  "cole")
                    ->ToUpperInvariant()),
              "STRA\xC3\x9F"
              "E \xC3\x89"
              "COLE");
    EXPECT_EQ(U(S("\xC3\x89"
                  "COLE \xD0\x94")
                    ->ToLower()),
              "\xC3\xA9"
              "cole \xD0\xB4");
    EXPECT_EQ(U(S("a-b-c")->Replace(u'-', u'+')), "a+b+c");
    EXPECT_EQ(U(S("one two one")->Replace(S("one"), S("1"))), "1 two 1");
    // A null replacement deletes what was found.
    EXPECT_EQ(U(S("one")->Replace(S("o"), nullptr)), "ne");
    // An empty search text would match between any two characters, so it is refused.
    EXPECT_THROW(S("one")->Replace(S(""), S("x")), zelkor::Thrown<System::ArgumentException>);
    // The width is the wanted total length, not the number of characters to add.
    EXPECT_EQ(U(S("7")->PadLeft(3, u'0')), "007");
    EXPECT_EQ(U(S("7")->PadRight(3)), "7  ");
    EXPECT_EQ(U(S("abc")->Insert(1, S("X"))), "aXbc");
    EXPECT_EQ(U(S("abcdef")->Remove(2, 3)), "abf");
    EXPECT_EQ(U(String::Concat(S("a"), nullptr, S("c"))), "ac");
    EXPECT_EQ(U(String::Concat(ZSTR("Score: "), 42, ZSTR(" / "), 1.5f)), "Score: 42 / 1.5");
    EXPECT_TRUE(String::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(String::IsNullOrWhiteSpace(S(" \t\n")));
    EXPECT_THROW((*S("ab"))[2], zelkor::Thrown<System::IndexOutOfRangeException>);
}

TEST(Strings, Split)
{
    // Copies the runtime array into a vector of UTF-8 texts, so a whole result can be compared at
    // once.
    auto parts = [](System::Array<String*>* array)
    {
        std::vector<std::string> out;
        for (String* s : *array)
            out.push_back(U(s));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(parts(S("a,b,,c")->Split(u',')), (V{"a", "b", "", "c"}));
    // Dropping empty entries removes the part between the two commas, which the check above keeps
    // as "".
    EXPECT_EQ(parts(S("a,b,,c")->Split({u','}, System::StringSplitOptions::RemoveEmptyEntries)), (V{"a", "b", "c"}));
    // A null separator array means splitting at white space; the cast picks the overload for
    // character arrays.
    EXPECT_EQ(parts(S("a b\tc")->Split(static_cast<System::Array<char16_t>*>(nullptr))), (V{"a", "b", "c"}));
    EXPECT_EQ(parts(S("k=v;x=y")->Split({u'=', u';'})), (V{"k", "v", "x", "y"}));
    // A text without any separator is one part, so an empty text gives one empty part and not an
    // empty array.
    EXPECT_EQ(parts(S("")->Split(u',')), (V{""}));
    auto* separators = System::Array<String*>::New({S("::"), S(";")});
    // The text ends in a separator, so an empty part follows it.
    EXPECT_EQ(parts(S("a::b;c::")->Split(separators, System::StringSplitOptions::None)), (V{"a", "b", "c", ""}));
    // The null element adds no text but keeps its place, so two separators stand side by side.
    EXPECT_EQ(U(String::Join(ZSTR(", "), System::Array<String*>::New({S("a"), nullptr, S("c")}))), "a, , c");
}

// In an item such as {0,4:F2} the number before the comma is the argument's index, the one after
// it the least width and the rest the format. A negative width aligns to the left, and a doubled
// brace stands for a single one: {{{0}}} is "{", the item, then "}".
TEST(Strings, CompositeFormatting)
{
    struct Case
    {
        std::string expected;
        String* actual;
    };
    // The double nearest to 2.675 lies slightly below it, yet the result has to be 2.68, so
    // rounding must not use the exact binary value. -0.001 loses its sign once it rounds to zero.
    // X writes -1 as its 32 bits, all set. In a pattern, the part after the semicolon formats
    // negative numbers and replaces the minus sign, and a percent sign multiplies by 100.
    Case cases[] = {
        {"x=3, y=-4", String::Format(ZSTR("x={0}, y={1}"), 3, -4)},
        {"[   7][7   ]", String::Format(ZSTR("[{0,4}][{0,-4}]"), 7)},
        {"{7}", String::Format(ZSTR("{{{0}}}"), 7)},
        {"3.14", String::Format(ZSTR("{0:F2}"), 3.14159)},
        {"2.68", String::Format(ZSTR("{0:F2}"), 2.675)},
        {"0.00", String::Format(ZSTR("{0:F2}"), -0.001)},
        {"1,234,567", String::Format(ZSTR("{0:N0}"), 1234567)},
        {"1,234.50", String::Format(ZSTR("{0:N}"), 1234.5)},
        {"00042", String::Format(ZSTR("{0:D5}"), 42)},
        {"-042", String::Format(ZSTR("{0:D3}"), -42)},
        {"FFFFFFFF", String::Format(ZSTR("{0:X}"), -1)},
        {"00ff", String::Format(ZSTR("{0:x4}"), 255)},
        {"12.50 %", String::Format(ZSTR("{0:P}"), 0.125)},
        {"1.234560E+003", String::Format(ZSTR("{0:E}"), 1234.56)},
        {"1,234,567.89", String::Format(ZSTR("{0:#,##0.00}"), 1234567.891)},
        {"5", String::Format(ZSTR("{0:0.##}"), 5)},
        {"5.25", String::Format(ZSTR("{0:0.##}"), 5.2549)},
        {"007.5", String::Format(ZSTR("{0:000.0}"), 7.5)},
        {"(5)", String::Format(ZSTR("{0:0;(0)}"), -5)},
        {"50%", String::Format(ZSTR("{0:0%}"), 0.5)},
        {"True null text", String::Format(ZSTR("{0} null{1} {2}"), true, nullptr, "text")},
        {"a: A", String::Format(ZSTR("a: {0}"), u'A')},
        {"2.5", String::Format(ZSTR("{0:0.0}"), zelkor::Box(2.5))},
    };
    // The texts were made while the table was built, so an exception from any row would end the
    // test before this loop compares anything.
    for (const Case& c : cases)
        EXPECT_EQ(U(c.actual), c.expected);

    auto* objects = System::Array<System::Object*>::New({S("one"), zelkor::Box<int32_t>(2)});
    EXPECT_EQ(U(String::Format(ZSTR("{1} {0}"), objects)), "2 one");

    // Each is malformed in its own way: a brace left open or never opened, an index that is no
    // number or is negative, a width left out, or a brace inside the format.
    for (const char* bad : {"{", "}", "{x}", "{0", "{0,}", "{-1}", "{0:{}"})
        EXPECT_THROW(String::Format(S(bad), 1), zelkor::Thrown<System::FormatException>) << bad;
    // This one is well formed, but only argument 0 exists; it raises the same exception as bad
    // syntax.
    EXPECT_THROW(String::Format(ZSTR("{1}"), 1), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(String::Format(static_cast<String*>(nullptr), 1), zelkor::Thrown<System::ArgumentNullException>);
}

TEST(Strings, DefaultNumberTexts)
{
    struct Case
    {
        std::string expected;
        String* actual;
    };
    // Without a format, a float shows up to seven significant digits and a double up to fifteen,
    // so 123456789 fits as a double but turns into 1.234568E+08 as a float. Small values switch to
    // an exponent between 0.0001 and 0.00001. The "R" format writes as many digits as are needed
    // to read the same value back, seventeen for 0.1 + 0.2. Negative zero shows no sign.
    Case cases[] = {
        {"0.1", System::Single::ToString(0.1f)},
        {"0.3333333", System::Single::ToString(1.0f / 3.0f)},
        {"0.333333333333333", System::Double::ToString(1.0 / 3.0)},
        {"1E+20", System::Double::ToString(1e20)},
        {"1E-05", System::Double::ToString(0.00001)},
        {"0.0001", System::Double::ToString(0.0001)},
        {"123456789", System::Double::ToString(123456789.0)},
        {"1.234568E+08", System::Single::ToString(123456789.0f)},
        {"0", System::Double::ToString(-0.0)},
        {"NaN", System::Double::ToString(std::numeric_limits<double>::quiet_NaN())},
        {"-Infinity", System::Double::ToString(-std::numeric_limits<double>::infinity())},
        {"0.30000000000000004", System::Double::ToString(0.1 + 0.2, ZSTR("R"))},
        {"-2147483648", System::Int32::ToString(std::numeric_limits<int32_t>::min())},
        {"18446744073709551615", System::UInt64::ToString(std::numeric_limits<uint64_t>::max())},
        {"True", System::Boolean::ToString(true)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(c.actual), c.expected);
}

TEST(Strings, InvariantParsing)
{
    EXPECT_EQ(System::Int32::Parse(S("  -42 ")), -42);
    EXPECT_EQ(System::Int32::Parse(S("+7")), 7);
    // The range isn't symmetric: -2147483648 is a valid int32_t, while 2147483648 is one too many.
    // Code that parses the digits as a positive int32_t first would fail here.
    EXPECT_EQ(System::Int32::Parse(S("-2147483648")), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(System::Int32::Parse(S("2147483648")), zelkor::Thrown<System::OverflowException>);
    EXPECT_THROW(System::Int32::Parse(S("4x")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(System::Int32::Parse(S("")), zelkor::Thrown<System::FormatException>);
    // Null has its own exception, apart from the FormatException for an empty text.
    EXPECT_THROW(System::Int32::Parse(nullptr), zelkor::Thrown<System::ArgumentNullException>);
    EXPECT_THROW(System::Byte::Parse(S("256")), zelkor::Thrown<System::OverflowException>);
    EXPECT_EQ(System::Int64::Parse(S("9223372036854775807")), std::numeric_limits<int64_t>::max());
    // Starting at 5 makes it visible that a failed TryParse sets the value to 0 and doesn't leave
    // it alone.
    int32_t value = 5;
    EXPECT_FALSE(System::Int32::TryParse(S("1.5"), value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(System::Int32::TryParse(nullptr, value));

    EXPECT_DOUBLE_EQ(System::Double::Parse(S("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(System::Double::Parse(S(" -1e3 ")), -1000.0);
    EXPECT_DOUBLE_EQ(System::Double::Parse(S(".5")), 0.5);
    // A value too small for a double quietly becomes 0, while one too large, as in 1e400 below, is
    // an overflow.
    EXPECT_DOUBLE_EQ(System::Double::Parse(S("1e-400")), 0.0);
    EXPECT_TRUE(std::isinf(System::Double::Parse(S("-Infinity"))));
    EXPECT_TRUE(std::isnan(System::Double::Parse(S("NaN"))));
    EXPECT_THROW(System::Double::Parse(S("1e400")), zelkor::Thrown<System::OverflowException>);
    // 3.5e39 would fit a double, but the largest float is about 3.4e38, so the limit checked must
    // be that of float.
    EXPECT_THROW(System::Single::Parse(S("3.5e39")), zelkor::Thrown<System::OverflowException>);
    EXPECT_THROW(System::Double::Parse(S("1.2.3")), zelkor::Thrown<System::FormatException>);
    // An exponent needs digits in front of it.
    EXPECT_THROW(System::Double::Parse(S("e5")), zelkor::Thrown<System::FormatException>);
    EXPECT_FLOAT_EQ(System::Single::Parse(S("0.1")), 0.1f);

    // Blanks around the word and its case don't matter, but no words other than true and false are
    // shown to pass: "yes" is refused.
    EXPECT_TRUE(System::Boolean::Parse(S(" true ")));
    EXPECT_FALSE(System::Boolean::Parse(S("FALSE")));
    EXPECT_THROW(System::Boolean::Parse(S("yes")), zelkor::Thrown<System::FormatException>);
}

// The largest float's round-trip text reads back as itself; only what
// rounds past it is an overflow.
TEST(Strings, SingleParsesTheLargestFloatAndRefusesWhatRoundsToInfinity)
{
    const float max = std::numeric_limits<float>::max();
    EXPECT_EQ(U(System::Single::ToString(max, ZSTR("R"))), "3.4028235E+38");
    struct Case
    {
        const char* text;
        float expected;
    };
    // The largest float is 2^128 - 2^104 and the next step would be 2^128, so the half-way point
    // is 2^128 - 2^103, the 39-digit number ending in 448. The last row is one below it and must
    // still give max. Reading it as a double first would round it up to the half-way point, and a
    // second rounding to float would then give infinity.
    const Case cases[] = {
        {"3.4028235E+38", max},
        {"3.40282347E+38", max},
        {"-3.4028235E+38", -max},
        {"340282356779733661637539395458142568447", max}, // just below the half-way point
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(System::Single::Parse(S(c.text)), c.expected) << c.text;
        float value = 0;
        EXPECT_TRUE(System::Single::TryParse(S(c.text), value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    EXPECT_EQ(System::Single::Parse(System::Single::ToString(max, ZSTR("R"))), max);
    // 3.4028236E+38 lies above the half-way point, and the long number is that point exactly. A
    // tie goes to the even neighbour, which here is 2^128, so it overflows as well.
    for (const char* text : {"3.4028236E+38", "-3.4028236E+38", "340282356779733661637539395458142568448"})
    {
        EXPECT_THROW(System::Single::Parse(S(text)), zelkor::Thrown<System::OverflowException>) << text;
        float value = 1;
        EXPECT_FALSE(System::Single::TryParse(S(text), value)) << text;
    }
}

TEST(Strings, CharacterClasses)
{
    EXPECT_TRUE(System::Char::IsDigit(u'7'));
    EXPECT_FALSE(System::Char::IsDigit(u'x'));
    EXPECT_TRUE(System::Char::IsLetter(u'\u00E9'));
    // A hiragana character has no upper or lower case but is a letter all the same.
    EXPECT_TRUE(System::Char::IsLetter(u'\u3042'));
    EXPECT_FALSE(System::Char::IsLetter(u'-'));
    EXPECT_TRUE(System::Char::IsUpper(u'\u00C9'));
    // The sharp s counts as lower case, even though ToUpperInvariant leaves it unchanged.
    EXPECT_TRUE(System::Char::IsLower(u'\u00DF'));
    EXPECT_TRUE(System::Char::IsPunctuation(u'!'));
    // Unicode classes the plus sign as a mathematical symbol, not as punctuation.
    EXPECT_FALSE(System::Char::IsPunctuation(u'+'));
    EXPECT_EQ(System::Char::ToUpper(u'\u0444'), u'\u0424');
    // The no-break space lies outside ASCII and still counts as white space.
    EXPECT_TRUE(System::Char::IsWhiteSpace(u'\u00A0'));
}

} // namespace
