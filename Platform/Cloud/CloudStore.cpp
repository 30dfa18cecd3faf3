/*
 * Keeps string pairs in three maps: the local copy, a fake remote side, and changes from another
 * device that have not arrived yet. Reads and writes touch the local copy only. SetString and
 * RemoveKey also mark the key as unsent, and Synchronize then pushes the marked keys to the remote
 * map, applies the incoming changes and saves the file. The maps live in one State behind one
 * mutex, and the file is read by the first call that needs the data. Observers are called after
 * the mutex is released.
 */
#include "Platform/Cloud/CloudStore.h"

#include "Platform/OS/DataRoot.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace cloudstore
{
namespace
{

constexpr int64_t kDefaultQuotaBytes = 1024 * 1024;

// Functions whose name ends in Locked expect the caller to hold the mutex. It is not recursive, so
// they must not call a public function of the store.
struct State
{
    std::mutex mutex;
    // Says that the file was looked for, not that it existed. Restart clears it to force a new
    // read.
    bool loaded = false;
    bool available = true;
    int64_t quotaBytes = kDefaultQuotaBytes;
    std::map<std::string, std::string> local;
    // Holds keys only; Synchronize looks the value up in the local copy, and a marked key missing
    // there means a removal.
    std::set<std::string> unsent; // local changes not yet synchronised
    std::map<std::string, std::string> remote;
    // An empty optional is a removal by the other device. A second change to the same key before a
    // Synchronize replaces the first.
    std::map<std::string, std::optional<std::string>> incoming; // another device's changes
    std::map<int32_t, ChangeObserver> observers;
    // Neither Restart nor Reset sets this back, so a token from before them cannot remove an
    // observer added later.
    int32_t nextToken = 1;
    std::vector<std::string> journal;
};

State& Get()
{
    static State s_State;
    return s_State;
}

std::string FilePath()
{
    return PlatformGetDataRoot() + "/Library/CloudKeyValueStore.txt";
}

// One entry a line: key, tab, value; backslash escapes tab, line feed and
// itself, so any text survives the round trip.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Reads a backslash together with the character after it, so an escaped backslash followed by t
// gives a backslash and a t, not a tab. An unknown escape gives its second character, and a lone
// backslash at the end of the text stays as it is.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

// Fills the local copy once. A missing file simply leaves the store empty.
void LoadLocked(State& state)
{
    if (state.loaded)
        return;
    // Set before the file is opened, so a failed open is not tried again at each call.
    state.loaded = true;
    std::ifstream in(FilePath(), std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        // The first raw tab is the separator, since Escape leaves no raw tab in a key or a value.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue; // a damaged line loses only itself
        state.local[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
    }
    // What the device had is what the remote side last saw from it.
    for (const auto& [key, value] : state.local)
        state.remote.emplace(key, value);
}

// Rewrites the whole file from the local copy. Unsent marks are not stored, so a change made after
// the last save is lost by Restart.
void SaveLocked(const State& state)
{
    PlatformEnsureDataRoot();
    const std::string folder = PlatformGetDataRoot() + "/Library";
    mkdir(folder.c_str(), 0700);
    const std::string path = FilePath();
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& [key, value] : state.local)
            out << Escape(key) << '\t' << Escape(value) << '\n';
        if (!out)
            return;
    }
    // Written whole, then renamed: a crash leaves the old copy or the new one.
    std::rename(temporary.c_str(), path.c_str());
}

// The total the store would have after the write: the new pair plus the other entries, leaving out
// the old value of the same key. With a:1234 stored (5 bytes), writing b:12345 gives 6 + 5 = 11,
// while writing a:123456789 gives 10, so a quota of 10 refuses the first and takes the second.
int64_t SizeLocked(const State& state, const std::string& key, const std::string& value)
{
    int64_t total = static_cast<int64_t>(key.size() + value.size());
    for (const auto& [k, v] : state.local)
        if (k != key)
            total += static_cast<int64_t>(k.size() + v.size());
    return total;
}

// Must be called without the mutex held. The observers are copied under the lock and run after it,
// in token order, so an observer may read the store or add and remove observers. A removal made
// meanwhile does not affect the copied list.
void Notify(ChangeReason reason, const std::vector<std::string>& keys)
{
    std::vector<ChangeObserver> observers;
    {
        State& state = Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (const auto& [token, observer] : state.observers)
            observers.push_back(observer);
    }
    for (const ChangeObserver& observer : observers)
        observer(reason, keys);
}

} // namespace

bool IsAvailable()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("IsAvailable");
    return state.available;
}

