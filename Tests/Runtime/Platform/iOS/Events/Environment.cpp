#include "Runtime/Zelkor/ZelkorManager.h"

#include <gtest/gtest.h>

namespace
{
// The script runtime comes up and goes down once per program, as in the player.
class ScriptRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static const char* const argv[] = {"test_platform_ios_events"};
        ASSERT_TRUE(InitializeScriptRuntime("", "", 1, argv));
    }
    void TearDown() override { CleanupScriptRuntime(); }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);
} // namespace
