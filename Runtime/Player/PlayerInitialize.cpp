/*
 * Brings the player's base services up and down in pairs, guarded by one flag, so a repeated call
 * in either direction does nothing and a cleaned-up player can be initialised again.
 */
#include "Runtime/Player/PlayerInitialize.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

namespace
{
bool s_Initialized = false;
}

bool PlayerInitialize()
{
    if (s_Initialized)
        return true;
    s_Initialized = true;
    // The calling thread becomes the main thread, so this has to be called from the thread that
    // will run the loop.
    MainThreadID = Thread::GetCurrentThreadID();
    GetMemoryManager().AttachThread(0);
    CreateFileSystem();
    return true;
}

void PlayerCleanup()
{
    if (!s_Initialized)
        return;
    // The file system goes first, while this thread is still attached to the memory manager;
    // detaching comes last, after the final end-of-frame pass.
    DestroyFileSystem();
    SetCurrentDirectory(std::string());
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();
    s_Initialized = false;
}

bool IsPlayerInitialized()
{
    return s_Initialized;
}
