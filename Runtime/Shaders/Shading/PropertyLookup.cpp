/*
 * Serves shader property values to GPU programs through a table of look-up functions, registered
 * with the parameter code by a static object and again by InstallPropertyLookups. The float,
 * vector, matrix and texture look-ups split on the name ID: -1 gives a fixed default, a marked ID
 * indexes the device's built-in values, and other IDs are searched in the property sheets.
 * Returned pointers refer to storage held by a sheet, the device or this code, so the caller must
 * not free them. Empty texture look-ups share one array of default values, made on first use and
 * freed by DestroyDefaultTexEnvs. SetBuiltinTimeValues writes vectors in the same device block
 * that the built-in branches read.
 */
#include "Runtime/Shaders/Shading/PropertyLookup.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Shading
{
namespace
{
// The low 30 bits of a built-in ID are its index and a set bit above them marks it as built-in:
// 0x40000005 is built-in entry 5.
constexpr int kTagMask = 0x3FFFFFFF;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZero[4] = {0, 0, 0, 0};
// Static storage, so a failed buffer look-up can still return a pointer that may be dereferenced.
const uint32_t kNoBuffer = 0;

// Indexed by dimension, with kTexDimAny as the last entry. Null until CreateDefaultTexEnvs runs
// and again after DestroyDefaultTexEnvs.
std::unique_ptr<TexEnv[]> s_DefaultTexEnvs;

// -1 has its top bits set too, so it needs its own test or "no name" would pass for a built-in.
bool IsBuiltin(int nameID)
{
    return nameID != -1 && (nameID & ~kTagMask) != 0;
}

// Null when there is no device, so each caller needs a default of its own.
BuiltinShaderParamValues* BuiltinValues()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// Wraps an ID that is already known by setting the index directly, with no name string involved.
FastPropertyName Name(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Value offset of the first entry of that kind, or -1.
int Find(const PropertySheet* sheet, int nameID, PropertyKind kind)
{
    return sheet != nullptr ? sheet->FindOffset(Name(nameID), kind) : -1;
}

// Value is only the type the stored bytes are read as, so it must suit the kind. Vector and matrix
// look-ups pass float and get a pointer to the first component inside the sheet.
template <class Value>
const Value* LookupInSheets(const PropertySheet* sheet, const ShaderPassContext* context, int nameID, PropertyKind kind,
                            PropertyLookupResult& result)
{
    // The array index doubles as result.source, so swapping the entries would change both the
    // precedence and the reported source.
    const PropertySheet* sheets[2] = {sheet, context != nullptr ? &context->properties : nullptr};
    for (int source = 0; source < 2; ++source)
    {
        if (sheets[source] == nullptr)
            continue;
        const int offset = sheets[source]->FindOffset(Name(nameID), kind);
        if (offset >= 0)
        {
            result = PropertyLookupResult{offset, source};
            return reinterpret_cast<const Value*>(sheets[source]->GetValueData(offset));
        }
    }
    result = PropertyLookupResult{-1, kLookupNotFound};
    return nullptr;
}

// An entry can exist without a texture. Such an entry, or one of the wrong dimension, counts as no
// match, so the search goes on.
bool IsUsable(const TexEnv* env, int dimension)
{
    return env != nullptr && env->textureID != 0 && (dimension == kTexDimAny || env->dimension == dimension);
}

const TexEnv* BuiltinTexEnv(int index)
{
    BuiltinShaderParamValues* values = BuiltinValues();
    if (values == nullptr || index < 0 || index >= kBuiltinTexEnvCount)
        return nullptr;
    return &values->texEnvs[index];
}

// An out-of-range request becomes kTexDimAny here. Without this step GetDefaultTexEnv would clamp
// it instead, and -3 would give entry 0.
int DefaultTextureDimension(int dimension)
{
    return dimension >= 0 && dimension <= kTexDimAny ? dimension : kTexDimAny;
}

// Unlike LookupInSheets, a zero handle does not end the search: a material entry with no buffer
// set lets the global sheet supply one.
const uint32_t* LookupBufferFromSheets(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                       PropertyLookupResult& result)
{
    const PropertySheet* sheets[2] = {sheet, context != nullptr ? &context->properties : nullptr};
    for (int source = 0; source < 2; ++source)
    {
        if (sheets[source] == nullptr)
            continue;
        const int offset = sheets[source]->FindOffset(Name(nameID), kPropertyOther);
        if (offset < 0)
            continue;
        const uint32_t* handle = reinterpret_cast<const uint32_t*>(sheets[source]->GetValueData(offset));
        if (*handle != 0)
        {
            result = PropertyLookupResult{offset, source};
            return handle;
        }
    }
    result = PropertyLookupResult{-1, kLookupNotFound};
    return &kNoBuffer;
}

void TextureBindingHook(const TexEnv* env, int unit, int sampler, GfxTextureBinding& binding)
{
    GetTextureBinding(env, unit, sampler, binding);
}

// Filled by position, so the order must match the members of GpuProgramPropertyLookups. The table
// is registered by address and therefore has static storage.
const GpuProgramPropertyLookups kLookups = {
    &LookupFloatProperty,   &LookupVectorProperty, &LookupMatrixProperty,
    &LookupTextureProperty, &LookupBufferProperty, &TextureBindingHook,
};

// Installed as soon as the pass code is linked in, so parameter sets never
// fill defaults for want of it.
struct LookupInstaller
{
    // kLookups is defined earlier in this unit, so it is initialised by the time this constructor
    // runs.
    LookupInstaller() { SetGpuProgramPropertyLookups(&kLookups); }
} s_LookupInstaller;

// An unknown name yields a shared scratch vector, so callers can assign without checking the
// index.
Vector4f& BuiltinVector(BuiltinShaderParamValues& values, const char* name)
{
    static Vector4f s_Unused;
    const int index = FindBuiltinVectorParam(name);
    return index >= 0 && index < kBuiltinVectorCount ? values.vectors[index] : s_Unused;
}

// Keeps the delta between 0.005 and 0.2, so its reciprocal stays between 5 and 200 and a zero
// delta causes no division by zero.
float ClampDelta(float delta)
{
    return delta < 0.005f ? 0.005f : std::min(delta, 0.2f);
}
} // namespace

// A built-in float has no table of its own: it is the x component of the built-in vector with that
// index.
float LookupFloatProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                          PropertyLookupResult& result)
{
    if (nameID == -1)
    {
        result = PropertyLookupResult{-1, kLookupNoName};
        return 0.0f;
    }
    if (IsBuiltin(nameID))
    {
        const int index = nameID & kTagMask;
        // Set before the value is checked, so the source reads built-in even when there is no
        // device or the index is too high and the value returned is 0.
        result = PropertyLookupResult{index, kLookupBuiltin};
        BuiltinShaderParamValues* values = BuiltinValues();
        return values != nullptr && index < kBuiltinVectorCount ? values->vectors[index].x : 0.0f;
    }
    const float* value = LookupInSheets<float>(sheet, context, nameID, kPropertyFloat, result);
    return value != nullptr ? *value : 0.0f;
}

const float* LookupVectorProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                  PropertyLookupResult& result)
{
    if (nameID == -1)
    {
        result = PropertyLookupResult{-1, kLookupNoName};
        return kZero;
    }
    if (IsBuiltin(nameID))
    {
        const int index = nameID & kTagMask;
        result = PropertyLookupResult{index, kLookupBuiltin};
        BuiltinShaderParamValues* values = BuiltinValues();
        return values != nullptr && index < kBuiltinVectorCount ? values->vectors[index].GetPtr() : kZero;
    }
    const float* value = LookupInSheets<float>(sheet, context, nameID, kPropertyVector, result);
    return value != nullptr ? value : kZero;
}

