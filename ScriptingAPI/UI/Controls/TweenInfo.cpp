/*
 * Turns a tween's progress into a colour or a number and sends it to the listeners. AddTarget
 * creates the event when the first listener arrives, and a step taken before that does nothing.
 */
#include "ScriptingAPI/UI/Controls/TweenInfo.h"

#include "ScriptingAPI/Math/Mathf.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::ColorTweenMode, "OrvexEngine", "ColorTweenMode", "OrvexEngine")
{
    using OrvexEngine::ColorTweenMode;
    b.Value("All", ColorTweenMode::All)
        .Value("RgbOnly", ColorTweenMode::RgbOnly)
        .Value("AlphaOnly", ColorTweenMode::AlphaOnly);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::ColorTweenInfo, "OrvexEngine", "ColorTweenInfo", "OrvexEngine")
{
    ZELKOR_FIELD(m_Target, Private);
    ZELKOR_FIELD(m_StartColor, Private);
    ZELKOR_FIELD(m_TargetColor, Private);
    ZELKOR_FIELD(m_TweenMode, Private);
    ZELKOR_FIELD(m_Duration, Private);
    ZELKOR_FIELD(m_IgnoreTimeScale, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::FloatTweenInfo, "OrvexEngine", "FloatTweenInfo", "OrvexEngine")
{
    ZELKOR_FIELD(m_Target, Private);
    ZELKOR_FIELD(m_StartValue, Private);
    ZELKOR_FIELD(m_TargetValue, Private);
    ZELKOR_FIELD(m_Duration, Private);
    ZELKOR_FIELD(m_IgnoreTimeScale, Private);
}

namespace OrvexEngine
{

void ColorTweenInfo::AddTarget(ColorTweenCallback::Callback* listener)
{
    // Created on demand, so HasTarget stays false until a listener has been added.
    if (m_Target == nullptr)
        m_Target = zelkor::New<ColorTweenCallback>();
    m_Target->AddListener(listener);
}

void ColorTweenInfo::TweenStep(float fraction) const
{
    if (!HasTarget())
        return;
    Color c = Color::Lerp(m_StartColor, m_TargetColor, fraction);
    // Channels outside the mode are put back to their start values. From (1, 0, 0, 1) to (0, 0, 1,
    // 0) at fraction 0.5 the blend is (0.5, 0, 0.5, 0.5); RgbOnly sends (0.5, 0, 0.5, 1) and
    // AlphaOnly sends (1, 0, 0, 0.5).
    if (m_TweenMode == ColorTweenMode::RgbOnly)
        c.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::AlphaOnly)
    {
        c.r = m_StartColor.r;
        c.g = m_StartColor.g;
        c.b = m_StartColor.b;
    }
    m_Target->Invoke(c);
}

void FloatTweenInfo::AddTarget(FloatTweenCallback::Callback* listener)
{
    if (m_Target == nullptr)
        m_Target = zelkor::New<FloatTweenCallback>();
    m_Target->AddListener(listener);
}

void FloatTweenInfo::TweenStep(float fraction) const
{
    if (!HasTarget())
        return;
    m_Target->Invoke(Mathf::Lerp(m_StartValue, m_TargetValue, fraction));
}

} // namespace OrvexEngine
