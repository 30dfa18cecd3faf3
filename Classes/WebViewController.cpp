/*
 * Runs a page view with its Close button over the game, and paints the key window's overlays in
 * software on top of the rendered frame. The controller installs a page fetcher in which each
 * request is a self-deleting PageFetch that answers through one callback. For drawing, control
 * runs from CompositeKeyWindowOverlays, which reads the window back, through
 * BlendKeyWindowOverlays to PaintKeyWindowOverlays, which fills a transparent picture view by
 * view. All text shares one FreeType face, so its pixel size has to be set before each view's text
 * is measured or drawn.
 */
#include "Classes/WebViewController.h"

#include "Platform/Net/UrlConnection.h"
#include "Platform/OS/FontCatalog.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/Player/PlayerStartup.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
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
        // The connection is stored before it is started, because OnFinished reads its data and
        // destroys it through m_Connection.
        fetch->m_Connection = NetCreateRequest(fetch, url, {}, nullptr, 0);
        NetStartConnection(fetch->m_Connection);
    }

private:
    explicit PageFetch(WebPageDone done) : m_Done(std::move(done)) {}
    void OnStatusError(int, const std::string&) override {}
    void OnResponse(int, uint64_t, const std::string&) override {}
    void OnDataReceived(uint64_t, uint64_t) override {}
    void OnUploadProgress(uint64_t, uint64_t) override {}
    // m_Error doubles as the failure flag that OnFinished tests, so an empty message is replaced
    // by a text of its own.
    void OnFailed(const std::string& message) override { m_Error = message.empty() ? "The page failed." : message; }
    // Ends the fetch. An empty m_Error means success; otherwise the body is not read at all and
    // the message is passed on.
    void OnFinished() override
    {
        std::string body;
        if (m_Error.empty())
        {
            const uint8_t* data = NetGetData(m_Connection);
            // The bytes are copied out here, since the connection that supplies them is destroyed
            // before the callback runs.
            body.assign(reinterpret_cast<const char*>(data), NetGetDataLength(m_Connection));
        }
        // Callback and message move to locals because the object is gone after "delete this".
        // Calling done last also lets it start another fetch without meeting this one.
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
    // The fetcher is in place before Load can ask for a page.
    InstallUrlLayerPageFetcher();
    // The two frames adjoin: the web view covers y 16 to 448 and the button 448 to 480, both 320
    // points wide.
    m_WebView->SetFrame(OverlayRect{0, 16, 320, 432});
    m_WebView->SetBackgroundColor("white");
    m_WebView->SetScalesPageToFit(true);
    m_WebView->SetDelegate(this);
    m_CloseButton->SetFrame(OverlayRect{0, 448, 320, 32});
    m_CloseButton->SetTitle("Close");
    m_CloseButton->SetBackgroundColor("clear");
    // The captured pointer stays valid for as long as the controller owns the button, and the
    // controller cannot be copied.
    m_CloseButton->SetAction([this] { Action(); });
}