// The default is the identity rather than zeros, so an unset matrix leaves what it multiplies
// unchanged.
const float* LookupMatrixProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                  PropertyLookupResult& result)
{
    if (nameID == -1)
    {
        result = PropertyLookupResult{-1, kLookupNoName};
        return kIdentity;
    }
    if (IsBuiltin(nameID))
    {
        const int index = nameID & kTagMask;
        result = PropertyLookupResult{index, kLookupBuiltin};
        BuiltinShaderParamValues* values = BuiltinValues();
        return values != nullptr && index < kBuiltinMatrixCount ? values->matrices[index].GetPtr() : kIdentity;
    }
    const float* value = LookupInSheets<float>(sheet, context, nameID, kPropertyMatrix, result);
    return value != nullptr ? value : kIdentity;
}

// For an ID that is not built-in, the order is the material's entry, the built-in texture named as
// that entry's default, the global sheet, then the default value. A candidate without a texture or
// of the wrong dimension is passed over at each step.
const TexEnv* LookupTextureProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                    int dimension, PropertyLookupResult& result)
{
    const TexEnv* fallback = GetDefaultTexEnv(DefaultTextureDimension(dimension));
    if (nameID == -1)
    {
        result = PropertyLookupResult{-1, kLookupNoName};
        return fallback;
    }
    if (IsBuiltin(nameID))
    {
        const int index = nameID & kTagMask;
        result = PropertyLookupResult{index, kLookupBuiltin};
        const TexEnv* builtin = BuiltinTexEnv(index);
        if (IsUsable(builtin, dimension))
            return builtin;
    }
    else
    {
        const int offset = Find(sheet, nameID, kPropertyTexture);
        if (offset >= 0)
        {
            result = PropertyLookupResult{offset, kLookupMaterial};
            const TexEnv* env = sheet->GetTexEnvAt(offset);
            if (IsUsable(env, dimension))
                return env;
            // Reached when the material has the property but its texture is empty or unsuitable. A
            // default name that is not a built-in ID is ignored here, and the search moves on to
            // the global sheet.
            const int defaultName = env != nullptr ? env->defaultTextureNameID : -1;
            if (IsBuiltin(defaultName))
            {
                const int index = defaultName & kTagMask;
                result = PropertyLookupResult{index, kLookupBuiltin};
                const TexEnv* builtin = BuiltinTexEnv(index);
                if (IsUsable(builtin, dimension))
                    return builtin;
            }
        }
        const PropertySheet* global = context != nullptr ? &context->properties : nullptr;
        const int globalOffset = Find(global, nameID, kPropertyTexture);
        if (globalOffset >= 0)
        {
            result = PropertyLookupResult{globalOffset, kLookupGlobal};
            const TexEnv* env = global->GetTexEnvAt(globalOffset);
            if (IsUsable(env, dimension))
                return env;
        }
    }
    // Overwrites what a rejected candidate left in result, so the caller does not take the
    // fallback for that candidate.
    result = PropertyLookupResult{-1, kLookupNotFound};
    return fallback;
}

