// Rich-text tags: records and their extents, values, quads, case, the
// nesting check and texts that end inside a tag.
#include "Runtime/Text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An empty result has two meanings: the text has no tags, or its tags are badly nested and the
// parser dropped them all.
std::vector<TextFormatChange> Parse(const std::string& text)
{
    const std::vector<uint16_t> units(text.begin(), text.end());
    std::vector<TextFormatChange> list;
    ParseRichText(units.data(), int(units.size()), list);
    return list;
}

bool IsRed(const ColorRGBA32& color)
{
    return color.r == 255 && color.g == 0 && color.b == 0 && color.a == 255;
}
} // namespace

TEST(RichText, BoldTagsGiveAnOpeningAndAClosingRecord)
{
    const auto list = Parse("<b>bold</b>");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(0, list[0].start);
    EXPECT_EQ(3, list[0].length);
    EXPECT_EQ(0x1, list[0].flags);
    // The opening tag takes 3 units and "bold" 4, so the closing tag starts at 7. Its flags are
    // those of the opening one with 0x8000 added.
    EXPECT_EQ(7, list[1].start);
    EXPECT_EQ(4, list[1].length);
    EXPECT_EQ(0x8001, list[1].flags);
}

TEST(RichText, ValuesOfColourSizeAndMaterial)
{
    // Double quotes, single quotes or none are accepted, as are names in any case. The short form
    // #F00 doubles each digit and gives the same red as #ff0000.
    for (const char* text :
         {"<color=\"#ff0000\">x</color>", "<color=red>x</color>", "<color='#F00'>x</color>", "<COLOR=Red>x</Color>"})
    {
        const auto list = Parse(text);
        ASSERT_EQ(2u, list.size()) << text;
        EXPECT_EQ(0x4, list[0].flags) << text;
        EXPECT_TRUE(IsRed(list[0].color)) << text;
        EXPECT_EQ(0x8004, list[1].flags) << text;
    }
    // Not a colour: white, and the tag still counts.
    const auto unknown = Parse("<color=nothing>x</color>");
    ASSERT_EQ(2u, unknown.size());
    EXPECT_EQ(0xFFFFFFFFu, unknown[0].color.GetUInt32());

    // The number is read straight after the equals sign, so a space or a letter there gives 0. A
    // minus sign is accepted, and a value too large for an int stops at the largest one.
    const struct
    {
        const char* text;
        int size;
    } sizes[] = {{"<size=40>x</size>", 40},
                 {"<size= 40>x</size>", 0},
                 {"<size=abc>x</size>", 0},
                 {"<size=-7>x</size>", -7},
                 {"<size=99999999999>x</size>", 2147483647}};
    for (const auto& entry : sizes)
    {
        const auto list = Parse(entry.text);
        ASSERT_EQ(2u, list.size()) << entry.text;
        EXPECT_EQ(0x8, list[0].flags);
        EXPECT_EQ(entry.size, list[0].size) << entry.text;
    }
    const auto material = Parse("<material=3>x</material>");
    ASSERT_EQ(2u, material.size());
    EXPECT_EQ(3, material[0].material);
    EXPECT_EQ(0x10, material[0].flags);

    // Two quote marks alone keep their quotes (and are no colour).
    const auto quotes = Parse("<color=\"\">x</color>");
    ASSERT_EQ(2u, quotes.size());
    EXPECT_EQ(0xFFFFFFFFu, quotes[0].color.GetUInt32());
}

TEST(RichText, QuadClosesItselfWithItsAttributes)
{
    const std::string text = "a<quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>b";
    const auto list = Parse(text);
    ASSERT_EQ(2u, list.size());
    // Size and material set their flags next to the quad's 0x20, while the four rect attributes
    // set none.
    EXPECT_EQ(0x20 | 0x8 | 0x10, list[0].flags);
    EXPECT_EQ(1, list[0].start);
    // The text has one character on each side of the tag, hence the 2.
    EXPECT_EQ(int(text.size()) - 2, list[0].length);
    EXPECT_EQ(40, list[0].size);
    EXPECT_EQ(1, list[0].material);
    EXPECT_FLOAT_EQ(0.5f, list[0].quadX);
    EXPECT_FLOAT_EQ(0.0f, list[0].quadY);
    EXPECT_FLOAT_EQ(0.5f, list[0].quadWidth);
    EXPECT_FLOAT_EQ(1.0f, list[0].quadHeight);
    EXPECT_EQ(0x8000 | 0x20 | 0x8 | 0x10, list[1].flags);
    // The closing record starts where the opening one does and has length 0, since no text closes
    // a quad. It also repeats the attributes.
    EXPECT_EQ(1, list[1].start);
    EXPECT_EQ(0, list[1].length);
    EXPECT_FLOAT_EQ(0.5f, list[1].quadWidth);

    // A colour attribute, and defaults for what is not given.
    const auto coloured = Parse("<quad color=red>");
    ASSERT_EQ(2u, coloured.size());
    EXPECT_EQ(0x20 | 0x4, coloured[0].flags);
    EXPECT_TRUE(IsRed(coloured[0].color));
    EXPECT_FLOAT_EQ(1.0f, coloured[0].quadHeight);
}

