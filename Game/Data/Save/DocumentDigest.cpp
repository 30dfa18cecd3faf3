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
    ZELKOR_METHOD(Verify);
    ZELKOR_METHOD(Md5Hex);
}

namespace Quenmoor
{

using Dravik::Json;
using Dravik::JsonObject;
using System::String;

String* DocumentDigest::Suffix()
{
    return ZSTR("#quenmoor-save-7c41");
}

String* DocumentDigest::Md5Hex(String* text)
{
    const std::string bytes = text ? text->ToUtf8() : std::string();
    uint8_t digest[16] = {};
    ComputeMD5(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return String::New(hex);
}

JsonObject* DocumentDigest::Wrap(System::Object* payload)
{
    String* text = Json::Serialize(payload, false);
    JsonObject* envelope = JsonObject::New();
    envelope->Set(ZSTR("hash"), Md5Hex(String::Concat(text, Suffix())));
    envelope->Set(ZSTR("data"), payload);
    return envelope;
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
    return String::Equals(Md5Hex(String::Concat(text, Suffix())), stored);
}

} // namespace Quenmoor
