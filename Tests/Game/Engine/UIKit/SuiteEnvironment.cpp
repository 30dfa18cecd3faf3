#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

namespace
{
// Registered before the tests run: the engine stops once, after the last.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new uikitengine::Environment);
} // namespace
