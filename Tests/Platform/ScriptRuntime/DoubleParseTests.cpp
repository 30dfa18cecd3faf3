/*
 * Feeds TryParseAny number spellings that it must accept with an exact value, and others that it
 * must refuse. The output starts at -1, so a call that leaves it unwritten is noticed in both
 * loops.
 */
#include "Platform/ScriptRuntime/System/DoubleParse.h"

#include <gtest/gtest.h>

#include <cmath>

using System::DoubleParse;

TEST(DoubleParseTest, EveryNumberStyle)
{
    // A trailing minus and parentheses both negate, and commas may group digits. 1e-400 is too
    // small for a double and is accepted as 0, whereas the too large 1e999 is refused below.
    const std::pair<std::u16string_view, double> accepted[] = {{u" 1.5 ", 1.5},
                                                               {u"-0.5", -0.5},
                                                               {u"2.5-", -2.5},
                                                               {u"(3.25)", -3.25},
                                                               {u"1,234.5", 1234.5},
                                                               {u"1.25e2", 125.0},
                                                               {u"1E-05", 1e-05},
                                                               {u".5", 0.5},
                                                               {u"3.", 3.0},
                                                               {u"+7", 7.0},
                                                               {u"1e-400", 0.0},
                                                               {u"\t12\n", 12.0},
                                                               {u"1.7976931348623157E+308", 1.7976931348623157e308}};
    for (const auto& [text, expected] : accepted)
    {
        double value = -1;
        EXPECT_TRUE(DoubleParse::TryParseAny(text, value)) << std::string(text.begin(), text.end());
        EXPECT_EQ(value, expected) << std::string(text.begin(), text.end());
    }
    // One sign notation is allowed at a time, so "-1-" and "(-1)" fail. An exponent needs digits,
    // and a comma needs a digit before it.
    for (std::u16string_view text :
         {u"", u"-", u".", u"1.2.3", u"12abc", u"1e", u",1", u"--1", u"-1-", u"1e999", u"(-1)", u"0x10"})
    {
        double value = -1;
        EXPECT_FALSE(DoubleParse::TryParseAny(text, value)) << std::string(text.begin(), text.end());
        // A failed parse overwrites the -1 with zero.
        EXPECT_EQ(value, 0.0);
    }
    double value = 0;
    EXPECT_TRUE(DoubleParse::TryParseAny(u"NaN", value));
    // NaN compares unequal to itself, so equality cannot be used here.
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(DoubleParse::TryParseAny(u"-Infinity", value));
    EXPECT_EQ(value, -INFINITY);
    // Null text is an ordinary failure; the cast selects the overload that takes a string object.
    EXPECT_FALSE(DoubleParse::TryParseAny(static_cast<const System::String*>(nullptr), value));
}
