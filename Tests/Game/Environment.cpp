/*
 * Registers the shared script runtime environment with GoogleTest, which owns it.
 */
#include "Tests/Common/ScriptRuntimeEnvironment.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment("GameTests"));
}
