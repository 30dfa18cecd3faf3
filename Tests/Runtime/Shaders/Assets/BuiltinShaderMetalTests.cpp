// The built-in shaders' Metal programs as the Metal device reads them: the
// layer's library finds the entry point of the program's stage, the
// constants sit in buffer 0 and every texture the sub-program names is an
// argument of the function; the shaders the engine sample draws with carry
// a Metal vertex and fragment program in every pass.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Platform/Metal/GpuLayer.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace
{
constexpr int kRendererMetal = 16;

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The texts the Metal device would be handed, with the pass they are of.
struct MetalPassPrograms
{
    std::string shader;
    const Shading::ParserSubProgram* vertex = nullptr;
    const Shading::ParserSubProgram* fragment = nullptr;
};

const Shading::ParserSubProgram* FindMetal(const Shading::ParserProgram* program, const char* tag)
{
    if (program == nullptr)
        return nullptr;
    for (const auto& sub : program->subPrograms)
        if (sub && sub->source.rfind(tag, 0) == 0)
            return sub.get();
    return nullptr;
}
} // namespace

TEST(BuiltinShaderMetalPrograms, EveryMetalTextCompilesWithTheBindingsTheDeviceReads)
{
    ShaderAssetEnvironment env;
    gpu::Device device;
    std::set<std::string> withMetal;
    int checked = 0;
    for (const BuiltinShaderText& builtin : GetBuiltinShaderTexts())
    {
        Shading::ShaderErrors errors;
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(builtin.text.data(), builtin.text.size(), kRendererMetal, errors);
        ASSERT_NE(parsed, nullptr) << builtin.fileName;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
                if (base->kind != Shading::kParserNormalPass)
                    continue;
                const auto& pass = static_cast<const Shading::ParserPass&>(*base);
                const Shading::ParserSubProgram* vertex = FindMetal(pass.programs[1].get(), "metal_vs");
                const Shading::ParserSubProgram* fragment = FindMetal(pass.programs[2].get(), "metal_fs");
                // A pass has both stages or neither: a lone one makes no pipeline.
                EXPECT_EQ(vertex == nullptr, fragment == nullptr) << builtin.fileName;
                for (const Shading::ParserSubProgram* sub : {vertex, fragment})
                {
                    if (sub == nullptr)
                        continue;
                    withMetal.insert(builtin.fileName);
                    const bool isVertex = sub == vertex;
                    // The device skips the tag and the line break after it.
                    gpu::Error error;
                    gpu::Ref<gpu::Library> library = device.NewLibraryWithSource(sub->source.substr(9), &error);
                    ASSERT_NE(library, nullptr) << builtin.fileName << ": " << error.reason;
                    gpu::Ref<gpu::Function> function = library->NewFunction("xlatMtlMain");
                    ASSERT_NE(function, nullptr) << builtin.fileName;
                    EXPECT_EQ(function->Stage(), isVertex ? "vertex" : "fragment") << builtin.fileName;
                    if (!sub->constantBuffers.empty())
                    {
                        EXPECT_TRUE(Contains(function->bufferIndices, 0)) << builtin.fileName << " constants";
                    }
                    for (const Shading::ParserTextureParam& texture : sub->textureParams)
                    {
                        EXPECT_TRUE(Contains(function->textureIndices, texture.index))
                            << builtin.fileName << " " << texture.name;
                        EXPECT_TRUE(Contains(function->samplerIndices, texture.samplerIndex))
                            << builtin.fileName << " " << texture.name;
                    }
                    ++checked;
                }
            }
    }
    EXPECT_GT(checked, 0);
    // The shaders the engine sample's frame draws with.
    for (const char* file : {"Internal-ErrorShader.shader", "Sprites-Default.shader", "Normal-VertexLit.shader",
                             "Normal-Diffuse.shader", "Internal-GUITextureClipText.shader", "UI-Default.shader"})
        EXPECT_EQ(withMetal.count(file), 1u) << file;
}

TEST(BuiltinShaderMetalPrograms, TheSampleShadersHaveAMetalProgramInEveryPass)
{
    ShaderAssetEnvironment env;
    for (const BuiltinShaderText& builtin : GetBuiltinShaderTexts())
    {
        const std::string file(builtin.fileName);
        if (file != "Internal-ErrorShader.shader" && file != "Sprites-Default.shader" &&
            file != "Normal-VertexLit.shader" && file != "Normal-Diffuse.shader" &&
            file != "Internal-GUITextureClipText.shader" && file != "UI-Default.shader")
            continue;
        Shading::ShaderErrors errors;
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(builtin.text.data(), builtin.text.size(), kRendererMetal, errors);
        ASSERT_NE(parsed, nullptr) << file;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
                if (base->kind != Shading::kParserNormalPass)
                    continue;
                const auto& pass = static_cast<const Shading::ParserPass&>(*base);
                EXPECT_NE(FindMetal(pass.programs[1].get(), "metal_vs"), nullptr) << file;
                EXPECT_NE(FindMetal(pass.programs[2].get(), "metal_fs"), nullptr) << file;
            }
    }
}
