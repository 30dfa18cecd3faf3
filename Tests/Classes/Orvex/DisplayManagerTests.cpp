// The displays and their manager: screens connecting and disconnecting,
// external displays made on first query, rendering resolutions taking
// effect after a present, the engine's view of the list and the
// programming errors the manager refuses.
#include "Platform/OS/AssertionHandler.h"
#include "Runtime/Platform/iOS/DisplayManager.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

// Drives the display manager through connected and disconnected screens and checks what the engine
// gets to see. A connected screen is listed at once, but its window, view and surface come into
// being when its extents or buffers are first asked for. A new rendering resolution is only noted
// and is applied by the next present. Disconnecting drops the display and moves cameras off its
// buffers. The manager is a single instance shared by the process, so each test sets up its own in
// a child process.
TEST(DisplayManagerTest, ScreensConnectAndDisconnectIntoTheListTheEngineSees)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            DisplayManager& manager = DisplayManager::Instance();
            EXPECT_EQ(GetDisplayCount(), 1);
            // No change is pending yet, so the true read after ConnectScreen comes from that
            // connection.
            EXPECT_FALSE(GetDisplayManager().TakeDisplayChange());
            Screen* external = ConnectScreen(40, 20, 2.0f);
            EXPECT_EQ(GetDisplayCount(), 2);
            EXPECT_TRUE(IsDisplayAvailable(external));
            EXPECT_TRUE(GetDisplayManager().TakeDisplayChange());
            // Handles are the screens, the main one first.
            const std::vector<NativeDisplayHandle> handles = GetDisplayManager().GetDisplayHandles();
            ASSERT_EQ(handles.size(), 2u);
            EXPECT_EQ(handles[1], reinterpret_cast<NativeDisplayHandle>(external));
            // Made on the first query: its own window and view at its
            // scale, a surface without off-screen target.
            EXPECT_EQ(manager.display(external)->surface(), nullptr);
            int width = 0, height = 0;
            GetDisplayExtents(external, &width, &height);
            // The extents are in pixels: 40 x 20 points at scale 2 give 80 x 40.
            EXPECT_EQ(width, 80);
            EXPECT_EQ(height, 40);
            DisplayConnection* connection = manager.display(external);
            ASSERT_NE(connection->view(), nullptr);
            EXPECT_FALSE(connection->window()->IsHidden());
            EXPECT_EQ(connection->surfaceGLES()->targetFB, 0u);
            int engineWidth = 0;
            // The engine's handle is the screen pointer itself, so it reaches the same display.
            // The height may be left out by passing null.
            GetDisplayExtents(handles[1], &engineWidth, nullptr);
            EXPECT_EQ(engineWidth, 80);
            DisconnectScreen(external);
            EXPECT_EQ(GetDisplayCount(), 1);
            EXPECT_FALSE(IsDisplayAvailable(external));
            EXPECT_TRUE(GetDisplayManager().TakeDisplayChange());
        });
}

TEST(DisplayManagerTest, AnExternalRenderingResolutionTakesEffectAfterThatDisplaysPresent)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            Screen* external = ConnectScreen(100, 50, 1.0f);
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            GetDisplayRenderingBuffers(external, &color, &depth);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->width, 100);
            SetDisplayRenderingResolution(external, 50, 25);
            RenderSurfaceBase* before = nullptr;
            // The buffers already handed out must stay valid for the frame in progress, so the old
            // width of 100 is still reported and the change is merely marked as pending.
            GetDisplayRenderingBuffers(external, &before, nullptr);
            EXPECT_EQ(before->width, 100);
            DisplayConnection* connection = DisplayManager::Instance().display(external);
            EXPECT_TRUE(connection->needsRecreateSurface());
            DisplayManager::Instance().present();
            EXPECT_FALSE(connection->needsRecreateSurface());
            RenderSurfaceBase* after = nullptr;
            GetDisplayRenderingBuffers(external, &after, nullptr);
            EXPECT_EQ(after->width, 50);
            EXPECT_EQ(after->height, 25);
            // 50 x 25 no longer matches the 100 x 50 layer, so rendering now goes to an off-screen
            // target that is scaled up when presenting.
            EXPECT_NE(connection->surfaceGLES()->targetFB, 0u);
            // The external display presented through its own layer.
            EXPECT_EQ(connection->view()->GetLayer().GetPresentCount(), 1);
            DisconnectExternalScreens();
        });
}

TEST(DisplayManagerTest, CamerasRenderingIntoADisconnectedDisplayGoBackToTheDefaultTarget)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            Screen* external = ConnectScreen(40, 20, 1.0f);
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            GetDisplayRenderingBuffers(external, &color, &depth);
            Camera* onExternal = NewDisplayTestCamera("external");
            Camera* onMain = NewDisplayTestCamera("main");
            onExternal->SetTargetBuffers(nullptr, 1, &color, depth, nullptr);
            // The second camera is the control: its buffers belong to the main display and must
            // survive the disconnection unchanged.
            RenderSurfaceBase* mainColor = fixture.device->GetBackBufferColorSurface();
            RenderSurfaceBase* mainDepth = fixture.device->GetBackBufferDepthSurface();
            onMain->SetTargetBuffers(nullptr, 1, &mainColor, mainDepth, nullptr);
            DisconnectScreen(external);
            // The old pointers are compared but never followed, since their surfaces went away
            // with the display.
            EXPECT_NE(onExternal->GetTargetColorBuffer(0), color);
            EXPECT_NE(onExternal->GetTargetDepthBuffer(), depth);
            EXPECT_EQ(onMain->GetTargetColorBuffer(0), mainColor);
        });
}

TEST(DisplayManagerTest, TheFrameCallsReachOnlyDisplaysWithASurface)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            Screen* external = ConnectScreen(10, 10, 1.0f);
            // The main display gets its surface here, at the layer's own size because both render
            // dimensions are -1. The external one is never queried and so stays without.
            RecreateMainDisplaySurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
            int visited = 0;
            DisplayManager::Instance().enumerateDisplaysWithBlock([&visited](DisplayConnection*) { ++visited; });
            // Two displays are connected, but the external one has no surface and is passed over.
            EXPECT_EQ(visited, 1);
            PresentDisplays();
            EXPECT_EQ(fixture.view->GetLayer().GetPresentCount(), 1);
            // Neither the enumeration nor the present may build a surface as a side effect.
            EXPECT_EQ(DisplayManager::Instance().display(external)->surface(), nullptr);
            DisconnectExternalScreens();
        });
}

TEST(DisplayManagerTest, ProgrammingErrorsGoToTheAssertionHandler)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            try
            {
                // The fixture has already set up the manager, so this is the second call. The
                // handler throws, and ADD_FAILURE is reached only if the call returns.
                DisplayManager::Initialize();
                ADD_FAILURE() << "a second Initialize went through";
            }
            catch (const AssertionFailure& failure)
            {
                EXPECT_EQ(failure.GetRecord().message, "[DisplayManager Initialize] called after creating handler");
            }
            try
            {
                // The main display is given its window and view from outside, so asking it to
                // create a view is refused.
                DisplayManager::Instance().mainDisplay()->createView(true);
                ADD_FAILURE() << "the main display made a view of its own";
            }
            catch (const AssertionFailure& failure)
            {
                EXPECT_EQ(failure.GetRecord().message,
                          "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
            }
        });
}
