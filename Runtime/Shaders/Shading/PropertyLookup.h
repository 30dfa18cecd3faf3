#pragma once
// Property values by name ID for a draw: the material's sheet, then the
// global sheet of the shared pass context, with built-in IDs served from the
// device's built-in values and fixed defaults when nothing matches. Also the
// default texture values and the built-in time and colour-space vectors.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstdint>

struct ShaderPassContext;

namespace Shading
{
class PropertySheet;

// result.source: 0 material sheet, 1 global sheet, 2 device built-in, 3 the
// ID is -1, 4 not found; result.position: the value offset in its sheet, or
// the built-in index, or -1.
float LookupFloatProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                          PropertyLookupResult& result);
const float* LookupVectorProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                  PropertyLookupResult& result);
const float* LookupMatrixProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                  PropertyLookupResult& result);
// Wanted dimension 5 accepts any.
const TexEnv* LookupTextureProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                    int dimension, PropertyLookupResult& result);
const uint32_t* LookupBufferProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                     PropertyLookupResult& result);

// The binding {unit, sampler, texture ID} a parameter hands to the device;
// an empty value takes the default texture of its declared dimension.
void GetTextureBinding(const TexEnv* texEnv, int unit, int sampler, GfxTextureBinding& binding);
void SetTextureIDAndUVScale(TexEnv& texEnv, int textureID, float uvScaleX, float uvScaleY);
// With a texture: its ID and dimension; with null: none.
void SetBuiltinTexEnv(TexEnv& texEnv, const SheetTexture* texture);

// The default texture value of a dimension (0 to 5); the shader runtime's
// initialisation makes them.
const TexEnv* GetDefaultTexEnv(int dimension);
void CreateDefaultTexEnvs();
void DestroyDefaultTexEnvs();

// The time vectors for t (a negative time reads the time manager's) and
// the colour-space vectors for the player's colour space.
void SetBuiltinTimeValues(float time);

// Installs the look-ups the GPU program parameters fill their values with.
void InstallPropertyLookups();
} // namespace Shading
