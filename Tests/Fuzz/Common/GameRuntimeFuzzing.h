#pragma once
// The script runtime the game harnesses run their classes on: every engine
// call bound as in the player, started once a process, the services' log
// captured and kept off the output.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

namespace fuzzgame
{

inline void StartGameRuntime(const char* name)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init(name);
    }
    DravikPlugins::SetSystemLogCapture(true);
    DravikPlugins::SetSystemLogEcho(false);
}

} // namespace fuzzgame
