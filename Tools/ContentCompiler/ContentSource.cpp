#include "Tools/ContentCompiler/ContentSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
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
    CountingIterator(const char* at, const char* base, size_t* consumed) : m_At(at), m_Base(base), m_Consumed(consumed) {}
    reference operator*() const { return *m_At; }
    CountingIterator& operator++()
    {
        ++m_At;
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
    bool operator==(const CountingIterator& other) const { return m_At == other.m_At; }
    bool operator!=(const CountingIterator& other) const { return m_At != other.m_At; }

private:
    const char* m_At = nullptr;
    const char* m_Base = nullptr;
    size_t* m_Consumed = nullptr;
};

class Builder
{
public:
    Builder(const std::string& text, const std::string& file, ContentValue& root)
        : m_Text(text), m_File(file), m_Root(root)
    {
    }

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
        v.text = std::move(value);
        return Put(std::move(v));
    }
    bool binary(nlohmann::json::binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(size_t) { return Open(ContentValue::Kind::Object); }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(ContentValue::Kind::Array); }
    bool end_array() { return Close(); }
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
        if (reason.rfind("parse error at line ", 0) == 0)
        {
            const size_t colon = reason.find(": ");
            if (colon != std::string::npos)
                reason = reason.substr(colon + 2);
        }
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
        if (offset >= m_CursorOffset)
        {
            m_CursorLine += int(std::count(m_Text.begin() + ptrdiff_t(m_CursorOffset), m_Text.begin() + ptrdiff_t(offset), '\n'));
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
        if (int(m_Stack.size()) >= kContentMaxDepth)
            return Fail("nesting deeper than " + std::to_string(kContentMaxDepth));
        ContentValue v;
        v.kind = kind;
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
} // namespace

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
    Builder builder(text, file, out);
    const char* base = text.data();
    CountingIterator first(base, base, &builder.consumed);
    CountingIterator last(base + text.size(), base, nullptr);
    const bool parsed =
        nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, true);
    if (parsed)
        return true;
    if (error != nullptr)
        *error = builder.error.empty() ? file + ":1: malformed JSON" : builder.error;
    out = ContentValue{};
    return false;
}
