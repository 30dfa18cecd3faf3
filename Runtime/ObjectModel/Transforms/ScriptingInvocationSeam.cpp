/*
 * Forwards static script calls through one process-wide function pointer, which each install
 * overwrites.
 */
#include "Runtime/ObjectModel/Transforms/ScriptingInvocationSeam.h"

namespace
{
StaticScriptMethodInvoker s_Invoker = nullptr;
}

void SetStaticScriptMethodInvoker(StaticScriptMethodInvoker invoker)
{
    s_Invoker = invoker;
}

void InvokeStaticScriptMethod(const StaticScriptMethod& method, Object* argument)
{
    // Without an invoker the call is dropped, not queued.
    if (s_Invoker != nullptr)
        s_Invoker(method, argument);
}
