#pragma once
// The per-scene lighting environment: fog, ambient light, skybox, halo and
// flare strengths and the default reflection. Every scene file carries one;
// the current one is the level manager of slot 22. It turns its values into
// the fog and ambient built-ins and the fog keyword the render loops read.
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture2D.h"

constexpr int kClassIDRenderSettings = 104;

class Cubemap;

// The built-in texture spot lights use when the settings name no cookie.
constexpr const char* kDefaultSpotCookieName = "Soft.psd";

// Stored form of a probe: 27 floats under the probe's type name.
struct StoredSphericalHarmonics
{
    SphericalHarmonicsL2 value{};

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// What ApplyFog and ApplyAmbient last published.
struct AppliedFogAndAmbient
{
    int fogMode = 0; // effective: 0 when fog is off
    Vector4f fogStart{0, 0, 0, 0};
    Vector4f fogEnd{0, 0, 0, 0};
    Vector4f fogDensity{0, 0, 0, 0};
    Vector4f fogColor{0, 0, 0, 0};
    Vector4f fogParams{0, 0, 0, 0};
    Vector4f ambientSky{0, 0, 0, 0};
    Vector4f ambientEquator{0, 0, 0, 0};
    Vector4f ambientGround{0, 0, 0, 0};
    Vector4f lightModelAmbient{0, 0, 0, 0};
};
const AppliedFogAndAmbient& GetAppliedFogAndAmbient();

class RenderSettings : public LevelGameManager
{
    ORVEX_OBJECT_CLASS(RenderSettings, LevelGameManager, kClassIDRenderSettings)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Loading repairs through the validation.
    void CheckConsistency() override { ValidateSettings(); }
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Clamps and repairs; values that are not finite (data from outside)
    // take their defaults first.
    void ValidateSettings();

    void SetFogColor(const ColorRGBAf& color);
    void SetUseFog(bool fog);
    void SetFogMode(int mode);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetAmbientSkyColor(const ColorRGBAf& color);

    void ApplyFog();
    void ApplyAmbient();
    void UpdateAmbientProbe();
    // The halos' falloff: the stored texture, else the built-in one.
    void ApplyHaloTexture();
    // "_LightTextureB0": the built-in attenuation texture.
    static void ApplyAttenuationTexture();

    ColorRGBAf GetAmbientSkyColorScaled() const;
    float GetFogAmount(float distance) const;
    Texture2D* GetSpotCookie() const { return m_SpotCookie.Dereference(); }
    // m_Sun while it names a live light, else the main directional light
    // of the light list; null without either.
    Light* GetSun() const;
    // Every live light refreshes its cookie and attenuation textures, halo
    // and flare (what 0), its halo only (1) or its flare only (2).
    static void RefreshLights(int what);
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_WorkingAmbientProbe; }

    bool m_Fog = false;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    int m_FogMode = 3;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBAf m_AmbientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    ColorRGBAf m_AmbientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    ColorRGBAf m_AmbientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float m_AmbientIntensity = 1.0f;
    int m_AmbientMode = 0;
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int m_DefaultReflectionMode = 0;
    int m_DefaultReflectionResolution = 128;
    int m_ReflectionBounces = 1;
    float m_ReflectionIntensity = 1.0f;
    PPtr<Cubemap> m_CustomReflection;
    StoredSphericalHarmonics m_AmbientProbe;
    StoredSphericalHarmonics m_AmbientProbeInGamma;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

private:
    // The built-in "Soft.psd", 0 when the built-in resources lack it.
    static int FindDefaultSpotCookie();
    void ScaledAmbientColors(ColorRGBAf& sky, ColorRGBAf& equator, ColorRGBAf& ground) const;

    SphericalHarmonicsL2 m_WorkingAmbientProbe{};
};

// The level manager in slot 22, or null.
RenderSettings* GetRenderSettings();

// The field renames older data may use; run once at class registration.
void RegisterRenderSettingsFieldRenames();
