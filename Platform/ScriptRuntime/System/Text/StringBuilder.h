// System.Text.StringBuilder: mutable UTF-16 text that grows as it is
// appended to. Numbers are written as their ToString() writes them
// (invariant culture); AppendFormat formats as String::Format does.
//
//   auto* text = zelkor::New<System::Text::StringBuilder>();
//   text->Append(ZSTR("Score: "))->Append(score)->Append(u'!');
//   text->AppendFormat(ZSTR(" {0:F1}s"), seconds);
//   String* line = text->ToString();
#pragma once

#include "Platform/ScriptRuntime/System/Number.h"

namespace System
{

template <class T> class Array;

namespace Text
{

class StringBuilder final : public Object
{
    ZELKOR_CLASS(StringBuilder, Object)

    void Ctor();
    // ArgumentOutOfRangeException for a negative capacity.
    void Ctor(int32_t capacity);
    void Ctor(const String* value);

    int32_t get_Length() const { return m_ChunkLength; }
    int32_t Length() const { return m_ChunkLength; }
    // Shortens the text, or lengthens it with zero characters;
    // ArgumentOutOfRangeException when negative.
    void set_Length(int32_t length);

    // Null appends nothing.
    StringBuilder* Append(const String* value);
    StringBuilder* Append(Object* value); // its ToString()
    StringBuilder* Append(char16_t value);
    StringBuilder* Append(char16_t value, int32_t repeatCount);
    // Numbers and truth values as their ToString() writes them.
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char16_t>) StringBuilder* Append(T value)
    {
        return Append(zelkor::detail::FormatValue(zelkor::FormatArg(value), nullptr));
    }
    // A narrow character would be taken as a number: write u'x'.
    StringBuilder* Append(char value) = delete;

    // Composite formatting as String::Format; FormatException as it raises.
    template <class... Args> StringBuilder* AppendFormat(const String* format, const Args&... arguments)
    {
        return Append(String::Format(format, arguments...));
    }
    StringBuilder* AppendFormat(const String* format, Array<Object*>* arguments)
    {
        return Append(String::Format(format, arguments));
    }

    // ArgumentOutOfRangeException for an index outside [0, Length].
    StringBuilder* Insert(int32_t index, const String* value);
    StringBuilder* Insert(int32_t index, Object* value);
    StringBuilder* Insert(int32_t index, char16_t value);
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char16_t>) StringBuilder* Insert(int32_t index, T value)
    {
        return Insert(index, zelkor::detail::FormatValue(zelkor::FormatArg(value), nullptr));
    }
    StringBuilder* Insert(int32_t index, char value) = delete;

    // ArgumentOutOfRangeException unless the range lies inside the text.
    StringBuilder* Remove(int32_t startIndex, int32_t length);
    StringBuilder* Clear();

    String* ToString() override;

private:
    // Room for length more characters after the text, at the end or at index.
    char16_t* Open(int32_t index, int32_t length);

    Array<char16_t>* m_ChunkChars; // capacity = its length; null until the first character
    int32_t m_ChunkLength;         // characters in use
};

} // namespace Text
} // namespace System