TEST(RichText, NamesMatchInAnyCase)
{
    // The closing tag may differ in case from the one it closes.
    const auto list = Parse("<B><I>x</i></b>");
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(0x1, list[0].flags);
    EXPECT_EQ(0x2, list[1].flags);
    EXPECT_EQ(0x8002, list[2].flags);
    EXPECT_EQ(0x8001, list[3].flags);
}

TEST(RichText, NestingFaultsDropEveryRecord)
{
    // One fault empties the whole list: in "<b>a</x></b>" the bold pair is correct by itself and
    // is dropped too.
    for (const char* text :
         {"<x>a", "a<width>b", "<b>a</x></b>", "<b><i>a</b></i>", "<b>a", "a</b>", "</i>", "<b>a</i>"})
        EXPECT_TRUE(Parse(text).empty()) << text;
    // Unknown and malformed tags are plain text.
    for (const char* text : {"<u>a</u>", "<bold>", "< b>", "<", "<b", "</b=1>"})
        EXPECT_TRUE(Parse(text).empty()) << text;

    // An empty list counts as valid, so a text without tags is no nesting fault.
    std::vector<TextFormatChange> empty;
    EXPECT_TRUE(ValidateFormatChanges(empty));
}

TEST(RichText, BoldWithAValueEndsAtTheEqualsSign)
{
    const auto list = Parse("<b=1>x</b>");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(0x1, list[0].flags);
    EXPECT_EQ(0, list[0].start);
    // The record covers "<b=" only, so "1>" stays in the text. The whole tag takes 5 units and x
    // one more, which puts the closing tag at 6.
    EXPECT_EQ(3, list[0].length);
    EXPECT_EQ(6, list[1].start);
}

TEST(RichText, ATextEndingInsideATagReachesItsEnd)
{
    // Closed by a later tag so that the list stays valid.
    for (const std::string text : {"<quad x=1", "<quad width=0.5 "})
    {
        const auto list = Parse(text);
        ASSERT_EQ(2u, list.size()) << text;
        EXPECT_EQ(0, list[0].start);
        // The quad supplies its own closing record even without a closing bracket. The opening one
        // runs to the last unit: 9 for the first text, and 16 for the second with its trailing
        // space.
        EXPECT_EQ(int(text.size()), list[0].start + list[0].length) << text;
    }
    const std::string open = "<b>x<size=12";
    std::vector<uint16_t> units(open.begin(), open.end());
    std::vector<TextFormatChange> list;
    ParseRichText(units.data(), int(units.size()), list);
    EXPECT_TRUE(list.empty()); // size never closes
}

TEST(RichText, FormatStackKeepsItsBase)
{
    // The first entry is the base that holds the text's own format; the changes are applied on top
    // of it.
    std::vector<TextFormatState> stack(1);
    stack[0].size = 10;
    const auto list = Parse("<b><size=20><i>x</i></size></b>");
    ASSERT_EQ(6u, list.size());
    for (int i = 0; i < 3; ++i)
        ApplyFormatChangeToStack(stack, list[size_t(i)]);
    // Each opening tag builds on the state below it: bold 1 and italic 2 combine to 3, and the
    // italic state takes over the size of 20.
    EXPECT_EQ(3, stack.back().fontStyle);
    EXPECT_EQ(20, stack.back().size);
    for (int i = 3; i < 6; ++i)
        ApplyFormatChangeToStack(stack, list[size_t(i)]);
    // One closing tag more than was opened. It must leave the base in place, as later text still
    // reads its format from there.
    ApplyFormatChangeToStack(stack, list[5]);
    ASSERT_EQ(1u, stack.size());
    EXPECT_EQ(10, stack[0].size);
}
