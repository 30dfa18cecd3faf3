// GUI styles come from skin data and scripts: any field values measure to
// finite sizes and draw on the null device without dividing by zero or
// allocating by them.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace
{
// Decodes the input into a style, a text and a rectangle, checks that every measured size is
// finite, then draws them on the null device. Text requests are answered by a stub source that
// works out sizes from the character count and checks the arguments it is handed. The device, the
// texture and the text source are set up once and shared by all inputs, while style and content
// are built anew for each. A failed check aborts.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Measures like a font of 10 points per character, 12 per line.
class FuzzTextSource final : public IGUITextSource
{
public:
    CachedTextMesh* GetTextMesh(const std::u16string& text, TextRenderingPrivate::Font*, int, float wrapWidth, bool,
                                ColorRGBA32, float, int fontSize, int, Vector2f& size) override
    {
        // Whatever the style held, its values must be bounded before they get here: a font size of
        // 501 or an infinite wrap width aborts.
        Check(std::isfinite(wrapWidth) && fontSize >= 0 && fontSize <= 500);
        const float width = 10.0f * float(text.size());
        // The floor of one character's width keeps tiny wrap widths from giving huge line counts.
        // Five characters wrapped at 20 take ceil(50 / 20) = 3 lines, so the size is 20 by 36; at
        // 0.001 they take 5 lines.
        const float lines = wrapWidth > 0 ? std::ceil(width / std::max(wrapWidth, 10.0f)) : 1.0f;
        size = Vector2f(wrapWidth > 0 ? std::min(width, wrapWidth) : width, 12.0f * lines);
        return nullptr;
    }
};

FuzzTextSource g_Text;
Texture2D* g_Texture = nullptr;

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    template <class T> T Next()
    {
        T value{};
        // A value that doesn't fit whole in the remaining bytes stays zero, and the cursor moves
        // on all the same.
        if (m_At + sizeof(T) <= m_Size)
            std::memcpy(&value, m_Data + m_At, sizeof(T));
        m_At += sizeof(T);
        return value;
    }
    // The cursor may stand past the end after a short read, where a plain subtraction would wrap
    // to a huge count.
    size_t Left() const { return m_At < m_Size ? m_Size - m_At : 0; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

void ReadOffset(Reader& in, RectOffset& offset)
{
    offset.left = in.Next<int32_t>();
    offset.right = in.Next<int32_t>();
    offset.top = in.Next<int32_t>();
    offset.bottom = in.Next<int32_t>();
}

void CheckSize(const Vector2f& size)
{
    Check(std::isfinite(size.x) && std::isfinite(size.y));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Static, because the device stays in use after this function returns.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    // The texture classes must be registered before the texture below is created.
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    g_Texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    g_Texture->InitTexture(16, 16, kTexFormatRGBA32);
    SetGUITextSource(&g_Text);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The fixed fields take 105 bytes, so fifteen are left for the text: seven zero characters and
    // one unused byte.
    std::vector<uint8_t> plain(120, 0);
    OrvexFuzzAddSeed(corpus, plain);
    std::vector<uint8_t> busy(160, 0);
    // Twelve numbers fill padding, border and overflow; the last four are font size, font style,
    // alignment and image position.
    const int32_t values[] = {2, 2, 1, 1, 3, 3, 3, 3, -5, 7, 0, 1, 1, 0, 1, 1};
    std::memcpy(busy.data(), values, sizeof(values));
    const float sizes[] = {-20, 1e30f, 40, 0};
    std::memcpy(busy.data() + sizeof(values), sizes, sizeof(sizes));
    for (size_t i = 96; i < busy.size(); ++i)
        busy[i] = uint8_t('a' + i % 26);
    OrvexFuzzAddSeed(corpus, busy);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    GUIStyle style;
    ReadOffset(in, style.padding);
    ReadOffset(in, style.border);
    ReadOffset(in, style.overflow);
    style.fontSize = in.Next<int32_t>();
    style.fontStyle = in.Next<int32_t>();
    style.alignment = in.Next<int32_t>();
    style.imagePosition = in.Next<int32_t>();
    style.textClipping = in.Next<int32_t>();
    // One byte holds eight switches; the upper four are used only when drawing.
    const uint8_t flags = in.Next<uint8_t>();
    style.wordWrap = (flags & 1) != 0;
    style.richText = (flags & 2) != 0;
    const bool withImage = (flags & 4) != 0;
    const bool withBackground = (flags & 8) != 0;
    // The floats are raw bits, so NaN and infinities get into the style too.
    style.fixedWidth = in.Next<float>();
    style.fixedHeight = in.Next<float>();
    style.contentOffset.x = in.Next<float>();
    style.contentOffset.y = in.Next<float>();
    const float width = in.Next<float>();
    Rectf position(in.Next<float>(), in.Next<float>(), in.Next<float>(), in.Next<float>());
    if (withBackground)
        for (GUIStyleState& state : style.states)
            state.background.instanceID = g_Texture->GetInstanceID();

    GUIContent content;
    // Two bytes make a character, an odd last byte is dropped, and any 16-bit value may occur,
    // lone surrogates included.
    const size_t units = std::min<size_t>(in.Left() / 2, 256);
    for (size_t i = 0; i < units; ++i)
        content.text.push_back(char16_t(in.Next<uint16_t>()));
    content.image = withImage ? g_Texture : nullptr;

    CheckSize(CalcSize(style, content));
    Check(std::isfinite(CalcHeight(style, content, width)));
    float minWidth = 0, maxWidth = 0;
    CalcMinMaxWidth(style, content, minWidth, maxWidth);
    Check(std::isfinite(minWidth) && std::isfinite(maxWidth));

    IMGUIState& gui = GetIMGUIState();
    Event repaint;
    repaint.type = kGUIRepaint;
    // The event has to be set first, since both clip calls go through gui.currentEvent.
    SetGUIEvent(gui, repaint);
    GUIClipBegin(gui.clip, *gui.currentEvent, 1);
    gui.enabled = (flags & 16) == 0;
    DrawStyle(style, position, content, (flags & 32) != 0, (flags & 64) != 0, (flags & 128) != 0, false);
    DoLabel(position, content, style);
    DoButton(position, content, style);
    GUIClipEnd(gui.clip, *gui.currentEvent);
    // The GUI state outlives this input, so a disabled flag would carry over into the next one.
    gui.enabled = true;
    return 0;
}
