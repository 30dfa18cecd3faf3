/*
 * Builds compact JSON in one text buffer, and gives the two save sinks their out-of-line members.
 * m_First is a stack with one flag for each open bracket, true until that level gets its first
 * element, and it decides where commas go. Key writes a member's name and sets m_AfterKey, which
 * tells the next value that its separator is already settled. Callers must therefore pair each
 * Begin with its End and follow each Key with one value.
 */
#include "Game/Data/Json/SaveJsonWriter.h"

#include <charconv>

namespace Quenmoor
{

using Dravik::JsonObject;
using System::Object;

namespace
{
constexpr char16_t kHexDigits[] = u"0123456789abcdef";
} // namespace

void SaveJsonWriter::Open(char16_t bracket)
{
    // The new container is itself a value of its parent, so the parent's comma is settled before
    // the new level is pushed.
    BeforeValue();
    m_Text.push_back(bracket);
    m_First.push_back(true);
}

void SaveJsonWriter::Close(char16_t bracket)
{
    m_Text.push_back(bracket);
    if (!m_First.empty())
        m_First.pop_back();
}

void SaveJsonWriter::BeforeValue()
{
    // For {"a":1,"b":2} the comma comes from the second Key; each Int only clears m_AfterKey here.
    if (m_AfterKey)
    {
        m_AfterKey = false;
        return;
    }
    // Outside any bracket there is nothing to separate.
    if (m_First.empty())
        return;
    if (!m_First.back())
        m_Text.push_back(u',');
    m_First.back() = false;
}

void SaveJsonWriter::Key(System::String* key)
{
    if (!m_First.empty())
    {
        if (!m_First.back())
            m_Text.push_back(u',');
        m_First.back() = false;
    }
    // A null key is written as an empty name.
    String(key ? key->View() : std::u16string_view());
    m_Text.push_back(u':');
    m_AfterKey = true;
}

void SaveJsonWriter::Int(int64_t value)
{
    BeforeValue();
    // The longest int64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    char16_t* to = m_Text.Room(static_cast<size_t>(result.ptr - buffer));
    for (const char* c = buffer; c != result.ptr; ++c)
        *to++ = static_cast<char16_t>(*c);
    m_Text.Commit(static_cast<size_t>(result.ptr - buffer));
}

void SaveJsonWriter::Bool(bool value)
{
    BeforeValue();
    m_Text.append(value ? u"true" : u"false");
}

void SaveJsonWriter::Float(float value)
{
    BeforeValue();
    Dravik::Json::AppendFloat(m_Text, value);
}

void SaveJsonWriter::Text(System::String* text)
{
    BeforeValue();
    if (!text)
        m_Text.append(u"null");
    else
        String(text->View());
}

void SaveJsonWriter::Value(Object* value)
{
    // Null and strings return before BeforeValue, because Text calls it itself; a second call
    // would put a comma between the key and its value.
    if (!value)
        return Text(nullptr);
    if (auto* text = zelkor::As<System::String>(value))
        return Text(text);
    BeforeValue();
    Dravik::JsonSerializer serializer(false);
    serializer.WriteValue(value);
    m_Text.append(serializer.Text());
}

System::String* SaveJsonWriter::Result() const
{
    return System::String::FromUtf16(m_Text.View());
}

// As the services' writer escapes: printable ASCII as it is, the short
// escapes, every other unit as \u and four lowercase digits.
void SaveJsonWriter::String(std::u16string_view text)
{
    m_Text.push_back(u'"');
    // Start of the stretch not yet copied. Plain characters are only passed over and then appended
    // in one piece: for a"b the quote at index 1 flushes a, run becomes 2, and b is appended after
    // the loop.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 32 && c <= 126 && c != u'"' && c != u'\\')
            continue;
        m_Text.append(text.substr(run, i - run));
        run = i + 1;
        switch (c)
        {
        case u'"':
            m_Text.append(u"\\\"");
            break;
        case u'\\':
            m_Text.append(u"\\\\");
            break;
        case u'\b':
            m_Text.append(u"\\b");
            break;
        case u'\t':
            m_Text.append(u"\\t");
            break;
        case u'\n':
            m_Text.append(u"\\n");
            break;
        case u'\f':
            m_Text.append(u"\\f");
            break;
        case u'\r':
            m_Text.append(u"\\r");
            break;
        // One escape for each UTF-16 unit: U+00E9 ends in the digits 00e9, and a surrogate pair
        // gives two escapes.
        default:
            m_Text.append(u"\\u");
            m_Text.push_back(kHexDigits[(c >> 12) & 15]);
            m_Text.push_back(kHexDigits[(c >> 8) & 15]);
            m_Text.push_back(kHexDigits[(c >> 4) & 15]);
            m_Text.push_back(kHexDigits[c & 15]);
            break;
        }
    }
    m_Text.append(text.substr(run));
    m_Text.push_back(u'"');
}

void SaveDictionarySink::IntList(System::String* key, System::Collections::Generic::List<int32_t>* values)
{
    Dravik::JsonList* list = Dravik::JsonList::New();
    // A null list is stored as an empty one, as the text sink also writes it.
    if (values)
        for (int32_t value : *values)
            list->Add(zelkor::Box(value));
    m_Dictionary->Set(key, list);
}

void SaveTextSink::IntList(System::String* key, System::Collections::Generic::List<int32_t>* values)
{
    m_Writer.Key(key);
    m_Writer.BeginList();
    if (values)
        for (int32_t value : *values)
            m_Writer.Int(value);
    m_Writer.EndList();
}

void SaveTextSink::WriteMembers(JsonObject* members)
{
    // No bracket is written, so the members join the object the caller has open, and Key places
    // the commas.
    for (const JsonObject::Member member : *members)
        Value(member.Key, member.Value);
}

} // namespace Quenmoor
