#pragma once
// The in-app browser: a page or a local file over the paused game, a Done
// button and, on request, back, forward and an action menu. Only web pages
// and files under the application's own folders load; links that another
// application handles are handed to it. Posts nothing to the scripts.
// Main thread.
#include "Platform/OS/WebView.h"

#include <memory>
#include <string>
#include <vector>

extern "C"
{
    void DravikOSWebView_Show(const char* url, bool showControls);
}

// What the browser asks of the device; the defaults are the shell's pause
// switch, the platform's URL opener and the device model.
struct DravikOSWebViewHooks
{
    void (*setPlayerPaused)(bool paused) = nullptr;
    bool (*canOpenURL)(const std::string& url) = nullptr;
    void (*openURL)(const std::string& url) = nullptr;
    bool (*isPad)() = nullptr;
    // "Copy URL" puts the address here.
    void (*setPasteboard)(const std::string& text) = nullptr;
};
// Null restores the defaults.
void SetDravikOSWebViewHooks(const DravikOSWebViewHooks* hooks);

struct DravikBarButton
{
    std::string image; // "web_back", "web_forward", or the system item's name
    bool enabled = true;
};

class DravikOSWebViewController final : public WebViewDelegate
{
public:
    enum class Presentation
    {
        FullScreen,
        FormSheet
    };

    DravikOSWebViewController(const std::string& url, bool showControls);
    ~DravikOSWebViewController();

    void ViewDidLoad();
    void SetupToolbar();
    void UpdateToolbarButtons();
    void OnTouchDone();
    void OnTouchBack();
    void OnTouchForward();
    void OnTouchAction();
    void ActionSheetClickedButtonAtIndex(int index);
    // A link the page opens: true when the browser loads it.
    bool ShouldStartLoadWithRequest(const std::string& url);
    // The page opened a link: asks the above, then loads it.
    void FollowLink(const std::string& url);
    bool ShouldAutorotate() const { return true; }

    void WebViewDidStartLoad() override;
    void WebViewDidFinishLoad() override;
    void WebViewDidFailLoadWithError(const std::string& localizedDescription) override;

    WebView* GetWebView() const { return m_WebView.get(); }
    const std::string& GetRequestedURL() const { return m_RequestedURL; }
    // The address of the page shown (the main document's URL).
    std::string GetCurrentURL() const;
    const std::string& GetTitle() const { return m_Title; }
    const DravikBarButton* GetBackButton() const { return m_BackButton.get(); }
    const DravikBarButton* GetForwardButton() const { return m_ForwardButton.get(); }
    // The toolbar items in order ("" for the spaces) and the bar's state.
    const std::vector<std::string>& GetToolbarItems() const { return m_ToolbarItems; }
    bool IsToolbarHidden() const { return m_ToolbarHidden; }
    // The navigation bar's right button: "Done".
    const std::string& GetRightBarButton() const { return m_RightBarButton; }
    // The open action sheet's title and buttons (cancel first); empty when none.
    const std::vector<std::string>& GetActionSheet() const { return m_ActionSheet; }
    Presentation GetPresentation() const { return m_Presentation; }
    void SetPresentation(Presentation presentation) { m_Presentation = presentation; }

    // Whether the text loads at all, and as which URL: web addresses as they
    // are, existing files under the data root as "file://" URLs.
    static bool ResolveURL(const std::string& text, std::string& url);

private:
    void Load(const std::string& url);
    bool CanGoBack() const { return m_HistoryIndex > 0; }
    bool CanGoForward() const { return m_HistoryIndex + 1 < m_History.size(); }

    std::unique_ptr<WebView> m_WebView;
    std::string m_RequestedURL;
    bool m_ShowControls;
    std::unique_ptr<DravikBarButton> m_BackButton;
    std::unique_ptr<DravikBarButton> m_ForwardButton;
    std::vector<std::string> m_ToolbarItems;
    bool m_ToolbarHidden = true;
    std::string m_RightBarButton;
    std::string m_Title;
    std::vector<std::string> m_ActionSheet;
    std::vector<std::string> m_History;
    size_t m_HistoryIndex = 0;
    Presentation m_Presentation = Presentation::FullScreen;
};

// The browser on screen, or null.
DravikOSWebViewController* GetPresentedDravikOSWebView();
