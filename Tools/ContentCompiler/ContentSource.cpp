/*
 * Turns JSON source text, comments allowed, into a tree of ContentValue nodes that each carry a
 * line number for later error messages. ParseContentSource first tries DirectReader, a
 * hand-written reader that reports no reason when it gives up. On failure the text is read again
 * from its start through nlohmann's event parser, which drives Builder and supplies the
 * "file:line: reason" message. Both paths must give equal kinds, values and lines for the same
 * text, so a change to one usually needs its match in the other.
 */
#include "Tools/ContentCompiler/ContentSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
// Reports how far the parser has read, so each event knows its place.
class CountingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    // consumed may be null, as it is for the end iterator, which marks a position and reports
    // nothing.
    CountingIterator(const char* at, const char* base, size_t* consumed) : m_At(at), m_Base(base), m_Consumed(consumed)
    {
    }
    reference operator*() const { return *m_At; }
    CountingIterator& operator++()
    {
        ++m_At;
        // Stores the absolute distance from the base instead of adding one, so the count is right
        // whichever copy of the iterator moved last.
        if (m_Consumed != nullptr)
            *m_Consumed = size_t(m_At - m_Base);
        return *this;
    }
    CountingIterator operator++(int)
    {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Compares positions alone, so the counting first iterator can meet an end iterator that has
    // no counter.
    bool operator==(const CountingIterator& other) const { return m_At == other.m_At; }
    bool operator!=(const CountingIterator& other) const { return m_At != other.m_At; }

private:
    const char* m_At = nullptr;
    const char* m_Base = nullptr;
    // A pointer, not a count held here: the parser takes its iterators by value, and its copies
    // must still report to the one Builder.
    size_t* m_Consumed = nullptr;
};

// Receives the parser's events and builds the tree in place. Scalars go through Put; containers go
// through Open, which keeps them on the stack until Close. An event that returns false stops the
// parse, so Fail can end it from inside any handler. The text, file name and root are held by
// reference and must outlive it.
class Builder
{
public:
    Builder(const std::string& text, const std::string& file, ContentValue& root)
        : m_Text(text), m_File(file), m_Root(root)
    {
    }

    // Written by CountingIterator through its address, and read by Line while an event is being
    // handled.
    size_t consumed = 0;
    std::string error;

    bool null() { return Put(ContentValue{}); }
    bool boolean(bool value)
    {
        ContentValue v;
        v.kind = ContentValue::Kind::Bool;
        v.boolean = value;
        return Put(std::move(v));
    }
    bool number_integer(int64_t value)
    {
        ContentValue v;
        v.kind = ContentValue::Kind::Integer;
        v.integer = value;
        return Put(std::move(v));
    }
    bool number_unsigned(uint64_t value)
    {
        ContentValue v;
        // Non-negative numbers take the signed kind whenever they fit, so a reader meets Unsigned
        // only for large values: 9223372036854775807 is an Integer, 9223372036854775808 is
        // Unsigned.
        if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
        {
            v.kind = ContentValue::Kind::Integer;
            v.integer = int64_t(value);
        }
        else
        {
            v.kind = ContentValue::Kind::Unsigned;
            v.unsignedValue = value;
        }
        return Put(std::move(v));
    }
    bool number_float(double value, const std::string&)
    {
        ContentValue v;
        v.kind = ContentValue::Kind::Float;
        v.number = value;
        return Put(std::move(v));
    }
    bool string(std::string& value)
    {
        ContentValue v;
        v.kind = ContentValue::Kind::String;
        // The event interface hands over a mutable string that may be moved from, which saves a
        // copy.
        v.text = std::move(value);
        return Put(std::move(v));
    }
    // The event interface requires this handler, though JSON text has no binary values to raise
    // it.
    bool binary(nlohmann::json::binary_t&) { return Fail("binary values are not JSON"); }
    // The size argument is ignored because a text parser does not know the element count when a
    // container opens.
    bool start_object(size_t) { return Open(ContentValue::Kind::Object); }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(ContentValue::Kind::Array); }
    bool end_array() { return Close(); }
    // Holds the name and its line until the value's event arrives and Place uses them. The stack
    // cannot be empty here, since keys occur only inside an open object. The duplicate check scans
    // the members stored so far, so its cost grows with the square of an object's size.
    bool key(std::string& name)
    {
        ContentValue* object = m_Stack.back();
        for (const auto& member : object->members)
        {
            if (member.first == name)
                return Fail("duplicate key \"" + name + "\"");
        }
        m_Key = std::move(name);
        m_KeyLine = Line();
        return true;
    }
    bool parse_error(size_t position, const std::string&, const nlohmann::json::exception& what)
    {
        // The library's text leads with its own tag and place; keep the reason.
        std::string reason = what.what();
        const size_t tag = reason.find("] ");
        if (tag != std::string::npos)
            reason = reason.substr(tag + 2);
        // The place inside the library's message is dropped because the file name and line are put
        // in front below.
        if (reason.rfind("parse error at line ", 0) == 0)
        {
            const size_t colon = reason.find(": ");
            if (colon != std::string::npos)
                reason = reason.substr(colon + 2);
        }
        // The first error is kept. The position is clamped because LineBefore indexes the text
        // with it, and the library's count can run past the last byte when input ends early.
        if (error.empty())
            error = m_File + ":" + std::to_string(LineBefore(std::min(position, m_Text.size()))) + ": " + reason;
        return false;
    }

