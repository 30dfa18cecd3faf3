/*
 * Feeds shader texts to RunShaderParser and checks the tree of subshaders, passes, programs and
 * render state it fills in, together with the messages it logs. The fixture supplies callbacks
 * that turn tag and keyword names into numbers and decide which program blocks are dropped. Its
 * Parse method clears the shader and the errors before each run, and the other helpers read what
 * the last run left in them. The later tests turn to broken, huge and odd input, and to a second
 * parse started while one is running.
 */
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderParser.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Shading;

namespace
{
// Stand-ins for the runtime's tag and keyword registries.
int RegistryID(std::map<std::string, int>& registry, const char* name)
{
    // Being local to this function, the one mutex guards both registries, whichever map is passed
    // in.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::string key(name);
    // Folding to upper case makes names case-insensitive: "queue" and "Queue" share one number.
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The size is taken before the insertion, so the first name gets 0, the next 1, and so on. For
    // a known name emplace changes nothing and returns the old entry with its old number.
    return registry.emplace(key, int(registry.size())).first->second;
}

// Both maps live as long as the process and keep growing from test to test, so the numbers depend
// on which tests ran before. Tests therefore compare against TagID and KeywordIndex, not against
// literal numbers.
std::map<std::string, int> s_Tags;
std::map<std::string, int> s_Keywords;

int TagID(const char* name)
{
    return RegistryID(s_Tags, name);
}

int KeywordIndex(const char* name)
{
    return RegistryID(s_Keywords, name);
}

// True means the block is dropped, so of the named blocks only "gles" ones survive. The second
// argument plays no part in the choice.
bool ExcludedUnlessGles(const char* name, int)
{
    return std::string(name) != "gles";
}

// Holds one parse at a time. The test framework builds a new fixture for each test, so a test may
// change setup, as the last one does, without affecting the others.
class ShaderParserTest : public ::testing::Test
{
protected:
    // Property names are turned into indices through a process-wide table, which the ID helper
    // needs too. Another suite in the same process may have made it already, hence the check.
    static void SetUpTestSuite()
    {
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
    }

    // Returns the parser's result: 0 when the text was read to its end, 1 for a syntax error and 2
    // when the nesting is too deep. A result of 0 does not mean the log is empty, since some
    // errors are logged without stopping the parse. Replacing the shader destroys the old tree, so
    // references from an earlier call must not be used afterwards.
    int Parse(const std::string& text)
    {
        shader = ParserShader();
        errors.Clear();
        return RunShaderParser(text.data(), text.size(), setup, errors, shader);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const ShaderErrorRecord& record : errors.GetRecords())
            out.push_back(std::to_string(record.line) + (record.warning ? " W " : " E ") + record.message);
        return out;
    }

    // A wrong index throws, but the cast is unchecked: the entry must be an ordinary pass, not a
    // use-pass or grab-pass.
    const ParserPass& PassAt(std::size_t subShader, std::size_t pass) const
    {
        return static_cast<const ParserPass&>(*shader.subShaders.at(subShader)->passes.at(pass));
    }

    // The render state of the only pass of a shader whose pass body is given.
    const ParserRenderState& PassState(const std::string& body)
    {
        // The returned reference points into the fixture's shader, so it is valid only until the
        // next Parse or PassState call. The tests below finish with one state before they ask for
        // the next.
        EXPECT_EQ(Parse("Shader \"S\" { SubShader { Pass { " + body + " } } }"), 0) << body;
        return PassAt(0, 0).state;
    }

    ShaderParserSetup setup{&TagID, &KeywordIndex, &ExcludedUnlessGles, 11};
    ShaderErrors errors;
    ParserShader shader;
};

// Makes a state value comparable in one step. A literal has property index -1, so "ZTest Greater"
// gives (5, -1); a property reference has value 0 and the property's index, so "ZTest [_ZTest]"
// gives (0, ID("_ZTest")).
std::pair<float, int> SV(const StateValue& value)
{
    return {value.value, value.property.index};
}

int ID(const char* name)
{
    return FastPropertyName(name).index;
}
} // namespace

