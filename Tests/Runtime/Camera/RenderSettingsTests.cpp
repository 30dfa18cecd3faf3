/*
 * Checks how RenderSettings turns its stored fields into the fog and ambient values that shaders
 * read. Typically a test writes fields or calls a setter, then reads the outcome through
 * GetAppliedFogAndAmbient, the shader keywords or the ambient probe; others cover the repair of
 * bad values and the reading of an older stored form. A small fixture holds the settings and the
 * shader context, and a larger one adds a null device, textures, lights and a resource file on
 * disk. Both build global state in SetUp and take it down in TearDown, so the order of those calls
 * matters.
 */
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// NaN compares false with every number, so a plain "less than minimum, greater than maximum" clamp
// lets it through. That is why non-finite input has a test of its own beside the clamping test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The first stored form: one ambient colour for everything.
struct RenderSettingsVersion1
{
    bool m_Fog = true;
    ColorRGBAf m_FogColor{0.25f, 0.5f, 0.75f, 1.0f};
    int m_FogMode = 2;
    // Differs from the 0.01 that ValidateSettings falls back to, so finding 0.2 after the
    // conversion shows that the value was read and not left at a default.
    float m_FogDensity = 0.2f;
    float m_LinearFogStart = 5.0f;
    float m_LinearFogEnd = 50.0f;
    // Red, green and blue differ, so the upgrade test can check another channel in each of the
    // three new ambient colours and still tell that they come from this one.
    ColorRGBAf m_AmbientLight{0.3f, 0.4f, 0.5f, 1.0f};

    // Reports the name of the current class, so the old layout is presented as stored
    // RenderSettings data and not as a type of its own.
    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version has to be 1 for the reader to treat the data as the old form and spread the
        // single ambient colour over the newer fields.
        transfer.SetVersion(1);
        TRANSFER(m_Fog);
        // The bool takes less room than the fields after it, so the stream is padded here. The
        // order of the transfers and this padding together form the old layout and must not
        // change.
        transfer.Align();
        TRANSFER(m_FogColor);
        TRANSFER(m_FogMode);
        TRANSFER(m_FogDensity);
        TRANSFER(m_LinearFogStart);
        TRANSFER(m_LinearFogEnd);
        TRANSFER(m_AmbientLight);
    }
};

// Fixture for tests that need the settings and the shader keywords but neither textures nor
// lights. No graphics device is set here; the one test that wants one sets its own.
class RenderSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<RenderSettings>()});
        InitShaderKeywords();
        CreateShaderPassContext();
        // The settings are created last, when the class registration, the keywords and the shader
        // pass context they publish into are there.
        settings = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the context that holds keyword states goes before the keywords,
        // and the object model goes last.
        DestroyShaderPassContext();
        CleanupShaderKeywords();
        TearDownObjectModel();
    }

    // Looks the keyword up by name and asks the shared pass context whether it is on. It works
    // only between SetUp and TearDown, while that context exists.
    bool FogKeyword(const char* name) const
    {
        return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex(name));
    }

    RenderSettings* settings = nullptr;
};

void ExpectVector(const Vector4f& actual, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
    EXPECT_FLOAT_EQ(actual.w, w);
}
} // namespace

// Linear fog is switched on first, so the keyword has to be taken back and not merely never set.
// With fog off the published mode is 0 and the start and end lie at 10000 and 20000 with zero
// density.
TEST_F(RenderSettingsTest, FogOffPublishesFarFogAndNoKeywordWhateverTheMode)
{
    settings->SetFogMode(1);
    settings->SetUseFog(true);
    EXPECT_TRUE(FogKeyword("FOG_LINEAR"));
    settings->SetUseFog(false);
    const AppliedFogAndAmbient& applied = GetAppliedFogAndAmbient();
    EXPECT_EQ(applied.fogMode, 0);
    ExpectVector(applied.fogStart, 10000, 10000, 10000, 10000);
    ExpectVector(applied.fogEnd, 20000, 20000, 20000, 20000);
    ExpectVector(applied.fogDensity, 0, 0, 0, 0);
    ExpectVector(applied.fogParams, 0, 0, 0, 0);
    EXPECT_FALSE(FogKeyword("FOG_LINEAR"));
    EXPECT_FALSE(FogKeyword("FOG_EXP"));
    EXPECT_FALSE(FogKeyword("FOG_EXP2"));
}

