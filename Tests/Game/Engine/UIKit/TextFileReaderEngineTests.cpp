// The kit's text reader: lines with and without skipping, key = value
// files, and spreadsheet rows with quoting across commas, quotes and lines.
#include "Game/UIKit/Internal/TextFileReader.h"

#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::TextFileReader;

// Copies the text byte by byte into a new managed array, so carriage returns, quotes and a byte
// order mark reach the reader as they were written in the test.
TextFileReader* Reader(const std::string& text)
{
    auto* bytes = System::Array<uint8_t>::New(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[int32_t(i)] = uint8_t(text[i]);
    return zelkor::New<TextFileReader>(bytes);
}

// Copies the fields out as plain strings, which a later read cannot change. A null row gives an
// empty vector, just as a row without fields does, so a test that must tell the two apart checks
// the pointer.
std::vector<std::string> Fields(TextFileReader::Row* row)
{
    std::vector<std::string> out;
    for (int32_t i = 0; row && i < row->count; ++i)
        out.push_back((*row)[i]->ToUtf8());
    return out;
}

class TextFileReaderTest : public uikitengine::Suite
{
};

TEST_F(TextFileReaderTest, LinesSkipBlankOnesAndCarriageReturnPairsUnlessAskedNotTo)
{
    // The second pair ends an empty line, which is skipped, and the last pair gives null rather
    // than one more empty line.
    TextFileReader* reader = Reader("one\r\n\r\ntwo\r\n");
    EXPECT_EQ(reader->ReadLine()->ToUtf8(), "one");
    EXPECT_EQ(reader->ReadLine()->ToUtf8(), "two");
    EXPECT_EQ(reader->ReadLine(), nullptr);
    EXPECT_FALSE(reader->get_canRead());

    // Without skipping, the carriage return and the line feed each end a line: "one", then an
    // empty line, then "two", which the end of the data closes.
    TextFileReader* raw = Reader("one\r\ntwo");
    EXPECT_EQ(raw->ReadLine(false)->ToUtf8(), "one");
    EXPECT_EQ(raw->ReadLine(false)->ToUtf8(), ""); // the line feed of the pair
    EXPECT_EQ(raw->ReadLine(false)->ToUtf8(), "two");
    EXPECT_EQ(zelkor::New<TextFileReader>(static_cast<System::Array<uint8_t>*>(nullptr))->ReadLine(), nullptr);

    // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
    // first key.
    EXPECT_EQ(Reader("\xEF\xBB\xBFkey")->ReadLine()->ToUtf8(), "key");
}

TEST_F(TextFileReaderTest, KeyValuesAreTrimmedAndKeepAFurtherEqualsSignInTheValue)
{
    // Of eight lines three keys remain. The comment, the line without an equals sign and those
    // lacking a key or a value add nothing, and the second "name" replaces the first. The doubled
    // backslash puts a backslash and an n into the data, which the reader turns into a line feed.
    TextFileReader::KeyValues* values =
        Reader(
            "// a comment = no\n  name  =  Quen  \nkey = a=b\n=lonely\nalone=\nnone\nlines = one\\ntwo\nname = again\n")
            ->ReadKeyValues();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->get_Count(), 3);
    EXPECT_EQ(values->get_Item(ZSTR("name"))->ToUtf8(), "again");
    EXPECT_EQ(values->get_Item(ZSTR("key"))->ToUtf8(), "a=b");
    EXPECT_EQ(values->get_Item(ZSTR("lines"))->ToUtf8(), "one\ntwo");
    EXPECT_EQ(zelkor::New<TextFileReader>(static_cast<System::Array<uint8_t>*>(nullptr))->ReadKeyValues()->get_Count(),
              0);
}

