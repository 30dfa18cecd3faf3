#pragma once
// The cloud key-value store: string values under string keys, kept as a
// local copy under the data root ("Library/CloudKeyValueStore.txt") and
// brought in step with the remote side by Synchronize. The remote side is a
// scripted fake: tests make "another device" change keys, switch the
// account's cloud container off and on, and shrink the quota. Changes from
// the remote side reach observers as a notification with a reason and the
// changed keys. Every call is safe from any thread and is journalled
// (keys, never values).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cloudstore
{

// The reasons of a change notification.
enum class ChangeReason : int32_t
{
    ServerChange = 0,
    InitialSync = 1,
    QuotaViolation = 2,
    AccountChange = 3,
};

using ChangeObserver = std::function<void(ChangeReason reason, const std::vector<std::string>& keys)>;

// Whether the account gives the application a cloud container.
bool IsAvailable();
std::optional<std::string> GetString(const std::string& key);
// False when unavailable or over the quota (then a quota notification follows).
bool SetString(const std::string& key, const std::string& value);
// False when no string was stored under the key.
bool RemoveKey(const std::string& key);
// Sends local changes to the remote side, takes its changes in (notifying
// observers) and writes the local copy. False when unavailable.
bool Synchronize();

int32_t AddObserver(ChangeObserver observer);
void RemoveObserver(int32_t token);

// "HasKey save", "Set save", "Synchronize", ...; in call order.
std::vector<std::string> TakeJournal();

// Test control: the remote side.
namespace control
{
void SetAvailable(bool available);
// Another device writes (a value) or removes (nullopt) a key; the change
// arrives at the next Synchronize.
void RemoteChange(const std::string& key, std::optional<std::string> value);
// The remote side's value of a key (what another device would read).
std::optional<std::string> RemoteValue(const std::string& key);
// Total bytes of keys and values the store accepts (1 MiB by default).
void SetQuotaBytes(int64_t bytes);
// The user signs in with another account: the local copy is replaced by
// the remote side's and observers hear AccountChange with every key.
void ChangeAccount();
// A new process: the in-memory state is dropped and the local copy is read
// again from disk at the next call; the remote side keeps its data.
void Restart();
// Forgets everything, the local copy on disk too.
void Reset();
} // namespace control

} // namespace cloudstore
