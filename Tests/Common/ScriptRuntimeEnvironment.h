#pragma once
// The bridge's bindings registered and the runtime up, as in the player, for
// the whole of one test program.
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"

#include <gtest/gtest.h>

class ScriptRuntimeEnvironment : public ::testing::Environment
{
public:
    explicit ScriptRuntimeEnvironment(const char* domainName) : m_DomainName(domainName) {}
    void SetUp() override
    {
        RegisterAllInternalCalls();
        zelkor_set_log_callback(&ScriptingRuntimeLogToEngine);
        ASSERT_NE(zelkor_init(m_DomainName), nullptr);
    }
    void TearDown() override { zelkor_cleanup(zelkor_domain_get()); }

private:
    const char* m_DomainName;
};
