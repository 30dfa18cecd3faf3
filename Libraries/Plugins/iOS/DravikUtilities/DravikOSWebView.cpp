#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSWebView.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{

std::string s_Pasteboard;

void DefaultPause(bool paused)
{
    SetPlayerPaused(paused);
}

// The platform opens what it has a handler for: every scheme but the
// browser's own reaches the application layer's journal.
bool DefaultCanOpen(const std::string&)
{
    return true;
}

void DefaultOpen(const std::string& url)
{
    OpenURLWithPlatform(url.c_str());
}

void DefaultPasteboard(const std::string& text)
{
    s_Pasteboard = text;
}

DravikOSWebViewHooks Defaults()
{
    DravikOSWebViewHooks hooks;
    hooks.setPlayerPaused = &DefaultPause;
    hooks.canOpenURL = &DefaultCanOpen;
    hooks.openURL = &DefaultOpen;
    hooks.isPad = &DravikUtilities_IsPad;
    hooks.setPasteboard = &DefaultPasteboard;
    return hooks;
}

DravikOSWebViewHooks s_Hooks = Defaults();
std::unique_ptr<DravikOSWebViewController> s_Presented;

void Log(const std::string& line)
{
    DravikUtilities_Log(("DravikOSWebView: " + line).c_str());
}

std::string LowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return std::string();
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Schemes that run code or carry a document in the address itself: never
// loaded and never handed on.
bool IsScriptScheme(const std::string& scheme)
{
    return scheme == "javascript" || scheme == "vbscript" || scheme == "data" || scheme == "blob";
}

// An existing regular file inside the data root, symbolic links resolved.
bool IsOwnFile(const std::string& path, std::string& canonical)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(PlatformGetDataRoot(), error);
    if (error || root.empty())
        return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (mismatch.first != root.end())
        return false;
    canonical = file.string();
    return true;
}

std::string FilePathOf(const std::string& url)
{
    return url.substr(std::string("file://").size());
}

} // namespace

void SetDravikOSWebViewHooks(const DravikOSWebViewHooks* hooks)
{
    const DravikOSWebViewHooks defaults = Defaults();
    s_Hooks = hooks ? *hooks : defaults;
    if (!s_Hooks.setPlayerPaused)
        s_Hooks.setPlayerPaused = defaults.setPlayerPaused;
    if (!s_Hooks.canOpenURL)
        s_Hooks.canOpenURL = defaults.canOpenURL;
    if (!s_Hooks.openURL)
        s_Hooks.openURL = defaults.openURL;
    if (!s_Hooks.isPad)
        s_Hooks.isPad = defaults.isPad;
    if (!s_Hooks.setPasteboard)
        s_Hooks.setPasteboard = defaults.setPasteboard;
}

DravikOSWebViewController* GetPresentedDravikOSWebView()
{
    return s_Presented.get();
}

bool DravikOSWebViewController::ResolveURL(const std::string& text, std::string& url)
{
    const std::string scheme = LowerScheme(text);
    if (scheme == "http" || scheme == "https")
    {
        url = text;
        return true;
    }
    std::string path;
    if (scheme == "file" && text.rfind("file://", 0) == 0 && IsOwnFile(FilePathOf(text), path))
    {
        url = "file://" + path;
        return true;
    }
    if (IsOwnFile(text, path))
    {
        url = "file://" + path;
        return true;
    }
    return false;
}

DravikOSWebViewController::DravikOSWebViewController(const std::string& url, bool showControls)
    : m_RequestedURL(url), m_ShowControls(showControls)
{
}

DravikOSWebViewController::~DravikOSWebViewController()
{
    // A load still running is dropped with the view.
    if (m_WebView)
        m_WebView->SetDelegate(nullptr);
}

void DravikOSWebViewController::ViewDidLoad()
{
    SetupToolbar();
    m_RightBarButton = "Done";
    m_WebView = std::make_unique<WebView>();
    m_WebView->SetDelegate(this);
    m_WebView->SetScalesPageToFit(true);
    std::string url;
    if (ResolveURL(m_RequestedURL, url))
        Load(url);
}