TEST_F(RenderSettingsTest, FogAndAmbientReachTheDevicesNamedBuiltinVectors)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    // The fields are written directly and before SetFogMode, so what that setter publishes already
    // includes the start of 10.
    settings->m_Fog = true;
    settings->m_LinearFogStart = 10.0f;
    settings->SetFogMode(1);
    settings->ApplyAmbient();
    // The lookups write the index of each named vector here. They are asserted because a name that
    // is not found would leave -1, which cannot index the array below.
    int start = -1, ambient = -1;
    ASSERT_TRUE(FindBuiltinVector("orvex_FogStart", start));
    ASSERT_TRUE(FindBuiltinVector("glstate_lightmodel_ambient", ambient));
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ExpectVector(values.vectors[start], 10, 10, 10, 10);
    const Vector4f& applied = GetAppliedFogAndAmbient().lightModelAmbient;
    ExpectVector(values.vectors[ambient], applied.x, applied.y, applied.z, applied.w);
    // The device is a local of this test, so the global pointer is cleared before the device goes
    // out of scope.
    SetGfxDevice(nullptr);
}

TEST_F(RenderSettingsTest, FogParametersPerMode)
{
    settings->m_Fog = true;
    settings->m_FogDensity = 0.5f;
    settings->m_LinearFogStart = 10.0f;
    settings->SetFogMode(1);
    settings->SetLinearFogEnd(20.0f);
    // Held as a reference on purpose: the setters below rewrite the same object, so each later
    // check sees the newest values without fetching it again.
    const AppliedFogAndAmbient& applied = GetAppliedFogAndAmbient();
    // With start 10 and end 20, z is -1 / (20 - 10) = -0.1 and w is 20 / (20 - 10) = 2. Then
    // distance * z + w gives 1 at the start and 0 at the end of the fog. The first two values
    // scale with the density of 0.5.
    ExpectVector(applied.fogParams, 0.5f * 1.2011224f, 0.5f * 1.4426950f, -0.1f, 2.0f);
    ExpectVector(applied.fogStart, 10, 10, 10, 10);

    // Start equal to end: no division.
    settings->SetLinearFogEnd(10.0f);
    EXPECT_EQ(applied.fogParams.z, 0.0f);
    EXPECT_EQ(applied.fogParams.w, 0.0f);

    // Each change of mode must switch the previous keyword off as well as the new one on, or a
    // shader would see two fog variants at once.
    settings->SetFogMode(3);
    EXPECT_EQ(applied.fogMode, 3);
    EXPECT_EQ(applied.fogParams.z, 0.0f);
    EXPECT_FALSE(FogKeyword("FOG_LINEAR"));
    EXPECT_TRUE(FogKeyword("FOG_EXP2"));
    settings->SetFogMode(2);
    EXPECT_TRUE(FogKeyword("FOG_EXP"));
    EXPECT_FALSE(FogKeyword("FOG_EXP2"));

    // The flare fade uses the exponential-squared amount in every mode.
    settings->SetFogMode(1);
    // Density 0.5 times distance 2 is 1, and its square is 1 too, which leaves 1 - exp(-1). With
    // fog off the amount is 0 whatever the density.
    EXPECT_FLOAT_EQ(settings->GetFogAmount(2.0f), 1.0f - std::exp(-1.0f));
    settings->SetUseFog(false);
    EXPECT_EQ(settings->GetFogAmount(2.0f), 0.0f);
}

TEST_F(RenderSettingsTest, ValidateClampsAndRepairs)
{
    // Inputs come first, then the wanted results. The start has no wanted value because the end is
    // what gets moved when the two are too close.
    struct Case
    {
        float density, halo, start, end;
        int bounces, resolution;
        float wantDensity, wantHalo, wantEnd;
        int wantBounces, wantResolution;
    };
    // The rows go over, under and inside the limits: density and halo stay in 0 to 1, bounces in 1
    // to 5, and the resolution is at least 2. The end must lie at least 0.01 past the start: start
    // 50 with end 20 gives 50.01, and start 5 with end 5.005 gives 5.01.
    const Case cases[] = {
        {1.5f, 2.0f, 0.0f, 300.0f, 0, 1, 1.0f, 1.0f, 300.0f, 1, 2},
        {-1.0f, -0.5f, 50.0f, 20.0f, 9, 256, 0.0f, 0.0f, 50.01f, 5, 256},
        {0.3f, 0.5f, 5.0f, 5.005f, 3, 2, 0.3f, 0.5f, 5.01f, 3, 2},
    };
    for (const Case& c : cases)
    {
        settings->m_FogDensity = c.density;
        settings->m_HaloStrength = c.halo;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_ReflectionBounces = c.bounces;
        settings->m_DefaultReflectionResolution = c.resolution;
        settings->ValidateSettings();
        EXPECT_FLOAT_EQ(settings->m_FogDensity, c.wantDensity);
        EXPECT_FLOAT_EQ(settings->m_HaloStrength, c.wantHalo);
        EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, c.wantEnd);
        EXPECT_EQ(settings->m_ReflectionBounces, c.wantBounces);
        EXPECT_EQ(settings->m_DefaultReflectionResolution, c.wantResolution);
    }
}

