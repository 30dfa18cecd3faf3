#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"

#include <gtest/gtest.h>

namespace
{
// The bridge's bindings registered and the runtime up, as in the player.
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllInternalCalls();
        zelkor_set_log_callback(&ScriptingRuntimeLogToEngine);
        ASSERT_NE(zelkor_init("ScriptingAPITests"), nullptr);
    }
    void TearDown() override { zelkor_cleanup(zelkor_domain_get()); }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
}
