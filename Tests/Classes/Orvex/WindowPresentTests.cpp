// The SDL2 window path under SDL's offscreen driver: the main display's
// present puts its presented surface onto the window and swaps.
#include "Classes/FrameOutput.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

TEST(WindowPresentTest, TheMainDisplayIsPresentedOntoTheWindow)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RunInChildProcess(
        []
        {
            ASSERT_TRUE(GLESPlatform::OpenWindow("Orvex", 320, 240, 2));
            SetMainDisplayPresentObserver(&PresentMainLayerOntoWindow, nullptr);
            {
                DisplayFixture fixture(3, 320, 240);
                // Drawn at half size and scaled up onto the display.
                RecreateMainDisplaySurface(RenderingSurfaceParams{0, 160, 120, 0, 0, 0});
                const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
                fixture.ClearEngineTarget(color);
                OrvexDisplaySurfaceGLES* s = fixture.Surface();
                PreparePresentGLES(s);
                // What the window is given: the presented surface, read
                // back before the swap.
                GLApiGLES& api = fixture.device->GetApi();
                int width = 0, height = 0;
                GLESPlatform::BindWindowFramebuffer(width, height);
                for (int slot = 0; slot < 2; ++slot)
                {
                    api.BindGLFramebuffer(slot, GLESPlatform::GetDisplayFramebuffer());
                    api.BindGLFramebuffer(slot, 0);
                }
                BindMainDisplayForReading();
                api.gl.glBlitFramebuffer(0, 0, 320, 240, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                uint8_t pixel[4] = {0, 0, 0, 0};
                api.BindGLFramebuffer(1, 0);
                api.gl.glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                EXPECT_EQ(pixel[0], 51);
                EXPECT_EQ(pixel[1], 102);
                EXPECT_EQ(pixel[2], 153);
                fixture.device->GetFrameBuffer().InvalidateState();
                // The present itself: the layer's observer blits and swaps
                // without a GL error.
                LogCapture log;
                PresentGLES(s);
                CheckGLESError("WindowPresentTests.cpp", __LINE__);
                EXPECT_EQ(log.Count("OpenGLES error"), 0) << log.Text();
                EXPECT_EQ(fixture.view->GetLayer().GetPresentCount(), 1);
            }
            SetMainDisplayPresentObserver(nullptr, nullptr);
            GLESPlatform::CloseWindow();
        });
    unsetenv("SDL_VIDEODRIVER");
}
