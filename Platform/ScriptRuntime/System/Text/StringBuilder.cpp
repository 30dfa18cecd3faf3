// System.Text.StringBuilder: one growing buffer of UTF-16 units.
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

using System::String;
using System::Text::StringBuilder;
using zelkor::detail::RaiseArgumentOutOfRange;

// The text sits in one array whose length is the capacity, with a separate count of the units in
// use; units past that count are leftovers. Appending is insertion at the end, and everything that
// adds units goes through Open, which makes room, moves the tail and raises the count before the
// caller writes into the gap. Shortening, Remove and Clear lower the count and keep the array for
// reuse. ToString builds a String from the used units alone.
ZELKOR_REGISTER_CLASS(StringBuilder, "System.Text", "StringBuilder", "mscorlib")
{
    b.Sealed();
    ZELKOR_FIELD(m_ChunkChars, Private);
    ZELKOR_FIELD(m_ChunkLength, Private);
    b.Constructor<int32_t>();
    b.Constructor<const String*>();
    ZELKOR_METHOD(get_Length);
    ZELKOR_METHOD(set_Length);
    ZELKOR_METHOD_OVERLOAD(Append, StringBuilder * (const String*));
    ZELKOR_METHOD_OVERLOAD(Append, StringBuilder * (char16_t));
    ZELKOR_METHOD_OVERLOAD(Insert, StringBuilder * (int32_t, const String*));
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(ToString);
}

namespace System::Text
{

namespace
{
constexpr int32_t kDefaultCapacity = 16;
}

void StringBuilder::Ctor()
{
    Object::Ctor();
}

void StringBuilder::Ctor(int32_t capacity)
{
    Object::Ctor();
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity");
    // Zero leaves the buffer null, as the default constructor does. A small capacity is taken as
    // given: with 4, the fifth unit grows the buffer to max(5, 8, 16) = 16.
    if (capacity > 0)
        m_ChunkChars = Array<char16_t>::New(capacity);
}

void StringBuilder::Ctor(const String* value)
{
    Object::Ctor();
    Append(value);
}

// Returns the start of a gap of length units at index, which the caller must fill since it still
// holds old contents. Callers check index first and pass a length above zero; with zero, a null
// buffer would be dereferenced below.
char16_t* StringBuilder::Open(int32_t index, int32_t length)
{
    // Summed in 64 bits so that a total past the int32_t range is caught rather than wrapping.
    int64_t needed = static_cast<int64_t>(m_ChunkLength) + length;
    if (needed > std::numeric_limits<int32_t>::max())
        RaiseArgumentOutOfRange("length");
    int32_t capacity = m_ChunkChars ? m_ChunkChars->Length() : 0;
    if (needed > capacity)
    {
        // Doubling keeps repeated appends cheap: a full buffer of 16 plus 1 unit becomes 32, while
        // 10 units plus 50 need 60 and get exactly that. Near the top the doubled size is cut to
        // the int32_t maximum, which still covers needed.
        int64_t grown = std::max<int64_t>({needed, int64_t{2} * capacity, kDefaultCapacity});
        auto* chars =
            Array<char16_t>::New(static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max())));
        if (m_ChunkLength)
            std::memcpy(chars->Data(), m_ChunkChars->Data(), sizeof(char16_t) * static_cast<size_t>(m_ChunkLength));
        m_ChunkChars = chars;
    }
    char16_t* data = m_ChunkChars->Data();
    // The ranges may overlap, hence memmove. With 4 units, index 1 and length 2, the 3 units from
    // 1 move to 3.
    std::memmove(data + index + length, data + index, sizeof(char16_t) * static_cast<size_t>(m_ChunkLength - index));
    m_ChunkLength += length;
    return data + index;
}

void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        RaiseArgumentOutOfRange("value");
    if (length <= m_ChunkLength)
        m_ChunkLength = length;
    else
        std::fill_n(Open(m_ChunkLength, length - m_ChunkLength), length - m_ChunkLength, u'\0');
}

StringBuilder* StringBuilder::Append(const String* value)
{
    return Insert(m_ChunkLength, value);
}

StringBuilder* StringBuilder::Append(Object* value)
{
    return Insert(m_ChunkLength, value);
}

StringBuilder* StringBuilder::Append(char16_t value)
{
    return Insert(m_ChunkLength, value);
}

StringBuilder* StringBuilder::Append(char16_t value, int32_t repeatCount)
{
    if (repeatCount < 0)
        RaiseArgumentOutOfRange("repeatCount");
    if (repeatCount > 0)
        std::fill_n(Open(m_ChunkLength, repeatCount), repeatCount, value);
    return this;
}

StringBuilder* StringBuilder::Insert(int32_t index, const String* value)
{
    if (index < 0 || index > m_ChunkLength)
        RaiseArgumentOutOfRange("index");
    if (value && value->Length())
        std::memcpy(Open(index, value->Length()), value->Chars(),
                    sizeof(char16_t) * static_cast<size_t>(value->Length()));
    return this;
}

StringBuilder* StringBuilder::Insert(int32_t index, Object* value)
{
    if (index < 0 || index > m_ChunkLength)
        RaiseArgumentOutOfRange("index");
    // The string overload checks index again, which matters if ToString() changes this builder,
    // and it accepts a null result.
    return value ? Insert(index, value->ToString()) : this;
}

StringBuilder* StringBuilder::Insert(int32_t index, char16_t value)
{
    if (index < 0 || index > m_ChunkLength)
        RaiseArgumentOutOfRange("index");
    *Open(index, 1) = value;
    return this;
}

StringBuilder* StringBuilder::Remove(int32_t startIndex, int32_t length)
{
    if (length < 0)
        RaiseArgumentOutOfRange("length");
    // Subtracting avoids the overflow that startIndex + length could hit. A length beyond the text
    // makes the right side negative, so every startIndex fails.
    if (startIndex < 0 || startIndex > m_ChunkLength - length)
        RaiseArgumentOutOfRange("startIndex");
    if (length)
    {
        char16_t* data = m_ChunkChars->Data();
        std::memmove(data + startIndex, data + startIndex + length,
                     sizeof(char16_t) * static_cast<size_t>(m_ChunkLength - startIndex - length));
        m_ChunkLength -= length;
    }
    return this;
}

StringBuilder* StringBuilder::Clear()
{
    m_ChunkLength = 0;
    return this;
}

String* StringBuilder::ToString()
{
    // An empty builder may have no buffer at all, so it must not reach Data().
    return m_ChunkLength ? String::FromUtf16(m_ChunkChars->Data(), m_ChunkLength) : String::Empty();
}

} // namespace System::Text
