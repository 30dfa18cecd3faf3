/*
 * Keeps the list of views laid over the key window and loads pages into a web view. The overlay
 * list holds plain pointers in back-to-front order, and a view takes itself off it when destroyed.
 * A load passes from LoadRequest through the installed fetcher to a completion callback, which
 * stores the document through Show and then tells the delegate. A shared generation counter ties
 * each answer to the load that asked for it, so a late answer to a superseded load changes
 * nothing. The fetcher has to be installed before the first load, or that load fails at once.
 */
#include "Platform/OS/WebView.h"

#include <algorithm>
#include <cctype>

namespace
{
std::vector<OverlayView*>& Overlays()
{
    static std::vector<OverlayView*> views;
    return views;
}
WebPageFetcher& Fetcher()
{
    static WebPageFetcher fetcher;
    return fetcher;
}
bool s_StatusBarHidden = true;

// Works byte by byte and keeps the length, so an offset found in the lowered copy is valid in the
// original text; Show relies on that to cut the title out with its own case.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

void SetWebPageFetcher(WebPageFetcher fetcher)
{
    Fetcher() = std::move(fetcher);
}

void AddToKeyWindow(OverlayView* view)
{
    if (view == nullptr)
        return;
    // Taking the view off first keeps it from being listed twice and moves a view added again to
    // the top.
    view->RemoveFromSuperview();
    Overlays().push_back(view);
}

const std::vector<OverlayView*>& GetKeyWindowOverlays()
{
    return Overlays();
}

void SetStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

bool IsStatusBarHidden()
{
    return s_StatusBarHidden;
}

OverlayView::~OverlayView()
{
    RemoveFromSuperview();
}

OverlayView* KeyWindowOverlayAt(float x, float y)
{
    const auto& views = Overlays();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        const OverlayRect& frame = (*it)->GetFrame();
        // The right and bottom edges are outside, so abutting frames do not both claim a point and
        // a zero-sized frame holds none.
        if (x >= frame.x && y >= frame.y && x < frame.x + frame.width && y < frame.y + frame.height)
            return *it;
    }
    return nullptr;
}

bool OverlayView::IsOnKeyWindow() const
{
    const auto& views = Overlays();
    return std::find(views.begin(), views.end(), this) != views.end();
}

void OverlayView::RemoveFromSuperview()
{
    auto& views = Overlays();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void OverlayButton::TouchUpInside()
{
    if (m_Action)
        m_Action();
}

WebView::WebView() : m_Generation(std::make_shared<unsigned>(0)) {}

WebView::~WebView()
{
    // Loads still out find a newer generation and drop their answer.
    ++*m_Generation;
}

void WebView::LoadRequest(const std::string& url)
{
    const unsigned generation = ++*m_Generation;
    // Held weakly so that a pending fetch does not keep the counter alive; a failed lock means the
    // view is gone, and the callback returns before it touches this.
    std::weak_ptr<unsigned> current = m_Generation;
    m_Loading = true;
    m_Journal.push_back("load " + url);
    if (m_Delegate)
        m_Delegate->WebViewDidStartLoad();
    auto done = [this, current, generation](bool ok, const std::string& documentOrError)
    {
        const auto live = current.lock();
        if (!live || *live != generation)
            return;
        // Cleared before the delegate is called, so the delegate already sees the load as over and
        // may start another.
        m_Loading = false;
        if (!ok)
        {
            m_Journal.push_back("fail " + documentOrError);
            if (m_Delegate)
                m_Delegate->WebViewDidFailLoadWithError(documentOrError);
            return;
        }
        Show(documentOrError);
        if (m_Delegate)
            m_Delegate->WebViewDidFinishLoad();
    };
    if (!Fetcher())
    {
        done(false, "The page could not be fetched.");
        return;
    }
    Fetcher()(url, done);
}

void WebView::LoadHTMLString(const std::string& html)
{
    // Makes a pending fetch stale, so its answer cannot replace this text later; the delegate is
    // not called.
    ++*m_Generation;
    m_Loading = false;
    Show(html);
}

void WebView::Show(const std::string& document)
{
    m_Document = document;
    m_Title.clear();
    const std::string lower = Lower(document);
    const size_t open = lower.find("<title>");
    if (open != std::string::npos)
    {
        const size_t close = lower.find("</title>", open + 7);
        // 7 is the length of the opening tag. With the tag at 0, the title Hi and the closing tag
        // at 9, this takes 9 - 0 - 7 = 2 characters from 7.
        if (close != std::string::npos)
            m_Title = document.substr(open + 7, close - open - 7);
    }
    const std::string text = GetVisibleText();
    m_Journal.push_back("show " + (m_Title.empty() ? text : m_Title));
}

std::string WebView::GetVisibleText() const
{
    std::string text;
    bool inTag = false;
    for (char c : m_Document)
    {
        if (c == '<')
            inTag = true;
        else if (c == '>')
        {
            // A closed tag becomes one space, so words in neighbouring elements stay apart: bold
            // Hi followed by italic you reads "Hi you".
            if (inTag && !text.empty() && text.back() != ' ')
                text.push_back(' ');
            inTag = false;
        }
        else if (!inTag)
            text.push_back(c == '\n' ? ' ' : c);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

uint32_t WebView::GetTextColor() const
{
    const std::string lower = Lower(m_Document);
    const size_t at = lower.find("color=");
    if (at == std::string::npos)
        return 0x000000;
    size_t start = at + 6;
    if (start < lower.size() && (lower[start] == '\'' || lower[start] == '"'))
        ++start;
    size_t end = start;
    // Stops at the first non-letter, so a numeric colour gives an empty name and falls through to
    // black.
    while (end < lower.size() && std::isalpha(static_cast<unsigned char>(lower[end])))
        ++end;
    const std::string name = lower.substr(start, end - start);
    static const struct
    {
        const char* name;
        uint32_t rgb;
    } kColors[] = {{"red", 0xFF0000}, {"blue", 0x0000FF}, {"green", 0x008000}, {"white", 0xFFFFFF}};
    for (const auto& color : kColors)
        if (name == color.name)
            return color.rgb;
    return 0x000000;
}
