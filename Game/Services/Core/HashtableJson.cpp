/*
 * Converts between JSON text and trees of Hashtable, ArrayList, strings, boxed numbers, boxed
 * bools and null, and logs such trees as readable text. Decoding runs a recursive Reader that
 * peeks one token to choose the parse method; encoding runs a Writer that chooses the output form
 * by the exact class of each value and appends to one buffer. Both count container nesting against
 * the same kMaxDepth. Decoding also leaves its text and an error index in two static fields shared
 * by all callers, so the error getters must be read before another decode replaces them.
 */
#include "Game/Services/Core/HashtableJson.h"

#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/Debug.h"

#include <cstring>
#include <string>

ZELKOR_REGISTER_CLASS(Dravik::HashtableJson, "Dravik", "HashtableJson", "Game")
{
    ZELKOR_STATIC_FIELD(s_LastDecode, Private);
    ZELKOR_STATIC_FIELD(s_LastErrorIndex, Private);
}
ZELKOR_REGISTER_CLASS(Dravik::HashtableJsonExtensions, "Dravik", "HashtableJsonExtensions", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::HashtableDump, "Dravik", "HashtableDump", "Game") {}

using System::Object;
using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

namespace Dravik
{

// The text given to the latest Decode, kept because LastErrorExcerpt cuts its excerpt out of it.
String* HashtableJson::s_LastDecode;
// -1 stands for no recorded error, which is also the state before the first decode; another value
// is an index into s_LastDecode.
int32_t HashtableJson::s_LastErrorIndex = -1;

namespace
{

// kNone covers both the end of the text and a character that starts no token. The container loops
// stop on it in either case.
enum Token
{
    kNone = 0,
    kObjectOpen = 1,
    kObjectClose = 2,
    kArrayOpen = 3,
    kArrayClose = 4,
    kColon = 5,
    kComma = 6,
    kString = 7,
    kNumber = 8,
    kTrue = 9,
    kFalse = 10,
    kNull = 11,
};

// The same white space as the main reader.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Only marks how far a number runs; the grammar is left to Double::Parse. In "1-2" all three
// characters pass and go to the parser as one piece.
bool IsNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// Walks a buffer it does not own, so the text must outlive the reader. The single cursor m_Pos is
// shared by the parse methods: each skips white space before its own token and, on success, leaves
// the cursor just past what it consumed.
class Reader
{
public:
    Reader(const char16_t* chars, int32_t length) : m_Chars(chars), m_Length(length) {}

    // Public because Decode takes the error index from it.
    int32_t m_Pos = 0;

    // The JSON word null also comes back as nullptr, so the return value alone does not tell it
    // from a refusal. success is cleared when the next token cannot begin a value; the caller must
    // set it to true beforehand, since nothing here does.
    Object* ParseValue(bool& success)
    {
        switch (LookAhead())
        {
        case kObjectOpen:
            return ParseObject();
        case kArrayOpen:
            return ParseArray();
        case kString:
            return ParseString();
        case kNumber:
            return ParseNumber();
        case kTrue:
            // LookAhead has put the cursor back before the word, so it must be consumed here. The
            // container, string and number parsers step over their own first character.
            NextToken();
            return zelkor::Box(true);
        case kFalse:
            NextToken();
            return zelkor::Box(false);
        case kNull:
            NextToken();
            return nullptr;
        default:
            success = false;
            return nullptr;
        }
    }

private:
    void SkipWhiteSpace()
    {
        while (m_Pos < m_Length && IsWhiteSpace(m_Chars[m_Pos]))
            ++m_Pos;
    }

    bool Spells(int32_t at, std::u16string_view word) const
    {
        // The length test comes first, so the view is not built past the end of the buffer.
        return m_Length - at >= static_cast<int32_t>(word.size()) &&
               std::u16string_view(m_Chars + at, word.size()) == word;
    }

