#include "Classes/WebViewController.h"

#include "Platform/Net/UrlConnection.h"
#include "Runtime/Player/PlayerStartup.h"

#include <string>

namespace
{
// One page fetch: the body on success, the layer's message on failure. It
// frees itself (and its connection) after the last report.
class PageFetch final : NetReports
{
public:
    static void Start(const std::string& url, WebPageDone done)
    {
        auto* fetch = new PageFetch(std::move(done));
        fetch->m_Connection = NetCreateRequest(fetch, url, {}, nullptr, 0);
        NetStartConnection(fetch->m_Connection);
    }

private:
    explicit PageFetch(WebPageDone done) : m_Done(std::move(done)) {}
    void OnStatusError(int, const std::string&) override {}
    void OnResponse(int, uint64_t, const std::string&) override {}
    void OnDataReceived(uint64_t, uint64_t) override {}
    void OnUploadProgress(uint64_t, uint64_t) override {}
    void OnFailed(const std::string& message) override { m_Error = message.empty() ? "The page failed." : message; }
    void OnFinished() override
    {
        std::string body;
        if (m_Error.empty())
        {
            const uint8_t* data = NetGetData(m_Connection);
            body.assign(reinterpret_cast<const char*>(data), NetGetDataLength(m_Connection));
        }
        WebPageDone done = std::move(m_Done);
        NetDestroyConnection(m_Connection);
        const std::string error = m_Error;
        delete this;
        if (error.empty())
            done(true, body);
        else
            done(false, error);
    }

    WebPageDone m_Done;
    NetConnection* m_Connection = nullptr;
    std::string m_Error;
};
} // namespace

void InstallUrlLayerPageFetcher()
{
    SetWebPageFetcher([](const std::string& url, WebPageDone done) { PageFetch::Start(url, std::move(done)); });
}

WebViewController::WebViewController() : m_WebView(new WebView), m_CloseButton(new OverlayButton(1))
{
    InstallUrlLayerPageFetcher();
    m_WebView->SetFrame(OverlayRect{0, 16, 320, 432});
    m_WebView->SetBackgroundColor("white");
    m_WebView->SetScalesPageToFit(true);
    m_WebView->SetDelegate(this);
    m_CloseButton->SetFrame(OverlayRect{0, 448, 320, 32});
    m_CloseButton->SetTitle("Close");
    m_CloseButton->SetBackgroundColor("clear");
    m_CloseButton->SetAction([this] { Action(); });
}

WebViewController::~WebViewController()
{
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    m_WebView->SetDelegate(nullptr);
}

void WebViewController::Load(const std::string& address)
{
    // The button goes on last, so it lies above the web view.
    AddToKeyWindow(m_WebView.get());
    AddToKeyWindow(m_CloseButton.get());
    SetStatusBarHidden(false);
    m_WebView->LoadRequest(address);
}

void WebViewController::Action()
{
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    SetStatusBarHidden(true);
    SetPlayerPauseState(0);
}

std::string WebViewController::ErrorPage(const std::string& localizedDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + localizedDescription +
           "</font></center></html>";
}

void WebViewController::WebViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_WebView->LoadHTMLString(ErrorPage(localizedDescription));
}
