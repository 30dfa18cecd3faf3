/*
 * Checks the choices made before a pass is drawn: the lightmap keywords and textures for an
 * object, the lightmap decode values, whether the quality level lets a pass run, and which
 * subshader of a replacement shader is taken. The fixture installs quality and lightmap managers
 * around each test. Lightmap results are read back from the global pass context and from the
 * environment's device. Both keep their state between calls, so the repeated SetupLightmaps calls
 * also check that each one replaces what the call before it set.
 */
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The environment is a member, so it exists before SetUp creates the managers and is destroyed
// only after TearDown has emptied their slots.
class PassSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, quality);
        lightmaps = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
        SetGameManager(kLightmapSettings, lightmaps);
    }
    void TearDown() override
    {
        // The manager slots are global. Emptying them keeps the next test from finding this test's
        // managers there.
        SetGameManager(kQualitySettings, nullptr);
        SetGameManager(kLightmapSettings, nullptr);
    }
    bool Keyword(const char* name) const
    {
        // Reads the global context, so the answer reflects the latest call that changed its
        // keywords.
        return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex(name));
    }
    int BoundTexture(const char* name)
    {
        // The result of the name lookup indexes texEnvs without a check, so only names of builtin
        // textures may be passed. The tests take 0 as nothing bound.
        return env.Device().GetBuiltinParamValues().texEnvs[FindBuiltinTexture(name)].textureID;
    }

    ShaderAssetEnvironment env;
    QualitySettings* quality = nullptr;
    LightmapSettings* lightmaps = nullptr;
};

TEST_F(PassSelectionTest, LightmapKeywordsAndTexturesPerObject)
{
    ShaderPassContext& context = *GetShaderPassContext();
    LightmapTextureIDPair pair;
    pair.lightmap = 31;
    pair.indirect = 32;
    lightmaps->lightmapTextureIDs.push_back(pair);
    // One dynamic lightmap takes three IDs, and the count of 1 passed below counts lightmaps, not
    // IDs. Index 0 gives 41 as lightmap, 42 as directionality and 43 as normal.
    const int triple[3] = {41, 42, 43};
    lightmaps->SetRealtimeLightmapTextureIDs(triple, 1);

    // No lightmaps at all: the three off keywords, nothing bound.
    SetupLightmaps(lightmaps, LightmapIndices{0xFFFE, 0xFFFF}, context);
    // The static index 0xFFFE means no lightmap here, just as 0xFFFF does in the later calls.
    // Neither gets the fallback that an ordinary index past the table gets.
    EXPECT_TRUE(Keyword("LIGHTMAP_OFF"));
    EXPECT_TRUE(Keyword("DYNAMICLIGHTMAP_OFF"));
    EXPECT_TRUE(Keyword("DIRLIGHTMAP_OFF"));
    EXPECT_FALSE(Keyword("LIGHTMAP_ON"));
    EXPECT_EQ(BoundTexture("orvex_Lightmap"), 0);
    EXPECT_EQ(BoundTexture("orvex_DynamicLightmap"), 0);

    // Static index 0 of the table, combined directional lightmaps.
    lightmaps->m_LightmapsMode = 1;
    SetupLightmaps(lightmaps, LightmapIndices{0, 0xFFFF}, context);
    EXPECT_TRUE(Keyword("LIGHTMAP_ON"));
    // On and off exclude each other. The first call left LIGHTMAP_OFF enabled, so this call has to
    // disable it as well as enable LIGHTMAP_ON.
    EXPECT_FALSE(Keyword("LIGHTMAP_OFF"));
    EXPECT_TRUE(Keyword("DIRLIGHTMAP_COMBINED"));
    EXPECT_FALSE(Keyword("DIRLIGHTMAP_OFF"));
    EXPECT_EQ(BoundTexture("orvex_Lightmap"), 31);
    EXPECT_EQ(BoundTexture("orvex_LightmapInd"), 32);

    // Past the table: the fallback pair, still on; state 2 turns the
    // directional keywords off.
    lightmaps->lightmapState = 2;
    // The table has one entry, so index 5 lies past it. The mode is still 1, which gave the
    // combined keyword above, so the change to off comes from the state alone.
    SetupLightmaps(lightmaps, LightmapIndices{5, 0xFFFF}, context);
    EXPECT_TRUE(Keyword("LIGHTMAP_ON"));
    // The call before bound 31 here; 0 shows that the fallback overwrites the old binding.
    EXPECT_EQ(BoundTexture("orvex_Lightmap"), 0);
    EXPECT_TRUE(Keyword("DIRLIGHTMAP_OFF"));
    EXPECT_FALSE(Keyword("DIRLIGHTMAP_COMBINED"));
    // Put back so that state 2 does not also switch off the directional keyword in the
    // separate-mode case below.
    lightmaps->lightmapState = 0;

    // A dynamic lightmap without directionality binds only its lightmap;
    // separate mode binds all three.
    lightmaps->m_LightmapsMode = 0;
    SetupLightmaps(lightmaps, LightmapIndices{0xFFFF, 0}, context);
    EXPECT_TRUE(Keyword("DYNAMICLIGHTMAP_ON"));
    EXPECT_TRUE(Keyword("LIGHTMAP_OFF"));
    EXPECT_EQ(BoundTexture("orvex_DynamicLightmap"), 41);
    EXPECT_EQ(BoundTexture("orvex_DynamicDirectionality"), 0);
    lightmaps->m_LightmapsMode = 2;
    SetupLightmaps(lightmaps, LightmapIndices{0xFFFF, 0}, context);
    EXPECT_TRUE(Keyword("DIRLIGHTMAP_SEPARATE"));
    EXPECT_EQ(BoundTexture("orvex_DynamicDirectionality"), 42);
    EXPECT_EQ(BoundTexture("orvex_DynamicNormal"), 43);
}

