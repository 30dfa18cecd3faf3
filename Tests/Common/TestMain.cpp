// Entry point of every test program: the collector starts before anything
// else, then GoogleTest runs.
#include "Tests/Common/SanitizeStartup.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Each run of a test program keeps its saves and preferences in a folder of
// its own: two programs run at once (a program and its collection-stress
// run) would otherwise share one preferences file and read each other's
// keys. A root given from outside is kept.
std::string MakeOwnDataRoot()
{
    const char* given = std::getenv("ORVEX_DATA_ROOT");
    if (given != nullptr && *given != '\0')
        return std::string();
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::string();
    ::setenv("ORVEX_DATA_ROOT", pattern.c_str(), 1);
    return pattern;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    AttachMainThreadLikeThePlayer(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; "threadsafe" re-executes the binary so the child
    // starts with a clean collector and clean engine state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string ownRoot = MakeOwnDataRoot();
    const int status = RUN_ALL_TESTS();
    if (!ownRoot.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(ownRoot, ignored);
    }
    return status;
}
