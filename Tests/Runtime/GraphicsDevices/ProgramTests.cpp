// GLSL programs and constant buffers on a real context: texts become
// programs with their parameters found, values reach GL through the cache.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/OpenGLES/ConstantBuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GpuProgramsGLES.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
const char kColorProgram[] = "!!GLES3\n"
                             "#ifdef VERTEX\n#version 300 es\n"
                             "in highp vec4 in_POSITION0;\n"
                             "void main() { gl_Position = in_POSITION0; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n#version 300 es\n"
                             "uniform highp vec4 _Color;\n"
                             "out highp vec4 color;\n"
                             "void main() { color = _Color; }\n"
                             "#endif\n";

class ProgramTest : public GLESDeviceTest
{
protected:
    std::unique_ptr<GpuProgram, void (*)(GpuProgram*)> Make(const char* text)
    {
        outputs = CreateGpuProgramOutput();
        return {device->CreateGpuProgram(text, &outputs), [](GpuProgram* p) { delete p; }};
    }
    CreateGpuProgramOutput outputs;
};

std::string PropertyName(int id)
{
    FastPropertyName name;
    name.index = id;
    return name.GetName();
}

std::vector<std::string> ValueNames(const GpuProgramParameters& table)
{
    std::vector<std::string> names;
    for (const ValueParameter& value : table.values)
        names.push_back(PropertyName(value.nameID));
    return names;
}
} // namespace

TEST(GlslText, StagesSplitIntoPrefixAndSections)
{
    GlslStageSources plain = SplitGlslStages("  uniform vec4 a;\n\t");
    EXPECT_EQ(plain.stages[1], "uniform vec4 a;");
    EXPECT_EQ(plain.stages[2], "uniform vec4 a;");
    EXPECT_TRUE(plain.stages[3].empty());

    GlslStageSources split = SplitGlslStages("common\n#ifdef VERTEX\nv\n#if X\nn\n#endif\n#endif\n"
                                             "#ifdef FRAGMENT\nf\n#endif\n#ifdef HULL\nh#endif\n"
                                             "#ifdef VERTEXFOO\nx\n#endif\n");
    EXPECT_EQ(split.stages[1].substr(0, 6), "common");
    EXPECT_NE(split.stages[1].find("#if X\nn\n#endif"), std::string::npos);
    EXPECT_NE(split.stages[1].find("VERTEXFOO"), std::string::npos); // only a prefix of the name: common code
    EXPECT_EQ(split.stages[2].find("\nv\n"), std::string::npos);
    EXPECT_NE(split.stages[2].find("f"), std::string::npos);
    EXPECT_EQ(split.stages[4], "h"); // a two-character body takes no common code
}

TEST(GlslText, UnclosedSectionKeepsTheTextInTheRest)
{
    std::string section, rest;
    ExtractDefineBlock("VERTEX", "a #ifdef VERTEX\nbody", section, &rest);
    EXPECT_TRUE(section.empty());
    EXPECT_EQ(rest, "a #ifdef VERTEX\nbody");
    ExtractDefineBlock("VERTEX", "#ifdef VERTEX\n1#endif#ifdef VERTEX\n2#endif tail", section, &rest);
    EXPECT_EQ(section, "\n1\n2");
    EXPECT_EQ(rest, " tail");
}

TEST(GlslText, PrecisionGoesAfterPreprocessorLinesOnlyWhenTheTextHasOne)
{
    EXPECT_EQ(InsertDefaultPrecision("#version 100\n#define A\nprecision mediump float;\nx", true),
              "#version 100\n#define A\nprecision highp float;\nprecision mediump float;\nx");
    EXPECT_EQ(InsertDefaultPrecision("#x\nprecision highp float;", false),
              "#x\nprecision mediump float;\nprecision highp float;");
    EXPECT_EQ(InsertDefaultPrecision("void main(){}", true), "void main(){}");
}

