#pragma once
// The sanitizer runs (./orvex sanitize, ./orvex fuzz) set the memory manager
// up as the player's start-up does, so every test runs over the allocators
// the engine really routes through (passing blocks through to the system
// heap in those builds). A death-test child starts like a fresh program
// instead: the tests that run there set the manager up (or keep it down)
// themselves.
#include <cstring>

#if defined(ORVEX_SANITIZE)
class MemoryManager;
// Weak: programs without the object model have no memory manager to attach.
__attribute__((weak)) MemoryManager& GetMemoryManager();
__attribute__((weak)) void OrvexSanitizeAttachMainThread(MemoryManager&);
#endif

inline void AttachMainThreadLikeThePlayer([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
#if defined(ORVEX_SANITIZE)
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return;
    if (&GetMemoryManager != nullptr && &OrvexSanitizeAttachMainThread != nullptr)
        OrvexSanitizeAttachMainThread(GetMemoryManager());
#endif
}
