#pragma once
// A web view over the game: it fetches a page through the page fetcher (the
// shell installs one over the URL layer, which sits above this layer) and
// keeps the document and its title; a journal records what it loaded and
// showed, for tests. Views laid onto the key window go on one overlay list
// (above the engine view), with a close button type beside the web view.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Fetches the page and later calls done once, on the main thread, with
// true and the document or false and the failure's description.
using WebPageDone = std::function<void(bool ok, const std::string& documentOrError)>;
using WebPageFetcher = std::function<void(const std::string& url, WebPageDone done)>;
// Null: every load fails.
void SetWebPageFetcher(WebPageFetcher fetcher);

struct OverlayRect
{
    float x = 0, y = 0, width = 0, height = 0;
};

class OverlayView
{
public:
    virtual ~OverlayView();
    const OverlayRect& GetFrame() const { return m_Frame; }
    void SetFrame(const OverlayRect& frame) { m_Frame = frame; }
    // White or clear, as the owner set it.
    const std::string& GetBackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const std::string& color) { m_Background = color; }
    bool IsOnKeyWindow() const;
    // Off the key window; nothing when it is not on it.
    void RemoveFromSuperview();

private:
    OverlayRect m_Frame;
    std::string m_Background;
};

class WebViewDelegate
{
public:
    virtual void WebViewDidStartLoad() = 0;
    virtual void WebViewDidFinishLoad() = 0;
    virtual void WebViewDidFailLoadWithError(const std::string& localizedDescription) = 0;

protected:
    ~WebViewDelegate() = default;
};

class WebView final : public OverlayView
{
public:
    WebView();
    ~WebView() override;
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_ScalesPageToFit; }

    // Starts fetching; an earlier load still running is dropped. The
    // delegate hears the start at once and the end from the URL layer's pump.
    void LoadRequest(const std::string& url);
    // Shows the text as the document at once.
    void LoadHTMLString(const std::string& html);
    bool IsLoading() const { return m_Loading; }

    const std::string& GetDocument() const { return m_Document; }
    // The text of the document's first <title>, or empty.
    const std::string& GetTitle() const { return m_Title; }
    // The document's text without markup, as the windowed view shows it.
    std::string GetVisibleText() const;
    // The text colour the document asks for (its first font colour:
    // "red", "blue", "green", "white"; black otherwise), as RGB.
    uint32_t GetTextColor() const;
    // "load <url>", "show <title or first text>", "fail <description>".
    const std::vector<std::string>& GetJournal() const { return m_Journal; }

private:
    void Show(const std::string& document);

    WebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    bool m_Loading = false;
    // Answers of loads dropped since (a newer load, the view gone) are ignored.
    std::shared_ptr<unsigned> m_Generation;
    std::string m_Document;
    std::string m_Title;
    std::vector<std::string> m_Journal;
};

class OverlayButton final : public OverlayView
{
public:
    // 1: a rounded rectangle.
    explicit OverlayButton(int type) : m_Type(type) {}
    int GetType() const { return m_Type; }
    void SetTitle(const std::string& title) { m_Title = title; }
    const std::string& GetTitle() const { return m_Title; }
    // The action for touch-up-inside.
    void SetAction(std::function<void()> action) { m_Action = std::move(action); }
    // A tap on the button: runs the action.
    void TouchUpInside();

private:
    int m_Type;
    std::string m_Title;
    std::function<void()> m_Action;
};

// The key window's overlay views, bottom first.
void AddToKeyWindow(OverlayView* view);
const std::vector<OverlayView*>& GetKeyWindowOverlays();
// The topmost overlay whose frame holds the point (screen points), or null.
OverlayView* KeyWindowOverlayAt(float x, float y);

// The status bar's visibility; shown while a web page is up.
// Kept here until the view controllers' status bar exists.
void SetStatusBarHidden(bool hidden);
bool IsStatusBarHidden();