void DravikOSWebViewController::SetupToolbar()
{
    m_ToolbarItems.clear();
    if (!m_ShowControls)
    {
        m_ToolbarHidden = true;
        return;
    }
    m_BackButton = std::make_unique<DravikBarButton>(DravikBarButton{"web_back", true});
    m_ForwardButton = std::make_unique<DravikBarButton>(DravikBarButton{"web_forward", true});
    m_ToolbarItems = {"web_back", "", "web_forward", "", "Action"};
    m_ToolbarHidden = false;
}

void DravikOSWebViewController::UpdateToolbarButtons()
{
    if (!m_ShowControls || !m_BackButton || !m_ForwardButton)
        return;
    m_ForwardButton->enabled = CanGoForward();
    m_BackButton->enabled = CanGoBack();
}

void DravikOSWebViewController::OnTouchDone()
{
    if (s_Presented.get() != this)
        return;
    // The controller goes with the presentation: keep it alive to the end
    // of this call.
    std::unique_ptr<DravikOSWebViewController> self = std::move(s_Presented);
    s_Hooks.setPlayerPaused(false);
}

void DravikOSWebViewController::OnTouchBack()
{
    if (!CanGoBack())
        return;
    --m_HistoryIndex;
    m_WebView->LoadRequest(m_History[m_HistoryIndex]);
}

void DravikOSWebViewController::OnTouchForward()
{
    if (!CanGoForward())
        return;
    ++m_HistoryIndex;
    m_WebView->LoadRequest(m_History[m_HistoryIndex]);
}

std::string DravikOSWebViewController::GetCurrentURL() const
{
    return m_History.empty() ? std::string() : m_History[m_HistoryIndex];
}

void DravikOSWebViewController::OnTouchAction()
{
    m_ActionSheet = {GetCurrentURL(), "Cancel", "Open in Safari", "Copy URL"};
}

void DravikOSWebViewController::ActionSheetClickedButtonAtIndex(int index)
{
    m_ActionSheet.clear();
    const std::string url = GetCurrentURL();
    if (index == 0)
        s_Hooks.openURL(url);
    else if (index == 1)
        s_Hooks.setPasteboard(url);
}

bool DravikOSWebViewController::ShouldStartLoadWithRequest(const std::string& url)
{
    UpdateToolbarButtons();
    std::string resolved;
    const std::string scheme = LowerScheme(url);
    if (scheme == "http" || scheme == "https" || scheme == "file")
    {
        if (ResolveURL(url, resolved))
            return true;
        Log("refused " + url);
        return false;
    }
    if (scheme.empty() || IsScriptScheme(scheme) || !s_Hooks.canOpenURL(url))
    {
        Log("refused " + url);
        return false;
    }
    if (m_WebView)
        m_WebView->SetDelegate(nullptr);
    s_Hooks.openURL(url);
    OnTouchDone();
    return false;
}

void DravikOSWebViewController::FollowLink(const std::string& url)
{
    if (!ShouldStartLoadWithRequest(url))
        return;
    std::string resolved;
    ResolveURL(url, resolved);
    Load(resolved);
}

void DravikOSWebViewController::Load(const std::string& url)
{
    if (!m_History.empty())
        m_History.resize(m_HistoryIndex + 1);
    m_History.push_back(url);
    m_HistoryIndex = m_History.size() - 1;
    m_WebView->LoadRequest(url);
}

void DravikOSWebViewController::WebViewDidStartLoad()
{
    m_Title = "Loading...";
    UpdateToolbarButtons();
}

void DravikOSWebViewController::WebViewDidFinishLoad()
{
    m_Title = m_WebView->GetTitle();
    UpdateToolbarButtons();
}

void DravikOSWebViewController::WebViewDidFailLoadWithError(const std::string&)
{
    WebViewDidFinishLoad();
}

extern "C" void DravikOSWebView_Show(const char* url, bool showControls)
{
    const std::string text = url ? url : "";
    std::string resolved;
    if (!DravikOSWebViewController::ResolveURL(text, resolved))
    {
        Log("refused " + text);
        return;
    }
    systemui::ShowWebView(text, showControls);
    s_Hooks.setPlayerPaused(true);
    auto controller = std::make_unique<DravikOSWebViewController>(text, showControls);
    if (s_Hooks.isPad())
        controller->SetPresentation(DravikOSWebViewController::Presentation::FormSheet);
    // A second call replaces an open browser, as a new presentation would.
    s_Presented = std::move(controller);
    s_Presented->ViewDidLoad();
}
