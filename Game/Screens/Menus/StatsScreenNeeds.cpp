/*
 * Defines and registers three static values and sets them back to null, null and zero on request;
 * being static, a value written by one test stays in place until the next write or reset.
 */
#include "Game/Screens/Menus/StatsScreenNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StatsScreenNeeds, "", "StatsScreenNeeds", "Game")
{
    using Quenmoor::StatsScreenNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(statsShareFormat, Public);
    ZELKOR_STATIC_FIELD(statsScreenText, Public);
    ZELKOR_STATIC_FIELD(extraCounter, Public);
}

namespace Quenmoor
{

System::String* StatsScreenNeeds::statsShareFormat = nullptr;
System::String* StatsScreenNeeds::statsScreenText = nullptr;
int32_t StatsScreenNeeds::extraCounter = 0;

void StatsScreenNeeds::ResetForTests()
{
    statsShareFormat = nullptr;
    statsScreenText = nullptr;
    extraCounter = 0;
}

} // namespace Quenmoor
