/*
 * Checks that a light keeps its settings in range, keeps derived values in step with them, and
 * survives being stored in the current and in an older form. LightTest uses a bare light, while
 * LightComponentTest puts lights on game objects so that activation, the light registry and
 * transform changes come into play. LightVersion5 and LightStored stand in for saved data: they
 * are converted into a real light, which gets values past the clamping setters, and
 * ValidateSettings is then called to mend the bad ones.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Makes the light straight from its class ID, without a game object, so these tests cover what
// works on the component alone.
class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<Light>()});
        light = static_cast<Light*>(Produce(kClassIDLight, 0, kMemBaseObject, kCreateObjectInsertLocked));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use light
        // without a null check.
        ASSERT_NE(light, nullptr);
    }
    void TearDown() override { TearDownObjectModel(); }

    Light* light = nullptr;
};

// The final colour is the colour times the intensity, with alpha left out: at the upper limit 8,
// red 0.5 becomes 4 and alpha stays 0.75.
TEST_F(LightTest, IntensityIsClampedAndTheFinalColourFollows)
{
    EXPECT_TRUE(light->IsDerivedFromClass(kClassIDBehaviour));
    EXPECT_STREQ(Object::ClassIDToString(kClassIDLight), "Light");
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    struct Case
    {
        float value;
        float stored;
    };
    // The limits are 0 and 8. Infinities are clamped like finite numbers, and NaN ends at 0. The 8
    // after the 9 stores the value that is already there, and the light must be marked as changed
    // all the same.
    const Case cases[] = {{9.0f, 8.0f}, {8.0f, 8.0f},     {-1.0f, 0.0f},    {std::nanf(""), 0.0f},
                          {2.0f, 2.0f}, {INFINITY, 8.0f}, {-INFINITY, 0.0f}};
    for (const Case& c : cases)
    {
        // Cleared on each turn, so IsChanged answers for this SetIntensity call and not for an
        // earlier one.
        light->ClearChanged();
        light->SetIntensity(c.value);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.value;
        EXPECT_TRUE(light->IsChanged()) << c.value;
        const ColorRGBAf& finalColor = light->GetFinalColor();
        // Exact comparison works because these colour parts are powers of two, so the product is
        // not rounded.
        EXPECT_EQ(finalColor.r, 0.5f * c.stored) << c.value;
        EXPECT_EQ(finalColor.b, 1.0f * c.stored) << c.value;
        EXPECT_EQ(finalColor.a, 0.75f) << c.value;
    }

    light->ClearChanged();
    light->SetBounceIntensity(-3.0f); // stored as it is, nothing marked
    EXPECT_EQ(light->GetBounceIntensity(), -3.0f);
    EXPECT_FALSE(light->IsChanged());
    light->SetColor(ColorRGBAf(0, 0, 0, 1));
    EXPECT_TRUE(light->IsChanged());
}
} // namespace

namespace
{
// A version-5 light: intensity was stored at half the scale it has now.
struct LightVersion5
{
    int m_Type = 1;
    ColorRGBAf m_Color{1, 1, 1, 1};
    float m_Intensity = 0.25f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    // The older name of what is now read as the bounce intensity.
    float m_IndirectIntensity = 0.75f;

    // The same name as the real class, so the data passes for a stored Light.
    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        // TRANSFER stores a member under its own name and the reader matches by name, so renaming
        // a member here changes the test data.
        TRANSFER(m_Type);
        TRANSFER(m_Color);
        TRANSFER(m_Intensity);
        TRANSFER(m_Range);
        TRANSFER(m_SpotAngle);
        TRANSFER(m_CookieSize);
        TRANSFER(m_IndirectIntensity);
    }
};

// The current stored form, with every field settable.
struct LightStored
{
    // Type, intensity, range, angle and cookie size match what Reset gives, so a case needs to
    // change just the field it is about.
    int m_Type = 2;
    ColorRGBAf m_Color{1, 1, 1, 1};
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    ShadowSettings m_Shadows;

    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        TRANSFER(m_Type);
        TRANSFER(m_Color);
        TRANSFER(m_Intensity);
        TRANSFER(m_Range);
        TRANSFER(m_SpotAngle);
        TRANSFER(m_CookieSize);
        TRANSFER(m_Shadows);
    }
};

// Lights on game objects with transforms, and textures to use as cookies.
class LightComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texture classes are here for the cookie test, and PlayerSettings for the tests that
        // switch to linear space.
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Cubemap>(), ClassOf<PlayerSettings>(),
                            ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
    }
    void TearDown() override { TearDownObjectModel(); }

    // The object starts inactive and is activated last, so the light has its reset values by the
    // time it enters the registry. With active false it stays out of the registry.
    static Light* NewLight(const char* name, bool active = true)
    {
        GameObject* gameObject = objecttest::NewGameObject(name, false);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        if (active)
            gameObject->Activate();
        return light;
    }

    // Copies the registry in its own order, so one comparison checks both which lights are listed
    // and where.
    static std::vector<Light*> Listed()
    {
        std::vector<Light*> lights;
        GetLightRegistry().ForEach([&](Light& light) { lights.push_back(&light); });
        return lights;
    }
};

TEST_F(LightComponentTest, ResetGivesAWhiteRealTimePointLight)
{
    Light* light = NewLight("light");
    EXPECT_EQ(light->GetType(), kLightPoint);
    EXPECT_EQ(light->GetColor().r, 1.0f);
    EXPECT_EQ(light->GetColor().b, 1.0f);
    EXPECT_EQ(light->GetIntensity(), 1.0f);
    EXPECT_EQ(light->GetRange(), 10.0f);
    EXPECT_EQ(light->GetSpotAngle(), 30.0f);
    EXPECT_EQ(light->GetCookieSize(), 10.0f);
    EXPECT_EQ(light->GetLightmapping(), 4);
    EXPECT_EQ(light->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light->GetBounceIntensity(), 1.0f);
    EXPECT_EQ(light->GetShadowSettings().m_Resolution, -1);
    EXPECT_FLOAT_EQ(light->GetShadowSettings().m_Bias, 0.05f);
    EXPECT_FLOAT_EQ(light->GetShadowSettings().m_NormalBias, 0.4f);
    // Both values derive from the spot angle, so Reset has to refresh them too: half of 30 degrees
    // is 15, cot 15 = 3.7320508 and 1 / cos 15 = 1.0352762.
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 3.7320508f, 1e-5f);
    EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.0352762f, 1e-5f);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
}

// Two rules are at work. A finite value out of range goes to the nearest limit, as angle 200 to
// 179 and 0.5 to 1. A value that is not finite goes back to its default, as a NaN angle to 30 and
// an infinite range to 10. SetIntensity differs: it turns NaN into 0, while a stored NaN intensity
// becomes 1 here.
TEST_F(LightComponentTest, ValidationClampsAndMendsStoredValues)
{
    Light* light = NewLight("light");
    // These are constexpr so that the lambdas below can use them without a capture and still
    // convert to function pointers.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        void (*set)(LightStored&);
        bool (*check)(const Light&);
    };
    // The colour is mended part by part: infinite red and NaN blue become 1 while green keeps its
    // 0.5. An unknown type ends at kLightSpot if it is too low and at kLightArea if it is too
    // high.
    const Case cases[] = {
        {"angle 200", [](LightStored& l) { l.m_SpotAngle = 200.0f; },
         [](const Light& l) { return l.GetSpotAngle() == 179.0f; }},
        {"angle 0.5", [](LightStored& l) { l.m_SpotAngle = 0.5f; },
         [](const Light& l) { return l.GetSpotAngle() == 1.0f; }},
        {"angle NaN", [](LightStored& l) { l.m_SpotAngle = kNaN; },
         [](const Light& l) { return l.GetSpotAngle() == 30.0f; }},
        {"range -3", [](LightStored& l) { l.m_Range = -3.0f; }, [](const Light& l) { return l.GetRange() == 0.0f; }},
        {"range inf", [](LightStored& l) { l.m_Range = kInf; }, [](const Light& l) { return l.GetRange() == 10.0f; }},
        {"intensity NaN", [](LightStored& l) { l.m_Intensity = kNaN; },
         [](const Light& l) { return l.GetIntensity() == 1.0f; }},
        {"intensity 9", [](LightStored& l) { l.m_Intensity = 9.0f; },
         [](const Light& l) { return l.GetIntensity() == 8.0f; }},
        {"colour inf", [](LightStored& l) { l.m_Color = ColorRGBAf(kInf, 0.5f, kNaN, 1); },
         [](const Light& l) { return l.GetColor().r == 1.0f && l.GetColor().g == 0.5f && l.GetColor().b == 1.0f; }},
        {"bias 12", [](LightStored& l) { l.m_Shadows.m_Bias = 12.0f; },
         [](const Light& l) { return l.GetShadowSettings().m_Bias == 10.0f; }},
        {"bias NaN", [](LightStored& l) { l.m_Shadows.m_Bias = kNaN; },
         [](const Light& l) { return l.GetShadowSettings().m_Bias == 0.05f; }},
        {"normal bias -1", [](LightStored& l) { l.m_Shadows.m_NormalBias = -1.0f; },
         [](const Light& l) { return l.GetShadowSettings().m_NormalBias == 0.0f; }},
        {"resolution 40", [](LightStored& l) { l.m_Shadows.m_Resolution = 40; },
         [](const Light& l) { return l.GetShadowSettings().m_Resolution == 3; }},
        {"resolution -9", [](LightStored& l) { l.m_Shadows.m_Resolution = -9; },
         [](const Light& l) { return l.GetShadowSettings().m_Resolution == -1; }},
        {"type 7", [](LightStored& l) { l.m_Type = 7; }, [](const Light& l) { return l.GetType() == kLightArea; }},
        {"type -2", [](LightStored& l) { l.m_Type = -2; }, [](const Light& l) { return l.GetType() == kLightSpot; }},
        {"cookie size -1", [](LightStored& l) { l.m_CookieSize = -1.0f; },
         [](const Light& l) { return l.GetCookieSize() == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        // A fresh copy writes all seven stored fields again, so the bad value of one case does not
        // reach the next, although the light is shared.
        LightStored stored;
        c.set(stored);
        // The value arrives by reading and not through a setter, because SetIntensity, for one,
        // would clamp it before validation saw it.
        convertingtest::ConvertIntoObject(stored, *light);
        light->ValidateSettings();
        EXPECT_TRUE(c.check(*light)) << c.what;
    }

    // 1, 2 and 4 are the accepted modes. Anything else becomes 4, including sums such as 3 = 1 +
    // 2.
    for (int mode : {0, 1, 2, 3, 4, 5, 8, 6, -1})
    {
        light->SetLightmapping(mode);
        light->ValidateSettings();
        EXPECT_EQ(light->GetLightmapping(), mode == 1 || mode == 2 || mode == 4 ? mode : 4) << mode;
    }
}

// A point light keeps a cubemap, and spot and directional lights keep a flat texture. The spot
// light also needs a square one: 128 x 64 is dropped with an error, while the directional light
// keeps it. A cookie of the wrong kind goes without that error.
TEST_F(LightComponentTest, CookiesOfTheWrongKindAreDropped)
{
    Light* light = NewLight("light");
    Texture2D* flat = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    ASSERT_TRUE(flat->InitTexture(64, 64, kTexFormatRGBA32));
    Texture2D* wide = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    ASSERT_TRUE(wide->InitTexture(128, 64, kTexFormatRGBA32));
    Cubemap* cube = Cubemap::CreateCubemapFromCode(kAwakeMadeInCode, kMemTexture);
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, 0, 6, -1, 0));

    struct Case
    {
        int type;
        Texture* cookie;
        bool kept;
        bool error;
    };
    const Case cases[] = {
        {kLightPoint, flat, false, false},       {kLightPoint, cube, true, false}, {kLightSpot, cube, false, false},
        {kLightDirectional, cube, false, false}, {kLightSpot, wide, false, true},  {kLightSpot, flat, true, false},
        {kLightDirectional, wide, true, false},
    };
    for (const Case& c : cases)
    {
        light->SetType(c.type);
        light->SetCookie(c.cookie);
        // Opened after the setters, so just the messages of ValidateSettings are counted.
        ConsoleCapture console;
        light->ValidateSettings();
        EXPECT_EQ(light->GetCookie(), c.kept ? c.cookie : nullptr) << c.type;
        EXPECT_EQ(console.CountOf("Spotlight cookies must be square (width and height must be equal)"),
                  c.error ? 1u : 0u)
            << c.type;
    }
}

// The stored 0.25 is doubled to 0.5 in either colour space. In linear space the 0.5 then goes
// through the linear-to-gamma curve, 1.055 * 0.5^(1 / 2.4) - 0.055 = 0.735, because intensity is
// held in gamma and the final colour is converted back later.
TEST_F(LightComponentTest, OldIntensityIsDoubledAndKeptInGammaForLinearSpace)
{
    Light* light = NewLight("light");
    LightVersion5 old;
    convertingtest::ConvertIntoObject(old, *light);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(light->GetBounceIntensity(), 0.75f) << "the old field name is read";
    EXPECT_FLOAT_EQ(light->GetCookieSize(), 10.0f);
    {
        // Linear space holds until the end of this block, so the checks above it ran without it.
        LinearColorSpace linear;
        ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
        convertingtest::ConvertIntoObject(old, *light);
        EXPECT_NEAR(light->GetIntensity(), 0.7354f, 1e-3f);
    }
}

// The copy starts from the reset values, so a lost field would show up as a point light, intensity
// 1, range 10 and so on.
TEST_F(LightComponentTest, StoredFormRoundTrips)
{
    Light* light = NewLight("light");
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    light->SetIntensity(2.5f);
    light->SetRange(4.0f);
    light->SetSpotAngle(60.0f);
    light->SetShadows(2);
    light->SetRenderMode(kLightRenderModeNotImportant);
    light->SetCullingMask(0x0Fu);
    light->SetLightmapping(2);
    light->SetBounceIntensity(0.5f);
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*light);
    Light* copy = NewLight("copy");
    // Reading must use up exactly the bytes that were written. Any difference means that writing
    // and reading disagree about the layout.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetType(), kLightSpot);
    EXPECT_EQ(copy->GetColor().g, 0.5f);
    EXPECT_EQ(copy->GetIntensity(), 2.5f);
    EXPECT_EQ(copy->GetRange(), 4.0f);
    EXPECT_EQ(copy->GetSpotAngle(), 60.0f);
    EXPECT_EQ(copy->GetShadows(), 2);
    EXPECT_EQ(copy->GetRenderMode(), kLightRenderModeNotImportant);
    EXPECT_EQ(copy->GetCullingMask(), 0x0Fu);
    EXPECT_EQ(copy->GetLightmapping(), 2);
    EXPECT_EQ(copy->GetBounceIntensity(), 0.5f);
}

// Colour and intensity are multiplied first and the product is converted: 0.5 * 2 = 1, which the
// curve leaves at 1. Converting the colour alone would give 0.214 * 2 = 0.428. With intensity 1
// the product is 0.5, which becomes 0.214.
TEST_F(LightComponentTest, FinalColourIsConvertedInLinearSpace)
{
    Light* light = NewLight("light");
    LinearColorSpace linear;
    light->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    light->SetIntensity(2.0f);
    EXPECT_FLOAT_EQ(light->GetFinalColor().r, 1.0f);
    light->SetIntensity(1.0f);
    EXPECT_NEAR(light->GetFinalColor().g, 0.214f, 1e-3f);
    EXPECT_EQ(light->GetFinalColor().a, 1.0f);
}

// Lights are listed in the order they were added. Leaving the list gives up the place, so a light
// that is enabled again comes back at the tail.
TEST_F(LightComponentTest, ListHoldsEnabledLightsOnActiveObjectsOldestFirst)
{
    Light* first = NewLight("first");
    Light* second = NewLight("second");
    // The light is not disabled, but its object is inactive, and that alone keeps it out of the
    // list.
    Light* inactive = NewLight("inactive", false);
    EXPECT_EQ(Listed(), (std::vector<Light*>{first, second}));
    (void)inactive;

    first->SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<Light*>{second}));
    first->SetEnabled(true);
    EXPECT_EQ(Listed(), (std::vector<Light*>{second, first}));
    // second is listed already, so it has to be moved and must not appear twice.
    GetLightRegistry().AddLight(*second);
    EXPECT_EQ(Listed(), (std::vector<Light*>{first, second})) << "re-adding moves to the tail";

    // Deactivating the object unlists its light, just as disabling the light does.
    second->GetGameObject().Deactivate(kDeactivateGameObject);
    EXPECT_EQ(Listed(), (std::vector<Light*>{first}));
    // Destroying the object must unlist its light as well, or the registry would keep a dangling
    // pointer. The inactive light still exists here but does not count.
    DestroyObjectHighLevel(&first->GetGameObject());
    EXPECT_TRUE(GetLightRegistry().Empty());
}

// The vertex block is refreshed on demand: a change marks the light, and GetVertexLightData brings
// the block up to date and clears the mark. Reading the world position leaves the mark set.
TEST_F(LightComponentTest, TransformChangesReachTheCachedPositionAndVertexBlock)
{
    Light* light = NewLight("light");
    Transform& transform = objecttest::TransformOf(light->GetGameObject());
    transform.SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(light->GetWorldPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(light->IsChanged());
    const VertexLightData& point = light->GetVertexLightData();
    // The fourth part is 1 for a place and 0 for a direction. Once the light is directional, (1,
    // 2, 3) no longer appears in the block and the light's +z axis takes its place.
    EXPECT_EQ(point.position, Vector4f(1, 2, 3, 1));
    EXPECT_FLOAT_EQ(point.quadAtten, 0.25f);
    EXPECT_EQ(point.spotAngle, -1.0f);
    EXPECT_FALSE(light->IsChanged());

    light->SetType(kLightDirectional);
    const VertexLightData& directional = light->GetVertexLightData();
    EXPECT_EQ(directional.position, Vector4f(0, 0, 1, 0));
    // A directional light has no place to measure a distance from, so it does not fade.
    EXPECT_EQ(directional.quadAtten, 0.0f);
    EXPECT_EQ(light->GetLightKeyword(), kLightKeywordDirectional);
    EXPECT_EQ(light->GetCookieKind(), 3);

    light->SetType(kLightSpot);
    // Half of 90 degrees is 45, whose cotangent is 1, so the value checked below shows that the
    // setter refreshed it.
    light->SetSpotAngle(90.0f);
    const VertexLightData& spot = light->GetVertexLightData();
    EXPECT_EQ(spot.spotAngle, 90.0f);
    EXPECT_EQ(spot.spotDirection, Vector4f(0, 0, 1, 0));
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 1.0f, 1e-6f);
    EXPECT_EQ(light->GetLightKeyword(), kLightKeywordSpot);
    // The argument is already squared, so 4 means a distance of 2, and the result is 1 / (1 + 1) =
    // 0.5. The factor 0.25 is the one found above for range 10, which has not changed since.
    EXPECT_FLOAT_EQ(light->GetAttenuationForDistanceSquared(4.0f), 1.0f / (1.0f + 0.25f * 4.0f));
}
} // namespace