TEST(GlslText, CubeLodRewriteKeepsLength)
{
    std::string text = "textureCubeLodEXT(a) textureCubeGradEXT(b) textureCube(c) textureCubeLodEXT";
    ASSERT_TRUE(UsesCubeLodExtension(text));
    const size_t length = text.size();
    ApplyCubeLodWorkaround(text);
    EXPECT_EQ(text, "textureCubeLod   (a) textureCubeGradARB(b) textureCube(c) textureCubeLod   ");
    EXPECT_EQ(text.size(), length);
}

TEST(GlslText, ArrayNamesAndChannels)
{
    bool zero = false;
    EXPECT_TRUE(IsArrayName("foo[0]", 6, 1, &zero));
    EXPECT_TRUE(zero);
    EXPECT_TRUE(IsArrayName("foo", 3, 2, &zero));
    EXPECT_FALSE(zero);
    EXPECT_FALSE(IsArrayName("[0]", 3, 1, &zero));
    EXPECT_EQ(ShaderChannelFromName("TexCoord1"), 4);
    EXPECT_EQ(ShaderChannelFromName("tangent"), 7);
    EXPECT_EQ(ShaderChannelFromName("TexCoord4"), -1);
}

TEST_F(ProgramTest, EmptyTextIsSupportedWithoutGLObjects)
{
    auto program = Make("!!GLES3");
    ASSERT_NE(program, nullptr);
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    EXPECT_TRUE(glsl->IsSupported());
    EXPECT_EQ(glsl->GetGLProgram(), 0u);
    glsl->Apply(GpuProgramParameters(), nullptr);
    EXPECT_EQ(device->GetApi().GetCurrentProgram(), 0u);
}

TEST_F(ProgramTest, TagsChooseTextsForTheLevel)
{
    EXPECT_EQ(Make("!!GLES31\nx"), nullptr); // level 2 device
    EXPECT_EQ(Make("metal_vs x"), nullptr);
    ConsoleCapture capture;
    EXPECT_EQ(Make("!!error"), nullptr);
    EXPECT_EQ(capture.CountOf("Shader had programs with errors, disabling subshader\n"), 1u);
    EXPECT_EQ(Make(""), nullptr);
    EXPECT_EQ(Make("somethingold"), nullptr);
    EXPECT_NE(capture.Text().find("Failed to create a shader variant (starts with 'somethingo')"), std::string::npos);
}

TEST_F(ProgramTest, ProgramBindsAttributesAndFindsUniforms)
{
    auto program = Make(kColorProgram);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(outputs.params, nullptr);
    EXPECT_EQ(ValueNames(*outputs.params), std::vector<std::string>{"_Color"});
    EXPECT_EQ(outputs.channels->ChannelOfSlot(0), 0);
    EXPECT_TRUE(program->HasStage(1));
    EXPECT_TRUE(program->HasStage(2));
    EXPECT_FALSE(program->HasStage(3));
}

TEST_F(ProgramTest, ArrayUniformGivesBaseAndElements)
{
    auto program = Make("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
                        "uniform highp vec4 foo[3];\n"
                        "void main() { gl_Position = in_POSITION0 + foo[0] + foo[1] + foo[2]; }\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& table = *outputs.params;
    EXPECT_EQ(ValueNames(table), (std::vector<std::string>{"foo", "foo0", "foo1", "foo2"}));
    EXPECT_EQ(table.values[0].columns, 0);
    EXPECT_EQ(table.values[3].columns, 4);
}

TEST_F(ProgramTest, VectorSentTwiceIsOneCallAndIntsTruncate)
{
    auto program = Make("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
                        "uniform highp vec4 v;\nuniform highp int n;\n"
                        "void main() { gl_Position = in_POSITION0 + v * float(n); }\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    const GpuProgramParameters& table = *outputs.params;
    ASSERT_EQ(table.values.size(), 2u);
    // Values in table order: 16 bytes each.
    float stream[8] = {};
    for (size_t i = 0; i < 2; ++i)
    {
        float* slot = stream + 4 * i;
        if (PropertyName(table.values[i].nameID) == "v")
            slot[0] = 1.0f, slot[1] = 2.0f, slot[2] = 3.0f, slot[3] = 4.0f;
        else
            slot[0] = -2.9f;
    }
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    glsl->Apply(table, reinterpret_cast<const uint8_t*>(stream));
    glsl->Apply(table, reinterpret_cast<const uint8_t*>(stream));
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glUniform4fv), 1u);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glUniform1iv), 1u);
    GLCallCounting::Disable(device->GetApi().gl);
    const GLuint name = glsl->GetGLProgram();
    GLint n = 0;
    device->GetApi().gl.glGetUniformiv(name, device->GetApi().gl.glGetUniformLocation(name, "n"), &n);
    EXPECT_EQ(n, -2);
    GLfloat v[4] = {};
    device->GetApi().gl.glGetUniformfv(name, device->GetApi().gl.glGetUniformLocation(name, "v"), v);
    EXPECT_EQ(v[3], 4.0f);
}

