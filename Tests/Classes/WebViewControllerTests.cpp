#include "Classes/WebViewController.h"

#include "Platform/Net/UrlConnection.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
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
        SetStatusBarHidden(true);
        ResetNetworkMode();
    }
    bool PumpUntilLoaded(WebView& view)
    {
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
    const std::vector<std::string> expected = {"load " + server.Url("/page"), "show Hi", "load " + server.Url("/page"),
                                               "show Hi"};
    EXPECT_EQ(web.GetJournal(), expected);
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheErrorPageAndCloseStillWorks)
{
    SetNetworkMode(NetworkMode::kOff);
    WebViewController controller;
    controller.Load("http://127.0.0.1:1/none");
    WebView& web = controller.GetWebView();
    ASSERT_TRUE(PumpUntilLoaded(web));
    const std::string page = web.GetDocument();
    EXPECT_EQ(page, WebViewController::ErrorPage("The network is off (network.mode is off)."));
    EXPECT_NE(page.find("color='red'>An error occurred:<br>The network is off"), std::string::npos);
    EXPECT_TRUE(OnWindow(web));
    controller.GetCloseButton().TouchUpInside();
    EXPECT_FALSE(OnWindow(web));
}
