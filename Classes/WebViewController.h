#pragma once
// Shows one web page over the running game: a web view on the key window
// with a full-width "Close" strip under it. A page that fails to load is
// replaced by a short error page; Close takes both views off, hides the
// status bar and sets the player running. The layout is fixed in points.
#include "Platform/OS/WebView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WebViewController final : private WebViewDelegate
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Puts both views on the key window, shows the status bar and loads the
    // address. The engine's pause state is the caller's.
    void Load(const std::string& address);
    // The Close button's action.
    void Action();

    WebView& GetWebView() { return *m_WebView; }
    OverlayButton& GetCloseButton() { return *m_CloseButton; }

    // "<html><center><font size=+5 color='red'>An error occurred:<br>%@</font></center></html>".
    static std::string ErrorPage(const std::string& localizedDescription);

private:
    void WebViewDidStartLoad() override {}
    void WebViewDidFinishLoad() override {}
    void WebViewDidFailLoadWithError(const std::string& localizedDescription) override;

    std::unique_ptr<WebView> m_WebView;
    std::unique_ptr<OverlayButton> m_CloseButton;
};

// The page fetcher over the URL layer that the controller installs.
void InstallUrlLayerPageFetcher();

// The key window's overlays as a windowed run shows them: white web views
// with their page's text wrapped in its colour, buttons with their title.
// Pixels RGBA with straight alpha, top row first; 0 alpha where nothing is.
struct OverlayImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
// False (image untouched) when no overlay is up. Scale: pixels per point.
bool PaintKeyWindowOverlays(int width, int height, float scale, OverlayImage& image);
// Blends the overlays over RGBA pixels of that size (bottom row first, as
// GL reads them); false (pixels untouched) when no overlay is up.
bool BlendKeyWindowOverlays(uint8_t* rgba, int width, int height);
// Puts the overlays over the window's back buffer (framebuffer 0 of the
// current context), between the frame's blit and the swap.
class GLApiGLES;
void CompositeKeyWindowOverlays(GLApiGLES& api, int width, int height);
