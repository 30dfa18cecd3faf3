/*
 * Stores a payload beside the MD5 digest of its compact JSON text and checks that pair when a
 * document is read. Wrapping and checking share one digest routine, which hashes the text followed
 * by the suffix. Verify no longer has the stored text, so it serializes the parsed data again; the
 * match holds only while the serializer gives the same text for the same data, member order and
 * number format included.
 */
#include "Game/Data/Save/DocumentDigest.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::DocumentDigest, "", "DocumentDigest", "Game")
{
    using Quenmoor::DocumentDigest;
    b.Sealed();
    ZELKOR_METHOD(Wrap);
    ZELKOR_METHOD(WrapText);
    ZELKOR_METHOD(Verify);
    ZELKOR_METHOD(Md5Hex);
}

namespace Quenmoor
{

using Dravik::Json;
using Dravik::JsonObject;
using System::String;

// Part of every envelope's digest: with another suffix, Verify refuses documents wrapped before
// the change.
String* DocumentDigest::Suffix()
{
    return ZSTR("#quenmoor-save-7c41");
}

namespace
{
String* HexOfBytes(const std::string& bytes)
{
    uint8_t digest[16] = {};
    ComputeMD5(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        // Each byte gives two digits, high half first: 0x7c becomes "7c", and 16 bytes fill the 32
        // characters.
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return String::New(hex);
}

// The text's UTF-8 bytes; a save is mostly ASCII, which needs no encoder.
void AppendUtf8(std::string& bytes, String* text)
{
    const std::u16string_view units = text->View();
    const size_t start = bytes.size();
    bytes.resize(start + units.size());
    char* to = bytes.data() + start;
    for (char16_t unit : units)
    {
        if (unit >= 0x80)
        {
            // Drops only what this call has copied, then encodes the whole text. Bytes from an
            // earlier call stay, which DigestOf needs as it appends two texts to one buffer.
            bytes.resize(start);
            bytes += text->ToUtf8();
            return;
        }
        *to++ = static_cast<char>(unit);
    }
}

// The digest of the text with the suffix, without joining them first.
String* DigestOf(String* text)
{
    std::string bytes;
    AppendUtf8(bytes, text);
    AppendUtf8(bytes, DocumentDigest::Suffix());
    return HexOfBytes(bytes);
}
} // namespace

String* DocumentDigest::Md5Hex(String* text)
{
    std::string bytes;
    // A null text is hashed as no bytes at all.
    if (text)
        AppendUtf8(bytes, text);
    return HexOfBytes(bytes);
}

JsonObject* DocumentDigest::Wrap(System::Object* payload)
{
    String* text = Json::Serialize(payload, false);
    JsonObject* envelope = JsonObject::New();
    envelope->Set(ZSTR("hash"), DigestOf(text));
    envelope->Set(ZSTR("data"), payload);
    return envelope;
}

String* DocumentDigest::WrapText(String* payloadText)
{
    // The members in Wrap's order, written as the compact writer writes them.
    if (!payloadText)
        payloadText = ZSTR("null");
    std::u16string_view data = payloadText->View();
    String* hash = DigestOf(payloadText);
    std::u16string text;
    // The fixed parts and the digest take 51 characters (9 + 32 + 9 + 1), so 64 extra avoids a
    // second allocation.
    text.reserve(data.size() + 64);
    text.append(u"{\"hash\":\"");
    // Hex digits need no JSON escaping, so the digest can go in as it is.
    text.append(hash->View());
    text.append(u"\",\"data\":");
    text.append(data);
    text.push_back(u'}');
    return String::FromUtf16(text);
}

bool DocumentDigest::Verify(JsonObject* document)
{
    if (!document)
        return false;
    System::Object* hash = nullptr;
    System::Object* data = nullptr;
    if (!document->TryGetValue(ZSTR("hash"), hash) || !document->TryGetValue(ZSTR("data"), data))
        return false;
    auto* stored = zelkor::As<String>(hash);
    if (!stored)
        return false;
    String* text = Json::Serialize(data, false);
    // The comparison is exact, so a stored hash with uppercase digits is refused.
    return String::Equals(DigestOf(text), stored);
}

} // namespace Quenmoor
