/*
 * Defines the run record's static statistics fields with their starting values and registers them
 * with the script runtime.
 */
#include "Game/Data/Stats/RunRecordExtras.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunRecordExtras, "", "RunRecordExtras", "Game")
{
    using Quenmoor::RunRecordExtras;
    b.Sealed();
    ZELKOR_STATIC_FIELD(statCounter0, Public);
    ZELKOR_STATIC_FIELD(statCounter1, Public);
    ZELKOR_STATIC_FIELD(statCounter2, Public);
    ZELKOR_STATIC_FIELD(stat17Value, Public);
}

namespace Quenmoor
{

int32_t RunRecordExtras::statCounter0 = 0;
int32_t RunRecordExtras::statCounter1 = 0;
int32_t RunRecordExtras::statCounter2 = 0;
int32_t RunRecordExtras::stat17Value = -1;

// Static fields keep what one test set, so this puts back the values of the definitions above;
// change both together.
void RunRecordExtras::ResetForTests()
{
    statCounter0 = statCounter1 = statCounter2 = 0;
    stat17Value = -1;
}

} // namespace Quenmoor