// The cache compares every column it holds: a change in any one is sent.
TEST_F(ProgramTest, AChangeInAnyColumnIsSentAgain)
{
    auto program = Make(kColorProgram);
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    const GpuProgramParameters& table = *outputs.params;
    ASSERT_EQ(table.values.size(), 1u);
    const GLuint name = glsl->GetGLProgram();
    const GLint location = device->GetApi().gl.glGetUniformLocation(name, "_Color");
    float color[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    glsl->Apply(table, reinterpret_cast<const uint8_t*>(color));
    uint64_t sent = 1;
    for (int column = 0; column < 4; ++column)
    {
        color[column] += 1.0f;
        glsl->Apply(table, reinterpret_cast<const uint8_t*>(color));
        glsl->Apply(table, reinterpret_cast<const uint8_t*>(color));
        EXPECT_EQ(GLCallCounting::Count(kGLEntry_glUniform4fv), ++sent) << column;
        GLfloat read[4] = {};
        device->GetApi().gl.glGetUniformfv(name, location, read);
        EXPECT_EQ(read[column], color[column]) << column;
    }
    GLCallCounting::Disable(device->GetApi().gl);
}

TEST_F(ProgramTest, UncachedLocationIsStillSent)
{
    UniformCacheGLES empty;
    auto program = Make(kColorProgram);
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    device->GetApi().UseGLProgram(glsl->GetGLProgram());
    const GLint location = device->GetApi().gl.glGetUniformLocation(glsl->GetGLProgram(), "_Color");
    const float color[4] = {0.5f, 0.25f, 0.0f, 1.0f};
    uint32_t words[4];
    std::memcpy(words, color, 16);
    SetUniform4(empty, 0, location, words);
    GLfloat read[4] = {};
    device->GetApi().gl.glGetUniformfv(glsl->GetGLProgram(), location, read);
    EXPECT_EQ(read[1], 0.25f);
}

TEST_F(ProgramTest, CompileErrorIsReportedAndUnsupported)
{
    ConsoleCapture capture;
    auto program = Make("!!GLES3\n#ifdef VERTEX\n#version 300 es\nvoid main() { nonsense; }\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n");
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(capture.CountOf("-------- Shader compilation failed\n"), 1u);
    EXPECT_EQ(capture.CountOf("Note: Creation of internal variant of shader '<unknown>' failed.\n"), 1u);
    static_cast<GlslGpuProgramGLES*>(program.get())->Apply(GpuProgramParameters(), nullptr);
}

TEST_F(ProgramTest, TooManyTexturesIsUnsupported)
{
    const int units = GetGraphicsCaps().maxTexImageUnits;
    GetGraphicsCaps().maxTexImageUnits = 1;
    ConsoleCapture capture;
    outputs = CreateGpuProgramOutput();
    outputs.shaderName = "Two";
    GpuProgram* program = device->CreateGpuProgram(
        "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
        "void main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nuniform sampler2D a;\nuniform sampler2D b;\nout lowp vec4 c;\n"
        "void main() { c = texture(a, vec2(0)) + texture(b, vec2(0)); }\n#endif\n",
        &outputs);
    GetGraphicsCaps().maxTexImageUnits = units;
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(outputs.params->textures.size(), 2u);
    EXPECT_EQ(outputs.params->textures[1].unit, 1);
    EXPECT_EQ(capture.CountOf("Warning: Shader 'Two' exceeds the number of texture image units"), 1u);
    delete program;
}

TEST_F(ProgramTest, UniformBlocksRegisterConstantBuffers)
{
    auto program = Make("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
                        "layout(std140) uniform Globals { highp vec4 offset; };\n"
                        "void main() { gl_Position = in_POSITION0 + offset; }\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& table = *outputs.params;
    ASSERT_EQ(table.constantBuffers.size(), 1u);
    EXPECT_EQ(table.constantBuffers[0].size, 16);
    ASSERT_EQ(table.constantBuffers[0].values.size(), 1u);
    EXPECT_EQ(table.constantBuffers[0].values[0].index, 0);
    EXPECT_TRUE(table.values.empty());
    EXPECT_GE(device->GetConstantBuffers().FindAndBind(GetFastPropertyNameID("Globals"), -1, 16), 0);
}

TEST_F(ProgramTest, ConstantBufferStoreUploadsOnlyChanges)
{
    ConstantBufferStoreGLES& store = device->GetConstantBuffers();
    const int a = store.FindOrCreate(7, 32);
    EXPECT_EQ(store.FindOrCreate(7, 32), a);
    const int b = store.FindOrCreate(7, 64);
    EXPECT_NE(b, a);
    EXPECT_EQ(store.FindAndBind(7, 3, 32), a);
    EXPECT_EQ(store.FindAndBind(8, 3, 32), -1);
    // A built-in name's ID shares its low bits with an ordinary one.
    const int builtin = store.FindOrCreate(int(0x40000007u), 32);
    EXPECT_NE(builtin, a);
    EXPECT_EQ(store.FindAndBind(int(0x40000007u), -1, 32), builtin);
    store.UploadAndBind();
    EXPECT_FALSE(store.IsDirty(a));
    const float zeros[4] = {};
    store.Write(a, 0, zeros, 16); // already zero
    store.Write(a, 4, zeros, 4);
    EXPECT_FALSE(store.IsDirty(a));
    const float one = 1.0f;
    store.Write(a, 28, &one, 4);
    store.Write(a, 30, &one, 4); // past the block: dropped
    EXPECT_TRUE(store.IsDirty(a));
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    store.UploadAndBind();
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glBufferSubData), 1u);
    GLCallCounting::Reset();
    store.UploadAndBind();
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glBufferSubData), 0u);
    GLCallCounting::Disable(device->GetApi().gl);
    GLint bound = 0;
    device->GetApi().gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(GLuint(bound), store.GetBuffer(a));
}

