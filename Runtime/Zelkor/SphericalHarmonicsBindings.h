#pragma once
// The native side of OrvexEngine.Rendering.SphericalHarmonicsL2: the
// engine's maths on a value passed by reference, which has the engine's
// layout. Plain memory; nothing here fails.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh);
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color,
                                                                       SphericalHarmonicsL2& sh);
void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction,
                                                                           const ColorRGBAf& color,
                                                                           SphericalHarmonicsL2& sh);

void RegisterSphericalHarmonicsBindings();
