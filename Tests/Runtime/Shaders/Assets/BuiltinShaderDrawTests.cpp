// The built-in shaders on Mesa: every stage passes the reference compiler as
// the device extracts it, every sub-program links at levels 1 and 2, a
// material on the error shader draws the error colour exactly and one on the
// diffuse shader its lit colour. Variant collections warm up once.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace
{
// Vertex programs per level: a pass's keyword variants each count.
constexpr int kBuiltinPassCount = 1 + 8 + 2 + 6 + 3 + 1 + 1 + 1 + 1 + 1 + 1 // the last: sprites
                                  + 4 + 1                                   // vertex-lit, depth-normals
                                  + 5 // the diffuse shader's shadowed base and add variants and caster pass
                                  + 6 // the diffuse add pass's spot and depth or screen variants
                                  + 3 // the screen-space shadow collector, its soft filter, its two-cascade pass
                                  + 5 // the diffuse shader's pre-pass and deferred passes, their HDR variants
                                  + 6 + 2 + 5 + 1 // the deferred, reflections, pre-pass lighting and combine shaders
                                  + 1             // the light volumes' stencil marking
                                  + 1 + 1         // the GUI's clip and clip-text shaders
                                  + 3             // the GI debug views' colour, texture and UV-layout shaders
                                  + 1;            // canvas graphics

// Keeps the file name beside each program text, so that a failure in a long list can say which
// shader it came from.
struct TaggedText
{
    std::string shader;
    std::string text;
};

// Every program text of every built-in shader, as the parser hands them on
// (for the null renderer: no API filter).
std::vector<TaggedText> BuiltinProgramTexts()
{
    std::vector<TaggedText> texts;
    for (const BuiltinShaderText& builtin : GetBuiltinShaderTexts())
    {
        Shading::ShaderErrors errors;
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(builtin.text.data(), builtin.text.size(), kGfxRendererNull, errors);
        // A function that returns a value cannot use ASSERT, so a shader that fails to parse is
        // reported and left out. The totals the callers compare with kBuiltinPassCount then come
        // out short as well.
        EXPECT_NE(parsed, nullptr) << builtin.fileName;
        if (parsed == nullptr)
            continue;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
                // The cast below holds only for normal passes; other kinds carry no programs to
                // collect here.
                if (base->kind != Shading::kParserNormalPass)
                    continue;
                const auto& pass = static_cast<const Shading::ParserPass&>(*base);
                for (const auto& program : pass.programs)
                    if (program)
                        for (const auto& subProgram : program->subPrograms)
                            texts.push_back({builtin.fileName, subProgram->source});
            }
    }
    return texts;
}

// Searching backwards from position 0 can match only at position 0, which makes rfind a prefix
// test that never scans the whole text. Both callers skip these texts, since neither the GLSL
// validator nor a GLES device takes Metal source.
bool IsMetalText(const std::string& text)
{
    return text.rfind("metal_vs", 0) == 0 || text.rfind("metal_fs", 0) == 0;
}

// Returns the shell's status, 0 when the validator accepts the source; a missing validator gives a
// nonzero status too, so the test then fails rather than passing unnoticed. The validator takes
// the stage from the file extension, so the name must end in .vert or .frag.
int RunValidator(const std::string& folder, const std::string& name, const std::string& source)
{
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the whole source is on disk
    // before the command reads it.
    std::ofstream(path) << source;
    const std::string command = "glslangValidator " + path + " > " + path + ".log 2>&1";
    return std::system(command.c_str());
}
} // namespace

