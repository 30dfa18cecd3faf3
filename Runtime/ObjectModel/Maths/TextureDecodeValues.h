#pragma once
// The shader constants that decode a texture's stored values by its usage
// mode (plain, lightmap encodings, normal maps) and colour space. Here
// rather than with the textures: the lightmap settings of the player need
// them too.
#include "Runtime/ObjectModel/Maths/Vector4.h"

Vector4f GetTextureDecodeValues(int usageMode, bool linear);
Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, bool linear, float intensity);
