#pragma once
// One texture slot of a property sheet, and what it reads of a texture. Kept
// apart from the sheet so the device's built-in values can hold slots
// without the sheet's containers.
#include "Runtime/ObjectModel/Maths/Vector4.h"

#include <cstdint>

namespace Shading
{
class PropertySheet;

// Texture dimensions as properties declare them.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};
// "NONE", "1D", "2D", "3D", "cubemap", "any"; "NONE" for any other value.
const char* GetTextureDimensionName(int dimension);

// What a sheet reads of a texture object; the textures fill it
// (Texture::GetSheetTexture).
struct SheetTexture
{
    int textureID = 0;
    int dimension = kTexDim2D;
    float texelSizeX = 1.0f;
    float texelSizeY = 1.0f;
    int dataWidth = 1;
    int dataHeight = 1;
    int usageMode = 0;
    int colorSpace = 0; // as stored; used only when the player renders linear
};

// The owner of a material's sheet hears when a texture's tiling changes
// behind its back (a uv scale set through the texture slot).
class PropertySheetOwner
{
public:
    virtual void SetPropertiesChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

// One texture slot.
struct TexEnv
{
    int32_t dimension = kTexDimNone;
    int32_t declaredDimension = kTexDimAny;
    int32_t textureID = 0;
    int32_t activeTextureID = 0;
    PropertySheet* owner = nullptr;
    int32_t stOffset = -1;
    float uvScale[2] = {1.0f, 1.0f};
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    int32_t defaultTextureNameID = -1;

    TexEnv() = default;
    // A declared texture property: its default texture name ID and dimension.
    TexEnv(int defaultTextureName, int propertyDimension);

    // Assigns a texture (ID 0: none, so the default is active); texture is
    // only read for the dimension check.
    void SetTexture(int id, int textureDimension, const SheetTexture* texture, int stValueOffset);
    void SetUVScale(float x, float y);
    // Within 1e-6 of (1, 1) stores exactly (1, 1).
    void SetScale(float x, float y);
    // Within 1e-6 of (0, 0) stores exactly (0, 0).
    void SetOffset(float x, float y);
    // 0, 1: scale x, y; 2, 3: offset x, y; others do nothing.
    void SetScaleOffsetComponent(int index, float value);
    // (scale * uvScale, offset): the "_ST" vector.
    Vector4f GetST() const;
};

// Where the device keeps its built-in texture slots. The graphics device
// layer sits above the sheets and installs this; without it (no device)
// built-in default textures are none.
using BuiltinTexEnvSource = const TexEnv* (*)(int builtinIndex);
void SetBuiltinTexEnvSource(BuiltinTexEnvSource source);
} // namespace Shading