TEST(BuiltinShaderTexts, EveryStagePassesTheReferenceCompiler)
{
    TemporaryDataRoot folder;
    std::vector<TaggedText> texts;
    {
        // The environment is needed only while parsing. The texts are string copies, so they
        // outlive it and the validator runs after it is gone.
        ShaderAssetEnvironment env;
        texts = BuiltinProgramTexts();
    }
    int checked = 0;
    for (const TaggedText& tagged : texts)
    {
        if (IsMetalText(tagged.text))
            continue;
        // The longer prefix is tested first because "!!GLES" also begins every "!!GLES3" text. The
        // same choice gives the 7 or 6 characters cut off below.
        const bool level2 = tagged.text.rfind("!!GLES3", 0) == 0;
        const bool level1 = !level2 && tagged.text.rfind("!!GLES", 0) == 0;
        ASSERT_TRUE(level1 || level2) << tagged.text.substr(0, 20);
        const std::string body = tagged.text.substr(level2 ? 7 : 6);
        if (body.find_first_not_of(" \n\t") == std::string::npos)
            continue; // the fragment program's slot: the vertex text holds both stages
        const GlslStageSources stages = SplitGlslStages(body);
        // Index 1 is the vertex stage and index 2 the fragment stage, as the file extensions below
        // show.
        for (int stage : {1, 2})
        {
            std::string source = stages.stages[stage];
            ASSERT_FALSE(source.empty()) << tagged.shader;
            // GLSL ES 1.00 gives fragment shaders no default float precision, so one is inserted
            // for that stage only. The version line goes on afterwards because it has to precede
            // every other statement. Level 2 sources are checked as they were split.
            if (level1 && stage == 2)
                source = InsertDefaultPrecision(source, true);
            if (level1)
                source = "#version 100\n" + source;
            // The running count keeps the file names unique, so each failing source and its log
            // stay apart in the folder until the test ends.
            const std::string name = "stage" + std::to_string(checked) + (stage == 1 ? ".vert" : ".frag");
            EXPECT_EQ(RunValidator(folder.Folder(), name, source), 0) << tagged.shader << " " << name << "\n" << source;
            ++checked;
        }
    }
    // The error shader's pass, the clear shader's eight, the diffuse
    // shader's two, the six-sided skybox's six and the three cube filters'.
    EXPECT_EQ(checked, 2 * 2 * kBuiltinPassCount) << "two levels, two stages, every pass";
}

TEST(BuiltinShaderTexts, EverySubProgramLinksAtBothLevels)
{
    for (int api : {2, 3})
    {
        GfxDeviceGLES* device = MakeGLESDevice(api, 4);
        ASSERT_NE(device, nullptr);
        std::vector<TaggedText> texts;
        {
            ShaderAssetEnvironment env(device);
            texts = BuiltinProgramTexts();
            int linked = 0;
            for (const TaggedText& tagged : texts)
            {
                if (IsMetalText(tagged.text))
                    continue;
                const bool level2Text = tagged.text.rfind("!!GLES3", 0) == 0;
                // Each device takes only the texts of its own level: one at level 2 or above keeps
                // those marked "!!GLES3", one at level 1 keeps the rest. Over the two devices both
                // sets get linked.
                if (level2Text != (device->GetApiLevel() >= 2))
                    continue;
                CreateGpuProgramOutput outputs;
                std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(tagged.text.c_str(), &outputs));
                ASSERT_NE(program, nullptr) << tagged.shader << " at level " << device->GetApiLevel();
                EXPECT_TRUE(program->IsSupported()) << tagged.shader;
                ++linked;
            }
            // The factor 2 stands for the vertex and fragment slots of a pass. The blank fragment
            // slot is not skipped here as it is in the compiler test, so it too must yield a
            // supported program.
            EXPECT_EQ(linked, 2 * kBuiltinPassCount) << "level " << device->GetApiLevel();
        }
        // The environment was built on this device, so its scope closes before the device is
        // destroyed.
        DestroyGLESDevice(device);
    }
}

