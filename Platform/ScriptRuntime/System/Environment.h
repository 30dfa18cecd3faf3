// System.Environment: what the runtime can tell about the calling thread.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"

namespace System
{

struct Environment
{
    // The script frames this thread is in, one "Namespace.Class:Method()"
    // line each, innermost first; empty outside any.
    static String* get_StackTrace();
};

} // namespace System
