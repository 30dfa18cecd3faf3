#include "Runtime/Player/RuntimeInitialize.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

namespace
{
bool s_Initialized = false;
}

bool RuntimeInitialize()
{
    if (s_Initialized)
        return true;
    s_Initialized = true;
    MainThreadID = Thread::GetCurrentThreadID();
    GetMemoryManager().AttachThread(0);
    CreateFileSystem();
    // Registered start-up work runs once memory (and the file system) exist.
    RunStartupInitPass();
    return true;
}

void RuntimeCleanup()
{
    if (!s_Initialized)
        return;
    // Before the file system and the memory manager go away.
    RunStartupCleanupPass();
    DestroyFileSystem();
    SetCurrentDirectory(std::string());
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();
    s_Initialized = false;
}

bool IsRuntimeInitialized()
{
    return s_Initialized;
}
