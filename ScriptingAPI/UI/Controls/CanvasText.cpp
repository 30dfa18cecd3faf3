/*
 * Turns a string and its font settings into canvas quads and into preferred sizes for layout. The
 * setters compare, store and mark geometry or layout stale; OnPopulateMesh later lays the string
 * out with one cached generator, and the preferred size getters measure it with another. Both
 * paths take their input from BuildGenerationSettings and divide by get_pixelsPerUnit, so drawing
 * and measuring agree on units. FontRebuildTracker watches the component from OnEnable to
 * OnDisable, and OnFontTextureRebuilt throws away cached glyphs when the font's texture changes.
 */
#include "ScriptingAPI/UI/Controls/CanvasText.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasText, "OrvexEngine", "CanvasText", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    ZELKOR_FIELD(m_FontData, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Text, Private).Attribute<OrvexEngine::SerializeField>();
    // Both generators are made again on demand from the string and the font data, so they are left
    // out of serialization.
    ZELKOR_FIELD(m_TextCache, Private).NotSerialized();
    ZELKOR_FIELD(m_TextCacheForLayout, Private).NotSerialized();
    ZELKOR_FIELD(m_DisableFontTextureRebuiltCallback, Private).NotSerialized();
    ZELKOR_FIELD(m_TempVerts, Private).NotSerialized();
    ZELKOR_METHOD(get_text);
    ZELKOR_METHOD(set_text);
    ZELKOR_METHOD(get_font);
    ZELKOR_METHOD(set_font);
}

namespace OrvexEngine
{

namespace
{
bool IsNullOrEmpty(System::String* text)
{
    return text == nullptr || text->get_Length() == 0;
}
// The squared length below which an offset counts as none.
constexpr float kNoOffset = 9.99999944e-11f;
} // namespace

// The font data and the text are filled in before the base constructor runs, so a virtual call
// made from there would already find them set.
void CanvasText::Ctor()
{
    m_FontData = FontSettings::get_DefaultSettings();
    m_Text = System::String::Empty();
    m_TempVerts = System::Array<UIVertex>::New(4);
    MaskableCanvasGraphic::Ctor();
    set_useLegacyMeshPath(false);
}

// Made on first use, with the length of the text at that moment handed to the constructor. Later
// text changes keep the same generator.
TextGenerator* CanvasText::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
        m_TextCache = IsNullOrEmpty(m_Text) ? zelkor::New<TextGenerator>()
                                            : zelkor::New<TextGenerator>(m_Text->get_Length());
    return m_TextCache;
}

// Measuring uses other extents than drawing. With one shared generator the two passes would keep
// displacing each other's cached result.
TextGenerator* CanvasText::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = zelkor::New<TextGenerator>();
    return m_TextCacheForLayout;
}

// Unwatch runs while get_font still returns the old font and Watch after it returns the new one;
// in another order the tracker would meet the wrong font in one of the two calls.
void CanvasText::set_font(Font* value)
{
    if (m_FontData->get_font() == value)
        return;
    FontRebuildTracker::Unwatch(this);
    m_FontData->set_font(value);
    FontRebuildTracker::Watch(this);
    MarkAllDirty();
}

// Null and empty count as the same text and are stored as the empty string. Going from "Hi" to
// null marks only the geometry; going from "Hi" to "Ho" marks the layout as well.
void CanvasText::set_text(System::String* value)
{
    if (IsNullOrEmpty(value))
    {
        if (IsNullOrEmpty(m_Text))
            return;
        m_Text = System::String::Empty();
        MarkGeometryDirty();
        return;
    }
    if (m_Text != nullptr && System::String::Equals(m_Text, value))
        return;
    m_Text = value;
    MarkGeometryDirty();
    MarkLayoutDirty();
}

// The caller reads the current value and names the setter. An equal value returns before anything
// is marked, so setting size 14 over 14 costs no rebuild, while 20 over 14 is stored and marks
// geometry and layout. Floats are compared exactly.
template <class T> void CanvasText::SetSetting(T current, T value, void (FontSettings::*setter)(T))
{
    if (current == value)
        return;
    (m_FontData->*setter)(value);
    MarkGeometryDirty();
    MarkLayoutDirty();
}