// Answers from the local copy, so another device's change shows only after Synchronize or
// ChangeAccount.
std::optional<std::string> GetString(const std::string& key)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Get " + key);
    LoadLocked(state);
    if (!state.available)
        return std::nullopt;
    auto found = state.local.find(key);
    if (found == state.local.end())
        return std::nullopt;
    return found->second;
}

// A write over the quota changes nothing and notifies the observers on the calling thread before
// returning false. An unavailable store returns false without a notification.
bool SetString(const std::string& key, const std::string& value)
{
    State& state = Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.journal.push_back("Set " + key);
        LoadLocked(state);
        if (!state.available)
            return false;
        // A total equal to the quota still fits.
        if (SizeLocked(state, key, value) <= state.quotaBytes)
        {
            state.local[key] = value;
            state.unsent.insert(key);
            return true;
        }
    }
    // Stands outside the locked scope because Notify takes the same mutex.
    Notify(ChangeReason::QuotaViolation, {key});
    return false;
}

bool RemoveKey(const std::string& key)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back("Remove " + key);
    LoadLocked(state);
    if (!state.available || state.local.erase(key) == 0)
        return false;
    state.unsent.insert(key);
    return true;
}

// The order is send, take in, save, notify: observers find the new values in the local copy and
// the file already rewritten. An unavailable store keeps its unsent and incoming changes for a
// later call.
bool Synchronize()
{
    State& state = Get();
    std::vector<std::string> changed;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.journal.push_back("Synchronize");
        LoadLocked(state);
        if (!state.available)
            return false;
        for (const std::string& key : state.unsent)
        {
            auto found = state.local.find(key);
            if (found == state.local.end())
                state.remote.erase(key);
            else
                state.remote[key] = found->second;
        }
        state.unsent.clear();
        // Another device's later change wins over what this one sent.
        for (const auto& [key, value] : state.incoming)
        {
            // Both sides get the value, so a key changed here and elsewhere ends equal on both,
            // with the other device's value.
            if (value)
                state.remote[key] = state.local[key] = *value;
            else
            {
                state.remote.erase(key);
                state.local.erase(key);
            }
            changed.push_back(key);
        }
        state.incoming.clear();
        SaveLocked(state);
    }
    if (!changed.empty())
        Notify(ChangeReason::ServerChange, changed);
    return true;
}

int32_t AddObserver(ChangeObserver observer)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int32_t token = state.nextToken++;
    state.observers[token] = std::move(observer);
    return token;
}

void RemoveObserver(int32_t token)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.observers.erase(token);
}

std::vector<std::string> TakeJournal()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> entries;
    entries.swap(state.journal);
    return entries;
}

namespace control
{

void SetAvailable(bool available)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.available = available;
}

void RemoteChange(const std::string& key, std::optional<std::string> value)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadLocked(state);
    // Waits here without touching the local or the remote copy, so RemoteValue still gives the old
    // value until the change is applied.
    state.incoming[key] = std::move(value);
}

std::optional<std::string> RemoteValue(const std::string& key)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadLocked(state);
    auto found = state.remote.find(key);
    if (found == state.remote.end())
        return std::nullopt;
    return found->second;
}

void SetQuotaBytes(int64_t bytes)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.quotaBytes = bytes;
}

// Observers get the keys of the old local copy first, then those only the new one has. With a and
// b held locally and b and c remotely, they hear a, b, c. It does not look at availability.
void ChangeAccount()
{
    State& state = Get();
    std::vector<std::string> keys;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        LoadLocked(state);
        // The other account's data: what the remote side holds after the
        // pending remote changes; this device's unsent changes are dropped.
        for (const auto& [key, value] : state.incoming)
        {
            if (value)
                state.remote[key] = *value;
            else
                state.remote.erase(key);
        }
        state.incoming.clear();
        state.unsent.clear();
        // Collected before the local copy is replaced, or keys that vanish with the old account
        // would go unreported.
        for (const auto& [key, value] : state.local)
            keys.push_back(key);
        state.local = state.remote;
        for (const auto& [key, value] : state.local)
            if (!state.local.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        SaveLocked(state);
    }
    Notify(ChangeReason::AccountChange, keys);
}

// The remote map, the incoming changes, the quota, the availability and the journal stay. At the
// next load, remote entries that already exist keep their value, since the load only adds missing
// ones.
void Restart()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.loaded = false;
    state.local.clear();
    state.unsent.clear();
    state.observers.clear();
}

void Reset()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::remove(FilePath().c_str());
    state.loaded = true; // the copy on disk is gone: nothing to read
    state.available = true;
    state.quotaBytes = kDefaultQuotaBytes;
    state.local.clear();
    state.unsent.clear();
    state.remote.clear();
    state.incoming.clear();
    state.observers.clear();
    state.journal.clear();
}

} // namespace control

} // namespace cloudstore
