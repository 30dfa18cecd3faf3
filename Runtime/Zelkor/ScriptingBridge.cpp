/*
 * Starts and stops the link between engine and script runtime, and passes the runtime's messages
 * to the engine log. Start-up fills the manager's class tables before any hook goes in; shutdown
 * takes out the audio and log hooks before the bridge reset.
 */
#include "Runtime/Zelkor/ScriptingBridge.h"

#include "Runtime/Audio/Bindings/AudioBindings.h"

#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

void StartScriptBridge(ScriptingManager& manager)
{
    manager.FillCommonScriptTable();
    manager.RebuildClassIDTable();
    InstallScriptBridgeHooks();
    InstallLogStackTraceCallback();
    InstallAudioScriptHooks();
}

void StopScriptBridge()
{
    RemoveAudioScriptHooks();
    RemoveLogStackTraceCallback();
    ResetScriptBridge();
}

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

void ScriptingRuntimeLogToEngine(int level, const char* message)
{
    static const int kModes[] = {kLogModeScriptLog, kLogModeWarning, kLogModeError};
    // A level outside 0 to 2, such as -1 or 7, is logged as an error, which keeps the index inside
    // the table.
    LogMessage(message, 0, "", 0, kModes[level < 0 || level > 2 ? 2 : level]);
}
