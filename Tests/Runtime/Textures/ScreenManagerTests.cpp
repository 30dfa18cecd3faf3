// The screen manager: consuming resolution requests, orientations, cursor
// lock, the platform manager's answers, the blit texture and the player's
// view of it all.
#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The base manager with a journal of the calls it makes on itself.
class ProbeScreen final : public ScreenManager
{
public:
    // These fixed answers (1024 x 768, full screen, 75 Hz) are what ApplyRequestedResolution falls
    // back on, so the expected strings below can tell a filled-in value from a requested one.
    int GetWidth() const override
    {
        calls.push_back("GetWidth");
        return 1024;
    }
    int GetHeight() const override
    {
        calls.push_back("GetHeight");
        return 768;
    }
    bool IsFullScreen() const override
    {
        calls.push_back("IsFullScreen");
        return true;
    }
    Resolution GetCurrentResolution() override
    {
        calls.push_back("GetCurrentResolution");
        return Resolution{1024, 768, 75};
    }
    // Returns false on purpose: the tests below still expect ApplyRequestedResolution to return
    // true, so its result means that a request was consumed, not that the platform accepted the
    // size.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        calls.push_back("Set " + std::to_string(width) + " " + std::to_string(height) + " " +
                        std::to_string(fullscreen) + " " + std::to_string(refreshRate));
        return false;
    }
    void SetLockCursor(bool lock) override { calls.push_back(lock ? "Lock" : "Unlock"); }

    // Mutable because the const getters record themselves here too.
    mutable std::vector<std::string> calls;
};

// The re-evaluation hook is a free function with no object behind it, so its count lives at
// namespace scope; a test has to zero it before counting.
int s_Reevaluations = 0;
void CountReevaluation()
{
    ++s_Reevaluations;
}
} // namespace

TEST(ScreenManager, ApplyingConsumesTheRequestAndFillsWhatWasNotAsked)
{
    ProbeScreen screen;
    // With nothing requested the manager must return before it queries itself, which is why even
    // the getters stay out of the journal.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.calls.empty());

    // fullscreen, then the expected SetResolutionImmediate call.
    struct Case
    {
        int width, height, fullscreen, refreshRate;
        const char* applied;
    };
    // In a request -1 means "not asked". The first case keeps the 800, takes 768 from GetHeight, 1
    // from IsFullScreen and 75 from GetCurrentResolution, which gives "Set 800 768 1 75".
    const Case cases[] = {
        {800, -1, -1, -1, "Set 800 768 1 75"}, // the current height, full-screen state and rate
        {-1, -1, 0, -1, "Set 1024 768 0 75"},
        {640, 480, 1, 60, "Set 640 480 1 60"},
        {640, 480, 2, 60, "Set 640 480 0 60"}, // only 1 is full screen
    };
    for (const Case& c : cases)
    {
        screen.calls.clear();
        screen.RequestResolution(c.width, c.height, c.fullscreen, c.refreshRate);
        EXPECT_TRUE(screen.ApplyRequestedResolution()) << c.applied;
        ASSERT_FALSE(screen.calls.empty());
        // The last entry is compared, not the whole journal: the getters that fill the gaps are
        // recorded before it, and neither their order nor their number is fixed here.
        EXPECT_EQ(screen.calls.back(), c.applied);
        // All four fields must return to -1. One left behind would count as a new request and set
        // the resolution again on the next frame.
        EXPECT_EQ(screen.GetRequestedWidth(), -1);
        EXPECT_EQ(screen.GetRequestedHeight(), -1);
        EXPECT_EQ(screen.GetRequestedFullscreen(), -1);
        EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
        // Consumed: the next frame calls nothing.
        screen.calls.clear();
        EXPECT_FALSE(screen.ApplyRequestedResolution());
        EXPECT_TRUE(screen.calls.empty());
    }
}

