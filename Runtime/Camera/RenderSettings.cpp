/*
 * Holds a scene's fog, ambient, halo, flare and default reflection settings and turns them into
 * what shaders read. Loading runs Transfer, which also upgrades older data, and then
 * WakeAfterLoad, which pushes the results out. Fog and ambient values go through PublishVector
 * into both gApplied and the device's built-in vectors, while textures and fog keywords go to the
 * shader pass context. Ambient light is also folded into m_WorkingAmbientProbe, which must be
 * rebuilt after a change to the colours, intensity, mode or sky material. Colours are stored as
 * entered and converted only on the way out, when the project renders in linear space.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr TransferMetaFlags kFogAndReflectionMetaFlags = 0x800;

// The values last published, kept even when there is no device to receive them.
AppliedFogAndAmbient gApplied;

bool IsLinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// rgb to linear when the project renders in linear space; alpha stays.
ColorRGBAf ToActiveColorSpace(const ColorRGBAf& color)
{
    if (!IsLinearColorSpace())
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// Alpha is scaled along with the colour.
ColorRGBAf Scaled(const ColorRGBAf& color, float factor)
{
    return ColorRGBAf(color.r * factor, color.g * factor, color.b * factor, color.a * factor);
}

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// Kept for the report, and written into the device's named built-in vector.
void PublishVector(const char* name, Vector4f& slot, const Vector4f& value)
{
    // The copy is stored before the device is looked up, so the report is right without one. The
    // range test on the index guards the write into the fixed vector array when a name is unknown.
    slot = value;
    int index = -1;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && FindBuiltinVector(name, index) && index >= 0 && index < kBuiltinVectorCount)
        device->GetBuiltinParamValues().vectors[index] = value;
}

bool IsFiniteColor(const ColorRGBAf& color)
{
    return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

void DefaultIfNotFinite(float& value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

void DefaultIfNotFinite(ColorRGBAf& color, const ColorRGBAf& fallback)
{
    if (!IsFiniteColor(color))
        color = fallback;
}

void ClearIfNotFinite(SphericalHarmonicsL2& probe)
{
    // One bad coefficient discards the whole probe, since the coefficients only make sense
    // together.
    for (float coefficient : probe.sh)
    {
        if (!std::isfinite(coefficient))
        {
            probe.Clear();
            return;
        }
    }
}

} // namespace

const AppliedFogAndAmbient& GetAppliedFogAndAmbient()
{
    return gApplied;
}

template <class TransferFunction> void StoredSphericalHarmonics::Transfer(TransferFunction& transfer)
{
    char name[16];
    // Each coefficient is stored as a field of its own, from "sh[0]" to "sh[26]": nine for each of
    // the three colour channels. The names are part of the stored format.
    for (int i = 0; i < 27; ++i)
    {
        std::snprintf(name, sizeof(name), "sh[%d]", i);
        transfer.Transfer(value.sh[i], name);
    }
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_AmbientProbe.value.Clear();
    m_AmbientProbeInGamma.value.Clear();
    m_WorkingAmbientProbe.Clear();
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = PPtr<Texture2D>();
    m_SpotCookie = PPtr<Texture2D>();
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_AmbientMode = 0;
    m_CustomReflection = PPtr<Cubemap>();
    // Comes last because it reads the ambient fields set above.
    UpdateAmbientProbe();
}

void RenderSettings::ValidateSettings()
{
    // Non-finite values are replaced before the clamps below, because a NaN fails every comparison
    // and would pass through std::clamp unchanged. The fallbacks repeat the defaults in Reset, so
    // keep the two in step.
    DefaultIfNotFinite(m_FogColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    DefaultIfNotFinite(m_FogDensity, 0.01f);
    DefaultIfNotFinite(m_LinearFogStart, 0.0f);
    DefaultIfNotFinite(m_LinearFogEnd, 300.0f);
    DefaultIfNotFinite(m_AmbientSkyColor, ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    DefaultIfNotFinite(m_AmbientEquatorColor, ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f));
    DefaultIfNotFinite(m_AmbientGroundColor, ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f));
    DefaultIfNotFinite(m_AmbientIntensity, 1.0f);
    DefaultIfNotFinite(m_HaloStrength, 0.5f);
    DefaultIfNotFinite(m_FlareStrength, 1.0f);
    DefaultIfNotFinite(m_FlareFadeSpeed, 3.0f);
    DefaultIfNotFinite(m_ReflectionIntensity, 1.0f);
    ClearIfNotFinite(m_AmbientProbe.value);
    ClearIfNotFinite(m_AmbientProbeInGamma.value);

    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    // Has a lower limit only; larger resolutions are kept as they are.
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // A huge start leaves start + 0.01 equal to start; the end follows it.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version tells the upgrade steps below which older layouts they are reading. Raise it
    // when the meaning of a stored field changes, and add a matching step.
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", kFogAndReflectionMetaFlags);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kFogAndReflectionMetaFlags);
    transfer.Transfer(m_FogMode, "m_FogMode", kFogAndReflectionMetaFlags);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kFogAndReflectionMetaFlags);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kFogAndReflectionMetaFlags);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kFogAndReflectionMetaFlags);
    TRANSFER(m_AmbientSkyColor);
    TRANSFER(m_AmbientEquatorColor);
    TRANSFER(m_AmbientGroundColor);
    TRANSFER(m_AmbientIntensity);
    TRANSFER(m_AmbientMode);
    transfer.Align();
    // Version 1 data holds a single ambient colour. It is copied to all three colours and the mode
    // becomes 3, which UpdateAmbientProbe treats as one flat colour.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
        m_AmbientMode = 3;
    }
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kFogAndReflectionMetaFlags);
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_FlareFadeSpeed);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
    TRANSFER(m_DefaultReflectionMode);
    TRANSFER(m_DefaultReflectionResolution);
    TRANSFER(m_ReflectionBounces);
    TRANSFER(m_ReflectionIntensity);
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kFogAndReflectionMetaFlags);
    TRANSFER(m_AmbientProbe);
    TRANSFER(m_AmbientProbeInGamma);
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kFogAndReflectionMetaFlags);
    TRANSFER(m_Sun);

    // Data up to version 2 has one probe only, so it serves for both colour spaces.
    if (transfer.IsVersionSmallerOrEqual(2))
        m_AmbientProbeInGamma = m_AmbientProbe;
    // Flat mode reads the sky colour, so for data up to version 4 the equator colour is moved
    // there. Version 1 data also passes through here, but its three colours are already equal.
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == 3)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    // Intensities up to version 5 are converted to gamma. UpdateAmbientProbe applies
    // GammaToLinearSpace to the ambient one when it scales a stored probe in linear space, so an
    // old intensity of 2 still scales by about 2. Mode 1 keeps its ambient value.
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        if (m_AmbientMode != 1 && IsLinearColorSpace())
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}
ORVEX_IMPLEMENT_TRANSFER(RenderSettings)

void RenderSettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    ApplyAttenuationTexture();
    // An empty or dead cookie reference falls back to the built-in one. If that is not found
    // either, the ID is 0 and the reference stays empty.
    if (m_SpotCookie.Dereference() == nullptr)
        m_SpotCookie = PPtr<Texture2D>::FromInstanceID(FindDefaultSpotCookie());
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    // Lights loaded with the settings wake on their own.
    if ((mode & 1) == 0)
        RefreshLights(0);
    // Mode 1 reflects the custom cube, otherwise the sky's generated one.
    Cubemap* reflection =
        (m_DefaultReflectionMode == 1 ? m_CustomReflection : m_GeneratedSkyboxReflection).Dereference();
    // The reflection may be null here, when the chosen reference is empty. The probe manager must
    // already exist, as it is reached by reference.
    GetReflectionProbes().SetDefaultReflection(reflection, m_ReflectionIntensity);
}

void RenderSettings::ApplyAttenuationTexture()
{
    ShaderPassContext* context = GetShaderPassContext();
    Texture2D* texture = GetAttenuationTexture();
    if (context == nullptr || texture == nullptr)
        return;
    // Function-local static, so the name is built once, on the first call that has both a context
    // and a texture.
    static FastPropertyName attenuationName("_LightTextureB0");
    const Shading::SheetTexture sheetTexture = texture->GetSheetTexture();
    context->properties.SetTexture(attenuationName, &sheetTexture);
}

int RenderSettings::FindDefaultSpotCookie()
{
    // Returns an ID and not a pointer, with 0 standing for not found.
    Object* cookie = GetBuiltInResourceTable().Find(Texture2D::kClassID, kDefaultSpotCookieName);
    return cookie != nullptr ? cookie->GetInstanceID() : 0;
}

// Refreshes one aspect of every light: 1 for halos, 2 for flares, 0 for both and the light texture
// as well. Other values change nothing.
void RenderSettings::RefreshLights(int what)
{
    dynamic_array<Object*, alignof(Object*)> lights(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDLight, lights, false);
    for (Object* object : lights)
    {
        // The cast relies on the search above returning objects of the light class only.
        Light& light = *static_cast<Light*>(object);
        if (what == 0)
            light.SetupLightTexture();
        if (what == 0 || what == 1)
            light.UpdateHalo();
        if (what == 0 || what == 2)
            light.UpdateFlare();
    }
}

Light* RenderSettings::GetSun() const
{
    // A sun assigned in the settings wins; without one, or once it is destroyed, the main light
    // stands in.
    if (Light* sun = m_Sun.Dereference())
        return sun;
    return GetMainLight(true);
}

void RenderSettings::ApplyHaloTexture()
{
    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    static FastPropertyName haloFalloffName("_HaloFalloff");
    Texture2D* texture = m_HaloTexture.Dereference();
    // The scene's own halo texture comes first, then the built-in one. With neither, the property
    // keeps its earlier value.
    if (texture == nullptr)
        texture = GetHaloTexture();
    if (texture == nullptr)
        return;
    const Shading::SheetTexture sheetTexture = texture->GetSheetTexture();
    context->properties.SetTexture(haloFalloffName, &sheetTexture);
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    // Like the other fog setters, this stores the value as given and republishes the whole fog
    // state at once; the limits are applied in ValidateSettings.
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFog();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    // Outside the stored-probe case the sky colour is part of the working probe, so the probe is
    // rebuilt.
    UpdateAmbientProbe();
}

void RenderSettings::ApplyFog()
{
    // Fog that is switched off counts as mode 0, while m_FogMode keeps its value for when fog is
    // switched on again.
    const int mode = m_Fog ? m_FogMode : 0;
    gApplied.fogMode = mode;
    // Values for fog that is off: zero density and a range that starts far away, so nothing stays
    // behind from an earlier scene.
    float start = 10000.0f;
    float end = 20000.0f;
    float density = 0.0f;
    Vector4f params(0, 0, 0, 0);
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        // The second factor is 1 / ln 2 and the first is its square root. They turn a base-e
        // falloff into a base-2 one: 2^-(y * distance) equals e^-(density * distance), and 2^-((x
        // * distance)^2) equals e^-((density * distance)^2).
        params.x = density * 1.2011224f;
        params.y = density * 1.4426950f;
        if (mode == 1)
        {
            const float range = end - start;
            // Linear fog becomes one multiply and add: z * distance + w equals (end - distance) /
            // (end - start). With start 0 and end 300, z is -1/300 and w is 1, so a distance of
            // 150 gives 0.5. A range of almost zero yields zeros instead of a division by zero.
            const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
            params.z = -inverse;
            params.w = end * inverse;
        }
    }
    PublishVector("orvex_FogStart", gApplied.fogStart, Vector4f(start, start, start, start));
    PublishVector("orvex_FogEnd", gApplied.fogEnd, Vector4f(end, end, end, end));
    PublishVector("orvex_FogDensity", gApplied.fogDensity, Vector4f(density, density, density, density));
    // The colour is published even with fog off; only the scalar values switch to their off state.
    PublishVector("orvex_FogColor", gApplied.fogColor, ToVector(ToActiveColorSpace(m_FogColor)));
    PublishVector("orvex_FogParams", gApplied.fogParams, params);

    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    static const char* const kFogKeywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    for (int i = 0; i < 3; ++i)
    {
        const int keyword = GetShaderKeywordIndex(kFogKeywords[i]);
        // The names are listed in mode order, so mode 1 enables the first. At most one keyword is
        // on, the others are switched off explicitly to clear an earlier mode, and mode 0 switches
        // off all three.
        if (i + 1 == mode)
            context->keywords.Enable(keyword);
        else
            context->keywords.Disable(keyword);
    }
}

void RenderSettings::ScaledAmbientColors(ColorRGBAf& sky, ColorRGBAf& equator, ColorRGBAf& ground) const
{
    // The intensity is applied before the conversion, so it acts on the colour as entered.
    // Swapping the two steps would change the brightness in linear space.
    sky = ToActiveColorSpace(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    equator = ToActiveColorSpace(Scaled(m_AmbientEquatorColor, m_AmbientIntensity));
    ground = ToActiveColorSpace(Scaled(m_AmbientGroundColor, m_AmbientIntensity));
}

void RenderSettings::ApplyAmbient()
{
    ColorRGBAf sky, equator, ground;
    ScaledAmbientColors(sky, equator, ground);
    PublishVector("orvex_AmbientSky", gApplied.ambientSky, ToVector(sky));
    PublishVector("orvex_AmbientEquator", gApplied.ambientEquator, ToVector(equator));
    PublishVector("orvex_AmbientGround", gApplied.ambientGround, ToVector(ground));
    // Half of the sky colour, halved after the conversion to the active colour space.
    PublishVector("glstate_lightmodel_ambient", gApplied.lightModelAmbient, ToVector(Scaled(sky, 0.5f)));
}

void RenderSettings::UpdateAmbientProbe()
{
    SphericalHarmonicsL2& probe = m_WorkingAmbientProbe;
    // Everything below adds to the probe, so without this each update would pile onto the last.
    probe.Clear();
    // The stored probe is used in mode 4, and in mode 0 when a sky material is set. Mode 0 without
    // a material falls through to the flat colour below.
    const bool custom = m_AmbientMode == 4 || (m_AmbientMode == 0 && !m_SkyboxMaterial.IsNull());
    if (custom)
    {
        const bool linear = IsLinearColorSpace();
        // There is a stored probe for each colour space, so the coefficients need no conversion;
        // only the intensity does.
        const SphericalHarmonicsL2& source = linear ? m_AmbientProbe.value : m_AmbientProbeInGamma.value;
        const float factor = linear ? GammaToLinearSpace(m_AmbientIntensity) : m_AmbientIntensity;
        for (int i = 0; i < 27; ++i)
            probe.sh[i] += source.sh[i] * factor;
        return;
    }
    ColorRGBAf sky, equator, ground;
    ScaledAmbientColors(sky, equator, ground);
    ColorRGBAf base = sky;
    ColorRGBAf up(0, 0, 0, 0);
    ColorRGBAf down(0, 0, 0, 0);
    // Modes 0 and 3 leave up and down black, so only the sky colour counts. The other modes start
    // from the equator and add the difference towards sky and ground, which may be negative: in
    // gamma space, the default reds give 0.212 - 0.114 = 0.098 up and 0.047 - 0.114 = -0.067 down.
    if (m_AmbientMode != 0 && m_AmbientMode != 3)
    {
        base = equator;
        up = ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, sky.a - equator.a);
        down = ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, ground.a - equator.a);
    }
    // Entries 0, 9 and 18 are the constant terms of red, green and blue, so the base colour lights
    // all directions equally.
    probe.sh[0] += base.r;
    probe.sh[9] += base.g;
    probe.sh[18] += base.b;
    probe.AddDirectionalLight(Vector3f(0, 1, 0), up);
    probe.AddDirectionalLight(Vector3f(0, -1, 0), down);
}

ColorRGBAf RenderSettings::GetAmbientSkyColorScaled() const
{
    // Not converted to the active colour space, unlike the result of ScaledAmbientColors.
    return Scaled(m_AmbientSkyColor, m_AmbientIntensity);
}

float RenderSettings::GetFogAmount(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared-exponential falloff, from 0 at the camera towards 1 far away. A density of 0.01 at
    // distance 100 gives 1 - e^-1, about 0.63.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

RenderSettings* GetRenderSettings()
{
    GameManager* manager = GetGameManagerIfExists(kRenderSettings);
    // The class is checked before the cast; callers must handle null, which covers both a missing
    // manager and one of another class.
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDRenderSettings)
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}

void RegisterRenderSettingsFieldRenames()
{
    // The second name in each pair is one that Transfer reads, m_AmbientLight in its version 1
    // step. Register these before loading data that uses the first names, or those values are not
    // matched to a field.
    RegisterAllowedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterAllowedFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
}
