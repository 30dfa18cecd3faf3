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

// Content placements: rewarded content the client prepares per scope. They
// act only while the client runs; otherwise content is never ready.
struct ContentReward
{
    std::string name;
    int quantity = 0;
    std::string data;
};
struct ContentListener
{
    virtual ~ContentListener() = default;
    virtual void ContentAppeared(const std::string& /*scope*/) {}
    virtual void ContentDismissed(const std::string& /*scope*/) {}
    virtual void RewardReceived(const ContentReward& /*reward*/) {}
};
// Called on the thread of the call that causes each event; one at a time.
void SetContentListener(ContentListener* listener);
// A milestone reached for the scope (the client may prepare content).
void RecordMilestone(const std::string& scope);
bool IsContentReady(const std::string& scope);
// False when no content is ready; the listener then hears nothing.
bool PresentContent(const std::string& scope);
void DestroyContent(const std::string& scope);

namespace control
{
// The scope's content is ready from its Nth readiness query on (1: the
// first); 0 or less: never. Each scope starts never ready.
void ReadyAfterQueries(const std::string& scope, int queries);
// The user dismisses the presented content of the scope, after the reward
// record when one is given. False when the scope's content is not shown.
bool DismissContent(const std::string& scope, const ContentReward* reward);
// A new process: the client no longer runs and the user defaults are read
// again from disk.
void Restart();
// Forgets the stored state, the content placements and the journal.
void Reset();
} // namespace control

} // namespace marketing
