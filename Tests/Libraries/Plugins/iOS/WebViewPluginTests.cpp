/*
 * Checks which addresses the in-app browser opens, how its controls behave and which links it
 * hands to the system. Hooks stand in for the device and write each effect into one shared list,
 * so tests can compare both the effects and their order. A fetcher answers each page at once with
 * a title made from its address, so the title shows what was loaded without any waiting. Opening
 * pauses the player and closing resumes it, so tests that look at the list clear it first.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSWebView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Shared by all the recording hooks, so the order of entries is the order of effects, such as
// "open ..." before "pause 0".
std::vector<std::string> s_Device;
bool s_IsPad = false;

void RecordPause(bool paused)
{
    s_Device.push_back(paused ? "pause 1" : "pause 0");
}
bool CanOpenStoreOnly(const std::string& url)
{
    return url.rfind("itms-apps:", 0) == 0 || url.rfind("mailto:", 0) == 0;
}
void RecordOpen(const std::string& url)
{
    s_Device.push_back("open " + url);
}
// Reads the flag on each call, so a test can change the device between two browsers.
bool IsPad()
{
    return s_IsPad;
}
void RecordPasteboard(const std::string& text)
{
    s_Device.push_back("copy " + text);
}

class WebViewPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Device.clear();
        s_IsPad = false;
        systemui::Reset();
        DravikOSWebViewHooks hooks;
        hooks.setPlayerPaused = &RecordPause;
        hooks.canOpenURL = &CanOpenStoreOnly;
        hooks.openURL = &RecordOpen;
        hooks.isPad = &IsPad;
        hooks.setPasteboard = &RecordPasteboard;
        SetDravikOSWebViewHooks(&hooks);
        SetWebPageFetcher([](const std::string& url, WebPageDone done)
                          { done(true, "<html><title>page " + url + "</title>text</html>"); });
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        // Refusals are compared with the whole log, so older entries must go first.
        DravikPlugins::TakeSystemLogEntries();
        std::filesystem::create_directories(m_Root.Root() + "/Documents");
        // One page lies in the application's Documents folder and the other outside the data root.
        // Both exist, so refusing the second is a matter of its place and not of a missing file.
        std::ofstream(m_Root.Root() + "/Documents/help.html") << "<title>Help</title>";
        std::ofstream(m_Root.Folder() + "/outside.html") << "<title>Outside</title>";
    }
    void TearDown() override
    {
        // Close the browser while the hooks are still installed, because closing calls the pause
        // hook.
        if (DravikOSWebViewController* open = GetPresentedDravikOSWebView())
            open->OnTouchDone();
        SetWebPageFetcher(nullptr);
        SetDravikOSWebViewHooks(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
    // For addresses the browser accepts; a refused one presents nothing to refer to.
    DravikOSWebViewController& Open(const std::string& url, bool controls)
    {
        DravikOSWebView_Show(url.c_str(), controls);
        EXPECT_NE(GetPresentedDravikOSWebView(), nullptr) << url;
        return *GetPresentedDravikOSWebView();
    }

    // Constructed before SetUp writes into it and destroyed after TearDown has closed the browser.
    TemporaryDataRoot m_Root;
};

TEST_F(WebViewPluginTest, OpensWebAddressesAndOwnFilesAndRefusesEverythingElse)
{
    const std::string own = m_Root.Root() + "/Documents/help.html";
    // The browser loads the resolved path, which can differ from the one passed in when the
    // temporary folder is reached through a symbolic link.
    const std::string canonicalOwn = std::filesystem::canonical(own).string();
    struct Case
    {
        std::string text;
        std::string loaded; // empty: refused
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1/news", "http://127.0.0.1/news"},
        {"HTTPS://127.0.0.1/help", "HTTPS://127.0.0.1/help"},
        // A web address is never looked up as a file.
        {"http:" + own, "http:" + own},
        {own, "file://" + canonicalOwn},
        {"file://" + own, "file://" + canonicalOwn},
        {m_Root.Root() + "/Documents/missing.html", ""},
        {m_Root.Root() + "/Documents/../../outside.html", ""},
        {m_Root.Folder() + "/outside.html", ""},
        {"/etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"itms-apps://store.example.invalid/app/id1", ""},
        {"news page", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        s_Device.clear();
        systemui::ClearJournal();
        DravikOSWebView_Show(c.text.c_str(), false);
        DravikOSWebViewController* open = GetPresentedDravikOSWebView();
        // A refusal must leave no trace on the device or in the system interface, just one log
        // line with the text as it was passed in.
        if (c.loaded.empty())
        {
            EXPECT_EQ(open, nullptr) << c.text;
            EXPECT_TRUE(s_Device.empty()) << c.text;
            EXPECT_TRUE(systemui::TakeJournal().empty()) << c.text;
            EXPECT_EQ(DravikPlugins::TakeSystemLogEntries(),
                      (std::vector<std::string>{"DravikOSWebView: refused " + c.text}));
            continue;
        }
        ASSERT_NE(open, nullptr) << c.text;
        EXPECT_EQ(open->GetRequestedURL(), c.text);
        EXPECT_EQ(open->GetWebView()->GetJournal().front(), "load " + c.loaded);
        EXPECT_EQ(open->GetTitle(), "page " + c.loaded);
        EXPECT_EQ(s_Device, (std::vector<std::string>{"pause 1"}));
        open->OnTouchDone();
        EXPECT_EQ(GetPresentedDravikOSWebView(), nullptr);
        EXPECT_EQ(s_Device, (std::vector<std::string>{"pause 1", "pause 0"}));
    }
}

TEST_F(WebViewPluginTest, ControlsToolbarAndPresentationFollowTheRequestAndTheDevice)
{
    DravikOSWebViewController& bare = Open("https://127.0.0.1/a", false);
    EXPECT_TRUE(bare.IsToolbarHidden());
    EXPECT_TRUE(bare.GetToolbarItems().empty());
    EXPECT_EQ(bare.GetBackButton(), nullptr);
    EXPECT_EQ(bare.GetRightBarButton(), "Done");
    EXPECT_EQ(bare.GetPresentation(), DravikOSWebViewController::Presentation::FullScreen);
    EXPECT_TRUE(bare.ShouldAutorotate());

    // Changed while the first browser is still presented; the next one picks its presentation by
    // the new value and takes the first one's place.
    s_IsPad = true;
    DravikOSWebViewController& full = Open("https://127.0.0.1/a", true);
    EXPECT_EQ(full.GetPresentation(), DravikOSWebViewController::Presentation::FormSheet);
    EXPECT_FALSE(full.IsToolbarHidden());
    EXPECT_EQ(full.GetToolbarItems(), (std::vector<std::string>{"web_back", "", "web_forward", "", "Action"}));
    EXPECT_FALSE(full.GetBackButton()->enabled);
    EXPECT_FALSE(full.GetForwardButton()->enabled);

    // Back and forward walk the pages the links opened.
    full.FollowLink("https://127.0.0.1/b");
    EXPECT_TRUE(full.GetBackButton()->enabled);
    // From a to b and back to a: nothing lies behind a, so back turns off, and b lies ahead, so
    // forward turns on.
    full.OnTouchBack();
    EXPECT_EQ(full.GetCurrentURL(), "https://127.0.0.1/a");
    EXPECT_EQ(full.GetTitle(), "page https://127.0.0.1/a");
    EXPECT_TRUE(full.GetForwardButton()->enabled);
    EXPECT_FALSE(full.GetBackButton()->enabled);
    full.OnTouchForward();
    EXPECT_EQ(full.GetCurrentURL(), "https://127.0.0.1/b");

    full.OnTouchAction();
    // The sheet begins with the current page, b, not the address first requested. Button indexes
    // skip that heading: 0 is "Cancel", 1 "Open in Safari" and 2 "Copy URL".
    EXPECT_EQ(full.GetActionSheet(),
              (std::vector<std::string>{"https://127.0.0.1/b", "Cancel", "Open in Safari", "Copy URL"}));
    s_Device.clear();
    // Cancel records nothing, which is why three clicks leave two entries.
    full.ActionSheetClickedButtonAtIndex(0);
    full.ActionSheetClickedButtonAtIndex(1);
    full.ActionSheetClickedButtonAtIndex(2);
    // The system browser leaves this one open and the player paused.
    EXPECT_EQ(s_Device, (std::vector<std::string>{"open https://127.0.0.1/b", "copy https://127.0.0.1/b"}));
    EXPECT_EQ(GetPresentedDravikOSWebView(), &full);
}

TEST_F(WebViewPluginTest, LinksForAnotherApplicationCloseTheBrowserAndScriptOrForeignLinksAreRefused)
{
    const std::string own = m_Root.Root() + "/Documents/help.html";
    DravikOSWebViewController& browser = Open("https://127.0.0.1/a", true);
    DravikPlugins::TakeSystemLogEntries();
    // The last link names another application, but the can-open hook rejects its scheme, so it is
    // refused like the script, data and foreign file links.
    for (const std::string link :
         {"javascript:document.cookie", "data:text/html,hi", "file:///etc/passwd", "unknown-app://x"})
    {
        s_Device.clear();
        EXPECT_FALSE(browser.ShouldStartLoadWithRequest(link)) << link;
        EXPECT_TRUE(s_Device.empty()) << link;
        EXPECT_EQ(DravikPlugins::TakeSystemLogEntries(),
                  (std::vector<std::string>{"DravikOSWebView: refused " + link}));
    }
    // Web links and the application's own files load in place, and asking about them does not
    // close the browser.
    EXPECT_TRUE(browser.ShouldStartLoadWithRequest("http://127.0.0.1/b"));
    EXPECT_TRUE(browser.ShouldStartLoadWithRequest("file://" + own));
    EXPECT_EQ(GetPresentedDravikOSWebView(), &browser);

    s_Device.clear();
    browser.FollowLink("itms-apps://store.example.invalid/app/id42");
    EXPECT_EQ(GetPresentedDravikOSWebView(), nullptr);
    // The link is handed over before the browser closes and the player resumes. No second pause
    // appears because the list was cleared after opening.
    EXPECT_EQ(s_Device, (std::vector<std::string>{"open itms-apps://store.example.invalid/app/id42", "pause 0"}));
}

} // namespace