TEST(ScreenManager, OrientationMaskAndCursorLock)
{
    s_Reevaluations = 0;
    SetOrientationReevaluation(&CountReevaluation);
    ProbeScreen screen;
    screen.SetAllowedOrientation(1 | 8, true);
    // The later masks are compared with this value and not with 1 | 8, so the test does not depend
    // on the mask a new manager starts with.
    const uint32_t before = screen.GetAllowedOrientations();
    screen.SetAllowedOrientation(4, true);
    EXPECT_EQ(screen.GetAllowedOrientations(), before | 4);
    screen.SetAllowedOrientation(4, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), before);
    // One re-evaluation for each of the three SetAllowedOrientation calls, whether the call set a
    // bit or cleared it.
    EXPECT_EQ(s_Reevaluations, 3);
    // The hook is not tied to this screen, so it is removed here; otherwise later tests that
    // change the mask would keep calling the counter.
    SetOrientationReevaluation(nullptr);

    // Allowing the lock locks nothing; forbidding it unlocks.
    screen.SetAllowCursorLock(true);
    // The journal has not been cleared since construction, so this also shows that the mask
    // changes above called none of the recorded overrides.
    EXPECT_TRUE(screen.calls.empty());
    screen.SetAllowCursorLock(false);
    EXPECT_EQ(screen.calls, std::vector<std::string>{"Unlock"});
    EXPECT_FALSE(screen.GetAllowCursorLock());

    // The player settings' default orientations: 0..3, nothing else.
    const int expected[] = {1, 2, 4, 3};
    for (int value = 0; value < 4; ++value)
    {
        screen.RequestDefaultOrientation(value);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[value]);
    }
    // The value 4 is out of range and is ignored, so the 3 from the loop's last pass remains.
    screen.RequestDefaultOrientation(4);
    EXPECT_EQ(screen.GetRequestedOrientation(), 3);
}

TEST(ScreenManager, PlatformManagerAnswers)
{
    DisplayScreenManager screen;
    // The display's size, or the portrait phone size while there is none.
    const bool display = GLESPlatform::GetDisplayWidth() > 0;
    EXPECT_EQ(screen.GetWidth(), display ? GLESPlatform::GetDisplayWidth() : 640);
    EXPECT_EQ(screen.GetHeight(), display ? GLESPlatform::GetDisplayHeight() : 1136);
    // An explicit view size takes precedence over both the display size and the fallback.
    screen.SetViewSize(320, 240);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);

    // The sleep timeout is the idle timer: on (15) unless -1 was set.
    for (const auto& [set, read] : {std::pair{-1, -1}, {0, 15}, {-1, -1}, {300, 15}})
    {
        screen.SetSleepTimeout(set);
        EXPECT_EQ(screen.GetSleepTimeout(), read) << set;
    }

    // A requested size takes the orientation's shape: portrait, then
    // landscape once asked for, and automatic rotation keeps the current one.
    screen.RequestResolution(800, 600, 1, -1);
    EXPECT_EQ(screen.GetWidth(), 600);
    EXPECT_EQ(screen.GetHeight(), 800);
    screen.RequestOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_EQ(screen.GetHeight(), 600);
    // Requesting landscape did not change the current orientation, which is still portrait, so
    // automatic rotation brings the width back to 600.
    screen.RequestOrientation(kAutoRotation);
    EXPECT_EQ(screen.GetWidth(), 600);
    EXPECT_TRUE(screen.SetResolutionImmediate(1, 1, false, 0));
    // The request made above is still pending: neither reading the size nor SetResolutionImmediate
    // used it up.
    EXPECT_TRUE(screen.ApplyRequestedResolution());

    // The capture has to exist before the call whose message it counts. That call only logs; the
    // orientation stays portrait.
    ConsoleCapture console;
    screen.SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(console.CountOf("DO NOT CALL DisplayScreenManager::SetScreenOrientation\n"), 1u);

    EXPECT_EQ(DeviceDPIFromGeneration(8), 326.0f);
    EXPECT_EQ(DeviceDPIFromGeneration(10), 132.0f);
    EXPECT_EQ(DeviceDPIFromGeneration(26), 401.0f);
    // Generation 0 has no density, so callers must be ready for -1 and must not divide by the
    // result unchecked.
    EXPECT_EQ(DeviceDPIFromGeneration(0), -1.0f);
}

