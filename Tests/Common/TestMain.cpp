// Entry point of every test program: the collector starts before anything
// else, then GoogleTest runs.
#include "Tests/Common/SanitizeStartup.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    AttachMainThreadLikeThePlayer(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; "threadsafe" re-executes the binary so the child
    // starts with a clean collector and clean engine state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
