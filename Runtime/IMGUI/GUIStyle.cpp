/*
 * Measures and draws styled boxes of text and image, and runs the label and button controls built
 * on them. The size methods and DrawStyle work on a sanitized copy of the style and get their text
 * from StyleTextMesh, which asks the current text source. DrawStyle picks a state, draws its
 * background, lays out the content and draws image and text inside the visible rect kept in the
 * shared IMGUI state. DoLabel acts on repaint alone, while DoButton also follows the mouse through
 * the hot control. Built-in font, skin and text material are looked up once and remembered until
 * ResetGUIStyleLookups.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/RenderLoops/GUITexture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

using TextRenderingPrivate::Font;

namespace
{
// Floats hold whole numbers exactly up to 16777216, so rects within this limit still round to
// exact pixels.
constexpr float kMaxExtent = 100000.0f;
// Two offsets add up to at most 200000, so the int sums in Horizontal and Vertical can't overflow.
constexpr int kMaxOffset = 100000;
constexpr int kStyleMaxFontSize = 500;
constexpr int kHideFlags = 61;
constexpr int kSkinClassID = 114;

// The default source, which passes requests on to the text rendering module. No module, no font or
// empty text gives a null mesh and a zero size, so measuring still works with just image and
// padding.
class ModuleTextSource final : public IGUITextSource
{
public:
    CachedTextMesh* GetTextMesh(const std::u16string& text, Font* font, int anchor, float wrapWidth, bool richText,
                                ColorRGBA32 color, float renderScale, int fontSize, int fontStyle,
                                Vector2f& size) override
    {
        size = Vector2f(0, 0);
        TextRendering::ITextRendering* module = GetTextRenderingInterface();
        if (module == nullptr || font == nullptr || text.empty())
            return nullptr;
        // char16_t and uint16_t have the same width, so the cast changes only the pointer type and
        // the length stays in UTF-16 units.
        CachedTextMesh* mesh =
            module->GetCachedTextMesh(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), font, anchor, 3,
                                      wrapWidth, 16, 1, richText, true, color, renderScale, fontSize, fontStyle);
        if (mesh != nullptr)
            size = Vector2f(mesh->GetBounds().width, mesh->GetBounds().height);
        return mesh;
    }
};

ModuleTextSource g_ModuleText;
IGUITextSource* g_TextSource = nullptr;
int g_DefaultFont = 0;
bool g_BuiltinFontLooked = false;
PPtr<Font> g_BuiltinFont;
bool g_SkinLooked = false;
int g_DefaultSkin = 0;
GUIDrawRecord g_Record;

struct TextMaterial
{
    bool tried = false;
    PPtr<Material> material;
};
TextMaterial g_TextMaterial;

// NaN and infinities become 0, not one of the limits. For fixed sizes 0 means automatic, so an
// infinite fixedWidth counts as not set. The ranges passed in must contain 0.
float Finite(float value, float low, float high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

void ClampOffset(RectOffset& offset)
{
    offset.left = std::clamp(offset.left, -kMaxOffset, kMaxOffset);
    offset.right = std::clamp(offset.right, -kMaxOffset, kMaxOffset);
    offset.top = std::clamp(offset.top, -kMaxOffset, kMaxOffset);
    offset.bottom = std::clamp(offset.bottom, -kMaxOffset, kMaxOffset);
}

float Horizontal(const RectOffset& offset)
{
    return float(offset.left + offset.right);
}
float Vertical(const RectOffset& offset)
{
    return float(offset.top + offset.bottom);
}

Vector2f ImageSize(const GUIContent& content)
{
    if (content.image == nullptr)
        return Vector2f(0, 0);
    return Vector2f(float(content.image->GetDataWidth()), float(content.image->GetDataHeight()));
}

bool HasBackground(const GUIStyleState& state)
{
    return GetStateBackground(state) != nullptr;
}

// The text mesh of a style for a content width (0: no wrap).
CachedTextMesh* StyleTextMesh(const GUIStyle& style, const GUIContent& content, float width, ColorRGBA32 color,
                              Vector2f& size)
{
    size = Vector2f(0, 0);
    if (style.imagePosition == kImageOnly || content.text.empty())
        return nullptr;
    Font* font = GetStyleFont(style);
    float wrap = 0;
    if (style.wordWrap)
    {
        // A left image takes its full width, before any shrinking, out of the wrap width: 200 wide
        // content with a 40 wide image wraps at 160.
        wrap = width;
        if (style.imagePosition == kImageLeft && content.image != nullptr)
            wrap -= ImageSize(content).x;
        wrap = std::max(wrap, 0.0f);
    }
    // Only dynamic fonts are asked for the style's size and style; other fonts get 0 for both.
    const bool dynamic = font != nullptr && font->IsDynamic();
    return GetGUITextSource().GetTextMesh(content.text, font, style.alignment, wrap, style.richText, color,
                                          GetIMGUIState().pixelsPerPoint, dynamic ? style.fontSize : 0,
                                          dynamic ? style.fontStyle : 0, size);
}

ColorRGBA32 ToColor32(const ColorRGBAf& color)
{
    // Rounds to nearest, so 0.5 gives 128 and 1 gives 255. The clamp and the finite check come
    // first because converting a float that doesn't fit the integer type is undefined in C++.
    auto byte = [](float value)
    { return std::uint8_t(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f : 0.0f); };
    return ColorRGBA32(byte(color.r), byte(color.g), byte(color.b), byte(color.a));
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

Material* GetGUITextClipMaterial()
{
    if (!g_TextMaterial.tried)
    {
        // Set before the search, so a missing shader isn't looked for again with each text.
        g_TextMaterial.tried = true;
        Object* object = GetBuiltInResourceTable().Find(kClassIDShader, "Internal-GUITextureClipText.shader");
        if (object != nullptr && object->IsDerivedFromClass(kClassIDShader))
            g_TextMaterial.material =
                PPtr<Material>(Material::CreateMaterial(static_cast<Shader*>(object), kHideFlags));
    }
    return g_TextMaterial.material.Dereference();
}

void DrawTextMesh(CachedTextMesh& mesh, Font& font, const Rectf& rect, const ColorRGBAf& color)
{
    // Recorded before the checks below, so the record also counts text that can't be drawn for
    // lack of a device, material or mesh.
    ++g_Record.textCount;
    g_Record.textColor = color;
    g_Record.lastTextRect = rect;
    GfxDevice* device = GetUncheckedGfxDevice();
    Material* material = GetGUITextClipMaterial();
    ShaderPassContext* context = GetShaderPassContext();
    if (device == nullptr || material == nullptr || context == nullptr || mesh.GetMesh() == nullptr)
        return;
    static const FastPropertyName kColor{"_Color"};
    static const FastPropertyName kMainTex{"_MainTex"};
    if (material->GetPropertySheet() == nullptr)
        material->BuildProperties();
    // White, because the text colour was already passed in when the mesh was requested; a tint
    // here would apply it a second time.
    material->SetColor(kColor, ColorRGBAf(1, 1, 1, 1));
    material->SetTexture(kMainTex, font.GetTexture());
    // Both matrices are saved here and put back after the last pass, so later drawing finds what
    // it had.
    const Matrix4x4f view = device->GetViewMatrix();
    const Matrix4x4f world = device->GetWorldMatrix();
    const Vector2f origin = mesh.GetTextOrigin(rect);
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(origin.x, origin.y, 0));
    // Moves the mesh to its place on screen. The GUI matrix sits in the projection, so replacing
    // the view doesn't lose it.
    device->SetViewMatrix(translation);
    for (int pass = 0, passes = material->GetPassCount(); pass < passes; ++pass)
        if (const VertexChannelBindings* channels = material->SetPass(pass, *context))
            DrawUtil::DrawMeshRaw(*channels, *mesh.GetMesh(), 0);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
}

// Image and text rectangles inside the content rectangle.
void PlaceContent(int imagePosition, const Rectf& area, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
                  Rectf& textRect)
{
    // An image larger than its room shrinks uniformly, never grows.
    auto fit = [](Vector2f size, float width, float height)
    {
        if (size.x <= 0 || size.y <= 0)
            return Vector2f(0, 0);
        // A 64 x 32 image in a 32 x 32 room gets min(1, 0.5, 1) and becomes 32 x 16. Negative room
        // counts as 0, so the image vanishes instead of flipping.
        const float scale = std::min({1.0f, std::max(width, 0.0f) / size.x, std::max(height, 0.0f) / size.y});
        return Vector2f(std::floor(size.x * scale + 0.5f), std::floor(size.y * scale + 0.5f));
    };
    imageRect = textRect = Rectf(area.x, area.y, 0, 0);
    switch (imagePosition)
    {
    case kImageLeft:
    {
        // Text has first claim on the width. In a 100 x 20 area with 80 wide text, a 40 x 20 image
        // has 20 left, shrinks to 20 x 10 and sits 5 down; the text starts at 20 and is 80 wide.
        const Vector2f image = fit(imageSize, area.width - textSize.x, area.height);
        imageRect = Rectf(area.x, area.y + (area.height - image.y) * 0.5f, image.x, image.y);
        textRect = Rectf(area.x + image.x, area.y, std::max(area.width - image.x, 0.0f), area.height);
        break;
    }
    case kImageAbove:
    {
        // The same rule turned upright: the text height is set aside first and the image gets the
        // rest, centred across the width.
        const Vector2f image = fit(imageSize, area.width, area.height - textSize.y);
        imageRect = Rectf(area.x + (area.width - image.x) * 0.5f, area.y, image.x, image.y);
        textRect = Rectf(area.x, area.y + image.y, area.width, std::max(area.height - image.y, 0.0f));
        break;
    }
    case kImageOnly:
    {
        const Vector2f image = fit(imageSize, area.width, area.height);
        imageRect =
            Rectf(area.x + (area.width - image.x) * 0.5f, area.y + (area.height - image.y) * 0.5f, image.x, image.y);
        break;
    }
    default:
        // imageRect keeps its zero size, which makes DrawStyle skip the image.
        textRect = area;
        break;
    }
}
} // namespace

// Gives write access to one offset by index: 0 border, 1 margin, 2 padding, 3 overflow. An index
// below the range picks border. The reference is valid as long as the style is.
RectOffset& GetStyleOffset(GUIStyle& style, int index)
{
    RectOffset* offsets[] = {&style.border, &style.margin, &style.padding, &style.overflow};
    return *offsets[std::clamp(index, 0, kGUIStyleOffsetCount - 1)];
}

// The source is neither copied nor owned, so it must stay alive until it is replaced. Null brings
// the module source back.
void SetGUITextSource(IGUITextSource* source)
{
    g_TextSource = source;
}

IGUITextSource& GetGUITextSource()
{
    return g_TextSource != nullptr ? *g_TextSource : g_ModuleText;
}

// Returns a copy with sizes, offsets and mode fields forced into range and leaves the caller's
// style as it is. The layout switches below therefore see imagePosition within 0 to 3.
GUIStyle SanitizedStyle(const GUIStyle& style)
{
    GUIStyle out = style;
    ClampOffset(out.border);
    ClampOffset(out.margin);
    ClampOffset(out.padding);
    ClampOffset(out.overflow);
    out.fixedWidth = Finite(out.fixedWidth, 0, kMaxExtent);
    out.fixedHeight = Finite(out.fixedHeight, 0, kMaxExtent);
    out.fontSize = std::clamp(out.fontSize, 0, kStyleMaxFontSize);
    out.fontStyle = std::clamp(out.fontStyle, 0, 3);
    out.alignment = std::clamp(out.alignment, 0, 8);
    out.textClipping = std::clamp(out.textClipping, 0, 1);
    out.imagePosition = std::clamp(out.imagePosition, 0, 3);
    out.contentOffset.x = Finite(out.contentOffset.x, -kMaxExtent, kMaxExtent);
    out.contentOffset.y = Finite(out.contentOffset.y, -kMaxExtent, kMaxExtent);
    return out;
}

// Instance ID 0 means no background and skips the lookup. An ID that resolves to nothing counts as
// no background too.
Texture* GetStateBackground(const GUIStyleState& state)
{
    if (state.background.instanceID == 0)
        return nullptr;
    return PPtr<Texture>::FromInstanceID(state.background.instanceID).Dereference();
}

// Later checks override earlier ones: active beats focused, focused beats hover, and each counts
// only if its state has a background. The result refers into the given style, which must outlive
// it; DrawStyle also works out the state's index from that address.
const GUIStyleState& GetStyleState(const GUIStyle& style, const IMGUIState& gui, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus)
{
    // States in stored order: normal, hover, active, focused, then the on set.
    const int base = on ? 4 : 0;
    const GUIStyleState& normal = style.states[base];
    const GUIStyleState& hover = style.states[base + 1];
    const GUIStyleState& active = style.states[base + 2];
    const GUIStyleState& focused = style.states[base + 3];
    const GUIStyleState* candidate = nullptr;
    if (isHover && HasBackground(hover))
        candidate = &hover;
    if (hasKeyboardFocus && HasBackground(focused))
        candidate = &focused;
    // Active needs hover as well, so a held button shows its pressed look only while the mouse is
    // over it.
    if (isHover && isActive && HasBackground(active))
        candidate = &active;
    // A disabled GUI ignores the candidates. With on set and only states 0 and 1 given
    // backgrounds, hovering finds nothing at index 5 or 4, so state 0 is returned.
    if (!gui.enabled || candidate == nullptr)
    {
        if (on)
            return HasBackground(normal) ? normal : style.states[0];
        return style.states[0];
    }
    return *candidate;
}

void SetGUIDefaultFont(int instanceID)
{
    g_DefaultFont = instanceID;
}

int GetGUIDefaultFont()
{
    return g_DefaultFont;
}

// Tries the style's own font, then the one set by SetGUIDefaultFont, then the built-in one. The
// result can be null, so callers must check it.
Font* GetStyleFont(const GUIStyle& style)
{
    if (Font* font = PPtr<Font>::FromInstanceID(style.font.instanceID).Dereference())
        return font;
    if (Font* font = PPtr<Font>::FromInstanceID(g_DefaultFont).Dereference())
        return font;
    if (!g_BuiltinFontLooked)
    {
        // Set before the search, so a failure is logged once and then remembered until
        // ResetGUIStyleLookups.
        g_BuiltinFontLooked = true;
        BuiltInResourceTable& table = GetBuiltInResourceTable();
        Object* object = table.IsFilled() ? table.Find(kClassIDFont, "Arial.ttf") : nullptr;
        if (object != nullptr && object->IsDerivedFromClass(kClassIDFont))
            g_BuiltinFont = PPtr<Font>(static_cast<Font*>(object));
        else
            LogError("Couldn't load default font or font material!");
    }
    return g_BuiltinFont.Dereference();
}

float GetLineHeight(const GUIStyle& style)
{
    Font* font = GetStyleFont(style);
    if (font == nullptr)
        return 0;
    // The style comes in unsanitized here, so the font size limit is applied on the spot.
    const int fontSize = std::clamp(style.fontSize, 0, kStyleMaxFontSize);
    // Scales the font's own spacing: spacing 15 at font size 10 gives 30 for a style size of 20.
    // Style size 0 means the font's own size, and the second test prevents a division by zero.
    if (fontSize != 0 && font->GetFontSize() != 0)
        return font->GetLineSpacing() * float(fontSize) / float(font->GetFontSize());
    return font->GetLineSpacing();
}

Object* GetDefaultGUISkin()
{
    if (!g_SkinLooked)
    {
        g_SkinLooked = true;
        BuiltInResourceTable& table = GetBuiltInResourceTable();
        Object* skin = table.IsFilled() ? table.Find(kSkinClassID, "GameSkin/GameSkin.guiskin") : nullptr;
        // The ID is kept instead of the pointer, so each call resolves the skin anew. 0 records
        // that none was found.
        g_DefaultSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    return PPtr<Object>::FromInstanceID(g_DefaultSkin).Dereference();
}

// Also forgets the default font, so SetGUIDefaultFont must be called again afterwards. The text
// source and the draw record are left alone.
void ResetGUIStyleLookups()
{
    g_BuiltinFontLooked = false;
    g_BuiltinFont = PPtr<Font>();
    g_SkinLooked = false;
    g_DefaultSkin = 0;
    g_DefaultFont = 0;
    g_TextMaterial = TextMaterial();
}

// Size of the box around unwrapped content. With 50 x 14 text, a 16 x 16 image to its left and
// padding 4 on each side, it is 66 + 8 = 74 wide and 16 + 8 = 24 high.
Vector2f CalcSize(const GUIStyle& raw, const GUIContent& content)
{
    const GUIStyle style = SanitizedStyle(raw);
    // With both sizes fixed the content can't matter, so no text mesh is requested.
    if (style.fixedWidth != 0 && style.fixedHeight != 0)
        return Vector2f(style.fixedWidth, style.fixedHeight);
    Vector2f text(0, 0);
    if (style.imagePosition != kImageOnly)
        StyleTextMesh(style, content, 0, ColorRGBA32(255, 255, 255, 255), text);
    const Vector2f image = style.imagePosition == kTextOnly ? Vector2f(0, 0) : ImageSize(content);
    Vector2f size;
    switch (style.imagePosition)
    {
    case kImageLeft:
        size = Vector2f(image.x + text.x, std::max(image.y, text.y));
        break;
    case kImageAbove:
        size = Vector2f(std::max(image.x, text.x), image.y + text.y);
        break;
    case kImageOnly:
        size = image;
        break;
    default:
        size = text;
        break;
    }
    size.x += Horizontal(style.padding);
    size.y += Vertical(style.padding);
    // A fixed size replaces the sum, padding included, and is not added to it.
    if (style.fixedWidth != 0)
        size.x = style.fixedWidth;
    if (style.fixedHeight != 0)
        size.y = style.fixedHeight;
    return size;
}

// A fixed height wins outright. Otherwise the text is measured at the given width, which has an
// effect only with wordWrap; a negative or non-finite width counts as 0.
float CalcHeight(const GUIStyle& raw, const GUIContent& content, float width)
{
    const GUIStyle style = SanitizedStyle(raw);
    if (style.fixedHeight != 0)
        return style.fixedHeight;
    width = Finite(width, 0, kMaxExtent);
    Vector2f text(0, 0);
    StyleTextMesh(style, content, width, ColorRGBA32(255, 255, 255, 255), text);
    const float image = ImageSize(content).y;
    float height = 0;
    switch (style.imagePosition)
    {
    case kImageLeft:
        height = std::max(image, text.y);
        break;
    case kImageAbove:
        height = image + text.y;
        break;
    case kImageOnly:
        height = image;
        break;
    case kTextOnly:
        height = text.y;
        break;
    }
    return height + Vertical(style.padding);
}

void CalcMinMaxWidth(const GUIStyle& raw, const GUIContent& content, float& minWidth, float& maxWidth)
{
    const GUIStyle style = SanitizedStyle(raw);
    Vector2f text(0, 0);
    StyleTextMesh(style, content, 0, ColorRGBA32(255, 255, 255, 255), text);
    const float image = ImageSize(content).x;
    maxWidth = text.x;
    // Wrapping text may be squeezed down to 32: text 120 wide gives 32 to 120, text 20 wide gives
    // 20 for both. Without wrapping the two are equal.
    minWidth = style.wordWrap ? std::min(maxWidth, 32.0f) : maxWidth;
    switch (style.imagePosition)
    {
    case kImageOnly:
        minWidth = maxWidth = image;
        break;
    case kImageAbove:
        // An image above the text only raises both limits to its own width, while one to the left
        // adds its width to both.
        minWidth = std::max(minWidth, image);
        maxWidth = std::max(maxWidth, image);
        break;
    case kImageLeft:
        minWidth += image;
        maxWidth += image;
        break;
    default:
        break;
    }
    minWidth += Horizontal(style.padding);
    maxWidth += Horizontal(style.padding);
}

// Paints in a fixed order, background, image, text, so each lies over the one before. It doesn't
// look at the event type; DoLabel and DoButton call it on repaint only.
void DrawStyle(const GUIStyle& raw, const Rectf& position, const GUIContent& content, bool isHover, bool isActive,
               bool on, bool hasKeyboardFocus)
{
    const GUIStyle style = SanitizedStyle(raw);
    IMGUIState& gui = GetIMGUIState();
    const float px = Finite(position.x, -kMaxExtent, kMaxExtent), py = Finite(position.y, -kMaxExtent, kMaxExtent);
    const float pw = Finite(style.fixedWidth != 0 ? style.fixedWidth : position.width, -kMaxExtent, kMaxExtent);
    const float ph = Finite(style.fixedHeight != 0 ? style.fixedHeight : position.height, -kMaxExtent, kMaxExtent);
    // Both edges are rounded, not the width, so neighbours meet without a gap. x = 10.4 with width
    // 20.3 gives edges 10 and 31, and a box starting at 30.7 also begins at 31.
    const float x0 = std::floor(px + 0.5f), x1 = std::floor(px + pw + 0.5f);
    const float y0 = std::floor(py + 0.5f), y1 = std::floor(py + ph + 0.5f);
    const Rectf& visible = gui.clip.visibleRect;
    // A box wholly above or below the visible rect is dropped before any text is requested.
    // Sideways there is no such test, and the clip rect does the cutting.
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    const Rectf rect(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& state = GetStyleState(style, gui, isHover, isActive, on, hasKeyboardFocus);
    // The factor for a disabled GUI goes into the background and content colours, and through the
    // content colour into the text.
    const float alphaScale = gui.enabled ? 1.0f : 0.5f;

    if (Texture* background = GetStateBackground(state))
    {
        SetGUIClipRect(visible);
        ColorRGBAf color = Multiply(gui.color, gui.backgroundColor);
        color.a *= alphaScale;
        ++g_Record.backgroundCount;
        g_Record.stateIndex = int(&state - style.states);
        g_Record.backgroundColor = color;
        // Overflow enlarges the background only; content is still laid out from rect. A box at x =
        // 10, 100 wide, with 3 on each side gives x = 7 and width 106.
        const Rectf outer(rect.x - float(style.overflow.left), rect.y - float(style.overflow.top),
                          rect.width + Horizontal(style.overflow), rect.height + Vertical(style.overflow));
        const Rectf truncated(std::trunc(outer.x), std::trunc(outer.y), std::trunc(outer.width),
                              std::trunc(outer.height));
        DrawGUITexture(truncated, background, style.border.left, style.border.right, style.border.top,
                       style.border.bottom, ToColor32(color).GetUInt32(), GetGUIClipMaterial());
    }
    else
        g_Record.stateIndex = int(&state - style.states);

    // Padding wider than the box leaves a negative size here; the wrap width and the image fit
    // then count it as 0.
    const Rectf area(rect.x + float(style.padding.left), rect.y + float(style.padding.top),
                     rect.width - Horizontal(style.padding), rect.height - Vertical(style.padding));
    ColorRGBAf contentColor = Multiply(gui.color, gui.contentColor);
    contentColor.a *= alphaScale;
    // Text is tinted by the state's colour on top of the content colour, while the image uses the
    // content colour alone.
    ColorRGBAf textColor =
        Multiply(contentColor, ColorRGBAf(state.textColor.r, state.textColor.g, state.textColor.b, state.textColor.a));
    Vector2f textSize(0, 0);
    CachedTextMesh* mesh = style.imagePosition == kImageOnly
                               ? nullptr
                               : StyleTextMesh(style, content, area.width, ToColor32(textColor), textSize);
    const Vector2f imageSize = style.imagePosition == kTextOnly ? Vector2f(0, 0) : ImageSize(content);
    Rectf imageRect, textRect;
    PlaceContent(style.imagePosition, area, imageSize, textSize, imageRect, textRect);
    // Applied after layout, so contentOffset moves the content without changing its size or the
    // area it is clipped to.
    const Vector2f shift(style.contentOffset.x, style.contentOffset.y);
    imageRect.x += shift.x;
    imageRect.y += shift.y;
    textRect.x += shift.x;
    textRect.y += shift.y;
    // Narrows clipping to the padded area for image and text alike. The clip rect is global, so it
    // has to be put back at the end, or later drawing would be cut to this box.
    if (style.textClipping == 1)
        SetGUIClipRect(area);

    if (content.image != nullptr && imageRect.width > 0 && imageRect.height > 0)
    {
        g_Record.lastImageRect = imageRect;
        DrawGUITexture(imageRect, content.image, 0, 0, 0, 0, ToColor32(contentColor).GetUInt32(), GetGUIClipMaterial());
    }
    if (mesh != nullptr)
        if (Font* font = GetStyleFont(style))
            DrawTextMesh(*mesh, *font, textRect, textColor);
    if (style.textClipping == 1)
        SetGUIClipRect(visible);
}

// Allocates no control ID, so adding or removing a label doesn't shift the IDs of the controls
// after it.
void DoLabel(const Rectf& position, const GUIContent& content, const GUIStyle& style)
{
    IMGUIState& gui = GetIMGUIState();
    if (gui.currentEvent != nullptr && gui.currentEvent->type == kGUIRepaint)
        DrawStyle(style, position, content, false, false, false, false);
}

// Returns true in one case: the mouse goes up inside the button that took the press. The press
// itself, drags and repaints return false.
bool DoButton(const Rectf& position, const GUIContent& content, const GUIStyle& style)
{
    IMGUIState& gui = GetIMGUIState();
    // Allocated before any early return, so the order of IDs stays the same from one event to the
    // next and hotControl still names this button at mouse up.
    const int32_t id = AllocateControlId(gui, kButtonHint);
    Event* event = gui.currentEvent;
    if (event == nullptr)
        return false;
    const Vector2f mouse = event->mousePosition;
    const bool inside = mouse.x >= position.x && mouse.y >= position.y && mouse.x < position.x + position.width &&
                        mouse.y < position.y + position.height;
    switch (GetEventTypeForControl(gui, *event, id))
    {
    case kGUIMouseDown:
        if (inside)
        {
            // Later drag and up events now belong to this button, even with the mouse outside it.
            // Marking the event used keeps other controls from acting on the same press.
            gui.ids.hotControl = id;
            event->type = kGUIUsed;
        }
        return false;
    case kGUIMouseUp:
        if (gui.ids.hotControl != id)
            return false;
        // Cleared before the inside test, so letting go outside cancels the click but still frees
        // the mouse for other controls.
        gui.ids.hotControl = 0;
        event->type = kGUIUsed;
        if (!inside)
            return false;
        gui.changed = true;
        return true;
    case kGUIMouseDrag:
        if (gui.ids.hotControl == id)
            event->type = kGUIUsed;
        return false;
    case kGUIRepaint:
        // With on and keyboard focus both false, a button can show states 0 to 2 only.
        DrawStyle(style, position, content, inside, gui.ids.hotControl == id, false, false);
        return false;
    default:
        return false;
    }
}

// Hands out the live record. Its counts only grow here, so a caller that wants the counts of one
// pass has to clear it first.
GUIDrawRecord& GetGUIDrawRecord()
{
    return g_Record;
}