TEST(ScreenManager, BlitTextureIsOneHiddenTwoDimensionalTexture)
{
    // The device and the Texture class have to be in place before the manager creates its texture.
    // The inner block ends the manager before the object model and the device are taken away
    // again.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass)});
    {
        auto screen = std::make_unique<DisplayScreenManager>();
        LowerResBlitTexture* texture = screen->GetLowerResBlitTexture();
        ASSERT_NE(texture, nullptr);
        // Asking twice must give the same object; a second texture would leave the first without
        // an owner.
        EXPECT_EQ(screen->GetLowerResBlitTexture(), texture);
        EXPECT_EQ(texture->GetDimension(), 2);
        EXPECT_EQ(texture->GetClassID(), 27);
        EXPECT_TRUE(texture->IsDerivedFromClass(Texture::kClassID));
        EXPECT_FALSE(texture->ExtractImage());
        EXPECT_EQ(texture->GetHideFlags(), 0x3d);
        EXPECT_NE(texture->GetInstanceID(), 0);
        EXPECT_EQ(InstanceIDToObject(texture->GetInstanceID()), texture);
        // The texel size is the reciprocal of the data size, so a height of 32 gives 1/32.
        texture->SetSize(64, 32);
        EXPECT_EQ(texture->GetDataWidth(), 64);
        EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 32.0f);
        // Read before the reset, because the pointer dangles afterwards; looking up the ID tests
        // the deletion without touching freed memory.
        const int instanceID = texture->GetInstanceID();
        // The manager's end takes the texture with it.
        screen.reset();
        EXPECT_EQ(InstanceIDToObject(instanceID), nullptr);
    }
    TearDownObjectModel();
    SetGfxDevice(nullptr);
}

TEST(ScreenManager, ThePlayerSeesTheScreenManager)
{
    // Module registration and the global manager are state of the whole process, so the test runs
    // in a child and leaves nothing behind for the others.
    RunInChildProcess(
        []
        {
            RegisterTexturesModule();
            EXPECT_STREQ(GetPlayerServiceInstaller(PlayerService::kScreen), "orvex_textures");
            ScreenManager& screen = GetScreenManager();
            PlayerScreen& player = GetPlayerScreen();
            // Set through the free function and read through the player's interface: both have to
            // reach the same manager.
            SetScreenViewSize(300, 200);
            EXPECT_EQ(player.GetWidth(), 300);
            EXPECT_EQ(player.GetHeight(), 200);
            EXPECT_FALSE(player.ApplyPendingResolution());
            // A single field other than -1 is enough to make a request pending, even with no size
            // given.
            screen.RequestResolution(-1, -1, 1, -1);
            EXPECT_TRUE(player.ApplyPendingResolution());
            player.SetCursorInsideWindow(true);
            EXPECT_TRUE(screen.GetCursorInsideWindow());
            player.ReleaseCursor();
            EXPECT_FALSE(screen.GetCursorInsideWindow());
            EXPECT_FALSE(screen.GetAllowCursorLock());
            // The reference taken above is dead from here on; only the pointer getter may be
            // asked, and it answers null.
            ReleaseScreenManager();
            EXPECT_EQ(GetScreenManagerPtr(), nullptr);
        });
}

TEST(ScreenManager, OrientationsFromThePlayerSettings)
{
    BringUpObjectModel();
    auto* settings = static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
    ASSERT_NE(settings, nullptr);
    SetGameManager(kPlayerSettings, settings);
    {
        ProbeScreen screen;
        // Starting with all four bits set proves that the settings also clear bits: 15 becomes 9
        // and, with the landscape sides swapped, 5.
        screen.SetAllowedOrientation(15, true);
        // Portrait, upside down, landscape right (bit 8), landscape left (bit 4).
        settings->allowedAutorotateToPortrait = true;
        settings->allowedAutorotateToPortraitUpsideDown = false;
        settings->allowedAutorotateToLandscapeRight = true;
        settings->allowedAutorotateToLandscapeLeft = false;
        screen.EnableOrientationsFromPlayerSettings();
        EXPECT_EQ(screen.GetAllowedOrientations(), 1u | 8u);
        settings->allowedAutorotateToLandscapeRight = false;
        settings->allowedAutorotateToLandscapeLeft = true;
        screen.EnableOrientationsFromPlayerSettings();
        EXPECT_EQ(screen.GetAllowedOrientations(), 1u | 4u);
    }
    // The slot is emptied before the teardown destroys the settings, so that it never holds a
    // dangling pointer.
    SetGameManager(kPlayerSettings, nullptr);
    TearDownObjectModel();
}
