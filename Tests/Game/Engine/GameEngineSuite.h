#pragma once
// A suite of game tests over the real engine: one engine a program, started
// before the suite's first test over a compiled content fixture (the game's
// statics reset, the first scene loaded and one frame run, the system log
// captured and kept quiet) and stopped after its last. Frame() runs one
// player frame of a virtual clock at 60 frames a second.
#include "Game/GameRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace gameengine
{

class Suite : public ::testing::Test
{
protected:
    // Called from the suite's SetUpTestSuite; failures are fatal there.
    static void StartSuite(const char* fixture, const char* program)
    {
        ConsoleCapture quiet;
        compiledengine::Start(s_Engine, fixture, program, [] { return s_Now; });
        if (::testing::Test::HasFatalFailure())
            return;
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        ASSERT_TRUE(PlayerInitEngineGraphics()) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        Frame();
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        compiledengine::Stop(s_Engine);
    }
    static void Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
    }

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
};

} // namespace gameengine