TEST_F(PassSelectionTest, LightmapDecodeValuesGoOnTheContextSheet)
{
    ShaderPassContext& context = *GetShaderPassContext();
    SetLightmapDecodeValues(lightmaps, context);
    auto vector = [&](const char* name)
    {
        // A negative offset means the sheet lacks the property. The lambda returns a value, so it
        // cannot use a fatal assertion; it records the failure and returns a default vector
        // instead of reading at a bad offset.
        const int offset = context.properties.FindOffset(FastPropertyName(name), Shading::kPropertyVector);
        EXPECT_GE(offset, 0) << name;
        const float* v = offset >= 0 ? context.properties.GetValueData(offset) : nullptr;
        return v != nullptr ? Vector4f(v[0], v[1], v[2], v[3]) : Vector4f();
    };
    EXPECT_EQ(vector("orvex_Lightmap_HDR"), Vector4f(1.0f, 0.01f, 0.0f, 0.0f)) << "no lightmap: mode 0's values";
    EXPECT_EQ(vector("orvex_DynamicLightmap_HDR").x, 5.0f);
}

TEST_F(PassSelectionTest, PassesThatNeedSoftVegetationFollowTheQualityLevel)
{
    Shader* shader = ShaderAssetEnvironment::MakeShader(
        SimpleShader("Test/Vegetation", "", "Tags { \"RequireOptions\" = \"SoftVegetation\" }"));
    Material* material = Material::CreateMaterial(shader, 0);
    Material* plain = Material::CreateMaterial(ShaderAssetEnvironment::MakeShader(SimpleShader("Test/Plain")), 0);
    // The level is changed in place with no further call, so the pass check has to read the
    // setting each time it is asked.
    quality->GetCurrentLevel().softVegetation = false;
    EXPECT_EQ(GetSoftVegetationEnabled(), 0);
    EXPECT_FALSE(IsPassAllowedByQuality(0, *material));
    EXPECT_TRUE(IsPassAllowedByQuality(0, *plain));
    // The shader has a single pass, so index 1 is out of range and must be refused, even though
    // this material requires no option.
    EXPECT_FALSE(IsPassAllowedByQuality(1, *plain)) << "no such pass";
    quality->GetCurrentLevel().softVegetation = true;
    EXPECT_EQ(GetSoftVegetationEnabled(), 1);
    EXPECT_TRUE(IsPassAllowedByQuality(0, *material));
}

TEST_F(PassSelectionTest, ReplacementSubShadersAreChosenByTag)
{
    const int renderType = Shading::GetShaderTagID("RenderType");
    const int opaque = Shading::GetShaderTagID("Opaque");
    const int transparent = Shading::GetShaderTagID("Transparent");
    Shader* tagged = ShaderAssetEnvironment::MakeShader(
        SimpleShader("Test/Tagged", "", "", "Tags { \"RenderType\" = \"Transparent\" }"));
    Shader* untagged = ShaderAssetEnvironment::MakeShader(SimpleShader("Test/Untagged"));
    const std::string pass = " Pass { Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { "
                             "\"!!GLES3\" } } }";
    Shader* replacement = ShaderAssetEnvironment::MakeShader(
        "Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\" = \"Opaque\" }" + pass +
        " } SubShader { Tags { \"RenderType\" = \"Transparent\" }" + pass + " } }");

    EXPECT_EQ(GetReplacementSubShaderIndex(tagged, nullptr, renderType, -1), tagged->GetActiveSubShaderIndex());
    // With -1 as the tag there is nothing to match, so the first subshader is taken although the
    // shader's own RenderType would have led to the second.
    EXPECT_EQ(GetReplacementSubShaderIndex(tagged, replacement, -1, -1), 0);
    EXPECT_EQ(GetReplacementSubShaderIndex(tagged, replacement, renderType, -1), 1) << "the shader's own value";
    EXPECT_EQ(GetReplacementSubShaderIndex(untagged, replacement, renderType, -1), -1) << "no such tag: skipped";
    EXPECT_EQ(GetReplacementSubShaderIndex(untagged, replacement, renderType, opaque), 0) << "the material's value";
    // The material's value wins over the shader's. The shader says Transparent, which would give
    // 1, but Sky matches no subshader, so the object is skipped.
    EXPECT_EQ(GetReplacementSubShaderIndex(tagged, replacement, renderType, Shading::GetShaderTagID("Sky")), -1);
    // If both names shared one ID, the matches above could not tell the two subshaders apart.
    EXPECT_NE(transparent, opaque);
}
} // namespace
