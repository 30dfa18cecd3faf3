/*
 * Gives a slot's two flags and text their starting values and a separate reset state.
 */
#include "Game/Services/Cloud/CloudSlotState.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::CloudSlotState, "Dravik", "CloudSlotState", "Game")
{
    using Dravik::CloudSlotState;
    b.Sealed();
    ZELKOR_FIELD(firstFlag, Public);
    ZELKOR_FIELD(secondFlag, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_METHOD(Reset);
}

namespace Dravik
{

void CloudSlotState::Ctor()
{
    Object::Ctor();
    firstFlag = false;
    secondFlag = false;
    text = System::String::Empty();
}

void CloudSlotState::Reset()
{
    // Reset differs from a new object in this flag alone: true here, false after Ctor.
    firstFlag = true;
    secondFlag = false;
    text = System::String::Empty();
}

} // namespace Dravik