TEST_F(TextFileReaderTest, RowsSplitAtCommasOutsideQuotes)
{
    // A comma at the end adds no empty field, while two commas in a row do: "a,b," has two fields
    // and "a,,b" three. Spaces around a field stay, unlike those around keys and values.
    const struct
    {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"\"x, \"\"y\"\"\",z", {"x, \"y\"", "z"}},
        {"\"one\ntwo\",3", {"one\ntwo", "3"}},
        {"key,\"last\"", {"key", "last"}},
        {" spaced , kept ", {" spaced ", " kept "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(Reader(c.text)->ReadCsvRow()), c.fields) << c.text;
}

std::vector<std::vector<std::string>> AllRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    TextFileReader* reader = Reader(text);
    // Each row is copied before the next read, because ReadCsvRow fills the same list again.
    for (TextFileReader::Row* row = reader->ReadCsvRow(); row && row->count > 0; row = reader->ReadCsvRow())
        rows.push_back(Fields(row));
    return rows;
}

TEST_F(TextFileReaderTest, ACarriageReturnAndLineFeedInsideAQuotedFieldAreOneLineBreak)
{
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(AllRows("key,text\r\n1,\"first line\r\nsecond line\"\r\n2,\"a\r\n\r\nb\"\r\n3,plain\r\n"),
              (Rows{{"key", "text"}, {"1", "first line\nsecond line"}, {"2", "a\n\nb"}, {"3", "plain"}}));
    // The same file with line feeds only reads the same.
    EXPECT_EQ(AllRows("key,text\n1,\"first line\nsecond line\"\n2,\"a\n\nb\"\n3,plain\n"),
              (Rows{{"key", "text"}, {"1", "first line\nsecond line"}, {"2", "a\n\nb"}, {"3", "plain"}}));
}

TEST_F(TextFileReaderTest, AQuoteThatDoesNotBeginAFieldIsOneOfItsCharacters)
{
    using Rows = std::vector<std::vector<std::string>>;
    // The seconds mark follows a digit, so it opens nothing and the comma after it still splits:
    // 37°36'37.8"N stays one field.
    EXPECT_EQ(AllRows("place,latitude,longitude\n"
                      "Harbour,37°36'37.8\"N,122°22'52.3\"W\n"
                      "Mill,12°01'02.5\"S,77°02'30.1\"W\n"
                      "Tower,48°51'29.6\"N,2°17'40.2\"E\n"
                      "Quay,1°17'00.0\"N,103°51'00.0\"E\n"),
              (Rows{{"place", "latitude", "longitude"},
                    {"Harbour", "37°36'37.8\"N", "122°22'52.3\"W"},
                    {"Mill", "12°01'02.5\"S", "77°02'30.1\"W"},
                    {"Tower", "48°51'29.6\"N", "2°17'40.2\"E"},
                    {"Quay", "1°17'00.0\"N", "103°51'00.0\"E"}}));
    // A quote at a field's start still opens it, after a comma too.
    EXPECT_EQ(AllRows("a,\"b, c\",d\"e\n"), (Rows{{"a", "b, c", "d\"e"}}));
}

TEST_F(TextFileReaderTest, AnOpenQuoteAtTheEndLosesItsRowAndTheRowListIsShared)
{
    TextFileReader* reader = Reader("a,b\n\"open,c\n");
    TextFileReader::Row* first = reader->ReadCsvRow();
    EXPECT_EQ(Fields(first), (std::vector<std::string>{"a", "b"}));
    // The quote swallows the comma and the line feed up to the end of the data, so no row can be
    // completed.
    EXPECT_EQ(reader->ReadCsvRow(), nullptr);
    EXPECT_EQ(reader->ReadCsvRow(), nullptr);
    TextFileReader::Row* other = Reader("x")->ReadCsvRow();
    // Even another reader hands out the same list, so a row must be used before the next one is
    // read.
    EXPECT_EQ(other, first);
    EXPECT_EQ(Fields(first), (std::vector<std::string>{"x"}));
}

TEST_F(TextFileReaderTest, OpeningAMissingFileRaises)
{
    EXPECT_ANY_THROW(TextFileReader::Open(ZSTR("/nonexistent/uikit/file.txt")));
}

} // namespace
