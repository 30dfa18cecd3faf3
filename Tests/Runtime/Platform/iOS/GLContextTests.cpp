// The rendering API choice, the GL context calls and the machine's memory.
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <gtest/gtest.h>

TEST(GLContextTest, TheRendererOptionSelectsTheAPI)
{
    const struct
    {
        const char* value;
        int api;
    } cases[] = {{"gles2", 2}, {"gles3", 3}, {"null", 0}, {"metal", 3}};
    for (const auto& c : cases)
    {
        const char* argv[] = {"player", "--renderer", c.value};
        StoreCommandLine(3, argv);
        EXPECT_EQ(GetSelectedRenderingAPI(), c.api) << c.value;
        const char* engineStyle[] = {"player", "-renderer", c.value};
        StoreCommandLine(3, engineStyle);
        EXPECT_EQ(GetSelectedRenderingAPI(), c.api) << "-renderer " << c.value;
    }
    StoreCommandLine(0, nullptr);
    EXPECT_EQ(GetSelectedRenderingAPI(), 3);
    SetSelectedRenderingAPIOverride(2);
    EXPECT_EQ(GetSelectedRenderingAPI(), 2);
    SetSelectedRenderingAPIOverride(-1);
    EXPECT_EQ(GetSelectedRenderingAPI(), 3);
}

TEST(GLContextTest, ContextsComeAndGoOnTheCallingThread)
{
    ASSERT_TRUE(CreateMasterGraphicsContext(3));
    EXPECT_NE(GetCurrentGLContext(), nullptr);
    ClearCurrentGLContext();
    EXPECT_EQ(GetCurrentGLContext(), nullptr);
    EXPECT_EQ(MakeRenderContextCurrent(), 1);
    int recreated = 7;
    EXPECT_EQ(CheckGLContext(recreated), 1);
    EXPECT_EQ(recreated, 0);
}

TEST(GLContextTest, ARefusedLevelMakesNoContextOfThatLevelOnly)
{
    EXPECT_EQ(GetMasterContextLevelForAPI(2), 1);
    EXPECT_EQ(GetMasterContextLevelForAPI(3), 2);
    EXPECT_EQ(GetMasterContextLevelForAPI(3, 4), 4);
    SetRefusedGLContextLevel(2);
    EXPECT_FALSE(CreateMasterGraphicsContext(3));
    EXPECT_FALSE(CreateMasterGraphicsContext(2, 2));
    EXPECT_TRUE(CreateMasterGraphicsContext(2));
    SetRefusedGLContextLevel(0);
    EXPECT_TRUE(CreateMasterGraphicsContext(3));
}

TEST(GLContextTest, PresentNotifiesTheCallback)
{
    int calls = 0;
    SetPresentCallback([](const PresentRecord&, void* data) { ++*static_cast<int*>(data); }, &calls);
    PresentFrameStatistics();
    EXPECT_EQ(calls, 1);
    SetPresentCallback(nullptr, nullptr);
    PresentFrameStatistics();
    EXPECT_EQ(calls, 1);
}
