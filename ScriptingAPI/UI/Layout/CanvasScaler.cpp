/*
 * Turns the scaler's settings and the screen's size or density into a scale factor and a reference
 * pixels per unit, and hands both to the canvas. ApplyScaling runs on enable and on update, and
 * goes on only for a root canvas, where render mode and then scale mode choose one formula. The
 * formulas end in the two Push methods, which remember the last value and so call the canvas only
 * on a change. Disabling sends the defaults back through the same two methods.
 */
#include "ScriptingAPI/UI/Layout/CanvasScaler.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Graphics/Graphics.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_ENUM(OrvexEngine::CanvasScaler::ScaleMode, "OrvexEngine.CanvasScaler", "ScaleMode", "OrvexEngine")
{
    using M = OrvexEngine::CanvasScaler::ScaleMode;
    b.Value("ConstantPixelSize", M::ConstantPixelSize)
        .Value("ScaleWithScreenSize", M::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", M::ConstantPhysicalSize);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::CanvasScaler::ScreenMatchMode, "OrvexEngine.CanvasScaler", "ScreenMatchMode",
                     "OrvexEngine")
{
    using M = OrvexEngine::CanvasScaler::ScreenMatchMode;
    b.Value("MatchWidthOrHeight", M::MatchWidthOrHeight).Value("Expand", M::Expand).Value("Shrink", M::Shrink);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::CanvasScaler::Unit, "OrvexEngine.CanvasScaler", "Unit", "OrvexEngine")
{
    using U = OrvexEngine::CanvasScaler::Unit;
    b.Value("Centimeters", U::Centimeters)
        .Value("Millimeters", U::Millimeters)
        .Value("Inches", U::Inches)
        .Value("Points", U::Points)
        .Value("Picas", U::Picas);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasScaler, "OrvexEngine", "CanvasScaler", "OrvexEngine")
{
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(m_ScaleMode, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ReferencePixelsPerUnit, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ScaleFactor, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ReferenceResolution, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ScreenMatchMode, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_MatchWidthOrHeight, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_PhysicalUnit, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FallbackScreenDPI, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DefaultSpriteDPI, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DynamicPixelsPerUnit, Protected).Attribute<OrvexEngine::SerializeField>();
    // The canvas reference and the remembered values are runtime state: OnEnable looks the canvas
    // up again, so none of them is saved.
    ZELKOR_FIELD(m_Canvas, Private).NotSerialized();
    ZELKOR_FIELD(m_PrevScaleFactor, Private).NotSerialized();
    ZELKOR_FIELD(m_PrevReferencePixelsPerUnit, Private).NotSerialized();
    ZELKOR_METHOD(get_uiScaleMode);
    ZELKOR_METHOD(set_uiScaleMode);
    ZELKOR_METHOD(get_referencePixelsPerUnit);
    ZELKOR_METHOD(set_referencePixelsPerUnit);
    ZELKOR_METHOD(get_scaleFactor);
    ZELKOR_METHOD(set_scaleFactor);
    ZELKOR_METHOD(get_referenceResolution);
    ZELKOR_METHOD(set_referenceResolution);
    ZELKOR_METHOD(get_screenMatchMode);
    ZELKOR_METHOD(set_screenMatchMode);
    ZELKOR_METHOD(get_matchWidthOrHeight);
    ZELKOR_METHOD(set_matchWidthOrHeight);
    ZELKOR_METHOD(get_physicalUnit);
    ZELKOR_METHOD(set_physicalUnit);
    ZELKOR_METHOD(get_fallbackScreenDPI);
    ZELKOR_METHOD(set_fallbackScreenDPI);
    ZELKOR_METHOD(get_defaultSpriteDPI);
    ZELKOR_METHOD(set_defaultSpriteDPI);
    ZELKOR_METHOD(get_dynamicPixelsPerUnit);
    ZELKOR_METHOD(set_dynamicPixelsPerUnit);
}

namespace OrvexEngine
{

namespace
{
// Rejects zero, negatives, infinity and NaN; NaN already fails the first comparison.
bool UsablePositive(float value)
{
    return value > 0 && std::isfinite(value);
}
} // namespace

void CanvasScaler::Ctor()
{
    UIComponentBase::Ctor();
    m_ScaleMode = ScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
    m_ScaleFactor = 1;
    m_ReferenceResolution = Vector2(800, 600);
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    m_MatchWidthOrHeight = 0;
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = kDefaultDPI;
    m_DefaultSpriteDPI = kDefaultDPI;
    m_DynamicPixelsPerUnit = 1;
    // The remembered values start equal to the defaults, so a scaler left at scale 1 and 100
    // pixels per unit in ConstantPixelSize mode makes no call on the canvas.
    m_PrevScaleFactor = 1;
    m_PrevReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
}

// Each axis and each DPI is repaired on its own: a loaded resolution of (0, 1080) becomes (800,
// 1080).
void CanvasScaler::RepairLoadedValues()
{
    // A reference of 0 or less divides the screen by nothing; DPIs of 0 the same.
    if (!UsablePositive(m_ReferenceResolution.x))
        m_ReferenceResolution.x = 800;
    if (!UsablePositive(m_ReferenceResolution.y))
        m_ReferenceResolution.y = 600;
    // Written as a negated test so that NaN, which fails every ordered comparison, also ends up as
    // 0.
    if (!(m_MatchWidthOrHeight >= 0))
        m_MatchWidthOrHeight = 0;
    else if (m_MatchWidthOrHeight > 1)
        m_MatchWidthOrHeight = 1;
    if (!UsablePositive(m_FallbackScreenDPI))
        m_FallbackScreenDPI = kDefaultDPI;
    if (!UsablePositive(m_DefaultSpriteDPI))
        m_DefaultSpriteDPI = kDefaultDPI;
}

void CanvasScaler::OnEnable()
{
    UIComponentBase::OnEnable();
    // Must come before ApplyScaling, which returns at once while m_Canvas is null.
    m_Canvas = zelkor::EngineRef<Canvas>(GetComponent<Canvas>());
    ApplyScaling();
}

void CanvasScaler::OnDisable()
{
    // Going through the Push methods keeps the remembered values in step with the reset, so the
    // next enable sees a difference and pushes the computed values again.
    PushScaleFactor(1);
    PushReferencePixelsPerUnit(kDefaultReferencePixelsPerUnit);
    UIComponentBase::OnDisable();
}

void CanvasScaler::ApplyScaling()
{
    if (m_Canvas == nullptr)
        return;
    Canvas* canvas = m_Canvas.Get();
    // A nested canvas gets no values from here, whatever the settings say.
    if (!canvas->get_isRootCanvas())
        return;
    // World space is handled before the switch, so m_ScaleMode has no effect there and
    // m_DynamicPixelsPerUnit becomes the scale factor.
    if (canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        ApplyWorldSpace();
        return;
    }
    switch (m_ScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        ApplyConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        ApplyScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        ApplyConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::ApplyWorldSpace()
{
    PushScaleFactor(m_DynamicPixelsPerUnit);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyConstantPixelSize()
{
    PushScaleFactor(m_ScaleFactor);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyScaleWithScreenSize()
{
    const float screenX = float(Screen::get_width());
    const float screenY = float(Screen::get_height());
    float scale = 0;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Blending the logarithms makes opposite changes cancel out. With a reference of 800x600,
        // a 1600x300 screen and a match of 0.5, the logs are 1 and -1, the blend is 0 and the
        // scale is 1; averaging the plain ratios 2 and 0.5 would give 1.25.
        const double lw = std::log2(double(screenX / m_ReferenceResolution.x));
        const double lh = std::log2(double(screenY / m_ReferenceResolution.y));
        // The setter stores what it is given, so the range is enforced here as well as on load.
        const float t = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
        const float blended = float(lw) + (float(lh) - float(lw)) * t;
        scale = std::pow(2.0f, blended);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area on screen: 1600x900 against 800x600
        // gives min(2, 1.5) = 1.5, and the scaled reference of 1200x900 fits.
        scale = std::min(screenX / m_ReferenceResolution.x, screenY / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio makes the reference area cover the screen: the same sizes give 2, a
        // scaled reference of 1600x1200.
        scale = std::max(screenX / m_ReferenceResolution.x, screenY / m_ReferenceResolution.y);
        break;
    }
    PushScaleFactor(scale);
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyConstantPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A reported density of 0 would give a scale factor of 0, so the configured fallback takes its
    // place.
    if (dpi == 0)
        dpi = m_FallbackScreenDPI;
    // Holds how many of the chosen unit make one inch, such as 2.54 centimeters or 72 points.
    float targetDPI = 1;
    switch (m_PhysicalUnit)
    {
    case Unit::Centimeters:
        targetDPI = 2.54f;
        break;
    case Unit::Millimeters:
        targetDPI = 25.4f;
        break;
    case Unit::Inches:
        targetDPI = 1;
        break;
    case Unit::Points:
        targetDPI = 72;
        break;
    case Unit::Picas:
        targetDPI = 6;
        break;
    }
    // Pixels per inch over units per inch gives pixels per unit: at 96 DPI with Points the factor
    // is 96 / 72, about 1.33.
    PushScaleFactor(dpi / targetDPI);
    // Multiplied before dividing by the sprite density: 100 * 72 / 96 gives 75 for Points with the
    // default settings.
    PushReferencePixelsPerUnit(m_ReferencePixelsPerUnit * targetDPI / m_DefaultSpriteDPI);
}

void CanvasScaler::PushScaleFactor(float value)
{
    // The comparison is exact and against the last value pushed, not the canvas's current one, so
    // a factor set on the canvas by other code stays until the computed value changes.
    if (value == m_PrevScaleFactor)
        return;
    if (m_Canvas != nullptr)
        m_Canvas.Get()->set_scaleFactor(value);
    m_PrevScaleFactor = value;
}

void CanvasScaler::PushReferencePixelsPerUnit(float value)
{
    if (value == m_PrevReferencePixelsPerUnit)
        return;
    if (m_Canvas != nullptr)
        m_Canvas.Get()->set_referencePixelsPerUnit(value);
    // Remembered even when there was no canvas to receive it.
    m_PrevReferencePixelsPerUnit = value;
}

} // namespace OrvexEngine
