// The null device draws nothing, yet the game reads the screen's size from
// it (touch positions, swipe distances and layouts scale by it): it must be
// the size the player was asked for, as on the drawing devices.
#include "Classes/EngineRegistration.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{

TEST(PlayerNullDevice, TheScreenIsTheAskedSizeElseAPortraitPhone)
{
    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    for (const Case& c :
         {Case{320, 180, 320, 180}, Case{1280, 720, 1280, 720}, Case{0, 0, 640, 1136}, Case{320, 0, 640, 1136}})
    {
        ResetScreenStateForTests();
        SetSelectedRenderingAPIOverride(0);
        PlayerDisplayOptions display;
        display.width = c.width;
        display.height = c.height;
        ASSERT_TRUE(CreatePlayerGraphicsDevice(display));
        EXPECT_NE(GetUncheckedGfxDevice(), nullptr);
        const ScreenState state = GetScreenState();
        EXPECT_EQ(state.currentWidth, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(state.currentHeight, c.expectedHeight) << c.width << "x" << c.height;
        DestroyPlayerGraphicsDevice();
    }
    SetSelectedRenderingAPIOverride(-1);
    ResetScreenStateForTests();
}

} // namespace
