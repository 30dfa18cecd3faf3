#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"

namespace
{
ScriptFieldTransferHooks g_ScriptFieldTransferHooks{};
}

ScriptFieldTransferHooks& GetScriptFieldTransferHooks()
{
    return g_ScriptFieldTransferHooks;
}

void ResetScriptFieldTransferHooks()
{
    g_ScriptFieldTransferHooks = ScriptFieldTransferHooks{};
}
