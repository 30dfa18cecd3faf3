// Entry point of every test program: the collector starts before anything
// else, then GoogleTest runs.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cstring>

#if defined(ORVEX_SANITIZE)
class MemoryManager;
// Weak: programs without the object model have no memory manager to attach.
__attribute__((weak)) MemoryManager& GetMemoryManager();
__attribute__((weak)) void OrvexSanitizeAttachMainThread(MemoryManager&);

namespace
{
// The sanitizer run sets the memory manager up as the player's start-up
// does, so every test runs over the allocators the engine really routes
// through. A death-test child starts like a fresh program instead: the tests
// that run there set the manager up (or keep it down) themselves.
void AttachMainThreadLikeThePlayer(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return;
    if (&GetMemoryManager != nullptr && &OrvexSanitizeAttachMainThread != nullptr)
        OrvexSanitizeAttachMainThread(GetMemoryManager());
}
}
#endif

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
#if defined(ORVEX_SANITIZE)
    AttachMainThreadLikeThePlayer(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; "threadsafe" re-executes the binary so the child
    // starts with a clean collector and clean engine state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
