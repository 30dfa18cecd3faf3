/*
 * Starts the script runtime once for the whole test program and collects its log messages for
 * tests to inspect. Registering the environment during static initialisation makes googletest run
 * SetUp before the first test and TearDown after the last. Messages arrive through Capture in a
 * list guarded by a mutex, and the helpers hand out copies.
 */
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zelkortest
{

namespace
{

std::mutex g_LogMutex;
std::vector<std::pair<int32_t, std::string>> g_Log;
std::vector<std::pair<int32_t, std::string>> g_StartupLog;

void Capture(int32_t level, const char* message)
{
    std::lock_guard lock(g_LogMutex);
    g_Log.emplace_back(level, message);
    if (std::getenv("ZELKOR_TEST_LOG"))
        std::fprintf(stderr, "[runtime %d] %s\n", level, message);
}

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Set before the init call, so that messages logged while the runtime starts are captured
        // too.
        zelkor_set_log_callback(&Capture);
        ASSERT_NE(zelkor_init("ZelkorTests"), nullptr);
        // A separate copy, so the startup messages outlast ClearLog.
        g_StartupLog = LogMessages();
    }
    void TearDown() override { zelkor_cleanup(zelkor_domain_get()); }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

} // namespace

std::vector<std::pair<int32_t, std::string>> LogMessages()
{
    std::lock_guard lock(g_LogMutex);
    return g_Log;
}

std::vector<std::pair<int32_t, std::string>> StartupLog()
{
    std::lock_guard lock(g_LogMutex);
    return g_StartupLog;
}

void ClearLog()
{
    std::lock_guard lock(g_LogMutex);
    g_Log.clear();
}

bool LogContains(const std::string& part)
{
    for (const auto& [level, text] : LogMessages())
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

void RunOnAttachedThread(const std::function<void()>& fn)
{
    std::thread worker(
        [&]
        {
            ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
            fn();
            zelkor_thread_detach(thread);
        });
    worker.join();
}

void CollectFully()
{
    // Two rounds run even when the first finds no finalizer; eight is the cap if finalizers keep
    // turning up.
    for (int round = 0; round < 8; ++round)
    {
        zelkor_gc_collect();
        if (zelkor_gc_run_finalizers() == 0 && round >= 1)
            break;
    }
}

} // namespace zelkortest
