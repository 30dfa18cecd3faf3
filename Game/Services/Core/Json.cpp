/*
 * Reads JSON text into boxed values, JsonObject and JsonList, and writes such trees back as text.
 * The static calls of Json are the way in: a parse makes one JsonParser, which goes through the
 * text once by tokens and recurses into nested values; a write makes one JsonSerializer, which
 * picks a layout by the value's class and gathers the characters in a JsonText. JsonObject keeps
 * members in insertion order, so they are written in the order they were read. Parser and
 * serializer hold the state of a single call, while the pretty-print flag is shared between calls.
 */
#include "Game/Services/Core/Json.h"

#include "Game/Services/Core/DravikLog.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/DoubleParse.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

ZELKOR_REGISTER_CLASS(Dravik::JsonObject, "Dravik", "JsonObject", "Game")
{
    ZELKOR_FIELD(m_Index, Private);
    ZELKOR_FIELD(m_Keys, Private);
    ZELKOR_FIELD(m_Values, Private);
    ZELKOR_FIELD(m_Used, Private);
    ZELKOR_FIELD(m_Holes, Private);
    ZELKOR_FIELD(m_Version, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::IJsonSerializable, "Dravik", "IJsonSerializable", "Game") {}

ZELKOR_REGISTER_ENUM(Dravik::JsonToken, "Dravik", "JsonToken", "Game")
{
    b.Value("None", Dravik::JsonToken::None);
    b.Value("BeginObject", Dravik::JsonToken::BeginObject);
    b.Value("EndObject", Dravik::JsonToken::EndObject);
    b.Value("BeginArray", Dravik::JsonToken::BeginArray);
    b.Value("EndArray", Dravik::JsonToken::EndArray);
    b.Value("NameSeparator", Dravik::JsonToken::NameSeparator);
    b.Value("ValueSeparator", Dravik::JsonToken::ValueSeparator);
    b.Value("String", Dravik::JsonToken::String);
    b.Value("Number", Dravik::JsonToken::Number);
    b.Value("True", Dravik::JsonToken::True);
    b.Value("False", Dravik::JsonToken::False);
    b.Value("Null", Dravik::JsonToken::Null);
}

using System::Object;
using System::String;
namespace Generic = System::Collections::Generic;

namespace Dravik
{

// ---- JsonObject --------------------------------------------------------------

void JsonObject::Ctor()
{
    // The two slot arrays stay null until the first Set, so an empty object costs only its index.
    Object::Ctor();
    m_Index = Generic::Dictionary<String*, int32_t>::New();
}

bool JsonObject::ContainsKey(String* key) const
{
    return m_Index->ContainsKey(key);
}

// True with a null value means the key is there and holds null; false means there is no such key.
// A key in m_Index implies that the arrays exist, so they need no null test here.
bool JsonObject::TryGetValue(String* key, Object*& value) const
{
    int32_t slot = 0;
    if (!m_Index->TryGetValue(key, slot))
    {
        value = nullptr;
        return false;
    }
    value = (*m_Values)[slot];
    return true;
}

Object* JsonObject::Get(String* key) const
{
    int32_t slot = 0;
    if (!m_Index->TryGetValue(key, slot))
        zelkor::Raise<Generic::KeyNotFoundException>();
    return (*m_Values)[slot];
}

// Differs from Set only in refusing a key that is present. The test comes first, so a refused call
// changes nothing, not even the version.
void JsonObject::Add(String* key, Object* value)
{
    if (m_Index->ContainsKey(key))
        zelkor::Raise<System::ArgumentException>("An item with the same key has already been added.");
    Set(key, value);
}

// m_Keys and m_Values are parallel, and m_Index maps a key to its slot in both. A new key takes
// slot m_Used, so slot order is insertion order. Slots freed by Remove are not taken again: a key
// removed and then set once more goes to the end.
void JsonObject::Set(String* key, Object* value)
{
    // A known key keeps its slot, so replacing a value does not move the member. The version still
    // goes up, which stops a running enumeration even though no slot has moved.
    int32_t slot = 0;
    if (m_Index->TryGetValue(key, slot))
    {
        (*m_Values)[slot] = value;
        ++m_Version;
        return;
    }
    // Holes count as used here, since m_Used is the next free slot and not the number of members.
    // With four slots taken, the fifth key doubles the arrays to eight.
    if (!m_Keys || m_Used == m_Keys->Length())
        Grow();
    (*m_Keys)[m_Used] = key;
    (*m_Values)[m_Used] = value;
    m_Index->Add(key, m_Used);
    ++m_Used;
    ++m_Version;
}

// Blanks the slot instead of shifting the later ones down, so the other slot numbers in m_Index
// stay right. A null key is what marks a hole for NextUsed and Compact. With 12 slots used, the
// ninth removal compacts (9 > 8 and 18 > 12); with 20 used it takes the eleventh (22 > 20).
bool JsonObject::Remove(String* key)
{
    int32_t slot = 0;
    if (!m_Index->TryGetValue(key, slot))
        return false;
    m_Index->Remove(key);
    (*m_Keys)[slot] = nullptr;
    (*m_Values)[slot] = nullptr;
    ++m_Holes;
    // Raised before Compact may run: compaction moves slots without touching the version, so
    // iterators must be out of date by then.
    ++m_Version;
    // Holes cost enumeration time and memory: close them once they are
    // the larger part, keeping the order of what is left.
    if (m_Holes > 8 && m_Holes * 2 > m_Used)
        Compact();
    return true;
}

// Drops the arrays rather than blanking them; the next Set starts again at four slots. The version
// goes on counting instead of returning to zero, so an iterator from before the call still sees a
// difference.
void JsonObject::Clear()
{
    m_Index->Clear();
    m_Keys = nullptr;
    m_Values = nullptr;
    m_Used = 0;
    m_Holes = 0;
    ++m_Version;
}

// Copies holes as they are, so every slot number held by m_Index stays valid. The fields are
// replaced only once both new arrays are filled.
void JsonObject::Grow()
{
    const int32_t capacity = m_Keys ? m_Keys->Length() * 2 : 4;
    auto* keys = System::Array<String*>::New(capacity);
    auto* values = System::Array<Object*>::New(capacity);
    for (int32_t i = 0; i < m_Used; ++i)
    {
        (*keys)[i] = (*m_Keys)[i];
        (*values)[i] = (*m_Values)[i];
    }
    m_Keys = keys;
    m_Values = values;
}

// Closes the holes in place. The write position never passes the read position, so no unread slot
// is overwritten. Keys a, hole, c become a, c: c moves from slot 2 to 1, its index entry follows,
// and m_Used drops to 2.
void JsonObject::Compact()
{
    int32_t to = 0;
    for (int32_t from = 0; from < m_Used; ++from)
    {
        String* key = (*m_Keys)[from];
        if (!key)
            continue;
        (*m_Keys)[to] = key;
        (*m_Values)[to] = (*m_Values)[from];
        m_Index->Set(key, to);
        ++to;
    }
    // The tail still holds the old copies of moved members. Clearing it drops those references.
    for (int32_t i = to; i < m_Used; ++i)
    {
        (*m_Keys)[i] = nullptr;
        (*m_Values)[i] = nullptr;
    }
    m_Used = to;
    m_Holes = 0;
}

// Gives the index itself if it is a live slot, otherwise the next live one, or m_Used when none is
// left. Passing m_Used returns it unchanged.
int32_t JsonObject::NextUsed(int32_t index) const
{
    while (index < m_Used && !(*m_Keys)[index])
        ++index;
    return index;
}

// Steps over leading holes at once, so the iterator stands on a live member or at m_Used. The
// version is remembered for Check.
JsonObject::Iterator::Iterator(const JsonObject* owner, int32_t index)
    : m_Owner(owner), m_Index(owner->NextUsed(index)), m_Version(owner->m_Version)
{
}

JsonObject::Member JsonObject::Iterator::operator*() const
{
    Check();
    return {(*m_Owner->m_Keys)[m_Index], (*m_Owner->m_Values)[m_Index]};
}

// Makes no version check of its own. In a range loop the comparison that follows makes it, so a
// change in the loop body raises before another member is read.
JsonObject::Iterator& JsonObject::Iterator::operator++()
{
    m_Index = m_Owner->NextUsed(m_Index + 1);
    return *this;
}

bool JsonObject::Iterator::operator!=(const Iterator& other) const
{
    Check();
    return m_Index != other.m_Index;
}

// Any Add, Set, Remove or Clear since the iterator was made raises here. Without this an iterator
// could go on reading slots that Compact has moved.
void JsonObject::Iterator::Check() const
{
    if (m_Version != m_Owner->m_Version)
        zelkor::Raise<System::InvalidOperationException>(
            "Collection was modified; enumeration operation may not execute.");
}

// ---- Reader --------------------------------------------------------------------

namespace
{

String* ParserTag()
{
    return ZSTR("Json");
}

// The three character-read failures; only the end of the text can occur
// with UTF-16 code units, the other two guard the reader's contract.
[[noreturn]] void RaiseCharacterFailure(int32_t value)
{
    const char* text = value == -1 ? "Unexpected end of JSON text: "
                       : value < 0 ? "Invalid character read: "
                                   : "Character out of range: ";
    zelkor::Raise<System::Exception>((std::string(text) + std::to_string(value)).c_str());
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The characters that end a number or keyword. Opening brackets and quotation marks are not among
// them, so "true{" is read as one word and matches no keyword.
bool IsWordBreak(char16_t c)
{
    return IsWhiteSpace(c) || c == u',' || c == u':' || c == u']' || c == u'}';
}

struct Keyword
{
    std::u16string_view text;
    JsonToken token;
};

// Built at compile time: nothing to race over on first use.
constexpr Keyword kKeywords[] = {
    {u"true", JsonToken::True},
    {u"false", JsonToken::False},
    {u"null", JsonToken::Null},
};

// The type argument decides the class of the box, and the writer later picks its number format by
// that exact class. Callers therefore pass int64_t, uint64_t or double on purpose.
template <class T> Object* BoxNumber(T value)
{
    return zelkor::Box<T>(value);
}

// A recursive reader over one text. It keeps a bare pointer to the characters, so the text must
// outlive the parser, and m_Pos only moves forward.
class JsonParser
{
public:
    explicit JsonParser(const String* text) : m_Chars(text->Chars()), m_Length(text->Length()) {}

    // Reads one value and does not look at what follows it. When the depth limit was hit the whole
    // result is given up, not just the deep part, and the error is logged once here instead of at
    // each level on the way out.
    Object* ParseTop()
    {
        Object* value = ParseByToken(NextToken());
        if (m_TooDeep)
        {
            DravikLog::LogError(ParserTag(), ZSTR("JSON nested deeper than {0} levels"), Json::kMaxDepth);
            return nullptr;
        }
        return value;
    }

private:
    // Returns a wider type than the characters have, so -1 for the end of the text cannot be
    // mistaken for a code unit, which lies in 0 to 65535.
    int32_t ReaderPeek() const { return m_Pos < m_Length ? m_Chars[m_Pos] : -1; }

    char16_t PeekChar() const
    {
        if (m_Pos >= m_Length)
            RaiseCharacterFailure(-1);
        return m_Chars[m_Pos];
    }

    char16_t ReadChar()
    {
        if (m_Pos >= m_Length)
            RaiseCharacterFailure(-1);
        return m_Chars[m_Pos++];
    }

    // An end that is already there on entry raises through PeekChar, while an end reached by
    // skipping returns quietly. So an empty text raises, but a text of one blank gives the None
    // token and reads as null.
    void SkipWhiteSpace()
    {
        for (;;)
        {
            if (!IsWhiteSpace(PeekChar()))
                return;
            ++m_Pos;
            if (ReaderPeek() == -1)
                return;
        }
    }

    // [start, m_Pos) after the call.
    int32_t ReadWord()
    {
        const int32_t start = m_Pos;
        while (m_Pos < m_Length && !IsWordBreak(m_Chars[m_Pos]))
            ++m_Pos;
        return start;
    }

    // Closing brackets, commas and keyword words are consumed here. For opening brackets, the
    // colon, the quotation mark and the first character of a number m_Pos stays put, and the code
    // that handles the token must step over it. Getting this wrong skips a character or meets the
    // same token for ever.
    JsonToken NextToken()
    {
        SkipWhiteSpace();
        if (ReaderPeek() == -1)
            return JsonToken::None;
        const char16_t c = PeekChar();
        switch (c)
        {
        case u'{':
            return JsonToken::BeginObject;
        case u'}':
            ++m_Pos;
            return JsonToken::EndObject;
        case u'[':
            return JsonToken::BeginArray;
        case u']':
            ++m_Pos;
            return JsonToken::EndArray;
        case u',':
            ++m_Pos;
            return JsonToken::ValueSeparator;
        case u':':
            return JsonToken::NameSeparator;
        case u'"':
            return JsonToken::String;
        default:
            break;
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return JsonToken::Number;
        // An unknown word is consumed as well and gives None, the same token as the end of the
        // text. Keywords must match exactly, in lower case.
        const int32_t start = ReadWord();
        const std::u16string_view word(m_Chars + start, static_cast<size_t>(m_Pos - start));
        for (const Keyword& keyword : kKeywords)
            if (keyword.text == word)
                return keyword.token;
        return JsonToken::None;
    }

    // Must follow directly on NextToken, since each branch relies on where that token left m_Pos.
    // The null keyword shares the default branch with tokens that start no value, so a null result
    // does not tell the two apart.
    Object* ParseByToken(JsonToken token)
    {
        switch (token)
        {
        case JsonToken::BeginObject:
            return ParseObject();
        case JsonToken::BeginArray:
            return ParseArray();
        case JsonToken::String:
            return ParseString();
        case JsonToken::Number:
            return ParseNumber();
        case JsonToken::True:
            return zelkor::Box(true);
        case JsonToken::False:
            return zelkor::Box(false);
        default:
            return nullptr;
        }
    }

    // Counts one more level and reports whether it may be read. Once set, m_TooDeep is not reset,
    // so every level above returns at its next test. Those paths skip Leave, as the depth no
    // longer matters when the whole parse is given up.
    bool Enter()
    {
        if (++m_Depth > Json::kMaxDepth)
            m_TooDeep = true;
        return !m_TooDeep;
    }

    // Commas are skipped wherever a name could stand, so they are optional and may repeat: {"a":1
    // "b":2,} gives two members. A nested container that fails returns null, which is stored as an
    // ordinary null member, and reading goes on from where it stopped.
    Object* ParseObject()
    {
        ++m_Pos; // "{"
        if (!Enter())
            return nullptr;
        JsonObject* object = JsonObject::New();
        for (;;)
        {
            const JsonToken token = NextToken();
            if (token == JsonToken::None)
                return Leave(nullptr);
            if (token == JsonToken::ValueSeparator)
                continue;
            if (token == JsonToken::EndObject)
                return Leave(object);
            String* name = ParseString();
            if (NextToken() != JsonToken::NameSeparator)
                return Leave(nullptr);
            ++m_Pos; // ":"
            Object* value = ParseByToken(NextToken());
            if (m_TooDeep)
                return nullptr;
            // Set and not Add: a repeated name does not raise. The last value wins, and the member
            // keeps the place of the first.
            object->Set(name, value);
        }
    }

    // Keeps the comma rule of ParseObject: [1,,2] and [1 2] both give two elements. A keyword null
    // arrives as the Null token, not None, so it is added as a null element.
    Object* ParseArray()
    {
        ++m_Pos; // "["
        if (!Enter())
            return nullptr;
        JsonList* list = JsonList::New();
        for (;;)
        {
            const JsonToken token = NextToken();
            if (token == JsonToken::ValueSeparator)
                continue;
            if (token == JsonToken::EndArray)
                return Leave(list);
            // A colon is no element and is left unread by its token: the
            // array fails rather than meeting it again for ever.
            if (token == JsonToken::None || token == JsonToken::NameSeparator)
                return Leave(nullptr);
            Object* value = ParseByToken(token);
            if (m_TooDeep)
                return nullptr;
            list->Add(value);
        }
    }

    // Gives back the level taken by Enter. Every way out of a container that leaves the parse
    // running must pass through here, or later siblings would count as deeper than they are.
    Object* Leave(Object* result)
    {
        --m_Depth;
        return result;
    }

    String* ParseString()
    {
        ReadChar(); // the opening mark, whatever it is
        // One buffer serves all strings of the parse, which saves an allocation for each. This
        // works because reading a string never recurses.
        m_Scratch.clear();
        for (;;)
        {
            // Runs without escapes are copied at once.
            const int32_t start = m_Pos;
            while (m_Pos < m_Length && m_Chars[m_Pos] != u'"' && m_Chars[m_Pos] != u'\\')
                ++m_Pos;
            m_Scratch.append(m_Chars + start, static_cast<size_t>(m_Pos - start));
            if (ReaderPeek() == -1)
                break;
            const char16_t c = ReadChar();
            if (c == u'"')
                break;
            // A backslash.
            if (ReaderPeek() == -1)
                break;
            const char16_t escape = ReadChar();
            switch (escape)
            {
            case u'"':
            case u'\\':
            case u'/':
                m_Scratch.push_back(escape);
                break;
            case u'b':
                m_Scratch.push_back(u'\b');
                break;
            case u'f':
                m_Scratch.push_back(u'\f');
                break;
            case u'n':
                m_Scratch.push_back(u'\n');
                break;
            case u'r':
                m_Scratch.push_back(u'\r');
                break;
            case u't':
                m_Scratch.push_back(u'\t');
                break;
            case u'u':
            {
                char16_t hex[4];
                for (char16_t& h : hex)
                    h = ReadChar();
                // Each escape gives one UTF-16 code unit. A character outside the basic plane
                // comes as two escapes, and its surrogates join simply by standing next to each
                // other.
                m_Scratch.push_back(ParseHex(hex));
                break;
            }
            default:
                break; // an unknown escape vanishes with its backslash
            }
        }
        return String::FromUtf16(m_Scratch);
    }

    // The platform's base-16 conversion: hexadecimal digits in either case,
    // after an optional '+' and an optional 0x prefix.
    static char16_t ParseHex(const char16_t (&hex)[4])
    {
        int32_t i = 0;
        if (hex[i] == u'+')
            ++i;
        if (i + 1 < 4 && hex[i] == u'0' && (hex[i + 1] == u'x' || hex[i + 1] == u'X'))
            i += 2;
        if (i == 4)
            zelkor::Raise<System::FormatException>("Could not find any recognizable digits.");
        uint32_t value = 0;
        for (; i < 4; ++i)
        {
            const char16_t c = hex[i];
            uint32_t digit = 0;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                zelkor::Raise<System::FormatException>(
                    "Additional non-parsable characters are at the end of the string.");
            value = value * 16 + digit;
        }
        return static_cast<char16_t>(value);
    }

    // The '.' alone chooses between integer and double. Integers try the digit loop first, then
    // the signed parse, then the unsigned one: 12345678901234567890 is above the int64_t range but
    // fits uint64_t, and is boxed as that. A word that no parse accepts is logged and read as
    // zero, so a bad number does not stop the parse.
    Object* ParseNumber()
    {
        const int32_t start = ReadWord();
        const std::u16string_view word(m_Chars + start, static_cast<size_t>(m_Pos - start));
        if (word.find(u'.') == std::u16string_view::npos)
        {
            int64_t signedValue = 0;
            if (FastInteger(word, signedValue))
                return BoxNumber(signedValue);
            String* text = String::FromUtf16(word);
            if (System::Int64::TryParse(text, signedValue))
                return BoxNumber(signedValue);
            DravikLog::LogInfo(ParserTag(), ZSTR("Number {0} is no signed 64-bit integer"), text);
            uint64_t unsignedValue = 0;
            if (System::UInt64::TryParse(text, unsignedValue))
            {
                DravikLog::LogInfo(ParserTag(), ZSTR("Number {0} read as unsigned 64-bit integer"), text);
                return BoxNumber(unsignedValue);
            }
            DravikLog::LogError(ParserTag(), ZSTR("Number {0} is no integer: read as 0"), text);
            return BoxNumber(uint64_t{0});
        }
        double value = 0.0;
        if (!System::DoubleParse::TryParseAny(word, value))
        {
            DravikLog::LogError(ParserTag(), ZSTR("Number {0} is no double: read as 0"), String::FromUtf16(word));
            value = 0.0;
        }
        return BoxNumber(value);
    }

    // Plain decimal integers of up to 18 digits, without a text made.
    static bool FastInteger(std::u16string_view word, int64_t& value)
    {
        size_t i = 0;
        const bool negative = !word.empty() && word[0] == u'-';
        if (negative)
            ++i;
        // Eighteen digits are at most 999999999999999999, below the int64_t limit of about
        // 9.22e18, so the loop cannot overflow and needs no test. Longer words, and a lone minus
        // sign, are left to the slower parse.
        if (i == word.size() || word.size() - i > 18)
            return false;
        int64_t magnitude = 0;
        for (; i < word.size(); ++i)
        {
            const char16_t c = word[i];
            if (c < u'0' || c > u'9')
                return false;
            magnitude = magnitude * 10 + (c - u'0');
        }
        value = negative ? -magnitude : magnitude;
        return true;
    }

    const char16_t* m_Chars;
    int32_t m_Length;
    int32_t m_Pos = 0;
    int32_t m_Depth = 0;
    // Stays set to the end of the parse and outranks any value already built.
    bool m_TooDeep = false;
    std::u16string m_Scratch;
};

} // namespace

std::atomic<bool> Json::s_PrettyPrint{false};

// The one entry that raises for a null text; the Deserialize calls test for null first and return
// null.
Object* Json::Parse(String* text)
{
    if (!text)
        zelkor::Raise<System::ArgumentNullException>("json");
    JsonParser parser(text);
    return parser.ParseTop();
}

Object* Json::Deserialize(String* text)
{
    return text ? Parse(text) : nullptr;
}

JsonObject* Json::DeserializeDictionary(String* text)
{
    if (!text)
        return nullptr;
    return zelkor::Cast<JsonObject>(Parse(text));
}

JsonList* Json::DeserializeList(String* text)
{
    if (!text)
        return nullptr;
    return zelkor::Cast<JsonList>(Parse(text));
}

// All or nothing: one element that is no integer, or lies outside int32_t, makes the whole result
// null. [1, 2.0] fails because 2.0 is boxed as a double, and [3000000000] fails the range test,
// while [] gives an empty list. The result holds int32_t boxes, not the int64_t ones the parser
// makes.
JsonList* Json::DeserializeIntList(String* text)
{
    if (String::IsNullOrEmpty(text))
        return nullptr;
    JsonList* read = nullptr;
    try
    {
        read = zelkor::As<JsonList>(Parse(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // Text that breaks off raises in the parser; here it ends as null, the same as text that
        // holds no list.
        return nullptr;
    }
    if (!read)
        return nullptr;
    JsonList* values = zelkor::New<JsonList>(read->get_Count());
    for (Object* element : *read)
    {
        int64_t value = 0;
        if (element && element->GetClass() == zelkor::ClassOf<int64_t>())
            value = zelkor::Unbox<int64_t>(element);
        else if (element && element->GetClass() == zelkor::ClassOf<int32_t>())
            value = zelkor::Unbox<int32_t>(element);
        else
            return nullptr;
        if (value < INT32_MIN || value > INT32_MAX)
            return nullptr;
        values->Add(zelkor::Box<int32_t>(static_cast<int32_t>(value)));
    }
    return values;
}

// False without touching the target when the text is empty or gives no dictionary; otherwise the
// target's own answer. The target is tested for null only once there is something to hand over.
// Exceptions from the parser pass through.
bool Json::DeserializeInto(IJsonSerializable* target, String* text)
{
    if (String::IsNullOrEmpty(text))
        return false;
    JsonObject* dictionary = DeserializeDictionary(text);
    if (!dictionary)
        return false;
    return zelkor::NotNull(target)->FromDictionary(dictionary);
}

String* Json::Serialize(Object* value, bool pretty)
{
    // The choice is stored for others to see, but the serializer gets its own copy, so another
    // thread changing the flag cannot switch the layout halfway through a text. No other data
    // depends on the flag, so relaxed order is enough.
    s_PrettyPrint.store(pretty, std::memory_order_relaxed);
    JsonSerializer serializer(pretty);
    serializer.WriteValue(value);
    return serializer.Result();
}

String* Json::SerializeWithOption(JsonObject* dictionary, bool pretty)
{
    return Serialize(dictionary, pretty);
}

String* Json::SerializeList(JsonList* list, bool pretty)
{
    return Serialize(list, pretty);
}

// A source that gives no dictionary yields String::Empty, not the text null. The compact layout is
// also stored in the shared flag, by way of Serialize.
String* Json::SerializeObject(IJsonSerializable* source)
{
    JsonObject* dictionary = zelkor::NotNull(source)->ToDictionary();
    if (!dictionary)
        return String::Empty();
    return SerializeWithOption(dictionary, false);
}

// Takes its layout from GetPrettyPrint and, unlike Serialize, leaves the shared flag as it is.
String* Json::SerializeValue(Object* value)
{
    JsonSerializer serializer(GetPrettyPrint());
    serializer.WriteValue(value);
    return serializer.Result();
}

// ---- Numbers -------------------------------------------------------------------

namespace
{

// The first value above the int64_t range, exact both as a double and as a float. Comparing with
// "less than" keeps the casts below defined.
constexpr double kTwoTo63 = 9223372036854775808.0;

void AppendAscii(JsonText& out, const char* begin, const char* end)
{
    const size_t count = static_cast<size_t>(end - begin);
    char16_t* to = out.Room(count);
    for (size_t i = 0; i < count; ++i)
        to[i] = static_cast<char16_t>(begin[i]);
    out.Commit(count);
}

void AppendInteger(JsonText& out, int64_t value)
{
    // Enough for the longest case of 20 characters, the lowest int64_t with its sign. to_chars
    // adds no closing zero, so result.ptr marks the end.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    AppendAscii(out, buffer, result.ptr);
}

void AppendUnsigned(JsonText& out, uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    AppendAscii(out, buffer, result.ptr);
}

// From the shortest scientific text ("-1.25e-07", "1e+20"): the general
// layout, exponent form when the exponent is below -4 or at least 15, and
// always a '.' so the reader takes it as a double.
void AppendShortest(JsonText& out, const char* text, const char* end)
{
    const char* p = text;
    if (*p == '-')
        out.push_back(u'-'), ++p;
    // Collects the digits without the point: "-1.25e-07" gives 125 with exponent -7, the sign
    // being written already. Shortest text of a double has at most 17 digits.
    char digits[32];
    size_t count = 0;
    const char* e = p;
    while (e < end && *e != 'e')
    {
        if (*e != '.')
            digits[count++] = *e;
        ++e;
    }
    int exponent = 0;
    // from_chars takes a minus sign but no plus, so a plus is stepped over first.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    if (exponent < -4 || exponent >= 15)
    {
        // "1.25e-07" comes out as 1.25E-07 and "1e+20" as 1.0E+20. The added zero keeps the point
        // in; without it the reader would try the word as an integer.
        out.push_back(static_cast<char16_t>(digits[0]));
        out.push_back(u'.');
        if (count == 1)
            out.push_back(u'0');
        else
            AppendAscii(out, digits + 1, digits + count);
        out.push_back(u'E');
        out.push_back(exponent < 0 ? u'-' : u'+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out.push_back(u'0');
        AppendInteger(out, magnitude);
        return;
    }
    if (exponent < 0)
    {
        // For 1.25e-03 the two zeros after the point come from -exponent - 1, which gives 0.00125.
        out.append(u"0.");
        out.append(static_cast<size_t>(-exponent - 1), u'0');
        AppendAscii(out, digits, digits + count);
        return;
    }
    // The number of digits before the point. 1.2345e+02 has three, so it splits into 123 and 45.
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (count <= whole)
    {
        // An integral value: the integer path takes these, but keep a '.'.
        AppendAscii(out, digits, digits + count);
        out.append(whole - count, u'0');
        out.append(u".0");
        return;
    }
    AppendAscii(out, digits, digits + whole);
    out.push_back(u'.');
    AppendAscii(out, digits + whole, digits + count);
}

} // namespace

// Whole values below 2^63 are written as plain integers, so 2.0 becomes 2 and is read back as an
// int64_t. JSON has no text for infinity or NaN, so those become null.
void Json::AppendDouble(JsonText& out, double value)
{
    if (!std::isfinite(value))
    {
        out.append(u"null");
        return;
    }
    if (value == std::trunc(value) && std::fabs(value) < kTwoTo63)
    {
        AppendInteger(out, static_cast<int64_t>(value));
        return;
    }
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    AppendShortest(out, buffer, result.ptr);
}

// Shortest digits are taken for the float itself, not for its double: 0.1f gives 0.1, where the
// widened double would need 0.10000000149011612.
void Json::AppendFloat(JsonText& out, float value)
{
    if (!std::isfinite(value))
    {
        out.append(u"null");
        return;
    }
    if (value == std::trunc(value) && std::fabs(value) < static_cast<float>(kTwoTo63))
    {
        AppendInteger(out, static_cast<int64_t>(value));
        return;
    }
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    // Remembers where this number starts, so the test below reads only its text and Shrink removes
    // only that.
    const size_t mark = out.size();
    AppendShortest(out, buffer, result.ptr);
    // A float is read through the double reader and narrowed; where the
    // float's shortest text narrows elsewhere, the double's text of the
    // exact value does not.
    double back = 0.0;
    if (System::DoubleParse::TryParseAny(out.View().substr(mark), back) && static_cast<float>(back) == value)
        return;
    out.Shrink(mark);
    AppendDouble(out, static_cast<double>(value));
}

// ---- Writer --------------------------------------------------------------------

namespace
{
constexpr std::u16string_view kIndentUnit = u"  ";
constexpr std::u16string_view kNameSeparator = u" ";
const char16_t kHexDigits[] = u"0123456789abcdef";

// Matches the exact class, not a base class or interface, and needs a value that is not null.
template <class T> bool IsKind(Object* value)
{
    return value->GetClass() == zelkor::ClassOf<T>();
}

// Copies the bytes that lie right behind the Object part of the box. Nothing checks the class
// here, so IsKind<T> must have held for the same value first.
template <class T> T Unboxed(Object* value)
{
    T result;
    std::memcpy(static_cast<void*>(&result), reinterpret_cast<const char*>(value) + sizeof(Object), sizeof(T));
    return result;
}
} // namespace

String* JsonSerializer::Result() const
{
    return String::FromUtf16(m_Builder.View());
}

JsonText::~JsonText()
{
    std::free(m_Data);
}

// Doubles from 256 code units until the text fits: 250 held and 600 more go from 256 to 1024.
// realloc may move the block, so pointers and views into the text do not outlive a call. On
// failure it leaves the old block alone, which is why m_Data is set only after the test and the
// destructor can still free it.
void JsonText::Grow(size_t n)
{
    size_t capacity = m_Capacity ? m_Capacity * 2 : 256;
    while (capacity < m_Size + n)
        capacity *= 2;
    auto* data = static_cast<char16_t*>(std::realloc(m_Data, capacity * sizeof(char16_t)));
    if (!data)
        throw std::bad_alloc();
    m_Data = data;
    m_Capacity = capacity;
}

void JsonText::append(std::u16string_view text)
{
    if (text.empty())
        return;
    std::memcpy(Room(text.size()), text.data(), text.size() * sizeof(char16_t));
    m_Size += text.size();
}

void JsonText::append(size_t count, char16_t c)
{
    char16_t* to = Room(count);
    for (size_t i = 0; i < count; ++i)
        to[i] = c;
    m_Size += count;
}

// Opens an object: indentation, text, new line. Lists open through LineEnd instead, which puts no
// indentation before the bracket. In the compact layout both add the bare text.
void JsonSerializer::OpenLine(std::u16string_view text)
{
    if (m_Pretty)
    {
        for (int32_t i = 0; i < m_Indent; ++i)
            m_Builder.append(kIndentUnit);
        m_Builder.append(text);
        m_Builder.push_back(u'\n');
    }
    else
        m_Builder.append(text);
}

void JsonSerializer::Indented(std::u16string_view text)
{
    if (m_Pretty)
        for (int32_t i = 0; i < m_Indent; ++i)
            m_Builder.append(kIndentUnit);
    m_Builder.append(text);
}

void JsonSerializer::LineEnd(std::u16string_view text)
{
    m_Builder.append(text);
    if (m_Pretty)
        m_Builder.push_back(u'\n');
}

// Characters that need no escape are only counted into a run and copied together when an escape or
// the end comes. For a, tab, b the tab at 1 copies "a", sets run to 2 and adds its escape; the
// final append adds "b". Everything outside 32 to 126 is escaped, so the output is pure ASCII.
void JsonSerializer::WriteString(std::u16string_view text)
{
    m_Builder.push_back(u'"');
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 32 && c <= 126 && c != u'"' && c != u'\\')
            continue;
        m_Builder.append(text.substr(run, i - run));
        run = i + 1;
        switch (c)
        {
        case u'"':
            m_Builder.append(u"\\\"");
            break;
        case u'\\':
            m_Builder.append(u"\\\\");
            break;
        case u'\b':
            m_Builder.append(u"\\b");
            break;
        case u'\t':
            m_Builder.append(u"\\t");
            break;
        case u'\n':
            m_Builder.append(u"\\n");
            break;
        case u'\f':
            m_Builder.append(u"\\f");
            break;
        case u'\r':
            m_Builder.append(u"\\r");
            break;
        default:
            m_Builder.append(u"\\u");
            m_Builder.push_back(kHexDigits[(c >> 12) & 15]);
            m_Builder.push_back(kHexDigits[(c >> 8) & 15]);
            m_Builder.push_back(kHexDigits[(c >> 4) & 15]);
            m_Builder.push_back(kHexDigits[c & 15]);
            break;
        }
    }
    m_Builder.append(text.substr(run));
    m_Builder.push_back(u'"');
}

// Chooses the writer at compile time, so typed lists and dictionaries write numbers without boxing
// each one. bool must come first: it also counts as an integral type and would otherwise be
// written as a number. Types without a branch become objects and go through WriteValue.
template <class Value> void JsonSerializer::WriteTyped(const Value& value)
{
    if constexpr (std::is_same_v<Value, bool>)
        m_Builder.append(value ? u"true" : u"false");
    else if constexpr (std::is_same_v<Value, float>)
        Json::AppendFloat(m_Builder, value);
    else if constexpr (std::is_same_v<Value, double>)
        Json::AppendDouble(m_Builder, value);
    else if constexpr (std::is_integral_v<Value> && std::is_signed_v<Value>)
        AppendInteger(m_Builder, value);
    else if constexpr (std::is_integral_v<Value>)
        AppendUnsigned(m_Builder, value);
    else
        WriteValue(zelkor::detail::ToObject<Value>(value));
}

// The name is the key's ToString, since JSON names must be strings; a null result is written as an
// empty name. The caller says which member is last, because a comma after it would not be valid
// JSON.
template <class Value> void JsonSerializer::WriteMember(Object* key, const Value& value, bool last)
{
    if (m_Pretty)
        Indented({});
    String* name = key->ToString();
    WriteString(name ? name->View() : std::u16string_view());
    m_Builder.push_back(u':');
    if (m_Pretty)
        m_Builder.append(kNameSeparator);
    WriteTyped(value);
    if (!last)
        m_Builder.push_back(u',');
    if (m_Pretty)
        LineEnd({});
}

template <class Value> void JsonSerializer::WriteElement(const Value& value, bool last)
{
    if (m_Pretty)
        Indented({});
    WriteTyped(value);
    if (!last)
        m_Builder.push_back(u',');
    if (m_Pretty)
        LineEnd({});
}

void JsonSerializer::WriteObject(JsonObject* object)
{
    OpenLine(u"{");
    ++m_Indent;
    // Counts down because the iterator cannot tell that it stands on the last member: with three
    // members left goes 2, 1, 0, and the one that reaches 0 gets no comma.
    int32_t left = object->Count();
    for (const JsonObject::Member member : *object)
        WriteMember(member.Key, member.Value, --left == 0);
    --m_Indent;
    Indented(u"}");
    LineEnd({});
}

void JsonSerializer::WriteHashtable(System::Collections::Hashtable* table)
{
    OpenLine(u"{");
    ++m_Indent;
    int32_t left = table->Count();
    for (const System::Collections::DictionaryEntry entry : *table)
        WriteMember(entry.m_Key, entry.m_Value, --left == 0);
    --m_Indent;
    Indented(u"}");
    LineEnd({});
}

template <class Dictionary> void JsonSerializer::WriteDictionary(Dictionary* dictionary)
{
    OpenLine(u"{");
    ++m_Indent;
    int32_t left = dictionary->Count();
    for (const auto entry : *dictionary)
    {
        // Pointer keys are objects already, while a value key such as int32_t is boxed first so
        // that WriteMember can call ToString on it.
        if constexpr (std::is_pointer_v<decltype(entry.Key)>)
            WriteMember(zelkor::detail::ToObject<decltype(entry.Key)>(entry.Key), entry.Value, --left == 0);
        else
            WriteMember(zelkor::Box(entry.Key), entry.Value, --left == 0);
    }
    --m_Indent;
    Indented(u"}");
    LineEnd({});
}

template <class List> void JsonSerializer::WriteList(List* list)
{
    LineEnd(u"[");
    ++m_Indent;
    int32_t count = 0;
    // Lists have Count and arrays have Length; the test is made at compile time, so one body
    // serves both.
    if constexpr (requires { list->Count(); })
        count = list->Count();
    else
        count = list->Length();
    for (int32_t i = 0; i < count; ++i)
        WriteElement((*list)[i], i == count - 1);
    --m_Indent;
    Indented(u"]");
    LineEnd({});
}

// Tests run from the exact, common classes to the general ones. The listed containers are written
// with their element type known; other IList classes go through get_Item. A dictionary class
// without a line of its own falls through to the quoted ToString text at the end.
void JsonSerializer::WriteValue(Object* value)
{
    namespace C = System::Collections;
    if (!value)
    {
        m_Builder.append(u"null");
        return;
    }
    if (IsKind<String>(value))
    {
        WriteString(static_cast<String*>(value)->View());
        return;
    }
    if (IsKind<bool>(value))
    {
        m_Builder.append(Unboxed<bool>(value) ? u"true" : u"false");
        return;
    }
    // The reader's own number kinds first: they are most of every tree.
    if (IsKind<int64_t>(value))
        return AppendInteger(m_Builder, Unboxed<int64_t>(value));
    if (IsKind<double>(value))
        return Json::AppendDouble(m_Builder, Unboxed<double>(value));
    // Containers: a tree deeper than the reader reads is cut there, which
    // also keeps a container that holds itself from running the stack out.
    if (m_Depth >= Json::kMaxDepth)
    {
        if (zelkor::As<C::IList>(value) || zelkor::As<C::IDictionary>(value) || IsKind<JsonObject>(value) ||
            IsKind<JsonList>(value))
        {
            m_Builder.append(u"null");
            return;
        }
    }
    ++m_Depth;
    // Lowers the depth on each of the many returns below, and also when a ToString or an interface
    // call throws.
    struct DepthGuard
    {
        int32_t& depth;
        ~DepthGuard() { --depth; }
    } guard{m_Depth};

    if (IsKind<JsonList>(value))
        return WriteList(static_cast<JsonList*>(value));
    if (IsKind<C::ArrayList>(value))
        return WriteList(static_cast<C::ArrayList*>(value));
    if (IsKind<Generic::List<String*>>(value))
        return WriteList(static_cast<Generic::List<String*>*>(value));
    if (IsKind<Generic::List<int32_t>>(value))
        return WriteList(static_cast<Generic::List<int32_t>*>(value));
    if (IsKind<Generic::List<int64_t>>(value))
        return WriteList(static_cast<Generic::List<int64_t>*>(value));
    if (IsKind<Generic::List<float>>(value))
        return WriteList(static_cast<Generic::List<float>*>(value));
    if (IsKind<Generic::List<double>>(value))
        return WriteList(static_cast<Generic::List<double>*>(value));
    if (IsKind<Generic::List<bool>>(value))
        return WriteList(static_cast<Generic::List<bool>*>(value));
    if (IsKind<Generic::List<Generic::List<String*>*>>(value))
        return WriteList(static_cast<Generic::List<Generic::List<String*>*>*>(value));
    if (IsKind<Generic::List<JsonObject*>>(value))
        return WriteList(static_cast<Generic::List<JsonObject*>*>(value));
    if (IsKind<System::Array<Object*>>(value))
        return WriteList(static_cast<System::Array<Object*>*>(value));
    if (IsKind<System::Array<String*>>(value))
        return WriteList(static_cast<System::Array<String*>*>(value));
    if (IsKind<System::Array<int32_t>>(value))
        return WriteList(static_cast<System::Array<int32_t>*>(value));
    if (IsKind<System::Array<float>>(value))
        return WriteList(static_cast<System::Array<float>*>(value));
    // Comes after the exact list classes, which would match here as well if they are ILists, but
    // would lose their typed path.
    if (auto* list = zelkor::As<C::IList>(value))
    {
        LineEnd(u"[");
        ++m_Indent;
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count; ++i)
            WriteElement(list->get_Item(i), i == count - 1);
        --m_Indent;
        Indented(u"]");
        LineEnd({});
        return;
    }
    if (IsKind<JsonObject>(value))
        return WriteObject(static_cast<JsonObject*>(value));
    if (IsKind<C::Hashtable>(value))
        return WriteHashtable(static_cast<C::Hashtable*>(value));
    if (IsKind<Generic::Dictionary<String*, Object*>>(value))
        return WriteDictionary(static_cast<Generic::Dictionary<String*, Object*>*>(value));
    if (IsKind<Generic::Dictionary<String*, String*>>(value))
        return WriteDictionary(static_cast<Generic::Dictionary<String*, String*>*>(value));
    if (IsKind<Generic::Dictionary<String*, int32_t>>(value))
        return WriteDictionary(static_cast<Generic::Dictionary<String*, int32_t>*>(value));
    if (IsKind<Generic::Dictionary<int32_t, int32_t>>(value))
        return WriteDictionary(static_cast<Generic::Dictionary<int32_t, int32_t>*>(value));

    // A single character has no JSON form of its own, so it is written as a string of length one,
    // with the same escapes.
    if (IsKind<char16_t>(value))
    {
        const char16_t c = Unboxed<char16_t>(value);
        WriteString(std::u16string_view(&c, 1));
        return;
    }
    if (IsKind<float>(value))
        return Json::AppendFloat(m_Builder, Unboxed<float>(value));
    if (IsKind<double>(value))
        return Json::AppendDouble(m_Builder, Unboxed<double>(value));
    if (IsKind<int64_t>(value))
        return AppendInteger(m_Builder, Unboxed<int64_t>(value));
    if (IsKind<int32_t>(value))
        return AppendInteger(m_Builder, Unboxed<int32_t>(value));
    if (IsKind<uint64_t>(value))
        return AppendUnsigned(m_Builder, Unboxed<uint64_t>(value));
    if (IsKind<uint32_t>(value))
        return AppendUnsigned(m_Builder, Unboxed<uint32_t>(value));
    if (IsKind<int16_t>(value))
        return AppendInteger(m_Builder, Unboxed<int16_t>(value));
    if (IsKind<uint16_t>(value))
        return AppendUnsigned(m_Builder, Unboxed<uint16_t>(value));
    if (IsKind<int8_t>(value))
        return AppendInteger(m_Builder, Unboxed<int8_t>(value));
    if (IsKind<uint8_t>(value))
        return AppendUnsigned(m_Builder, Unboxed<uint8_t>(value));
    // Enumeration values (their names), engine value types, other objects.
    String* text = value->ToString();
    WriteString(text ? text->View() : std::u16string_view());
}

} // namespace Dravik
