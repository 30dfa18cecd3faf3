#pragma once
// Joins the engine to the running script runtime: what the script manager
// does at its wake-up once the runtime is initialised (the internal calls
// were registered before), and undoes at its shutdown.
class ScriptingManager;

void StartScriptBridge(ScriptingManager& manager);
void StopScriptBridge();

// The runtime's own messages (level 0 info, 1 warning, 2 error) into the
// engine log; set before the runtime initialises.
void ScriptingRuntimeLogToEngine(int level, const char* message);