TEST_F(RenderSettingsTest, NonFiniteValuesFromDataTakeTheDefaults)
{
    settings->m_FogColor = ColorRGBAf(kNaN, 0, 0, 1);
    settings->m_FogDensity = kNaN;
    settings->m_LinearFogStart = -kInf;
    settings->m_LinearFogEnd = kNaN;
    settings->m_AmbientSkyColor = ColorRGBAf(0, kInf, 0, 1);
    settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, kNaN);
    settings->m_AmbientIntensity = kInf;
    settings->m_HaloStrength = kNaN;
    settings->m_FlareStrength = -kInf;
    settings->m_FlareFadeSpeed = kNaN;
    settings->m_ReflectionIntensity = kNaN;
    // One broken coefficient beside a good one: the 2.0 in the first slot is finite, yet it must
    // go too, since the probe is cleared as a whole.
    settings->m_AmbientProbeInGamma.value.sh[13] = kNaN;
    settings->m_AmbientProbeInGamma.value.sh[0] = 2.0f;
    // Mode 4 takes the ambient probe from the stored one, so the finite check at the end of the
    // test runs over the repaired coefficients.
    settings->m_AmbientMode = 4;
    settings->ValidateSettings();

    EXPECT_EQ(settings->m_FogColor.r, 0.5f);
    EXPECT_EQ(settings->m_FogDensity, 0.01f);
    EXPECT_EQ(settings->m_LinearFogStart, 0.0f);
    EXPECT_EQ(settings->m_LinearFogEnd, 300.0f);
    EXPECT_EQ(settings->m_AmbientSkyColor.g, 0.227f);
    EXPECT_EQ(settings->m_AmbientGroundColor.a, 1.0f);
    EXPECT_EQ(settings->m_AmbientIntensity, 1.0f);
    EXPECT_EQ(settings->m_HaloStrength, 0.5f);
    EXPECT_EQ(settings->m_FlareStrength, 1.0f);
    EXPECT_EQ(settings->m_FlareFadeSpeed, 3.0f);
    EXPECT_EQ(settings->m_ReflectionIntensity, 1.0f);
    EXPECT_EQ(settings->m_AmbientProbeInGamma.value.sh[0], 0.0f) << "a broken probe is cleared whole";

    settings->UpdateAmbientProbe();
    settings->ApplyFog();
    settings->ApplyAmbient();
    for (float coefficient : settings->GetAmbientProbe().sh)
        EXPECT_TRUE(std::isfinite(coefficient));
    EXPECT_TRUE(std::isfinite(GetAppliedFogAndAmbient().ambientGround.w));
    EXPECT_TRUE(std::isfinite(GetAppliedFogAndAmbient().fogParams.x));
}

