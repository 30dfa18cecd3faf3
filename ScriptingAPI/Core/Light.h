#pragma once
// OrvexEngine.Light: a light's colour and intensities, set through the
// engine (which clamps the intensity to 0..8).
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{

class Light : public Behaviour
{
    ZELKOR_CLASS(Light, Behaviour)

    Color get_color();
    void set_color(const Color& value);
    void set_intensity(float value);
    void set_bounceIntensity(float value);
};

} // namespace OrvexEngine
