/*
 * Reads through a string by moving one index, m_Position, which Peek, Read, ReadLine and ReadToEnd
 * share, so the calls can be mixed freely. Each of them gets the text through Source(), which
 * raises once Close has cleared it.
 */
#include "Platform/ScriptRuntime/System/IO/StringReader.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

using System::IO::StringReader;

ZELKOR_REGISTER_CLASS(StringReader, "System.IO", "StringReader", "mscorlib")
{
    b.Implements<System::IDisposable>();
    ZELKOR_FIELD(m_Source, Private);
    ZELKOR_FIELD(m_Position, Private);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(Peek);
    ZELKOR_METHOD(Read);
    ZELKOR_METHOD(ReadLine);
    ZELKOR_METHOD(ReadToEnd);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(Dispose);
}

namespace System
{
namespace IO
{

void StringReader::Ctor(String* s)
{
    Object::Ctor();
    if (s == nullptr)
        zelkor::detail::RaiseArgumentNull("s");
    m_Source = s;
    m_Position = 0;
}

// A null m_Source is the mark of a closed reader; Ctor refuses null, so an open one always has a
// text.
String* StringReader::Source()
{
    if (m_Source == nullptr)
        zelkor::Raise<InvalidOperationException>("Cannot read from a closed StringReader.");
    return m_Source;
}

int32_t StringReader::Peek()
{
    String* source = Source();
    return m_Position < source->get_Length() ? int32_t(source->Chars()[m_Position]) : -1;
}

int32_t StringReader::Read()
{
    String* source = Source();
    return m_Position < source->get_Length() ? int32_t(source->Chars()[m_Position++]) : -1;
}

String* StringReader::ReadLine()
{
    String* source = Source();
    const int32_t length = source->get_Length();
    if (m_Position >= length)
        return nullptr;
    const char16_t* chars = source->Chars();
    const int32_t start = m_Position;
    int32_t end = start;
    while (end < length && chars[end] != u'\n' && chars[end] != u'\r')
        ++end;
    m_Position = end;
    if (m_Position < length)
    {
        // Takes the line end, counting "\r\n" as one. For "a\r\nb" the position goes 1, 2, 3 and
        // "a" is returned; the next call gives "b". A final line end adds no empty line after it.
        const bool carriageReturn = chars[m_Position] == u'\r';
        ++m_Position;
        if (carriageReturn && m_Position < length && chars[m_Position] == u'\n')
            ++m_Position;
    }
    return source->Substring(start, end - start);
}

String* StringReader::ReadToEnd()
{
    String* source = Source();
    const int32_t start = m_Position;
    m_Position = source->get_Length();
    // With nothing read yet the source string itself is returned, without a Substring call.
    return start == 0 ? source : source->Substring(start);
}

void StringReader::Close()
{
    // Closing again changes nothing.
    m_Source = nullptr;
    m_Position = 0;
}

} // namespace IO
} // namespace System