TEST_F(RenderSettingsTest, AmbientValuesAndProbe)
{
    settings->m_AmbientSkyColor = ColorRGBAf(0.4f, 0.2f, 0.1f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.0f, 0.05f, 0.0f, 1.0f);
    settings->m_AmbientIntensity = 2.0f;
    settings->ApplyAmbient();
    const AppliedFogAndAmbient& applied = GetAppliedFogAndAmbient();
    // The intensity of 2 multiplies all four components, alpha included: 0.4 becomes 0.8 and alpha
    // 1 becomes 2. The light model ambient is half of that, so red is 0.4 again.
    ExpectVector(applied.ambientSky, 0.8f, 0.4f, 0.2f, 2.0f);
    ExpectVector(applied.lightModelAmbient, 0.4f, 0.2f, 0.1f, 1.0f);
    const ColorRGBAf scaled = settings->GetAmbientSkyColorScaled();
    EXPECT_FLOAT_EQ(scaled.r, 0.8f);

    // Skybox mode without a skybox material is flat ambient with the sky colour.
    settings->m_AmbientMode = 0;
    settings->UpdateAmbientProbe();
    const SphericalHarmonicsL2 skyboxWithoutMaterial = settings->GetAmbientProbe();
    settings->m_AmbientMode = 3;
    settings->UpdateAmbientProbe();
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(settings->GetAmbientProbe().sh[i], skyboxWithoutMaterial.sh[i]) << i;
    // The 27 coefficients are nine for each colour channel, so red starts at 0, green at 9 and
    // blue at 18. Flat ambient puts 0.4 * 2 = 0.8 in the constant term of red and leaves its
    // directional terms at zero.
    EXPECT_FLOAT_EQ(settings->GetAmbientProbe().sh[0], 0.8f);
    EXPECT_EQ(settings->GetAmbientProbe().sh[2], 0.0f);

    // Trilight: the equator as base, sky above and ground below.
    settings->m_AmbientMode = 1;
    settings->UpdateAmbientProbe();
    SphericalHarmonicsL2 expected;
    expected.Clear();
    // Each colour is doubled by the intensity. The equator gives 0.1 * 2 = 0.2 as base, and the
    // two lights add only the difference to it: sky red is (0.4 - 0.1) * 2 = 0.6 and ground green
    // (0.05 - 0.1) * 2 = -0.1, so a light may be negative.
    expected.sh[0] = expected.sh[9] = expected.sh[18] = 0.2f;
    expected.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(0.6f, 0.2f, 0.0f, 0.0f));
    expected.AddDirectionalLight(Vector3f(0, -1, 0), ColorRGBAf(-0.2f, -0.1f, -0.2f, 0.0f));
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(settings->GetAmbientProbe().sh[i], expected.sh[i], 1e-6f) << i;

    // Custom probe, gamma space: the stored gamma probe times the intensity.
    settings->m_AmbientMode = 4;
    settings->m_AmbientProbeInGamma.value.Clear();
    settings->m_AmbientProbeInGamma.value.sh[26] = 0.25f;
    settings->UpdateAmbientProbe();
    EXPECT_FLOAT_EQ(settings->GetAmbientProbe().sh[26], 0.5f);
    EXPECT_EQ(settings->GetAmbientProbe().sh[0], 0.0f);
}

TEST_F(RenderSettingsTest, FirstStoredFormUpgradesToFlatAmbient)
{
    RenderSettingsVersion1 old;
    // Reads the old layout into the live object. Mode 3 is the flat ambient of the probe test, and
    // the one old colour ends up in sky, equator and ground alike.
    convertingtest::ConvertIntoObject(old, *settings);
    EXPECT_TRUE(settings->m_Fog);
    EXPECT_EQ(settings->m_FogMode, 2);
    EXPECT_FLOAT_EQ(settings->m_FogDensity, 0.2f);
    EXPECT_EQ(settings->m_AmbientMode, 3);
    EXPECT_FLOAT_EQ(settings->m_AmbientSkyColor.g, 0.4f);
    EXPECT_FLOAT_EQ(settings->m_AmbientEquatorColor.b, 0.5f);
    EXPECT_FLOAT_EQ(settings->m_AmbientGroundColor.r, 0.3f);
    EXPECT_EQ(settings->m_FlareFadeSpeed, 3.0f) << "fields the old form lacks keep their values";
}