TEST(BuiltinShaderTexts, TheDiffuseAndSkyboxShadersLoadFromTheResourcesFileByName)
{
    ShaderAssetEnvironment env;
    ASSERT_TRUE(env.LoadBuiltins());
    ScriptMapper* mapper = env.MakeScriptMapper();
    struct Stored
    {
        long long localID;
        const char* name;
        // Each pass's light mode, in order.
        std::vector<int> lightModes;
    };
    using namespace Shading;
    // The deferred pass is dropped where the device has no deferred path.
    const Stored stored[] = {{kDiffuseShaderLocalID,
                              "Legacy Shaders/Diffuse",
                              {kLightModeForwardBase, kLightModeForwardAdd, kLightModeShadowCaster,
                               kLightModePrePassBase, kLightModePrePassFinal}},
                             {kSkybox6SidedShaderLocalID, "Skybox/6 Sided", std::vector<int>(6, kLightModeAlways)}};
    std::vector<Shader*> shaders;
    for (const Stored& entry : stored)
    {
        // The shader is addressed by its resources path and local ID, as a stored reference would
        // be, and only then checked for its names. This shows that the table and the stored file
        // agree.
        const int instanceID = GetPersistentManager()->InstanceIDForPathAndLocalID(
            BuiltInResourceTable::kDefaultResourcesPath, entry.localID);
        Shader* shader = PPtr<Shader>::FromInstanceID(instanceID).Dereference();
        ASSERT_NE(shader, nullptr) << entry.name;
        ASSERT_NE(shader->GetRuntimeShader(), nullptr) << entry.name;
        const Shading::SubShader& subShader = shader->GetRuntimeShader()->GetSubShader(0);
        // This has to stop the test on a mismatch, because the loop below indexes lightModes by
        // the shader's own pass count.
        ASSERT_EQ(subShader.GetPassCount(), int(entry.lightModes.size())) << entry.name;
        for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
            EXPECT_EQ(subShader.GetPass(pass)->GetLightMode(), entry.lightModes[size_t(pass)]) << entry.name;
        mapper->AddShader(shader);
        shaders.push_back(shader);
    }
    // The indices follow the order of the stored table: 0 is the diffuse shader, 1 the skybox.
    // Comparing pointers shows that a legacy name leads to the same object and not to a second
    // copy.
    EXPECT_EQ(mapper->FindShader("Legacy Shaders/Diffuse"), shaders[0]);
    EXPECT_EQ(mapper->FindShader("Diffuse"), shaders[0]) << "the legacy name";
    EXPECT_EQ(mapper->FindShader("Skybox/6 Sided"), shaders[1]);
    EXPECT_EQ(mapper->FindShader("RenderFX/Skybox"), shaders[1]) << "the legacy name";
    EXPECT_EQ(shaders[1]->GetRuntimeShader()->GetRenderQueue(), 1000) << "the background queue";
}

TEST(BuiltinShaderTexts, TheFlareAndHaloShadersAreOnePassEachUnderTheirTableNames)
{
    ShaderAssetEnvironment env;
    ASSERT_TRUE(env.LoadBuiltins());
    const struct
    {
        long long localID;
        const char* name;
    } stored[] = {{kFlareShaderLocalID, "Hidden/Internal-Flare"}, {kHaloShaderLocalID, "Hidden/Internal-Halo"}};
    for (const auto& entry : stored)
    {
        const int instanceID = GetPersistentManager()->InstanceIDForPathAndLocalID(
            BuiltInResourceTable::kDefaultResourcesPath, entry.localID);
        Shader* shader = PPtr<Shader>::FromInstanceID(instanceID).Dereference();
        ASSERT_NE(shader, nullptr) << entry.name;
        ASSERT_NE(shader->GetRuntimeShader(), nullptr) << entry.name;
        const Shading::SubShader& subShader = shader->GetRuntimeShader()->GetSubShader(0);
        // The pass count is asserted before pass 0 is fetched, so a shader without passes ends the
        // test here.
        ASSERT_EQ(subShader.GetPassCount(), 1) << entry.name;
        EXPECT_EQ(subShader.GetPass(0)->GetLightMode(), Shading::kLightModeAlways) << entry.name;
    }
}

