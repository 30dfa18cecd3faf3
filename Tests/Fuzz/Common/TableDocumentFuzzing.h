#pragma once
// The shipped tables' harnesses read each input also as a payload signed
// with the tables' digest, so the readers see well-signed nonsense.
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Exception.h"

namespace fuzztables
{

// The payload's text in its digest envelope; null when it is no JSON.
inline System::String* Signed(System::String* payload)
{
    try
    {
        return Dravik::Json::Serialize(Quenmoor::DocumentDigest::Wrap(Dravik::Json::Deserialize(payload)), false);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

} // namespace fuzztables
