// The OpenGL ES device's platform hooks and the blit source they register.
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

// Creates OpenGL ES devices and checks the state around them: the contexts, the blit program, the
// registered blit source and the error log. Device creation runs the display initializer, clears
// the blit program record and leaves the main context current. The program is then built on first
// use and given up when the device is destroyed. Each test runs in a child process because this
// state is shared by the whole process.
TEST(DeviceHooksTest, TheDeviceStartPreparesTheMainDisplayAndKeepsItsContext)
{
    RunInChildProcess(
        []
        {
            // Static, so that the lambda below can count without capturing anything.
            static int initialised = 0;
            SetMainDisplayRenderingInitializer([] { ++initialised; });
            // A stale value left on purpose: the check for 0 below shows that device creation
            // clears the record.
            GetBlitProgramRecord().program = 99;
            GfxDeviceGLES* device = MakeGLESDevice(3);
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(initialised, 1);
            EXPECT_EQ(GetBlitProgramRecord().program, 0u);
            EXPECT_NE(GetMainGLESContext(), nullptr);
            EXPECT_EQ(GetMainGLESContextForDevice(), GetMainGLESContext());
            EXPECT_EQ(GetCurrentGLESContextForDevice(), GetMainGLESContext());
            EXPECT_TRUE(IsGLESDeviceValid());
            // Starts at a non-zero value so that the 0 below proves the call wrote to it.
            int lost = 7;
            EXPECT_TRUE(HandleGLESInvalidState(lost));
            EXPECT_EQ(lost, 0);
            // The threaded client's names.
            ClearCurrentGLContext();
            EXPECT_EQ(GetCurrentGLContext(), nullptr);
            EXPECT_EQ(MakeRenderContextCurrent(), 1);
            EXPECT_EQ(GetCurrentGLESContextForDevice(), GetMainGLESContext());
            SetMainDisplayRenderingInitializer(nullptr);
            DestroyGLESDevice(device);
        });
}

TEST(DeviceHooksTest, TheBlitProgramIsBuiltOnceAndReleasedWithTheDevice)
{
    RunInChildProcess(
        []
        {
            GfxDeviceGLES* device = MakeGLESDevice(3);
            ASSERT_NE(device, nullptr);
            const unsigned program = GetBlitProgram().program;
            EXPECT_NE(program, 0u);
            EXPECT_EQ(GetBlitProgram().program, program);
            DestroyGLESDevice(device);
            EXPECT_EQ(GetBlitProgramRecord().program, 0u);
        });
}

TEST(DeviceHooksTest, ABlitSourceSizesTheBlitTextureAndReplacesItsNativeTexture)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            LowerResBlitTexture* blit = GetScreenManager().GetLowerResBlitTexture();
            ASSERT_NE(blit, nullptr);
            // Two textures in turn for the same blit texture: the second registration must replace
            // the first, so the lookup below expects 12.
            for (const GLuint texture : {GLuint(11), GLuint(12)})
            {
                RegisterBlitSource(blit, 3, intptr_t(texture), 40, 20);
                EXPECT_EQ(blit->GetDataWidth(), 40);
                // The texel size is the inverse of the source's size: 1/40 across and 1/20 down.
                EXPECT_FLOAT_EQ(blit->GetTexelSizeX(), 1.0f / 40.0f);
                EXPECT_FLOAT_EQ(blit->GetTexelSizeY(), 1.0f / 20.0f);
            }
            // The device's map holds the latest texture for the blit's ID.
            RenderSurfaceBase* wrapped = WrapGLESSurface(nullptr, true, 12, 0, 0x8058,
                                                         DisplayBufferDesc{40, 20, 1, 1, 1});
            EXPECT_EQ(GetWrappedGLTexture(wrapped), 12u);
            DestroyDisplayRenderSurface(wrapped);
        });
}

TEST(DeviceHooksTest, GLErrorsArePrintedWithTheirSource)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            LogCapture log;
            // 0x1234 is no texture target, so GL records GL_INVALID_ENUM, which is 0x0500.
            fixture.device->GetApi().gl.glBindTexture(0x1234, 0);
            CheckGLESError("GlesHelper.cpp", 42);
            EXPECT_NE(log.Text().find("OpenGLES error 0x0500 in GlesHelper.cpp:42\n"), std::string::npos)
                << log.Text();
            // Reading a GL error clears it, so this second check finds nothing and the count stays
            // at 1.
            CheckGLESError("GlesHelper.cpp", 43);
            EXPECT_EQ(log.Count("OpenGLES error"), 1);
        });
}
