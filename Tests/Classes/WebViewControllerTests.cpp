/*
 * Drives a web view controller against a loopback HTTP server and checks the overlays on the key
 * window as a list, as painted pixels and as press targets. Load puts the page up with the close
 * button above it and shows the status bar; a touch-up on the button takes both off and hides the
 * bar. Tests pump the network until the load ends before they look at the content. The last two
 * leave the controller out and lay a bare web view over a green frame, first in memory, then in a
 * GL window. Overlays, status bar and screen bounds outlive a single test object, so the order of
 * set-up and removal matters.
 */
#include "Classes/WebViewController.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Platform/Net/UrlConnection.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Matches by address, so an equal-looking view elsewhere in the list does not count.
bool OnWindow(OverlayView& view)
{
    const auto& views = GetKeyWindowOverlays();
    return std::find(views.begin(), views.end(), &view) != views.end();
}

class WebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetNetworkMode(NetworkMode::kLoopback); }
    void TearDown() override
    {
        // Load shows the status bar and only the close button hides it, so a test that stops at a
        // failed ASSERT would leave it showing. TearDown runs even then.
        SetStatusBarHidden(true);
        ResetNetworkMode();
    }
    bool PumpUntilLoaded(WebView& view)
    {
        // IsLoading is tested first, so a load that has already ended is not pumped at all. After
        // the guard's 60 seconds the loop gives up and the result is false, which fails the
        // caller's ASSERT instead of hanging.
        for (PumpDeadline guard; view.IsLoading() && guard.Pending();)
            NetPump(5);
        return !view.IsLoading();
    }
    LoopbackHttpServer server;
};
} // namespace

TEST_F(WebViewControllerTest, ShowsThePageAndClosesAndShowsAgain)
{
    server.Route("/page", LoopbackRoute::Body("<html><title>Hi</title><body>Some <b>text</b></body></html>"));
    WebViewController controller;
    WebView& web = controller.GetWebView();
    OverlayButton& close = controller.GetCloseButton();
    EXPECT_FALSE(OnWindow(web));
    EXPECT_EQ(close.GetTitle(), "Close");
    EXPECT_EQ(close.GetFrame().y, 448.0f);
    EXPECT_TRUE(web.GetScalesPageToFit());

    controller.Load(server.Url("/page"));
    const auto& views = GetKeyWindowOverlays();
    // Must be an ASSERT: with fewer than two views the unsigned size() - 2 below would wrap and
    // index far outside the list.
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[views.size() - 2], &web); // the button lies above
    EXPECT_EQ(views.back(), &close);
    EXPECT_FALSE(IsStatusBarHidden());
    ASSERT_TRUE(PumpUntilLoaded(web));
    EXPECT_EQ(web.GetTitle(), "Hi");
    EXPECT_EQ(web.GetVisibleText(), "Hi Some text");

    close.TouchUpInside();
    EXPECT_FALSE(OnWindow(web));
    EXPECT_FALSE(OnWindow(close));
    EXPECT_TRUE(IsStatusBarHidden());
    close.TouchUpInside(); // views already off: only the status bar and pause steps again

    controller.Load(server.Url("/page"));
    EXPECT_TRUE(OnWindow(web));
    EXPECT_TRUE(OnWindow(close));
    ASSERT_TRUE(PumpUntilLoaded(web));
    // One journal spans both loads, as the same web view is reused. Closing adds no entry of its
    // own.
    const std::vector<std::string> expected = {"load " + server.Url("/page"), "show Hi", "load " + server.Url("/page"),
                                               "show Hi"};
    EXPECT_EQ(web.GetJournal(), expected);
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheErrorPageAndCloseStillWorks)
{
    // Set before Load, so the failure reported is the network mode's and not a refused connection.
    SetNetworkMode(NetworkMode::kOff);
    WebViewController controller;
    controller.Load("http://127.0.0.1:1/none");
    WebView& web = controller.GetWebView();
    ASSERT_TRUE(PumpUntilLoaded(web));
    const std::string page = web.GetDocument();
    EXPECT_EQ(page, WebViewController::ErrorPage("The network is off (network.mode is off)."));
    // Checks the markup by literal text as well, since the comparison above takes its expected
    // value from the controller's own ErrorPage.
    EXPECT_NE(page.find("color='red'>An error occurred:<br>The network is off"), std::string::npos);
    EXPECT_TRUE(OnWindow(web));
    controller.GetCloseButton().TouchUpInside();
    EXPECT_FALSE(OnWindow(web));
}

