/*
 * Checks how StringReader walks through a text by character, by line or to its end, and what it
 * answers when nothing is left or it has been disposed. The reads share one position, so each
 * continues where the last one stopped.
 */
#include "Platform/ScriptRuntime/System/IO/StringReader.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using System::String;
using System::IO::StringReader;

namespace
{
// The loop ends at the null that ReadLine gives when the text is used up. An empty line is a
// string of length 0, not null, so it doesn't end the loop early.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    auto* reader = zelkor::New<StringReader>(String::New(text));
    while (String* line = reader->ReadLine())
        lines.push_back(line->ToUtf8());
    return lines;
}
} // namespace

TEST(StringReader, LinesEndAtLineFeedCarriageReturnOrBoth)
{
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("a\nb\r\nc\rd"), (L{"a", "b", "c", "d"}));
    // The last line feed closes "b" and starts no further empty line.
    EXPECT_EQ(Lines("a\n\nb\n"), (L{"a", "", "b"}));
    // A line feed then a carriage return are two ends.
    EXPECT_EQ(Lines("a\n\rb"), (L{"a", "", "b"}));
    EXPECT_EQ(Lines("\r\n"), (L{""}));
    EXPECT_EQ(Lines(""), (L{}));
}

TEST(StringReader, CharactersAndTheRestAndClosing)
{
    auto* reader = zelkor::New<StringReader>(String::New("xy\nz"));
    EXPECT_EQ(reader->Peek(), 'x');
    EXPECT_EQ(reader->Read(), 'x');
    // Peek left the position alone and Read took the "x", so the line is "y". Its line feed is
    // consumed too, which leaves just "z".
    EXPECT_EQ(reader->ReadLine()->ToUtf8(), "y");
    EXPECT_EQ(reader->ReadToEnd()->ToUtf8(), "z");
    EXPECT_EQ(reader->Read(), -1);
    EXPECT_EQ(reader->Peek(), -1);
    // At the end, characters give -1, the rest gives an empty string and a line gives null.
    EXPECT_EQ(reader->ReadToEnd()->get_Length(), 0);
    EXPECT_EQ(reader->ReadLine(), nullptr);

    reader->Dispose();
    EXPECT_THROW(reader->Read(), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_THROW(zelkor::New<StringReader>(static_cast<String*>(nullptr)),
                 zelkor::Thrown<System::ArgumentNullException>);
}