private:
    int Line() const { return LineBefore(consumed); }

    // The line of the last non-blank byte before offset: the current token's.
    int LineBefore(size_t offset) const
    {
        size_t at = offset;
        while (at > 0)
        {
            const char c = m_Text[at - 1];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                break;
            --at;
        }
        return LineAt(at == 0 ? 0 : at - 1);
    }

    // Lines counted from a cursor that follows the parser, so a source is
    // scanned once, not once per value.
    int LineAt(size_t offset) const
    {
        offset = std::min(offset, m_Text.size());
        // The cursor line is one plus the newlines before the cursor offset. Moving forward counts
        // only the new stretch and advances both together; they must change as a pair.
        if (offset >= m_CursorOffset)
        {
            m_CursorLine +=
                int(std::count(m_Text.begin() + ptrdiff_t(m_CursorOffset), m_Text.begin() + ptrdiff_t(offset), '\n'));
            m_CursorOffset = offset;
            return m_CursorLine;
        }
        return m_CursorLine -
               int(std::count(m_Text.begin() + ptrdiff_t(offset), m_Text.begin() + ptrdiff_t(m_CursorOffset), '\n'));
    }

    bool Fail(const std::string& reason)
    {
        if (error.empty())
            error = m_File + ":" + std::to_string(Line()) + ": " + reason;
        return false;
    }

    // Stores a finished scalar or a still empty container in the innermost open container, or as
    // the root when none is open. Returns the stored node's address, which Open needs to fill it
    // later.
    ContentValue* Place(ContentValue&& value)
    {
        value.line = Line();
        if (m_Stack.empty())
        {
            m_Root = std::move(value);
            return &m_Root;
        }
        ContentValue* parent = m_Stack.back();
        if (parent->kind == ContentValue::Kind::Array)
        {
            parent->items.push_back(std::move(value));
            return &parent->items.back();
        }
        // A member reports its key's line even when its value starts further down. The key line is
        // used before any nested key can overwrite it.
        value.line = m_KeyLine;
        parent->members.push_back(ContentMember{std::move(m_Key), std::move(value)});
        return &parent->members.back().second;
    }

    bool Put(ContentValue&& value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(ContentValue::Kind kind)
    {
        // Checked before the push, so a limit of 8 would allow eight open containers and refuse
        // the ninth.
        if (int(m_Stack.size()) >= kContentMaxDepth)
            return Fail("nesting deeper than " + std::to_string(kContentMaxDepth));
        ContentValue v;
        v.kind = kind;
        // The container is placed in its parent first and filled there, so closing it needs no
        // more than a pop.
        m_Stack.push_back(Place(std::move(v)));
        return true;
    }

    bool Close()
    {
        m_Stack.pop_back();
        return true;
    }

    const std::string& m_Text;
    const std::string& m_File;
    ContentValue& m_Root;
    // Open containers; a child is only appended to the innermost, so the
    // pointers stay valid while it is open.
    std::vector<ContentValue*> m_Stack;
    std::string m_Key;
    int m_KeyLine = 0;
    mutable size_t m_CursorOffset = 0;
    mutable int m_CursorLine = 1;
};

