// System.IO.StringReader: reads a string forwards, by character, by line or
// to its end. Lines end at a line feed, a carriage return, or the two
// together; the end is never part of the line.
//
//   auto* reader = zelkor::New<System::IO::StringReader>(text);
//   while (String* line = reader->ReadLine())
//       ...
#pragma once

#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System
{
namespace IO
{

class StringReader final : public Object, public IDisposable
{
    ZELKOR_CLASS(StringReader, Object)

    // ArgumentNullException for a null string.
    void Ctor(String* s);

    // The next character without taking it, or -1 at the end.
    int32_t Peek();
    // The next character, or -1 at the end.
    int32_t Read();
    // The next line, or null at the end.
    String* ReadLine();
    // What is left; empty at the end.
    String* ReadToEnd();

    // Reads after closing raise InvalidOperationException.
    void Close();
    void Dispose() override { Close(); }

private:
    String* Source();

    String* m_Source;
    int32_t m_Position;
};

} // namespace IO
} // namespace System
