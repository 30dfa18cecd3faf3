/*
 * Builds whole shaders from text and checks what the runtime shader derives from them: render
 * queue, active subshader, the subshader for each render path, flags from tags, removed passes,
 * name lookups and default property values. Build replaces the fixture's shader and error list,
 * and the tests then read the shader. Messages take two ways: some become records in the error
 * list, which HasRecord searches, and others go to the console, where ConsoleCapture has to exist
 * before the build to see them.
 */
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Shading;

namespace
{
const char* const kPrograms = R"(Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f" } })";

// A pass with both programs and the given tags.
std::string PassWith(const std::string& tags, const std::string& more = "")
{
    // An empty tag string still writes a Tags block, which gives a pass without a light mode. The
    // extra text goes before the programs.
    return "Pass { Tags { " + tags + " } " + more + " " + kPrograms + " }";
}

// The name is fixed because the expected console messages quote 'Test/Shader'.
std::string ShaderOf(const std::string& body)
{
    return "Shader \"Test/Shader\" { " + body + " }";
}

// No test here applies a pass, so the fixture installs no graphics device.
class RuntimeShaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
    }

    void SetUp() override
    {
        // Numbers for new tags depend on what is registered already; the registry is rebuilt so
        // that a test can expect an exact ID.
        CleanupShaderTags();
        InitShaderTags();
        // The limit is global and the LOD test leaves it at 200, so it has to be lifted again
        // before each test.
        SetGlobalMaximumLOD(INT_MAX);
    }

    // Built and post-loaded, or null.
    RuntimeShader* Build(const std::string& text)
    {
        // Records from an earlier build in the same test would otherwise satisfy or spoil the
        // checks.
        errors.Clear();
        ShaderDependencies dependencies;
        shader = CreateShaderFromText(text.data(), text.size(), dependencies, false, parsed, errors, 4, nullptr);
        if (shader)
            shader->PostLoad();
        return shader.get();
    }

    // Text, line and severity must all match exactly. The line is -1 or 0 in the expected messages
    // that point to no place in the text.
    bool HasRecord(const std::string& message, int line, bool warning) const
    {
        for (const ShaderErrorRecord& record : errors.GetRecords())
            if (record.message == message && record.line == line && record.warning == warning)
                return true;
        return false;
    }

    // Entry i is the index of the subshader that serves render path i, or -1 when none does.
    std::vector<int> RenderPaths() const
    {
        std::vector<int> paths;
        for (int path = 0; path < kRenderPathCount; ++path)
            paths.push_back(shader->GetRenderPathSubShader(path));
        return paths;
    }

    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    std::unique_ptr<RuntimeShader> shader;
};

// A queue is a named base plus an optional signed offset: "AlphaTest+5abc" is 2450 + 5, and what
// follows the digits is ignored. Case does not matter and spaces may stand before the sign, but a
// name with extra letters fails.
TEST(ParseRenderQueue, NamesWithOffsets)
{
    struct Case
    {
        const char* text;
        bool parses;
        int queue;
    };
    const Case cases[] = {
        {"Transparent+1", true, 3001},
        {"geometry-10", true, 1990},
        {"Overlay", true, 4000},
        {"AlphaTest+5abc", true, 2455},
        {"Background  +7", true, 1007},
        {"Geometryx", false, 0},
        {"Foo", false, 0},
        {"", false, 0},
        {"Overlay+99999999999999", true, INT_MAX},
        {"Background-99999999999999", true, 1000 - INT_MAX},
    };
    for (const Case& c : cases)
    {
        // A value no case expects, to show that a failed parse leaves the output untouched.
        int queue = -123;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parses) << c.text;
        EXPECT_EQ(queue, c.parses ? c.queue : -123) << c.text;
    }
}

TEST_F(RuntimeShaderTest, TagRegistryFixedIDsFoldCase)
{
    EXPECT_EQ(GetShaderTagID("lightmode"), kTagLightMode);
    EXPECT_EQ(GetShaderTagID("True"), kTagTrue);
    EXPECT_EQ(GetShaderTagID("ShadowSupport"), kTagShadowSupport);
    // The first name that is not built in gets the next free number. Another spelling of it in
    // capitals must return the same number and not register a second tag.
    const int next = GetShaderTagID("DisableBatching");
    EXPECT_EQ(next, 12);
    EXPECT_EQ(GetShaderTagID("DISABLEBATCHING"), next);
    EXPECT_EQ(ShaderTagIDToName(kTagVertexLM), "VertexLM");
    // IDs outside the registry, negative ones too, give an empty name.
    EXPECT_EQ(ShaderTagIDToName(999), "");
    EXPECT_EQ(ShaderTagIDToName(-1), "");
}