namespace
{
// Gives each test a 64 by 64 target cleared to blue, with the built-in shaders loaded on a real
// device. All three matrices are identity, so object space is clip space and the position of a
// pixel can be worked out by hand.
class ErrorShaderDrawTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        env = std::make_unique<ShaderAssetEnvironment>(device);
        ASSERT_TRUE(env->LoadBuiltins());
        SetTarget(MakeColor(64, 64));
        device->SetViewport(RectInt{0, 0, 64, 64});
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetWorldMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
    }
    void TearDown() override
    {
        // The buffer is deleted through the device and the environment was built on it, so both go
        // before the base class tears down.
        if (m_Buffer != nullptr)
            device->DeleteVertexBuffer(m_Buffer);
        env.reset();
        GLESDeviceTest::TearDown();
    }

    // The lower-left half of clip space, positions as float3.
    void DrawTriangle(const VertexChannelBindings& bindings)
    {
        const float positions[] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
        // Filled once and then reused, since the positions never change; the canvas test draws
        // from it four times.
        if (m_Buffer == nullptr)
        {
            m_Buffer = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(m_Buffer, 0, 0, int(sizeof(positions)), positions, 0);
        }
        ChannelInfoLayout layout;
        // Channels left at zero have no components and count as absent, so only the position in
        // channel 0 is declared. Its 3 floats make the stride of 12 below.
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        const VertexStreamSource stream{m_Buffer, 12};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            bindings.ToInputMap());
    }

    std::unique_ptr<ShaderAssetEnvironment> env;
    VertexBuffer* m_Buffer = nullptr;
};
} // namespace

TEST_F(ErrorShaderDrawTest, MaterialOnTheErrorShaderDrawsTheErrorColour)
{
    Material* material = Material::CreateMaterial(Shader::GetErrorShader(), 0);
    ASSERT_NE(material, nullptr);
    // The caller's draw count is read around SetPass alone: it must rise by one there, before
    // DrawTriangle has issued anything.
    const int callsBefore = device->GetFrameStats().m_CallerDrawCalls;
    const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(device->GetFrameStats().m_CallerDrawCalls, callsBefore + 1);
    DrawTriangle(*bindings);
    const std::vector<uint8_t> pixels = Read(64, 64);
    // The centre of pixel (4, 4) lies at 4.5 / 32 - 1 = -0.86 on both axes. The triangle covers x
    // + y < 0, so this pixel is inside it. Red tells the error colour from the blue clear colour.
    const uint8_t* inside = Pixel(pixels, 64, 4, 4);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[3], 255);
    // Here both coordinates are 60.5 / 32 - 1 = 0.89, which is beyond the slanted edge, so the
    // clear colour must have survived.
    const uint8_t* outside = Pixel(pixels, 64, 60, 60);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[2], 255);
}

TEST_F(ErrorShaderDrawTest, WarmUpDrawsOnceAndKeepsTheGlobalKeywords)
{
    ShaderVariantCollection* collection = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ShaderKeywordSet variantKeywords;
    variantKeywords.FromString("WARM_VARIANT");
    // Of the three entries only this one names a light mode the error shader has a pass for, which
    // is why the warm-up below must count exactly one draw.
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, Shading::kLightModeAlways);
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, 12); // past the light modes: skipped
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, Shading::kLightModeShadowCaster); // no pass

    ShaderPassContext& context = *GetShaderPassContext();
    context.keywords.Reset();
    context.keywords.FromString("GLOBAL_ONE");
    // A copy, not a reference: the warm-up has to switch to the variant's keywords to draw, and
    // the comparison afterwards must show GLOBAL_ONE alone again.
    const ShaderKeywordSet before = context.keywords;
    // Taken from the device's own statistics, so the check does not rest on what the collection
    // reports about itself.
    const int64_t rangesBefore = device->GetFrameStats().m_Device.drawRanges;
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(collection->GetWarmUpDrawCount(), 1);
    EXPECT_EQ(device->GetFrameStats().m_Device.drawRanges, rangesBefore + 1);
    EXPECT_EQ(context.keywords, before);
    collection->WarmUp();
    EXPECT_EQ(device->GetFrameStats().m_Device.drawRanges, rangesBefore + 1) << "the second call draws nothing";
    EXPECT_EQ(context.keywords, before);
}

