/*
 * Registers the script classes with the script runtime and implements their callbacks, which
 * append one line of text each to a shared list. A test can then compare the order of calls and
 * their arguments as plain strings. PrepareFrame also notes the thread it ran on. The environment
 * at the end starts the runtime once before the first test and shuts it down after the last.
 */
#include "Tests/Runtime/Director/DirectorScripts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cstdio>

ZELKOR_REGISTER_VALUE_TYPE(FrameData, "OrvexEngine.Experimental.Director", "FrameData", "DirectorTests")
{
    ZELKOR_FIELD(frameCounter, Public);
    ZELKOR_FIELD(time, Public);
    ZELKOR_FIELD(previousTime, Public);
    ZELKOR_FIELD(timeScale, Public);
}

ZELKOR_REGISTER_CLASS(DirectorScripts::Playable, "OrvexEngine.Experimental.Director", "Playable", "DirectorTests")
{
    ZELKOR_FIELD(m_Ptr, Private);
    ZELKOR_METHOD(OnSetPlayState);
}

ZELKOR_REGISTER_CLASS(DirectorScripts::TimeOnly, "DirectorTests", "TimeOnly", "DirectorTests")
{
    ZELKOR_METHOD(OnSetTime);
}

// Registers no method, so a "base" line in the list would show that the inherited OnSetPlayState
// had been taken for a callback.
ZELKOR_REGISTER_CLASS(DirectorScripts::Silent, "DirectorTests", "Silent", "DirectorTests") {}

ZELKOR_REGISTER_CLASS(DirectorScripts::Full, "DirectorTests", "Full", "DirectorTests")
{
    ZELKOR_METHOD(PrepareFrame);
    ZELKOR_METHOD(ProcessFrame);
    ZELKOR_METHOD(OnSetPlayState);
}

ZELKOR_REGISTER_CLASS(DirectorScripts::PlayerData, "DirectorTests", "PlayerData", "DirectorTests") {}

namespace DirectorScripts
{
std::vector<std::string>& Calls()
{
    // Built on first use and shared by all tests; nothing here empties it.
    static std::vector<std::string> calls;
    return calls;
}

std::thread::id& PrepareThread()
{
    static std::thread::id id;
    return id;
}

namespace
{
std::string Frame(const FrameData& d)
{
    // Counter, time, previous time and scale, with no trailing zeros: 3, 0.5, 0.25 and 1 give "3
    // 0.5 0.25 1".
    char text[96];
    std::snprintf(text, sizeof(text), "%d %g %g %g", d.frameCounter, d.time, d.previousTime, double(d.timeScale));
    return text;
}
} // namespace

void Playable::OnSetPlayState(int32_t state)
{
    // The prefix sets this line apart from the one Full writes for the same state.
    Calls().push_back("base OnSetPlayState " + std::to_string(state));
}

void TimeOnly::OnSetTime(float time)
{
    char text[48];
    std::snprintf(text, sizeof(text), "OnSetTime %g", double(time));
    Calls().push_back(text);
}

void Full::PrepareFrame(FrameData data)
{
    PrepareThread() = std::this_thread::get_id();
    Calls().push_back("PrepareFrame " + Frame(data));
}

void Full::ProcessFrame(FrameData data, System::Object* playerData)
{
    Calls().push_back("ProcessFrame " + Frame(data) + (playerData != nullptr ? " with data" : " without data"));
}

void Full::OnSetPlayState(int32_t state)
{
    Calls().push_back("OnSetPlayState " + std::to_string(state));
}
} // namespace DirectorScripts

namespace
{
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_NE(zelkor_init("DirectorTests"), nullptr); }
    void TearDown() override { zelkor_cleanup(zelkor_domain_get()); }
};

// Registered while static objects are set up, hence before the tests run. GoogleTest takes
// ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace
