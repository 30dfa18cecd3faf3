// The built-in shaders' Metal programs as the Metal device reads them: the
// layer's library finds the entry point of the program's stage, the
// constants sit in buffer 0 and every texture the sub-program names is an
// argument of the function; the shaders the engine sample draws with carry
// a Metal vertex and fragment program in every pass, and materials on them
// draw on the Metal device as the null device lists the same calls.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Platform/Metal/GpuLayer.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestDisplay.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace
{
// Both parsing tests hand this to ParseShaderText, so they look at the sub-programs of one and the
// same renderer.
constexpr int kRendererMetal = 16;

// Linear search that needs no order in the list. An empty list gives false, so a function without
// arguments of a kind fails the binding check for it.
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

// Returns the first sub-program whose source begins with the tag, or null when the stage has no
// program or no match. The pointer is borrowed from the parsed shader, which must stay alive while
// the result is in use.
const Shading::ParserSubProgram* FindMetal(const Shading::ParserProgram* program, const char* tag)
{
    if (program == nullptr)
        return nullptr;
    // rfind with position 0 can match at the very start and nowhere else, so a tag that turns up
    // later in the text does not count. Empty entries are skipped.
    for (const auto& sub : program->subPrograms)
        if (sub && sub->source.rfind(tag, 0) == 0)
            return sub.get();
    return nullptr;
}
} // namespace

TEST(BuiltinShaderMetalPrograms, EveryMetalTextCompilesWithTheBindingsTheDeviceReads)
{
    ShaderAssetEnvironment env;
    // The texts go straight to a bare gpu::Device, so this test covers the compile and the
    // argument tables without a GfxDevice taking part.
    gpu::Device device;
    std::set<std::string> withMetal;
    int checked = 0;
    for (const BuiltinShaderText& builtin : GetBuiltinShaderTexts())
    {
        Shading::ShaderErrors errors;
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(builtin.text.data(), builtin.text.size(), kRendererMetal, errors);
        // A failed ASSERT leaves the whole test, because the loops below dereference the result.
        // The EXPECTs further down let the remaining shaders be checked too.
        ASSERT_NE(parsed, nullptr) << builtin.fileName;
        for (const auto& subShader : parsed->subShaders)
            for (const auto& base : subShader->passes)
            {
                // The kind has to be tested before the downcast, since the static_cast to
                // ParserPass does no check of its own.
                if (base->kind != Shading::kParserNormalPass)
                    continue;
                const auto& pass = static_cast<const Shading::ParserPass&>(*base);
                // Slot 1 of programs holds the vertex stage and slot 2 the fragment stage. Either
                // may be empty, which FindMetal reports as null.
                const Shading::ParserSubProgram* vertex = FindMetal(pass.programs[1].get(), "metal_vs");
                const Shading::ParserSubProgram* fragment = FindMetal(pass.programs[2].get(), "metal_fs");
                // A pass has both stages or neither: a lone one makes no pipeline.
                EXPECT_EQ(vertex == nullptr, fragment == nullptr) << builtin.fileName;
                for (const Shading::ParserSubProgram* sub : {vertex, fragment})
                {
                    if (sub == nullptr)
                        continue;
                    withMetal.insert(builtin.fileName);
                    // The loop visits the two pointers by value, so comparing with vertex tells
                    // the stage. Null ones have been skipped by now, so a missing vertex program
                    // cannot be mistaken for a fragment one.
                    const bool isVertex = sub == vertex;
                    // The device skips the tag and the line break after it.
                    gpu::Error error;
                    // Both tags are eight characters long, so 8 + 1 for the line break gives 9 for
                    // either stage. A tag of another length would need another offset.
                    gpu::Ref<gpu::Library> library = device.NewLibraryWithSource(sub->source.substr(9), &error);
                    ASSERT_NE(library, nullptr) << builtin.fileName << ": " << error.reason;
                    gpu::Ref<gpu::Function> function = library->NewFunction("xlatMtlMain");
                    ASSERT_NE(function, nullptr) << builtin.fileName;
                    EXPECT_EQ(function->Stage(), isVertex ? "vertex" : "fragment") << builtin.fileName;
                    // A program that declares no constants need not have a buffer argument, so
                    // index 0 is demanded just when the parser found a constant buffer.
                    if (!sub->constantBuffers.empty())
                    {
                        EXPECT_TRUE(Contains(function->bufferIndices, 0)) << builtin.fileName << " constants";
                    }
                    for (const Shading::ParserTextureParam& texture : sub->textureParams)
                    {
                        // Texture and sampler are looked up apart because the parser gives each
                        // its own index, and the two numbers may differ.
                        EXPECT_TRUE(Contains(function->textureIndices, texture.index))
                            << builtin.fileName << " " << texture.name;
                        EXPECT_TRUE(Contains(function->samplerIndices, texture.samplerIndex))
                            << builtin.fileName << " " << texture.name;
                    }
                    ++checked;
                }
            }
    }
    // Without this the test would pass when no Metal text was found, as the checks above would
    // simply not run.
    EXPECT_GT(checked, 0);
    // The shaders the engine sample's frame draws with.
    for (const char* file : {"Internal-ErrorShader.shader", "Sprites-Default.shader", "Normal-VertexLit.shader",
                             "Normal-Diffuse.shader", "Internal-GUITextureClipText.shader", "UI-Default.shader"})
        EXPECT_EQ(withMetal.count(file), 1u) << file;
}

// Stricter than the pairing check of the test above. A shader with Metal programs in its first
// pass and none in its second passes there, since null equals null, but fails here.
TEST(BuiltinShaderMetalPrograms, TheSampleShadersHaveAMetalProgramInEveryPass)
{
    ShaderAssetEnvironment env;
    for (const BuiltinShaderText& builtin : GetBuiltinShaderTexts())
    {
        const std::string file(builtin.fileName);
        // Files outside the list are passed over. That each listed file is among the built-ins is
        // established by the withMetal counts in the test above, not here.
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

namespace
{
// The shaders the engine sample's frame draws with, in the frame's order.
const char* const kSampleShaderFiles[] = {"Normal-Diffuse.shader",       "Normal-VertexLit.shader",
                                          "Internal-ErrorShader.shader", "Sprites-Default.shader",
                                          "UI-Default.shader",           "Internal-GUITextureClipText.shader"};

// One draw as both devices see it: the vertex range and the primitive.
struct SampleDraw
{
    // The two devices record the primitive in different forms, so both are reduced to this yes or
    // no before they are compared.
    bool triangles = false;
    int32_t first = 0;
    int32_t count = 0;
    // Member by member equality, which lets EXPECT_EQ compare whole vectors of draws, order
    // included.
    bool operator==(const SampleDraw&) const = default;
};

// Lets the test framework print a mismatch readably: first 4 with count 7 comes out as "triangles
// 4+7".
std::ostream& operator<<(std::ostream& out, const SampleDraw& draw)
{
    return out << (draw.triangles ? "triangles " : "other ") << draw.first << "+" << draw.count;
}

// The passes of a material on each sample shader (all, or those listed),
// each drawn with a vertex range of its own so the order shows; the passes
// the device set.
std::vector<std::string> DrawSampleMaterials(GfxDevice& device, VertexBuffer* buffer, VertexDeclaration* declaration,
                                             const std::vector<std::string>* only = nullptr)
{
    std::vector<std::string> drawn;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    // Counts the passes drawn, not those visited: it moves on after a draw, so a skipped pass
    // leaves no gap. Both devices therefore give the same pass the same range as long as they draw
    // the same list.
    int first = 0;
    for (const char* file : kSampleShaderFiles)
    {
        Shader* shader = ShaderAssetEnvironment::MakeShader(std::string(FindBuiltinShaderText(file)));
        Material* material = Material::CreateMaterial(shader, 0);
        // The null test comes first in the condition, so a material that could not be made draws
        // nothing and its passes are missing from the returned list.
        for (int pass = 0; material != nullptr && pass < material->GetPassCount(); ++pass)
        {
            const std::string name = std::string(file) + " pass " + std::to_string(pass);
            // Filtering happens before SetPass, so a pass that is left out neither touches the
            // device state nor uses up a range.
            if (only != nullptr && std::find(only->begin(), only->end(), name) == only->end())
                continue;
            // Null means the pass was not set. It is then neither drawn nor named in the result,
            // which is how the null device's run tells the Metal run what to leave out.
            const VertexChannelBindings* bindings = material->SetPass(pass, *GetShaderPassContext());
            if (bindings == nullptr)
                continue;
            // The stride is three floats of four bytes, matching the positions the Metal run
            // uploads.
            const VertexStreamSource stream{buffer, 12};
            // The start and the count both grow with each draw. The third one has first = 2 and
            // count 3 + 2 = 5, so a swapped, lost or repeated draw shows in the comparison.
            const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, first, 3 + first, 1};
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, bindings->ToInputMap());
            drawn.push_back(name);
            ++first;
        }
    }
    return drawn;
}
} // namespace

