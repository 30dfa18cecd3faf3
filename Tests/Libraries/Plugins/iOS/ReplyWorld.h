#pragma once
// A small engine for the plug-in replies' road to a script: the object
// model, the script bridge and one game object, "DravikOSAlertManager",
// whose script component counts the "DismissAlert" messages it receives.
// Brought up once per program; no test framework in here, so benchmarks
// share it.
#include <cstdint>
#include <string>

namespace replyworld
{

void EnsureWorld();
// The messages the receiver has taken since the last reset, and the last argument.
int64_t ReceivedCount();
std::string LastArgument();
void ResetReceived();

} // namespace replyworld