TEST_F(RuntimeShaderTest, QueueTagsOfTheActiveSubShader)
{
    ASSERT_NE(Build(ShaderOf("SubShader { Tags { \"Queue\" = \"Transparent+1\" } " + PassWith("") + " }")), nullptr);
    EXPECT_EQ(shader->GetRenderQueue(), 3001);
    EXPECT_EQ(shader->GetSubShader(0).GetRenderQueue(), 3001);

    ConsoleCapture console;
    ASSERT_NE(Build(ShaderOf("SubShader { Tags { \"Queue\" = \"Foo\" } " + PassWith("") + " }")), nullptr);
    EXPECT_EQ(shader->GetRenderQueue(), 2000);
    // The subshader itself keeps -1 for "not set", while the shader's two queries turn that into
    // the default of 2000.
    EXPECT_EQ(shader->GetSubShader(0).GetRenderQueue(), -1);
    EXPECT_EQ(shader->GetSubShaderRenderQueue(0), 2000);
    EXPECT_NE(console.Text().find("Undefined Queue: 'Foo'"), std::string::npos);
}

// The first subshader whose LOD does not exceed the limit becomes active. With a limit of 200 the
// one at 300 is passed over and the one at 100 is taken; without a limit both fit and the first
// wins.
TEST_F(RuntimeShaderTest, LODLimitPicksTheActiveSubShader)
{
    const std::string text =
        ShaderOf("SubShader { LOD 300 " + PassWith("") + " } SubShader { LOD 100 " + PassWith("") + " }");
    ASSERT_NE(Build(text), nullptr);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    shader->SetMaximumLOD(200);
    // The choice is made in PostLoad, so it is run again after each change of the limit.
    shader->PostLoad();
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
    // Nothing usable: the first.
    shader->SetMaximumLOD(50);
    shader->PostLoad();
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    // The global limit applies while the shader's own is -1.
    shader->SetMaximumLOD(-1);
    SetGlobalMaximumLOD(200);
    shader->PostLoad();
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
}

