/*
 * Pins down how HashtableJson reads text into ArrayList and Hashtable trees and writes such trees
 * back. The reader is lenient about separators and reports trouble in three ways: a null result, a
 * recorded error position with an excerpt, or a FormatException. That error state is held
 * statically and describes the latest Decode, so it has to be read before the next one.
 */
#include "Game/Services/Core/HashtableJson.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

using Dravik::HashtableJson;
using Dravik::HashtableJsonExtensions;
using System::Object;
using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

namespace
{

String* S(const char* utf8)
{
    return String::New(utf8);
}

Object* Decode(const char* text)
{
    return HashtableJson::Decode(S(text));
}

// Shows a failed encode as "<null>", which cannot be confused with the text "null" that a null
// element writes.
std::string Encode(Object* value)
{
    String* text = HashtableJson::Encode(value);
    return text ? text->ToUtf8() : "<null>";
}

TEST(HashtableJsonTest, ArraysSkipCommasAndReadDoubles)
{
    // Commas are treated as filler between values, so missing, doubled and trailing ones change
    // nothing, and text after the closing bracket is ignored. Numbers arrive as double even when
    // whole.
    for (const char* text : {"[1 2 3]", "[,1,,2,3,]", " [1,2,3] trailing"})
    {
        auto* list = zelkor::As<ArrayList>(Decode(text));
        ASSERT_NE(list, nullptr) << text;
        ASSERT_EQ(list->get_Count(), 3) << text;
        EXPECT_EQ(zelkor::Unbox<double>(list->get_Item(2)), 3.0) << text;
        EXPECT_TRUE(HashtableJson::LastDecodeSucceeded());
    }
}

TEST(HashtableJsonTest, MalformedNestedValuesAreNullTopLevelOnesSetThePosition)
{
    // These texts fail inside a value that had already begun, so the result is null while
    // LastDecodeSucceeded() still says true. The flag alone does not show that a value was read.
    for (const char* text : {"{\"a\" 1}", "{1:2}", "{\"a\":1", "\"open"})
    {
        EXPECT_EQ(Decode(text), nullptr) << text;
        EXPECT_TRUE(HashtableJson::LastDecodeSucceeded()) << text;
    }
    EXPECT_EQ(Decode("  }"), nullptr);
    EXPECT_FALSE(HashtableJson::LastDecodeSucceeded());
    EXPECT_EQ(HashtableJson::LastErrorPosition(), 0);
    EXPECT_EQ(HashtableJson::LastErrorExcerpt()->ToUtf8(), "  }");

    // The unknown escape \q disappears and leaves just the accented letter. The second "a"
    // replaces the first, and since its inner table is malformed, the 1 gives way to null.
    auto* table = zelkor::As<Hashtable>(Decode("{\"b\":\"\\u00e9\\q\",\"a\":1,\"a\":{\"x\":}}"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_Item(S("a")), nullptr);
    EXPECT_EQ(static_cast<String*>(table->get_Item(S("b")))->ToUtf8(), "\u00e9");
    // Characters that look like a number or an escape but do not convert raise an exception, while
    // an escape cut off by the end of the text gives null.
    EXPECT_THROW(Decode("[1-2]"), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(Decode("\"\\uzzzz\""), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(Decode("\"\\u00"), nullptr);
    EXPECT_EQ(HashtableJson::Decode(nullptr), nullptr);
    // Nesting far beyond kMaxDepth must come back as null instead of using up the stack.
    EXPECT_EQ(Decode(std::string(100000, '[').c_str()), nullptr);
    // As deep as the reader reads, the writer writes.
    const std::string deepest =
        std::string(HashtableJson::kMaxDepth, '[') + "1" + std::string(HashtableJson::kMaxDepth, ']');
    EXPECT_EQ(Encode(Decode(deepest.c_str())), deepest);
    // One level more is a malformed nested value: null in its parent, which
    // reads on after the one bracket the deepest array took.
    EXPECT_EQ(Encode(Decode(("[" + deepest + "]").c_str())),
              std::string(HashtableJson::kMaxDepth, '[') + "null,1" + std::string(HashtableJson::kMaxDepth, ']'));
}

TEST(HashtableJsonTest, ExcerptAroundTheFailure)
{
    // A failing top-level value is found by look-ahead, so the position is
    // where it starts: the excerpt reaches 15 characters past it.
    HashtableJson::Decode(S("x123456789abcdefghij"));
    EXPECT_EQ(HashtableJson::LastErrorPosition(), 0);
    EXPECT_EQ(HashtableJson::LastErrorExcerpt()->ToUtf8(), "x123456789abcdef");
    HashtableJson::Decode(S("oops"));
    EXPECT_EQ(HashtableJson::LastErrorExcerpt()->ToUtf8(), "oops");
    // A successful decode clears the excerpt left by the failure before it.
    Decode("{}");
    EXPECT_EQ(HashtableJson::LastErrorExcerpt()->ToUtf8(), "");
}

TEST(HashtableJsonTest, Encode)
{
    Hashtable* table = Hashtable::New();
    table->set_Item(S("n"), zelkor::Box(int64_t{3}));
    EXPECT_EQ(Encode(table), "{\"n\":3}");
    auto* list = zelkor::New<ArrayList>();
    list->Add(zelkor::Box(1.5));
    // The control character, the quote and the accented letter are escaped, but the slash is
    // written as it stands.
    list->Add(S("\x01/\"\u00e9"));
    list->Add(nullptr);
    list->Add(zelkor::Box(true));
    list->Add(zelkor::Box(u'c'));
    EXPECT_EQ(Encode(list), "[1.5,\"\\u0001/\\\"\\u00e9\",null,true,\"c\"]");
    list->Add(zelkor::New<ArrayList>());
    // Index 5 is the empty list just added. Putting the outer list inside it closes a cycle, which
    // makes the whole encode fail instead of recursing without end.
    static_cast<ArrayList*>(list->get_Item(5))->Add(list); // holds itself
    EXPECT_EQ(Encode(list), "<null>");
    EXPECT_EQ(Encode(zelkor::New<Hashtable>()), "{}");
    // A date has no written form here, so the encode gives null and not a partial text.
    EXPECT_EQ(Encode(zelkor::Box(System::DateTime())), "<null>");
    // Valid JSON of the other kind gives null: a table is not accepted where a list is asked for.
    EXPECT_EQ(HashtableJsonExtensions::ParseJsonList(S("{}")), nullptr);
    ASSERT_NE(HashtableJsonExtensions::ParseJsonTable(S("{\"a\":[1]}")), nullptr);
}

} // namespace
