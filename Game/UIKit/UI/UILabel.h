#pragma once
// UILabel: the kit's text widget. It lays its text out with a bitmap font
// (UIFont) or an engine font through the shared UIText settings: it wraps
// into its rectangle, shrinks, clamps or grows by its overflow rule, prints
// glyph quads with gradient, shadow and outline copies, and answers which
// character, word or link lies under a point. Text is re-laid out only when
// a setting or the widget's size changed; queries lay out lazily. Every
// operation that sets UIText up clears its fonts again before returning.
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/UIElement.h"

#include "ScriptingAPI/Text/Font.h"

namespace Quenmoor
{

class UIAtlas;
class UIFont;

// How a label's size and its text meet: shrink the text until it fits, wrap
// inside a fixed rectangle, grow both ways, or grow in height only.
enum class LabelOverflow : int32_t
{
    ShrinkContent = 0,
    Clamp = 1,
    GrowBoth = 2,
    GrowHeight = 3,
};

enum class LabelEffect : int32_t
{
    None = 0,
    Shadow = 1,
    Outline = 2,
    OutlineEight = 3,
};

// Whether an engine-font label shrinks by choosing smaller font sizes and
// takes the root scaler's pixel density.
enum class LabelCrispMode : int32_t
{
    Never = 0,
    DesktopOnly = 1,
    Always = 2,
};

class UILabel : public UIElement
{
    ZELKOR_CLASS(UILabel, UIElement)

    using Overflow = LabelOverflow;
    using TextEffect = LabelEffect;
    using CrispMode = LabelCrispMode;

    static constexpr int32_t kMaxFontSize = 256;
    // What an unbounded layout rectangle measures.
    static constexpr int32_t kUnbounded = 1000000;

    void Ctor();

    // ---- text ----
    System::String* get_text() { return text; }
    void set_text(System::String* value);
    System::String* get_labelText() { return text; }
    void set_labelText(System::String* value) { set_text(value); }

    // ---- fonts and material ----
    UIFont* get_bitmapFont() { return bitmapFont.Get(); }
    void set_bitmapFont(UIFont* value);
    OrvexEngine::Font* get_engineFont() { return engineFont.Get(); }
    void set_engineFont(OrvexEngine::Font* value);
    OrvexEngine::Object* get_anyFont();
    void set_anyFont(OrvexEngine::Object* value);
    OrvexEngine::Font* get_resolvedEngineFont();
    bool get_isDynamic() { return get_resolvedEngineFont() != nullptr; }
    bool get_hasFont();
    int32_t get_baseFontSize();
    bool get_crispActive();
    OrvexEngine::Material* get_materialOverride() { return materialOverride.Get(); }
    void set_materialOverride(OrvexEngine::Material* value);
    OrvexEngine::Material* get_material() override;
    void set_material(OrvexEngine::Material* value) override { set_materialOverride(value); }
    OrvexEngine::Texture* get_mainTexture() override;

    // ---- layout settings ----
    int32_t get_fontSize() { return fontSize; }
    void set_fontSize(int32_t value);
    OrvexEngine::FontStyle get_fontStyle() { return fontStyle; }
    void set_fontStyle(OrvexEngine::FontStyle value);
    LineAlignment get_lineAlignment() { return alignment; }
    void set_lineAlignment(LineAlignment value);
    bool get_parseMarkup() { return useEncoding; }
    void set_parseMarkup(bool value);
    int32_t get_maxLines() { return maxLines; }
    void set_maxLines(int32_t value);
    int32_t get_lineLimit() { return maxLines; }
    bool get_isMultiLine() { return maxLines != 1; }
    Overflow get_overflowMethod() { return overflowMethod; }
    void set_overflowMethod(Overflow value);
    TextEffect get_effect() { return effect; }
    void set_effect(TextEffect value);
    OrvexEngine::Color get_effectColor() { return effectColor; }
    void set_effectColor(OrvexEngine::Color value);
    OrvexEngine::Vector2 get_effectOffset() { return effectOffset; }
    void set_effectOffset(OrvexEngine::Vector2 value);
    EmoticonStyle get_symbolMode() { return symbolMode; }
    void set_symbolMode(EmoticonStyle value);
    bool get_gradientEnabled() { return gradientEnabled; }
    void set_gradientEnabled(bool value);
    void set_gradientTopColor(OrvexEngine::Color value);
    void set_gradientBottomColor(OrvexEngine::Color value);
    void set_spacingX(int32_t value);
    void set_spacingY(int32_t value);
    void set_fractionalSpacing(bool value);
    void set_fractionalSpacingX(float value);
    void set_fractionalSpacingY(float value);
    float get_effectiveSpacingX() { return fractionalSpacing ? fractionalSpacingX : float(spacingX); }
    float get_effectiveSpacingY() { return fractionalSpacing ? fractionalSpacingY : float(spacingY); }
    bool get_shrinkToFit() { return overflowMethod == Overflow::ShrinkContent; }
    void set_shrinkToFit(bool value);
    bool get_needsProcessing() { return needsProcessing; }
    void set_needsProcessing(bool value);

    // ---- processed results ----
    System::String* get_wrappedText();
    OrvexEngine::Vector2 get_measuredSize();
    OrvexEngine::Vector2 get_localExtent() override;
    System::Array<OrvexEngine::Vector3>* get_localCornerPoints() override;
    System::Array<OrvexEngine::Vector3>* get_worldCornerPoints() override;
    OrvexEngine::Vector4 get_drawRect() override;
    System::Array<OrvexEngine::Vector3>* EdgeMidpoints(OrvexEngine::Transform* relativeTo) override;
    bool get_hasHorizontalTarget() override;
    bool get_hasVerticalTarget() override;

