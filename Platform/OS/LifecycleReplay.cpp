#include "Platform/OS/LifecycleReplay.h"

#include "Platform/OS/ReplayFile.h"

// The file may hold input lines too (Platform/OS/ReplayFile.h); only the
// life-cycle events are kept here.
bool ParseLifecycleReplay(const std::string& text, const std::string& path, std::vector<LifecycleReplayEntry>& out,
                          std::string& error)
{
    ReplayFile file;
    const bool parsed = ParseReplayFile(text, path, file, error);
    out = parsed ? std::move(file.lifecycle) : std::vector<LifecycleReplayEntry>{};
    return parsed;
}

bool LoadLifecycleReplay(const std::string& path, std::vector<LifecycleReplayEntry>& out, std::string& error)
{
    ReplayFile file;
    const bool loaded = LoadReplayFile(path, file, error);
    out = loaded ? std::move(file.lifecycle) : std::vector<LifecycleReplayEntry>{};
    return loaded;
}
