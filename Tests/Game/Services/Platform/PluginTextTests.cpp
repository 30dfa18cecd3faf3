/*
 * Checks how lists and dictionaries of strings are packed into one text with the <!--!> separator
 * and taken apart again, by PluginText and, for lists, by PluginMessage too. The helpers copy
 * script containers into standard ones so that a whole result is compared at once. The two classes
 * split alike but join differently when a list starts with empty items. The system log is captured
 * because a null list yields plain empty text and shows its error only there.
 */
#include "Game/Services/Platform/PluginMessage.h"
#include "Game/Services/Platform/PluginText.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using Dravik::PluginMessage;
using Dravik::PluginText;
using System::String;

String* S(const char* text)
{
    return text ? String::New(text) : nullptr;
}

// Neither the array nor its items may be null, since both are dereferenced.
std::vector<std::string> Items(System::Array<String*>* items)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < items->Length(); ++i)
        out.push_back((*items)[i]->ToUtf8());
    return out;
}

// The sorted map makes comparisons independent of the order in which the script dictionary is
// walked.
std::map<std::string, std::string> Entries(PluginText::TextDictionary* dictionary)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : *dictionary)
        out[entry.Key->ToUtf8()] = entry.Value->ToUtf8();
    return out;
}

// A null entry becomes a null element and not an empty string, so the joining tests really pass
// nulls.
System::Array<String*>* Array(std::initializer_list<const char*> items)
{
    auto* array = System::Array<String*>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const char* item : items)
        (*array)[i++] = S(item);
    return array;
}

class PluginTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
};

TEST_F(PluginTextTest, SplittingKeepsEveryItemAndPluginMessageAgrees)
{
    EXPECT_EQ(PluginText::SplitMessageList(nullptr), nullptr);
    // For null, the list form gives an empty list where the array form above gives null, so
    // callers of ToList can count at once.
    EXPECT_EQ(PluginText::ToList(nullptr)->get_Count(), 0);
    struct Case
    {
        const char* text;
        std::vector<std::string> items;
    };
    // Separators at either end count too: "<!--!>x<!--!>" has two of them and gives three items.
    const Case cases[] = {
        {"a<!--!><!--!>b", {"a", "", "b"}},
        {"", {""}},
        {"plain", {"plain"}},
        {"<!--!>x<!--!>", {"", "x", ""}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Items(PluginText::Split(S(c.text))), c.items) << c.text;
        EXPECT_EQ(Items(PluginMessage::Split(S(c.text))), c.items) << c.text;
        PluginText::TextList* list = PluginText::ToList(S(c.text));
        // Has to hold before the loop, which indexes the expected items by the list's count.
        ASSERT_EQ(list->get_Count(), static_cast<int32_t>(c.items.size()));
        for (int32_t i = 0; i < list->get_Count(); ++i)
            EXPECT_EQ((*list)[i]->ToUtf8(), c.items[i]);
    }
}

TEST_F(PluginTextTest, DictionariesComeFromPairsAndOddCountsGiveNone)
{
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(Entries(PluginText::ToDictionary(nullptr)), Map{});
    // Three items cannot form pairs, so the result is empty; the complete pair a and b is not kept
    // either. Empty text is likewise odd, being one empty item.
    EXPECT_EQ(Entries(PluginText::ToDictionary(S("a<!--!>b<!--!>c"))), Map{});
    EXPECT_EQ(Entries(PluginText::ToDictionary(S(""))), Map{});
    // A repeated key is no error, and the later value replaces the earlier one.
    EXPECT_EQ(Entries(PluginText::ToDictionary(S("k<!--!>1<!--!>k<!--!>2"))), (Map{{"k", "2"}}));
    EXPECT_EQ(Entries(PluginText::ToDictionary(S("<!--!>v"))), (Map{{"", "v"}}));
}

TEST_F(PluginTextTest, JoiningDropsLeadingEmptyItemsWherePluginMessageKeepsThem)
{
    struct Case
    {
        std::initializer_list<const char*> items;
        const char* joined;
        const char* messageJoined;
    };
    // PluginText puts in a separator only once some text stands before it, so {"", "a"} becomes
    // "a" and the leading item is lost when the text is split again. An empty item after "a" keeps
    // its place in both classes, and a null item joins like an empty one.
    const Case cases[] = {
        {{"", "a"}, "a", "<!--!>a"}, {{"a", "", "b"}, "a<!--!><!--!>b", "a<!--!><!--!>b"},      {{}, "", ""},
        {{"", ""}, "", "<!--!>"},    {{"a", nullptr, "b"}, "a<!--!><!--!>b", "a<!--!><!--!>b"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PluginText::JoinMessageList(Array(c.items))->ToUtf8(), c.joined);
        EXPECT_EQ(PluginMessage::Join(Array(c.items))->ToUtf8(), c.messageJoined);
        auto* list = zelkor::New<PluginText::TextList>();
        for (const char* item : c.items)
            list->Add(S(item));
        EXPECT_EQ(PluginText::JoinList(list)->ToUtf8(), c.joined);
    }
    // Empty lists and null items are normal input and log nothing; only a null list does, as the
    // next test shows.
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

TEST_F(PluginTextTest, ANullListJoinsEmptyWithOneErrorLine)
{
    EXPECT_EQ(PluginText::JoinMessageList(nullptr)->ToUtf8(), "");
    // Taken before the two calls below, so the count of one belongs to JoinMessageList alone.
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[PluginText]-"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Error"), std::string::npos) << lines[0];
    EXPECT_EQ(PluginText::JoinList(nullptr)->ToUtf8(), "");
    EXPECT_EQ(PluginText::JoinDictionary(nullptr)->ToUtf8(), "");
}

TEST_F(PluginTextTest, ADictionaryJoinsAsKeyValuePairsAndSplitsBack)
{
    auto* entries = zelkor::New<PluginText::TextDictionary>();
    entries->set_Item(S("a"), S("1"));
    entries->set_Item(S("b"), S("2"));
    String* joined = PluginText::JoinDictionary(entries);
    // Pairs come out in the order they were set, each key directly before its value.
    EXPECT_EQ(joined->ToUtf8(), "a<!--!>1<!--!>b<!--!>2");
    // Two pairs make four items, an even count, so splitting restores the same entries.
    EXPECT_EQ(Entries(PluginText::ToDictionary(joined)), Entries(entries));
}

} // namespace