void CanvasText::set_supportRichText(bool value)
{
    SetSetting(m_FontData->get_richText(), value, &FontSettings::set_richText);
}
void CanvasText::set_resizeTextForBestFit(bool value)
{
    SetSetting(m_FontData->get_autoSize(), value, &FontSettings::set_autoSize);
}
void CanvasText::set_resizeTextMinSize(int32_t value)
{
    SetSetting(m_FontData->get_autoSizeMin(), value, &FontSettings::set_autoSizeMin);
}
void CanvasText::set_resizeTextMaxSize(int32_t value)
{
    SetSetting(m_FontData->get_autoSizeMax(), value, &FontSettings::set_autoSizeMax);
}
void CanvasText::set_alignment(TextAnchor value)
{
    SetSetting(m_FontData->get_textAnchor(), value, &FontSettings::set_textAnchor);
}
void CanvasText::set_fontSize(int32_t value)
{
    SetSetting(m_FontData->get_fontSize(), value, &FontSettings::set_fontSize);
}
void CanvasText::set_horizontalOverflow(int32_t value)
{
    SetSetting(m_FontData->get_horizontalWrap(), value, &FontSettings::set_horizontalWrap);
}
void CanvasText::set_verticalOverflow(int32_t value)
{
    SetSetting(m_FontData->get_verticalClip(), value, &FontSettings::set_verticalClip);
}
void CanvasText::set_lineSpacing(float value)
{
    SetSetting(m_FontData->get_lineSpacingScale(), value, &FontSettings::set_lineSpacingScale);
}
void CanvasText::set_fontStyle(FontStyle value)
{
    SetSetting(m_FontData->get_fontStyle(), value, &FontSettings::set_fontStyle);
}

// The first texture found wins: the font material's, then the base material's, then the Graphic
// default. The font comes first because the quads' texture coordinates refer to its glyph texture.
Texture* CanvasText::get_drawTexture()
{
    zelkor::EngineRef<Font> font(get_font());
    if (font != nullptr)
    {
        zelkor::EngineRef<Material> material(font->get_material());
        if (material != nullptr)
        {
            zelkor::EngineRef<Texture> texture(material->get_mainTexture());
            if (texture != nullptr)
                return texture.Get();
        }
    }
    zelkor::EngineRef<Material> own(get_baseMaterial());
    if (own != nullptr)
    {
        zelkor::EngineRef<Texture> texture(own->get_mainTexture());
        if (texture != nullptr)
            return texture.Get();
    }
    return Graphic::get_drawTexture();
}

// How many generator units make one rect unit. A dynamic font is laid out at canvas scale; a fixed
// one at its own size, so a font of size 32 shown at size 16 gives 2 and its vertices are halved
// when drawn.
float CanvasText::get_pixelsPerUnit()
{
    zelkor::EngineRef<Canvas> canvas(get_owningCanvas());
    if (canvas == nullptr)
        return 1;
    zelkor::EngineRef<Font> font(get_font());
    if (font == nullptr || font->get_dynamic())
        return canvas->get_scaleFactor();
    const int32_t dataSize = m_FontData->get_fontSize();
    const int32_t ownSize = font->get_fontSize();
    // Keeps a zero size out of the division below.
    if (dataSize <= 0 || ownSize <= 0)
        return 1;
    return static_cast<float>(ownSize) / static_cast<float>(dataSize);
}

// x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top. An unknown
// anchor falls back to the lower left.
Vector2 CanvasText::AnchorPivotFor(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2(0, 1);
    case TextAnchor::UpperCenter:
        return Vector2(0.5f, 1);
    case TextAnchor::UpperRight:
        return Vector2(1, 1);
    case TextAnchor::MiddleLeft:
        return Vector2(0, 0.5f);
    case TextAnchor::MiddleCenter:
        return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight:
        return Vector2(1, 0.5f);
    case TextAnchor::LowerLeft:
        return Vector2(0, 0);
    case TextAnchor::LowerCenter:
        return Vector2(0.5f, 0);
    case TextAnchor::LowerRight:
        return Vector2(1, 0);
    default:
        return Vector2(0, 0);
    }
}

TextLayoutSettings CanvasText::BuildGenerationSettings(Vector2 extents)
{
    TextLayoutSettings settings{};
    settings.extents = extents;
    zelkor::EngineRef<Font> font(get_font());
    // Only a dynamic font can be rendered at a requested size. For a fixed font the sizes keep
    // their initial values and get_pixelsPerUnit does the scaling instead.
    if (font != nullptr && font->get_dynamic())
    {
        settings.fontSize = m_FontData->get_fontSize();
        settings.bestFitMinSize = m_FontData->get_autoSizeMin();
        settings.bestFitMaxSize = m_FontData->get_autoSizeMax();
    }
    settings.anchor = m_FontData->get_textAnchor();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = get_tintColor();
    settings.font = get_font();
    settings.pivot = get_attachedRectTransform()->get_pivot();
    settings.richText = m_FontData->get_richText();
    settings.lineSpacing = m_FontData->get_lineSpacingScale();
    settings.fontStyle = m_FontData->get_fontStyle();
    settings.resizeForBestFit = m_FontData->get_autoSize();
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->get_horizontalWrap();
    settings.verticalOverflow = m_FontData->get_verticalClip();
    return settings;
}