TEST(GlesProgramLevels, GeometryAdjacencyInputFailsAndLevelOneDrawsGLES)
{
    GfxDeviceGLES* device = MakeGLESDevice(5, 4);
    ASSERT_NE(device, nullptr);
    // The software renderer offers OpenGL ES 3.2 with geometry shaders.
    EXPECT_TRUE(GetGraphicsCaps().gles.hasGeometryShader);
    if (GetGraphicsCaps().gles.hasGeometryShader)
    {
        ConsoleCapture capture;
        CreateGpuProgramOutput outputs;
        GpuProgram* program = device->CreateGpuProgram(
            "!!GLES31AEP\n#ifdef VERTEX\n#version 320 es\nin highp vec4 in_POSITION0;\n"
            "void main() { gl_Position = in_POSITION0; }\n#endif\n"
            "#ifdef GEOMETRY\n#version 320 es\nlayout(lines_adjacency) in;\nlayout(points, max_vertices = 1) out;\n"
            "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n#endif\n"
            "#ifdef FRAGMENT\n#version 320 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n",
            &outputs);
        ASSERT_NE(program, nullptr);
        EXPECT_FALSE(program->IsSupported());
        EXPECT_NE(
            capture.Text().find("GLSL shader program has a geometry shader with unsupported primitive input type"),
            std::string::npos);
        delete program;
    }
    DestroyGLESDevice(device);
}