// There is no built-in branch: a marked ID is searched in the sheets like any other.
const uint32_t* LookupBufferProperty(const PropertySheet* sheet, const ShaderPassContext* context, int nameID,
                                     PropertyLookupResult& result)
{
    if (nameID == -1)
    {
        result = PropertyLookupResult{-1, kLookupNoName};
        return &kNoBuffer;
    }
    return LookupBufferFromSheets(sheet, context, nameID, result);
}

// A null value binds texture ID 0. An active ID that is already set is used as it stands;
// otherwise the default one is stored in the value, so a later call finds it there.
void GetTextureBinding(const TexEnv* texEnv, int unit, int sampler, GfxTextureBinding& binding)
{
    int textureID = 0;
    if (texEnv != nullptr)
    {
        textureID = texEnv->activeTextureID;
        if (textureID == 0)
        {
            // The default value is shared; its dimension is only read here.
            TexEnv& env = const_cast<TexEnv&>(*texEnv);
            textureID = ::GetDefaultTextureID(env.declaredDimension);
            env.activeTextureID = textureID;
            if (env.dimension == kTexDimNone || env.dimension == kTexDimAny)
                env.dimension = kTexDim2D;
        }
    }
    binding = GfxTextureBinding{unit, sampler, textureID};
}

// Leaves textureID alone, and that is the field the texture look-up tests. A value whose textureID
// is 0 therefore still counts as empty there.
void SetTextureIDAndUVScale(TexEnv& texEnv, int textureID, float uvScaleX, float uvScaleY)
{
    texEnv.activeTextureID = textureID;
    texEnv.stOffset = -1;
    texEnv.uvScale[0] = uvScaleX;
    texEnv.uvScale[1] = uvScaleY;
}