// The common case read directly: a source the library would accept, read
// into the same values with the same lines. Anything else (an error, a
// "\u" escape, a byte above 127, deep nesting, a duplicate key) gives up,
// and the library reads the source again for its verdict and its message.
// A value's line is its first token's, or for a member its key's, which is
// what the event reader above gives.
class DirectReader
{
public:
    // Keeps pointers into text, which must outlive the reader. The decimal point is looked up once
    // because strtod follows the C locale: where that uses a comma, "1.5" must reach it as "1,5".
    DirectReader(const std::string& text) : m_At(text.data()), m_End(text.data() + text.size())
    {
        const lconv* locale = std::localeconv();
        m_DecimalPoint = locale != nullptr && locale->decimal_point != nullptr && locale->decimal_point[0] != '\0'
                             ? locale->decimal_point[0]
                             : '.';
    }

    // Succeeds only if one value, with blanks or comments around it, fills the whole text. After a
    // failure out may hold a partly read tree, so the caller has to clear it.
    bool Read(ContentValue& out)
    {
        if (!SkipBlank() || m_At == m_End || !Value(out, 0))
            return false;
        return SkipBlank() && m_At == m_End;
    }

private:
    // Blanks and comments; false for a comment the library refuses.
    bool SkipBlank()
    {
        while (m_At != m_End)
        {
            const char c = *m_At;
            if (c == '\n')
            {
                ++m_Line;
                ++m_At;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
            {
                ++m_At;
            }
            else if (c == '/')
            {
                if (m_End - m_At < 2)
                    return false;
                if (m_At[1] == '/')
                {
                    // To the end of the line (a NUL also ends it there: given up).
                    m_At += 2;
                    while (m_At != m_End && *m_At != '\n' && *m_At != '\r')
                    {
                        if (*m_At == '\0')
                            return false;
                        ++m_At;
                    }
                }
                else if (m_At[1] == '*')
                {
                    m_At += 2;
                    for (;;)
                    {
                        if (m_At == m_End || *m_At == '\0')
                            return false;
                        if (*m_At == '*' && m_At + 1 != m_End && m_At[1] == '/')
                        {
                            m_At += 2;
                            break;
                        }
                        if (*m_At == '\n')
                            ++m_Line;
                        ++m_At;
                    }
                }
                else
                {
                    return false;
                }
            }
            else
            {
                return true;
            }
        }
        return true;
    }

    // Does not look at the byte after the word. "truex" passes here and fails in the caller, which
    // expects a comma, a closing bracket or the end.
    bool Literal(const char* word, size_t length)
    {
        if (size_t(m_End - m_At) < length || std::memcmp(m_At, word, length) != 0)
            return false;
        m_At += length;
        return true;
    }

    // Appends to out, which must arrive empty. Plain runs are copied in one piece, with escapes
    // added between them.
    bool String(std::string& out)
    {
        ++m_At; // the opening quote
        for (;;)
        {
            const char* run = m_At;
            while (m_At != m_End)
            {
                // Through unsigned char, bytes above 127 compare as large values; where char is
                // signed they would be negative and the range tests would misjudge them.
                const unsigned char c = static_cast<unsigned char>(*m_At);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_At;
            }
            out.append(run, size_t(m_At - run));
            if (m_At == m_End)
                return false;
            const char c = *m_At;
            if (c == '"')
            {
                ++m_At;
                return true;
            }
            // A raw control character or a high byte ends the run too and gives up here. The
            // second test keeps m_At[1] inside the text.
            if (c != '\\' || m_At + 1 == m_End)
                return false;
            char escaped = 0;
            switch (m_At[1])
            {
            case '"':
                escaped = '"';
                break;
            case '\\':
                escaped = '\\';
                break;
            case '/':
                escaped = '/';
                break;
            case 'b':
                escaped = '\b';
                break;
            case 'f':
                escaped = '\f';
                break;
            case 'n':
                escaped = '\n';
                break;
            case 'r':
                escaped = '\r';
                break;
            case 't':
                escaped = '\t';
                break;
            default:
                return false;
            }
            out += escaped;
            m_At += 2;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar, converted as the library converts it: integers
    // through strtoull / strtoll, falling back to strtod when out of range.
    bool Number(ContentValue& out)
    {
        const char* start = m_At;
        bool isFloat = false;
        const bool negative = *m_At == '-';
        if (negative)
            ++m_At;
        if (m_At == m_End || !IsDigit(*m_At))
            return false;
        // A leading zero stands alone: "01" is read as 0, and the leftover 1 makes the caller give
        // up.
        if (*m_At == '0')
            ++m_At;
        else
            while (m_At != m_End && IsDigit(*m_At))
                ++m_At;
        if (m_At != m_End && *m_At == '.')
        {
            isFloat = true;
            ++m_At;
            if (m_At == m_End || !IsDigit(*m_At))
                return false;
            while (m_At != m_End && IsDigit(*m_At))
                ++m_At;
        }
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E'))
        {
            isFloat = true;
            ++m_At;
            if (m_At != m_End && (*m_At == '+' || *m_At == '-'))
                ++m_At;
            if (m_At == m_End || !IsDigit(*m_At))
                return false;
            while (m_At != m_End && IsDigit(*m_At))
                ++m_At;
        }
        const size_t length = size_t(m_At - start);
        char buffer[128];
        // One byte is kept for the terminator, so numbers of up to 127 characters are converted
        // here and longer ones are left to the library.
        if (length >= sizeof(buffer))
            return false;
        for (size_t i = 0; i < length; ++i)
            buffer[i] = start[i] == '.' ? m_DecimalPoint : start[i];
        buffer[length] = '\0';
        char* end = nullptr;
        // The conversion functions set errno on failure but do not clear it on success, so an old
        // value would look like an overflow.
        errno = 0;
        if (!isFloat && !negative)
        {
            const unsigned long long value = std::strtoull(buffer, &end, 10);
            if (errno == 0)
            {
                if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
                {
                    out.kind = ContentValue::Kind::Integer;
                    out.integer = int64_t(value);
                }
                else
                {
                    out.kind = ContentValue::Kind::Unsigned;
                    out.unsignedValue = value;
                }
                return true;
            }
        }
        else if (!isFloat)
        {
            const long long value = std::strtoll(buffer, &end, 10);
            if (errno == 0)
            {
                out.kind = ContentValue::Kind::Integer;
                out.integer = value;
                return true;
            }
        }
        // Reached by floats and by integers that overflowed above: 18446744073709551616, one past
        // the unsigned range, becomes a Float of about 1.8e19.
        const double value = std::strtod(buffer, &end);
        // A value too large for a double, such as 1e999, comes back infinite and is left to the
        // library. One too small is finite and accepted.
        if (!std::isfinite(value))
            return false;
        out.kind = ContentValue::Kind::Float;
        out.number = value;
        return true;
    }

    // Needs m_At on a non-blank byte, not at the end, and a freshly made out: null and false set
    // no value of their own and rely on the defaults. depth counts the containers already open
    // around this value.
    bool Value(ContentValue& out, int depth)
    {
        out.line = m_Line;
        switch (*m_At)
        {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"':
            out.kind = ContentValue::Kind::String;
            return String(out.text);
        case 't':
            out.kind = ContentValue::Kind::Bool;
            out.boolean = true;
            return Literal("true", 4);
        case 'f':
            out.kind = ContentValue::Kind::Bool;
            return Literal("false", 5);
        case 'n':
            return Literal("null", 4);
        default:
            return (*m_At == '-' || IsDigit(*m_At)) && Number(out);
        }
    }

    // The items of a list or the members of an object up to close, each
    // read by item, with the commas between them.
    template <class ReadItem> bool Items(char close, ReadItem&& item)
    {
        ++m_At;
        if (!SkipBlank() || m_At == m_End)
            return false;
        if (*m_At == close)
        {
            ++m_At;
            return true;
        }
        for (;;)
        {
            if (!item() || !SkipBlank() || m_At == m_End)
                return false;
            if (*m_At == close)
            {
                ++m_At;
                return true;
            }
            if (*m_At != ',')
                return false;
            ++m_At;
            // A trailing comma needs no test of its own: the next item starts on the closing
            // bracket, which neither a value nor a key can begin with.
            if (!SkipBlank() || m_At == m_End)
                return false;
        }
    }

    bool Array(ContentValue& out, int depth)
    {
        out.kind = ContentValue::Kind::Array;
        // The outermost container has depth 1, so with a limit of 8 three levels are read here and
        // a fourth gives up. This bounds the recursion well below what Builder accepts.
        if (depth >= kContentMaxDepth / 2)
            return false;
        // Everything from base up belongs to this list. In "[1,[2,3]]" the inner list starts at
        // base 1, takes 2 and 3, and shrinks the stack back to 1 before it is pushed there itself;
        // the outer list then takes both items from base 0.
        const size_t base = m_Items.size();
        const bool read = Items(']',
                                [&]
                                {
                                    // Built outside m_Items, because reading a nested list may
                                    // grow that vector and move its elements.
                                    ContentValue item;
                                    if (!Value(item, depth))
                                        return false;
                                    m_Items.push_back(std::move(item));
                                    return true;
                                });
        if (!read)
            return false;
        out.items.reserve(m_Items.size() - base);
        for (size_t i = base; i < m_Items.size(); ++i)
            out.items.push_back(std::move(m_Items[i]));
        m_Items.resize(base);
        return true;
    }

    bool Object(ContentValue& out, int depth)
    {
        out.kind = ContentValue::Kind::Object;
        if (depth >= kContentMaxDepth / 2)
            return false;
        const size_t base = m_Members.size();
        const bool read = Items('}',
                                [&]
                                {
                                    if (*m_At != '"')
                                        return false;
                                    ContentMember member;
                                    const int keyLine = m_Line;
                                    if (!String(member.first))
                                        return false;
                                    // Starting at base limits the check to this object's keys. In
                                    // {"a": 1, "b": {"a": 2}} the outer "a" waits at index 0 and
                                    // the inner object starts at 1, so they do not clash.
                                    for (size_t i = base; i < m_Members.size(); ++i)
                                    {
                                        if (m_Members[i].first == member.first)
                                            return false;
                                    }
                                    if (!SkipBlank() || m_At == m_End || *m_At != ':')
                                        return false;
                                    ++m_At;
                                    if (!SkipBlank() || m_At == m_End || !Value(member.second, depth))
                                        return false;
                                    // Must follow Value, which has just set the line to that of
                                    // the value's first token.
                                    member.second.line = keyLine;
                                    m_Members.push_back(std::move(member));
                                    return true;
                                });
        if (!read)
            return false;
        out.members.reserve(m_Members.size() - base);
        for (size_t i = base; i < m_Members.size(); ++i)
            out.members.push_back(std::move(m_Members[i]));
        m_Members.resize(base);
        return true;
    }

    const char* m_At;
    const char* m_End;
    int m_Line = 1;
    char m_DecimalPoint = '.';
    // The open containers' children, innermost last; each container takes
    // its own once closed, so it is allocated once at its size.
    std::vector<ContentValue> m_Items;
    std::vector<ContentMember> m_Members;
};
} // namespace

// Integers beyond 2^53 may be rounded: 9007199254740993 gives 9007199254740992. Kinds that are not
// numbers give 0.0, so a caller that must tell them from a real zero has to check kind.
double ContentValue::AsDouble() const
{
    switch (kind)
    {
    case Kind::Integer:
        return double(integer);
    case Kind::Unsigned:
        return double(unsignedValue);
    case Kind::Float:
        return number;
    default:
        return 0.0;
    }
}

// Null for a missing key and for a value that is not an object, so lookups need no kind check
// first. The result points into this value and is good only while its members stay unchanged.
const ContentValue* ContentValue::Find(const std::string& key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const auto& member : members)
    {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

int ContentLineAt(const std::string& text, size_t offset)
{
    int line = 1;
    const size_t end = offset < text.size() ? offset : text.size();
    for (size_t i = 0; i < end; ++i)
    {
        if (text[i] == '\n')
            ++line;
    }
    return line;
}

bool ParseContentSource(const std::string& text, const std::string& file, ContentValue& out, std::string* error)
{
    out = ContentValue{};
    // Empty text and a leading 0xEF byte go straight to the library, since no value the direct
    // reader knows can start that way.
    if (!text.empty() && static_cast<unsigned char>(text[0]) != 0xEF)
    {
        DirectReader direct(text);
        if (direct.Read(out))
            return true;
    }
    return ParseContentSourceThroughLibrary(text, file, out, error);
}

// Gives the final verdict on a source. error may be null and is written only on failure.
bool ParseContentSourceThroughLibrary(const std::string& text, const std::string& file, ContentValue& out,
                                      std::string* error)
{
    // Clears whatever an abandoned direct read left behind; Builder replaces the root only once a
    // first value arrives.
    out = ContentValue{};
    Builder builder(text, file, out);
    const char* base = text.data();
    CountingIterator first(base, base, &builder.consumed);
    CountingIterator last(base + text.size(), base, nullptr);
    // The last two arguments make the parser refuse text after the first value and skip comments,
    // the same rules DirectReader follows.
    const bool parsed =
        nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, true);
    if (parsed)
        return true;
    if (error != nullptr)
        *error = builder.error.empty() ? file + ":1: malformed JSON" : builder.error;
    // Events before the error have already filled part of the tree, and a failed parse must not
    // hand that out.
    out = ContentValue{};
    return false;
}