// A path is switched off when its subshader comes later than one that serves a lower path. In the
// second case path 1 is served by subshader 0 and path 2 only by subshader 1, so path 2 becomes
// -1. Path 0 also comes from subshader 1 but keeps it, as no path lies below it.
TEST_F(RuntimeShaderTest, RenderPathsGoToTheEarliestSubShader)
{
    struct Case
    {
        std::string first, second;
        std::vector<int> paths;
    };
    const std::string vertex = PassWith("\"LightMode\" = \"Vertex\"");
    const std::string forwardBase = PassWith("\"LightMode\" = \"ForwardBase\"");
    const Case cases[] = {
        // A later path of a later subshader loses to path 0.
        {vertex + forwardBase, PassWith("\"LightMode\" = \"PrePassBase\""), {0, -1, 0, -1, -1}},
        // Path 2 loses to path 1; path 0 is never reset by path 1.
        {PassWith("\"LightMode\" = \"VertexLM\""), vertex + forwardBase, {1, 0, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(Build(ShaderOf("SubShader { " + c.first + " } SubShader { " + c.second + " }")), nullptr);
        EXPECT_EQ(RenderPaths(), c.paths);
    }
}

TEST_F(RuntimeShaderTest, PassLightModesMakeTheMask)
{
    ASSERT_NE(Build(ShaderOf("SubShader { " + PassWith("") + PassWith("\"LightMode\" = \"always\"") + " }")), nullptr);
    // Passes that always draw count for paths 0 and 2, so the mask is 1 + 4 = 5. A missing light
    // mode and "always" in lower case both come out this way.
    EXPECT_EQ(shader->GetSubShader(0).GetRenderPathMask(), 5u);
    EXPECT_FALSE(shader->GetSubShader(0).HasLitPasses());
    EXPECT_FALSE(shader->HasLitPasses());

    // Lighting On without a light mode is a Vertex pass.
    ASSERT_NE(Build(ShaderOf("SubShader { Pass { Lighting On " + std::string(kPrograms) + " } }")), nullptr);
    EXPECT_EQ(shader->GetSubShader(0).GetPass(0)->GetLightMode(), kLightModeVertex);
    EXPECT_EQ(shader->GetSubShader(0).GetRenderPathMask(), 1u);
    EXPECT_TRUE(shader->HasLitPasses());

    // Deferred passes are dropped; an unknown light mode is logged and counts as ALWAYS.
    ConsoleCapture console;
    ASSERT_NE(Build(ShaderOf("SubShader { " + PassWith("\"LightMode\" = \"Deferred\"") +
                             PassWith("\"LightMode\" = \"Bogus\"") + " }")),
              nullptr);
    // Two passes went in and one is left, so pass 0 below is the one with the unknown light mode.
    ASSERT_EQ(shader->GetSubShader(0).GetPassCount(), 1);
    EXPECT_EQ(shader->GetSubShader(0).GetPass(0)->GetLightMode(), kLightModeAlways);
    EXPECT_NE(console.Text().find("Invalid lightMode: Bogus"), std::string::npos);
}

// The pass order matters to the checks: ForwardBase is 0, ShadowCaster 1, ForwardAdd 2 and the
// pass with options 3.
TEST_F(RuntimeShaderTest, SubShaderFlagsFromTags)
{
    const std::string text =
        ShaderOf("SubShader { Tags { \"IgnoreProjector\" = \"True\" \"DisableBatching\" = \"LodFading\" "
                 "\"ForceNoShadowCasting\" = \"true\" } " +
                 PassWith("\"LightMode\" = \"ForwardBase\"") + PassWith("\"LightMode\" = \"ShadowCaster\"") +
                 PassWith("\"LightMode\" = \"ForwardAdd\" \"ShadowSupport\" = \"x\"") +
                 PassWith("\"RequireOptions\" = \"softvegetation\"") + " }");
    ASSERT_NE(Build(text), nullptr);
    const SubShader& subShader = shader->GetSubShader(0);
    EXPECT_TRUE(shader->GetIgnoreProjector());
    EXPECT_EQ(shader->GetDisableBatching(), 2);
    // The tag turns casting off although a ShadowCaster pass exists; that pass is still found at
    // index 1.
    EXPECT_FALSE(subShader.GetCastsShadows());
    EXPECT_EQ(subShader.GetShadowCasterPass(), 1);
    EXPECT_TRUE(subShader.HasForwardAddPass());
    // The ShadowSupport tag here has the value "x", so the tag need not be "True" to count.
    EXPECT_TRUE(subShader.GetForwardAddShadows());
    EXPECT_TRUE(subShader.GetPass(3)->RequiresSoftVegetation());
    // A tag's value is itself returned as a tag ID, and -1 means that the tag is absent.
    EXPECT_EQ(shader->GetTag(kTagIgnoreProjector, true), kTagTrue);
    EXPECT_EQ(shader->GetTag(kTagQueue, false), -1);
}

// A SHADOWS_SCREEN variant in the vertex program is enough to mark shadows; the pass carries no
// ShadowSupport tag.
TEST_F(RuntimeShaderTest, ForwardAddShadowsFromProgramKeywords)
{
    const std::string pass = R"(Pass { Tags { "LightMode" = "ForwardAdd" }
        Program "vp" { SubProgram { Keywords { "SHADOWS_SCREEN" } "v" } } Program "fp" { SubProgram { "f" } } })";
    ASSERT_NE(Build(ShaderOf("SubShader { " + pass + " }")), nullptr);
    EXPECT_TRUE(shader->GetSubShader(0).GetForwardAddShadows());
}