TEST_F(ShaderParserTest, ShaderPropertiesFallbackAndDependencies)
{
    ASSERT_EQ(Parse("Shader \"Empty\" { }"), 0);
    EXPECT_EQ(shader.name, "Empty");
    EXPECT_TRUE(shader.properties.empty());
    EXPECT_TRUE(shader.subShaders.empty());

    const char* text = R"(
        Shader "Custom/Props" {
          Properties {
            _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
            [HideInInspector] [hdr] [Header(Look)] _Vec ("Vec", Float) = (1, 2, 3, 4)
            _Three ("Three", Vector) = (1, 2, 3)
            _Gloss ("Gloss", Range (0.01, 2)) = 0.5
            _Cutoff ("Cutoff", Float) = -.5
            [NoScaleOffset] _BumpMap ("Bump", 2D) = "bump" { TexGen EyeLinear Cube }
            _Cube ("Sky", CUBE) = "" {}
          }
          SubShader { Pass { } }
          Fallback "Diffuse", 2
          Dependency "AddPass" = "Hidden/Add"
          CustomEditor "MyEditor"
        })";
    ASSERT_EQ(Parse(text), 0) << ::testing::PrintToString(Messages());
    ASSERT_EQ(shader.properties.size(), 7u);
    const auto& p = shader.properties;
    EXPECT_EQ(p[0].type, kParserPropColor);
    EXPECT_EQ(p[0].defaultValue[2], 0.25f);
    EXPECT_EQ(p[0].textureDimension, 5);
    // A Float with four numbers is a Vector.
    EXPECT_EQ(p[1].type, kParserPropVector);
    // Known attributes become flags, whatever their case, as [hdr] shows. The unknown Header(Look)
    // is kept as text, and the known ones do not appear in that list.
    EXPECT_EQ(p[1].flags, kParserPropHideInInspector | kParserPropHDR);
    EXPECT_EQ(p[1].attributes, std::vector<std::string>{"Header(Look)"});
    EXPECT_EQ(p[1].defaultValue[3], 4.0f);
    // With three numbers given, the fourth component is filled with 1.
    EXPECT_EQ(p[2].defaultValue[3], 1.0f);
    EXPECT_EQ(p[3].type, kParserPropRange);
    // A range keeps its default in slot 0 and its limits in slots 1 and 2.
    EXPECT_EQ(std::vector<float>(p[3].defaultValue, p[3].defaultValue + 4), (std::vector<float>{0.5f, 0.01f, 2, 0}));
    EXPECT_EQ(p[4].type, kParserPropFloat);
    EXPECT_EQ(p[4].defaultValue[0], -0.5f);
    // The dimension written before "=" is kept.
    EXPECT_EQ(p[5].type, kParserPropTexture);
    EXPECT_EQ(p[5].textureDimension, 2);
    EXPECT_EQ(p[5].defaultTexture, "bump");
    EXPECT_EQ(p[5].flags, kParserPropNoScaleOffset);
    EXPECT_EQ(p[6].textureDimension, 4);
    // The number after the fallback's name is accepted and does not become part of the name.
    EXPECT_EQ(shader.fallback, "Diffuse");
    EXPECT_FALSE(shader.fallbackOff);
    ASSERT_EQ(shader.dependencies.size(), 1u);
    EXPECT_EQ(shader.dependencies[0].shaderName, "Hidden/Add");
    EXPECT_EQ(shader.customEditor, "MyEditor");
    EXPECT_EQ(Messages(), std::vector<std::string>{"9 W Fixed function TexGen used; it doesn't do anything now"});

    ASSERT_EQ(Parse("Shader \"A\" { Fallback Off }"), 0);
    EXPECT_TRUE(shader.fallbackOff);
}

