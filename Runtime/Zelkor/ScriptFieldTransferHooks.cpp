/*
 * Holds two process-wide hooks, the script-field transfer table and the script-assembly test; the
 * table is plain shared memory, while the test is swapped atomically.
 */
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"

#include <atomic>

namespace
{
ScriptFieldTransferHooks g_ScriptFieldTransferHooks{};
// Read by list builds on the loading thread.
std::atomic<LoadedScriptAssemblyPredicate> g_LoadedScriptAssembly{nullptr};
} // namespace

ScriptFieldTransferHooks& GetScriptFieldTransferHooks()
{
    return g_ScriptFieldTransferHooks;
}

void ResetScriptFieldTransferHooks()
{
    // Overwrites the table in place, so references handed out earlier stay valid and see null
    // entries.
    g_ScriptFieldTransferHooks = ScriptFieldTransferHooks{};
}

void SetLoadedScriptAssemblyPredicate(LoadedScriptAssemblyPredicate predicate)
{
    g_LoadedScriptAssembly.store(predicate);
}

LoadedScriptAssemblyPredicate GetLoadedScriptAssemblyPredicate()
{
    return g_LoadedScriptAssembly.load();
}
