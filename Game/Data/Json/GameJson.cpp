/*
 * Turns JSON text into boxed runtime values and such values back into text. Reading makes one pass
 * over the text: a token is classified, then the parse method for it builds the value, calling
 * back for nested ones. A failure flag unwinds the nested calls, because a null result alone may
 * be a real JSON null. Writing picks a form by the value's exact runtime class and appends to one
 * buffer, which becomes a string at the end. Each call builds its own parser or serializer, so
 * calls share no parse state.
 */
#include "Game/Data/Json/GameJson.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

ZELKOR_REGISTER_CLASS(Quenmoor::GameJson, "", "GameJson", "Game")
{
    using Quenmoor::GameJson;
    b.Sealed();
    ZELKOR_METHOD(Deserialize);
    ZELKOR_METHOD(Serialize);
}

namespace Quenmoor
{

using Dravik::JsonList;
using Dravik::JsonObject;
using Dravik::JsonText;
using System::Object;
using System::String;
using Token = GameJson::Token;

namespace
{

// Matches the exact class only: null and instances of derived classes give false. The static_casts
// and Unbox calls in the serializer depend on this check having passed first.
template <class T> bool IsKind(Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

bool IsWhitespace(int32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The characters that end a bare word. They stay unread, so in "12]" the word is "12" and the
// bracket is still there for the next token.
bool IsWordBreak(int32_t c)
{
    return IsWhitespace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// Holds a view and not a copy, so the text must outlive the parser. m_At only moves forward.
class Parser
{
public:
    explicit Parser(std::u16string_view text) : m_Text(text) {}

    Object* ParseValue() { return ValueBy(NextToken()); }

private:
    // The end of input reads as -1, which no UTF-16 unit can equal, so a zero character in the
    // text is not mistaken for the end.
    int32_t Peek() const { return m_At < m_Text.size() ? m_Text[m_At] : -1; }
    int32_t Read() { return m_At < m_Text.size() ? m_Text[m_At++] : -1; }

    void SkipWhitespace()
    {
        while (IsWhitespace(Peek()))
            ++m_At;
    }

    // Takes its first character without testing it, so the caller must not be at the end of input.
    // This guarantees progress even on a character no token starts with.
    std::u16string Word()
    {
        std::u16string word;
        do
            word.push_back(static_cast<char16_t>(Read()));
        while (Peek() != -1 && !IsWordBreak(Peek()));
        return word;
    }

    // Commas, closing brackets and bare words are consumed here. Opening brackets, quotes, colons
    // and the first character of a number stay unread, and whoever handles the token must step
    // over them. Asking for a token twice is therefore not harmless: a second call after "true"
    // returns what follows it.
    Token NextToken()
    {
        SkipWhitespace();
        const int32_t c = Peek();
        switch (c)
        {
        case -1:
            return Token::None;
        case '"':
            return Token::String;
        case ',':
            ++m_At;
            return Token::Comma;
        case ':':
            return Token::Colon;
        case '[':
            return Token::SquaredOpen;
        case ']':
            ++m_At;
            return Token::SquaredClose;
        case '{':
            return Token::CurlyOpen;
        case '}':
            ++m_At;
            return Token::CurlyClose;
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return Token::Number;
        const std::u16string word = Word();
        if (word == u"true")
            return Token::True;
        if (word == u"false")
            return Token::False;
        if (word == u"null")
            return Token::Null;
        return Token::None;
    }

    // Expects the token just returned by NextToken, with the position where that call left it. The
    // null literal falls to the default and gives nullptr without setting m_Failed, which is why
    // the containers test the flag and not the result.
    Object* ValueBy(Token token)
    {
        switch (token)
        {
        case Token::CurlyOpen:
            return ParseObject();
        case Token::SquaredOpen:
            return ParseArray();
        case Token::String:
            return ParseString();
        case Token::Number:
            return ParseNumber();
        case Token::True:
            return zelkor::Box(true);
        case Token::False:
            return zelkor::Box(false);
        default:
            return nullptr;
        }
    }

    // A failed container ends the whole parse: every enclosing one fails too,
    // so nothing is read past the fault.
    Object* Fail()
    {
        m_Failed = true;
        return nullptr;
    }

    Object* ParseObject()
    {
        ++m_At;
        // The count goes up on entry and down only at the closing bracket, so siblings don't add
        // up. A container at exactly kMaxDepth is still read; the next one inside it fails.
        if (++m_Depth > GameJson::kMaxDepth)
            return Fail();
        JsonObject* object = JsonObject::New();
        while (!m_Failed)
        {
            const Token token = NextToken();
            if (token == Token::None)
                return Fail();
            if (token == Token::Comma)
                continue;
            if (token == Token::CurlyClose)
            {
                --m_Depth;
                return object;
            }
            String* key = ParseString();
            if (NextToken() != Token::Colon)
                return Fail();
            // NextToken reports the colon but leaves it in place, so it is stepped over here
            // before the value is read.
            ++m_At;
            Object* value = ValueBy(NextToken());
            // Must come before Set: a failed nested value also arrives as nullptr and would
            // otherwise be stored as a null member.
            if (m_Failed)
                return nullptr;
            object->Set(key, value);
        }
        return nullptr;
    }

    Object* ParseArray()
    {
        ++m_At;
        if (++m_Depth > GameJson::kMaxDepth)
            return Fail();
        JsonList* list = JsonList::New();
        while (!m_Failed)
        {
            const Token token = NextToken();
            // A colon is never consumed as a token: where an element belongs
            // it would be met again and again.
            if (token == Token::None || token == Token::Colon)
                return Fail();
            // Commas are skipped and not counted, so "[1,,2]" gives the two elements 1 and 2, and
            // a trailing comma adds nothing.
            if (token == Token::Comma)
                continue;
            if (token == Token::SquaredClose)
            {
                --m_Depth;
                return list;
            }
            // Passes on the token already taken. Fetching another would lose words such as "true",
            // which are consumed when classified.
            Object* value = ValueBy(token);
            if (m_Failed)
                return nullptr;
            list->Add(value);
        }
        return nullptr;
    }

    // Returns -1 for anything that is not a hexadecimal digit, including the -1 that Read gives at
    // the end of input, so a cut-off escape is caught by the same test.
    static int32_t HexDigit(int32_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Starts on the opening quote and leaves the position after the closing one. The end of input
    // also ends the string, with the text gathered so far.
    String* ParseString()
    {
        ++m_At;
        std::u16string text;
        for (;;)
        {
            const int32_t c = Read();
            if (c == -1 || c == '"')
                break;
            if (c != '\\')
            {
                text.push_back(static_cast<char16_t>(c));
                continue;
            }
            const int32_t escaped = Read();
            switch (escaped)
            {
            case '"':
            case '/':
            case '\\':
                text.push_back(static_cast<char16_t>(escaped));
                break;
            case 'b':
                text.push_back(u'\b');
                break;
            case 'f':
                text.push_back(u'\f');
                break;
            case 'n':
                text.push_back(u'\n');
                break;
            case 'r':
                text.push_back(u'\r');
                break;
            case 't':
                text.push_back(u'\t');
                break;
            case 'u':
            {
                // Builds one UTF-16 unit, a digit at a time: "0041" goes 0, 0, 4, then 4 * 16 + 1
                // = 65, the letter A. A character outside the basic plane takes two escapes, whose
                // units are appended one after the other.
                int32_t unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int32_t digit = HexDigit(Read());
                    if (digit < 0)
                        zelkor::Raise<System::FormatException>("The \\u escape does not hold four hexadecimal digits");
                    unit = unit * 16 + digit;
                }
                text.push_back(static_cast<char16_t>(unit));
                break;
            }
            default:
                // An unknown escape (or the end of input) drops both.
                break;
            }
        }
        return String::FromUtf16(text);
    }

    // The box type depends on the text: a word with a point gives a double, an integer in signed
    // range an int64_t, and a larger one a uint64_t. A word that does not read is logged and
    // becomes zero, so a bad number does not fail the containers around it.
    Object* ParseNumber()
    {
        const std::u16string word16 = Word();
        std::string word;
        // Non-ASCII characters become '?', which makes the conversion fail. A plain narrowing cast
        // would turn U+0131 into the digit 1.
        for (char16_t c : word16)
            word.push_back(c < 128 ? static_cast<char>(c) : '?');
        String* shown = String::FromUtf16(word16);
        const char* first = word.data();
        const char* last = first + word.size();
        if (word.find('.') != std::string::npos)
        {
            const char* start = first != last && *first == '+' ? first + 1 : first;
            double value = 0.0;
            auto [end, error] = std::from_chars(start, last, value);
            // from_chars stops at the first character it can't use and still reports success, so
            // the end must be checked too: "1.2.3" would otherwise read as 1.2.
            if (error != std::errc() || end != last)
            {
                Dravik::DravikLog::LogError(GameJson::LogTag(), ZSTR("The number {0} does not read"), shown);
                return zelkor::Box(0.0);
            }
            return zelkor::Box(value);
        }
        int64_t signedValue = 0;
        auto [end, error] = std::from_chars(first, last, signedValue);
        if (error == std::errc() && end == last)
            return zelkor::Box(signedValue);
        // 9223372036854775808, one more than the largest int64_t, comes through here and is then
        // read as unsigned.
        Dravik::DravikLog::LogInfo(GameJson::LogTag(), ZSTR("The number {0} is past the signed range"), shown);
        const char* start = first != last && *first == '+' ? first + 1 : first;
        uint64_t unsignedValue = 0;
        auto [uend, uerror] = std::from_chars(start, last, unsignedValue);
        if (uerror == std::errc() && uend == last && start != last)
        {
            Dravik::DravikLog::LogInfo(GameJson::LogTag(), ZSTR("The number {0} reads as unsigned"), shown);
            return zelkor::Box(unsignedValue);
        }
        Dravik::DravikLog::LogError(GameJson::LogTag(), ZSTR("The number {0} does not read"), shown);
        return zelkor::Box(static_cast<uint64_t>(0));
    }

    std::u16string_view m_Text;
    size_t m_At = 0;
    int32_t m_Depth = 0;
    bool m_Failed = false;
};

// Appends everything to m_Out in document order; m_Depth counts the values now being written
// around the current one.
class Serializer
{
public:
    String* Finish() { return String::FromUtf16(m_Out.View()); }

    void WriteValue(Object* value)
    {
        namespace C = System::Collections;
        if (!value)
            return m_Out.append(u"null");
        if (IsKind<String>(value))
            return WriteString(static_cast<String*>(value)->View());
        if (IsKind<bool>(value))
            return m_Out.append(zelkor::Unbox<bool>(value) ? u"true" : u"false");
        // A single character has no JSON type of its own and is written as a string of length one.
        if (IsKind<char16_t>(value))
        {
            const char16_t c = zelkor::Unbox<char16_t>(value);
            return WriteString(std::u16string_view(&c, 1));
        }
        if (WriteNumber(value))
            return;
        const bool container = IsKind<JsonList>(value) || IsKind<JsonObject>(value) || zelkor::As<C::IList>(value) ||
                               IsKind<System::Collections::Generic::Dictionary<String*, Object*>>(value);
        // Writes null in place of a container nested too deep, so the rest of the output stays
        // well formed. The limit allows as many levels as the parser accepts, and it also ends a
        // list that contains itself.
        if (container && m_Depth >= GameJson::kMaxDepth)
            return m_Out.append(u"null");
        ++m_Depth;
        // The known classes are tried before the general IList interface, which serves the
        // remaining lists through get_Count and get_Item.
        if (IsKind<JsonList>(value))
            WriteList(static_cast<JsonList*>(value));
        else if (IsKind<System::Collections::Generic::List<String*>>(value))
            WriteList(static_cast<System::Collections::Generic::List<String*>*>(value));
        else if (IsKind<JsonObject>(value))
            WriteObject(static_cast<JsonObject*>(value));
        else if (auto* dictionary = zelkor::As<System::Collections::Generic::Dictionary<String*, Object*>>(value))
            WriteObject(dictionary);
        else if (auto* list = zelkor::As<C::IList>(value))
        {
            m_Out.push_back(u'[');
            const int32_t count = list->get_Count();
            for (int32_t i = 0; i < count; ++i)
            {
                if (i > 0)
                    m_Out.push_back(u',');
                WriteValue(list->get_Item(i));
            }
            m_Out.push_back(u']');
        }
        else
        {
            // Any other object is written as a JSON string of its ToString text, or an empty
            // string when that is null.
            String* text = value->ToString();
            WriteString(text ? text->View() : std::u16string_view());
        }
        --m_Depth;
    }

private:
    // The comma goes before each element but the first, so an empty list gives "[]" and no
    // trailing comma appears.
    template <class List> void WriteList(List* list)
    {
        m_Out.push_back(u'[');
        bool first = true;
        for (auto* element : *list)
        {
            if (!first)
                m_Out.push_back(u',');
            first = false;
            WriteValue(element);
        }
        m_Out.push_back(u']');
    }

    template <class Dictionary> void WriteObject(Dictionary* dictionary)
    {
        m_Out.push_back(u'{');
        bool first = true;
        for (const auto& member : *dictionary)
        {
            if (!first)
                m_Out.push_back(u',');
            first = false;
            String* key = member.Key;
            // A null key is written as an empty string, since a JSON member needs a string name.
            WriteString(key ? key->View() : std::u16string_view());
            m_Out.push_back(u':');
            WriteValue(member.Value);
        }
        m_Out.push_back(u'}');
    }

    void AppendAscii(const std::string& text)
    {
        char16_t* room = m_Out.Room(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            room[i] = static_cast<char16_t>(text[i]);
        m_Out.Commit(text.size());
    }

    // Returns false with nothing written when the value is not a boxed number, so WriteValue can
    // go on to the other kinds. Each test names the exact box type because Unbox must use that
    // same type.
    bool WriteNumber(Object* value)
    {
        if (IsKind<int64_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<int64_t>(value))), true;
        if (IsKind<double>(value))
            return Dravik::Json::AppendDouble(m_Out, zelkor::Unbox<double>(value)), true;
        if (IsKind<int32_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<int32_t>(value))), true;
        if (IsKind<float>(value))
            return Dravik::Json::AppendFloat(m_Out, zelkor::Unbox<float>(value)), true;
        if (IsKind<uint64_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<uint64_t>(value))), true;
        if (IsKind<uint32_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<uint32_t>(value))), true;
        if (IsKind<int16_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<int16_t>(value))), true;
        if (IsKind<uint16_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<uint16_t>(value))), true;
        // to_string takes the 8-bit types as int, so they print as numbers and not as characters.
        if (IsKind<int8_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<int8_t>(value))), true;
        if (IsKind<uint8_t>(value))
            return AppendAscii(std::to_string(zelkor::Unbox<uint8_t>(value))), true;
        return false;
    }

