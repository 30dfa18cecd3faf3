// Shared by the script runtime's tests: the runtime is started once for the
// whole program, and the runtime's log is captured.
#pragma once

#include "Platform/ScriptRuntime/Zelkor.h"

#include <functional>
#include <string>
#include <vector>

namespace zelkortest
{

// Every message the runtime logged (level and text), start-up included.
std::vector<std::pair<int32_t, std::string>> LogMessages();
// What the runtime logged while it started.
std::vector<std::pair<int32_t, std::string>> StartupLog();
void ClearLog();
bool LogContains(const std::string& part);

// Runs fn on a new thread attached to the runtime and waits for it. Objects
// made there and reachable only from that thread's stack are unreachable
// once it returns, whatever the main thread's stack holds.
void RunOnAttachedThread(const std::function<void()>& fn);

// Collections and finalize steps until nothing more is finalized.
void CollectFully();

} // namespace zelkortest
