/*
 * Turns a label's string into wrapped, sized text and then into vertices, caret shapes and answers
 * to position queries. Setters store a value and flag the label or lay it out at once, and
 * LayoutText leaves the wrapped string, its measured size and the fitted scale for later readers.
 * Drawing and queries first bring that layout up to date, then load the static UIText settings,
 * use them and clear the fonts again. Since UIText is shared by all labels, that order must hold.
 * A shared list of labels lets font texture, font and atlas changes reach the labels they affect.
 */
#include "Game/UIKit/UI/UILabel.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <string_view>

ZELKOR_REGISTER_ENUM(Quenmoor::LabelOverflow, "", "LabelOverflow", "Game")
{
    using Quenmoor::LabelOverflow;
    b.Value("ShrinkContent", LabelOverflow::ShrinkContent);
    b.Value("Clamp", LabelOverflow::Clamp);
    b.Value("GrowBoth", LabelOverflow::GrowBoth);
    b.Value("GrowHeight", LabelOverflow::GrowHeight);
}

ZELKOR_REGISTER_ENUM(Quenmoor::LabelEffect, "", "LabelEffect", "Game")
{
    using Quenmoor::LabelEffect;
    b.Value("None", LabelEffect::None);
    b.Value("Shadow", LabelEffect::Shadow);
    b.Value("Outline", LabelEffect::Outline);
    b.Value("OutlineEight", LabelEffect::OutlineEight);
}

