// Device creation from the selected rendering API, and its failures.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"

namespace
{
// Construction does the registering. Tests that go through InitializeGfxDevice declare one first,
// so the factories are in place when the device is chosen.
struct Registered
{
    Registered() { RegisterGraphicsDeviceFactories(); }
};
} // namespace

TEST(GLESCreationTest, ApiThreeMakesTheES3DeviceDirectly)
{
    Registered registered;
    ConsoleCapture console;
    // The override decides which API InitializeGfxDevice picks, so it comes first. It is
    // process-wide, which is why the test ends by setting it back to -1.
    SetSelectedRenderingAPIOverride(3);
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES3x);
    // The current device and the back end are the same object, so no client stands in between.
    EXPECT_EQ(&device, GetBackEndGfxDevice());
    EXPECT_EQ(device.GetApiLevel(), 2);
    int major = 0, minor = 0;
    // The driver decides the context's version, so the expected line is built from what the
    // context reports and not from fixed digits.
    GLESPlatform::GetContextVersion(major, minor);
    char expected[96];
    std::snprintf(expected, sizeof(expected), "OPENGL LOG: Creating OpenGL ES %d.%d graphics device\n", major, minor);
    EXPECT_EQ(console.CountOf(expected), 1u) << console.Text();
    EXPECT_EQ(console.CountOf("GfxDevice: creating device client"), 0u);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    DestroyGfxDevice();
    SetSelectedRenderingAPIOverride(-1);
    ResetGraphicsCaps();
}

TEST(GLESCreationTest, ApiTwoMakesTheES2DeviceAtLevelOne)
{
    Registered registered;
    ConsoleCapture console;
    SetSelectedRenderingAPIOverride(2);
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_EQ(GetGfxDevice().GetApiLevel(), 1);
    EXPECT_EQ(console.CountOf("OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"), 1u);
    EXPECT_EQ(GetGraphicsCaps().gles.majorVersion, 2);
    DestroyGfxDevice();
    SetSelectedRenderingAPIOverride(-1);
    ResetGraphicsCaps();
}

TEST(GLESCreationTest, ApisWithoutARendererMakeNoDevice)
{
    Registered registered;
    // Neither number leads to a device, and after each failure no current device may be left
    // registered.
    for (int api : {1, 5})
    {
        SetSelectedRenderingAPIOverride(api);
        EXPECT_FALSE(InitializeGfxDevice()) << api;
        EXPECT_FALSE(IsGfxDevice());
    }
    SetSelectedRenderingAPIOverride(-1);
}

TEST(GLESCreationTest, RequestSevenMakesADesktopCoreDevice)
{
    ConsoleCapture console;
    GfxDeviceGLES* device = MakeGLESDevice(3, 7);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetApiLevel(), 7);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLCore);
    EXPECT_TRUE(GetGraphicsCaps().isDesktop);
    char expected[96];
    // The version comes from the capability record, since the driver may give a newer context than
    // the one asked for.
    std::snprintf(expected, sizeof(expected), "OPENGL LOG: Creating OpenGL %d.%d graphics device\n",
                  GetGraphicsCaps().gles.majorVersion, GetGraphicsCaps().gles.minorVersion);
    EXPECT_EQ(console.CountOf(expected), 1u);
    EXPECT_EQ(console.CountOf("Creating OpenGL ES "), 0u);
    DestroyGLESDevice(device);
}

// The client paths themselves are the threaded client's tests.
TEST(GLESCreationTest, ClientPathsLogTheirThreadingMode)
{
    ConsoleCapture console;
    // Without a real device behind it the client logs threaded=0, yet the threading mode becomes
    // 2; the two numbers are separate things.
    GfxDevice* bare = CreateGfxDevice(kGfxRendererOpenGLES20, kGfxCreateNoRealDevice);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(console.CountOf("GfxDevice: creating device client; threaded=0\n"), 1u);
    EXPECT_EQ(GetGfxThreadingMode(), 2);
    DeleteGfxDeviceClient(static_cast<GfxDeviceClient*>(bare));
    // The mode is global and is put back by hand, because this test does not go through
    // DestroyGfxDevice.
    SetGfxThreadingMode(0);
    EXPECT_FALSE(IsClientCapableRenderer(kGfxRendererOpenGLES3x));
    EXPECT_TRUE(IsClientCapableRenderer(2));
}

TEST(GLESCreationTest, LevelOneRunsOnAnES2Driver)
{
    // Set before the child starts so that the child inherits it, and removed afterwards so that
    // later tests get the driver's usual version.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    RunInChildProcess(
        []
        {
            ConsoleCapture console;
            GfxDeviceGLES* device = MakeGLESDevice(2);
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
            EXPECT_EQ(console.CountOf("OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"), 1u);
            EXPECT_NE(GetGraphicsCaps().versionString.find("OpenGL ES 2.0"), std::string::npos);
            DestroyGLESDevice(device);
        });
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
}

TEST(GLESCreationTest, AContextBelowTheLevelMakesNoDevice)
{
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    RunInChildProcess(
        []
        {
            ConsoleCapture console;
            GfxDeviceGLES* device = MakeGLESDevice(3);
            EXPECT_EQ(device, nullptr);
            // The creation line must not appear either, so the version has to be checked before
            // anything is logged.
            EXPECT_EQ(console.CountOf("Creating OpenGL"), 0u);
            // There is no device to destroy on this path, so the override is cleared directly.
            SetSelectedRenderingAPIOverride(-1);
        });
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
}