// A pass without a fragment program is unsupported. Depending on its light mode it either brings
// down the whole subshader, as with no light mode or VertexLM, or removes just the passes of its
// render path, as with ForwardAdd. A shader left without a usable subshader is not returned.
TEST_F(RuntimeShaderTest, UnsupportedPassesAndSubShaders)
{
    const std::string noFragment = R"(Program "vp" { SubProgram { "v" } })";
    struct Case
    {
        std::string subShader;
        bool allRemovedWarning;
    };
    const Case cases[] = {
        // The forward path loses both of its passes.
        {PassWith("\"LightMode\" = \"ForwardBase\"") + "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } " + noFragment +
             " }",
         true},
        {"Pass { " + noFragment + " }", false},
        {"Pass { Tags { \"LightMode\" = \"VertexLM\" } " + noFragment + " }", false},
        // Deferred passes are dropped at build, leaving none.
        {PassWith("\"LightMode\" = \"Deferred\""), true},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that the count covers one build only.
        ConsoleCapture console;
        EXPECT_EQ(Build(ShaderOf("SubShader { " + c.subShader + " }")), nullptr) << c.subShader;
        EXPECT_EQ(console.CountOf("Unsupported: 'Test/Shader' - All passes removed"), c.allRemovedWarning ? 1u : 0u)
            << c.subShader;
        EXPECT_TRUE(
            HasRecord("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", -1, true));
    }

    // The removed pass's render path takes the others of that path along.
    ConsoleCapture console;
    ASSERT_NE(Build(ShaderOf("SubShader { " + PassWith("\"LightMode\" = \"Vertex\"") +
                             PassWith("\"LightMode\" = \"ForwardBase\"") +
                             "Pass { Name \"ADD\" Tags { \"LightMode\" = \"ForwardAdd\" } " + noFragment + " } }")),
              nullptr);
    EXPECT_EQ(shader->GetSubShader(0).GetPassCount(), 1);
    // Only path 0 is left: the broken ForwardAdd pass took ForwardBase with it, and the Vertex
    // pass stayed.
    EXPECT_EQ(shader->GetSubShader(0).GetRenderPathMask(), 1u);
    EXPECT_NE(console.Text().find("Unsupported: 'Test/Shader' - Pass 'ADD' has no fragment shader"), std::string::npos);

    // Fallback Off: no message of its own.
    EXPECT_EQ(Build(ShaderOf("SubShader { Pass { } } Fallback Off")), nullptr);
    // The build still gives null, but "Fallback Off" means that not even the "not supported"
    // warning is recorded.
    EXPECT_TRUE(errors.Empty());
}

TEST_F(RuntimeShaderTest, NamesTheNameMapCannotFind)
{
    ConsoleCapture console;
    // Written out without ShaderOf because the fallback has to name the shader itself.
    ASSERT_NE(Build(R"(Shader "Self" { SubShader { )" + PassWith("") +
                    R"( } Fallback "Self" Dependency "Base" = "Other/Base" })"),
              nullptr);
    EXPECT_TRUE(HasRecord("can't fallback to the same shader name 'Self'", 0, true));
    EXPECT_EQ(shader->GetFallbackName(), "");
    // The dependency stays in the list although its shader was not found. A missing fallback
    // likewise keeps its name below, while a fallback to itself is cleared.
    ASSERT_EQ(shader->GetDependencies().size(), 1u);
    EXPECT_NE(console.Text().find("Shader 'Self': dependency 'Base' shader 'Other/Base' not found"), std::string::npos);

    ASSERT_NE(Build(ShaderOf("SubShader { " + PassWith("") + " } Fallback \"Other\"")), nullptr);
    EXPECT_EQ(shader->GetFallbackName(), "Other");
    EXPECT_NE(console.Text().find("Shader 'Test/Shader': fallback shader 'Other' not found"), std::string::npos);

    // A use-pass that brings nothing drops its subshader; one that cannot be split fails the build.
    const std::string longName(300, 'n');
    ASSERT_NE(Build(ShaderOf("SubShader { UsePass \"Other/BAR\" } SubShader { UsePass \"" + longName +
                             "/BAR\" } SubShader { " + PassWith("") + " }")),
              nullptr);
    EXPECT_EQ(shader->GetSubShaderCount(), 1);
    // One name has no slash and the other has nothing before it. Either makes the whole build
    // fail, although the second subshader is valid, and the record is an error and not a warning.
    for (const char* name : {"NOSLASH", "/BAR"})
    {
        EXPECT_EQ(
            Build(ShaderOf("SubShader { UsePass \"" + std::string(name) + "\" } SubShader { " + PassWith("") + " }")),
            nullptr);
        EXPECT_TRUE(
            HasRecord(std::string("UsePass: unable to separate shader/passname part in '") + name + "'", -1, false));
    }
}

