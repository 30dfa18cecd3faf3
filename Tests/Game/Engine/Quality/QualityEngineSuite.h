#pragma once
// The one suite of this program (one engine a program): the quality
// fixture, with the player started as the shell starts it on the OpenGL ES 3
// device, headless, so a warm-up draws; the game's statics reset and the
// system log emptied before each test.
#include "Game/GameRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qualityengine
{

class QualityEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        compiledengine::Start(s_Engine, "quality", "test_game_quality_engine", [] { return s_Now; });
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, 64, 64)) << quiet.Text();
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
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    static void Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        DravikPlugins::TakeSystemLogEntries();
    }
    std::vector<std::string> Logs() { return DravikPlugins::TakeSystemLogEntries(); }

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
};

} // namespace qualityengine
