/*
 * Converts between byte arrays and UTF-16 strings for four encodings: UTF-8, ASCII, Latin-1 and
 * UTF-16. An Encoding object carries just its kind, and a single shared object per kind is created
 * on first request, whether by name or by getter. Both GetString overloads check their arguments
 * and hand a raw byte range to the static Decode, which switches on the kind; GetBytes does the
 * reverse with its own switch. Text that cannot be converted is replaced, not raised as an error;
 * exceptions are for bad arguments.
 */
#include "Platform/ScriptRuntime/System/Text/Encoding.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <climits>
#include <cstring>
#include <string>

namespace System::Text
{

ZELKOR_REGISTER_CLASS(Encoding, "System.Text", "Encoding", "mscorlib")
{
    b.Sealed();
    ZELKOR_FIELD(m_Kind, Private);
    ZELKOR_METHOD(GetEncoding);
    ZELKOR_METHOD(get_UTF8);
    ZELKOR_METHOD(get_ASCII);
    ZELKOR_METHOD(get_Unicode);
    ZELKOR_METHOD(get_WebName);
}

namespace
{
constexpr char16_t kReplacement = 0xFFFD;

// One shared object per kind; the collector scans statics.
Encoding* Shared(Encoding::Kind kind)
{
    // A null slot means that kind has not been requested yet. The kind itself is the index, so its
    // values must stay within 0 to 3; a fifth kind needs a larger array.
    static Encoding* s_Encodings[4] = {};
    if (s_Encodings[kind] == nullptr)
    {
        Encoding* encoding = zelkor::New<Encoding>();
        encoding->m_Kind = kind;
        s_Encodings[kind] = encoding;
    }
    return s_Encodings[kind];
}

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Folds the case of the name alone, so expected must be given in lower case. "UTF-8" matches
// u"utf-8", but "utf8" fails on length.
bool NameIs(String* name, std::u16string_view expected)
{
    const std::u16string_view text = name->View();
    if (text.size() != expected.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != expected[i])
            return false;
    return true;
}

// Reads little-endian units: bytes AC 20 give 0x20AC. Surrogates survive only as a high one
// followed by a low one, so the result is well-formed UTF-16. A leading byte order mark is kept as
// U+FEFF.
String* DecodeUtf16(const uint8_t* bytes, size_t length)
{
    std::u16string units;
    units.reserve(length / 2 + 1);
    const size_t pairs = length / 2;
    for (size_t i = 0; i < pairs; ++i)
    {
        const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            // Keeps the read of bytes 2i+2 and 2i+3 inside the buffer when a high surrogate is the
            // last whole unit.
            if (i + 1 < pairs)
            {
                const char16_t next = static_cast<char16_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
                if (next >= 0xDC00 && next <= 0xDFFF)
                {
                    units.push_back(unit);
                    units.push_back(next);
                    ++i;
                    continue;
                }
            }
            // The following unit is not consumed here: D83D 0041 gives U+FFFD, then "A" on the
            // next pass.
            units.push_back(kReplacement);
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            units.push_back(kReplacement);
        else
            units.push_back(unit);
    }
    // An odd trailing byte is half a unit: 5 bytes give two units and one U+FFFD.
    if (length % 2)
        units.push_back(kReplacement);
    return String::FromUtf16(units);
}
} // namespace

String* Encoding::Decode(Kind kind, const uint8_t* bytes, size_t length)
{
    switch (kind)
    {
    case kAscii:
    case kLatin1:
    {
        std::u16string units(length, u'\0');
        for (size_t i = 0; i < length; ++i)
            units[i] = kind == kAscii && bytes[i] > 0x7F ? kReplacement : static_cast<char16_t>(bytes[i]);
        return String::FromUtf16(units);
    }
    case kUtf16: return DecodeUtf16(bytes, length);
    case kUtf8: break;
    }
    // The upper bound protects the cast to int32_t below. Shorter input takes the String::New
    // path.
    if (length > 512 && length <= static_cast<size_t>(INT32_MAX))
    {
        // Never more units than bytes: decode straight into the string.
        String* text = String::Allocate(static_cast<int32_t>(length));
        const size_t count = zelkor::detail::DecodeUtf8Into(reinterpret_cast<const char*>(bytes), length, text->MutableChars());
        // Multi-byte sequences leave the string too long: 600 bytes holding 300 two-byte
        // characters fill 300 units, so the length drops from 600 to 300.
        text->ShortenAfterFill(static_cast<int32_t>(count));
        return text;
    }
    return String::New(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

Encoding* Encoding::GetEncoding(String* name)
{
    if (name == nullptr)
        zelkor::Raise<ArgumentNullException>("Value cannot be null.\nParameter name: name");
    if (NameIs(name, u"utf-8"))
        return Shared(kUtf8);
    if (NameIs(name, u"us-ascii"))
        return Shared(kAscii);
    if (NameIs(name, u"iso-8859-1"))
        return Shared(kLatin1);
    if (NameIs(name, u"utf-16"))
        return Shared(kUtf16);
    const std::string message = "'" + name->ToUtf8() + "' is not a supported encoding name.";
    zelkor::Raise<ArgumentException>(message.c_str());
}

Encoding* Encoding::get_UTF8()
{
    return Shared(kUtf8);
}

Encoding* Encoding::get_ASCII()
{
    return Shared(kAscii);
}

Encoding* Encoding::get_Unicode()
{
    return Shared(kUtf16);
}

String* Encoding::get_WebName() const
{
    switch (m_Kind)
    {
    case kAscii: return ZSTR("us-ascii");
    case kLatin1: return ZSTR("iso-8859-1");
    case kUtf16: return ZSTR("utf-16");
    default: return ZSTR("utf-8");
    }
}

String* Encoding::GetString(Array<uint8_t>* bytes) const
{
    if (bytes == nullptr)
        zelkor::Raise<ArgumentNullException>("Value cannot be null.\nParameter name: bytes");
    return Decode(static_cast<Kind>(m_Kind), bytes->Data(), static_cast<size_t>(bytes->get_Length()));
}

String* Encoding::GetString(Array<uint8_t>* bytes, int32_t index, int32_t count) const
{
    if (bytes == nullptr)
        zelkor::Raise<ArgumentNullException>("Value cannot be null.\nParameter name: bytes");
    // Subtracting avoids the overflow that index + count could cause, and count is already known
    // to be non-negative. With 10 bytes, index 8 and count 3 fail (8 > 7), while index 10 and
    // count 0 pass and decode nothing.
    if (index < 0 || count < 0 || index > bytes->get_Length() - count)
        zelkor::Raise<ArgumentOutOfRangeException>("Index and count must refer to a location within the buffer.");
    return Decode(static_cast<Kind>(m_Kind), bytes->Data() + index, static_cast<size_t>(count));
}

Array<uint8_t>* Encoding::GetBytes(String* text) const
{
    if (text == nullptr)
        zelkor::Raise<ArgumentNullException>("Value cannot be null.\nParameter name: s");
    const std::u16string_view units = text->View();
    std::string out;
    switch (m_Kind)
    {
    case kAscii:
    case kLatin1:
        // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question
        // marks.
        for (char16_t unit : units)
            out.push_back(static_cast<char>(unit <= (m_Kind == kAscii ? 0x7F : 0xFF) ? unit : u'?'));
        break;
    case kUtf16:
        for (char16_t unit : units)
        {
            // Low byte first, matching DecodeUtf16. No byte order mark is written, and unpaired
            // surrogates pass through unchanged.
            out.push_back(static_cast<char>(unit & 0xFF));
            out.push_back(static_cast<char>(unit >> 8));
        }
        break;
    default: out = text->ToUtf8(); break;
    }
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<int32_t>(out.size()));
    // Empty text still returns an array, of length zero, never null.
    if (!out.empty())
        std::memcpy(bytes->Data(), out.data(), out.size());
    return bytes;
}

} // namespace System::Text