// The null device has to run first, because the list of passes it set filters the Metal run. The
// results are copied into vectors outside both blocks, so they outlive the devices.
TEST(BuiltinShaderMetalPrograms, TheSampleMaterialsDrawOnMetalAsTheNullDeviceListsThem)
{
    std::vector<std::string> nullPasses, metalPasses;
    std::vector<SampleDraw> listed, journal;
    {
        GfxDeviceNull null;
        null.SetKeepsDrawList(true);
        // Declared after the device it points to, so it is destroyed before it.
        ShaderAssetEnvironment env(&null);
        ASSERT_TRUE(env.LoadBuiltins());
        null.BeginFrame();
        // No buffer or declaration is passed, since this run needs just the recorded ranges and
        // topology.
        nullPasses = DrawSampleMaterials(null, nullptr, nullptr);
        null.EndFrame();
        null.PresentFrame();
        for (const NullDrawRecord& record : null.GetLastFrameDrawList())
            listed.push_back({record.topology == kPrimitiveTriangles, record.start, record.count});
    }
    {
        MetalTestDisplay display;
        display.Open(64, 64);
        std::unique_ptr<GfxDevice> device(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        {
            // The inner block ends the environment's life while the device still exists. The
            // global device pointer is cleared after that, then the device is destroyed and the
            // display closed.
            ShaderAssetEnvironment env(device.get());
            ASSERT_TRUE(env.LoadBuiltins());
            BeginFrameRenderingMetal(&display.color, &display.depth);
            device->BeginFrame();
            VertexBuffer* buffer = device->CreateVertexBuffer();
            // Room for 64 vertices. Draw n reads from n for n + 3 vertices and so ends at 2n + 3,
            // which fits up to n = 30, ending at 63. More passes than that need a larger buffer.
            const std::vector<float> positions(3 * 64, 0.25f);
            device->UpdateVertexBuffer(buffer, 0, 0, int(positions.size() * 4), positions.data(), 0);
            ChannelInfoLayout layout{};
            layout.channels[0] = ChannelInfo{0, 0, 0, 3};
            // The null device sets no vertex-lit shadow-caster pass (its
            // selection falls to the error shader): the same calls are the
            // passes it set.
            metalPasses = DrawSampleMaterials(*device, buffer, device->GetVertexDeclaration(layout), &nullPasses);
            // Taken while the frame is open and held by a reference, so that its encoders can
            // still be read after PresentFrame.
            gpu::Ref<gpu::CommandBuffer> frame = GetCommandBufferMetal();
            ASSERT_NE(frame, nullptr);
            device->EndFrame();
            device->PresentFrame();
            // For a DrawPrimitives command the first vertex is in index and the vertex count in
            // offset. The primitive type is in the low four bits of mode, so the mask is needed
            // before comparing.
            for (const gpu::Ref<gpu::RenderEncoder>& encoder : frame->RenderEncoders())
                for (const gpu::RenderCommand& command : encoder->Commands())
                    if (command.call == gpu::RenderCall::DrawPrimitives)
                        journal.push_back({(command.mode & 0x0F) == uint8_t(gpu::PrimitiveType::Triangle),
                                           command.index, int32_t(command.offset)});
            device->DeleteVertexBuffer(buffer);
        }
        SetGfxDevice(nullptr);
        device.reset();
        display.Close();
    }
    // The Metal run was limited to nullPasses, so equality shows that Metal set each of those
    // passes. It says nothing of further passes Metal might accept.
    EXPECT_EQ(metalPasses, nullPasses);
    // Six files plus five makes at least 11 draws, so two empty or very short lists cannot pass as
    // equal.
    EXPECT_GE(listed.size(), std::size(kSampleShaderFiles) + 5) << "every shader, the diffuse shader's five passes";
    EXPECT_EQ(journal, listed);
}

TEST(BuiltinShaderMetalPrograms, TheDeviceWritesTheMatrixAndColourWhereTheMetalTextsReadThem)
{
    MetalTestDisplay display;
    display.Open(64, 64);
    std::unique_ptr<GfxDevice> device(CreateMetalGfxDevice());
    ASSERT_NE(device, nullptr);
    {
        ShaderAssetEnvironment env(device.get());
        ASSERT_TRUE(env.LoadBuiltins());
        BeginFrameRenderingMetal(&display.color, &display.depth);
        device->BeginFrame();
        Matrix4x4f world, identity;
        identity.SetIdentity();
        // An identity equals its transpose. The three different values in the last column make the
        // matrix asymmetric, so swapped rows and columns would show.
        world.SetIdentity();
        world.Get(0, 3) = 1.0f;
        world.Get(1, 3) = 2.0f;
        world.Get(2, 3) = 3.0f;
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
        device->SetWorldMatrix(world);
        Shader* shader = ShaderAssetEnvironment::MakeShader(
            std::string(FindBuiltinShaderText("Internal-GUITextureClipText.shader")));
        Material* material = Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
        // Four different channel values make a changed order visible. The colour is set before
        // SetPass, which applies the material's values for the draw.
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
        ASSERT_NE(bindings, nullptr);
        VertexBuffer* buffer = device->CreateVertexBuffer();
        const std::vector<float> positions(9, 0.5f);
        device->UpdateVertexBuffer(buffer, 0, 0, int(positions.size() * 4), positions.data(), 0);
        ChannelInfoLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        const VertexStreamSource stream{buffer, 12};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            bindings->ToInputMap());
        // The projection is read back from the device instead of assuming the identity set above,
        // so any adjustment the device makes is part of the expectation. The view is the identity
        // and drops out of the product.
        Matrix4x4f expected = device->GetDeviceProjectionMatrix();
        expected.MultiplyAssign(world);
        gpu::Ref<gpu::CommandBuffer> frame = GetCommandBufferMetal();
        ASSERT_NE(frame, nullptr);
        device->EndFrame();
        device->PresentFrame();

        // The constants bound at index 0 of each stage before the draw.
        const gpu::RenderCommand* vertexConstants = nullptr;
        // Both pointers refer to commands kept by the frame's encoders, so frame must be held
        // until the bytes have been copied.
        const gpu::RenderCommand* fragmentConstants = nullptr;
        bool drew = false;
        for (const gpu::Ref<gpu::RenderEncoder>& encoder : frame->RenderEncoders())
            for (const gpu::RenderCommand& command : encoder->Commands())
            {
                // A later bind at index 0 replaces an earlier one, so on reaching the draw the
                // pointers hold the binds closest before it.
                if (command.call == gpu::RenderCall::SetVertexBuffer && command.index == 0)
                    vertexConstants = &command;
                else if (command.call == gpu::RenderCall::SetFragmentBuffer && command.index == 0)
                    fragmentConstants = &command;
                else if (command.call == gpu::RenderCall::DrawPrimitives)
                {
                    drew = true;
                    break;
                }
            }
        ASSERT_TRUE(drew);
        // A bind may carry a null object, and bytesAt would then dereference it, so both the
        // command and its object are checked first.
        ASSERT_TRUE(vertexConstants != nullptr && vertexConstants->object != nullptr);
        ASSERT_TRUE(fragmentConstants != nullptr && fragmentConstants->object != nullptr);
        auto bytesAt = [](const gpu::RenderCommand& command)
        {
            auto* constants = static_cast<gpu::Buffer*>(const_cast<void*>(command.object));
            // The bind's offset is in bytes, hence the cast to uint8_t before adding it.
            return static_cast<const uint8_t*>(constants->Contents()) + command.offset;
        };
        float matrix[16], colour[4];
        // Copying from the very start of each stage's constants is itself the check of the layout:
        // the matrix must fill the first 64 bytes for the vertex stage and the colour the first 16
        // for the fragment stage.
        std::memcpy(matrix, bytesAt(*vertexConstants), sizeof(matrix));
        std::memcpy(colour, bytesAt(*fragmentConstants), sizeof(colour));
        // Elements are compared in the matrix's own storage order, so the device must write them
        // without transposing.
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(matrix[i], expected.GetPtr()[i]) << "MVP element " << i;
        EXPECT_FLOAT_EQ(colour[0], 0.25f);
        EXPECT_FLOAT_EQ(colour[1], 0.5f);
        EXPECT_FLOAT_EQ(colour[2], 0.75f);
        EXPECT_FLOAT_EQ(colour[3], 1.0f);
        // The buffer belongs to the device, so it is deleted before the device is reset below.
        device->DeleteVertexBuffer(buffer);
    }
    SetGfxDevice(nullptr);
    device.reset();
    display.Close();
}
