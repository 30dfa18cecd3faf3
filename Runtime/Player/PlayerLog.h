#pragma once
// The two log modes the player reports with.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

inline void LogPlayerError(const char* message)
{
    LogError(message);
}
inline void LogPlayerMessage(const char* message)
{
    LogPlain(message);
}
