// The SDL2 window path under SDL's offscreen driver: the display
// framebuffer is presented onto the window with the blitter.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/OpenGLES/DisplayPresent.h"

TEST(GLESWindowTest, TheDisplayIsPresentedOntoTheWindow)
{
    // Set before the child starts, which inherits it, because SDL picks its video driver when
    // video is initialised.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RunInChildProcess(
        []
        {
            ASSERT_TRUE(GLESPlatform::OpenWindow("Orvex", 320, 240, 2));
            GfxDeviceGLES* device = MakeGLESDevice(3);
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->GetBackBufferColorSurface()->width, 320);
            EXPECT_EQ(GLESPlatform::GetDisplayWidth(), 320);
            const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            device->Clear(kGfxClearColor, color, 1.0f, 0);
            ASSERT_TRUE(BlitDisplayToWindow(*device));
            GLApiGLES& api = device->GetApi();
            uint8_t pixel[4] = {0, 0, 0, 0};
            // Target 1 is the read framebuffer and framebuffer 0 is the window's own, so the pixel
            // comes from the window and not from the display framebuffer.
            api.BindGLFramebuffer(1, 0);
            api.gl.glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            // The clear colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
            EXPECT_EQ(pixel[0], 51);
            EXPECT_EQ(pixel[1], 102);
            EXPECT_EQ(pixel[2], 153);
            PresentDisplay(*device);
            // Back on the display framebuffer afterwards.
            std::vector<uint8_t> bytes(4 * 4 * 4, 0);
            // A row is 4 pixels of 4 bytes, hence 16.
            ImageReference image(4, 4, 16, kTexFormatRGBA32, bytes.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
            EXPECT_EQ(bytes[0], 51);
            // The device goes first, while the window it draws to still exists.
            DestroyGLESDevice(device);
            GLESPlatform::CloseWindow();
        });
    unsetenv("SDL_VIDEODRIVER");
}
