#include "Classes/OrvexAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Platform/Metal/GpuLayer.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/MainDisplayRendering.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Textures/ScreenManager.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include <string>
#include <vector>

namespace
{
// Filled by CaptureText across calls, so a test has to clear it before it starts listening.
std::string s_Printed;

bool AnyContext(int, void*)
{
    return true;
}

// A driver with ES 2 only.
bool OnlyGLES2(int api, void*)
{
    return api == kRenderingAPIGLES2;
}

// Entries are tried in list order, and one that is too new for the system or can't be created
// gives way to the next. An empty or unrecognised list still ends at ES 2, but a recognised list
// with nothing usable gives none: {11} on 6.1 does not drop to ES 2.
TEST(RenderingAPISelection, TheBuildListInOrderGatedByVersionAndWhatExists)
{
    const struct
    {
        std::vector<int> list;
        const char* version;
        bool metal;
        bool (*gles)(int, void*);
        int expected;
    } cases[] = {
        {{16, 11}, "7.1", true, &AnyContext, kRenderingAPIGLES3}, // Metal only from 8.0
        {{16, 11}, "9.3", true, &AnyContext, kRenderingAPIMetal},
        {{16}, "9.3", false, &AnyContext, kRenderingAPINone},            // no Metal device
        {{16, 11}, "9.3", false, &AnyContext, kRenderingAPIGLES3},       // a failed Metal probe falls through
        {{}, "9.3", false, &AnyContext, kRenderingAPIGLES2},             // an empty list tries ES 2
        {{1, 99}, "9.3", false, &AnyContext, kRenderingAPIGLES2},        // nothing recognised
        {{1, 99, 5, 11}, "9.3", false, &AnyContext, kRenderingAPIGLES2}, // only three entries count
        {{11, 8}, "6.1", false, &AnyContext, kRenderingAPIGLES2},        // ES 3 only from 7.0
        {{11}, "6.1", false, &AnyContext, kRenderingAPINone},
        {{11, 8}, "9.3", false, &OnlyGLES2, kRenderingAPIGLES2},   // a failed ES 3 context falls through
        {{11, 8}, "10.0", false, &AnyContext, kRenderingAPIGLES3}, // numeric, not text, order
    };
    for (const auto& c : cases)
    {
        RenderingAPIProbes probes;
        probes.createGLESContext = c.gles;
        // A fixed answer is enough here; the test that counts probes sets createMetalDevice
        // instead.
        probes.metalDeviceExists = c.metal;
        EXPECT_EQ(SelectRenderingAPIFrom(GetBuildGraphicsAPIs(c.list, 3), c.version, probes), c.expected)
            << c.version << " list of " << c.list.size();
    }
    // Build numbers become engine numbers: 8 is 2, 16 is 4 and 11 is 3. The limit of 3 cuts off
    // the fourth entry. With a limit of 0 the result is still {2}, not an empty list.
    EXPECT_EQ(GetBuildGraphicsAPIs({8, 16, 11, 8}, 3), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(GetBuildGraphicsAPIs({8, 16}, 0), (std::vector<int>{2}));
    EXPECT_EQ(CompareSystemVersions("10.0", "9.3"), 1);
    // A missing part counts as zero, so "8" equals "8.0". Parts are compared from the left, so
    // "8.0.1" is below "8.1" despite being longer, and an empty version is below 7.0.
    EXPECT_EQ(CompareSystemVersions("8", "8.0"), 0);
    EXPECT_EQ(CompareSystemVersions("8.0.1", "8.1"), -1);
    EXPECT_EQ(CompareSystemVersions("", "7.0"), -1);
}

// Select writes process-wide settings, so TearDown restores them after each test; otherwise a
// renderer or version set here would steer later selections.
class ControllerAPITest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        GetShellOptions() = ShellOptions();
        SetOrvexSelectedRenderingAPI(kRenderingAPINone);
        SetSelectedRenderingAPIOverride(-1);
        OSDeviceSetSystemVersion("");
    }
    // Options and version must be set before the controller selects. Each call makes a new
    // controller because a second selection on the same one asserts. The result is read from the
    // shared choice, which outlives the controller.
    static int Select(const std::string& renderer, const std::string& version)
    {
        GetShellOptions().renderer = renderer;
        OSDeviceSetSystemVersion(version);
        OrvexAppController controller;
        controller.selectRenderingAPI();
        return OrvexSelectedRenderingAPI();
    }
};