void SetBuiltinTexEnv(TexEnv& texEnv, const SheetTexture* texture)
{
    if (texture != nullptr)
        texEnv.SetTexture(texture->textureID, texture->dimension, texture, -1);
    else
        texEnv.SetTexture(0, kTexDimNone, nullptr, -1);
}

// Makes the array on first use, so it also works before InitShaderRuntime. The dimension is
// clamped: -1 gives entry 0 and 9 gives the kTexDimAny entry.
const TexEnv* GetDefaultTexEnv(int dimension)
{
    if (!s_DefaultTexEnvs)
        CreateDefaultTexEnvs();
    return &s_DefaultTexEnvs[size_t(std::clamp(dimension, 0, int(kTexDimAny)))];
}

// Does nothing when the array exists, so pointers handed out earlier stay valid.
void CreateDefaultTexEnvs()
{
    if (s_DefaultTexEnvs)
        return;
    s_DefaultTexEnvs = std::make_unique<TexEnv[]>(kTexDimAny + 1);
    for (int i = 0; i <= kTexDimAny; ++i)
    {
        TexEnv& env = s_DefaultTexEnvs[size_t(i)];
        env.dimension = i;
        env.declaredDimension = i;
    }
}

// Pointers obtained from GetDefaultTexEnv, including texture look-up fallbacks, dangle after this.
void DestroyDefaultTexEnvs()
{
    s_DefaultTexEnvs.reset();
}

// Without a device nothing is written, so the values have to be set again once there is one.
void SetBuiltinTimeValues(float time)
{
    BuiltinShaderParamValues* values = BuiltinValues();
    if (values == nullptr)
        return;
    // A time passed in replaces only the clock; the two deltas still come from the time manager.
    // With t = 40, _Time becomes (2, 40, 80, 120).
    const float t = time >= 0.0f ? time : float(GetCurTime());
    const float d = ClampDelta(GetDeltaTime());
    const float s = ClampDelta(GetSmoothDeltaTime());
    const float pi = 3.1415927f;
    BuiltinVector(*values, "_Time") = Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t);
    BuiltinVector(*values, "_SinTime") =
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    BuiltinVector(*values, "_CosTime") =
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Wrapped at pi, so the components stay small however long the player runs: t = 4 gives about
    // 0.858 in x.
    BuiltinVector(*values, "_PiTime") =
        Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    BuiltinVector(*values, "orvex_DeltaTime") = Vector4f(d, 1.0f / d, s, 1.0f / s);
    const bool linear = PlayerSettings::ColorSpaceInUse() == 1;
    // The colour space is read on each call, so the constants chosen here and below follow a
    // change at the next call.
    BuiltinVector(*values, "orvex_ColorSpaceGrey") =
        linear ? Vector4f(0.214041f, 0.214041f, 0.214041f, 0.5f) : Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
    BuiltinVector(*values, "orvex_ColorSpaceDouble") =
        linear ? Vector4f(4.59479f, 4.59479f, 4.59479f, 2.0f) : Vector4f(2.0f, 2.0f, 2.0f, 2.0f);
    BuiltinVector(*values, "orvex_ColorSpaceLuminance") =
        linear ? Vector4f(0.0396819f, 0.4580218f, 0.0060965f, 1.0f) : Vector4f(0.22f, 0.707f, 0.071f, 0.0f);
    // The last component is the remainder to 1: k = 0.040002 gives 0.959998.
    const float k = linear ? 0.040002f : 0.220922f;
    BuiltinVector(*values, "orvex_ColorSpaceDielectricSpec") = Vector4f(k, k, k, 1.0f - k);
    BuiltinVector(*values, "orvex_LightGammaCorrectionConsts") =
        linear ? Vector4f(0.785398f, 0.159155f, 8.0f, 0.797885f)
               : Vector4f(0.579373f, 0.021774f, 97.005867f, 0.600248f);
}

void InstallPropertyLookups()
{
    SetGpuProgramPropertyLookups(&kLookups);
}
} // namespace Shading