// The canvas shader over the lower-left triangle, tinted red: its colour
// mask comes from the material, and its clip rect (object space, which is
// clip space here) drops what lies outside while clipping is on. Blue reads
// 255 where nothing was drawn over the clear colour, 0 where it was.
TEST_F(ErrorShaderDrawTest, TheCanvasShaderFollowsItsColourMaskAndClipRect)
{
    const int instanceID = GetPersistentManager()->InstanceIDForPathAndLocalID(
        BuiltInResourceTable::kDefaultResourcesPath, kUIDefaultShaderLocalID);
    Shader* shader = PPtr<Shader>::FromInstanceID(instanceID).Dereference();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(std::string(shader->GetShaderName().c_str()), "UI/Default");
    // The clip cases use the two pixels on either side of x = -0.5: the one at -0.86 stays and the
    // one at -0.36 is dropped. The last case keeps the rect but turns clipping off, so both are
    // drawn again.
    const struct
    {
        const char* what;
        float colorMask, useClip;
        int nearBlue, farBlue; // pixels (4, 4) and (20, 4): x -0.86 and -0.36
    } cases[] = {{"drawn", 15, 0, 0, 0},
                 {"colour mask 0", 0, 0, 255, 255},
                 {"clipped at x -0.5", 15, 1, 0, 255},
                 {"clip rect kept but clipping off", 15, 0, 0, 0}};
    for (const auto& c : cases)
    {
        // Cleared for each case, because blue left at 0 by an earlier draw would look like a draw
        // in a case that must write nothing.
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Material* material = Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        material->SetFloat(FastPropertyName("_ColorMask"), c.colorMask);
        material->SetFloat(FastPropertyName("_UseClipRect"), c.useClip);
        // The rect travels in a colour property: red and green hold the minimum x and y, blue and
        // alpha the maximum x and y. This one therefore covers x from -1 to -0.5 over the full
        // height.
        material->SetColor(FastPropertyName("_ClipRect"), ColorRGBAf(-1, -1, -0.5f, 1));
        const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
        ASSERT_NE(bindings, nullptr) << c.what;
        DrawTriangle(*bindings);
        const std::vector<uint8_t> pixels = Read(64, 64);
        EXPECT_EQ(Pixel(pixels, 64, 4, 4)[2], c.nearBlue) << c.what;
        EXPECT_EQ(Pixel(pixels, 64, 20, 4)[2], c.farBlue) << c.what;
        // Guards the two checks above: if the draw spilled over the whole target, this pixel would
        // lose its blue too.
        EXPECT_EQ(Pixel(pixels, 64, 60, 60)[2], 255) << c.what << ": outside the triangle";
        DestroyObjectHighLevel(material);
    }
}

TEST(ShaderVariantCollectionNull, EmptyOrOnTheNullDeviceSetsTheFlagAndDrawsNothing)
{
    // No device is passed in, unlike in the drawing tests, so the warm-up meets the null device.
    ShaderAssetEnvironment env;
    ASSERT_TRUE(env.LoadBuiltins());
    ShaderVariantCollection* empty = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    empty->WarmUp();
    EXPECT_TRUE(empty->IsWarmedUp());
    ShaderVariantCollection* listed = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // This same shader and light mode give one draw on a real device, so the count of 0 below
    // comes from the device and not from an entry that was skipped.
    listed->AddVariant(Shader::GetErrorShader(), ShaderKeywordSet(), Shading::kLightModeAlways);
    listed->WarmUp();
    EXPECT_TRUE(listed->IsWarmedUp());
    EXPECT_EQ(listed->GetWarmUpDrawCount(), 0);
}