// Without loaded build settings the list is empty: ES 2 unless --renderer
// replaces it.
TEST_F(ControllerAPITest, TheRendererOptionReplacesTheListAndTheEngineFollowsTheChoice)
{
    EXPECT_EQ(Select("", "9.3"), kRenderingAPIGLES2);
    EXPECT_EQ(GetSelectedRenderingAPI(), 2);
    EXPECT_EQ(Select("gles3", "9.3"), kRenderingAPIGLES3);
    EXPECT_EQ(GetSelectedRenderingAPI(), 3);
    EXPECT_EQ(Select("gles2", "9.3"), kRenderingAPIGLES2);
    // No API is chosen, yet the engine is told 0, its number for the null device.
    EXPECT_EQ(Select("null", "9.3"), kRenderingAPINone);
    EXPECT_EQ(GetSelectedRenderingAPI(), 0);
    // Metal: the CPU layer's device, kept for the display surfaces.
    EXPECT_EQ(Select("metal", "9.3"), kRenderingAPIMetal);
    EXPECT_EQ(GetSelectedRenderingAPI(), 4);
    EXPECT_EQ(GetMetalDevice(), &gpu::GetDefaultDevice());
    // The option replaces the whole list, so with Metal refused below 8.0 there is no ES entry to
    // fall back to.
    EXPECT_EQ(Select("metal", "7.1"), kRenderingAPINone);
}

int s_MetalProbes = 0;
// Counts the call, then passes it to the real probe, so the device is kept or refused as usual.
bool CountedMetalProbe(void* userData)
{
    ++s_MetalProbes;
    return ProbeSystemMetalDevice(userData);
}

// The probe runs only when Metal is reached in the list; refused, it keeps
// nothing and the list goes on.
TEST(RenderingAPISelection, TheMetalProbeRunsWhereTheListReachesIt)
{
    // With {11, 16} the ES 3 context succeeds first, so the Metal probe must not run at all.
    const struct
    {
        std::vector<int> list;
        bool refused;
        int expected;
        int probes;
    } cases[] = {
        {{16, 11, 8}, false, kRenderingAPIMetal, 1},
        {{16, 11, 8}, true, kRenderingAPIGLES3, 1},
        {{11, 16}, false, kRenderingAPIGLES3, 0},
        {{16}, true, kRenderingAPINone, 1},
    };
    for (const auto& c : cases)
    {
        s_MetalProbes = 0;
        SetMetalDeviceProbeRefused(c.refused);
        RenderingAPIProbes probes;
        probes.createGLESContext = &AnyContext;
        probes.createMetalDevice = &CountedMetalProbe;
        EXPECT_EQ(SelectRenderingAPIFrom(GetBuildGraphicsAPIs(c.list, 3), "9.3", probes), c.expected);
        EXPECT_EQ(s_MetalProbes, c.probes);
        // A device is held only if the probe ran and was not refused. The second row expects null
        // right after the first kept a device, so the earlier one must be gone by then.
        EXPECT_EQ(GetMetalDevice() != nullptr, c.probes == 1 && !c.refused);
    }
    // The refusal is process-wide and would make later Metal selections fail.
    SetMetalDeviceProbeRefused(false);
}

TEST_F(ControllerAPITest, SelectingTwiceOrNothingCreatableAsserts)
{
    OrvexAppController controller;
    controller.selectRenderingAPI();
    try
    {
        controller.selectRenderingAPI();
        // Reached only if the call above did not throw; assertions arrive here as AssertionFailure
        // exceptions.
        ADD_FAILURE() << "no assertion";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_STREQ(failure.what(), "[OrvexAppController selectRenderingApi] called twice");
    }
    // Leaves the shared choice at none, which the next controller meets without having made a
    // selection of its own.
    EXPECT_EQ(Select("gles3", "6.1"), kRenderingAPINone);
    OrvexAppController noAPI;
    try
    {
        (void)noAPI.renderingAPI();
        ADD_FAILURE() << "no assertion";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_STREQ(failure.what(),
                     "[OrvexAppController renderingAPI] called before [OrvexAppController selectRenderingApi]");
    }
}

