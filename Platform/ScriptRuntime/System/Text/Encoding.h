// System.Text.Encoding: the text encodings the runtime knows, by name
// ("utf-8", "us-ascii", "iso-8859-1", "utf-16", any case). Decoding never
// fails: bytes that are not valid text become U+FFFD.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace System
{

template <class T> class Array;

namespace Text
{

class Encoding final : public Object
{
    ZELKOR_CLASS(Encoding, Object)

    enum Kind : int32_t
    {
        kUtf8 = 0,
        kAscii = 1,
        kLatin1 = 2,
        kUtf16 = 3, // little endian
    };

    // ArgumentException for a name the runtime does not know; null raises
    // ArgumentNullException.
    static Encoding* GetEncoding(String* name);
    static Encoding* get_UTF8();
    static Encoding* get_ASCII();
    static Encoding* get_Unicode();

    String* get_WebName() const;
    // ArgumentNullException for null bytes; ArgumentOutOfRangeException for
    // a range outside them.
    String* GetString(Array<uint8_t>* bytes) const;
    String* GetString(Array<uint8_t>* bytes, int32_t index, int32_t count) const;
    Array<uint8_t>* GetBytes(String* text) const;

    static String* Decode(Kind kind, const uint8_t* bytes, size_t length);

    int32_t m_Kind;
};

} // namespace Text
} // namespace System
