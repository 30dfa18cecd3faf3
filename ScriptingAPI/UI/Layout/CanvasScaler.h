/*
 * Declares the scaler: its saved settings, the overridable scaling steps and the engine
 * notifications that drive them. The property setters write the protected fields, OnEnable and
 * Update read them through ApplyScaling, and the Push methods carry the results to the canvas held
 * in the private part. Loaded data passes through OnAfterDeserialize, which repairs unusable
 * values before a formula divides by them.
 */
#pragma once
// OrvexEngine.UI.CanvasScaler: sets the scale factor and reference pixels
// per unit of the root canvas on its object every frame, from the screen's
// size or density and its own settings.
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace OrvexEngine
{

// Declared only, as the header just holds a reference to it; the source file includes the full
// type.
class Canvas;

class CanvasScaler : public UIComponentBase, public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(CanvasScaler, UIComponentBase)

    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        // Blends the width and height ratios, while Expand takes the smaller of them and Shrink
        // the larger.
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };

    // Starting value of both DPI settings, and their replacement when a loaded one is unusable.
    static constexpr float kDefaultDPI = 96;
    // Also the value OnDisable puts back on the canvas.
    static constexpr float kDefaultReferencePixelsPerUnit = 100;

    void Ctor();

    // Setters only store: the next update applies them.
    ScaleMode get_uiScaleMode() { return m_ScaleMode; }
    void set_uiScaleMode(ScaleMode value) { m_ScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    void set_referenceResolution(const Vector2& value) { m_ReferenceResolution = value; }
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    // Not clamped here; ApplyScaleWithScreenSize limits it to 0 to 1 when it reads it.
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    Unit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    virtual void ApplyScaling();
    virtual void ApplyWorldSpace();
    virtual void ApplyConstantPixelSize();
    virtual void ApplyScaleWithScreenSize();
    virtual void ApplyConstantPhysicalSize();

    void PushScaleFactor(float value);
    void PushReferencePixelsPerUnit(float value);

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    // Recomputing on every update picks up screen changes and new settings without a change event;
    // unchanged results stop in the Push methods.
    virtual void Update() { ApplyScaling(); }

    // Loaded values the formulas cannot use are put back in range.
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { RepairLoadedValues(); }
    void RepairLoadedValues();

protected:
    ScaleMode m_ScaleMode;
    float m_ReferencePixelsPerUnit;
    // Read by the ConstantPixelSize formula alone; the other formulas work out their own factor.
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    // 0 follows the width ratio, 1 the height ratio.
    float m_MatchWidthOrHeight;
    Unit m_PhysicalUnit;
    // Used when the screen reports a density of 0.
    float m_FallbackScreenDPI;
    float m_DefaultSpriteDPI;
    float m_DynamicPixelsPerUnit;

private:
    // Filled in by OnEnable; the code that uses it tests for null first.
    zelkor::EngineRef<Canvas> m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::CanvasScaler::ScaleMode);
ZELKOR_ENUM(OrvexEngine::CanvasScaler::ScreenMatchMode);
ZELKOR_ENUM(OrvexEngine::CanvasScaler::Unit);
