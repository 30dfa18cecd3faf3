// The lighting inputs and their tracking: the environment faces, lights as
// input lights, the content hashes, and what reaches the kit frame by frame.
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GI/GILightingInputs.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tests/Runtime/GI/GIRuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Adds render settings with a flat grey ambient to the base fixture. Tests that look into the kit
// call LoadOneSystem first; those that only compute hashes or faces do without.
class GILightingTest : public GIRuntimeTest
{
protected:
    // Classes needed on top of the base fixture's. RenderSettings must be among them, as SetUp
    // creates one straight after the base set-up. Material and Light bring their own class set-up
    // and cleanup functions.
    std::vector<ExtraClass> MoreClasses() const override
    {
        return {ClassOf<RenderSettings>(), ClassOf<TextAsset>(), ClassOf<Shader>(),
                ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)};
    }
    void SetUp() override
    {
        GIRuntimeTest::SetUp();
        m_Render = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
        ASSERT_NE(m_Render, nullptr);
        SetGameManager(kRenderSettings, m_Render);
        // Mode 3 is flat ambient, which uses the sky colour alone; tests that want three colours
        // switch to mode 1.
        m_Render->m_AmbientMode = 3;
        // A gamma value of 0.5 is about 0.214 in linear space, the number the tests below expect.
        m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        m_Render->m_AmbientIntensity = 1.0f;
    }
    void TearDown() override
    {
        // Both globals are cleared before the base tear-down, so nothing that runs there can reach
        // the manager or the settings through them.
        SetGIRuntimeManagerForTests(nullptr);
        SetGameManager(kRenderSettings, nullptr);
        GIRuntimeTest::TearDown();
    }

    // Makes a light that takes part in realtime GI: bounce 1 and lightmapping 4. A test then
    // changes just the property it is about.
    Light& NewLight(int type, const Vector3f& position, bool active = true)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        auto* light = static_cast<Light*>(gameObject->FindComponent(kClassIDLight));
        light->SetType(type);
        light->SetBounceIntensity(1.0f);
        light->SetLightmapping(4);
        if (!active)
            gameObject->SetActive(false);
        return *light;
    }
    // Flushes the queued commands first, so the worker shows all that the frames so far have sent.
    // Needs a loaded system, because the update manager does not exist without one.
    GIKit::Worker& Kit()
    {
        m_Manager->GetUpdateManager()->FlushCommands();
        return m_Manager->GetUpdateManager()->GetWorker();
    }
    // One system loaded, so the manager has its update manager.
    void LoadOneSystem()
    {
        AddAtlas(1, 64, 0);
        AddSystem(1, 0, 0, 0, 8, 8);
        Load();
    }

    RenderSettings* m_Render = nullptr;
};

constexpr int kEdge = 2;
// 6 faces of 2 x 2 texels with 4 floats each, 96 in all.
constexpr std::size_t kFloats = 6 * kEdge * kEdge * 4;
} // namespace

TEST_F(GILightingTest, FlatAmbientFillsEveryFaceWithTheLinearSkyColour)
{
    // The capture never yields -1, so any float it failed to write would show.
    std::vector<float> faces(kFloats, -1.0f);
    ASSERT_TRUE(CaptureGIEnvironment(kEdge, faces.data()));
    for (std::size_t t = 0; t < kFloats; t += 4)
    {
        EXPECT_NEAR(faces[t], 0.214f, 1e-3f);
        EXPECT_NEAR(faces[t + 2], 0.214f, 1e-3f);
        EXPECT_EQ(faces[t + 3], 1.0f);
    }
    // A null target is refused by the return value.
    EXPECT_FALSE(CaptureGIEnvironment(kEdge, nullptr));
}