TEST_F(ShaderParserTest, RenderStateCommands)
{
    // "Off" gives 0, while "On" gives 4, the same value a pass has when it sets no ZTest at all.
    EXPECT_EQ(SV(PassState("ZTest Off").zTest), std::make_pair(0.0f, -1));
    EXPECT_EQ(SV(PassState("ZTest On").zTest), std::make_pair(4.0f, -1));
    EXPECT_EQ(SV(PassState("ZTest Greater").zTest), std::make_pair(5.0f, -1));
    EXPECT_EQ(SV(PassState("ZTest [_ZTest]").zTest), std::make_pair(0.0f, ID("_ZTest")));

    // The last command wins: "Blend Off" replaces the earlier factors with 1 and 0, for colour and
    // alpha alike.
    const ParserRenderState& off = PassState("Blend SrcAlpha One Blend Off");
    EXPECT_EQ(std::vector({SV(off.blendSrcRGB), SV(off.blendDstRGB), SV(off.blendSrcAlpha), SV(off.blendDstAlpha)}),
              std::vector({std::make_pair(1.0f, -1), std::make_pair(0.0f, -1), std::make_pair(1.0f, -1),
                           std::make_pair(0.0f, -1)}));
    // A single pair of factors applies to alpha as well as to colour.
    const ParserRenderState& one = PassState("Blend One One");
    EXPECT_EQ(SV(one.blendSrcAlpha), std::make_pair(1.0f, -1));
    EXPECT_EQ(SV(one.blendDstAlpha), std::make_pair(1.0f, -1));
    // The pair after the comma is for alpha only, and each factor may be a property. A single
    // BlendOp also sets the alpha operation.
    const ParserRenderState& split = PassState("Blend SrcAlpha OneMinusSrcAlpha, Zero [_Dst] BlendOp Max");
    EXPECT_EQ(SV(split.blendDstRGB), std::make_pair(10.0f, -1));
    EXPECT_EQ(SV(split.blendSrcAlpha), std::make_pair(0.0f, -1));
    EXPECT_EQ(SV(split.blendDstAlpha), std::make_pair(0.0f, ID("_Dst")));
    EXPECT_EQ(SV(split.blendOpAlpha), std::make_pair(4.0f, -1));

    const ParserRenderState& alpha = PassState("AlphaTest On 0.5");
    EXPECT_EQ(alpha.alphaTestFunction, 4);
    EXPECT_EQ(SV(alpha.alphaTestReference), std::make_pair(0.5f, -1));
    // A property in place of the comparison leaves the function number at 0, unlike the 4 and 7
    // that written words give.
    EXPECT_EQ(PassState("AlphaTest [_Func] [_Cut]").alphaTestFunction, 0);
    EXPECT_EQ(PassState("AlphaTest GEqual 1").alphaTestFunction, 7);

    // Several commands in one body show that each ends where the next begins, with no separator
    // between them.
    const ParserRenderState& misc =
        PassState("Cull Off ZWrite [_ZWrite] ColorMask RGB Offset -1, [_Units] Lighting On SeparateSpecular Off "
                  "AlphaToMask On GpuProgramID 12.9 ColorMaterial Emission Color (1, 0, 0)");
    EXPECT_EQ(SV(misc.cull), std::make_pair(0.0f, -1));
    EXPECT_EQ(SV(misc.zWrite), std::make_pair(0.0f, ID("_ZWrite")));
    // All channels together are 15, the default checked further down; leaving out alpha takes 1
    // away and gives 14.
    EXPECT_EQ(SV(misc.colorMask), std::make_pair(14.0f, -1));
    EXPECT_EQ(SV(misc.offsetFactor), std::make_pair(-1.0f, -1));
    EXPECT_EQ(SV(misc.offsetUnits), std::make_pair(0.0f, ID("_Units")));
    EXPECT_TRUE(misc.lighting);
    EXPECT_EQ(SV(misc.alphaToMask), std::make_pair(1.0f, -1));
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    EXPECT_EQ(misc.gpuProgramID, 12);
    EXPECT_EQ(misc.colorMaterial, 1);
    // A colour written with three numbers gets alpha 1, which differs from the default of 1.1.
    EXPECT_EQ(SV(misc.color.a), std::make_pair(1.0f, -1));

    // Each of these blocks has its own inner commands, and literals and properties may be mixed
    // even within one command, as in the fog range.
    const ParserRenderState& blocks =
        PassState("Material { Diffuse [_Color] Shininess 0.7 } Fog { Mode Linear Range 1, [_FogEnd] Color (0,0,1,1) } "
                  "Stencil { Ref [_Ref] ReadMask 3 Comp NotEqual Pass IncrWrap FailBack Invert CompFront [_Cmp] }");
    EXPECT_EQ(blocks.diffuse.property.index, ID("_Color"));
    EXPECT_EQ(SV(blocks.shininess), std::make_pair(0.7f, -1));
    EXPECT_EQ(blocks.fogMode, 1);
    EXPECT_EQ(SV(blocks.fogStart), std::make_pair(1.0f, -1));
    EXPECT_EQ(SV(blocks.fogEnd), std::make_pair(0.0f, ID("_FogEnd")));
    EXPECT_EQ(SV(blocks.fogColor.b), std::make_pair(1.0f, -1));
    EXPECT_EQ(SV(blocks.stencilRef), std::make_pair(0.0f, ID("_Ref")));
    EXPECT_EQ(SV(blocks.stencilReadMask), std::make_pair(3.0f, -1));
    EXPECT_EQ(SV(blocks.stencilComp), std::make_pair(6.0f, -1));
    // Comparisons and stencil operations are numbered separately, so NotEqual and IncrWrap can
    // both be 6.
    EXPECT_EQ(SV(blocks.stencilPass), std::make_pair(6.0f, -1));
    EXPECT_EQ(SV(blocks.stencilFailBack), std::make_pair(5.0f, -1));
    EXPECT_EQ(SV(blocks.stencilCompFront), std::make_pair(0.0f, ID("_Cmp")));

    // The defaults of the bottom block.
    const ParserRenderState& defaults = PassState("");
    EXPECT_EQ(SV(defaults.zTest), std::make_pair(4.0f, -1));
    EXPECT_EQ(SV(defaults.colorMask), std::make_pair(15.0f, -1));
    EXPECT_EQ(SV(defaults.color.a), std::make_pair(1.1f, -1));
    // Fog density and colour default to built-in properties rather than to fixed numbers, so they
    // carry an index although the pass names none.
    EXPECT_EQ(SV(defaults.fogDensity), std::make_pair(0.0f, ID("orvex_FogDensity")));
    EXPECT_EQ(defaults.fogColor.property.index, ID("orvex_FogColor"));
    EXPECT_EQ(SV(defaults.stencilCompBack), std::make_pair(8.0f, -1));
    EXPECT_EQ(defaults.fogMode, -1);
}

