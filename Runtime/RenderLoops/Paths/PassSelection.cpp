/*
 * Readies the shader state a draw needs and decides what may be drawn. For lightmaps, keywords go
 * into the caller's context, textures into the device's built-in slots and decode values onto the
 * context's property sheet; the pre-pass loop does the per-object part just before it applies a
 * pass, because the pass is applied with that same context. The quality filter and the replacement
 * lookup change no state: they answer from the shader's active subshader, its tags and the current
 * quality level.
 */
#include "Runtime/RenderLoops/Paths/PassSelection.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

namespace
{
// Keyword indices, looked up once: the built-in keywords have fixed ones.
struct LightmapKeywords
{
    int lightmapOff, lightmapOn;
    int dirOff, dirCombined, dirSeparate;
    int dynamicOff, dynamicOn;
};

const LightmapKeywords& Keywords()
{
    // Filled on the first call and kept. The initialisers follow the member order of the struct,
    // so a new keyword must take the same position in both.
    static const LightmapKeywords keywords = {
        GetShaderKeywordIndex("LIGHTMAP_OFF"),         GetShaderKeywordIndex("LIGHTMAP_ON"),
        GetShaderKeywordIndex("DIRLIGHTMAP_OFF"),      GetShaderKeywordIndex("DIRLIGHTMAP_COMBINED"),
        GetShaderKeywordIndex("DIRLIGHTMAP_SEPARATE"), GetShaderKeywordIndex("DYNAMICLIGHTMAP_OFF"),
        GetShaderKeywordIndex("DYNAMICLIGHTMAP_ON"),
    };
    return keywords;
}

void SetOnly(ShaderKeywordSet& set, int on, std::initializer_list<int> off)
{
    // Disabling comes first because a caller may list the keyword to enable among those to
    // disable, as the directional choice does with all three; the other order would leave it off.
    for (int keyword : off)
        set.Disable(keyword);
    set.Enable(on);
}

void BindBuiltinTexture(const char* name, int textureID)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    int index = -1;
    // The range check guards the slot array below. With no device, an unknown name or an index
    // outside the array, the slot keeps what it had.
    if (device == nullptr || !FindBuiltinTexture(name, index) || index < 0 || index >= kBuiltinTexEnvCount)
        return;
    Shading::SheetTexture texture;
    texture.textureID = textureID;
    texture.dimension = Shading::kTexDim2D;
    Shading::SetBuiltinTexEnv(device->GetBuiltinParamValues().texEnvs[index], &texture);
}

// A missing shader, a missing runtime shader and an index out of range all end as null, so callers
// need one check.
const Shading::SubShader* ActiveSubShader(const Shader* shader)
{
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    const int index = runtime->GetActiveSubShaderIndex();
    return index >= 0 && index < runtime->GetSubShaderCount() ? &runtime->GetSubShader(index) : nullptr;
}
} // namespace

PassStateContext* GetDefaultPassStateContext()
{
    return GetShaderPassContext();
}

int GetSoftVegetationEnabled()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr && settings->GetCurrentLevel().softVegetation ? 1 : 0;
}

bool IsPassAllowedByQuality(const Shading::Pass& pass)
{
    // Soft vegetation is the only option a pass can ask for: bit 0.
    const uint32_t required = pass.RequiresSoftVegetation() ? 1u : 0u;
    // Any required bit that is not enabled rejects the pass: 1 & ~0 is 1, so it is refused, while
    // 1 & ~1 is 0. A pass that requires nothing gets through at every level.
    return (required & ~uint32_t(GetSoftVegetationEnabled())) == 0;
}

bool IsPassAllowedByQuality(int passIndex, const Material& material)
{
    const Shading::SubShader* subShader = ActiveSubShader(material.GetShader());
    if (subShader == nullptr || passIndex < 0 || passIndex >= subShader->GetPassCount())
        return false;
    return IsPassAllowedByQuality(*subShader->GetPass(passIndex));
}

int GetReplacementSubShaderIndex(const Shader* shader, const Shader* replacement, int tagNameID, int tagValueID)
{
    if (replacement == nullptr)
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (tagNameID < 0)
        return 0;
    // A negative value means the object's own shader supplies it, through the same tag. A shader
    // without that tag gives -1, and the object is left out.
    if (tagValueID < 0)
    {
        const Shading::SubShader* subShader = ActiveSubShader(shader);
        tagValueID = subShader != nullptr ? subShader->GetTags().Find(tagNameID) : -1;
        if (tagValueID < 0)
            return -1;
    }
    return replacement->GetSubShaderWithTagValue(tagNameID, tagValueID);
}

void SetupLightmaps(const LightmapSettings* settings, LightmapIndices indices, PassStateContext& context)
{
    const LightmapKeywords& k = Keywords();
    ShaderKeywordSet& set = context.keywords;
    const bool hasStatic = indices.HasStaticLightmap();
    const bool hasDynamic = indices.HasDynamicLightmap();
    const int mode = settings != nullptr ? settings->m_LightmapsMode : 0;

    int directional = k.dirOff;
    // Either kind of lightmap is enough here, so an object with only a dynamic index can get a
    // directional keyword too. Modes other than 1 and 2 count as off.
    if ((hasStatic || hasDynamic) && settings != nullptr && settings->lightmapState != 2)
        directional = mode == 2 ? k.dirSeparate : mode == 1 ? k.dirCombined : k.dirOff;
    SetOnly(set, directional, {k.dirOff, k.dirCombined, k.dirSeparate});

    // The off case writes its keywords as well: the set is carried from object to object, and
    // LIGHTMAP_ON from the one before would otherwise stay.
    if (!hasStatic || settings == nullptr)
        SetOnly(set, k.lightmapOff, {k.lightmapOn});
    else
    {
        SetOnly(set, k.lightmapOn, {k.lightmapOff});
        // Out of the table's range: the settings' fallback pair.
        const LightmapTextureIDPair& pair = settings->GetLightmapTextureIDs(indices.staticIndex);
        BindBuiltinTexture("orvex_Lightmap", pair.lightmap);
        BindBuiltinTexture("orvex_LightmapInd", pair.indirect);
    }

    if (!hasDynamic || settings == nullptr)
        SetOnly(set, k.dynamicOff, {k.dynamicOn});
    else
    {
        SetOnly(set, k.dynamicOn, {k.dynamicOff});
        const LightmapTextureIDTriple triple = settings->GetRealtimeLightmapTextureIDs(indices.dynamicIndex);
        BindBuiltinTexture("orvex_DynamicLightmap", triple.lightmap);
        if (mode != 0)
            BindBuiltinTexture("orvex_DynamicDirectionality", triple.directionality);
        if (mode == 2)
            BindBuiltinTexture("orvex_DynamicNormal", triple.normal);
    }
}

void SetLightmapDecodeValues(const LightmapSettings* settings, PassStateContext& context)
{
    static FastPropertyName bakedName("orvex_Lightmap_HDR");
    static FastPropertyName realtimeName("orvex_DynamicLightmap_HDR");
    // Only the baked values depend on the settings object; the realtime ones come from a static
    // function and are set even without it.
    const Vector4f baked =
        settings != nullptr ? settings->GetBakedLightmapDecodeValues() : GetTextureDecodeValues(0, false);
    context.properties.SetVector(bakedName, baked);
    context.properties.SetVector(realtimeName, LightmapSettings::GetRealtimeLightmapDecodeValues());
}