    Token NextToken()
    {
        SkipWhiteSpace();
        if (m_Pos == m_Length)
            return kNone;
        const char16_t c = m_Chars[m_Pos++];
        switch (c)
        {
        case u'{':
            return kObjectOpen;
        case u'}':
            return kObjectClose;
        case u'[':
            return kArrayOpen;
        case u']':
            return kArrayClose;
        case u',':
            return kComma;
        case u'"':
            return kString;
        case u':':
            return kColon;
        default:
            break;
        }
        // A plus sign or a point may occur inside a number but does not start one: "+5" yields
        // kNone, "-5" yields kNumber.
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return kNumber;
        // Takes back the step made when c was read: the words are compared from their first
        // letter, and a character that fits nothing stays unread when kNone is returned.
        --m_Pos;
        const int32_t remaining = m_Length - m_Pos;
        if (remaining >= 5 && Spells(m_Pos, u"false"))
        {
            m_Pos += 5;
            return kFalse;
        }
        if (remaining < 4)
            return kNone;
        if (Spells(m_Pos, u"true"))
        {
            m_Pos += 4;
            return kTrue;
        }
        if (Spells(m_Pos, u"null"))
        {
            m_Pos += 4;
            return kNull;
        }
        return kNone;
    }

    Token LookAhead()
    {
        // The whole cursor is restored, skipped white space included, which is why the parse
        // methods skip white space again before reading.
        const int32_t saved = m_Pos;
        const Token token = NextToken();
        m_Pos = saved;
        return token;
    }

    Object* ParseObject()
    {
        NextToken(); // "{"
        // Depth counts open containers, not containers seen: "[[],[]]" reaches 2, not 3. That
        // holds because each way out gives the level back, this early one included.
        if (++m_Depth > HashtableJson::kMaxDepth)
        {
            --m_Depth;
            return nullptr;
        }
        Hashtable* table = Hashtable::New();
        // Stays null until the closing brace is read, so a break anywhere in the loop drops the
        // partly filled table.
        Object* result = nullptr;
        for (;;)
        {
            const Token token = LookAhead();
            if (token == kNone)
                break;
            // Commas are stepped over wherever a key could stand, so {,"a":1,,} gives the same
            // table as {"a":1}.
            if (token == kComma)
            {
                NextToken();
                continue;
            }
            if (token == kObjectClose)
            {
                NextToken();
                result = table;
                break;
            }
            String* key = ParseString();
            if (!key)
                break;
            if (NextToken() != kColon)
                break;
            // Set afresh for each member, because ParseValue only ever clears it.
            bool success = true;
            Object* value = ParseValue(success);
            if (!success)
                break;
            // Assigns rather than adds, so a repeated key keeps its last value: {"a":1,"a":2}
            // holds 2.
            table->set_Item(key, value);
        }
        --m_Depth;
        return result;
    }

    Object* ParseArray()
    {
        NextToken(); // "["
        if (++m_Depth > HashtableJson::kMaxDepth)
        {
            --m_Depth;
            return nullptr;
        }
        ArrayList* list = zelkor::New<ArrayList>();
        // Handed the list only at the closing bracket; a break before that returns null, as for an
        // object.
        Object* result = nullptr;
        for (;;)
        {
            const Token token = LookAhead();
            if (token == kNone)
                break;
            if (token == kComma)
            {
                NextToken();
                continue;
            }
            if (token == kArrayClose)
            {
                NextToken();
                result = list;
                break;
            }
            bool success = true;
            Object* value = ParseValue(success);
            if (!success)
                break;
            // A JSON null is added like any other element, so positions hold: [1,null,3] has three
            // elements and 3 sits at index 2.
            list->Add(value);
        }
        --m_Depth;
        return result;
    }

