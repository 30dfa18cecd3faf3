#pragma once
// The two log modes the player reports with.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

inline void LogPlayerError(const char* message)
{
    LogMessage(message, 0, "", 0, 1);
}
inline void LogPlayerMessage(const char* message)
{
    LogMessage(message, 0, "", 0, 4);
}