    // ---- processing and geometry ----
    void LayoutText() { LayoutText(false, true); }
    void LayoutText(bool legacy, bool full);
    void UpdateTextSettings();
    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override;
    OrvexEngine::Vector2 AlignToPivot(UiKitList<OrvexEngine::Vector3>* verts, int32_t start);
    void PrintCaretOverlay(int32_t start, int32_t end, WidgetGeometry* caret, WidgetGeometry* highlight,
                           OrvexEngine::Color caretColor, OrvexEngine::Color highlightColor);

    // ---- queries ----
    int32_t GetCharacterAtPosition(OrvexEngine::Vector3 worldPosition, bool precise);
    int32_t CharacterIndexAt(OrvexEngine::Vector3 worldPosition, bool precise);
    int32_t CharacterIndexAt(OrvexEngine::Vector2 localPosition, bool precise);
    int32_t CharacterIndexAfterKey(int32_t currentIndex, int32_t keyCode);
    System::String* WordAt(OrvexEngine::Vector3 worldPosition);
    System::String* WordAt(OrvexEngine::Vector2 localPosition);
    System::String* WordAtIndex(int32_t index);
    System::String* LinkAt(OrvexEngine::Vector3 worldPosition);
    System::String* LinkAt(OrvexEngine::Vector2 localPosition);
    System::String* LinkAtIndex(int32_t index);
    int32_t FitStartIndex(System::String* value) { return FitStartIndex(value, 0); }
    // FitStartIndex of the value's characters from the index on, counted
    // from it.
    int32_t FitStartIndex(System::String* value, int32_t from);
    bool WrapInto(System::String* value, System::String*& wrapped) { return WrapInto(value, wrapped, kUnbounded); }
    bool WrapInto(System::String* value, System::String*& wrapped, int32_t height);

    // ---- size handling ----
    void AlignToPixels() override;
    void FitToText();
    void ApplyAnchors() override;
    void AdoptLegacyScale() override;

    // ---- callbacks for other widgets ----
    void ShowCurrentBarValue();
    void ShowCurrentBarPercent();
    void ShowCurrentChoice();

    // ---- life cycle ----
    void OnAttach() override;
    void OnEnable() override;
    void OnFirstStart() override;
    void OnDisable() override;
    void MarkChanged() override;
    void TrackEngineFont(OrvexEngine::Font* font);

    // ---- every label ----
    static UiKitList<UILabel*>* get_labels();
    // Requests every affected label's characters, then lets each find its
    // panel again. A notice raised while it runs (a request can rebuild the
    // texture once more) waits until the pass ends and is taken then.
    static void OnFontTextureRebuilt(OrvexEngine::Font* font);
    // Every active label drawing from a font related to this one refreshes.
    static void RefreshLabelsRelatedTo(UIFont* font);
    // Every active label whose bitmap font draws from an atlas related to
    // this one refreshes.
    static void RefreshLabelsUsingAtlas(UIAtlas* atlas);
    // How a label asks an engine font for characters; tests replace it.
    using CharacterRequest = void (*)(OrvexEngine::Font*, System::String*, int32_t, OrvexEngine::FontStyle);
    static CharacterRequest requestCharacters;
    static void ResetForTests();

    CrispMode crispMode;
    zelkor::EngineRef<OrvexEngine::Font> engineFont;
    zelkor::EngineRef<UIFont> bitmapFont;
    System::String* text;
    int32_t fontSize;
    OrvexEngine::FontStyle fontStyle;
    LineAlignment alignment;
    bool useEncoding;
    int32_t maxLines;
    TextEffect effect;
    OrvexEngine::Color effectColor;
    EmoticonStyle symbolMode;
    OrvexEngine::Vector2 effectOffset;
    Overflow overflowMethod;
    zelkor::EngineRef<OrvexEngine::Material> materialOverride;
    bool gradientEnabled;
    OrvexEngine::Color gradientTopColor;
    OrvexEngine::Color gradientBottomColor;
    int32_t spacingX;
    int32_t spacingY;
    bool fractionalSpacing;
    float fractionalSpacingX;
    float fractionalSpacingY;
    bool legacyShrinkToFit;
    int32_t legacyMaxWidth;
    int32_t legacyMaxHeight;
    float legacyLineWidth;
    bool legacyMultiline;
    zelkor::EngineRef<OrvexEngine::Font> activeEngineFont;
    float pixelDensity;
    bool needsProcessing;
    System::String* wrappedText;
    bool premultipliedShader;
    OrvexEngine::Vector2 measuredSize;
    float fitScale;
    int32_t printedFontSize;
    int32_t lastWidth;
    int32_t lastHeight;
    // Whether the last layout's text came back changed from the wrap.
    bool lastTextWrapped;

private:
    void EnsureProcessed();
    void EnsureProcessedForSize();
    float CurrentPixelDensity();
    // CurrentPixelDensity, whether the label's font is dynamic known.
    float PixelDensityFor(bool dynamic);
    void ApplyFonts();
    void ShadowBlock(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                     UiKitList<OrvexEngine::Color32>* cols, int32_t from, int32_t to, float dx, float dy);
    static void ClearLayoutFonts();
    static void RebuildPass(OrvexEngine::Font* font);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::LabelOverflow);
ZELKOR_ENUM(Quenmoor::LabelEffect);
ZELKOR_ENUM(Quenmoor::LabelCrispMode);