namespace
{
// Settings that wake among lights and textures: a null device makes the
// built-in textures, and the built-in resources come from a file the test
// writes.
class RenderSettingsWakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so they are copied before this fixture changes them and put
        // back at the end of TearDown.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        // The device must be in place before InitializeBuiltinTextures below, which creates its
        // textures through it.
        SetGfxDevice(&m_Device);
        CreateFileSystem();
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Texture3D>(), ClassOf<Cubemap>(),
                            ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass), ClassOf<RenderSettings>()});
        // TearDown leaves the property names in place, so a later test in the same process may
        // find them already made and must not create them twice.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        CreateShaderPassContext();
        InitializeBuiltinTextures();
        settings = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
        ASSERT_NE(settings, nullptr);
        // Registered as the current render settings so that lights can find the spot cookie.
        // TearDown clears the entry before the object model goes, which keeps it from pointing at
        // a dead object.
        SetGameManager(kRenderSettings, settings);
    }
    void TearDown() override
    {
        GetBuiltInResourceTable().Cleanup();
        SetGameManager(kRenderSettings, nullptr);
        CleanupBuiltinTextures();
        DestroyShaderPassContext();
        CleanupShaderKeywords();
        TearDownObjectModel();
        DestroyFileSystem();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    static Texture2D* NewTexture()
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(4, 4, kTexFormatRGBA32);
        return texture;
    }
    static Light* NewSpotLight()
    {
        GameObject* gameObject = objecttest::NewGameObject("Spot", false);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        // The type is set before the object is activated, so the light comes alive as a spot
        // light.
        light->SetType(kLightSpot);
        gameObject->Activate();
        return light;
    }
    // The built-in resources as a file holding one texture at the place of
    // "Soft.psd", and the table filled from it.
    void WriteBuiltinSoftTexture()
    {
        // The order counts: the texture is written under local ID 10001, the live original is then
        // destroyed, and the redirect makes the built-in path open the temporary file. Only after
        // that can Fill find the texture there. A failed assertion leaves just this helper, not
        // the calling test.
        Texture2D* soft = NewTexture();
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(*soft, 10001));
        const std::string path = m_Folder.Folder() + "/orvex default resources";
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        GetPersistentManager()->ForgetFileReferences();
        DestroyObjectHighLevel(soft);
        GetPersistentManager()->SetPathRedirect("library/orvex default resources", path);
        GetBuiltInResourceTable().Fill();
    }
    static int GlobalTextureID(const char* name)
    {
        const Shading::PropertySheet& sheet = GetShaderPassContext()->properties;
        const int offset = sheet.FindOffset(FastPropertyName(name), Shading::kPropertyTexture);
        // Gives 0 when the shared properties hold no texture of that name, so a texture that was
        // never published does not match a real texture ID.
        return offset >= 0 ? sheet.GetTexEnvAt(offset)->activeTextureID : 0;
    }

    RenderSettings* settings = nullptr;
    // A member and not a local, because Google Test destroys the fixture after TearDown has run,
    // so the device outlives the textures made on it.
    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    TemporaryDataRoot m_Folder;
};
} // namespace

// Wakes the settings twice with the same cookie. The loader wake publishes the attenuation texture
// but leaves the light alone; the made-in-code wake makes the existing light pick up the cookie.
TEST_F(RenderSettingsWakeTest, WakingPublishesTheAttenuationTextureAndRefreshesLightsNotLoadedWithIt)
{
    Light* spot = NewSpotLight();
    EXPECT_EQ(spot->GetLightTexture(), nullptr) << "the settings name no cookie yet";
    Texture2D* cookie = NewTexture();
    settings->m_SpotCookie = PPtr<Texture2D>(cookie);

    settings->WakeAfterLoad(kAwakeFromLoader);
    ASSERT_NE(GetAttenuationTexture(), nullptr);
    EXPECT_EQ(GlobalTextureID("_LightTextureB0"), GetAttenuationTexture()->GetTextureID());
    EXPECT_EQ(spot->GetLightTexture(), nullptr) << "lights loaded with the settings wake on their own";

    settings->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(spot->GetLightTexture(), cookie) << "every light refreshes its cookie";
    EXPECT_EQ(settings->GetSpotCookie(), cookie) << "a cookie that resolves stays";
}

TEST_F(RenderSettingsWakeTest, ASpotCookieThatDoesNotResolveBecomesTheBuiltinSoftTextureOrNone)
{
    Texture2D* gone = NewTexture();
    settings->m_SpotCookie = PPtr<Texture2D>(gone);
    // The reference keeps naming the destroyed texture, so it is set but resolves to nothing,
    // which is another state than having no cookie at all.
    DestroyObjectHighLevel(gone);
    ASSERT_EQ(settings->m_SpotCookie.Dereference(), nullptr);
    {
        // The capture is limited to this block, so the single expected message belongs to the
        // first wake, when no built-in resources are there.
        ConsoleCapture console;
        settings->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(console.CountOf("The resource Soft.psd could not be loaded from the resource file!"), 1u);
    }
    EXPECT_EQ(settings->m_SpotCookie.GetInstanceID(), 0) << "without it in the built-in resources";

    WriteBuiltinSoftTexture();
    // The cookie was reset to ID 0 above, so this wake also shows that an unset cookie is replaced
    // once the built-in texture can be loaded.
    settings->WakeAfterLoad(kAwakeFromLoader);
    Texture2D* soft = settings->GetSpotCookie();
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->GetInstanceID(),
              GetPersistentManager()->InstanceIDForPathAndLocalID(BuiltInResourceTable::kDefaultResourcesPath, 10001));
}
