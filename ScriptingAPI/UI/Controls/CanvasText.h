/*
 * Joins a maskable graphic with a layout size source, so one component both draws a string and
 * reports how large it wants to be. The style accessors forward to a single FontSettings object,
 * and their setters mark the component stale. The real work waits until OnPopulateMesh or a
 * preferred size getter runs.
 */
#pragma once
// OrvexEngine.UI.CanvasText ("UI/Text"): a string in a font inside its
// rect, laid out by the text generator, scaled to the canvas and snapped
// to its pixels; sizes itself for layout and refreshes when its dynamic
// font's texture is rebuilt.
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/Controls/FontSettings.h"
#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

namespace OrvexEngine
{

class CanvasText : public MaskableCanvasGraphic, public ILayoutSizeSource
{
    ZELKOR_CLASS(CanvasText, MaskableCanvasGraphic)

    void Ctor();

    // Hands out the settings object itself. A change made directly on it skips the dirty marking
    // that the setters below do.
    FontSettings* get_fontData() const { return m_FontData; }
    Font* get_font() const { return m_FontData->get_font(); }
    void set_font(Font* value);
    System::String* get_text() const { return m_Text; }
    void set_text(System::String* value);
    bool get_supportRichText() const { return m_FontData->get_richText(); }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() const { return m_FontData->get_autoSize(); }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() const { return m_FontData->get_autoSizeMin(); }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() const { return m_FontData->get_autoSizeMax(); }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment() const { return m_FontData->get_textAnchor(); }
    void set_alignment(TextAnchor value);
    int32_t get_fontSize() const { return m_FontData->get_fontSize(); }
    void set_fontSize(int32_t value);
    int32_t get_horizontalOverflow() const { return m_FontData->get_horizontalWrap(); }
    void set_horizontalOverflow(int32_t value);
    int32_t get_verticalOverflow() const { return m_FontData->get_verticalClip(); }
    void set_verticalOverflow(int32_t value);
    float get_lineSpacing() const { return m_FontData->get_lineSpacingScale(); }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() const { return m_FontData->get_fontStyle(); }
    void set_fontStyle(FontStyle value);

    // Not const, because the first call creates the generator.
    TextGenerator* get_cachedTextGenerator();
    TextGenerator* get_cachedTextGeneratorForLayout();
    float get_pixelsPerUnit();
    TextLayoutSettings BuildGenerationSettings(Vector2 extents);
    static Vector2 AnchorPivotFor(TextAnchor anchor);

    Texture* get_drawTexture() override;
    void RefreshGeometry() override;
    void OnPopulateMesh(VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;
    void OnFontTextureRebuilt();

    // Nothing is gathered ahead of a layout pass; the preferred sizes are computed when they are
    // asked for.
    void ComputeHorizontalInput() override {}
    void ComputeVerticalInput() override {}
    float get_minWidth() override { return 0; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 0; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The body is in CanvasText.cpp, so calls belong in that file, where the template can be
    // instantiated.
    template <class T> void SetSetting(T current, T value, void (FontSettings::*setter)(T));

    // Must be set before any style accessor runs, as they read through it directly; Ctor fills it
    // first.
    FontSettings* m_FontData;
    // Ctor and set_text store the empty string in place of null, yet readers still allow for null.
    System::String* m_Text;
    TextGenerator* m_TextCache;
    // Used for measuring only, so its extents never disturb the drawing cache.
    TextGenerator* m_TextCacheForLayout;
    // True only while OnPopulateMesh is laying out and filling the mesh.
    bool m_DisableFontTextureRebuiltCallback;
    System::Array<UIVertex>* m_TempVerts;
};

} // namespace OrvexEngine