TEST(GlslText, MegabyteOfDirectivesSplitsWithoutLosingText)
{
    std::string text;
    while (text.size() < (1u << 20))
        text += "#ifdef VERTEX\n#if A\n#\n";
    text += std::string("\0tail", 5);
    const GlslStageSources sources = SplitGlslStages(text);
    // No block closes, so everything is common code.
    EXPECT_EQ(sources.stages[1], text);
    EXPECT_EQ(sources.stages[1], sources.stages[2]);
}

TEST_F(ProgramTest, BinaryCacheMissesShortFilesAndLoadsWithoutShaders)
{
    GlesCaps& caps = GetGraphicsCaps().gles;
    char pattern[] = "/tmp/orvex-glbin-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    SetGLESProgramBinaryFolder(folder);
    caps.hasProgramBinaryCache = 1;
    auto files = [&folder]
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().string());
        return found;
    };
    {
        auto first = Make(kColorProgram);
        ASSERT_TRUE(first->IsSupported());
    }
    const std::vector<std::string> written = files();
    GLint formats = 0;
    device->GetApi().gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats > 0)
    {
        ASSERT_EQ(written.size(), 1u);
        {
            std::ofstream out(written[0], std::ios::binary | std::ios::trunc);
            out.write("abc", 3);
        }
        {
            auto second = Make(kColorProgram);
            ASSERT_TRUE(second->IsSupported());
            EXPECT_NE(static_cast<GlslGpuProgramGLES*>(second.get())->GetShader(1), 0u);
        }
        EXPECT_GT(std::filesystem::file_size(written[0]), 3u);
        auto third = Make(kColorProgram);
        ASSERT_TRUE(third->IsSupported());
        EXPECT_EQ(static_cast<GlslGpuProgramGLES*>(third.get())->GetShader(1), 0u);
        EXPECT_EQ(static_cast<GlslGpuProgramGLES*>(third.get())->GetShader(2), 0u);
        EXPECT_EQ(ValueNames(*outputs.params), std::vector<std::string>{"_Color"});
        EXPECT_EQ(outputs.channels->ChannelOfSlot(0), 0);
        // Another text never loads this file.
        auto other = Make("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
                          "void main() { gl_Position = in_POSITION0 * 2.0; }\n#endif\n"
                          "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n#endif\n");
        EXPECT_NE(static_cast<GlslGpuProgramGLES*>(other.get())->GetShader(1), 0u);
    }
    else
        EXPECT_TRUE(written.empty()); // a driver without binary formats writes nothing
    caps.hasProgramBinaryCache = 0;
    SetGLESProgramBinaryFolder("");
    std::filesystem::remove_all(folder);
}

TEST(ProgramBinaryFile, OnlyAFileWithTheDigestAndABinaryIsAHit)
{
    Hash128 digest;
    digest.hashData.u64[0] = 0x1122334455667788ull;
    digest.hashData.u64[1] = 42;
    std::vector<uint8_t> file(20, 0);
    std::memcpy(file.data(), digest.hashData.bytes, 16);
    const uint32_t format = 0x8741;
    std::memcpy(file.data() + 16, &format, 4);
    GLenum read = 0;
    size_t length = 0;
    EXPECT_EQ(FindProgramBinary(file, digest, &read, &length), nullptr); // header only
    file.push_back(9);
    file.push_back(8);
    const uint8_t* binary = FindProgramBinary(file, digest, &read, &length);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(read, GLenum(0x8741));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(binary[0], 9);
    Hash128 other = digest;
    other.hashData.bytes[15] ^= 1;
    EXPECT_EQ(FindProgramBinary(file, other, &read, &length), nullptr);
    EXPECT_EQ(FindProgramBinary(std::vector<uint8_t>{1, 2, 3}, digest, &read, &length), nullptr);
}
