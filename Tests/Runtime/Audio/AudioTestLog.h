#pragma once
// The engine log's entries as the audio tests read them; thread-safe, as the
// sound manager's tests log from loading threads too.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace audiotest
{
inline std::mutex g_LogLock;
inline std::vector<std::string> g_Log;

inline void CaptureLog(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> lock(g_LogLock);
    g_Log.push_back(message);
}

inline void ClearLog()
{
    std::lock_guard<std::mutex> lock(g_LogLock);
    g_Log.clear();
}

inline bool LogIsEmpty()
{
    std::lock_guard<std::mutex> lock(g_LogLock);
    return g_Log.empty();
}

inline int CountLogged(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_LogLock);
    int n = 0;
    for (const std::string& m : g_Log)
        n += m.find(text) != std::string::npos;
    return n;
}

inline bool Logged(const std::string& text)
{
    return CountLogged(text) > 0;
}
} // namespace audiotest
