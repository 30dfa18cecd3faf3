/*
 * Lets scripts read and set a light's colour and set its two intensities: each call resolves the
 * script object to the native Light, then forwards to its getter or setter.
 */
#include "Runtime/Zelkor/LightBindings.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value)
{
    value = GetEngineObjectOrRaise<Light>(self)->GetColor();
}

void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value)
{
    GetEngineObjectOrRaise<Light>(self)->SetColor(value);
}

void Light_Set_Custom_PropIntensity(ScriptingObjectPtr self, float value)
{
    GetEngineObjectOrRaise<Light>(self)->SetIntensity(value);
}

void Light_Set_Custom_PropBounceIntensity(ScriptingObjectPtr self, float value)
{
    GetEngineObjectOrRaise<Light>(self)->SetBounceIntensity(value);
}

// Ties the functions to script method names. Colours use INTERNAL_ methods that pass the value by
// reference; the floats bind directly to the property setters.
void RegisterLightBindings()
{
    RegisterInternalCall("OrvexEngine.Light::INTERNAL_get_color", &Light_CUSTOM_INTERNAL_get_color);
    RegisterInternalCall("OrvexEngine.Light::INTERNAL_set_color", &Light_CUSTOM_INTERNAL_set_color);
    RegisterInternalCall("OrvexEngine.Light::set_intensity", &Light_Set_Custom_PropIntensity);
    RegisterInternalCall("OrvexEngine.Light::set_bounceIntensity", &Light_Set_Custom_PropBounceIntensity);
}