TEST_F(ShaderParserTest, ScopesCarryStateNamesTagsAndLod)
{
    const char* text = R"(
        Shader "Scopes" {
          Category {
            ZWrite Off Tags { "Queue" = "Transparent" }
            Category {
              Cull Front
              SubShader {
                LOD 300 Tags { RenderType = Opaque } Name "base"
                Pass { Tags { "RenderType" = "Other" "LightMode" = "ForwardBase" } }
                Pass { Name "second" ZTest Always }
                UsePass "Other/SHADOW"
                GrabPass { "_Grab" Name "grab" Tags { "A" = "B" } }
              }
            }
            SubShader { Pass { } }
          }
          SubShader { Pass { } }
        })";
    // Subshaders are listed in the order they appear in the text, whatever their nesting: 0 is in
    // the inner Category, 1 in the outer one and 2 directly in the shader.
    ASSERT_EQ(Parse(text), 0) << ::testing::PrintToString(Messages());
    ASSERT_EQ(shader.subShaders.size(), 3u);
    const ParserSubShader& first = *shader.subShaders[0];
    EXPECT_EQ(first.lod, 300);
    // The tag was set two levels up, in the outer Category, and still reaches the subshader.
    EXPECT_EQ(first.tags.Find(TagID("queue")), TagID("TRANSPARENT"));
    ASSERT_EQ(first.passes.size(), 4u);
    const ParserPass& pass = PassAt(0, 0);
    // The pass has no name of its own and takes the subshader's, turned into upper case.
    EXPECT_EQ(pass.name.str(), "BASE");
    EXPECT_EQ(pass.lod, 300);
    // A key the subshader set keeps its value; the pass adds new ones.
    EXPECT_EQ(pass.tags.Find(TagID("RenderType")), TagID("Opaque"));
    EXPECT_EQ(pass.tags.Find(TagID("LightMode")), TagID("ForwardBase"));
    // The state is put together from several scopes: ZWrite from the outer Category, Cull from the
    // inner one, and ZTest from the defaults.
    EXPECT_EQ(SV(pass.state.zWrite), std::make_pair(0.0f, -1));
    EXPECT_EQ(SV(pass.state.cull), std::make_pair(1.0f, -1));
    EXPECT_EQ(SV(pass.state.zTest), std::make_pair(4.0f, -1));
    // State set in a pass stays there; the subshader's name goes on.
    EXPECT_EQ(PassAt(0, 1).name.str(), "SECOND");
    EXPECT_EQ(SV(PassAt(0, 1).state.zTest), std::make_pair(8.0f, -1));
    EXPECT_EQ(first.passes[2]->kind, kParserUsePass);
    // Unlike pass names, the name in a use-pass keeps its case.
    EXPECT_EQ(first.passes[2]->name.str(), "Other/SHADOW");
    const auto& grab = static_cast<const ParserGrabPass&>(*first.passes[3]);
    EXPECT_EQ(grab.kind, kParserGrabPass);
    EXPECT_EQ(grab.name.str(), "GRAB");
    EXPECT_EQ(grab.textureName, "_Grab");
    // A grab-pass holds just the tags written in it; Queue and RenderType from the scopes around
    // it are not added.
    EXPECT_EQ(grab.tags.size(), 1u);
    // After the inner Category the outer one's state is as it was.
    EXPECT_EQ(SV(PassAt(1, 0).state.cull), std::make_pair(2.0f, -1));
    EXPECT_EQ(SV(PassAt(1, 0).state.zWrite), std::make_pair(0.0f, -1));
    // This subshader lies outside both Categories, so ZWrite is back at its default of 1 and no
    // tags are inherited.
    EXPECT_EQ(SV(PassAt(2, 0).state.zWrite), std::make_pair(1.0f, -1));
    EXPECT_TRUE(PassAt(2, 0).tags.empty());
}

