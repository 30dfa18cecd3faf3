/*
 * Cuts a byte array into lines at CR or LF bytes and decodes each line as UTF-8. The key-value and
 * CSV readers both take their text through ReadLine, so they share one position and a call goes on
 * where the last one stopped. They let leading control bytes be skipped, except inside a quoted
 * CSV field, where blank lines and tabs are content. CSV fields are gathered in a list held by a
 * global, so two readers must not build or use rows at the same time.
 */
#include "Game/UIKit/Internal/TextFileReader.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Text/Encoding.h"
#include "ScriptingAPI/Core/Resources.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::TextFileReader, "", "TextFileReader", "Game")
{
    using Quenmoor::TextFileReader;
    b.Sealed();
    ZELKOR_FIELD(bytes, Private);
    ZELKOR_FIELD(position, Private);
    ZELKOR_METHOD(get_canRead);
    ZELKOR_METHOD(ReadKeyValues);
    ZELKOR_METHOD(ReadCsvRow);
}

namespace Quenmoor
{

using System::String;

namespace
{
// Held from a global: the collector scans globals.
TextFileReader::Row* g_SharedRow = nullptr;

String* WithLineBreaks(String* text)
{
    return text->Replace(TextFileReader::LineBreakEscape(), ZSTR("\n"));
}

// The field's characters with doubled quotes made single.
String* Field(const std::u16string_view& line, size_t from, size_t to)
{
    std::u16string field;
    for (size_t i = from; i < to; ++i)
    {
        field.push_back(line[i]);
        if (line[i] == u'"' && i + 1 < to && line[i + 1] == u'"')
            ++i;
    }
    return String::FromUtf16(field);
}
} // namespace

// Returns a reference to the global pointer, so ReadCsvRow can store the list it creates on first
// use.
TextFileReader::Row*& TextFileReader::SharedRow()
{
    return g_SharedRow;
}

void TextFileReader::ResetForTests()
{
    g_SharedRow = nullptr;
}

String* TextFileReader::CommentPrefix()
{
    return ZSTR("//");
}

String* TextFileReader::LineBreakEscape()
{
    return ZSTR("\\n");
}

void TextFileReader::Ctor(System::Array<uint8_t>* data)
{
    Object::Ctor();
    bytes = data;
}

void TextFileReader::Ctor(OrvexEngine::TextAsset* asset)
{
    Object::Ctor();
    bytes = zelkor::NotNull(asset)->get_bytes();
}

// Opened as binary so that CR and LF bytes reach ReadLine as they stand in the file.
TextFileReader* TextFileReader::Open(String* path)
{
    std::ifstream file(zelkor::NotNull(path)->ToUtf8(), std::ios::binary);
    if (!file)
        zelkor::Raise<System::InvalidOperationException>(("Could not open " + path->ToUtf8()).c_str());
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        zelkor::Raise<System::InvalidOperationException>(("Could not read " + path->ToUtf8()).c_str());
    auto* array = System::Array<uint8_t>::New(int32_t(data.size()));
    for (size_t i = 0; i < data.size(); ++i)
        (*array)[int32_t(i)] = uint8_t(data[i]);
    return zelkor::New<TextFileReader>(array);
}

// Null means no bytes or none left. With skipping on, a returned line has at least one byte; with
// it off, a blank line comes back as an empty string.
String* TextFileReader::ReadLine(bool skipLeadingControl)
{
    if (!bytes)
        return nullptr;
    const int32_t length = bytes->Length();
    // A byte-order mark is not part of the first line.
    if (position == 0 && length >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF)
        position = 3;
    if (skipLeadingControl)
        while (position < length && (*bytes)[position] < 32)
            ++position;
    if (position >= length)
        return nullptr;
    int32_t end = position;
    // Comparing single bytes cannot cut a character in two: in UTF-8 the bytes of a multi-byte
    // character are all 128 or more.
    while (end < length && (*bytes)[end] != 10 && (*bytes)[end] != 13)
        ++end;
    String* line = System::Text::Encoding::get_UTF8()->GetString(bytes, position, end - position);
    // Steps over one terminator byte only, so after CR LF the position is on the LF. At the end of
    // the data it lands one past the length, which get_canRead counts as finished.
    position = end + 1;
    return line;
}

TextFileReader::KeyValues* TextFileReader::ReadKeyValues()
{
    auto* values = KeyValues::New();
    if (!bytes)
        return values;
    while (get_canRead())
    {
        String* line = ReadLine(true);
        if (!line)
            break;
        if (line->StartsWith(CommentPrefix()))
            continue;
        // At most two parts, empty ones dropped: "=b" and "a=" are not pairs.
        const std::u16string_view text = line->View();
        // Only the first equals sign splits the line: "a = b = c" gives key "a" and value "b = c".
        const size_t at = text.find(u'=');
        if (at == std::u16string_view::npos || at == 0 || at + 1 >= text.size())
            continue;
        String* key = String::FromUtf16(text.substr(0, at))->Trim();
        // Trimmed before the escape is expanded, so a line break written as an escape at either
        // end of the value survives.
        String* value = WithLineBreaks(String::FromUtf16(text.substr(at + 1))->Trim());
        values->set_Item(key, value);
    }
    return values;
}

// Splits one record, which may span several lines. For 1,"x, ""y""",2 the opening quote at 2 sets
// start to 3, the doubled quotes are passed over, and the quote at 11 closes the field x, "y"
// before the 2 is added.
TextFileReader::Row* TextFileReader::ReadCsvRow()
{
    Row*& row = SharedRow();
    if (!row)
        row = Row::New();
    row->Clear();
    std::u16string line;
    bool insideQuotes = false;
    // Index of the current field's first character, after any opening quote. It is kept while a
    // quoted field runs on, so the scan restarts there over the joined text.
    size_t start = 0;
    while (get_canRead())
    {
        if (insideQuotes)
        {
            // A carriage return and line feed inside the field are one line
            // break: the feed is no line of its own.
            const int32_t length = bytes->Length();
            if (position > 0 && position < length && (*bytes)[position - 1] == 13 && (*bytes)[position] == 10)
                ++position;
            // No skipping here: blank lines and leading tabs belong to the quoted field.
            String* next = ReadLine(false);
            if (!next)
                return nullptr;
            line += u'\n';
            line += WithLineBreaks(next)->View();
        }
        else
        {
            String* next = ReadLine(true);
            // Reached when only control bytes were left, such as blank lines at the end of the
            // data.
            if (!next)
                return nullptr;
            line = WithLineBreaks(next)->View();
            start = 0;
        }
        const std::u16string_view text(line);
        for (size_t i = start; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == u'"')
            {
                if (insideQuotes)
                {
                    if (i + 1 == text.size())
                    {
                        row->Add(Field(text, start, i));
                        return row;
                    }
                    if (text[i + 1] == u'"')
                    {
                        ++i; // a doubled quote belongs to the field
                        continue;
                    }
                    row->Add(Field(text, start, i));
                    insideQuotes = false;
                    if (text[i + 1] == u',')
                    {
                        // Passes the comma as well; otherwise the loop would meet it and add an
                        // empty field.
                        ++i;
                        start = i + 1;
                    }
                }
                else if (i == start)
                {
                    insideQuotes = true;
                    start = i + 1;
                }
                // Elsewhere a quote is one of the field's characters.
            }
            else if (c == u',' && !insideQuotes)
            {
                row->Add(Field(text, start, i));
                start = i + 1;
            }
        }
        if (start >= text.size())
            return row;
        if (!insideQuotes)
        {
            row->Add(Field(text, start, text.size()));
            return row;
        }
    }
    return nullptr;
}

} // namespace Quenmoor
