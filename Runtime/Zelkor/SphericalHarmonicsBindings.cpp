/*
 * Lets scripts clear a spherical harmonics value and add ambient or directional light to it, by
 * passing references to the engine's own methods, which change the caller's value in place.
 */
#include "Runtime/Zelkor/SphericalHarmonicsBindings.h"

#include "Runtime/Zelkor/ScriptingBindings.h"

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    sh.Clear();
}

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color,
                                                                       SphericalHarmonicsL2& sh)
{
    // Adds to what the value already holds; clear it first to start afresh.
    sh.AddAmbientLight(color);
}

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction,
                                                                           const ColorRGBAf& color,
                                                                           SphericalHarmonicsL2& sh)
{
    // The direction is handed on as given, without being normalised here.
    sh.AddDirectionalLight(direction, color);
}

void RegisterSphericalHarmonicsBindings()
{
    // The class sits in the nested namespace Rendering, which has to be part of the registered
    // name.
    RegisterInternalCall("OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal",
                         &SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal);
    RegisterInternalCall("OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
                         &SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal);
    RegisterInternalCall("OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
                         &SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal);
}
