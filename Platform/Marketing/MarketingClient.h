#pragma once
// The marketing and analytics client the plug-ins switch on and off. It
// keeps its enabled state in the standard user defaults, written at once,
// so the state chosen by Start or Stop survives a restart; nothing goes to
// the network. Every call is journalled. Thread-safe.
#include <string>
#include <vector>

namespace marketing
{

// The user-defaults key of the stored state (1 enabled, 0 disabled).
constexpr const char* kEnabledKey = "MarketingClient.Enabled";

// Stores the enabled state and starts the client.
void Start();
// Stores the disabled state and stops the client.
void Stop();
// The stored state; false while none was ever stored.
bool IsEnabled();
// Whether the client runs in this process (started and not stopped since).
bool IsRunning();

// "Start", "Stop", "IsEnabled"; in call order.
std::vector<std::string> TakeJournal();

namespace control
{
// A new process: the client no longer runs and the user defaults are read
// again from disk.
void Restart();
// Forgets the stored state and the journal.
void Reset();
} // namespace control

} // namespace marketing