// The same Tags block over different inherited tags: each scope merges
// over its own.
TEST_F(ShaderParserTest, RepeatedPassTagsMergeOverEachScopesTags)
{
    // The same LightMode block appears five times. If the merged result were reused by the block's
    // text alone, the pass in the second subshader would get the first one's Geometry instead of
    // Transparent.
    const char* text = R"(
        Shader "Tags" {
          SubShader { Tags { "Queue" = "Geometry" }
            Pass { Tags { "LightMode" = "ForwardBase" } }
            Pass { Tags { "LightMode" = "ForwardBase" } } }
          SubShader { Tags { "Queue" = "Transparent" }
            Pass { Tags { "LightMode" = "ForwardBase" } }
            GrabPass { Tags { "LightMode" = "ForwardBase" } } }
          SubShader {
            Pass { Tags { "LightMode" = "ForwardBase" } }
            Pass { Tags { "LightMode" = "ForwardAdd" } } }
        })";
    ASSERT_EQ(Parse(text), 0) << ::testing::PrintToString(Messages());
    const int queue = TagID("Queue"), lightMode = TagID("LightMode");
    EXPECT_EQ(PassAt(0, 1).tags.Find(queue), TagID("Geometry"));
    EXPECT_EQ(PassAt(1, 0).tags.Find(queue), TagID("Transparent"));
    EXPECT_EQ(PassAt(1, 0).tags.Find(lightMode), TagID("ForwardBase"));
    const auto& grab = static_cast<const ParserGrabPass&>(*shader.subShaders[1]->passes[1]);
    EXPECT_EQ(grab.tags.size(), 1u);
    // This subshader has no tags, so the pass ends up with its own single tag and no Queue from
    // the subshaders before it.
    EXPECT_EQ(PassAt(2, 0).tags.size(), 1u);
    EXPECT_EQ(PassAt(2, 1).tags.Find(lightMode), TagID("ForwardAdd"));
}

