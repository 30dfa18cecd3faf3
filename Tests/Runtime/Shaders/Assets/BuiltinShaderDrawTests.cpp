// The built-in shaders on Mesa: every stage passes the reference compiler as
// the device extracts it, every sub-program links at levels 1 and 2, and a
// material on the error shader draws the error colour exactly. Variant
// collections warm up once.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace
{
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
        EXPECT_NE(parsed, nullptr) << builtin.fileName;
        if (parsed == nullptr)
            continue;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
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

int RunValidator(const std::string& folder, const std::string& name, const std::string& source)
{
    const std::string path = folder + "/" + name;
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
        ShaderAssetEnvironment env;
        texts = BuiltinProgramTexts();
    }
    int checked = 0;
    for (const TaggedText& tagged : texts)
    {
        const bool level2 = tagged.text.rfind("!!GLES3", 0) == 0;
        const bool level1 = !level2 && tagged.text.rfind("!!GLES", 0) == 0;
        ASSERT_TRUE(level1 || level2) << tagged.text.substr(0, 20);
        const std::string body = tagged.text.substr(level2 ? 7 : 6);
        if (body.find_first_not_of(" \n\t") == std::string::npos)
            continue; // the fragment program's slot: the vertex text holds both stages
        const GlslStageSources stages = SplitGlslStages(body);
        for (int stage : {1, 2})
        {
            std::string source = stages.stages[stage];
            ASSERT_FALSE(source.empty()) << tagged.shader;
            if (level1 && stage == 2)
                source = InsertDefaultPrecision(source, true);
            if (level1)
                source = "#version 100\n" + source;
            const std::string name = "stage" + std::to_string(checked) + (stage == 1 ? ".vert" : ".frag");
            EXPECT_EQ(RunValidator(folder.Folder(), name, source), 0) << tagged.shader << " " << name << "\n" << source;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * 2 * 9) << "two levels, two stages, nine passes";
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
                const bool level2Text = tagged.text.rfind("!!GLES3", 0) == 0;
                if (level2Text != (device->GetApiLevel() >= 2))
                    continue;
                CreateGpuProgramOutput outputs;
                std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(tagged.text.c_str(), &outputs));
                ASSERT_NE(program, nullptr) << tagged.shader << " at level " << device->GetApiLevel();
                EXPECT_TRUE(program->IsSupported()) << tagged.shader;
                ++linked;
            }
            EXPECT_EQ(linked, 2 * 9) << "level " << device->GetApiLevel();
        }
        DestroyGLESDevice(device);
    }
}

namespace
{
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
        if (m_Buffer != nullptr)
            device->DeleteVertexBuffer(m_Buffer);
        env.reset();
        GLESDeviceTest::TearDown();
    }

    // The lower-left half of clip space, positions as float3.
    void DrawTriangle(const VertexChannelBindings& bindings)
    {
        const float positions[] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
        if (m_Buffer == nullptr)
        {
            m_Buffer = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(m_Buffer, 0, 0, int(sizeof(positions)), positions, 0);
        }
        ChannelInfoLayout layout;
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
    const int callsBefore = device->GetFrameStats().m_CallerDrawCalls;
    const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(device->GetFrameStats().m_CallerDrawCalls, callsBefore + 1);
    DrawTriangle(*bindings);
    const std::vector<uint8_t> pixels = Read(64, 64);
    const uint8_t* inside = Pixel(pixels, 64, 4, 4);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[3], 255);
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
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, Shading::kLightModeAlways);
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, 12); // past the light modes: skipped
    collection->AddVariant(Shader::GetErrorShader(), variantKeywords, Shading::kLightModeShadowCaster); // no pass

    ShaderPassContext& context = *GetShaderPassContext();
    context.keywords.Reset();
    context.keywords.FromString("GLOBAL_ONE");
    const ShaderKeywordSet before = context.keywords;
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

TEST(ShaderVariantCollectionNull, EmptyOrOnTheNullDeviceSetsTheFlagAndDrawsNothing)
{
    ShaderAssetEnvironment env;
    ASSERT_TRUE(env.LoadBuiltins());
    ShaderVariantCollection* empty = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    empty->WarmUp();
    EXPECT_TRUE(empty->IsWarmedUp());
    ShaderVariantCollection* listed = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    listed->AddVariant(Shader::GetErrorShader(), ShaderKeywordSet(), Shading::kLightModeAlways);
    listed->WarmUp();
    EXPECT_TRUE(listed->IsWarmedUp());
    EXPECT_EQ(listed->GetWarmUpDrawCount(), 0);
}