WebViewController::~WebViewController()
{
    // The key window's list holds plain pointers, so both views leave it before the unique_ptr
    // members free them.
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

// The views are only taken off the window, not freed, so Load can put them up again later.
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

// Reached through the delegate set in the constructor. Both views stay up, so the Close button
// still works on the error page.
void WebViewController::WebViewDidFailLoadWithError(const std::string& localizedDescription)
{
    m_WebView->LoadHTMLString(ErrorPage(localizedDescription));
}

namespace
{
// The overlays' one face, opened at the first paint (null: no font found,
// the views are drawn without text).
FT_Face OverlayFace()
{
    // The library and face live until the process ends. The statics have no lock, so painting
    // belongs on one thread.
    static FT_Library s_Library = nullptr;
    static FT_Face s_Face = nullptr;
    static bool s_Tried = false;
    if (s_Tried)
        return s_Face;
    // Set before the attempt, so a failed search is remembered as null and not repeated at every
    // paint.
    s_Tried = true;
    if (FT_Init_FreeType(&s_Library) != 0)
        return nullptr;
    for (const char* family : {"DejaVu Sans", "Liberation Sans"})
    {
        OSFontDescriptor font;
        if (OSFontCatalogMatch(family, 0, font) && FT_New_Face(s_Library, font.path.c_str(), 0, &s_Face) == 0)
            break;
        // Clears the result of a failed open, so that running out of families returns null.
        s_Face = nullptr;
    }
    return s_Face;
}

// Half-open pixel box: x0 and y0 are inside, x1 and y1 are just outside.
struct PixelRect
{
    int x0, y0, x1, y1;
};

// Rounds the edges, not the size, so adjoining frames stay adjoined at any scale. At scale 1.5 the
// web view ends at 448 * 1.5 = 672 and the button starts at 672. Clamping to the image keeps later
// pixel loops within the buffer.
PixelRect ToPixels(const OverlayRect& frame, float scale, const OverlayImage& image)
{
    const auto at = [scale](float v) { return int(std::lround(v * scale)); };
    return PixelRect{std::clamp(at(frame.x), 0, image.width), std::clamp(at(frame.y), 0, image.height),
                     std::clamp(at(frame.x + frame.width), 0, image.width),
                     std::clamp(at(frame.y + frame.height), 0, image.height)};
}

// Straight-alpha "over" of one colour at coverage alpha.
void Blend(OverlayImage& image, int x, int y, uint32_t rgb, uint8_t alpha)
{
    // Besides saving work, this keeps out above zero for the division below.
    if (alpha == 0)
        return;
    uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    const float a = alpha / 255.0f, below = p[3] / 255.0f;
    const float out = a + below * (1.0f - a);
    const uint8_t source[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    // Each side counts by its own alpha. 0x007AFF at alpha 128 over opaque white gives out = 1 and
    // the colour 127, 188, 255; over an empty pixel it gives the pure blue with alpha 128.
    for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(std::lround((source[c] * a + p[c] * below * (1.0f - a)) / out));
    p[3] = uint8_t(std::lround(out * 255.0f));
}

// Decodes UTF-8 for FreeType's character lookup.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end of the text becomes one '?', and
        // decoding resumes at the next byte.
        if (length == 0 || i + size_t(length) > text.size())
        {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives
        // 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        out.push_back(code);
        i += size_t(length);
    }
    return out;
}

// Width in whole pixels at the face's current size; FreeType counts in 1/64 pixel, hence the
// shift. A glyph that fails to load takes no room. The call overwrites the face's single glyph
// slot.
int Advance(FT_Face face, uint32_t code)
{
    return FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0 ? int(face->glyph->advance.x >> 6) : 0;
}

void DrawGlyph(OverlayImage& image, const PixelRect& clip, FT_Face face, uint32_t code, int penX, int baseline,
               uint32_t rgb)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // bitmap_top counts upwards from the baseline while image rows count downwards, so it is
    // subtracted.
    const int left = penX + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const int x = left + int(column), y = top + int(row);
            // Blend checks no bounds; this test is what keeps its index inside the image.
            if (x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1)
                Blend(image, x, y, rgb, bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
        }
}

// Words wrapped to the box, from its top-left corner.
void DrawWrapped(OverlayImage& image, const PixelRect& box, FT_Face face, const std::string& text, uint32_t rgb)
{
    const int lineHeight = int(face->size->metrics.height >> 6);
    // The baseline sits one ascender below the top edge, so the first line's glyphs start inside
    // the box.
    int baseline = box.y0 + int(face->size->metrics.ascender >> 6);
    int penX = box.x0;
    const std::vector<uint32_t> codes = CodePoints(text);
    const int space = Advance(face, ' ');
    for (size_t i = 0; i < codes.size();)
    {
        size_t end = i;
        int width = 0;
        while (end < codes.size() && codes[end] != ' ')
            width += Advance(face, codes[end++]);
        // A word that would cross the right edge starts a new line: in a box from 0 to 100, a 40
        // pixel word at pen 70 would end at 110. At the line's start it stays put, so a word wider
        // than the box is clipped instead of wrapping forever.
        if (penX > box.x0 && penX + width > box.x1)
        {
            penX = box.x0;
            baseline += lineHeight;
        }
        for (; i < end; ++i)
        {
            DrawGlyph(image, box, face, codes[i], penX, baseline, rgb);
            penX += Advance(face, codes[i]);
        }
        // Spaces move the pen but never wrap by themselves; the next word decides.
        for (; i < codes.size() && codes[i] == ' '; ++i)
            penX += space;
    }
}

void DrawCentred(OverlayImage& image, const PixelRect& box, FT_Face face, const std::string& text, uint32_t rgb)
{
    const std::vector<uint32_t> codes = CodePoints(text);
    int width = 0;
    for (uint32_t code : codes)
        width += Advance(face, code);
    const int ascender = int(face->size->metrics.ascender >> 6);
    // FreeType's descender is negative below the baseline, so it is negated into a height.
    const int descender = int(-(face->size->metrics.descender >> 6));
    int penX = box.x0 + (box.x1 - box.x0 - width) / 2;
    // Centres the ascender-to-descender span. In a 64 pixel high box with ascender 32 and
    // descender 8 the baseline is at 44, leaving 12 pixels above and below.
    const int baseline = box.y0 + (box.y1 - box.y0 + ascender - descender) / 2;
    for (uint32_t code : codes)
    {
        DrawGlyph(image, box, face, code, penX, baseline, rgb);
        penX += Advance(face, code);
    }
}

// A rounded-rect button's title: the system's tint blue.
constexpr uint32_t kButtonTitleColor = 0x007AFF;
} // namespace

