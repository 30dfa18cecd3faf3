#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include "Platform/OS/Device.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenStateForTests(); }
    void TearDown() override { ResetScreenStateForTests(); }

    std::unique_ptr<ScreenManager> m_Screen{CreateScreenManagerIPhone()};
};
} // namespace

TEST_F(ScreenManagerIPhoneTest, AReportTakesTheSurfacesShape)
{
    // Before the first report everything is 0 and nothing is requested.
    EXPECT_EQ(m_Screen->GetWidth(), 0);
    EXPECT_EQ(m_Screen->GetHeight(), 0);
    EXPECT_EQ(m_Screen->GetScreenOrientation(), 0);

    struct Case
    {
        int width, height, reported, corrected;
    };
    const Case cases[] = {
        {1024, 768, 1, 3}, {1024, 768, 2, 4}, {1024, 768, 3, 3}, {1024, 768, 4, 4}, {768, 1024, 3, 2},
        {768, 1024, 4, 1}, {768, 1024, 1, 1}, {768, 1024, 2, 2}, {800, 800, 3, 3},  {800, 800, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SetScreenSizeAndOrientation(c.width, c.height, c.reported), c.corrected)
            << c.width << "x" << c.height << " " << c.reported;
        EXPECT_EQ(m_Screen->GetScreenOrientation(), c.corrected);
        // Without a request the current size is the reported one.
        EXPECT_EQ(m_Screen->GetWidth(), c.width);
        EXPECT_EQ(m_Screen->GetHeight(), c.height);
        // A concrete request follows the report.
        EXPECT_EQ(GetEffectiveRequestedOrientation(), c.corrected);
    }

    // Orientation 0 records the size and the orientation only.
    EXPECT_EQ(SetScreenSizeAndOrientation(320, 480, 0), 0);
    const ScreenState state = GetScreenState();
    EXPECT_EQ(state.systemWidth, 320);
    EXPECT_EQ(state.currentOrientation, 0);
    EXPECT_EQ(m_Screen->GetWidth(), 800);
    EXPECT_EQ(m_Screen->GetHeight(), 800);
}

TEST_F(ScreenManagerIPhoneTest, ARequestedResolutionTurnsWithTheOrientation)
{
    m_Screen->RequestResolution(640, 960, 1, -1);
    EXPECT_EQ(m_Screen->GetRequestedWidth(), 640);
    EXPECT_EQ(SetScreenSizeAndOrientation(1024, 768, 1), 3);
    EXPECT_EQ(GetScreenState().requestedWidth, 960);
    EXPECT_EQ(GetScreenState().requestedHeight, 640);
    EXPECT_EQ(m_Screen->GetWidth(), 960);
    EXPECT_EQ(m_Screen->GetHeight(), 640);
    const Resolution resolution = m_Screen->GetCurrentResolution();
    EXPECT_EQ(resolution.width, 960);
    EXPECT_EQ(resolution.height, 640);
    EXPECT_EQ(resolution.refreshRate, 60);

    // An orientation request turns it at once; the current size waits for
    // the shell's next report.
    m_Screen->RequestOrientation(kPortrait);
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    EXPECT_EQ(m_Screen->GetWidth(), 960);
    EXPECT_EQ(SetScreenSizeAndOrientation(768, 1024, 1), 1);
    EXPECT_EQ(m_Screen->GetWidth(), 640);
    EXPECT_EQ(m_Screen->GetHeight(), 960);

    // A request made in landscape takes the landscape shape.
    SetScreenSizeAndOrientation(1024, 768, 3);
    m_Screen->RequestResolution(300, 400, 1, -1);
    EXPECT_EQ(GetScreenState().requestedWidth, 400);
    EXPECT_EQ(GetScreenState().requestedHeight, 300);
    // Half a request is none.
    m_Screen->RequestResolution(0, 400, 1, -1);
    SetScreenSizeAndOrientation(768, 1024, 1);
    EXPECT_EQ(m_Screen->GetWidth(), 768);
    EXPECT_EQ(m_Screen->GetHeight(), 400);
    EXPECT_TRUE(m_Screen->SetResolutionImmediate(1, 1, false, 30));
    EXPECT_EQ(m_Screen->GetWidth(), 768);

    SetCurrentRenderingSize(320, 240);
    EXPECT_EQ(m_Screen->GetWidth(), 320);
    EXPECT_EQ(m_Screen->GetHeight(), 240);
}

TEST_F(ScreenManagerIPhoneTest, AutomaticRotationStaysUntilReplaced)
{
    SetScreenSizeAndOrientation(768, 1024, 1);
    m_Screen->RequestResolution(960, 640, 1, -1);
    m_Screen->RequestOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutoRotationRequested());
    // Automatic rotation matches the request to the current orientation.
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    EXPECT_EQ(GetEffectiveRequestedOrientation(), 1);
    EXPECT_EQ(SetScreenSizeAndOrientation(1024, 768, 4), 4);
    EXPECT_TRUE(IsAutoRotationRequested());
    EXPECT_EQ(GetEffectiveRequestedOrientation(), 4);
    EXPECT_EQ(m_Screen->GetWidth(), 960);

    m_Screen->RequestOrientation(kPortraitUpsideDown);
    EXPECT_FALSE(IsAutoRotationRequested());
    EXPECT_EQ(GetEffectiveRequestedOrientation(), 2);
    EXPECT_EQ(SetScreenSizeAndOrientation(1024, 768, 3), 3);
    EXPECT_EQ(GetEffectiveRequestedOrientation(), 3);
}

TEST_F(ScreenManagerIPhoneTest, TimeoutDensityAndTheRefusedOrientation)
{
    for (const auto& [set, read] : {std::pair{-1, -1}, {30, 15}, {-1, -1}, {0, 15}})
    {
        m_Screen->SetSleepTimeout(set);
        EXPECT_EQ(m_Screen->GetSleepTimeout(), read) << set;
        EXPECT_EQ(IsIdleTimerEnabled(), read == 15);
    }
    SetIdleTimerEnabled(false);
    EXPECT_EQ(m_Screen->GetSleepTimeout(), -1);
    SetIdleTimerEnabled(true);

    OSDeviceSetModelIdentifier("iPad4,1");
    ResetDeviceInfoForTests();
    EXPECT_EQ(m_Screen->GetDPI(), 264.0f);
    OSDeviceSetModelIdentifier("");
    ResetDeviceInfoForTests();

    SetScreenSizeAndOrientation(768, 1024, 1);
    ConsoleCapture console;
    m_Screen->SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(m_Screen->GetScreenOrientation(), kPortrait);
    EXPECT_EQ(console.CountOf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n"), 1u);
}

TEST_F(ScreenManagerIPhoneTest, InstalledItIsTheEnginesManager)
{
    RunInChildProcess(
        []
        {
            CreateScreenManager();
            InstallScreenManagerIPhone();
            SetScreenSizeAndOrientation(1136, 640, 1);
            EXPECT_EQ(GetScreenManager().GetWidth(), 1136);
            EXPECT_EQ(GetScreenManager().GetScreenOrientation(), 3);
            ReleaseScreenManager();
            CreateScreenManager();
            EXPECT_EQ(GetScreenManager().GetHeight(), 640);
            SetScreenManagerFactory(nullptr);
            ReleaseScreenManager();
        });
}
