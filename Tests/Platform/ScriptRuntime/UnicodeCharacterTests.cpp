// Char's classes and case mappings, and the string case conversions, over
// the Unicode database: every unit of the BMP against its category and
// simple mappings, and the letters of scripts with no case.
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace
{

using System::Char;
using System::String;

std::string Hex(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", unsigned(c));
    return text;
}

// The database's simple mapping of a unit on its own; a mapping out of the
// BMP cannot fit a unit and leaves it. The library adds an upper case for
// the sharp s (U+1E9E) that the database's simple mappings do not hold.
char16_t Simple(char16_t c, bool upper)
{
    if (c == u'\u00DF')
        return c;
    const utf8proc_int32_t mapped = upper ? utf8proc_toupper(c) : utf8proc_tolower(c);
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

TEST(UnicodeCharacters, EveryBmpUnitHasTheDatabasesClassesAndSimpleCaseMappings)
{
    struct Check
    {
        explicit Check(const char* checkName) : name(checkName) {}
        const char* name;
        int wrong = 0;
        std::string first;
    };
    Check checks[] = {Check("IsLetter"),      Check("IsDigit"), Check("IsUpper"), Check("IsLower"),
                      Check("IsPunctuation"), Check("ToUpper"), Check("ToLower"), Check("IsLetterOrDigit")};
    for (char32_t code = 0; code <= 0xFFFF; ++code)
    {
        const char16_t c = char16_t(code);
        const utf8proc_category_t category = utf8proc_category(utf8proc_int32_t(code));
        const bool letter = category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
        const bool digit = category == UTF8PROC_CATEGORY_ND;
        const bool results[][2] = {
            {Char::IsLetter(c), letter},
            {Char::IsDigit(c), digit},
            {Char::IsUpper(c), category == UTF8PROC_CATEGORY_LU},
            {Char::IsLower(c), category == UTF8PROC_CATEGORY_LL},
            {Char::IsPunctuation(c), category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_PO},
            {Char::ToUpper(c) == Simple(c, true), true},
            {Char::ToLower(c) == Simple(c, false), true},
            {Char::IsLetterOrDigit(c), letter || digit},
        };
        for (size_t i = 0; i < std::size(checks); ++i)
        {
            if (results[i][0] == results[i][1])
                continue;
            if (checks[i].wrong++ == 0)
                checks[i].first = Hex(code);
        }
    }
    for (const Check& check : checks)
        EXPECT_EQ(check.wrong, 0) << check.name << " is wrong for " << check.wrong << " units, the first "
                                  << check.first;
}

TEST(UnicodeCharacters, LettersOfCaselessScriptsModifiersAndTitleCaseAreLettersAndSurrogatesAreNot)
{
    const struct
    {
        char16_t c;
        bool letter, upper, lower, digit, punctuation;
        char16_t toUpper, toLower;
    } cases[] = {
        {u'\u05D0', true, false, false, false, false, u'\u05D0', u'\u05D0'},  // Hebrew alef
        {u'\u0628', true, false, false, false, false, u'\u0628', u'\u0628'},  // Arabic beh
        {u'\u0E01', true, false, false, false, false, u'\u0E01', u'\u0E01'},  // Thai ko kai
        {u'\u0915', true, false, false, false, false, u'\u0915', u'\u0915'},  // Devanagari ka
        {u'\u02B0', true, false, false, false, false, u'\u02B0', u'\u02B0'},  // modifier small h (Lm)
        {u'\u01C5', true, false, false, false, false, u'\u01C4', u'\u01C6'},  // D with small z caron (Lt)
        {u'\u0531', true, true, false, false, false, u'\u0531', u'\u0561'},   // Armenian capital ayb
        {u'\u10D0', true, false, true, false, false, u'\u1C90', u'\u10D0'},   // Georgian an
        {u'\u0130', true, true, false, false, false, u'\u0130', u'i'},        // capital I with dot
        {u'\u0131', true, false, true, false, false, u'I', u'\u0131'},        // dotless i
        {u'\u00DF', true, false, true, false, false, u'\u00DF', u'\u00DF'},   // sharp s: no one-unit upper
        {u'\u0660', false, false, false, true, false, u'\u0660', u'\u0660'},  // Arabic-Indic zero
        {u'\u0966', false, false, false, true, false, u'\u0966', u'\u0966'},  // Devanagari zero
        {u'\u2167', false, false, false, false, false, u'\u2167', u'\u2177'}, // Roman numeral eight (Nl)
        {u'\u05BE', false, false, false, false, true, u'\u05BE', u'\u05BE'},  // Hebrew maqaf
        {u'\u060C', false, false, false, false, true, u'\u060C', u'\u060C'},  // Arabic comma
        {u'$', false, false, false, false, false, u'$', u'$'},
        {u'+', false, false, false, false, false, u'+', u'+'},
        {u'_', false, false, false, false, true, u'_', u'_'},
        {u'\xD800', false, false, false, false, false, u'\xD800', u'\xD800'},
        {u'\xDFFF', false, false, false, false, false, u'\xDFFF', u'\xDFFF'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Hex(c.c));
        EXPECT_EQ(Char::IsLetter(c.c), c.letter);
        EXPECT_EQ(Char::IsUpper(c.c), c.upper);
        EXPECT_EQ(Char::IsLower(c.c), c.lower);
        EXPECT_EQ(Char::IsDigit(c.c), c.digit);
        EXPECT_EQ(Char::IsPunctuation(c.c), c.punctuation);
        EXPECT_EQ(Char::ToUpper(c.c), c.toUpper);
        EXPECT_EQ(Char::ToLower(c.c), c.toLower);
    }
    for (char32_t unit = 0xD800; unit <= 0xDFFF; ++unit)
        ASSERT_FALSE(Char::IsLetterOrDigit(char16_t(unit))) << Hex(unit);
}

TEST(UnicodeCharacters, StringCaseConversionsMapEveryUnitAndSurrogatePairsAsTheirCodePoint)
{
    const struct
    {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"\xC7\x85"
         "emal",
         "\xC7\x84"
         "EMAL",
         "\xC7\x86"
         "emal"},                                                     // title-case first letter
        {"\xD5\xA1\xD5\xA2", "\xD4\xB1\xD4\xB2", "\xD5\xA1\xD5\xA2"}, // Armenian
        {"\xD7\x90\xD7\x91", "\xD7\x90\xD7\x91", "\xD7\x90\xD7\x91"}, // Hebrew has no case
        {"Stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E",
         "stra\xC3\x9F"
         "e"},                                                           // sharp s stays one unit
        {"\xF0\x90\x90\xA8x", "\xF0\x90\x90\x80X", "\xF0\x90\x90\xA8x"}, // U+10428, a pair
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // a pair with no case
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        String* text = String::New(c.text);
        EXPECT_EQ(text->ToUpperInvariant()->ToUtf8(), c.upper);
        EXPECT_EQ(text->ToLowerInvariant()->ToUtf8(), c.lower);
        EXPECT_EQ(text->ToUpper()->ToUtf8(), c.upper);
        EXPECT_EQ(text->ToLower()->ToUtf8(), c.lower);
    }
    // A lone surrogate keeps its place and value.
    const char16_t lone[] = {u'a', u'\xD801', u'b', u'\xDC28'};
    String* broken = String::FromUtf16(lone, 4);
    const char16_t upper[] = {u'A', u'\xD801', u'B', u'\xDC28'};
    EXPECT_TRUE(String::Equals(broken->ToUpperInvariant(), String::FromUtf16(upper, 4)));
    EXPECT_TRUE(String::Equals(String::New("\xD4\xB1\xC7\x84"), String::New("\xD5\xA1\xC7\x86"),
                               System::StringComparison::OrdinalIgnoreCase));
}

} // namespace
