#pragma once
// Stand-ins for what the statistics screen reads that the game has no home
// for so far: the save data's statistics share format, the data manager's
// text for the screen and the profile's further counter. Tests set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class StatsScreenNeeds final : public System::Object
{
    ZELKOR_CLASS(StatsScreenNeeds, System::Object)

    static System::String* statsShareFormat;
    static System::String* statsScreenText;
    static int32_t extraCounter;
    static void ResetForTests();
};

} // namespace Quenmoor
