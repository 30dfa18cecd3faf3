#pragma once
// RestoreReport: hands the text of a finished restore of purchases to the
// report object, when one is installed (the game's reporter derives from
// RestoreReporter); without one it does nothing.
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class RestoreReporter : public System::Object
{
    ZELKOR_CLASS(RestoreReporter, System::Object)

    // The base only logs the text.
    virtual void Receive(System::String* text, int32_t flag);
};

class RestoreReport final : public System::Object
{
    ZELKOR_CLASS(RestoreReport, System::Object)

    static void Report(System::String* text, int32_t flag);

    static RestoreReporter* reporter;
    static void ResetForTests() { reporter = nullptr; }
};

} // namespace Dravik