namespace
{
struct Pixel
{
    uint8_t r, g, b, a;
};

// Rows are stored top first, four bytes a pixel, with no bounds check. In a 640 wide image (4, 40)
// starts at byte (40 * 640 + 4) * 4 = 102416.
Pixel At(const OverlayImage& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Pixels of the box whose colour passes the test.
template <class Test> int Count(const OverlayImage& image, int x0, int y0, int x1, int y1, Test test)
{
    // x1 and y1 are exclusive, so boxes that share an edge count no pixel twice.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(At(image, x, y)) ? 1 : 0;
    return n;
}
} // namespace

TEST_F(WebViewControllerTest, TheWindowShowsTheErrorPageInRedAndTheCloseTitleOverTheGame)
{
    OverlayImage image;
    EXPECT_FALSE(PaintKeyWindowOverlays(320, 480, 1.0f, image)) << "nothing up, nothing drawn";

    SetNetworkMode(NetworkMode::kOff);
    WebViewController controller;
    controller.Load("http://127.0.0.1:1/none");
    ASSERT_TRUE(PumpUntilLoaded(controller.GetWebView()));
    EXPECT_EQ(controller.GetWebView().GetTextColor(), 0xFF0000u);
    // Two pixels a point: the page's points y 16..448 become rows 32..896, and the button's strip
    // below it rows 896..960.
    ASSERT_TRUE(PaintKeyWindowOverlays(640, 960, 2.0f, image));

    // Red text blended over white keeps red at 255 while green and blue fall, so the limit of 120
    // counts only pixels a little over half covered.
    const auto red = [](Pixel p) { return p.a == 255 && p.r > 200 && p.g < 120 && p.b < 120; };
    const auto white = [](Pixel p) { return p.a == 255 && p.r == 255 && p.g == 255 && p.b == 255; };
    const auto clear = [](Pixel p) { return p.a == 0; };
    const auto tinted = [](Pixel p) { return p.a > 128 && p.b > 200 && p.r < 100; };
    // Above the page (points y 0..16): the game shows through.
    EXPECT_EQ(Count(image, 0, 0, 640, 32, clear), 640 * 32);
    // The page: white, with the failure's text in red at its top.
    EXPECT_TRUE(white(At(image, 4, 40)));
    EXPECT_GT(Count(image, 0, 32, 640, 400, red), 200);
    EXPECT_EQ(Count(image, 0, 600, 640, 896, red), 0) << "the short text stays at the top";
    // The strip: clear, with the blue title in its middle only.
    EXPECT_TRUE(clear(At(image, 4, 900)));
    EXPECT_GT(Count(image, 240, 896, 400, 960, tinted), 50);
    EXPECT_EQ(Count(image, 0, 896, 200, 960, tinted), 0);

    // A press on the strip finds the button; on the page, the web view.
    EXPECT_EQ(KeyWindowOverlayAt(160, 460), &controller.GetCloseButton());
    // Hits are asked for in points, not in the doubled pixels above: y 460 lies in the strip, 100
    // on the page and 8 above both.
    EXPECT_EQ(KeyWindowOverlayAt(160, 100), &controller.GetWebView());
    EXPECT_EQ(KeyWindowOverlayAt(160, 8), nullptr);
    controller.GetCloseButton().TouchUpInside();
    EXPECT_FALSE(PaintKeyWindowOverlays(640, 960, 2.0f, image));
}

// A run without a window puts the overlays over the frames it captures, as
// the screen shows them: pixels bottom row first, in the screen's points.
TEST(WebViewWindowTest, TheOverlaysGoOverAFramesPixelsWithoutAWindow)
{
    Screen::MainScreen()->SetBounds(160, 90);
    const int width = 320, height = 180; // two pixels a point
    std::vector<uint8_t> frame(size_t(width) * height * 4, 0);
    // Starts at the second byte of each RGBA pixel, so only green is set and alpha stays 0.
    for (size_t i = 1; i < frame.size(); i += 4)
        frame[i] = 255; // the game's frame: all green
    const std::vector<uint8_t> game = frame;
    EXPECT_FALSE(BlendKeyWindowOverlays(frame.data(), width, height)) << "nothing up";
    EXPECT_EQ(frame, game);

    WebView page;
    // 45 points are 90 pixel rows. With the bottom row first they are rows 90..179, so row 179 is
    // the page's and row 0 is not.
    page.SetFrame(OverlayRect{0, 0, 160, 45}); // the screen's top half
    page.SetBackgroundColor("white");
    AddToKeyWindow(&page);
    EXPECT_TRUE(BlendKeyWindowOverlays(frame.data(), width, height));
    // The key window's list outlives this local view, so the view is taken off before the test
    // ends.
    page.RemoveFromSuperview();
    const auto pixel = [&](int x, int y) { return &frame[(size_t(y) * width + size_t(x)) * 4]; };
    EXPECT_EQ(pixel(10, height - 1)[0], 255) << "the top row is the page's";
    EXPECT_EQ(pixel(10, height - 1)[2], 255);
    EXPECT_EQ(pixel(10, 0)[0], 0) << "the bottom row is still the game's";
    EXPECT_EQ(pixel(10, 0)[1], 255);
    Screen::MainScreen()->SetBounds(1280, 720);
}

TEST(WebViewWindowTest, TheOverlaysGoOverTheWindowsFrameBeforeTheSwap)
{
    // Set before the child opens its window, because SDL chooses its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    RunInChildProcess(
        []
        {
            // A failed ASSERT returns from this lambda only; the child then prints the failure and
            // exits with 1, which fails the test in the parent.
            ASSERT_TRUE(GLESPlatform::OpenWindow("Orvex", 320, 480, 2));
            GLApiGLES api;
            api.Initialize(2);
            int width = 0, height = 0;
            GLESPlatform::BindWindowFramebuffer(width, height);
            ASSERT_EQ(width, 320);
            // The game's frame: all green.
            api.gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            api.gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            api.gl.glClear(GL_COLOR_BUFFER_BIT);
            // Whatever the set-up's queries left behind is not the overlay's.
            while (api.gl.glGetError() != GL_NO_ERROR)
            {
            }
            // Bounds equal to the window's size make one point one pixel here.
            Screen::MainScreen()->SetBounds(320, 480);

            WebView page;
            page.SetFrame(OverlayRect{0, 16, 320, 432});
            page.SetBackgroundColor("white");
            page.LoadHTMLString("<html>Hello</html>");
            AddToKeyWindow(&page);
            CompositeKeyWindowOverlays(api, width, height);
            // The error flags were drained above, so an error found now comes from the drawing
            // since then.
            EXPECT_EQ(api.gl.glGetError(), GLenum(GL_NO_ERROR));
            api.gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Rows bottom first: the page's bottom half, then the strip
            // above the page (points y 0..16).
            uint8_t inside[4] = {}, above[4] = {};
            // Row 100 from the bottom is y 379 from the top, within the page's 16..448; row 470 is
            // y 9, above it.
            api.gl.glReadPixels(300, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
            api.gl.glReadPixels(300, 470, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, above);
            EXPECT_EQ(inside[0], 255);
            EXPECT_EQ(inside[1], 255);
            EXPECT_EQ(above[0], 0) << "the game shows where no overlay is";
            EXPECT_EQ(above[1], 255);
            // Taken off while the window and its GL context still exist.
            page.RemoveFromSuperview();
            GLESPlatform::CloseWindow();
        });
    unsetenv("SDL_VIDEODRIVER");
}
