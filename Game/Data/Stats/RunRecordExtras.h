#pragma once
// Stand-in for the run record's fields the run's statistics read that the
// game controller's run record does not carry yet: its three counters
// (statistics 0 to 2) and its statistic 17 value (-1: unset, so the
// measured result counts). Tests set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class RunRecordExtras final : public System::Object
{
    ZELKOR_CLASS(RunRecordExtras, System::Object)

    static int32_t statCounter0;
    static int32_t statCounter1;
    static int32_t statCounter2;
    static int32_t stat17Value;
    static void ResetForTests();
};

} // namespace Quenmoor