namespace
{
// What the diffuse shader computes, for the test's expectations: colour ×
// texture × (ambient + light colour × max(0, N·L)), the ambient from the
// packed harmonics at the world normal and never below 0.
struct DiffuseCase
{
    const char* what;
    float normal[3];
    // One row per colour channel: the first three values multiply the normal's x, y and z, the
    // fourth is the constant term.
    float shA[3][4]; // orvex_SHAr, g, b
    // One row per colour channel, multiplying xy, yz, zz and zx of the normal in that order.
    float shB[3][4];
    // One factor per colour channel for x * x - y * y.
    float shC[3];
    float lightColor[3];
    // Points from the surface towards the light and has unit length, since N·L uses it without
    // normalizing.
    float toLight[3];
};

// In the second case N·L is 0.6, so red becomes 0.8 * (0.4 + 0.5 * 0.6) = 0.56. In the third the
// light is black, which leaves the harmonics alone: blue sums to -0.8 + 0.25 = -0.55 and must come
// out as 0.
const DiffuseCase kDiffuseCases[] = {
    {"flat ambient", {0, 0, -1}, {{0, 0, 0, 0.4f}, {0, 0, 0, 0.4f}, {0, 0, 0, 0.4f}}, {}, {}, {0, 0, 0}, {0, 0, -1}},
    {"ambient and the main light",
     {0, 0, -1},
     {{0, 0, 0, 0.4f}, {0, 0, 0, 0.4f}, {0, 0, 0, 0.4f}},
     {},
     {},
     {0.5f, 0.25f, 1.0f},
     {0, 0.8f, -0.6f}},
    {"every harmonic term, blue below zero",
     {0.6f, 0, -0.8f},
     {{0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 0, 0.3f}, {0, 0, 1.0f, 0.25f}},
     {{0.5f, 0.6f, 0.25f, 0.125f}, {}, {}},
     {0.5f, 0, 0},
     {0, 0, 0},
     {0, 0, -1}},
};

float ExpectedDiffuse(const DiffuseCase& c, int channel, float color)
{
    const float* n = c.normal;
    const float* a = c.shA[channel];
    const float* b = c.shB[channel];
    // The order has to match the columns of shB. For the normal (0.6, 0, -0.8) the products are 0,
    // 0, 0.64 and -0.48, which adds 0.16 - 0.06 = 0.1 to red in the third case.
    const float products[4] = {n[0] * n[1], n[1] * n[2], n[2] * n[2], n[2] * n[0]};
    float ambient = a[0] * n[0] + a[1] * n[1] + a[2] * n[2] + a[3];
    for (int i = 0; i < 4; ++i)
        ambient += b[i] * products[i];
    ambient += c.shC[channel] * (n[0] * n[0] - n[1] * n[1]);
    // Clamped after all harmonic terms are summed and before the light is added. Clamping each
    // term would lose negative parts, and clamping later would let negative ambient eat into the
    // light. Red in the third case reaches 0.22 + 0.1 + 0.18 = 0.5.
    ambient = std::max(ambient, 0.0f);
    const float nDotL = std::max(0.0f, n[0] * c.toLight[0] + n[1] * c.toLight[1] + n[2] * c.toLight[2]);
    return color * (ambient + c.lightColor[channel] * nDotL);
}

// Runs its tests once per GLES version given as the parameter. SetUp makes the device for that
// version itself instead of calling the base SetUp, but leaves it in the base's member, and
// TearDown still ends with the base's. Everything that uses the device is released before that.
class DiffuseDrawTest : public GLESDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        device = MakeGLESDevice(GetParam(), 4);
        ASSERT_NE(device, nullptr);
        env = std::make_unique<ShaderAssetEnvironment>(device);
        ASSERT_TRUE(env->LoadBuiltins());
        // The material in the test sets no texture and counts on the built-in white one, so these
        // must exist before the first draw.
        InitializeBuiltinTextures();
        SetTarget(MakeColor(8, 8));
        device->SetViewport(RectInt{0, 0, 8, 8});
        // Alpha starts at 0, so the later check for 255 also proves that the quad was drawn.
        ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
        device->SetWorldMatrix(identity);
    }
    void TearDown() override
    {
        if (m_Buffer != nullptr)
            device->DeleteVertexBuffer(m_Buffer);
        env.reset();
        GLESDeviceTest::TearDown();
    }

    // A quad over the whole target facing the camera (clockwise, the front
    // faces' turn), every vertex with the given normal: position, normal,
    // texture coordinate.
    void DrawQuad(const float normal[3], const VertexChannelBindings& bindings)
    {
        // The strip order is lower left, upper left, lower right, upper right; its first triangle
        // sets the clockwise turn for both.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        float vertices[4][8];
        for (int i = 0; i < 4; ++i)
        {
            // Texture coordinates map a corner from -1..1 to 0..1, so (-1, 1) becomes (0, 1).
            const float v[8] = {corners[i][0],           corners[i][1],          0.0f, normal[0], normal[1], normal[2],
                                (corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2};
            std::memcpy(vertices[i], v, sizeof(v));
        }
        if (m_Buffer == nullptr)
            m_Buffer = device->CreateVertexBuffer();
        // Uploaded on every call, unlike the fixed triangle, because the normal changes from case
        // to case while the buffer is kept.
        device->UpdateVertexBuffer(m_Buffer, 0, 0, int(sizeof(vertices)), vertices, 0);
        ChannelInfoLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        // The normal starts after 3 floats, at byte 12, and the texture coordinate after 6, at
        // byte 24; 8 floats give the stride of 32. The numbers must follow the layout of v above,
        // and channel 2 stays absent.
        layout.channels[1] = ChannelInfo{0, 12, 0, 3};
        layout.channels[3] = ChannelInfo{0, 24, 0, 2};
        const VertexStreamSource stream{m_Buffer, 32};
        const DrawBuffersRange range{kPrimitiveTriangleStrip, 0, 0, 0, 0, 4, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            bindings.ToInputMap());
    }
    // Writes straight into the device's built-in values, so it has to run before the SetPass and
    // draw that should use them. An unknown name fails here and returns before the index of -1 is
    // used.
    void SetVector(const char* name, float x, float y, float z, float w)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(name, index)) << name;
        device->GetBuiltinParamValues().vectors[index] = Vector4f(x, y, z, w);
    }

    std::unique_ptr<ShaderAssetEnvironment> env;
    VertexBuffer* m_Buffer = nullptr;
};
} // namespace

