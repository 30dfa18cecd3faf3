/*
 * Builds small shaders from text on a null graphics device that hands out fake programs, then
 * checks the state records, variant choices, error fallback and property lookups that come out. In
 * the fixture, Build parses, creates and post-loads a shader that the fixture keeps, and FirstPass
 * reaches into it. The device counts program creations and applies, so a test can tell a reused
 * program from a new one. Keywords, tags, graphics capabilities and the error shader are shared by
 * the whole process: SetUp resets what the next test relies on, and tests that change capabilities
 * put them back.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace Shading;

namespace
{
// Programs whose text contains "bad" compile but report themselves
// unsupported; every other text makes a working program.
class FakeProgram : public GpuProgram
{
public:
    // The flag is stored inverted: a supported program holds 0, an unsupported one 1.
    explicit FakeProgram(bool supported) { m_NotSupported = supported ? 0 : 1; }
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
};

// Stands in for the graphics device and records what the pass code asks of it. Tests compare the
// counters before and after a call and do not rely on absolute values.
class PassTestDevice : public GfxDeviceNull
{
public:
    GpuProgram* CreateGpuProgram(const char* source, void*) override
    {
        // Counted before the text is looked at, so a creation that yields null counts as well.
        ++created;
        // Checked first, so a text with "none" gives no object at all, while one with "bad" gives
        // an object that reports itself unsupported.
        if (std::strstr(source, "none") != nullptr)
            return nullptr;
        return new FakeProgram(std::strstr(source, "bad") == nullptr);
    }
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const*,
                              const uint8_t* const values[kShaderStageCount]) override
    {
        ++applied;
        for (int i = 0; i < kShaderStageCount; ++i)
            last[i] = programs[i];
        lastValues = values[1];
    }
    int created = 0;
    int applied = 0;
    // Indexed by shader stage; the tests read the vertex program at 1. These are borrowed
    // pointers, valid only while the shader that holds the programs lives.
    GpuProgram* last[kShaderStageCount] = {};
    const uint8_t* lastValues = nullptr;
};

// Takes keyword indices, not names. An empty list gives the empty set, which stands for a variant
// without keywords.
ShaderKeywordSet Set(std::initializer_list<int> keywords)
{
    ShaderKeywordSet set;
    for (int keyword : keywords)
        set.Enable(keyword);
    return set;
}

class PassStateTest : public ::testing::Test
{
protected:
    // The name and keyword tables are made once and only if absent, so the suite can run in a
    // process where another suite has already made them.
    static void SetUpTestSuite()
    {
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        if (!ShaderKeywordsExist())
            InitShaderKeywords();
    }

    void SetUp() override
    {
        // Drops tags registered by earlier tests, so that each test starts from a fresh registry.
        CleanupShaderTags();
        InitShaderTags();
        if (GetShaderPassContext() == nullptr)
            CreateShaderPassContext();
        // Keywords left on by an earlier test would change which variant ApplyPass picks.
        GetShaderPassContext()->keywords.Reset();
        // The device is installed before the shader runtime starts, and TearDown takes it away
        // only after the runtime is cleaned up.
        SetGfxDevice(&device);
        InitShaderRuntime();
        // The highest possible limit, so no subshader is passed over because of its LOD.
        SetGlobalMaximumLOD(INT_MAX);
    }

    void TearDown() override
    {
        // The shader goes first, while the runtime and the device it was built with are still in
        // place.
        shader.reset();
        SetErrorShaderRuntime(nullptr);
        CleanupShaderRuntime();
        SetGfxDevice(nullptr);
    }

    // Wraps the body in a named shader and returns a pointer that the fixture owns, or null when
    // the build fails. Each call replaces the previous shader, so passes and records taken from
    // that one must be fetched again, unless the test moved the old shader out first.
    RuntimeShader* Build(const std::string& body)
    {
        const std::string text = "Shader \"Test/Pass\" { " + body + " }";
        errors.Clear();
        ShaderDependencies dependencies;
        shader = CreateShaderFromText(text.data(), text.size(), dependencies, false, parsed, errors, 4, nullptr);
        // Creation can fail, and there is then nothing to post-load.
        if (shader)
            shader->PostLoad();
        return shader.get();
    }

    // Needs a successful Build before it: neither the shader nor the pass is checked for null.
    Pass& FirstPass() { return *shader->GetSubShader(0).GetPass(0); }

    // Declared first and so destroyed last: the device outlives the shader below it.
    PassTestDevice device;
    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    std::unique_ptr<RuntimeShader> shader;
};

// Both stages are given because a pass without a fragment program counts as unsupported. Neither
// text contains "bad" or "none", so both make working programs.
const char* const kPrograms = R"(Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f" } })";

// The result already opens the SubShader block, so a Properties block has to be put in front of it
// by the caller.
std::string PassWith(const std::string& state)
{
    return std::string("SubShader { Pass { ") + state + " " + kPrograms + " } }";
}
} // namespace

// A blend factor read from a property loses its fraction and is held within 0 to 10: 12.7 becomes
// 12 and then 10, 4.9 becomes 4 and -3 becomes 0. 1e30 fits no int, yet has to give 10 too, so a
// bare cast before the clamp would not do.
TEST_F(PassStateTest, PropertyValuesAreTruncatedAndClamped)
{
    ASSERT_NE(Build("Properties { _Src (\"s\", Float) = 1 } " + PassWith("Blend [_Src] Zero")), nullptr);
    PassState& state = FirstPass().GetState();
    ASSERT_EQ(shader->GetStatePropertyIDs().size(), 1u);
    struct Case
    {
        float value;
        int factor;
    } cases[] = {{12.7f, 10}, {-3.0f, 0}, {4.9f, 4}, {1e30f, 10}};
    for (const Case& c : cases)
    {
        PropertySheet sheet;
        sheet.SetFloat(FastPropertyName("_Src"), c.value);
        // The key stands for the values in this sheet, so the same sheet has to go to
        // GetStateObjects, which reads the factor from it.
        const uint32_t key = PassState::HashStateProperties(shader->GetStatePropertyIDs(), &sheet, nullptr);
        EXPECT_EQ(state.GetStateObjects(int(key), &sheet, nullptr).blendDesc.srcBlend, c.factor) << c.value;
    }
    // A colour mask property found nowhere reads 0.
    ASSERT_NE(Build(PassWith("ColorMask [_Missing]")), nullptr);
    PropertySheet empty;
    EXPECT_EQ(FirstPass().GetState().GetStateObjects(77, &empty, nullptr).blendDesc.writeMask, 0u);
    // Naming a property is enough to need a key at each apply, even when the property has no value
    // anywhere.
    EXPECT_TRUE(FirstPass().GetState().NeedsPerApplyKey());
}

// A literal "Offset 1, 1" in a shadow caster pass is reduced to zero; the light mode is matched
// without regard to case. The first number is the slope scale and the second the constant bias, as
// "Offset 2, 1" shows with slope 2 and bias 1. That pair stays as written, since only the exact
// pair 1, 1 is dropped.
TEST_F(PassStateTest, ShadowCasterDropsLiteralUnitOffset)
{
    struct Case
    {
        const char* state;
        int bias;
        float slope;
    } cases[] = {
        {"Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 1", 0, 0.0f},
        {"Tags { \"LightMode\" = \"shadowcaster\" } Offset 1, 1", 0, 0.0f},
        {"Offset 1, 1", 1, 1.0f},
        {"Tags { \"LightMode\" = \"ShadowCaster\" } Offset 2, 1", 1, 2.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(Build(PassWith(c.state)), nullptr) << c.state;
        // State made of literals only needs no key: its record exists at index 0 once the shader
        // is built.
        const PassState::StateObjects& record = FirstPass().GetState().GetStateObjectsAt(0);
        EXPECT_EQ(record.rasterDesc.depthBias, c.bias) << c.state;
        EXPECT_EQ(record.rasterDesc.slopeScaledDepthBias, c.slope) << c.state;
    }
    // Through properties the same values stay.
    ASSERT_NE(Build("Properties { _F (\"f\", Float) = 1 _U (\"u\", Float) = 1 } " +
                    PassWith("Tags { \"LightMode\" = \"ShadowCaster\" } Offset [_F], [_U]")),
              nullptr);
    PropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_F"), 1.0f);
    sheet.SetFloat(FastPropertyName("_U"), 1.0f);
    const PassState::StateObjects& record = FirstPass().GetState().GetStateObjects(5, &sheet, nullptr);
    EXPECT_EQ(record.rasterDesc.depthBias, 1);
    EXPECT_EQ(record.rasterDesc.slopeScaledDepthBias, 1.0f);
}

// Records are found by the hash of the property values, so two sheets with equal values lead to
// one record, whichever sheet asks first.
TEST_F(PassStateTest, EqualStatePropertiesShareOneRecord)
{
    ASSERT_NE(Build("Properties { _Z (\"z\", Float) = 1 _C (\"c\", Float) = 4 } " + PassWith("ZWrite [_Z] ZTest [_C]")),
              nullptr);
    const std::vector<int32_t>& ids = shader->GetStatePropertyIDs();
    ASSERT_EQ(ids.size(), 2u);
    PropertySheet a, b, c;
    for (PropertySheet* sheet : {&a, &b})
    {
        sheet->SetFloat(FastPropertyName("_Z"), 0.0f);
        sheet->SetFloat(FastPropertyName("_C"), 3.0f);
    }
    // Differs from the other two sheets in _Z alone, so the hash must take in each property and
    // not just the last.
    c.SetFloat(FastPropertyName("_Z"), 1.0f);
    c.SetFloat(FastPropertyName("_C"), 3.0f);
    const uint32_t keyA = PassState::HashStateProperties(ids, &a, nullptr);
    EXPECT_EQ(keyA, PassState::HashStateProperties(ids, &b, nullptr));
    EXPECT_NE(keyA, PassState::HashStateProperties(ids, &c, nullptr));
    // Building may already have made records, so the test counts from here; the new one then sits
    // at index "before".
    const int before = FirstPass().GetState().GetStateObjectCount();
    shader->CreateStateObjects(int(keyA), &a, nullptr);
    shader->CreateStateObjects(int(keyA), &b, nullptr);
    EXPECT_EQ(FirstPass().GetState().GetStateObjectCount(), before + 1);
    const PassState::StateObjects& record = FirstPass().GetState().GetStateObjectsAt(before);
    // The values come from the sheet, 0 and 3, and not from the defaults 1 and 4 in the Properties
    // block.
    EXPECT_EQ(record.depthDesc.depthWrite, 0);
    EXPECT_EQ(record.depthDesc.depthFunc, 3);
    // Without state properties the hash is 0, whatever the sheet holds.
    EXPECT_EQ(PassState::HashStateProperties({}, &a, nullptr), 0u);
}

// A single Comp goes to the faces that are still drawn. "Cull Back" leaves the front faces, so
// front is Equal and back stays Always; "Cull Off" sets both. Without a Stencil block the test is
// disabled and both sides are Always.
TEST_F(PassStateTest, StencilGroupsFollowTheCullMode)
{
    struct Case
    {
        const char* state;
        int enabled, front, back;
    } cases[] = {
        {"", 0, kFuncAlways, kFuncAlways},
        {"Cull Back Stencil { Comp Equal }", 1, kFuncEqual, kFuncAlways},
        {"Cull Front Stencil { Comp Equal }", 1, kFuncAlways, kFuncEqual},
        {"Cull Off Stencil { Comp Equal }", 1, kFuncEqual, kFuncEqual},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(Build(PassWith(c.state)), nullptr) << c.state;
        const StencilStateDesc& desc = FirstPass().GetState().GetStateObjectsAt(0).stencilDesc;
        EXPECT_EQ(desc.stencilEnable, c.enabled) << c.state;
        EXPECT_EQ(desc.stencilFuncFront, c.front) << c.state;
        EXPECT_EQ(desc.stencilFuncBack, c.back) << c.state;
        // The read mask defaults to 255, with the stencil test on or off.
        EXPECT_EQ(desc.readMask, 255);
    }
}

TEST_F(PassStateTest, AdvancedBlendNeedsEqualOperationsAndTheCapability)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Kept so that later tests see the real value. The checks below are EXPECT and not ASSERT, so
    // a failed one does not leave the test before the value is put back.
    const uint8_t advanced = caps.hasBlendAdvanced;
    caps.hasBlendAdvanced = 1;
    struct Case
    {
        // Screen needs the same operation for colour and alpha. LogicalXor stays unsupported
        // although hasBlendAdvanced is on, so that flag does not cover it.
        const char* state;
        bool supported;
    } cases[] = {
        {"BlendOp Screen, Add", false},
        {"BlendOp Screen, Screen", true},
        {"BlendOp LogicalXor", false},
    };
    // An unsupported pass leaves its subshader, and the shader, without passes.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build(PassWith(c.state)) != nullptr, c.supported) << c.state;
        EXPECT_FALSE(errors.HasErrors() && c.supported);
    }
    caps.hasBlendAdvanced = 0;
    // The same text built a moment ago with the capability on, so the flag alone makes the
    // difference.
    EXPECT_EQ(Build(PassWith("BlendOp Screen, Screen")), nullptr);
    caps.hasBlendAdvanced = advanced;
}

// A variant gains 1 for each wanted keyword it has and loses 16 for each keyword nobody asked for.
// Sets listed as failed are left out, and the result is -1 when nothing remains.
TEST(ProgramVariants, BestMatchScoresSharedKeywordsAgainstExtraOnes)
{
    const int a = 20, b = 21, c = 22;
    struct Case
    {
        ShaderKeywordSet wanted;
        std::vector<ShaderKeywordSet> sets;
        std::vector<ShaderKeywordSet> failed;
        int expected;
    } cases[] = {
        // Scores 1, 1 and 2 - 16: the first of the equal best.
        {Set({a, b}), {Set({a}), Set({b}), Set({a, b, c})}, {}, 0},
        {Set({}), {Set({a}), Set({})}, {}, 1},
        {Set({a, b}), {Set({a}), Set({b})}, {Set({a})}, 1},
        {Set({a}), {Set({a})}, {Set({a})}, -1},
        {Set({a}), {}, {}, -1},
        {Set({a, 100}), {Set({100}), Set({a, 100})}, {}, 1},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Program::FindBestMatch(test.wanted, test.sets, test.failed), test.expected);
}

// A variant that turns out unsupported when first used is removed, and the choice is made again
// among the rest.
TEST_F(PassStateTest, UnsupportedVariantIsNeverChosenAgain)
{
    const int a = GetShaderKeywordIndex("PASS_TEST_A");
    const int b = GetShaderKeywordIndex("PASS_TEST_B");
    ASSERT_NE(Build(R"(SubShader { Pass {
        Program "vp" { SubProgram { "v" }
                       SubProgram { Keywords { "PASS_TEST_A" } "v a bad" }
                       SubProgram { Keywords { "PASS_TEST_B" } "v b" } }
        Program "fp" { SubProgram { "f" } } } })"),
              nullptr);
    Pass& pass = FirstPass();
    GetShaderPassContext()->keywords = Set({a});
    // With only A on, the variants score 0, 1 and -16, so the {A} one is tried first. It reports
    // itself unsupported and is removed, and the plain variant wins the second round with 0.
    ASSERT_NE(pass.ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    const Program* vertex = pass.GetState().GetProgram(1);
    // The failed variant is gone and its keyword sets are excluded.
    EXPECT_EQ(vertex->GetSubProgramCount(), 2);
    for (const ShaderKeywordSet& set : vertex->GetKeywordSets())
        EXPECT_FALSE(set == Set({a}));
    ASSERT_NE(device.last[1], nullptr);
    EXPECT_TRUE(device.last[1]->IsSupported());

    const int created = device.created;
    // {A} and {B} would now tie at 1 and {A} comes first, so the broken variant would be picked
    // again if its keyword set were not excluded.
    GetShaderPassContext()->keywords = Set({a, b});
    ASSERT_NE(pass.ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    EXPECT_TRUE(device.last[1]->IsSupported());
    EXPECT_EQ(device.created, created + 1); // only the {B} variant
    // The same wanted set again probes the cache and builds nothing.
    ASSERT_NE(pass.ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    EXPECT_EQ(device.created, created + 1);
}

// When a stage has no usable program, ApplyPass draws with the error shader's first pass; without
// an error shader it returns null and nothing reaches the device.
TEST_F(PassStateTest, BrokenSelectionFallsBackToTheErrorShaderOrDrawsNothing)
{
    // A pass whose only fragment variant cannot be created.
    const std::string broken =
        R"(SubShader { Pass { Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f none" } } } })";
    // The build succeeds although the fragment program can never be made: the failure shows only
    // when the pass is applied.
    ASSERT_NE(Build(broken), nullptr);
    ConsoleCapture capture;
    const int applied = device.applied;
    EXPECT_EQ(FirstPass().ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    EXPECT_EQ(FirstPass().ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    EXPECT_EQ(device.applied, applied);
    // Both applies fail, but the message is logged just once.
    EXPECT_EQ(capture.CountOf("the error shader is missing"), 1u);

    // With an error shader its first pass draws instead.
    std::unique_ptr<RuntimeShader> failing = std::move(shader);
    ASSERT_NE(Build(PassWith("")), nullptr);
    std::unique_ptr<RuntimeShader> errorShader = std::move(shader);
    // The runtime is given a plain pointer, so errorShader has to stay alive until the pointer is
    // cleared below.
    SetErrorShaderRuntime(errorShader.get());
    shader = std::move(failing);
    EXPECT_NE(FirstPass().ApplyPass(0, nullptr, GetShaderPassContext(), nullptr), nullptr);
    EXPECT_EQ(device.applied, applied + 1);
    // Shows that the program applied last is the error shader's own and not one from the failing
    // pass.
    EXPECT_EQ(device.last[2],
              errorShader->GetSubShader(0).GetPass(0)->GetState().GetProgram(2)->GetSubProgramAt(0)->GetGpuProgram());
    SetErrorShaderRuntime(nullptr);
    shader.reset();
}

// In these cases only renderer 8 is held to the tag list; 2, 4 and 16 keep their blocks whatever
// the list says, and a null list excludes nothing. The trailing space is part of the tag: "gles "
// is found in "gles gles3 " but not in "gles3 ", which is therefore excluded.
TEST_F(PassStateTest, ApiFilterKeepsOnlyBlocksForTheRenderer)
{
    GlesCaps& gles = GetGraphicsCaps().gles;
    // A copy of the whole structure, so that both the count and the tags come back at the end.
    const GlesCaps saved = gles;
    gles.shaderTagCount = 1;
    gles.shaderTags[0] = "gles ";
    struct Case
    {
        int renderer;
        const char* list;
        bool excluded;
    } cases[] = {
        {8, "d3d11 ", true},       {8, "gles gles3 ", false}, {8, "gles3 ", true},  {16, "d3d11 ", false},
        {2, "d3d11 gles ", false}, {8, nullptr, false},       {4, "d3d11 ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsApiExcluded(c.renderer, c.list), c.excluded) << c.renderer << " " << (c.list ? c.list : "null");
    gles = saved;
}

TEST(ChannelBindings, ValidPairsAndTheReportedError)
{
    struct Case
    {
        int source, target;
        bool valid;
    } cases[] = {{0, 0, true},  {1, 2, true},  {2, 1, true},  {5, 7, true},
                 {3, 20, true}, {0, -1, true}, {0, 3, false}, {1, 1, false}};
    for (const Case& c : cases)
    {
        // A new list for each pair, so that an error from one case cannot count for the next.
        ShaderErrors errors;
        EXPECT_EQ(ValidateChannelBinding(c.source, c.target, &errors), c.valid) << c.source << " " << c.target;
        EXPECT_EQ(errors.HasErrors(), !c.valid);
    }
    ShaderErrors errors;
    ParserChannelBindings table;
    // A refused pair is reported with both numbers and leaves the table as it was.
    BindChannel(table, 0, 3, true, &errors);
    ASSERT_EQ(errors.GetRecords().size(), 1u);
    EXPECT_EQ(errors.GetRecords().begin()->message, "Invalid channel binding (0 to 3)");
    EXPECT_EQ(table.targetMask, 0u);
    BindChannel(table, 1, 2, true, &errors);
    // The table is indexed by target: slot 2 holds source 1, and bit 1 of the source mask makes 2.
    EXPECT_EQ(table.source[2], 1);
    EXPECT_EQ(table.sourceMask, 2u);
}

// A value is looked up in the material first and then in the context; what neither holds comes
// from a built-in value or a default. The result's source field tells which place answered. Both
// sheets may be null.
TEST_F(PassStateTest, LookupsOrderAndBuiltinTime)
{
    const FastPropertyName name("_LookupValue");
    PropertySheet material;
    material.SetFloat(name, 1.0f);
    ShaderPassContext& context = *GetShaderPassContext();
    context.properties.SetFloat(name, 2.0f);
    PropertyLookupResult result;
    EXPECT_EQ(LookupFloatProperty(&material, &context, name.index, result), 1.0f);
    EXPECT_EQ(result.source, kLookupMaterial);
    EXPECT_EQ(LookupFloatProperty(nullptr, &context, name.index, result), 2.0f);
    EXPECT_EQ(result.source, kLookupGlobal);
    EXPECT_EQ(LookupFloatProperty(nullptr, nullptr, name.index, result), 0.0f);
    EXPECT_EQ(result.source, kLookupNotFound);
    // An index of -1 is told apart from a valid name without a value, though both read 0.
    EXPECT_EQ(LookupFloatProperty(nullptr, nullptr, -1, result), 0.0f);
    EXPECT_EQ(result.source, kLookupNoName);
    // The matrix default has 1 at element 5, which lies on the diagonal in row and column order
    // alike.
    EXPECT_EQ(LookupMatrixProperty(nullptr, nullptr, name.index, result)[5], 1.0f);
    // A 3D texture asked where only the default exists: the 3D default value.
    EXPECT_EQ(LookupTextureProperty(nullptr, nullptr, name.index, 3, result)->dimension, 3);
    EXPECT_EQ(result.source, kLookupNotFound);

    // A material texture without a texture whose default is "white" takes the
    // device's built-in white slot when that holds a texture of the dimension.
    const int white = GetFastPropertyNameID("white");
    // The two top bits mark a built-in name and the lower 30 bits are its slot. The check comes
    // first because the next line uses those bits as an index.
    ASSERT_NE(white & int(0xC0000000u), 0);
    TexEnv& builtin = device.GetBuiltinParamValues().texEnvs[white & 0x3FFFFFFF];
    SheetTexture texture;
    texture.textureID = 42;
    SetBuiltinTexEnv(builtin, &texture);
    PropertySheet textured;
    const FastPropertyName mainTex("_LookupTex");
    // Has a default name and a dimension but no texture, which is what sends the lookup to the
    // built-in slot.
    textured.AddTexEnvProperty(mainTex, TexEnv(white, kTexDim2D));
    const TexEnv* found = LookupTextureProperty(&textured, nullptr, mainTex.index, kTexDim2D, result);
    EXPECT_EQ(result.source, kLookupBuiltin);
    EXPECT_EQ(found, &builtin);
    GfxTextureBinding binding{};
    GetTextureBinding(found, 3, 4, binding);
    EXPECT_EQ(binding.unit, 3);
    EXPECT_EQ(binding.sampler, 4);
    EXPECT_EQ(binding.textureID, 42);
    // Asked as a cube map it falls through to the cube default value.
    EXPECT_EQ(LookupTextureProperty(&textured, nullptr, mainTex.index, kTexDimCube, result)->dimension, kTexDimCube);
    EXPECT_EQ(result.source, kLookupNotFound);
    // Empties the device's slot again before the local texture goes out of scope.
    SetBuiltinTexEnv(builtin, nullptr);

    SetBuiltinTimeValues(4.0f);
    const float* time = LookupVectorProperty(nullptr, nullptr, GetFastPropertyNameID("_Time"), result);
    EXPECT_EQ(result.source, kLookupBuiltin);
    // The four parts are the time divided by 20, the time itself, twice it and three times it: 4
    // gives 0.2, 4, 8 and 12.
    EXPECT_FLOAT_EQ(time[0], 0.2f);
    EXPECT_FLOAT_EQ(time[1], 4.0f);
    EXPECT_FLOAT_EQ(time[2], 8.0f);
    EXPECT_FLOAT_EQ(time[3], 12.0f);
    // The time wraps at pi: 4 - 3.141593 = 0.858407.
    EXPECT_NEAR(LookupFloatProperty(nullptr, nullptr, GetFastPropertyNameID("_PiTime"), result), 0.858407f, 1e-5f);
    // Without time manager the delta is 0: clamped to 0.005.
    const float* delta = LookupVectorProperty(nullptr, nullptr, GetFastPropertyNameID("orvex_DeltaTime"), result);
    EXPECT_FLOAT_EQ(delta[0], 0.005f);
    // The second part is the inverse of the clamped delta: 1 / 0.005 = 200.
    EXPECT_FLOAT_EQ(delta[1], 200.0f);
    EXPECT_FLOAT_EQ(LookupFloatProperty(nullptr, nullptr, GetFastPropertyNameID("orvex_ColorSpaceGrey"), result), 0.5f);
}

TEST_F(PassStateTest, ColourSpaceVectorsFollowThePlayersSpace)
{
    BringUpObjectModel();
    PropertyLookupResult result;
    // Copies the four floats out, so that a saved vector does not depend on what a later lookup
    // does to the returned memory.
    const auto vector = [&](const char* name)
    {
        const float* v = LookupVectorProperty(nullptr, nullptr, GetFastPropertyNameID(name), result);
        return std::vector<float>(v, v + 4);
    };
    SetBuiltinTimeValues(1.0f);
    EXPECT_EQ(vector("orvex_ColorSpaceGrey"), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(vector("orvex_ColorSpaceDielectricSpec")[0], 0.220922f);
    {
        // The linear checks stay inside this block, where the object that selects linear space is
        // alive.
        LinearColorSpace linear;
        ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
        // Called again after the switch, so that the vectors read below are set while linear space
        // is in use.
        SetBuiltinTimeValues(1.0f);
        // 0.214041 is sRGB 0.5 converted to linear; the fourth part is not converted and stays
        // 0.5.
        EXPECT_EQ(vector("orvex_ColorSpaceGrey"), (std::vector<float>{0.214041f, 0.214041f, 0.214041f, 0.5f}));
        // Twice the value in gamma space corresponds to 2 to the power 2.2 in linear space, about
        // 4.59479.
        EXPECT_EQ(vector("orvex_ColorSpaceDouble")[0], 4.59479f);
        EXPECT_EQ(vector("orvex_ColorSpaceDielectricSpec")[3], 1.0f - 0.040002f);
        EXPECT_EQ(vector("orvex_LightGammaCorrectionConsts")[2], 8.0f);
    }
    TearDownObjectModel();
}