TEST_F(ShaderParserTest, ProgramsAndSubPrograms)
{
    const char* text = R"(
        Shader "Programs" {
          SubShader {
            Pass {
              Program "vp" {
                SubProgram "gles" {
                  Keywords { "DIRECTIONAL" "SHADOWS_OFF" }
                  Bind "vertex" Vertex Bind "tangent" TEXCOORD2
                  Matrix 0 [glstate_matrix_mvp]
                  Vector 4 [_Color] Vector 5 [_Params] 2 Float 6 [_Gloss] VectorHalf 7 [_H] 3
                  ConstBuffer "Globals" 64 MatrixHalf 1 [_M] 3 ScalarInt 8 [_I]
                  BindCB "Globals" 1 SetBuffer 2 [_Buf]
                  "!!GLES first" "!!GLES last"
                  SetTexture 0 [_MainTex] 2D 1 SetTexture [_Second] CUBE
                }
                SubProgram "metal" { Keywords { "NEVER_REGISTERED" } "skipped" }
                SubProgram { "unnamed" }
              }
              Program "fp" { SubProgram "gles" { "first fp" } }
              Program "fp" { SubProgram "gles" { "second fp" } }
              Program "xp" { }
            }
          }
        })";
    // The parse succeeds although two errors are logged: a repeated or unknown program type is
    // reported and the parser carries on.
    ASSERT_EQ(Parse(text), 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"20 E Shader program of type 'fp' already exists",
                                                    "21 E Shader program had errors"}));
    const ParserPass& pass = PassAt(0, 0);
    // "vp" fills slot 1 and "fp" slot 2. The unknown "xp" fills none, so slots 0 and 3 stay empty.
    ASSERT_TRUE(pass.programs[1] && pass.programs[2]);
    EXPECT_FALSE(pass.programs[0] || pass.programs[3]);
    ASSERT_EQ(pass.programs[2]->subPrograms.size(), 1u);
    // After the duplicate is reported, the later program replaces the earlier one.
    EXPECT_EQ(pass.programs[2]->subPrograms[0]->source, "second fp");
    // The block for another renderer leaves nothing, not even its keywords.
    ASSERT_EQ(pass.programs[1]->subPrograms.size(), 2u);
    EXPECT_EQ(pass.programs[1]->subPrograms[1]->source, "unnamed");
    EXPECT_EQ(s_Keywords.count("NEVER_REGISTERED"), 0u);

    const ParserSubProgram& sub = *pass.programs[1]->subPrograms[0];
    // With two source strings in one block, the last one is kept.
    EXPECT_EQ(sub.source, "!!GLES last");
    EXPECT_EQ(sub.keywords.count(), 2u);
    EXPECT_TRUE(sub.keywords.test(std::size_t(KeywordIndex("DIRECTIONAL"))));
    // The array is indexed by the target of the binding and holds the source: TEXCOORD2 is slot 6
    // and "tangent" is 7.
    EXPECT_EQ(sub.channels.source[0], 0);
    EXPECT_EQ(sub.channels.source[6], 7);
    ASSERT_EQ(sub.matrixParams.size(), 1u);
    EXPECT_EQ(sub.matrixParams[0].rows, 4);
    // Parameters written after ConstBuffer belong to that buffer, so just the four vectors and the
    // one matrix before it are counted here.
    ASSERT_EQ(sub.vectorParams.size(), 4u);
    EXPECT_EQ(sub.vectorParams[1].dimension, 2);
    // A Float is stored as a vector parameter of dimension 1.
    EXPECT_EQ(sub.vectorParams[2].dimension, 1);
    EXPECT_EQ(sub.vectorParams[3].type, 3);
    EXPECT_EQ(sub.vectorParams[3].dimension, 3);
    ASSERT_EQ(sub.constantBuffers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].size, 64);
    EXPECT_EQ(sub.constantBuffers[0].matrixParams.at(0).type, 3);
    EXPECT_EQ(sub.constantBuffers[0].vectorParams.at(0).type, 1);
    EXPECT_EQ(sub.constantBufferBindings.at(0).bindIndex, 1);
    EXPECT_EQ(sub.bufferParams.at(0).name, "_Buf");
    ASSERT_EQ(sub.textureParams.size(), 2u);
    EXPECT_EQ(sub.textureParams[0].samplerIndex, 1);
    // The second texture gives no index and gets 1, the one after the first texture's 0.
    EXPECT_EQ(sub.textureParams[1].index, 1);
    EXPECT_EQ(sub.textureParams[1].dimension, 4);
}

