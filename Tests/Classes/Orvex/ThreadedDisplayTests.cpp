// The display work behind a threaded device client: it runs on the render
// thread, where the GLES context is, and the caller goes on after it ran; a
// half-size frame drawn through the client is read back from the display.
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

#include <cstdlib>
#include <thread>

TEST(ThreadedDisplayTest, DisplayWorkRunsOnTheRenderThreadAndTheFrameIsReadBack)
{
    RunInChildProcess(
        []
        {
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
            BringUpObjectModel(cameratest::CameraTestClasses());
            InitializeRenderManager();
            Screen::MainScreen()->SetBounds(64, 32);
            Screen::MainScreen()->SetScale(1.0f);
            SetSelectedRenderingAPIOverride(3);
            TextureIdMap::Initialize();
            RegisterGraphicsDeviceFactories();
            SetMainDisplayRenderingInitializer(&InitMainDisplayWithOwnWindow);
            auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded));
            ASSERT_NE(client, nullptr);
            ASSERT_TRUE(client->GetWorker()->HasRenderThread());
            SetGfxDevice(client);
            // This thread has no context: the work goes to the one that has.
            EXPECT_EQ(GetCurrentGLESContextForDevice(), nullptr);
            std::thread::id ranOn;
            void* context = nullptr;
            RunOnDisplayDevice(
                [&]
                {
                    ranOn = std::this_thread::get_id();
                    context = GetCurrentGLESContextForDevice();
                });
            EXPECT_NE(ranOn, std::thread::id());
            EXPECT_NE(ranOn, std::this_thread::get_id());
            EXPECT_NE(context, nullptr);

            // Half size: rendered off screen, blitted up at the present.
            RecreateMainDisplaySurface(RenderingSurfaceParams{0, 32, 16, 0, 0, 0});
            OrvexDisplaySurfaceGLES* s = DisplayManager::Instance().mainDisplay()->surfaceGLES();
            EXPECT_NE(s->systemFB, 0u);
            EXPECT_NE(s->targetFB, 0u);
            EXPECT_EQ(s->incompleteFramebuffer, 0);
            const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
            BeginMainDisplayFrame();
            BindDisplayRenderTarget(client->GetBackBufferColorSurface(), client->GetBackBufferDepthSurface());
            client->Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
            EndFrameRenderingOnDisplays();
            PresentDisplays();
            std::vector<uint8_t> rgba;
            int width = 0, height = 0;
            ASSERT_TRUE(ReadMainDisplayPixels(rgba, width, height));
            EXPECT_EQ(width, 64);
            EXPECT_EQ(height, 32);
            for (size_t at : {size_t(0), rgba.size() / 2, rgba.size() - 4})
            {
                EXPECT_EQ(rgba[at], 255) << at;
                EXPECT_EQ(rgba[at + 1], 0) << at;
            }
            EXPECT_EQ(DisplayManager::Instance().presentCount(), 1);

            ShutdownMainDisplay();
            SetMainDisplayRenderingInitializer(nullptr);
            SetGfxDevice(nullptr);
            DeleteGfxDeviceClient(client);
            SetSelectedRenderingAPIOverride(-1);
            CleanupRenderManager();
        });
}
