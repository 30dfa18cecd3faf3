#pragma once
// The compiler's source reader: JSON with comments, key order kept, every
// value with the line it starts on, so one error can name file and line.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ContentMember;

struct ContentValue
{
    enum class Kind : uint8_t
    {
        Null,
        Bool,
        Integer,  // fits int64
        Unsigned, // above int64's range
        Float,
        String,
        Array,
        Object
    };

    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    double number = 0.0;
    std::string text;
    std::vector<ContentValue> items;
    // Keys in source order.
    std::vector<ContentMember> members;
    int line = 0;

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
    double AsDouble() const;
    // Null when absent or not an object.
    const ContentValue* Find(const std::string& key) const;

    // Every field, lines included.
    bool operator==(const ContentValue& other) const = default;
};

struct ContentMember
{
    std::string first;
    ContentValue second;

    bool operator==(const ContentMember& other) const = default;
};

// Deeper nesting is refused (hand-written sources never need it).
constexpr int kContentMaxDepth = 256;

// False with "file:line: reason" in error for malformed text, a duplicate
// key or nesting deeper than kContentMaxDepth.
// Most sources are read by a direct reader; whatever it does not take (any
// error among them) is read again by the JSON library's event reader, which
// alone decides errors and their messages.
bool ParseContentSource(const std::string& text, const std::string& file, ContentValue& out, std::string* error);
// The library's reader alone: the same results (tests compare the two).
bool ParseContentSourceThroughLibrary(const std::string& text, const std::string& file, ContentValue& out,
                                      std::string* error);

// The line of a byte offset in text (from 1).
int ContentLineAt(const std::string& text, size_t offset);
