#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include <cstdio>
#include <mutex>

namespace
{

std::mutex& LogMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

bool s_Capture = false;
bool s_Echo = true;

std::vector<std::string>& Captured()
{
    static std::vector<std::string> s_Entries;
    return s_Entries;
}

} // namespace

extern "C" void DravikUtilities_Log(const char* message)
{
    const char* text = message ? message : "";
    std::lock_guard<std::mutex> lock(LogMutex());
    // One write per entry so entries from several threads never interleave.
    std::string entry(text);
    entry += '\n';
    if (s_Echo)
        std::fwrite(entry.data(), 1, entry.size(), stderr);
    if (s_Capture)
        Captured().emplace_back(text);
}

namespace DravikPlugins
{

void SetSystemLogCapture(bool on)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    s_Capture = on;
    if (!on)
        Captured().clear();
}

void SetSystemLogEcho(bool on)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    s_Echo = on;
}

std::vector<std::string> TakeSystemLogEntries()
{
    std::lock_guard<std::mutex> lock(LogMutex());
    std::vector<std::string> entries;
    entries.swap(Captured());
    return entries;
}

} // namespace DravikPlugins
