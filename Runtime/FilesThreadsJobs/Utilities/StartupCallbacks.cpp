#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
struct StartupEntry
{
    int order;
    void* userData;
    StartupCallback init;
    StartupCallback cleanup;
    unsigned char initDone;
};

// Plain zero-initialised storage: registrations from any translation unit's
// static initialisers may arrive before this one's have run.
StartupEntry s_Entries[kMaxStartupCallbacks];
int s_Count;
} // namespace

int RegisterStartupCallbacks(StartupCallback init, StartupCallback cleanup, int order, void* userData)
{
    if (s_Count >= kMaxStartupCallbacks)
    {
        // Before main nothing else can report this; the table is fixed in size.
        std::fprintf(stderr, "Too many startup callbacks registered: the table holds %d entries.\n",
                     kMaxStartupCallbacks);
        std::fflush(stderr);
        std::abort();
    }
    s_Entries[s_Count] = StartupEntry{order, userData, init, cleanup, 0};
    return ++s_Count;
}

StartupCallbackRegistration::StartupCallbackRegistration(StartupCallback init, StartupCallback cleanup, int order,
                                                         void* userData)
{
    RegisterStartupCallbacks(init, cleanup, order, userData);
}

void RunStartupInitPass()
{
    std::sort(s_Entries, s_Entries + s_Count,
              [](const StartupEntry& a, const StartupEntry& b) { return a.order < b.order; });
    // The count is read again at every step: an init may register more.
    for (int i = 0; i < s_Count; ++i)
    {
        StartupEntry& entry = s_Entries[i];
        if (entry.init != nullptr && entry.initDone == 0)
        {
            entry.init(entry.userData);
            entry.initDone = 1;
        }
    }
}

void RunStartupCleanupPass()
{
    for (int i = s_Count - 1; i >= 0; --i)
    {
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup(s_Entries[i].userData);
    }
}
