/*
 * Two plain value types with the same shape, one for colours and one for floats, each holding the
 * end points, the timing settings and an event for the results. They keep no clock: the player
 * reads the duration and time-scale setting, works out a fraction and passes it to Apply, which
 * forwards to TweenStep.
 */
#pragma once
// OrvexEngine.UI.ColorTweenInfo and FloatTweenInfo: the values a tween
// player runs; a step turns a fraction of the duration into the value and
// hands it to the record's listeners.
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/Math/Color.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace OrvexEngine
{

enum class ColorTweenMode : int32_t
{
    All = 0,
    RgbOnly = 1,
    AlphaOnly = 2,
};

using ColorTweenCallback = Events::ScriptEvent<Color>;
using FloatTweenCallback = Events::ScriptEvent<float>;

// The members have no initialisers, so create one with empty braces; AddTarget and HasTarget rely
// on m_Target being null until a listener is added.
struct ColorTweenInfo
{
    // Copying the struct copies only this pointer. Copies made after the first AddTarget share one
    // event and its listeners, while copies made before it each get their own.
    ColorTweenCallback* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    // Only stored here: TweenStep does not divide by it, so a duration of 0 is for the player to
    // handle.
    float m_Duration;
    bool m_IgnoreTimeScale;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    bool HasTarget() const { return m_Target != nullptr; }
    void AddTarget(ColorTweenCallback::Callback* listener);
    void TweenStep(float fraction) const;

    // What the tween player asks of a value.
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimeScale() const { return m_IgnoreTimeScale; }
    // Has the same name and signature in both structs, so code written against one shape can drive
    // either.
    void Apply(float fraction) const { TweenStep(fraction); }
};

struct FloatTweenInfo
{
    // Shared between copies in the same way as the colour version's event.
    FloatTweenCallback* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    float get_startValue() const { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    bool HasTarget() const { return m_Target != nullptr; }
    void AddTarget(FloatTweenCallback::Callback* listener);
    void TweenStep(float fraction) const;

    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimeScale() const { return m_IgnoreTimeScale; }
    void Apply(float fraction) const { TweenStep(fraction); }
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::ColorTweenMode);
ZELKOR_VALUE_TYPE(OrvexEngine::ColorTweenInfo);
ZELKOR_VALUE_TYPE(OrvexEngine::FloatTweenInfo);