// Without a font the base refresh is not run at all, so no mesh is repopulated.
void CanvasText::RefreshGeometry()
{
    if (zelkor::EngineRef<Font>(get_font()) != nullptr)
        MaskableCanvasGraphic::RefreshGeometry();
}

void CanvasText::OnPopulateMesh(VertexHelper* vh)
{
    if (zelkor::EngineRef<Font>(get_font()) == nullptr)
        return;
    // Laying out text can make a dynamic font rebuild its texture, which calls
    // OnFontTextureRebuilt on this same text. The flag makes that call return before it
    // invalidates the generator in use.
    m_DisableFontTextureRebuiltCallback = true;
    // The destructor clears the flag on every way out, an exception included. A flag left set
    // would make the text ignore later texture rebuilds.
    struct ClearOnExit
    {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clearOnExit{m_DisableFontTextureRebuiltCallback};

    const Rect rect = get_attachedRectTransform()->get_rect();
    const TextLayoutSettings settings = BuildGenerationSettings(Vector2(rect.width, rect.height));
    get_cachedTextGenerator()->PopulateWithCache(m_Text, settings);

    const Vector2 pivot = AnchorPivotFor(m_FontData->get_textAnchor());
    // Picks the rect corner to align to the pixel grid. Only a right anchor uses xMax and only a
    // lower one yMin, so MiddleCenter takes the left and top edges. If (10.3, 20) snaps to (10,
    // 20), the whole text moves by (-0.3, 0).
    Vector2 reference(pivot.x == 1 ? rect.get_xMax() : rect.get_xMin(),
                      pivot.y == 0 ? rect.get_yMin() : rect.get_yMax());
    const Vector2 snapped = PixelSnapPoint(reference);
    const Vector2 offset(snapped.x - reference.x, snapped.y - reference.y);

    auto* vertices = get_cachedTextGenerator()->GetCachedVertices();
    const float unit = 1.0f / get_pixelsPerUnit();
    // Twelve cached vertices give 8, which is two quads.
    const int32_t count = vertices->Count() - 4;
    // Squared lengths are compared, which saves a root; the limit corresponds to an offset of
    // about 0.00001 units.
    const bool shift = offset.x * offset.x + offset.y * offset.y >= kNoOffset;
    // Cleared and filled in one step: the last four are never drawn, the
    // rest go in whole quads, scaled and moved.
    vh->SetQuads(vertices, count, unit, shift ? offset : Vector2(0, 0));
}

void CanvasText::OnFontTextureRebuilt()
{
    if (IsDestroyed())
    {
        FontRebuildTracker::Unwatch(this);
        return;
    }
    if (m_DisableFontTextureRebuiltCallback)
        return;
    // Done even for an inactive text, since its cached vertices still point at the old places in
    // the texture.
    get_cachedTextGenerator()->InvalidateCache();
    if (!IsActive())
        return;
    // Marking dirty while the queue is running would ask for a rebuild in the middle of that run,
    // so the geometry is refilled at once instead.
    if (CanvasRebuildQueue::IsRebuildingGraphics() || CanvasRebuildQueue::IsRebuildingLayout())
        RefreshGeometry();
    else
        MarkAllDirty();
}

// Measured with zero extents, so the current rect has no influence on the width.
float CanvasText::get_preferredWidth()
{
    const TextLayoutSettings settings = BuildGenerationSettings(Vector2(0, 0));
    return get_cachedTextGeneratorForLayout()->ComputePreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

// The height depends on where lines wrap, so the rect's width must be settled before this is
// asked.
float CanvasText::get_preferredHeight()
{
    const Rect rect = get_attachedRectTransform()->get_rect();
    const TextLayoutSettings settings = BuildGenerationSettings(Vector2(rect.width, 0));
    return get_cachedTextGeneratorForLayout()->ComputePreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

void CanvasText::OnEnable()
{
    MaskableCanvasGraphic::OnEnable();
    // The font's texture may have been rebuilt while this text was not being watched, so nothing
    // cached before is reused.
    get_cachedTextGenerator()->InvalidateCache();
    FontRebuildTracker::Watch(this);
}

// Undoes OnEnable in reverse order.
void CanvasText::OnDisable()
{
    FontRebuildTracker::Unwatch(this);
    MaskableCanvasGraphic::OnDisable();
}

} // namespace OrvexEngine
