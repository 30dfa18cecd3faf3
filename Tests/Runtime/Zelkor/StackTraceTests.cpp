#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <thread>

namespace OrvexEngine
{
// Stands in for the scripting API's stack-trace utility, which does not
// exist yet; remove once it does.
class StackTraceUtility final : public System::Object
{
    ZELKOR_CLASS(StackTraceUtility, System::Object)
    static System::String* ExtractStackTrace() { return ZSTR("Game.Player:Update()"); }
};
} // namespace OrvexEngine

ZELKOR_REGISTER_CLASS(OrvexEngine::StackTraceUtility, "OrvexEngine", "StackTraceUtility", "OrvexEngine")
{
    ZELKOR_METHOD(ExtractStackTrace);
}

using namespace bridgetest;

namespace
{
std::string TraceOf(int mode)
{
    std::string processed;
    std::string raw;
    std::string file = "Player.cpp";
    int line = 12;
    ScriptingLogPreprocessor("message", processed, raw, 0, file, line, mode, nullptr);
    return raw;
}
} // namespace

TEST_F(BridgeTest, LogLinesCarryTheScriptStackOnlyOnTheMainThreadWhenAsked)
{
    EXPECT_EQ(TraceOf(kLogModeError), "Game.Player:Update()\n[Player.cpp line 12]");
    EXPECT_EQ(TraceOf(kLogModeError | kLogModeDontAppendLocation), "Game.Player:Update()");
    EXPECT_EQ(TraceOf(kLogModeError | kLogModeDontExtractStackTrace), "");
    std::string fromWorker = "unset";
    std::thread worker([&] { fromWorker = TraceOf(kLogModeError); });
    worker.join();
    EXPECT_EQ(fromWorker, "");
}
