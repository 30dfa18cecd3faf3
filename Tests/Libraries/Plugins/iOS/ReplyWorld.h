#pragma once
// A small engine for the plug-in replies' road to a script: the object
// model, the script bridge and one game object, "DravikOSAlertManager",
// whose script component counts the "DismissAlert" messages it receives.
// Brought up once per program; no test framework in here, so benchmarks
// share it.
#include <cstdint>
#include <functional>
#include <string>

namespace replyworld
{

void EnsureWorld();
// The messages the receiver has taken since the last reset, and the last argument.
int64_t ReceivedCount();
std::string LastArgument();
void ResetReceived();

// Runs post total / threads times on each of the threads, each attached to
// the script runtime for its run when asked, and joins them.
void PostFromThreads(int threads, int total, const std::function<void()>& post, bool attached = false);
// The alert manager's "DismissAlert" message with that argument, handed to
// the send-message queue as a plug-in's reply is.
void PostAlertDismissal(const std::string& argument);

} // namespace replyworld