ZELKOR_REGISTER_ENUM(Quenmoor::LabelCrispMode, "", "LabelCrispMode", "Game")
{
    using Quenmoor::LabelCrispMode;
    b.Value("Never", LabelCrispMode::Never);
    b.Value("DesktopOnly", LabelCrispMode::DesktopOnly);
    b.Value("Always", LabelCrispMode::Always);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UILabel, "", "UILabel", "Game")
{
    using Quenmoor::UILabel;
    ZELKOR_FIELD(crispMode, Public);
    ZELKOR_FIELD(engineFont, Public);
    ZELKOR_FIELD(bitmapFont, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(fontSize, Public);
    ZELKOR_FIELD(fontStyle, Public);
    ZELKOR_FIELD(alignment, Public);
    ZELKOR_FIELD(useEncoding, Public);
    ZELKOR_FIELD(maxLines, Public);
    ZELKOR_FIELD(effect, Public);
    ZELKOR_FIELD(effectColor, Public);
    ZELKOR_FIELD(symbolMode, Public);
    ZELKOR_FIELD(effectOffset, Public);
    ZELKOR_FIELD(overflowMethod, Public);
    ZELKOR_FIELD(materialOverride, Public);
    ZELKOR_FIELD(gradientEnabled, Public);
    ZELKOR_FIELD(gradientTopColor, Public);
    ZELKOR_FIELD(gradientBottomColor, Public);
    ZELKOR_FIELD(spacingX, Public);
    ZELKOR_FIELD(spacingY, Public);
    ZELKOR_FIELD(fractionalSpacing, Public);
    ZELKOR_FIELD(fractionalSpacingX, Public);
    ZELKOR_FIELD(fractionalSpacingY, Public);
    // The legacy fields are inputs for conversion only. OnFirstStart and AdoptLegacyScale turn
    // them into the current size, line limit and overflow mode, then reset them so that the
    // conversion is not applied twice.
    ZELKOR_FIELD(legacyShrinkToFit, Public);
    ZELKOR_FIELD(legacyMaxWidth, Public);
    ZELKOR_FIELD(legacyMaxHeight, Public);
    ZELKOR_FIELD(legacyLineWidth, Public);
    ZELKOR_FIELD(legacyMultiline, Public);
    // The fields from here on are kept out of serialization because they are worked out at run
    // time: the font by OnAttach, the shader flag by OnFirstStart and the rest by layout.
    ZELKOR_FIELD(activeEngineFont, Public).NotSerialized();
    ZELKOR_FIELD(pixelDensity, Public).NotSerialized();
    ZELKOR_FIELD(needsProcessing, Public).NotSerialized();
    ZELKOR_FIELD(wrappedText, Public).NotSerialized();
    ZELKOR_FIELD(premultipliedShader, Public).NotSerialized();
    ZELKOR_FIELD(measuredSize, Public).NotSerialized();
    ZELKOR_FIELD(fitScale, Public).NotSerialized();
    ZELKOR_FIELD(printedFontSize, Public).NotSerialized();
    ZELKOR_FIELD(lastWidth, Public).NotSerialized();
    ZELKOR_FIELD(lastHeight, Public).NotSerialized();
    ZELKOR_FIELD(lastTextWrapped, Public).NotSerialized();
    ZELKOR_METHOD(set_text);
    ZELKOR_METHOD(ShowCurrentBarValue);
    ZELKOR_METHOD(ShowCurrentBarPercent);
    ZELKOR_METHOD(ShowCurrentChoice);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Mathf;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using System::String;

namespace
{

// OnFirstStart searches the material's shader name for this text, and the result becomes the
// premultiply setting that UpdateTextSettings hands to UIText.
constexpr std::u16string_view kPremultipliedMarker = u"Premultiplied";
// These end a word in WordAtIndex, together with a newline. The start of a word is found by space
// and newline alone.
constexpr std::u16string_view kWordDelimiters = u" ,.!";
constexpr std::u16string_view kLinkOpen = u"[url=";
constexpr char16_t kLinkAddressEnd = u']';
constexpr std::u16string_view kLinkClose = u"[/url]";
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyDown = 274;
constexpr int32_t kKeyHome = 278;
constexpr int32_t kKeyEnd = 279;
// Rebuild notices taken after one pass before the rest are dropped: a font
// that rebuilds on every request would otherwise never let go.
constexpr int32_t kMaxFollowUpPasses = 4;

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Rounds an odd size up to the next even one: 37 becomes 38 and 40 stays 40. INT32_MAX is odd, and
// adding one would overflow, so it is returned unchanged.
int32_t EvenUp(int32_t value)
{
    return (value & 1) != 0 && value != INT32_MAX ? value + 1 : value;
}

// The default behind requestCharacters, which RebuildPass calls through a pointer so that another
// function can stand in for it.
void RequestFromFont(OrvexEngine::Font* font, String* characters, int32_t size, OrvexEngine::FontStyle style)
{
    font->RequestCharactersInTexture(characters, size, style);
}

// State common to all labels. ResetForTests replaces it as a whole, so a new shared member belongs
// here to be reset with the others.
struct Shared
{
    UiKitList<UILabel*>* labels = nullptr;
    bool fontRebuildHooked = false;
    // Scratch lists reused between position queries. Whoever fills them clears them before
    // returning, so the next query starts empty.
    UiKitList<Vector3>* scratchVerts = nullptr;
    UiKitList<int32_t>* scratchIndices = nullptr;
    // Set while OnFontTextureRebuilt works through its passes; a notice arriving in that time is
    // queued instead of starting a nested pass.
    bool rebuilding = false;
    // Fonts whose notices arrived during a pass, each held at most once and taken from the front.
    UiKitList<OrvexEngine::Font*>* pendingFonts = nullptr;
};

// The static is built on the first call, so the state is ready whichever caller comes first.
Shared& S()
{
    static Shared s_Shared;
    return s_Shared;
}

UiKitList<Vector3>* ScratchVerts()
{
    if (!S().scratchVerts)
        S().scratchVerts = UiKitList<Vector3>::New();
    return S().scratchVerts;
}

UiKitList<int32_t>* ScratchIndices()
{
    if (!S().scratchIndices)
        S().scratchIndices = UiKitList<int32_t>::New();
    return S().scratchIndices;
}

bool ShaderNameHas(OrvexEngine::Material* material, std::u16string_view marker)
{
    if (!Live(material))
        return false;
    OrvexEngine::Shader* shader = material->get_shader();
    if (!Live(shader))
        return false;
    String* name = shader->get_name();
    return name && name->View().find(marker) != std::u16string_view::npos;
}

// The bounds are tested before substr, so a negative index or a marker that would run past the end
// gives false.
bool IsMarkerAt(std::u16string_view text, int32_t index, std::u16string_view marker)
{
    return index >= 0 && size_t(index) + marker.size() <= text.size() &&
           text.substr(size_t(index), marker.size()) == marker;
}

} // namespace

UILabel::CharacterRequest UILabel::requestCharacters = &RequestFromFont;

// The base constructor runs first because the label's defaults are laid over it. The shared lists
// are created here too, before any label is used.
void UILabel::Ctor()
{
    UIElement::Ctor();
    crispMode = CrispMode::DesktopOnly;
    text = String::Empty();
    fontSize = 16;
    fontStyle = OrvexEngine::FontStyle::Normal;
    alignment = LineAlignment::FromPivot;
    useEncoding = true;
    effect = TextEffect::None;
    effectColor = Color(0, 0, 0, 1);
    symbolMode = EmoticonStyle::Plain;
    effectOffset = Vector2(1, 1);
    overflowMethod = Overflow::ShrinkContent;
    gradientTopColor = Color(1, 1, 1, 1);
    gradientBottomColor = Color(0.7f, 0.7f, 0.7f, 1);
    legacyMultiline = true;
    pixelDensity = 1.0f;
    // Starts raised, so the first reader of a processed result triggers a layout.
    needsProcessing = true;
    fitScale = 1.0f;
    get_labels();
    ScratchVerts();
    ScratchIndices();
}

UiKitList<UILabel*>* UILabel::get_labels()
{
    if (!S().labels)
        S().labels = UiKitList<UILabel*>::New();
    return S().labels;
}

void UILabel::ResetForTests()
{
    // The listener has to go before the state is replaced. The fresh state says nothing is hooked,
    // so the next OnEnable would otherwise register the same callback a second time.
    if (S().fontRebuildHooked)
        OrvexEngine::Font::RemoveTextureRebuiltListener(
            OrvexEngine::Font::TextureRebuiltListener::Bind(&UILabel::OnFontTextureRebuilt));
    S() = Shared();
    requestCharacters = &RequestFromFont;
}

// ---- text ----

void UILabel::set_text(String* value)
{
    if (String::Equals(text, value))
        return;
    if (String::IsNullOrEmpty(value))
    {
        // Null and empty count as the same text. Going from one to the other changes nothing
        // visible, so only the collider is fitted again.
        if (String::IsNullOrEmpty(text))
        {
            if (fitColliderToSize)
                FitCollider();
            return;
        }
        text = String::Empty();
    }
    else
        text = value;
    // Marks the change first, then lays out at once when there is a font, so the collider below is
    // fitted to the new text's size.
    MarkChanged();
    if (get_hasFont())
        LayoutText();
    if (fitColliderToSize)
        FitCollider();
}

// ---- fonts and material ----

void UILabel::set_bitmapFont(UIFont* value)
{
    if (bitmapFont.Get() == value)
        return;
    // The label leaves its panel while the old font is still in place, since the material and
    // texture it is drawn with come from the font. The two font fields exclude each other, so
    // setting this one clears the engine font, even when the new value is null.
    DetachFromPanel();
    bitmapFont = value;
    engineFont = nullptr;
    MarkChanged();
}

void UILabel::set_engineFont(OrvexEngine::Font* value)
{
    if (engineFont.Get() == value)
        return;
    // Tracking is dropped before the switch and taken up again only after both font fields hold
    // their new values, because get_resolvedEngineFont reads both.
    TrackEngineFont(nullptr);
    DetachFromPanel();
    engineFont = value;
    set_needsProcessing(true);
    bitmapFont = nullptr;
    TrackEngineFont(get_resolvedEngineFont());
    if (Live(value))
        LayoutText();
    // A null font leaves nothing tracked, and the label then relies on the processing flag raised
    // above.
    if (activeEngineFont)
        MarkChanged();
}

OrvexEngine::Object* UILabel::get_anyFont()
{
    if (bitmapFont)
        return bitmapFont.Get();
    return engineFont.Get();
}

void UILabel::set_anyFont(OrvexEngine::Object* value)
{
    // A UIFont goes to the bitmap path; anything else is tried as an engine font. An object of
    // neither type therefore arrives below as null and clears the font.
    if (UIFont* font = zelkor::Cast<UIFont>(value))
    {
        set_bitmapFont(font);
        return;
    }
    OrvexEngine::Font* engine = zelkor::Cast<OrvexEngine::Font>(value);
    if (!bitmapFont && engineFont.Get() == engine)
        return;
    bitmapFont = nullptr;
    set_engineFont(engine);
}

// The label's own engine font comes first, then the one a live bitmap font wraps. Null means the
// label draws from a plain bitmap font or has no font at all.
OrvexEngine::Font* UILabel::get_resolvedEngineFont()
{
    if (engineFont)
        return engineFont.Get();
    UIFont* font = bitmapFont.Get();
    if (Live(font) && font->get_usesEngineFont())
        return font->get_engineFont();
    return nullptr;
}

bool UILabel::get_hasFont()
{
    return Live(bitmapFont.Get()) || Live(engineFont.Get());
}

// The size that layout starts from. With a plain bitmap font it is the font's own default size,
// and fontSize takes effect as a scale instead; with no font it is 16.
int32_t UILabel::get_baseFontSize()
{
    if (get_resolvedEngineFont())
        return fontSize;
    UIFont* font = bitmapFont.Get();
    return Live(font) ? font->get_defaultSize() : 16;
}

bool UILabel::get_crispActive()
{
    return get_resolvedEngineFont() && crispMode == CrispMode::Always;
}

void UILabel::set_materialOverride(OrvexEngine::Material* value)
{
    if (materialOverride.Get() == value)
        return;
    DetachFromPanel();
    materialOverride = value;
    MarkChanged();
}

// Looks in order at the override, the bitmap font and the engine font. A live bitmap font ends the
// search even if its material is null.
OrvexEngine::Material* UILabel::get_material()
{
    if (Live(materialOverride.Get()))
        return materialOverride.Get();
    UIFont* font = bitmapFont.Get();
    if (Live(font))
        return font->get_fontMaterial();
    OrvexEngine::Font* engine = engineFont.Get();
    return Live(engine) ? engine->get_material() : nullptr;
}

OrvexEngine::Texture* UILabel::get_mainTexture()
{
    OrvexEngine::Material* m = get_material();
    return Live(m) ? m->get_mainTexture() : nullptr;
}

// ---- layout settings ----

void UILabel::set_fontSize(int32_t value)
{
    // Clamping comes before the comparison, so asking for more than kMaxFontSize while already at
    // the limit causes no new layout.
    value = std::clamp(value, 0, kMaxFontSize);
    if (fontSize == value)
        return;
    fontSize = value;
    set_needsProcessing(true);
    if (get_hasFont())
        LayoutText();
}

void UILabel::set_fontStyle(OrvexEngine::FontStyle value)
{
    if (fontStyle == value)
        return;
    fontStyle = value;
    set_needsProcessing(true);
    if (get_hasFont())
        LayoutText();
}

void UILabel::set_lineAlignment(LineAlignment value)
{
    if (alignment == value)
        return;
    alignment = value;
    // The layout runs at once and MarkChanged then raises the processing flag again, so the next
    // reader lays out once more.
    FlagChanged();
    set_needsProcessing(true);
    if (get_hasFont())
    {
        LayoutText();
        MarkChanged();
    }
}

void UILabel::set_parseMarkup(bool value)
{
    if (useEncoding == value)
        return;
    useEncoding = value;
    FlagChanged();
    // Only flags the label; the new setting takes effect when a getter or Fill next asks for
    // processed text.
    set_needsProcessing(true);
}

void UILabel::set_maxLines(int32_t value)
{
    // Negative limits are stored as 0.
    value = std::max(value, 0);
    if (maxLines == value)
        return;
    maxLines = value;
    set_needsProcessing(true);
    // A shrinking label also gets its box measured again under the new limit. AlignToPixels can
    // enlarge the box but does not make it smaller.
    if (overflowMethod == Overflow::ShrinkContent)
        AlignToPixels();
}

void UILabel::set_overflowMethod(Overflow value)
{
    if (overflowMethod == value)
        return;
    overflowMethod = value;
    set_needsProcessing(true);
}

void UILabel::set_effect(TextEffect value)
{
    if (effect == value)
        return;
    effect = value;
    set_needsProcessing(true);
}

void UILabel::set_effectColor(Color value)
{
    if (effectColor == value)
        return;
    effectColor = value;
    // Without an effect the colour is not drawn, so it is stored without a new layout. The two
    // gradient colours follow the same rule with gradientEnabled.
    if (effect != TextEffect::None)
        set_needsProcessing(true);
}

void UILabel::set_effectOffset(Vector2 value)
{
    if (effectOffset == value)
        return;
    effectOffset = value;
    set_needsProcessing(true);
}

void UILabel::set_symbolMode(EmoticonStyle value)
{
    if (symbolMode == value)
        return;
    symbolMode = value;
    set_needsProcessing(true);
}

void UILabel::set_gradientEnabled(bool value)
{
    if (gradientEnabled == value)
        return;
    gradientEnabled = value;
    MarkChanged();
}

void UILabel::set_gradientTopColor(Color value)
{
    if (gradientTopColor == value)
        return;
    gradientTopColor = value;
    if (gradientEnabled)
        MarkChanged();
}

void UILabel::set_gradientBottomColor(Color value)
{
    if (gradientBottomColor == value)
        return;
    gradientBottomColor = value;
    if (gradientEnabled)
        MarkChanged();
}

void UILabel::set_spacingX(int32_t value)
{
    if (spacingX == value)
        return;
    spacingX = value;
    MarkChanged();
}

void UILabel::set_spacingY(int32_t value)
{
    if (spacingY == value)
        return;
    spacingY = value;
    MarkChanged();
}

void UILabel::set_fractionalSpacing(bool value)
{
    if (fractionalSpacing == value)
        return;
    fractionalSpacing = value;
    set_needsProcessing(true);
}

void UILabel::set_fractionalSpacingX(float value)
{
    if (fractionalSpacingX == value)
        return;
    fractionalSpacingX = value;
    MarkChanged();
}

void UILabel::set_fractionalSpacingY(float value)
{
    if (fractionalSpacingY == value)
        return;
    fractionalSpacingY = value;
    MarkChanged();
}

void UILabel::set_shrinkToFit(bool value)
{
    // Passing false leaves the current overflow mode alone, as there is no single mode to go back
    // to.
    if (value)
        set_overflowMethod(Overflow::ShrinkContent);
}

void UILabel::set_needsProcessing(bool value)
{
    needsProcessing = value;
    // Only raising the flag counts as a change. LayoutText lowers the field directly once it has
    // taken the work on.
    if (value)
        FlagChanged();
}

// ---- processed results ----

void UILabel::EnsureProcessed()
{
    if (needsProcessing)
        LayoutText();
}

void UILabel::EnsureProcessedForSize()
{
    // Width and height can be written without raising the flag, so the size is also compared with
    // the one last seen here. A difference forces a layout even when nothing else is pending.
    if (lastWidth != width || lastHeight != height)
    {
        lastWidth = width;
        lastHeight = height;
        LayoutText();
    }
    else
        EnsureProcessed();
}

String* UILabel::get_wrappedText()
{
    EnsureProcessedForSize();
    return wrappedText;
}

Vector2 UILabel::get_measuredSize()
{
    EnsureProcessed();
    return measuredSize;
}

Vector2 UILabel::get_localExtent()
{
    // In the growing modes a layout changes width and height, so pending work has to finish before
    // the base class reports the geometry. The corner, rectangle and midpoint getters below do the
    // same.
    EnsureProcessed();
    return UIElement::get_localExtent();
}

System::Array<Vector3>* UILabel::get_localCornerPoints()
{
    EnsureProcessed();
    return UIElement::get_localCornerPoints();
}

System::Array<Vector3>* UILabel::get_worldCornerPoints()
{
    EnsureProcessed();
    return UIElement::get_worldCornerPoints();
}

Vector4 UILabel::get_drawRect()
{
    EnsureProcessed();
    return UIElement::get_drawRect();
}

System::Array<Vector3>* UILabel::EdgeMidpoints(OrvexEngine::Transform* relativeTo)
{
    EnsureProcessed();
    return UIElement::EdgeMidpoints(relativeTo);
}

bool UILabel::get_hasHorizontalTarget()
{
    // A label that grows in both directions takes its width from its text, so it reports that axis
    // as already determined, just as an anchored one does.
    return UIElement::get_hasHorizontalTarget() || overflowMethod == Overflow::GrowBoth;
}

bool UILabel::get_hasVerticalTarget()
{
    return UIElement::get_hasVerticalTarget() || overflowMethod == Overflow::GrowBoth ||
           overflowMethod == Overflow::GrowHeight;
}

// ---- processing ----

float UILabel::CurrentPixelDensity()
{
    return PixelDensityFor(get_isDynamic());
}

float UILabel::PixelDensityFor(bool dynamic)
{
    // A dynamic font's label is crisp by its mode alone.
    if (dynamic && crispMode == CrispMode::Always)
    {
        // Crisp labels follow the root's pixel scale. Without a live root the last known density
        // is kept, so UpdateTextSettings sees no difference and starts no new layout.
        UIRootScaler* root = get_rootScaler();
        return Live(root) ? root->get_pixelScale() : pixelDensity;
    }
    return 1.0f;
}

// UIText's fonts are static, so each use ends here; otherwise the next user could inherit this
// label's font.
void UILabel::ClearLayoutFonts()
{
    UIText::currentBitmapFont = nullptr;
    UIText::currentDynamicFont = nullptr;
}

void UILabel::ApplyFonts()
{
    UIFont* font = bitmapFont.Get();
    if (Live(font))
    {
        // The font is resolved through Effective before it is classed, and exactly one of the two
        // static fonts is set, so UIText never sees a bitmap and a dynamic font together.
        UIFont* last = font->Effective();
        if (last->get_usesEngineFont())
        {
            UIText::currentDynamicFont = last->get_engineFont();
            UIText::currentBitmapFont = nullptr;
        }
        else
        {
            UIText::currentBitmapFont = last;
            UIText::currentDynamicFont = nullptr;
        }
        return;
    }
    UIText::currentBitmapFont = nullptr;
    UIText::currentDynamicFont = get_resolvedEngineFont();
}

// Fits the text to the box and stores the results. The legacy form takes its limits from the old
// fields and its font size from the transform's scale. A full run loads the UIText settings and
// clears the fonts at the end. UpdateTextSettings passes false for it, because its settings are
// already loaded and a full run would call it again.
void UILabel::LayoutText(bool legacy, bool full)
{
    if (!get_hasFont())
        return;
    FlagChanged();
    // Lowered before the early returns, so a box with no room is not laid out again on each read
    // until something changes.
    needsProcessing = false;
    const Vector4 region = visibleRegion;
    const float regionX = region.z - region.x;
    const float regionY = region.w - region.y;
    // In the legacy fields 0 means no limit, so it is replaced by kUnbounded here and for the
    // height.
    const int32_t rectWidth = legacy ? (legacyMaxWidth != 0 ? legacyMaxWidth : kUnbounded) : width;
    const int32_t rectHeight = legacy ? (legacyMaxHeight != 0 ? legacyMaxHeight : kUnbounded) : height;
    UIText::boxWidth = rectWidth;
    UIText::boxHeight = rectHeight;
    // Text wraps inside the visible part of the box only: a width of 200 with a region from 0.25
    // to 0.75 wraps at 100. A full region skips the rounding.
    UIText::wrapWidth = regionX != 1.0f ? UIText::RoundToInt(float(rectWidth) * regionX) : rectWidth;
    UIText::wrapHeight = regionY != 1.0f ? UIText::RoundToInt(float(rectHeight) * regionY) : rectHeight;
    printedFontSize =
        legacy ? Mathf::Abs(Mathf::RoundToInt(get_ownTransform()->get_localScale().x)) : Mathf::Abs(get_baseFontSize());
    fitScale = 1.0f;
    // A width below 1 cannot hold text, but a height of 0 is still accepted and passed on to the
    // wrapping.
    if (UIText::wrapWidth < 1 || UIText::wrapHeight < 0)
    {
        wrappedText = String::Empty();
        return;
    }
    const bool dynamic = get_isDynamic();
    // Stored before the settings are loaded, so that UpdateTextSettings finds the density
    // unchanged and does not start a second layout inside this one.
    pixelDensity = PixelDensityFor(dynamic);
    if (full)
        UpdateTextSettings();
    // This has to follow UpdateTextSettings, which writes the real width and height into the same
    // UIText fields and would undo the open limits.
    if (overflowMethod == Overflow::GrowBoth)
        UIText::boxWidth = UIText::wrapWidth = kUnbounded;
    if (overflowMethod == Overflow::GrowBoth || overflowMethod == Overflow::GrowHeight)
        UIText::boxHeight = UIText::wrapHeight = kUnbounded;

    if (printedFontSize < 1)
    {
        // With no printable size there is nothing to wrap. The scale goes back to one, which also
        // replaces the scale that gave a legacy label its zero size.
        get_ownTransform()->set_localScale(Vector3(1, 1, 1));
        wrappedText = String::Empty();
        fitScale = 1.0f;
    }
    else
    {
        // There are two ways to shrink: a crisp dynamic label asks the font for smaller glyphs and
        // keeps fitScale at 1, while others keep their glyph size and scale the result.
        const bool adjust = dynamic && crispMode == CrispMode::Always;
        UIFont* font = bitmapFont.Get();
        const int32_t defaultSize = Live(font) ? std::max(font->get_defaultSize(), 1) : 1;
        const int32_t basePrinted = printedFontSize;
        // Each pass tries one size and ends the loop unless a shrinking label does not fit. From
        // 16 it goes to 14, 12 and so on down to 2.
        for (int32_t ps = printedFontSize;;)
        {
            if (adjust)
            {
                printedFontSize = ps;
                UIText::requestedSize = ps;
            }
            else
            {
                // For a bitmap font with default size 20 and fontSize 30, the second pass has size
                // 18: fitScale is 18 / 20 = 0.9 and the scale is 1.5 * 0.9 = 1.35.
                fitScale = float(ps) / float(basePrinted);
                UIText::scale = dynamic ? fitScale : float(fontSize) / float(defaultSize) * fitScale;
            }
            UIText::ComputeFinalMetrics(false);
            // A line that fits as it stands is measured as it is checked. A
            // label whose last text wrapped wraps first: the check would stop
            // part way along, and both ways give the same text and size.
            Vector2 lineSize;
            const bool oneLine = !lastTextWrapped && UIText::MeasureFittingLine(text, lineSize);
            String* result = oneLine ? text : nullptr;
            const bool fits = oneLine || UIText::Wrap(text, result, true);
            wrappedText = result ? result : String::Empty();
            lastTextWrapped = wrappedText != text;
            if (overflowMethod == Overflow::ShrinkContent && !fits)
            {
                // At size 2 or below shrinking stops and the last wrapped text is kept, even
                // though it does not fit.
                if (ps <= 2)
                    break;
                ps -= 2;
                continue;
            }
            measuredSize = oneLine ? lineSize : UIText::MeasureText(wrappedText);
            const bool growBoth = overflowMethod == Overflow::GrowBoth;
            if (growBoth || overflowMethod == Overflow::GrowHeight)
            {
                if (growBoth)
                {
                    // The minimum width is applied before the region is divided out. A measured 75
                    // in a region of 0.5 needs a box of 150, whose visible half then holds the
                    // text.
                    int32_t w = std::max(get_minWidth(), Mathf::RoundToInt(measuredSize.x));
                    if (regionX != 1.0f)
                        w = Mathf::RoundToInt(float(w) / regionX);
                    // Even sizes let a centred pivot fall on a whole unit, because half of the
                    // width is then an integer.
                    width = EvenUp(w);
                }
                int32_t h = std::max(get_minHeight(), Mathf::RoundToInt(measuredSize.y));
                if (regionY != 1.0f)
                    h = Mathf::RoundToInt(float(h) / regionY);
                height = EvenUp(h);
            }
            if (legacy)
            {
                // The legacy scale carried the font size, so once the box has its measured size
                // the transform returns to scale one.
                width = Mathf::RoundToInt(measuredSize.x);
                height = Mathf::RoundToInt(measuredSize.y);
                get_ownTransform()->set_localScale(Vector3(1, 1, 1));
            }
            break;
        }
    }
    if (full)
        ClearLayoutFonts();
}

// Loads the whole of UIText from this label. Callers must have the layout up to date first, since
// a layout overwrites these settings, and must call ClearLayoutFonts when they have finished.
void UILabel::UpdateTextSettings()
{
    const Vector4 region = visibleRegion;
    const float regionX = region.z - region.x;
    const float regionY = region.w - region.y;
    UIText::requestedSize = printedFontSize;
    UIText::style = fontStyle;
    UIText::boxWidth = width;
    UIText::boxHeight = height;
    UIText::wrapWidth = UIText::RoundToInt(float(width) * regionX);
    UIText::wrapHeight = UIText::RoundToInt(float(height) * regionY);
    UIFont* font = bitmapFont.Get();
    const bool liveFont = Live(font);
    // A font with a packed shader gets no gradient, whatever the label asks for.
    UIText::useGradient = gradientEnabled && (!liveFont || !font->get_usesPackedShader());
    UIText::gradientHigh = gradientTopColor;
    UIText::gradientLow = gradientBottomColor;
    UIText::parseMarkup = useEncoding;
    UIText::premultiplyAlpha = premultipliedShader;
    UIText::emoticonStyle = symbolMode;
    UIText::lineLimit = maxLines;
    UIText::extraCharSpacing = get_effectiveSpacingX();
    UIText::extraLineSpacing = get_effectiveSpacingY();
    const bool dynamic = get_isDynamic();
    if (dynamic)
        UIText::scale = fitScale;
    else
    {
        // The floor of 1 keeps a font that reports a default size of 0 from causing a division by
        // zero.
        const int32_t defaultSize = liveFont ? std::max(font->get_defaultSize(), 1) : 1;
        UIText::scale = float(fontSize) / float(defaultSize) * fitScale;
    }
    ApplyFonts();
    const float density = PixelDensityFor(dynamic);
    // The root's scale can change without a setter being called. The text is then laid out again
    // with the settings just loaded, and the box is read again because that layout may have
    // changed the label's size or left the UIText limits unbounded.
    if (pixelDensity != density)
    {
        LayoutText(false, false);
        UIText::boxWidth = width;
        UIText::boxHeight = height;
        UIText::wrapWidth = UIText::RoundToInt(float(width) * regionX);
        UIText::wrapHeight = UIText::RoundToInt(float(height) * regionY);
    }
    UIText::pixelRatio = density;
    if (alignment == LineAlignment::FromPivot)
    {
        // With no alignment of its own, the label follows its pivot's side. Top, Center and Bottom
        // all land in the default case and centre the lines.
        switch (pivot)
        {
        case PivotPoint::TopLeft:
        case PivotPoint::Left:
        case PivotPoint::BottomLeft:
            UIText::lineAlignment = LineAlignment::Left;
            break;
        case PivotPoint::TopRight:
        case PivotPoint::Right:
        case PivotPoint::BottomRight:
            UIText::lineAlignment = LineAlignment::Right;
            break;
        default:
            UIText::lineAlignment = LineAlignment::Center;
            break;
        }
    }
    else
        UIText::lineAlignment = alignment;
    // Runs after the size, scale, fonts and density are in place. Layout itself passes false and
    // does this step again for each size it tries.
    UIText::ComputeFinalMetrics(true);
}

// ---- geometry ----

Vector2 UILabel::AlignToPivot(UiKitList<Vector3>* verts, int32_t start)
{
    const Vector2 po = get_pivotFraction();
    // Moves the text from its own origin to the pivot, in whole units. With width 200 and a pivot
    // of 0.5 this gives -100.
    const float fx = std::nearbyint(Mathf::Lerp(0.0f, float(-width), po.x));
    // The second term makes up for text shorter than the box. With height 40, measured height 30
    // and pivot 0.5 the sum is 20 - 5 = 15; a bottom pivot gives 40 - 10 = 30.
    const float fy = std::nearbyint(Mathf::Lerp(float(height), 0.0f, po.y) +
                                    Mathf::Lerp(measuredSize.y - float(height), 0.0f, po.y));
    UIText::ShiftXY(verts, start, verts->count, fx, fy);
    return Vector2(fx, fy);
}

// Appends a copy of the range, then moves and recolours the original. The copy at the end keeps
// the text's position and colours, so the shadow comes before the text in the lists.
void UILabel::ShadowBlock(UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* cols, int32_t from,
                          int32_t to, float dx, float dy)
{
    UIFont* font = bitmapFont.Get();
    const bool premultiply = Live(font) && font->get_premultipliedAlphaShader();
    Color shadow = effectColor;
    shadow.a *= effectiveAlpha;
    if (premultiply)
        shadow = Color(shadow.r * shadow.a, shadow.g * shadow.a, shadow.b * shadow.a, shadow.a);
    const Color32 full(shadow);
    for (int32_t i = from; i < to; ++i)
    {
        verts->Add((*verts)[i]);
        uvs->Add((*uvs)[i]);
        cols->Add((*cols)[i]);
        // The reference is taken after the adds, because growing the list can move its storage.
        Vector3& v = (*verts)[i];
        v.x += dx;
        v.y += dy;
        // Vertices that are partly transparent get a shadow that is weaker in proportion: an alpha
        // of 128 leaves about half of the shadow's alpha.
        const uint8_t alpha = (*cols)[i].a;
        if (alpha == 255)
            (*cols)[i] = full;
        else
        {
            Color faded = shadow;
            faded.a = shadow.a * (float(alpha) / 255.0f);
            if (premultiply)
                faded = Color(faded.r * faded.a, faded.g * faded.a, faded.b * faded.a, faded.a);
            (*cols)[i] = Color32(faded);
        }
    }
}

void UILabel::Fill(UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* cols)
{
    if (!get_hasFont())
        return;
    // The lists may already hold other vertices, so the pivot shift and the effects begin at the
    // current count.
    const int32_t start = zelkor::NotNull(verts)->count;
    UIFont* font = bitmapFont.Get();
    const bool premultiply = Live(font) && font->get_premultipliedAlphaShader();
    Color c = color;
    c.a = effectiveAlpha;
    if (premultiply)
        c = Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    if (OrvexEngine::QualitySettings::get_activeColorSpace() == OrvexEngine::ColorSpace::Linear)
        c = Color(Mathf::GammaToLinearSpace(c.r), Mathf::GammaToLinearSpace(c.g), Mathf::GammaToLinearSpace(c.b), c.a);
    // The wrapped text is fetched before the settings are loaded, because a pending layout
    // rewrites the UIText fields and clears the fonts.
    String* printed = get_wrappedText();
    UpdateTextSettings();
    UIText::tintColor = c;
    UIText::FillGeometry(printed, verts, uvs, cols);
    ClearLayoutFonts();
    AlignToPivot(verts, start);
    // Labels whose font uses a packed shader end here, without effect copies in the geometry.
    if (Live(font) && font->get_usesPackedShader())
        return;

    int32_t from = start;
    int32_t to = verts->count;
    const float x = effectOffset.x;
    const float y = effectOffset.y;
    // After each block the range moves on to the newest copy, which is the text itself. For four
    // vertices from index 0, a shadow ends with the text at 4 to 8, Outline at 16 to 20 and
    // OutlineEight at 32 to 36.
    auto step = [&](float dx, float dy)
    {
        ShadowBlock(verts, uvs, cols, from, to, dx, dy);
        from = to;
        to = verts->count;
    };
    if (effect != TextEffect::None)
    {
        // The first copy goes right and down for positive offsets. Outline adds the other three
        // diagonals, and OutlineEight then adds the four sides.
        step(x, -y);
        if (effect == TextEffect::Outline || effect == TextEffect::OutlineEight)
        {
            step(-x, y);
            step(x, y);
            step(-x, -y);
        }
        if (effect == TextEffect::OutlineEight)
        {
            step(-x, 0);
            step(x, 0);
            step(0, y);
            step(0, -y);
        }
    }
    // The callback gets the index where the text's own vertices begin, past the effect copies.
    if (afterFill)
        afterFill->Invoke(this, from, verts, uvs, cols);
}

void UILabel::PrintCaretOverlay(int32_t start, int32_t end, WidgetGeometry* caret, WidgetGeometry* highlight,
                                Color caretColor, Color highlightColor)
{
    // Both buffers are emptied before the font check, so a label without a font leaves no old
    // caret or highlight behind. The highlight may be null, but the caret may not.
    zelkor::NotNull(caret)->Reset();
    if (highlight)
        highlight->Reset();
    if (!get_hasFont())
        return;
    EnsureProcessedForSize();
    UpdateTextSettings();
    const Vector2 uv(0.5f, 0.5f);
    const float alpha = effectiveAlpha;
    const Vector2 po = get_pivotFraction();
    // The same offsets as in AlignToPivot. The two have to stay equal, or the caret and highlight
    // would drift away from the drawn text.
    const float fx = std::nearbyint(Mathf::Lerp(0.0f, float(-width), po.x));
    const float fy = std::nearbyint(Mathf::Lerp(float(height), 0.0f, po.y) +
                                    Mathf::Lerp(measuredSize.y - float(height), 0.0f, po.y));
    // The rectangles' vertices moved by pointer and their coordinates and
    // colours appended in one step each: they are a few quads, and indexing
    // and single adds cost more than the writes.
    auto finish = [&](WidgetGeometry* g, int32_t from, Color tint)
    {
        tint.a *= alpha;
        const Color32 c32(tint);
        const int32_t count = g->positions->count;
        // An empty range returns before the first new element is addressed, as there would be
        // none.
        if (from >= count)
            return;
        (void)(*g->positions)[count - 1];
        // The pointer into the positions stays valid because the appends below grow the other two
        // lists only.
        Vector3* v = &(*g->positions)[from];
        const int32_t n = count - from;
        Vector2* uvs = g->texCoords->AppendSlots(n);
        Color32* colours = g->colours->AppendSlots(n);
        for (int32_t i = 0; i < n; ++i)
        {
            v[i].x += fx;
            v[i].y += fy;
            uvs[i] = uv;
            colours[i] = c32;
        }
    };
    const int32_t caretStart = caret->positions->count;
    // With start equal to end there is no selection, so only the caret is built. A selection can
    // also produce no rectangles, which is why the count is compared before finishing.
    if (highlight && start != end)
    {
        const int32_t highlightStart = highlight->positions->count;
        UIText::BuildCaretAndSelection(wrappedText, start, end, caret->positions, highlight->positions);
        if (highlight->positions->count > highlightStart)
            finish(highlight, highlightStart, highlightColor);
    }
    else
        UIText::BuildCaretAndSelection(wrappedText, start, end, caret->positions, nullptr);
    finish(caret, caretStart, caretColor);
    ClearLayoutFonts();
}

// ---- queries ----

int32_t UILabel::GetCharacterAtPosition(Vector3 worldPosition, bool precise)
{
    return CharacterIndexAt(worldPosition, precise);
}

int32_t UILabel::CharacterIndexAt(Vector3 worldPosition, bool precise)
{
    const Vector3 local = get_ownTransform()->InverseTransformPoint(worldPosition);
    return CharacterIndexAt(Vector2(local.x, local.y), precise);
}

// Finds a character index for a point in the label's own space. The precise form tests character
// boxes, and the other takes the nearest caret stop.
int32_t UILabel::CharacterIndexAt(Vector2 localPosition, bool precise)
{
    if (!get_hasFont())
        return 0;
    // The layout wraps an empty text as a placeholder; it still has only
    // index 0.
    String* printed = get_wrappedText();
    if (String::IsNullOrEmpty(printed) || String::IsNullOrEmpty(text))
        return 0;
    UpdateTextSettings();
    UiKitList<Vector3>* verts = ScratchVerts();
    UiKitList<int32_t>* indices = ScratchIndices();
    if (precise)
        UIText::CollectCharacterBoxes(printed, verts, indices);
    else
        UIText::CollectCaretStops(printed, verts, indices);
    int32_t found = 0;
    if (verts->count > 0)
    {
        // The collected points are in the text's own space, so they get the pivot shift that Fill
        // uses before they are compared with the local position.
        AlignToPivot(verts, 0);
        found = precise ? UIText::FindCharacterInBoxes(verts, indices, localPosition)
                        : UIText::FindNearestCharacter(verts, indices, localPosition);
        verts->Clear();
        indices->Clear();
    }
    ClearLayoutFonts();
    return found;
}

// Finds the caret stop of the current index, moves that point in the key's direction and takes the
// stop nearest to it. The stops stay in place; only the probe moves.
int32_t UILabel::CharacterIndexAfterKey(int32_t currentIndex, int32_t keyCode)
{
    if (!get_hasFont())
        return currentIndex;
    String* printed = get_wrappedText();
    if (String::IsNullOrEmpty(printed) || String::IsNullOrEmpty(text))
        return 0;
    UpdateTextSettings();
    UiKitList<Vector3>* verts = ScratchVerts();
    UiKitList<int32_t>* indices = ScratchIndices();
    UIText::CollectCaretStops(printed, verts, indices);
    // -1 stands for no movement: the index had no stop, or the nearest stop was the same one. The
    // key then decides the result below.
    int32_t result = -1;
    if (verts->count > 0)
    {
        AlignToPivot(verts, 0);
        for (int32_t i = 0; i < indices->count; ++i)
        {
            if ((*indices)[i] != currentIndex)
                continue;
            Vector2 pos((*verts)[i].x, (*verts)[i].y);
            // Y grows upwards, so Up adds a line. With size 16 and spacing 4, pressing Down at y =
            // -20 probes y = -40.
            const float lineStep = float(get_baseFontSize()) + get_effectiveSpacingY();
            if (keyCode == kKeyUp)
                pos.y += lineStep;
            else if (keyCode == kKeyDown)
                pos.y -= lineStep;
            else if (keyCode == kKeyHome)
                pos.x -= 1000.0f;
            else if (keyCode == kKeyEnd)
                pos.x += 1000.0f;
            const int32_t moved = UIText::FindNearestCharacter(verts, indices, pos);
            if (moved != currentIndex)
                result = moved;
            break;
        }
        verts->Clear();
        indices->Clear();
    }
    ClearLayoutFonts();
    if (result >= 0)
        return result;
    // Up on the first line finds its own stop again and goes to index 0. Down on the last line
    // goes to the end of the printed text in the same way.
    if (keyCode == kKeyUp || keyCode == kKeyHome)
        return 0;
    if (keyCode == kKeyDown || keyCode == kKeyEnd)
        return printed->Length();
    return currentIndex;
}

String* UILabel::WordAt(Vector3 worldPosition)
{
    return WordAtIndex(CharacterIndexAt(worldPosition, true));
}

String* UILabel::WordAt(Vector2 localPosition)
{
    return WordAtIndex(CharacterIndexAt(localPosition, true));
}

// Takes the word around an index and strips its markup symbols. In "Hi, Bob!" index 5 searches
// back to 4 and forward to 7, which gives "Bob".
String* UILabel::WordAtIndex(int32_t index)
{
    if (index == -1 || !text || index >= text->Length() || index < 0)
        return nullptr;
    const std::u16string_view t = text->View();
    int32_t first = index;
    while (first > 0 && t[size_t(first - 1)] != u' ' && t[size_t(first - 1)] != u'\n')
        --first;
    // On a space or newline the start is put past the index while the end stays at it, so the
    // range is empty and the result is null.
    if (t[size_t(index)] == u' ' || t[size_t(index)] == u'\n')
        first = index + 1;
    int32_t last = index;
    while (last < int32_t(t.size()) && kWordDelimiters.find(t[size_t(last)]) == std::u16string_view::npos &&
           t[size_t(last)] != u'\n')
        ++last;
    if (last <= first)
        return nullptr;
    String* word = text->Substring(first, last - first);
    return UIText::StripSymbols(word);
}

String* UILabel::LinkAt(Vector3 worldPosition)
{
    return LinkAtIndex(CharacterIndexAt(worldPosition, true));
}

String* UILabel::LinkAt(Vector2 localPosition)
{
    return LinkAtIndex(CharacterIndexAt(localPosition, true));
}

// Returns the address of the link around an index. In "[url=a]Hi[/url]" index 7 finds the opening
// at 0, the bracket at 6 and the close at 9, so the result is "a".
String* UILabel::LinkAtIndex(int32_t index)
{
    // An index within the last six characters, the length of the closing marker, gives null at
    // once.
    if (index < 0 || !text || index >= text->Length() - int32_t(kLinkClose.size()))
        return nullptr;
    const std::u16string_view t = text->View();
    int32_t open = -1;
    if (IsMarkerAt(t, index, kLinkOpen))
        open = index;
    else
    {
        // If the index is not on an opening marker itself, the nearest one wholly before it is
        // used.
        const size_t found = t.substr(0, size_t(index)).rfind(kLinkOpen);
        if (found != std::u16string_view::npos)
            open = int32_t(found);
    }
    if (open < 0)
        return nullptr;
    const int32_t addressStart = open + int32_t(kLinkOpen.size());
    const size_t bracket = t.find(kLinkAddressEnd, size_t(addressStart));
    if (bracket == std::u16string_view::npos)
        return nullptr;
    // A close that begins before the index means the link has already ended. A link that is never
    // closed still counts and runs on to the end of the text.
    const size_t close = t.find(kLinkClose, bracket);
    if (close != std::u16string_view::npos && int32_t(close) < index)
        return nullptr;
    return text->Substring(addressStart, int32_t(bracket) - addressStart);
}

int32_t UILabel::FitStartIndex(String* value, int32_t from)
{
    UpdateTextSettings();
    // Markup and emoticons are switched off after the settings are loaded, since loading sets both
    // from the label. Typed brackets are then treated as plain characters.
    UIText::parseMarkup = false;
    UIText::emoticonStyle = EmoticonStyle::None;
    const int32_t start = UIText::FindVisibleTailStart(value, from);
    ClearLayoutFonts();
    return start;
}

// A trial wrap of any string with this label's settings but the caller's height. The result goes
// to the caller and not into wrappedText, and a missing result becomes an empty string.
bool UILabel::WrapInto(String* value, String*& wrapped, int32_t height)
{
    UpdateTextSettings();
    UIText::boxHeight = height;
    UIText::wrapHeight = height;
    String* result = nullptr;
    const bool fits = UIText::Wrap(value, result, false);
    wrapped = result ? result : String::Empty();
    ClearLayoutFonts();
    return fits;
}

// ---- size handling ----

void UILabel::AlignToPixels()
{
    if (!get_hasFont())
    {
        UIElement::AlignToPixels();
        return;
    }
    OrvexEngine::Transform* t = get_ownTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(Mathf::Round(p.x), Mathf::Round(p.y), Mathf::Round(p.z)));
    t->set_localScale(Vector3(1, 1, 1));
    if (overflowMethod == Overflow::GrowBoth)
    {
        FitToText();
        return;
    }
    // Measures the text in a huge box and then restores the mode. A label that grows in height
    // keeps its width, since its line breaks depend on it.
    const int32_t w = width;
    const int32_t h = height;
    const Overflow kept = overflowMethod;
    if (kept != Overflow::GrowHeight)
        width = 100000;
    height = 100000;
    // ShrinkContent is set for the measurement because LayoutText does not write the box in that
    // mode. The field is written directly, so the setter does not flag a change.
    overflowMethod = Overflow::ShrinkContent;
    LayoutText();
    overflowMethod = kept;
    const int32_t minX = std::max(Mathf::RoundToInt(measuredSize.x), get_minWidth());
    const int32_t minY = std::max(Mathf::RoundToInt(measuredSize.y), get_minHeight());
    // The box only ever grows here: from a width of 100, a measured 133 gives 134, while a
    // measured 80 leaves 100.
    width = std::max(w, EvenUp(minX));
    height = std::max(h, EvenUp(minY));
    MarkChanged();
}

void UILabel::FitToText()
{
    if (!get_hasFont())
        return;
    // Wide limits let the text take its natural size. Unlike AlignToPixels, the box is then set to
    // that size even when this makes it smaller.
    width = 100000;
    height = 100000;
    LayoutText();
    width = EvenUp(Mathf::RoundToInt(measuredSize.x));
    height = EvenUp(Mathf::RoundToInt(measuredSize.y));
    MarkChanged();
}

void UILabel::ApplyAnchors()
{
    // When anchors fix both ends of an axis, the text can no longer choose that size, so growing
    // gives way to shrinking. The new mode stays after this call and is set before the base class
    // applies the anchors.
    if (overflowMethod == Overflow::GrowHeight && topEdge->get_isLive() && bottomEdge->get_isLive())
        overflowMethod = Overflow::ShrinkContent;
    else if (overflowMethod == Overflow::GrowBoth && get_hasAllEdgeTargets())
        overflowMethod = Overflow::ShrinkContent;
    UIElement::ApplyAnchors();
}

void UILabel::AdoptLegacyScale()
{
    // The legacy layout goes first because it still needs the old limits and the transform's
    // scale. It also leaves the measured width and height that the steps below start from.
    LayoutText(true, true);
    if (legacyShrinkToFit)
    {
        overflowMethod = Overflow::ShrinkContent;
        maxLines = 0;
    }
    if (legacyMaxWidth != 0)
    {
        width = legacyMaxWidth;
        // An old width with a line limit of 2 becomes GrowHeight. Shrink-to-fit has just set the
        // limit to 0, so that case becomes ShrinkContent.
        overflowMethod = maxLines > 0 ? Overflow::GrowHeight : Overflow::ShrinkContent;
    }
    else
        overflowMethod = Overflow::GrowBoth;
    if (legacyMaxHeight != 0)
        height = legacyMaxHeight;
    UIFont* font = bitmapFont.Get();
    if (Live(font))
    {
        const int32_t size = font->get_defaultSize();
        // The box is kept at least one default line high, and the label takes over the font's own
        // size.
        height = std::max(height, size);
        fontSize = size;
    }
    legacyMaxWidth = 0;
    legacyMaxHeight = 0;
    legacyShrinkToFit = false;
    UITools::FitWidgetCollider(get_gameObject(), true);
}

// ---- callbacks for other widgets ----

void UILabel::ShowCurrentBarValue()
{
    // The bar is whichever one UIFillBar names as current, so this method needs no argument and
    // can serve directly as a bar's callback. With no live bar the text stays as it is.
    UIFillBar* bar = UIFillBar::get_current();
    if (!Live(bar))
        return;
    set_text(String::Format(ZSTR("{0:F2}"), bar->get_value()));
}

void UILabel::ShowCurrentBarPercent()
{
    UIFillBar* bar = UIFillBar::get_current();
    if (!Live(bar))
        return;
    // The fraction is rounded to a whole percentage: 0.256 shows as 26%.
    set_text(String::Concat(Mathf::RoundToInt(bar->get_value() * 100.0f), "%"));
}

void UILabel::ShowCurrentChoice()
{
    UIPopupList* list = UIPopupList::get_current();
    if (!Live(list))
        return;
    String* value = list->get_value();
    set_text(list->localizeEntries ? Localization::Get(value) : value);
}

// ---- life cycle ----

void UILabel::OnAttach()
{
    UIElement::OnAttach();
    UiKitList<UILabel*>* all = get_labels();
    // A label must be listed only once, or each font rebuild would request its characters and
    // renew its panel twice.
    if (!all->Contains(this))
        all->Add(this);
    activeEngineFont = get_resolvedEngineFont();
}

void UILabel::OnEnable()
{
    UIElement::OnEnable();
    // One static listener serves all labels, so only the first label to be enabled registers it.
    if (!S().fontRebuildHooked)
    {
        S().fontRebuildHooked = true;
        OrvexEngine::Font::AddTextureRebuiltListener(
            OrvexEngine::Font::TextureRebuiltListener::Bind(&UILabel::OnFontTextureRebuilt));
    }
}

void UILabel::OnFirstStart()
{
    UIElement::OnFirstStart();
    if (legacyLineWidth > 0.0f)
    {
        // The older line width only feeds the legacy maximum width, where AdoptLegacyScale can
        // pick it up.
        legacyMaxWidth = Mathf::RoundToInt(legacyLineWidth);
        legacyLineWidth = 0.0f;
    }
    if (!legacyMultiline)
    {
        // An old single-line label becomes a limit of one line. The flag is then set back, so a
        // later start does not overwrite a limit chosen since.
        maxLines = 1;
        legacyMultiline = true;
    }
    // Found before the layout below, because UpdateTextSettings passes the flag on to UIText.
    premultipliedShader = ShaderNameHas(get_material(), kPremultipliedMarker);
    if (get_hasFont())
        LayoutText();
}

void UILabel::OnDisable()
{
    activeEngineFont = nullptr;
    // Once off the shared list, the label is skipped by font rebuilds and by the refresh calls
    // below.
    get_labels()->Remove(this);
    UIElement::OnDisable();
}

// The full form of a change: it also runs the base class's own marking, which set_needsProcessing
// alone does not do.
void UILabel::MarkChanged()
{
    FlagChanged();
    set_needsProcessing(true);
    UIElement::MarkChanged();
}

void UILabel::TrackEngineFont(OrvexEngine::Font* font)
{
    if (activeEngineFont.Get() != font)
        activeEngineFont = font;
}

// ---- every label ----

void UILabel::RebuildPass(OrvexEngine::Font* font)
{
    UiKitList<UILabel*>* all = get_labels();
    // All labels ask for their characters before any of them is rebuilt. A later request could
    // change the texture again, and geometry built earlier would then hold outdated coordinates.
    for (int32_t i = 0; i < all->count; ++i)
    {
        UILabel* label = (*all)[i];
        if (Live(label) && label->get_resolvedEngineFont() == font)
            requestCharacters(font, label->text, label->printedFontSize, label->fontStyle);
    }
    for (int32_t i = 0; i < all->count; ++i)
    {
        UILabel* label = (*all)[i];
        if (Live(label) && label->get_resolvedEngineFont() == font)
        {
            // Leaving the panel and joining one again makes the label's geometry be built anew
            // against the current texture.
            label->DetachFromPanel();
            label->FindOrCreatePanel();
        }
    }
}

// Requests made in a pass can themselves cause rebuild notices, so the outermost call does all the
// work and nested calls only queue their font.
void UILabel::OnFontTextureRebuilt(OrvexEngine::Font* font)
{
    Shared& s = S();
    if (s.rebuilding)
    {
        if (!s.pendingFonts)
            s.pendingFonts = UiKitList<OrvexEngine::Font*>::New();
        if (!s.pendingFonts->Contains(font))
            s.pendingFonts->Add(font);
        return;
    }
    s.rebuilding = true;
    RebuildPass(font);
    // One pass for the reported font, then up to four for queued ones, so a call makes at most
    // five passes.
    for (int32_t pass = 0; pass < kMaxFollowUpPasses && s.pendingFonts && s.pendingFonts->count > 0; ++pass)
    {
        OrvexEngine::Font* next = (*s.pendingFonts)[0];
        // Taken off the queue before its pass, so that the same font can be queued again if that
        // pass rebuilds it once more.
        s.pendingFonts->RemoveAt(0);
        RebuildPass(next);
    }
    // Notices still waiting after the last pass are dropped, so they do not leak into the next
    // rebuild.
    if (s.pendingFonts)
        s.pendingFonts->Clear();
    s.rebuilding = false;
}

void UILabel::RefreshLabelsRelatedTo(UIFont* font)
{
    UiKitList<UILabel*>* all = get_labels();
    for (int32_t i = 0; i < all->count; ++i)
    {
        UILabel* label = (*all)[i];
        if (!Live(label) || !Live(label->bitmapFont.Get()))
            continue;
        // A label is refreshed when its font is related to the given one, not only when it is the
        // same object. Labels with only an engine font have been skipped above.
        if (UIFont::AreRelated(label->bitmapFont.Get(), font))
        {
            label->DetachFromPanel();
            label->MarkChanged();
        }
    }
}

void UILabel::RefreshLabelsUsingAtlas(UIAtlas* atlas)
{
    UiKitList<UILabel*>* all = get_labels();
    for (int32_t i = 0; i < all->count; ++i)
    {
        UILabel* label = (*all)[i];
        if (!Live(label) || !Live(label->bitmapFont.Get()))
            continue;
        // The atlas is read from the effective font, because the label's own font may stand in for
        // another.
        UIAtlas* source = label->bitmapFont->Effective()->get_sourceAtlas();
        if (Live(source) && UIAtlas::CheckIfRelated(source, atlas))
        {
            label->DetachFromPanel();
            label->MarkChanged();
        }
    }
}

} // namespace Quenmoor