bool PaintKeyWindowOverlays(int width, int height, float scale, OverlayImage& image)
{
    const std::vector<OverlayView*>& views = GetKeyWindowOverlays();
    if (views.empty() || width < 1 || height < 1)
        return false;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    FT_Face face = OverlayFace();
    // Views are painted in list order, so a later one covers an earlier one.
    for (OverlayView* view : views)
    {
        const PixelRect box = ToPixels(view->GetFrame(), scale, image);
        // White is the one background that is filled; any other name, such as the button's
        // "clear", leaves the pixels as they are.
        if (view->GetBackgroundColor() == "white")
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x)
                    Blend(image, x, y, 0xFFFFFF, 255);
        if (face == nullptr)
            continue;
        if (auto* web = dynamic_cast<WebView*>(view))
        {
            // The text is 16 points high, 32 pixels at scale 2, and never below one pixel.
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.0f, 16.0f * scale)));
            const int margin = int(std::lround(8.0f * scale));
            const PixelRect inner{box.x0 + margin, box.y0 + margin, box.x1 - margin, box.y1 - margin};
            DrawWrapped(image, inner, face, web->GetVisibleText(), web->GetTextColor());
        }
        else if (auto* button = dynamic_cast<OverlayButton*>(view))
        {
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.0f, 17.0f * scale)));
            DrawCentred(image, box, face, button->GetTitle(), kButtonTitleColor);
        }
    }
    return true;
}

namespace
{
// Pixels per point: the overlays' points are the main screen's.
float OverlayScale(int width)
{
    const Screen* screen = Screen::MainScreen();
    const float points = screen != nullptr ? screen->GetBounds().width : 0.0f;
    return points > 0.0f ? float(width) / points : 1.0f;
}
} // namespace

bool BlendKeyWindowOverlays(uint8_t* rgba, int width, int height)
{
    OverlayImage image;
    if (!PaintKeyWindowOverlays(width, height, OverlayScale(width), image))
        return false;
    for (int y = 0; y < height; ++y)
    {
        // The overlay picture starts at the top and the GL pixels at the bottom: with height 480,
        // row 0 takes overlay row 479.
        const uint8_t* over = &image.rgba[size_t(height - 1 - y) * size_t(width) * 4];
        uint8_t* under = &rgba[size_t(y) * size_t(width) * 4];
        for (int x = 0; x < width * 4; x += 4)
        {
            const unsigned a = over[x + 3];
            // Integer mix in which 127 rounds to nearest. With alpha 0 the colour underneath comes
            // out unchanged.
            for (int c = 0; c < 3; ++c)
                under[x + c] = uint8_t((over[x + c] * a + under[x + c] * (255 - a) + 127) / 255);
            under[x + 3] = 255;
        }
    }
    return true;
}

void CompositeKeyWindowOverlays(GLApiGLES& api, int width, int height)
{
    if (GetKeyWindowOverlays().empty() || width < 1 || height < 1 || api.gl.glBlitFramebuffer == nullptr)
        return;
    // The window's pixels under the overlays, blended here and put back.
    // Bound behind the state cache, which gets its bindings back at the end.
    auto& gl = api.gl;
    // Four bytes per pixel, matching the RGBA read below.
    std::vector<uint8_t> window(size_t(width) * size_t(height) * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    BlendKeyWindowOverlays(window.data(), width, height);
    GLint boundTexture = 0;
    // The texture binding is asked from GL itself, to be put back once the temporary texture is
    // gone.
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0, framebuffer = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The blit copies between framebuffers, so the blended pixels are wrapped in a texture
    // attached to a temporary one.
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The temporary framebuffer is unbound before it is deleted.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    // Draw and read bindings are restored separately, as the cache keeps one for each; otherwise
    // later cached calls would assume bindings that GL no longer has.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, api.GetBoundFramebuffer(0));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, api.GetBoundFramebuffer(1));
}