TEST_F(ShaderParserTest, TextureStagesAndChannelBindings)
{
    const char* text = R"(
        Shader "Stages" { SubShader { Pass {
          BindChannels { Bind "Vertex", vertex Bind "normal", color Bind "tangent", texcoord2 Bind "x", attr3 }
          SetTexture [_MainTex] { constantColor [_Tint] combine texture * primary double, texture alpha }
          SetTexture [_Two] { combine previous + one - constant, previous * texture + primary quad }
          SetTexture [_Three] { combine texture lerp(constant) previous, constant Matrix [orvex_LightmapMatrix] }
          SetTexture [_Four] { combine texture * previous - primary Matrix [_Other] }
          SetTexture [_Five]
        } } })";
    ASSERT_EQ(Parse(text), 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"0 E Invalid channel binding (1 to 1)",
                                        "7 W Fixed function texture matrix '_Other' used; they don't do anything now",
                                        "7 W Support for SetTexture combiner *- has been removed"}));
    const ParserPass& pass = PassAt(0, 0);
    EXPECT_EQ(pass.state.channels.source[0], 0);
    // The refused binding leaves its slot at -1 and its bit out of the mask.
    EXPECT_EQ(pass.state.channels.source[1], -1);
    EXPECT_EQ(pass.state.channels.source[6], 7);
    EXPECT_EQ(pass.state.channels.source[15], -1);
    // The unknown source "x" leaves slot 15 at -1, yet its target is still marked. The mask is 1 +
    // 64 + 32768.
    EXPECT_EQ(pass.state.channels.targetMask, (1u << 0) | (1u << 6) | (1u << 15));
    ASSERT_EQ(pass.textureStages.size(), 5u);
    const auto& s = pass.textureStages;
    EXPECT_EQ(s[0].textureName.index, ID("_MainTex"));
    EXPECT_TRUE(s[0].hasConstantColor);
    EXPECT_EQ(s[0].constantColor.property.index, ID("_Tint"));
    // The top byte follows the scale word at the end of the combiner: "double" gives 02 here,
    // "quad" gives 04 in the second stage's alpha, and no word gives 01.
    EXPECT_EQ(s[0].colorCombiner, 0x02010103);
    EXPECT_EQ(s[0].alphaCombiner, 0x01050004);
    EXPECT_EQ(s[1].colorCombiner, 0x0100020A);
    EXPECT_EQ(s[1].alphaCombiner, 0x0404A107);
    EXPECT_EQ(s[2].colorCombiner, 0x01018200);
    EXPECT_EQ(s[2].alphaCombiner, 0x01060004);
    EXPECT_TRUE(s[2].usesLightmapMatrix);
    // The removed combiner form is warned about, yet the stage still gets a value.
    EXPECT_EQ(s[3].colorCombiner, 0x0101A003);
    // A stage written without a block still counts as a stage and gets the default combiner.
    EXPECT_EQ(s[4].colorCombiner, 0x01010000);
}

TEST_F(ShaderParserTest, ASyntaxErrorKeepsWhatWasComplete)
{
    const char* text = "Shader \"Broken\" {\n"
                       "  SubShader { Pass { } }\n"
                       "  SubShader { Pass { ZWrite Maybe } }\n"
                       "}\n";
    // The bad word is on the third line. The first subshader was already closed and is kept; the
    // second was still open and is dropped.
    EXPECT_EQ(Parse(text), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"3 E Parse error: syntax error"});
    EXPECT_EQ(shader.name, "Broken");
    EXPECT_EQ(shader.subShaders.size(), 1u);

    // Each text breaks one rule, for example a subshader without a pass, state after a pass, text
    // after the closing brace, a texture default without its braces, or an unclosed comment. The
    // "metal" case shows that a block dropped by the callback must still be well-formed.
    const char* failures[] = {
        "",
        "Shader \"A\" { SubShader { } }",
        "Shader \"A\" { SubShader { Pass { } ZWrite Off } }",
        "Shader \"A\" { } trailing",
        "Shader \"A\" { SubShader { Pass { SetTexture [_A] ZWrite Off } } }",
        "Shader \"A\" { Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"metal\" { Vector [_X] } } } } }",
        "Shader \"A\" { SubShader { Pass { BindChannels { } } } }",
        "Shader \"A\" { /* never closed",
        "Shader \"A\" { #error",
    };
    for (const char* failure : failures)
    {
        EXPECT_EQ(Parse(failure), 1) << failure;
        // A failed parse must also leave an error in the log, so a caller can tell the user why.
        EXPECT_TRUE(errors.HasErrors()) << failure;
    }
}