    String* ParseString()
    {
        SkipWhiteSpace();
        ++m_Pos; // the opening quote
        std::u16string text;
        for (;;)
        {
            // Null means that the text ran out inside the string. An empty literal gives an empty
            // String instead, so ParseObject can accept "" as a key.
            if (m_Pos >= m_Length)
                return nullptr;
            const char16_t c = m_Chars[m_Pos++];
            if (c == u'"')
                return String::FromUtf16(text);
            if (c != u'\\')
            {
                text.push_back(c);
                continue;
            }
            if (m_Pos >= m_Length)
                return nullptr;
            const char16_t escape = m_Chars[m_Pos++];
            switch (escape)
            {
            case u'"':
            case u'\\':
            case u'/':
                text.push_back(escape);
                break;
            case u'b':
                text.push_back(u'\b');
                break;
            case u'f':
                text.push_back(u'\f');
                break;
            case u'n':
                text.push_back(u'\n');
                break;
            case u'r':
                text.push_back(u'\r');
                break;
            case u't':
                text.push_back(u'\t');
                break;
            case u'u':
            {
                // The loop below reads ahead of m_Pos without moving it, so all four digits must
                // be present first. A character that is no hex digit raises FormatException, which
                // leaves Decode as an exception and not as a null result.
                if (m_Length - m_Pos < 4)
                    return nullptr;
                uint32_t code = 0;
                for (int32_t i = 0; i < 4; ++i)
                {
                    const char16_t h = m_Chars[m_Pos + i];
                    uint32_t digit = 0;
                    if (h >= u'0' && h <= u'9')
                        digit = h - u'0';
                    else if (h >= u'a' && h <= u'f')
                        digit = h - u'a' + 10;
                    else if (h >= u'A' && h <= u'F')
                        digit = h - u'A' + 10;
                    else
                        zelkor::Raise<System::FormatException>("Input string was not in a correct format.");
                    // Shifts one hex digit in at a time: for 0041 the code goes 0, 0, 4, 65, the
                    // letter A.
                    code = code * 16 + digit;
                }
                m_Pos += 4;
                // Each escape gives one UTF-16 unit. A character beyond the basic plane is spelled
                // as two escapes, and their units form the surrogate pair simply by standing next
                // to each other.
                text.push_back(static_cast<char16_t>(code));
                break;
            }
            default:
                break; // dropped with its backslash
            }
        }
    }

    Object* ParseNumber()
    {
        SkipWhiteSpace();
        const int32_t start = m_Pos;
        while (m_Pos < m_Length && IsNumberChar(m_Chars[m_Pos]))
            ++m_Pos;
        String* text = String::FromUtf16(std::u16string_view(m_Chars + start, static_cast<size_t>(m_Pos - start)));
        // Whole numbers come back as boxed doubles too: 7 is 7.0 and must be unboxed as a double.
        // Integers beyond 2^53 can lose their last digits, as 9007199254740993 becomes
        // 9007199254740992.
        return zelkor::Box(System::Double::Parse(text));
    }