TEST_F(GILightingTest, TrilightFacesHoldTheQuantisedColours)
{
    m_Render->m_AmbientMode = 1;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0, 0, 1);
    m_Render->m_AmbientEquatorColor = ColorRGBAf(0, 0.5f, 0, 1);
    m_Render->m_AmbientGroundColor = ColorRGBAf(0, 0, 2.0f, 1);
    std::vector<float> faces(kFloats, -1.0f);
    ASSERT_TRUE(CaptureGIEnvironment(kEdge, faces.data()));
    // 0.5 * 255 is 127.5 and is cut to the byte 127, so the expected value comes from 127 / 255
    // rather than from 0.5.
    const float half = GammaToLinearSpace(127.0f / 255.0f);
    // Face -> the channel that is lit and its value: equator on the sides,
    // sky up, ground (clamped to 255) down.
    const struct
    {
        int channel;
        float value;
    } expected[6] = {{1, half}, {1, half}, {0, half}, {2, 1.0f}, {1, half}, {1, half}};
    for (int face = 0; face < 6; ++face)
    {
        // Faces lie one after another at 2 * 2 * 4 = 16 floats each, so face 2 starts at float 32.
        // Its first texel stands for the whole face.
        const float* texel = &faces[std::size_t(face) * kEdge * kEdge * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(texel[c], c == expected[face].channel ? expected[face].value : 0.0f) << face;
        EXPECT_EQ(texel[3], 1.0f);
    }
}

TEST_F(GILightingTest, FacesReadBackAreScaledByTheLinearIntensity)
{
    std::vector<float> faces(kFloats, 0.0f);
    std::uint8_t pixels[kEdge * kEdge * 4];
    for (int t = 0; t < kEdge * kEdge; ++t)
    {
        pixels[t * 4] = 255; // alpha first
        pixels[t * 4 + 1] = 255;
        pixels[t * 4 + 2] = 0;
        pixels[t * 4 + 3] = 0;
    }
    ImageReference image(kEdge, kEdge, kEdge * 4, kTexFormatARGB32, pixels);
    // The red byte 255 is 1.0, and the intensity 2 is made linear as 2 to the power 2.2, so red
    // comes out at about 4.59. Face 3 starts at float 48.
    ConvertGIEnvironmentFace(image, 3, 2.0f, faces.data());
    EXPECT_NEAR(faces[3 * kEdge * kEdge * 4], std::pow(2.0f, 2.2f), 1e-4f) << "about 4.59";
    EXPECT_EQ(faces[0], 0.0f) << "other faces untouched";
    // The first byte is 255, so reading these pixels as RGBA would have put a non-zero value in
    // faces[0].
    ImageReference other(kEdge, kEdge, kEdge * 4, kTexFormatRGBA32, pixels);
    ConvertGIEnvironmentFace(other, 0, 2.0f, faces.data());
    EXPECT_EQ(faces[0], 0.0f) << "formats other than 5 and 6 are not converted";
}