TEST_F(RuntimeShaderTest, DefaultPropertiesAndSheetCopies)
{
    const std::string text = ShaderOf(R"(Properties {
        _Color ("c", Color) = (1, 0.5, 0.25, 1)
        _Gloss ("g", Range (0, 1)) = 0.5
        [Gamma] _Level ("l", Float) = 2
        _MainTex ("t", 2D) = "white" { }
    } SubShader { )" + PassWith("") + " }");
    ASSERT_NE(Build(text), nullptr);
    const PropertySheet& sheet = *shader->GetDefaultProperties();
    // The offset is checked before use, since a property that is missing or of another type has no
    // offset to read from.
    const int gloss = sheet.FindOffset(FastPropertyName("_Gloss"), kPropertyFloat);
    ASSERT_GE(gloss, 0);
    EXPECT_EQ(*sheet.GetValueData(gloss), 0.5f);
    const int color = sheet.FindOffset(FastPropertyName("_Color"), kPropertyVector);
    ASSERT_GE(color, 0);
    EXPECT_EQ(sheet.GetValueData(color)[1], 0.5f);
    // _Color gets the gamma flag from its type and _Level from its [Gamma] attribute; the plain
    // range _Gloss gets none.
    for (const char* name : {"_Color", "_Level"})
        EXPECT_TRUE(sheet.GetFlags(sheet.IndexOf(FastPropertyName(name))) & kPropertyGamma) << name;
    EXPECT_FALSE(sheet.GetFlags(sheet.IndexOf(FastPropertyName("_Gloss"))) & kPropertyGamma);
    const int texture = sheet.FindOffset(FastPropertyName("_MainTex"), kPropertyTexture);
    ASSERT_GE(texture, 0);
    // The default texture is kept as the ID of its name, not as a texture.
    EXPECT_EQ(sheet.GetTexEnvAt(texture)->defaultTextureNameID, GetFastPropertyNameID("white"));

    PropertySheet* copy = shader->CreatePropertySheetCopy(kMemShader);
    EXPECT_EQ(copy->GetEntryCount(), sheet.GetEntryCount());
    EXPECT_EQ(*copy->GetValueData(copy->FindOffset(FastPropertyName("_Gloss"), kPropertyFloat)), 0.5f);
    // The copy belongs to the caller, who gives it up through Release and not delete.
    copy->Release();
}

// A cloned subshader refers to the same pass objects and adds a reference to each, while derived
// values such as the shadow caster index are carried over.
TEST_F(RuntimeShaderTest, ClonesSharePasses)
{
    ASSERT_NE(Build(ShaderOf("SubShader { " + PassWith("\"LightMode\" = \"ShadowCaster\"") + " }")), nullptr);
    Pass* pass = shader->GetSubShader(0).GetPass(0);
    {
        std::unique_ptr<SubShader> copy = shader->GetSubShader(0).Clone();
        EXPECT_EQ(pass->GetRefCount(), 2);
        EXPECT_EQ(copy->GetPass(0), pass);
        EXPECT_EQ(copy->GetShadowCasterPass(), 0);
        // The count goes from 2 to 3 here, back to 2 when the clone dies at the end of the block,
        // and to 1 when the shader is reset. The last reference is the test's own, and the final
        // Release gives it up.
        pass->Retain();
    }
    // The pass outlives the shader that built it while a reference is held.
    shader.reset();
    EXPECT_EQ(pass->GetRefCount(), 1);
    EXPECT_EQ(pass->GetName(), "");
    pass->Release();
}

TEST_F(RuntimeShaderTest, TextThatDoesNotParse)
{
    EXPECT_EQ(Build("Shader \"Broken\" { SubShader { Pass { "), nullptr);
    // After a failed parse the output pointer is null, so callers cannot pick up a shader from an
    // earlier build.
    EXPECT_EQ(parsed, nullptr);
    EXPECT_TRUE(errors.HasErrors());

    // A byte-order mark is skipped; the parsed shader is handed out.
    ASSERT_NE(Build("\xEF\xBB\xBF" + ShaderOf("SubShader { " + PassWith("") + " }")), nullptr);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->name, "Test/Shader");
    EXPECT_EQ(GetCurrentShaderName(), "Test/Shader");
}
// Sizes well beyond a normal shader, to show that neither the property sheet nor the tag registry
// stops at a small fixed count. The names all differ, so none of the 10000 properties may be
// merged or lost.
TEST_F(RuntimeShaderTest, ManyPropertiesAndTags)
{
    std::string properties = "Properties {";
    for (int i = 0; i < 10000; ++i)
        properties += " _P" + std::to_string(i) + " (\"p\", Float) = " + std::to_string(i);
    std::string tags;
    for (int i = 0; i < 300; ++i)
        tags += " \"T" + std::to_string(i) + "\" = \"V" + std::to_string(i) + "\"";
    ASSERT_NE(Build(ShaderOf(properties + " } SubShader { Tags {" + tags + " } " + PassWith("") + " }")), nullptr);
    const PropertySheet& sheet = *shader->GetDefaultProperties();
    EXPECT_EQ(sheet.GetEntryCount(), 10000);
    EXPECT_EQ(*sheet.GetValueData(sheet.FindOffset(FastPropertyName("_P9999"), kPropertyFloat)), 9999.0f);
    // Asks with a small "t" for a tag written with a capital, and the value comes back in its own
    // spelling, "V299".
    EXPECT_EQ(ShaderTagIDToName(shader->GetTag(GetShaderTagID("t299"), true)), "V299");
}
} // namespace
