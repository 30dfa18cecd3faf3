#pragma once
// Stands in for the global challenge service that the card sequence between
// runs reads: whether an event runs or has finished, the current and the
// ended event's record and the current one's end time. Tests set them.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

// The running global challenge's record.
class GlobalChallengeRecord final : public System::Object
{
    ZELKOR_CLASS(GlobalChallengeRecord, System::Object)

    System::String* name;
    int64_t id;
    System::String* title;
    int32_t kindA;
    int32_t kindB;
    int32_t clockKind;
    System::DateTime endTime;
};

class GlobalChallengeService final : public System::Object
{
    ZELKOR_CLASS(GlobalChallengeService, System::Object)

    static bool IsEventRunning() { return running; }
    static bool IsEventFinished() { return finished; }
    static GlobalChallengeRecord* GetCurrentEvent() { return current; }
    static GlobalChallengeRecord* GetEndedEvent() { return ended; }
    static System::DateTime GetEventEndTime();
    static void ResetForTests();

    static bool running;
    static bool finished;
    static GlobalChallengeRecord* current;
    static GlobalChallengeRecord* ended;
};

} // namespace Quenmoor