TEST_F(GILightingTest, LightsConvertByTypeAndAreRefusedWithoutBounce)
{
    LoadOneSystem();
    struct Case
    {
        int type;
        float bounce;
        bool ok;
        int kitType;
    };
    // A refused light can still have its type filled in: the point light without bounce reports 1,
    // while the area light has -1. Callers must therefore go by the return value and not by the
    // type.
    const Case cases[] = {{kLightDirectional, 1, true, 2},
                          {kLightPoint, 1, true, 1},
                          {kLightSpot, 1, true, 0},
                          {kLightArea, 1, false, -1},
                          {kLightPoint, 0, false, 1}};
    for (const Case& c : cases)
    {
        Light& light = NewLight(c.type, Vector3f(1, 2, 3));
        light.SetBounceIntensity(c.bounce);
        light.SetSpotAngle(60.0f);
        light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        light.SetIntensity(1.0f);
        GIKit::InputLight record;
        EXPECT_EQ(ConvertLightToInputLight(light, record), c.ok) << c.type;
        EXPECT_EQ(record.type, c.kitType) << c.type;
        if (!c.ok)
            continue;
        EXPECT_EQ(record.position[0], 1.0f);
        EXPECT_EQ(record.position[3], 1.0f);
        EXPECT_NEAR(record.colour[0], 0.214f, 1e-3f);
        EXPECT_NE(record.falloff, nullptr);
        if (c.type == kLightSpot)
        {
            // The outer angle is the full cone in radians: 60 degrees is 1.0472. The inner angle
            // that belongs to it is about 45 degrees.
            EXPECT_NEAR(record.outerAngle, 1.0472f, 1e-4f);
            EXPECT_NEAR(record.innerAngle, 0.7867f, 1e-4f);
        }
        else
        {
            EXPECT_EQ(record.outerAngle, 0.0f);
            EXPECT_EQ(record.innerAngle, 0.0f);
        }
        if (c.type == kLightPoint)
        {
            // A point light shines all round, so its direction stays zero.
            EXPECT_EQ(record.direction[2], 0.0f);
        }
    }
    const GIKit::LightFalloffTable* table = GetLightFalloffTable(*m_Manager);
    EXPECT_EQ(table, GetLightFalloffTable(*m_Manager)) << "made once";
    EXPECT_EQ(table->header[0], 0);
    // The first entry is not the value at distance 0, which would be 1. It is taken at 0.125: 25 *
    // 0.015625 = 0.390625, and 1 / 1.390625 is about 0.719.
    EXPECT_FLOAT_EQ(table->values[0], 1.0f / (1.0f + 25.0f * 0.125f * 0.125f));
}

TEST_F(GILightingTest, MovingADirectionalLightKeepsItsKitLightAndMovingAPointLightReplacesIt)
{
    LoadOneSystem();
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 5, 0));
    Light& lamp = NewLight(kLightPoint, Vector3f(1, 1, 1));
    Frame();
    ASSERT_EQ(Kit().GetLightCount(), 2);
    // A light's hash, turned into a GUID, is its identity in the kit. Whatever changes the hash
    // therefore makes the kit light a different one.
    const Hash128 sunHash = ComputeLightHash(sun);
    const Hash128 lampHash = ComputeLightHash(lamp);

    sun.GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(9, 9, 9));
    // Position means nothing to a directional light and is left out of its hash, so the move sends
    // no replacement.
    EXPECT_EQ(ComputeLightHash(sun), sunHash);
    lamp.GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(2, 1, 1));
    const Hash128 movedLamp = ComputeLightHash(lamp);
    // For a point light the position counts, so the same object now has a new identity and the old
    // one has to be removed.
    EXPECT_NE(movedLamp, lampHash);
    Frame();
    GIKit::Worker& kit = Kit();
    EXPECT_EQ(kit.GetLightCount(), 2);
    EXPECT_NE(kit.FindLight(GIHashToGuid(sunHash)), nullptr);
    EXPECT_EQ(kit.FindLight(GIHashToGuid(lampHash)), nullptr) << "the old kit light is removed";
    EXPECT_NE(kit.FindLight(GIHashToGuid(movedLamp)), nullptr) << "and the new one added";
}

TEST_F(GILightingTest, LightsThatTakeNoPartNeverReachTheKit)
{
    LoadOneSystem();
    Light& disabled = NewLight(kLightPoint, Vector3f(0, 0, 0));
    disabled.SetEnabled(false);
    // This one is switched off through its game object, the one above through the component; both
    // ways must keep a light out.
    NewLight(kLightPoint, Vector3f(1, 0, 0), false);
    Light& asset = NewLight(kLightPoint, Vector3f(2, 0, 0));
    asset.SetIsPersistent(true);
    Light& baked = NewLight(kLightPoint, Vector3f(3, 0, 0));
    baked.SetLightmapping(2); // baked only, while baked lightmaps are on
    Light& area = NewLight(kLightArea, Vector3f(4, 0, 0));
    Frame();
    EXPECT_EQ(Kit().GetLightCount(), 0);
    // An area light is collected (it is realtime-refused by conversion) only
    // when everything is asked for.
    std::vector<Light*> every;
    // Of the five lights only two pass even when everything is asked for; being disabled, inactive
    // or an asset still excludes a light.
    CollectGILights(0, true, every);
    EXPECT_EQ(every.size(), 2u);
    std::vector<Light*> sevens;
    CollectGILights(7, false, sevens);
    ASSERT_EQ(sevens.size(), 2u);
    EXPECT_EQ(sevens[1], &area);
    // The flag is taken back so that the light goes into tear-down as an ordinary scene object
    // like the others.
    asset.SetIsPersistent(false);
}