TEST_P(DiffuseDrawTest, ColourTimesAmbientAndTheMainLight)
{
    const std::string_view text = FindBuiltinShaderText(kDiffuseShaderFileName);
    Shader* shader = ShaderAssetEnvironment::MakeShader(std::string(text));
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Legacy Shaders/Diffuse");
    // Stops here if the shader fell back to the default one, since the colours below would then
    // measure the wrong program.
    ASSERT_FALSE(shader->IsOnDefaultRuntimeShader());
    Material* material = Material::CreateMaterial(shader, 0);
    // Three different values, so swapped channels would show up as wrong colours.
    const ColorRGBAf color(0.8f, 0.5f, 0.25f, 1.0f);
    material->SetColor(FastPropertyName("_Color"), color);
    const float colors[3] = {color.r, color.g, color.b};

    for (const DiffuseCase& c : kDiffuseCases)
    {
        static const char* const kA[3] = {"orvex_SHAr", "orvex_SHAg", "orvex_SHAb"};
        static const char* const kB[3] = {"orvex_SHBr", "orvex_SHBg", "orvex_SHBb"};
        for (int channel = 0; channel < 3; ++channel)
        {
            const float* a = c.shA[channel];
            const float* b = c.shB[channel];
            SetVector(kA[channel], a[0], a[1], a[2], a[3]);
            SetVector(kB[channel], b[0], b[1], b[2], b[3]);
        }
        SetVector("orvex_SHC", c.shC[0], c.shC[1], c.shC[2], 1.0f);
        SetVector("_LightColor0", c.lightColor[0], c.lightColor[1], c.lightColor[2], 1.0f);
        // A fourth component of 0 marks the vector as a direction and not a position.
        SetVector("_WorldSpaceLightPos0", c.toLight[0], c.toLight[1], c.toLight[2], 0.0f);

        const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
        ASSERT_NE(bindings, nullptr) << c.what;
        // The quad covers the whole target, so each case overwrites the one before and no clear is
        // needed between them.
        DrawQuad(c.normal, *bindings);
        const std::vector<uint8_t> pixels = Read(8, 8);
        const uint8_t* pixel = Pixel(pixels, 8, 4, 4);
        for (int channel = 0; channel < 3; ++channel)
        {
            // Limited to 1 because the target cannot store more. Red in the second case expects
            // 0.56 * 255 = 142.8, and the tolerance of 2 steps takes up rounding and shader
            // precision.
            const float expected = std::min(1.0f, ExpectedDiffuse(c, channel, colors[channel])) * 255.0f;
            EXPECT_NEAR(pixel[channel], expected, 2.0f) << c.what << ", channel " << channel;
        }
        EXPECT_EQ(pixel[3], 255) << c.what << ": the colour's alpha times the white texture's";
    }
}

// The values are the GLES versions handed to MakeGLESDevice; the lambda turns them into the test
// name endings Api2 and Api3 in place of bare indices.
INSTANTIATE_TEST_SUITE_P(BothLevels, DiffuseDrawTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Api" + std::to_string(info.param); });
