#pragma once
// The envelope some JSON documents are stored in: the payload beside the
// MD5 digest of its JSON text with a fixed suffix, so a changed or cut
// document is refused when it is read.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class DocumentDigest final : public System::Object
{
    ZELKOR_CLASS(DocumentDigest, System::Object)

    // {"hash": digest, "data": payload} (the payload itself, not its text).
    static Dravik::JsonObject* Wrap(System::Object* payload);
    // The compact text of Wrap(payload) around the payload's compact text,
    // so the payload is written once: that text is both what the digest
    // covers and what the envelope holds.
    static System::String* WrapText(System::String* payloadText);
    // Whether the document's hash is the digest of its data written again;
    // false for no document, a missing or non-text hash, or no data.
    static bool Verify(Dravik::JsonObject* document);
    // The MD5 digest of the text's UTF-8 bytes in 32 lowercase hex digits.
    static System::String* Md5Hex(System::String* text);
    static System::String* Suffix();
};

} // namespace Quenmoor