// The interval is 60 divided by the rate, as a whole number and at least 1: 25 gives 2 (from 2.4),
// 120 gives 1. For zero or negative rates the two functions differ: 2 at creation, as for a rate
// of 30, but 1 at run time.
TEST(FrameClock, FrameIntervalsAtCreationAndAtRunTime)
{
    const struct
    {
        int rate;
        int atCreation;
        int atRunTime;
    } cases[] = {
        {30, 2, 2}, {45, 1, 1}, {20, 3, 3}, {25, 2, 2}, {60, 1, 1}, {120, 1, 1}, {1, 60, 60}, {0, 2, 1}, {-1, 2, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(OrvexAppController::FrameIntervalAtCreation(c.rate), c.atCreation) << c.rate;
        EXPECT_EQ(OrvexAppController::FrameIntervalForRateChange(c.rate), c.atRunTime) << c.rate;
    }
}

// The engine's notice of a rate scripts set reaches the display link as it
// is given, not at the link's next tick.
TEST(FrameClock, TheEnginesRateNoticeSetsTheDisplayLinksIntervalAtOnce)
{
    {
        // No run loop turn separates a notice from its check, so the interval read is the one the
        // notice set.
        OrvexAppController controller;
        controller.createDisplayLink();
        NotifyFramerateChange(30);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 2);
        NotifyFramerateChange(60);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 1);
        NotifyFramerateChange(20);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 3);
    }
    // With the controller gone the notice has no link to reach.
    NotifyFramerateChange(30);
}

// The mapping is not a plain shift by one: settings 2 and 3 become 4 and 3. Values outside 0 to 4
// give -1.
TEST(FrameClock, DefaultOrientationSettingsAsRequests)
{
    const int expected[] = {1, 2, 4, 3, 5};
    for (int setting = 0; setting < 5; ++setting)
        EXPECT_EQ(OrientationRequestFromSettings(setting), expected[setting]) << setting;
    EXPECT_EQ(OrientationRequestFromSettings(5), -1);
    EXPECT_EQ(OrientationRequestFromSettings(-1), -1);
}

// "8.10" sets a flag that "8.1" does not, so the parts are compared as numbers.
TEST(FrameClock, SystemVersionFlagsFromTheRunningVersion)
{
    const struct
    {
        const char* version;
        bool atLeast[5];
    } cases[] = {
        {"6.1", {false, false, false, false, false}}, {"8.1", {true, true, true, false, false}},
        {"8.10", {true, true, true, true, false}},    {"9.3", {true, true, true, true, true}},
        {"10.0", {true, true, true, true, true}},
    };
    for (const auto& c : cases)
    {
        DetectSystemVersion(c.version);
        // These first four hold even for 6.1, the oldest version tried.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(SystemVersionFlags[i]);
        // Relies on the five flags from kSystemVersionAtLeast7_0 on being consecutive and in the
        // order of the atLeast columns.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(SystemVersionFlags[kSystemVersionAtLeast7_0 + i], c.atLeast[i]) << c.version << " flag " << i;
    }
    // Standard output is not a file here: the console was forwarded.
    SetConsoleHandler(nullptr);
}

// Values 1 and 2 yield 1, while 0 and 3 on either side yield 2.
TEST(FrameClock, MediaAuthorizationWithoutAQueryCountsAsAuthorized)
{
    EXPECT_EQ(GetMediaAuthorizationStatus(1), 1);
    EXPECT_EQ(GetMediaAuthorizationStatus(2), 1);
    EXPECT_EQ(GetMediaAuthorizationStatus(0), 2);
    EXPECT_EQ(GetMediaAuthorizationStatus(3), 2);
}
} // namespace

namespace
{
// Formats into a fixed buffer, so a message over 255 characters is cut short, and appends, so
// successive messages can be compared as one string.
int CaptureText(int, const char* format, va_list arguments)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, arguments);
    s_Printed += text;
    return 0;
}

// The manager is read before the second request, so the values belong to 640x960. A zero width
// asks for the native resolution even with a height given. Releasing the manager at the end drops
// the request.
TEST(MainDisplayRendering, TheRequestedSizeIsPrintedAndHandedToTheScreenManager)
{
    s_Printed.clear();
    SetConsoleHandler(&CaptureText);
    RequestRenderingResolution(640, 960);
    EXPECT_EQ(GetScreenManager().GetRequestedWidth(), 640);
    EXPECT_EQ(GetScreenManager().GetRequestedHeight(), 960);
    EXPECT_EQ(GetScreenManager().GetRequestedFullscreen(), 1);
    RequestRenderingResolution(0, 960);
    SetConsoleHandler(nullptr);
    EXPECT_EQ(s_Printed, "Requesting Resolution: 640x960\nRequesting Native Resolution\n");
    ReleaseScreenManager();
}
} // namespace
