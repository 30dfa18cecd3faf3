#include "Runtime/Zelkor/ZelkorManager.h"

#include <gtest/gtest.h>

namespace
{
// The runtime comes up and goes down once per program, as in the player.
class UIEventRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static const char* const argv[] = {"test_scriptingapi_ui_eventsystem"};
        ASSERT_TRUE(InitializeScriptRuntime("", "", 1, argv));
    }
    void TearDown() override { CleanupScriptRuntime(); }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new UIEventRuntimeEnvironment);
} // namespace
