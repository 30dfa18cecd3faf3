#include "Tests/Game/Engine/Screens/Challenges/LadderEngineSuite.h"

namespace
{
// Registered before the tests run: the engine stops once, after the last.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ladderengine::Environment);
} // namespace
