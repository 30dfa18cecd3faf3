#pragma once
// A save slot's cloud state as the game data manager keeps it (four of
// them): two flags and a text. What the flags mean is the manager's.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class CloudSlotState final : public System::Object
{
    ZELKOR_CLASS(CloudSlotState, System::Object)

    // Both flags false, the text empty.
    void Ctor();
    // First flag true, second false, the text empty.
    void Reset();

    bool firstFlag;
    bool secondFlag;
    System::String* text;
};

} // namespace Dravik
