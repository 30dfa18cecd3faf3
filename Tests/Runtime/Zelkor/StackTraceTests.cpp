/*
 * Checks which stack trace the log preprocessor produces. TraceOf invokes a script method, whose
 * body calls the preprocessor, so that a script frame is on the stack at that moment. Mode and
 * result travel through two file-level variables because the invoked method takes no arguments.
 */
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <thread>

namespace BridgeTests
{
// A script method that logs: its frame is what the log's trace shows.
class TracedPlayer final : public System::Object
{
    ZELKOR_CLASS(TracedPlayer, System::Object)
    static System::String* Update();
};
} // namespace BridgeTests

ZELKOR_REGISTER_CLASS(BridgeTests::TracedPlayer, "BridgeTests", "TracedPlayer", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Update);
}

using namespace bridgetest;

namespace
{
// Despite the name it is also called from inside the script method; it adds no script frame
// itself. Only the raw output is returned, as that is where the trace ends up.
std::string TraceOutsideScripts(int mode)
{
    std::string processed;
    std::string raw;
    std::string file = "Player.cpp";
    int line = 12;
    ScriptingLogPreprocessor("message", processed, raw, 0, file, line, mode, nullptr);
    return raw;
}

int s_Mode = 0;
std::string s_Trace;

// The trace of a log line made while the script method above runs.
std::string TraceOf(int mode)
{
    s_Mode = mode;
    // A marker, so that an empty trace is told apart from a script method that never ran.
    s_Trace = "unset";
    ZelkorClass* klass = zelkor::ClassOf<BridgeTests::TracedPlayer>();
    ZelkorMethod* update = zelkor_class_get_method_from_name(klass, "Update", 0, 0);
    ZelkorObject* thrown = nullptr;
    zelkor_runtime_invoke(update, nullptr, nullptr, &thrown);
    return thrown ? "(raised)" : s_Trace;
}
} // namespace

System::String* BridgeTests::TracedPlayer::Update()
{
    s_Trace = TraceOutsideScripts(s_Mode);
    return nullptr;
}

TEST_F(BridgeTest, LogLinesCarryTheScriptStackOnlyOnTheMainThreadWhenAsked)
{
    // The script frame comes first, then an empty line and the location. The next mode drops the
    // location and keeps the frame.
    EXPECT_EQ(TraceOf(kLogModeError), "BridgeTests.TracedPlayer:Update()\n\n[Player.cpp line 12]");
    EXPECT_EQ(TraceOf(kLogModeError | kLogModeDontAppendLocation), "BridgeTests.TracedPlayer:Update()\n");
    EXPECT_EQ(TraceOf(kLogModeError | kLogModeDontExtractStackTrace), "");
    std::string fromWorker = "unset";
    // The same mode that gave a trace above gives none on another thread. Joining comes before the
    // read of the shared string.
    std::thread worker([&] { fromWorker = TraceOutsideScripts(kLogModeError); });
    worker.join();
    EXPECT_EQ(fromWorker, "");
}