TEST_F(GILightingTest, MaterialHashIgnoresTheOrderOfItsTables)
{
    // The property name table is shared. It is created only if it does not exist yet, and only
    // then cleaned up at the end. The checks in between are EXPECTs, which do not return early, so
    // the cleanup is reached.
    const bool madeNames = !FastPropertyNamesExist();
    if (madeNames)
        InitializeFastPropertyNames(nullptr);
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Material* a = Material::CreateMaterial(shader, 0);
    Material* b = Material::CreateMaterial(shader, 0);
    a->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_A")] = 1.0f;
    a->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_B")] = 2.0f;
    a->GetSavedPropertiesForWrite().m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    // The same values, made in the other order.
    b->GetSavedPropertiesForWrite().m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    b->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_B")] = 2.0f;
    b->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_A")] = 1.0f;
    EXPECT_EQ(ComputeMaterialHash(a), ComputeMaterialHash(b));
    // One changed float is enough to change the hash.
    b->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_A")] = 1.5f;
    EXPECT_NE(ComputeMaterialHash(a), ComputeMaterialHash(b));
    // No material gives the zero hash.
    EXPECT_EQ(ComputeMaterialHash(nullptr), Hash128());
    b->SetShaderKeywordString("A_KEYWORD");
    // _A goes back to 1.0 so that the keywords are the only difference left between the two
    // materials.
    b->GetSavedPropertiesForWrite().m_Floats[FastPropertyName("_A")] = 1.0f;
    EXPECT_NE(ComputeMaterialHash(a), ComputeMaterialHash(b)) << "keywords count";
    if (madeNames)
        CleanupFastPropertyNames(nullptr);
}

TEST_F(GILightingTest, TheSkyHashFollowsTheSettingsSunElseTheMainDirectionalLight)
{
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Material* sky = Material::CreateMaterial(shader, 0);
    // Taken before any light exists, as the reference for a sky without a sun.
    const Hash128 sunless = ComputeSkyboxHash(sky);

    // No m_Sun: the brightest directional light is the sun, and turning it
    // turns the sky.
    Light& main = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    main.SetIntensity(2.0f);
    Transform& turned = *main.GetGameObjectPtr()->GetTransform();
    // A quarter turn about x makes the light point straight down. Without the turn it would look
    // along the default direction and the hash would equal sunless, as the last check of this test
    // shows.
    turned.SetRotation(Quaternionf(std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)));
    const Hash128 byMain = ComputeSkyboxHash(sky);
    EXPECT_NE(byMain, sunless) << "the main light is the sun without m_Sun";
    m_Render->m_Sun = PPtr<Light>(&main);
    // How the sun was found must not enter the hash, only what the light is like.
    EXPECT_EQ(ComputeSkyboxHash(sky), byMain) << "the same light named";

    // A dimmer light named by m_Sun wins over the main one.
    Light& named = NewLight(kLightDirectional, Vector3f(0, 0, 0));
    m_Render->m_Sun = PPtr<Light>(&named);
    // An unturned sun and no sun at all give the same hash, so the default direction stands in
    // when no sun is found.
    EXPECT_EQ(ComputeSkyboxHash(sky), sunless) << "the named light looks along the default direction";
}

