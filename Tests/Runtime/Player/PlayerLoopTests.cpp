#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Player/PlayerSeams.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"

#include <utility>
#include <vector>

using namespace playertest;

namespace
{
std::vector<int> s_Calls;
void (*s_OnHook)(int slot) = nullptr;

template <int Slot> void RecordHook()
{
    s_Calls.push_back(Slot);
    if (s_OnHook != nullptr)
        s_OnHook(Slot);
}

template <int... Slots> void FillAll(std::integer_sequence<int, Slots...>)
{
    (GetModuleHookTable().Set(Slots, &RecordHook<Slots>), ...);
}

class PlayerLoopTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        time = &Create<TimeManager>(kTimeManager);
        FillAll(std::make_integer_sequence<int, ModuleHookTable::kSlotCount>());
        s_Calls.clear();
        s_OnHook = nullptr;
    }
    void TearDown() override
    {
        GetModuleHookTable().Clear();
        SimulateGfxDeviceLost(false, true);
        s_OnHook = nullptr;
        ManagerTest::TearDown();
    }

    // Fixed step, maximum step, scale 1; clocks at 0 with the first fixed
    // step after the reset taken.
    void Settings(float fixedTimestep, float maximumTimestep)
    {
        Bytes bytes = ByteBuilder().F32(fixedTimestep).F32(maximumTimestep).F32(1.0f).bytes;
        ASSERT_EQ(ReadEntry(*time, bytes), bytes.size());
        time->WakeAfterLoad(kAwakeMadeInCode);
        PlatformNow() = 0.0;
        time->ResetTime();
        time->SetTimeScale(0.0f);
        time->Update();
        time->Update();
        while (time->StepFixedTime())
        {
        }
        time->SetTimeScale(1.0f);
    }

    // The hooks of a frame with n fixed steps, in call order.
    static std::vector<int> FrameHooks(int fixedSteps)
    {
        std::vector<int> hooks = {18, 17, 37, 34, 19, 14, 30};
        for (int step = 0; step < fixedSteps; ++step)
        {
            hooks.push_back(31);
            if (step == 0)
                hooks.push_back(6);
            for (int slot : {25, 10, 2, 8, 28})
                hooks.push_back(slot);
        }
        for (int slot :
             {3, 7, 41, 0, 32, 23, 1, 26, 10, 27, 20, 14, 15, 16, 36, 38, 24, 22, 5, 21, 33, 29, 11, 12, 13, 40, 39})
            hooks.push_back(slot);
        return hooks;
    }

    TimeManager* time = nullptr;
};

TEST_F(PlayerLoopTest, EveryHookRunsAtItsStepAndTheFixedStepsFollowTheClock)
{
    struct Case
    {
        double frameAt;
        int fixedSteps;
    };
    Settings(0.25f, 10.0f);
    for (const Case c : {Case{0.75, 3}, Case{0.875, 0}, Case{1.0, 1}})
    {
        s_Calls.clear();
        PlatformNow() = c.frameAt;
        PlayerLoop(false, true, nullptr);
        EXPECT_EQ(s_Calls, FrameHooks(c.fixedSteps)) << c.frameAt;
        // Presenting cleared the statistics; the count is set again next frame.
        EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);
    }
}

TEST_F(PlayerLoopTest, TheFixedStepCountOfAFrameIsKeptUntilItsPresent)
{
    Settings(0.25f, 10.0f);
    int counted = -1;
    static int* s_Counted;
    s_Counted = &counted;
    s_OnHook = [](int slot)
    {
        if (slot == 11)
            *s_Counted = GetFrameTimingStats().fixedStepCount;
    };
    PlatformNow() = 0.75;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(counted, 3);
}

TEST_F(PlayerLoopTest, ANestedCallIsRefusedAndTheOuterFrameCompletes)
{
    Settings(0.02f, 0.25f);
    s_OnHook = [](int slot)
    {
        if (slot == 23)
            PlayerLoop(false, true, nullptr);
    };
    ConsoleCapture console;
    PlatformNow() = 0.5;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(console.CountOf("PlayerLoop called recursively!"), 1u);
    EXPECT_EQ(time->GetFrameCount(), 3) << "two set-up frames and one loop frame: the nested call took no time";
    EXPECT_EQ(s_Calls.back(), 39) << "the outer frame ran to its end";
}

TEST_F(PlayerLoopTest, ALostDeviceSkipsTheFrameAfterTheEarlyHooks)
{
    Settings(0.02f, 0.25f);
    SimulateGfxDeviceLost(true, false);
    ConsoleCapture console;
    PlatformNow() = 0.1;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<int>{18, 17, 37}));
    EXPECT_EQ(console.CountOf("Skipped frame because GfxDevice is in invalid state (device lost)"), 1u);

    // A device that comes back runs the next frame whole.
    SimulateGfxDeviceLost(true, true);
    s_Calls.clear();
    PlatformNow() = 0.2;
    PlayerLoop(false, true, nullptr);
    EXPECT_EQ(s_Calls.back(), 39);
}
} // namespace