TEST_F(ShaderParserTest, BadInputEndsInAParsedFormOrAnError)
{
    // Deep nesting is refused before the stack runs out; the parse reports it.
    std::string deep = "Shader \"Deep\" {";
    for (int i = 0; i < 100000; ++i)
        deep += "Category{";
    EXPECT_EQ(Parse(deep), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"1 E Parse error: memory exhausted"});

    // 1,000 levels must still parse, so the depth limit may not be set below that.
    std::string nested = "Shader \"Nested\" {";
    for (int i = 0; i < 1000; ++i)
        nested += "Category{";
    // The 1,000 braces close the Categories and the last one closes the shader.
    nested += "SubShader{Pass{}}" + std::string(1000, '}') + "}";
    EXPECT_EQ(Parse(nested), 0);

    // One large text pushes the parser's lists past small sizes: 10,000 properties, 500 tags, 300
    // keywords and 2,001 passes.
    std::string many = "Shader \"Many\" { Properties {";
    for (int i = 0; i < 10000; ++i)
        many += " _P" + std::to_string(i) + " (\"p\", Float) = 1";
    many += " } SubShader { Tags {";
    for (int i = 0; i < 500; ++i)
        many += " T" + std::to_string(i) + " = V";
    many += " } Pass { Program \"vp\" { SubProgram { Keywords {";
    // 300 distinct names mean the callback returns indices of at least 299, and the parse must get
    // through them.
    for (int i = 0; i < 300; ++i)
        many += " \"KW" + std::to_string(i) + "\"";
    many += " } } } }";
    for (int i = 0; i < 2000; ++i)
        many += " Pass { }";
    many += " } }";
    ASSERT_EQ(Parse(many), 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(shader.properties.size(), 10000u);
    // Every pass shares the subshader's tags rather than copying them.
    EXPECT_EQ(&PassAt(0, 1).tags.entries(), &PassAt(0, 2000).tags.entries());
    EXPECT_EQ(PassAt(0, 2000).tags.size(), 500u);

    // A use-pass name is kept whole, however long.
    const std::string longName = std::string(300, 'S') + "/" + std::string(300, 'P');
    ASSERT_EQ(Parse("Shader \"U\" { SubShader { UsePass \"" + longName + "\" } }"), 0);
    EXPECT_EQ(shader.subShaders[0]->passes[0]->name.str(), longName);

    // Stray bytes, NUL and numbers past every range.
    const std::string odd[] = {
        std::string("Shader \"A\" { }\0 junk", 20),
        std::string("Shader \"A\0B\" { SubShader { Pass { LOD 1e99 GpuProgramID ") + std::string(400, '9') + " } } }",
        "Shader \"A\" { SubShader { Pass { Offset -" + std::string(400, '9') + ", 0 } } }",
        "\xff\xfe\x80 Shader",
    };
    for (const std::string& text : odd)
    {
        const int result = Parse(text);
        // Either outcome is accepted for these texts, but a failure has to be reported.
        EXPECT_TRUE(result == 0 || errors.HasErrors()) << text;
    }
    EXPECT_EQ(Parse(odd[2]), 0);
    // 400 nines are far beyond the range of a float, so the value becomes infinity, and the minus
    // sign is kept.
    EXPECT_EQ(PassAt(0, 0).state.offsetFactor.value, -std::numeric_limits<float>::infinity());
}

namespace
{
// These are globals because the callback is a plain function and cannot reach the fixture. The
// start value -1 is not a result the parser gives in these tests, so it would show that the
// callback never ran.
int s_NestedResult = -1;
ShaderErrors s_NestedErrors;

// Starts a second parse on another thread while the first one runs.
int TagIDStartingAnotherParse(const char* name)
{
    // The parser calls this while it is reading a tag, so the first parse is still active. The
    // join waits for the second one, which must therefore be refused at once: if it waited for the
    // first to finish, both would hang.
    std::thread other(
        []
        {
            ParserShader shader;
            const std::string text = "Shader \"Second\" { }";
            s_NestedResult = RunShaderParser(text.data(), text.size(), ShaderParserSetup(), s_NestedErrors, shader);
        });
    other.join();
    return TagID(name);
}
} // namespace

TEST_F(ShaderParserTest, AParseWhileAnotherRunsIsRefused)
{
    setup.getTagID = &TagIDStartingAnotherParse;
    ASSERT_EQ(Parse("Shader \"First\" { SubShader { Tags { A = B } Pass { } } }"), 0);
    // The second parse fails with 1 while the first one, around it, still ends with 0.
    EXPECT_EQ(s_NestedResult, 1);
    ASSERT_EQ(s_NestedErrors.GetRecords().size(), 1u);
    EXPECT_EQ(s_NestedErrors.GetRecords().begin()->message, "Parse error: another shader text is being parsed");
    // Once the first is done the next parse runs.
    EXPECT_EQ(Parse("Shader \"Third\" { }"), 0);
}