TEST_F(GILightingTest, EnvironmentFollowsTheAmbientHashAndClearsOnceAtZeroIntensity)
{
    LoadOneSystem();
    Frame();
    // The first frame sends the environment once, as there is no earlier hash to match.
    EXPECT_EQ(Kit().GetEnvironmentUpdateCount(), 1u);
    ASSERT_TRUE(Kit().HasEnvironment());
    EXPECT_EQ(Kit().GetEnvironmentResolution(), 8);
    EXPECT_NEAR(Kit().GetEnvironment()[0], 0.214f, 1e-3f);
    Frame();
    EXPECT_EQ(Kit().GetEnvironmentUpdateCount(), 1u) << "an unchanged hash sends nothing";

    m_Render->m_AmbientIntensity = 0.0f;
    // At zero intensity the hash is zero, which leads to a clear instead of an update.
    EXPECT_EQ(ComputeAmbientHash(), Hash128());
    Frame();
    Frame();
    // Two frames ran with the zero hash, but only the first had an environment to clear.
    EXPECT_EQ(Kit().GetEnvironmentClearCount(), 1u);
    EXPECT_FALSE(Kit().HasEnvironment());
}

TEST_F(GILightingTest, EnvironmentHashFollowsTheLightingModes)
{
    const Hash128 ambient = ComputeAmbientHash();
    ASSERT_NE(ambient, Hash128());
    GISettings& gi = m_Settings->m_GISettings;
    struct Case
    {
        std::uint32_t mode;
        bool realtime, baked, followsAmbient;
    };
    // The hash is zero when baked lightmaps are on and either the mode is 1 or realtime lightmaps
    // are off. {0, false, true} meets this, since the baked side is the only one left. {1, true,
    // false} does not, so the ambient hash is used despite mode 1.
    const Case cases[] = {{0, true, true, true},  {0, true, false, true},  {1, true, true, false},
                          {1, true, false, true}, {0, false, true, false}, {0, false, false, true}};
    for (const Case& c : cases)
    {
        gi.m_EnvironmentLightingMode = c.mode;
        gi.m_EnableRealtimeLightmaps = c.realtime;
        gi.m_EnableBakedLightmaps = c.baked;
        // The settings are changed in place, so each call must read them anew and not rely on an
        // earlier result.
        EXPECT_EQ(ComputeEnvironmentHash(), c.followsAmbient ? ambient : Hash128()) << c.mode << c.realtime << c.baked;
    }
    // Three colours hash all of them; changing the ground changes the hash.
    m_Render->m_AmbientMode = 1;
    const Hash128 trilight = ComputeAmbientHash();
    m_Render->m_AmbientGroundColor = ColorRGBAf(0.9f, 0, 0, 1);
    EXPECT_NE(ComputeAmbientHash(), trilight);
}

TEST_F(GILightingTest, AChartMapOfAnotherSizeIsNotUsedAndTheSystemIsNamed)
{
    LoadOneSystem();
    // The store finds the record by the radiosity hash, whereas CaptureSystemAlbedo below is given
    // the input hash of the same system.
    GISystemRecord* record = m_Manager->GetDataStore().FindSystem(Radiosity(1));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->chartMap, nullptr);
    EXPECT_EQ(record->chartMap->width, 8) << "the chart map has the output's size";
    ConsoleCapture console;
    // Matching: no warning (the null device then refuses to draw).
    EXPECT_FALSE(CaptureSystemAlbedo(Input(1), true, false));
    EXPECT_EQ(console.CountOf("chart map"), 0u);
    // 4 x 16 has the same 64 texels as 8 x 8, so a comparison of texel counts would miss the
    // difference; width and height have to be compared one by one.
    record->chartMap->width = 4;
    record->chartMap->height = 16;
    EXPECT_FALSE(CaptureSystemAlbedo(Input(1), true, false));
    EXPECT_EQ(console.CountOf("the chart map of system 0x" + Hash128ToString(Input(1)) + " is 4x16"), 1u);
    // The chart map belongs to the store's record, so its true size is put back before the store
    // gets to release it.
    record->chartMap->width = 8;
    record->chartMap->height = 8;
    EXPECT_FALSE(CaptureSystemAlbedo(Input(9), true, false)) << "an unknown system";
}
