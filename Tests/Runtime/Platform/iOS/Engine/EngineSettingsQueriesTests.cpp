/*
 * Tests the queries that turn engine settings into answers for the display and the surface: frame
 * rate, depth buffer, resolution and sample count. They look up the player and quality settings
 * through the global manager slots and give neutral answers while the slots are empty. The second
 * test depends on that order: it asks without settings first, then brings up the object model,
 * installs both managers and changes their fields directly.
 */
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

TEST(EngineSettingsQueries, TheDisplayLinksFrameRate)
{
    // Targets below 1 mean the default of 30, those from 1 to 60 pass unchanged, and higher ones
    // are cut to 60.
    const std::pair<int, int> cases[] = {{-1, 30}, {0, 30}, {1, 1}, {30, 30}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
    for (const auto& [target, rate] : cases)
        EXPECT_EQ(DisplayLinkFrameRateFor(target), rate) << target;
    // The target frame rate is global, so the value found here is put back at the end.
    const int before = GetTargetFrameRate();
    SetTargetFrameRate(120);
    EXPECT_EQ(GetDisplayLinkFrameRate(), 60);
    SetTargetFrameRate(-1);
    EXPECT_EQ(GetDisplayLinkFrameRate(), 30);
    SetTargetFrameRate(before);
}

TEST(EngineSettingsQueries, PlayerAndQualitySettings)
{
    // Without settings: the neutral answers and the caller's sample count.
    EXPECT_FALSE(GetDisableDepthAndStencilBuffers());
    EXPECT_FALSE(GetUseOSAutorotation());
    EXPECT_EQ(GetTargetResolutionSetting(), 0);
    EXPECT_EQ(GetSurfaceMSAASamples(2), 2);
    // The caller's own count is limited as well: 9 becomes 4.
    EXPECT_EQ(GetSurfaceMSAASamples(9), 4);
    EXPECT_FALSE(IsLinearColorSpace());

    BringUpObjectModel();
    auto* settings = static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
    ASSERT_NE(settings, nullptr);
    // Creating the manager is not enough; the queries see it only once it is in its slot.
    SetGameManager(kPlayerSettings, settings);
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    ASSERT_NE(quality, nullptr);
    SetGameManager(kQualitySettings, quality);

    settings->disableDepthAndStencilBuffers = true;
    settings->useOSAutorotation = true;
    settings->targetResolution = 6;
    settings->accelerometerFrequency = 60;
    settings->iosAppInBackgroundBehavior = 1;
    EXPECT_TRUE(GetDisableDepthAndStencilBuffers());
    EXPECT_TRUE(GetUseOSAutorotation());
    EXPECT_EQ(GetTargetResolutionSetting(), 6);
    EXPECT_EQ(GetAccelerometerFrequency(), 60);
    EXPECT_EQ(GetAppInBackgroundBehavior(), 1);
    int width = 0, height = 0;
    QueryTargetResolution(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 960);

    // Setting 4 off generation 8 renders at the native size.
    settings->targetResolution = 4;
    // Gives the display a known size, so the results below do not depend on another source.
    SetMainDisplaySizeSource(
        [](int& w, int& h)
        {
            w = 640;
            h = 960;
            return true;
        });
    QueryTargetResolution(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    settings->targetResolution = 3;
    QueryTargetResolution(width, height);
    // Setting 3 scales the 640 x 960 display by 0.75 here, as it does for generation 25.
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 720);
    SetMainDisplaySizeSource(nullptr);

    // With quality settings present the caller's 1 is ignored. A negative level becomes 0 and 8 is
    // cut to 4.
    for (const auto& [level, samples] : {std::pair{-1, 0}, {0, 0}, {2, 2}, {4, 4}, {8, 4}})
    {
        quality->GetCurrentLevel().antiAliasing = level;
        EXPECT_EQ(GetSurfaceMSAASamples(1), samples) << level;
    }

    // Both slots are emptied before the object model goes, so that later queries cannot reach
    // managers that went with it.
    SetGameManager(kQualitySettings, nullptr);
    SetGameManager(kPlayerSettings, nullptr);
    TearDownObjectModel();
}
