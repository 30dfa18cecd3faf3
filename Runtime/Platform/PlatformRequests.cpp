/*
 * Passes frame rate changes to an installed handler and keeps the other requests, or all of them
 * while no handler is set, in a journal. The mutex guards the journal only.
 */
#include "Runtime/Platform/Platform.h"

#include <mutex>

namespace
{
struct Requests
{
    std::mutex mutex;
    std::vector<std::string> journal;
};

FramerateChangeHandler s_FramerateChangeHandler = nullptr;

Requests& State()
{
    static Requests state;
    return state;
}

void Journal(std::string entry)
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back(std::move(entry));
}
} // namespace

void PlatformJournalAppend(const std::string& entry)
{
    Journal(entry);
}

void SetFramerateChangeHandler(FramerateChangeHandler handler)
{
    // Stored without the lock, so it relies on the main thread rule; null returns to journalling.
    s_FramerateChangeHandler = handler;
}

void NotifyFramerateChange(int rate)
{
    if (s_FramerateChangeHandler != nullptr)
        s_FramerateChangeHandler(rate);
    else
        Journal("FramerateChange");
}

void OnUnhandledManagedException()
{
    Journal("UnhandledManagedException");
}

std::vector<std::string> GetPlatformJournal()
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The copy is made while the lock is held, so the caller can walk it freely.
    return state.journal;
}

void ClearPlatformJournal()
{
    Requests& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.clear();
}