    const char16_t* m_Chars;
    int32_t m_Length;
    int32_t m_Depth = 0;
};

// Compares the exact class, so an instance of a derived class does not match, and null matches
// nothing. The static casts and Unboxed calls in the writer rely on this test having passed.
template <class T> bool IsKind(Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

// Copies the value bytes that follow the Object part of a box. Nothing is checked here: the caller
// must have matched T with IsKind, or the bytes are read as the wrong type.
template <class T> T Unboxed(Object* value)
{
    T result;
    std::memcpy(static_cast<void*>(&result), reinterpret_cast<const char*>(value) + sizeof(Object), sizeof(T));
    return result;
}

// Serves a single Encode. Text only piles up in m_Text, so after a false result it holds an
// unfinished document that the caller has to discard.
class Writer
{
public:
    std::u16string m_Text;

    // Reserves 2000 UTF-16 units up front to spare small documents repeated growth; longer ones
    // still grow as needed.
    Writer() { m_Text.reserve(2000); }

    // The entry point, and the way back in for each element and member. Null is settled here, so
    // the code below can ask a value for its class.
    bool WriteValue(Object* value)
    {
        if (!value)
        {
            m_Text.append(u"null");
            return true;
        }
        return WriteInner(value);
    }

private:
    // A container holding itself would never end: containers nest as deep
    // as the reader reads and no deeper.
    struct Nesting
    {
        int32_t& depth;
        bool ok;
        // The level goes up even when the limit is passed, so the decrement in the destructor
        // matches in both cases.
        explicit Nesting(int32_t& d) : depth(d), ok(++d <= HashtableJson::kMaxDepth) {}
        ~Nesting() { --depth; }
    };

    // Has to name each container that WriteKind walks into. One left out would recurse without
    // being counted, and a cycle through it would not end.
    bool IsContainer(Object* value)
    {
        namespace Generic = System::Collections::Generic;
        return zelkor::As<System::ArrayBase>(value) || IsKind<Hashtable>(value) || IsKind<ArrayList>(value) ||
               IsKind<JsonObject>(value) || IsKind<JsonList>(value) ||
               IsKind<Generic::Dictionary<String*, Object*>>(value);
    }

    bool WriteInner(Object* value)
    {
        // Scalars do not take a level, so a number inside a container at exactly kMaxDepth is
        // still written.
        if (IsContainer(value))
        {
            Nesting nesting(m_Depth);
            return nesting.ok && WriteKind(value);
        }
        return WriteKind(value);
    }

    bool WriteKind(Object* value)
    {
        namespace Generic = System::Collections::Generic;
        if (auto* array = zelkor::As<System::ArrayBase>(value))
        {
            // Arrays of references are written element by element; arrays
            // of plain values through their boxed elements.
            if (IsKind<System::Array<Object*>>(value))
                return WriteElements(static_cast<System::Array<Object*>*>(value));
            if (IsKind<System::Array<String*>>(value))
                return WriteElements(static_cast<System::Array<String*>*>(value));
            if (IsKind<System::Array<double>>(value))
                return WriteBoxedElements(static_cast<System::Array<double>*>(value));
            if (IsKind<System::Array<int32_t>>(value))
                return WriteBoxedElements(static_cast<System::Array<int32_t>*>(value));
            if (IsKind<System::Array<float>>(value))
                return WriteBoxedElements(static_cast<System::Array<float>*>(value));
            (void)array;
            // An array of another element type, such as bool, is refused. The false travels up
            // through the enclosing containers and makes Encode return null.
            return false;
        }
        if (IsKind<String>(value))
        {
            WriteString(static_cast<String*>(value)->View());
            return true;
        }
        if (IsKind<char16_t>(value))
        {
            // A boxed character is written as a string of length one, not as its numeric code.
            const char16_t c = Unboxed<char16_t>(value);
            WriteString(std::u16string_view(&c, 1));
            return true;
        }
        if (IsKind<Hashtable>(value))
        {
            m_Text.push_back(u'{');
            bool first = true;
            for (const System::Collections::DictionaryEntry entry : *static_cast<Hashtable*>(value))
            {
                if (!WriteMember(entry.m_Key, entry.m_Value, first))
                    return false;
                first = false;
            }
            m_Text.push_back(u'}');
            return true;
        }
        if (IsKind<Generic::Dictionary<String*, Object*>>(value) || IsKind<JsonObject>(value))
        {
            m_Text.push_back(u'{');
            bool first = true;
            bool ok = true;
            // Both dictionary types share this body. Once a member fails, the loops still run to
            // their end, but ok keeps anything more from being appended.
            auto each = [&](Object* key, Object* member)
            {
                if (ok)
                    ok = WriteMember(key, member, first);
                first = false;
            };
            if (IsKind<JsonObject>(value))
                for (const JsonObject::Member member : *static_cast<JsonObject*>(value))
                    each(member.Key, member.Value);
            else
                for (const auto entry : *static_cast<Generic::Dictionary<String*, Object*>*>(value))
                    each(entry.Key, entry.Value);
            if (!ok)
                return false;
            m_Text.push_back(u'}');
            return true;
        }
        if (IsKind<ArrayList>(value))
            return WriteElements(static_cast<ArrayList*>(value));
        if (IsKind<JsonList>(value))
            return WriteElements(static_cast<JsonList*>(value));
        if (IsKind<bool>(value))
        {
            m_Text.append(Unboxed<bool>(value) ? u"true" : u"false");
            return true;
        }
        // Numeric kinds all pass through double. Integers up to 32 bits fit exactly, while 64-bit
        // values beyond 2^53 may be rounded. A float is widened first, so the digits written are
        // those of the double.
        double number = 0.0;
        if (IsKind<double>(value))
            number = Unboxed<double>(value);
        else if (IsKind<float>(value))
            number = Unboxed<float>(value);
        else if (IsKind<int64_t>(value))
            number = static_cast<double>(Unboxed<int64_t>(value));
        else if (IsKind<uint64_t>(value))
            number = static_cast<double>(Unboxed<uint64_t>(value));
        else if (IsKind<int32_t>(value))
            number = Unboxed<int32_t>(value);
        else if (IsKind<uint32_t>(value))
            number = Unboxed<uint32_t>(value);
        else if (IsKind<int16_t>(value))
            number = Unboxed<int16_t>(value);
        else if (IsKind<uint16_t>(value))
            number = Unboxed<uint16_t>(value);
        else if (IsKind<int8_t>(value))
            number = Unboxed<int8_t>(value);
        else if (IsKind<uint8_t>(value))
            number = Unboxed<uint8_t>(value);
        else
            return false;
        m_Text.append(System::Double::ToString(number)->View());
        return true;
    }

    // first is a copy, so the calling loop must clear its own flag after the first member or the
    // commas go missing.
    bool WriteMember(Object* key, Object* value, bool first)
    {
        if (!first)
            m_Text.push_back(u',');
        // Keys need not be strings: a boxed 5 is written as the name "5". A null text from
        // ToString becomes an empty name.
        String* name = key->ToString();
        WriteString(name ? name->View() : std::u16string_view());
        m_Text.push_back(u':');
        return WriteValue(value);
    }

    // Works for lists and reference arrays alike; ToObject brings the differing element types to
    // Object*. A null element is written as the word null, so the element count is kept.
    template <class List> bool WriteElements(List* list)
    {
        m_Text.push_back(u'[');
        bool first = true;
        for (auto element : *list)
        {
            if (!first)
                m_Text.push_back(u',');
            first = false;
            if (!WriteValue(zelkor::detail::ToObject<decltype(element)>(element)))
                return false;
        }
        m_Text.push_back(u']');
        return true;
    }

    template <class Array> bool WriteBoxedElements(Array* array)
    {
        m_Text.push_back(u'[');
        bool first = true;
        for (auto element : *array)
        {
            if (!first)
                m_Text.push_back(u',');
            first = false;
            // Boxing sends plain values through the same number branch as single ones, at the cost
            // of one box per element.
            if (!WriteValue(zelkor::Box(element)))
                return false;
        }
        m_Text.push_back(u']');
        return true;
    }

    // Leaves only ASCII in the output, whatever the input holds. Quotes, backslashes and the
    // common control characters get their short escapes; a slash is written as it is.
    void WriteString(std::u16string_view text)
    {
        static constexpr char16_t kHex[] = u"0123456789abcdef";
        m_Text.push_back(u'"');
        for (const char16_t c : text)
        {
            switch (c)
            {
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
            case u'"':
                m_Text.append(u"\\\"");
                break;
            case u'\\':
                m_Text.append(u"\\\\");
                break;
            default:
                if (c >= 32 && c <= 126)
                    m_Text.push_back(c);
                else
                {
                    m_Text.append(u"\\u");
                    m_Text.push_back(kHex[(c >> 12) & 15]);
                    m_Text.push_back(kHex[(c >> 8) & 15]);
                    m_Text.push_back(kHex[(c >> 4) & 15]);
                    m_Text.push_back(kHex[c & 15]);
                }
                break;
            }
        }
        m_Text.push_back(u'"');
    }

    int32_t m_Depth = 0;
};

} // namespace

String* HashtableJson::ElementSeparator()
{
    return ZSTR(", ");
}

Object* HashtableJson::Decode(String* text)
{
    // Stored ahead of the null test, so after a null text LastErrorExcerpt has nothing to cut from
    // and returns the empty string.
    s_LastDecode = text;
    if (!text)
        return nullptr;
    Reader reader(text->Chars(), text->Length());
    bool success = true;
    Object* value = reader.ParseValue(success);
    s_LastErrorIndex = success ? -1 : reader.m_Pos;
    return value;
}

String* HashtableJson::Encode(Object* value)
{
    Writer writer;
    // A null result means that a value had an unsupported class or the nesting went too deep. It
    // is distinct from encoding null itself, which succeeds with the text "null".
    if (!writer.WriteValue(value))
        return nullptr;
    return String::FromUtf16(writer.m_Text);
}

bool HashtableJson::LastDecodeSucceeded()
{
    return s_LastErrorIndex == -1;
}

int32_t HashtableJson::LastErrorPosition()
{
    return s_LastErrorIndex;
}

String* HashtableJson::LastErrorExcerpt()
{
    if (s_LastErrorIndex == -1 || !s_LastDecode)
        return String::Empty();
    // The window runs from 5 characters before the index to 15 after it, both ends included,
    // clamped to the text. Index 10 in 100 characters gives 5 to 25, 21 characters; index 2 in 8
    // characters gives 0 to 7, all of them.
    const int32_t start = std::max(s_LastErrorIndex - 5, 0);
    const int32_t end = std::min(s_LastErrorIndex + 15, s_LastDecode->Length() - 1);
    // Reached for an empty text: index 0 with length 0 gives start 0 and end -1.
    if (end < start)
        return String::Empty();
    return s_LastDecode->Substring(start, end - start + 1);
}

Hashtable* HashtableJsonExtensions::ParseJsonTable(String* text)
{
    // Null also stands for a root of another kind, such as a list. The call goes through Decode,
    // so it replaces the shared decode state as well.
    return zelkor::As<Hashtable>(HashtableJson::Decode(text));
}

ArrayList* HashtableJsonExtensions::ParseJsonList(String* text)
{
    return zelkor::As<ArrayList>(HashtableJson::Decode(text));
}

String* HashtableJsonExtensions::ToJsonText(Hashtable* table)
{
    // A null table is not refused: it encodes as the text "null".
    return HashtableJson::Encode(table);
}

String* HashtableJsonExtensions::ToJsonText(ArrayList* list)
{
    return HashtableJson::Encode(list);
}

// ---- Dump ------------------------------------------------------------------------

namespace
{

// Declared ahead because tables and lists can hold each other, so the two dump functions call one
// another.
void DumpTableInto(System::Text::StringBuilder* text, Hashtable* table);

void DumpListInto(System::Text::StringBuilder* text, ArrayList* list)
{
    for (Object* element : *list)
    {
        if (IsKind<Hashtable>(element))
            DumpTableInto(text, static_cast<Hashtable*>(element));
        else if (IsKind<ArrayList>(element))
            DumpListInto(text, static_cast<ArrayList*>(element));
        text->Append(HashtableJson::ElementSeparator());
    }
    OrvexEngine::Debug::Log(text->ToString());
}

void DumpTableInto(System::Text::StringBuilder* text, Hashtable* table)
{
    for (const System::Collections::DictionaryEntry entry : *table)
    {
        if (IsKind<Hashtable>(entry.m_Value))
        {
            // The nested content follows its key in the same builder and without indentation: a
            // table a holding b = 1 prints "a:" and then "b = 1" on the next line.
            text->AppendFormat(ZSTR("{0}:\n"), entry.m_Key);
            DumpTableInto(text, static_cast<Hashtable*>(entry.m_Value));
        }
        else if (IsKind<ArrayList>(entry.m_Value))
        {
            text->AppendFormat(ZSTR("{0}:\n"), entry.m_Key);
            DumpListInto(text, static_cast<ArrayList*>(entry.m_Value));
        }
        else
            text->AppendFormat(ZSTR("{0} = {1}\n"), entry.m_Key, entry.m_Value);
    }
}

} // namespace

void HashtableDump::Dump(Object* value)
{
    // Chosen by exact class, so null and anything that is neither a list nor a table end in the
    // message below.
    if (IsKind<ArrayList>(value))
        DumpList(static_cast<ArrayList*>(value));
    else if (IsKind<Hashtable>(value))
        DumpTable(static_cast<Hashtable*>(value));
    else
        OrvexEngine::Debug::Log(ZSTR("HashtableDump: unsupported value"));
}

void HashtableDump::DumpList(ArrayList* list)
{
    auto* text = zelkor::New<System::Text::StringBuilder>();
    // A null list raises before anything is appended, and NotNull around the cast refuses a null
    // element too. The collected text is logged after the loop, so an element that raises keeps it
    // from being logged.
    for (Object* element : *zelkor::NotNull(list))
    {
        // Every element must be a table: another kind is an invalid cast.
        DumpTableInto(text, zelkor::NotNull(zelkor::Cast<Hashtable>(element)));
        // Follows each table, the last one included, so the text ends with a separator.
        text->Append(HashtableJson::ElementSeparator());
    }
    OrvexEngine::Debug::Log(text->ToString());
}

void HashtableDump::DumpTable(Hashtable* table)
{
    auto* text = zelkor::New<System::Text::StringBuilder>();
    // A null table raises here instead of logging an empty text.
    DumpTableInto(text, zelkor::NotNull(table));
    OrvexEngine::Debug::Log(text->ToString());
}

} // namespace Dravik