    void WriteString(std::u16string_view text)
    {
        static constexpr char16_t kDigits[] = u"0123456789abcdef";
        // Most characters are plain: reserve for them at once.
        char16_t* out = m_Out.Room(text.size() * 6 + 2);
        size_t n = 0;
        out[n++] = u'"';
        for (char16_t c : text)
        {
            switch (c)
            {
            case u'"':
                out[n++] = u'\\', out[n++] = u'"';
                continue;
            case u'\\':
                out[n++] = u'\\', out[n++] = u'\\';
                continue;
            case u'\b':
                out[n++] = u'\\', out[n++] = u'b';
                continue;
            case u'\f':
                out[n++] = u'\\', out[n++] = u'f';
                continue;
            case u'\n':
                out[n++] = u'\\', out[n++] = u'n';
                continue;
            case u'\r':
                out[n++] = u'\\', out[n++] = u'r';
                continue;
            case u'\t':
                out[n++] = u'\\', out[n++] = u't';
                continue;
            default:
                break;
            }
            // Only printable ASCII passes unchanged, so the output is pure ASCII. Surrogates are
            // escaped one unit at a time, and ParseString joins them again by appending both.
            if (c >= 32 && c <= 126)
            {
                out[n++] = c;
                continue;
            }
            out[n++] = u'\\';
            out[n++] = u'u';
            // Takes four bits at a time from the top: U+00E9 gives 0, 0, e, 9.
            out[n++] = kDigits[(c >> 12) & 15];
            out[n++] = kDigits[(c >> 8) & 15];
            out[n++] = kDigits[(c >> 4) & 15];
            out[n++] = kDigits[c & 15];
        }
        out[n++] = u'"';
        m_Out.Commit(n);
    }

    JsonText m_Out;
    int32_t m_Depth = 0;
};

} // namespace

String* GameJson::LogTag()
{
    return ZSTR("GameJson");
}

Object* GameJson::Deserialize(String* text)
{
    if (!text)
        return nullptr;
    // The parser reads straight from the string's own characters, so text must stay alive until
    // ParseValue returns.
    Parser parser(text->View());
    return parser.ParseValue();
}

String* GameJson::Serialize(Object* value)
{
    Serializer serializer;
    serializer.WriteValue(value);
    return serializer.Finish();
}

} // namespace Quenmoor
