// A frame of material passes on the OpenGL ES device beside the same work
// set directly through the device:
//   MaterialFrame  1,000 Material::SetPass and DrawBuffers calls over four
//                  materials on one shader, one colour changed per material
//                  per frame; beside the pass's own GPU program, its value
//                  layout filled from each material's sheet once per frame,
//                  and its four state objects, set per draw with
//                  SetShadersThreadable and the state setters, then the same
//                  DrawBuffers. Each frame ends in glFinish; each side draws
//                  a block of frames, the first untimed.
// material_vs_direct is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Drops each message it is given, so log lines do not mix with the benchmark's results. Scene
// installs it and takes it out again at the end.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The "vp" text holds both stages, split by the VERTEX and FRAGMENT guards, and "fp" has only the
// header. That is why the direct side below has a single GPU program to set. Cull Off keeps the
// triangle's winding from mattering.
const std::string kShaderText = R"(Shader "Bench/Color" {
Properties { _Color ("Main", Color) = (1, 1, 1, 1) }
SubShader { Pass { Cull Off
Program "vp" { SubProgram "gles3 " { "!!GLES3
#ifdef VERTEX
#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform lowp vec4 _Color;
out lowp vec4 c;
void main() { c = _Color; }
#endif
" } }
Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
} } })";

// Owns everything a run needs: device, object model, a 64 by 64 colour target, one shader and four
// materials on it. Construction goes from the device upwards and destruction takes the device away
// near the end. If no device can be made, the other members stay null or empty and the destructor
// does nothing.
struct Scene
{
    Scene()
    {
        // Set before the device is created, so that Mesa sees it when it starts up. The last
        // argument, 0, leaves a value already in the environment untouched.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetConsoleHandler(&QuietConsole);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        CreateFileSystem();
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<Shader>(),
                            ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass)});
        // The names are set up only if nothing before this has done so.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        InstallShaderNameLookup();
        Shading::InitShaderRuntime();
        color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, 64, 64});
        shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        shader->SetScriptText(kShaderText.data(), kShaderText.size());
        // All four share one shader, so their passes differ in property values and not in program
        // or render state.
        for (int i = 0; i < 4; ++i)
            materials.push_back(Material::CreateMaterial(shader, 0));
    }
    ~Scene()
    {
        if (device == nullptr)
            return;
        // The back buffer is made the target again first, so the colour surface is no longer in
        // use when it is destroyed.
        GfxRenderTargetSetup back;
        back.color[0] = device->GetBackBufferColorSurface();
        back.depth = device->GetBackBufferDepthSurface();
        back.colorCount = 1;
        back.cubemapFace = -1;
        device->SetRenderTargets(back);
        device->DestroyRenderSurface(color);
        Shader::CleanupShaderSystem();
        TearDownObjectModel();
        DestroyShaderPassContext();
        DestroyFileSystem();
        // The global pointer is cleared before the delete, so that it never refers to a destroyed
        // device. The systems taken down above go while the device still exists.
        SetGfxDevice(nullptr);
        ORVEX_DELETE(kMemGfxDevice, device);
        SetConsoleHandler(nullptr);
    }
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceBase* color = nullptr;
    Shader* shader = nullptr;
    std::vector<Material*> materials;
};

void MaterialFrame(benchmark::State& state)
{
    Scene scene;
    GfxDeviceGLES* device = scene.device;
    // The device test must stay first: without a device scene.shader is null, and the short
    // circuit keeps it from being dereferenced.
    if (device == nullptr || !scene.shader->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device or the shader did not build");
        return;
    }
    ShaderPassContext& context = *GetShaderPassContext();
    const FastPropertyName colorName("_Color");
    // Applied once before any timing. The bindings returned here supply the input map used by the
    // draws of both sides, and null means the pass could not be set.
    const VertexChannelBindings* bindings = scene.materials[0]->SetPass(0, context);
    Shading::Pass* pass = scene.shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    Shading::PassState& passState = pass->GetState();
    Shading::Program* vertexProgram = passState.GetProgram(1);
    if (bindings == nullptr || vertexProgram == nullptr || vertexProgram->GetSubProgramCount() == 0 ||
        passState.GetStateObjectCount() == 0)
    {
        state.SkipWithError("the pass did not apply");
        return;
    }
    Shading::SubProgram& subProgram = *vertexProgram->GetSubProgramAt(0);
    const GpuProgramParameters& parameters = subProgram.GetParameters();
    const Shading::PassState::StateObjects& states = passState.GetStateObjectsAt(0);

    // Three vertices of three floats, 36 bytes in all, hence the stride of 12 in the stream below
    // and the count of 3 in the draw range.
    const float positions[] = {-0.1f, -0.1f, 0.0f, 0.1f, -0.1f, 0.0f, -0.1f, 0.1f, 0.0f};
    VertexBuffer* vertices = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(vertices, 0, 0, sizeof(positions), positions, 0);
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const VertexStreamSource stream{vertices, 12};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    const ShaderInputMap inputs = bindings->ToInputMap();

    constexpr int kDraws = 1000;
    constexpr int kMaterials = 4;
    // One buffer per material, allocated once and refilled each frame, so the direct draws only
    // pick a pointer and the timed frames allocate nothing here.
    std::vector<std::vector<uint8_t>> values(kMaterials, std::vector<uint8_t>(size_t(parameters.GetValuesSize()) + 16));
    const GLEntryPoints& gl = device->GetApi().gl;
    double materialSeconds = 0.0, directSeconds = 0.0;
    int frameNumber = 0;
    // The frame number moves the shade on, so a material's colour differs from the one it had in
    // the frame before. With frameNumber 255 and index 2, 257 % 256 is 1 and the shade is 1/255.
    auto recolor = [&](Material& material, int index)
    {
        const float shade = float((frameNumber + index) % 256) / 255.0f;
        material.SetColor(colorName, ColorRGBAf(shade, 0.5f, 1.0f - shade, 1.0f));
    };
    auto materialFrame = [&](bool timed)
    {
        const Clock::time_point a = Clock::now();
        for (int m = 0; m < kMaterials; ++m)
            recolor(*scene.materials[size_t(m)], m);
        // Materials rotate 0, 1, 2, 3, 0 and so on, so neighbouring draws never share one and each
        // gets 250 of the 1,000 draws.
        for (int i = 0; i < kDraws; ++i)
        {
            const VertexChannelBindings* channels = scene.materials[size_t(i % kMaterials)]->SetPass(0, context);
            if (channels != nullptr)
                device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, inputs);
        }
        // Waits until the GL has finished the frame's commands, so their cost falls inside this
        // frame's time and does not spill into the next.
        gl.glFinish();
        if (timed)
            materialSeconds += Seconds(a, Clock::now());
        ++frameNumber;
    };
    // Only slot 1 is filled; the remaining slots are null through aggregate initialisation. The
    // streams array in directFrame must follow the same slot order.
    GpuProgram* programs[kShaderStageCount] = {nullptr, subProgram.GetGpuProgram()};
    const GpuProgramParameters* parameterSets[kShaderStageCount] = {nullptr, &parameters};
    // Recolours the materials just as materialFrame does, so SetColor costs both sides the same.
    // Values are then prepared 4 times per frame, whereas the material side calls SetPass 1,000
    // times; the ratio shows what that adds.
    auto directFrame = [&](bool timed)
    {
        const Clock::time_point a = Clock::now();
        for (int m = 0; m < kMaterials; ++m)
        {
            recolor(*scene.materials[size_t(m)], m);
            uint8_t* start = values[size_t(m)].data();
            parameters.PrepareValues(scene.materials[size_t(m)]->GetPropertySheet(), &context, start, start, nullptr,
                                     nullptr);
        }
        for (int i = 0; i < kDraws; ++i)
        {
            const uint8_t* streams[kShaderStageCount] = {nullptr, values[size_t(i % kMaterials)].data()};
            device->SetShadersThreadable(programs, parameterSets, streams);
            device->SetBlendState(states.blend);
            device->SetDepthState(states.depth);
            device->SetRasterState(states.raster);
            device->SetStencilState(states.stencil, 0);
            device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, inputs);
        }
        gl.glFinish();
        if (timed)
            directSeconds += Seconds(a, Clock::now());
        ++frameNumber;
    };
    constexpr int kTimedFrames = 4;
    for (auto _ : state)
    {
        // The bound is inclusive: frames 0 to 4 are drawn, and frame 0 is passed as untimed,
        // leaving four that count. EndFrame lies outside the clock on both sides.
        for (int frame = 0; frame <= kTimedFrames; ++frame)
        {
            materialFrame(frame > 0);
            device->EndFrame();
        }
        // Called between the two blocks, so the untimed first frame of the next block takes up the
        // work of setting state afresh.
        device->InvalidateState();
        for (int frame = 0; frame <= kTimedFrames; ++frame)
        {
            directFrame(frame > 0);
            device->EndFrame();
        }
        device->InvalidateState();
    }
    // Counts timed frames only: 10 iterations give 40 frames, so 0.2 s in total is reported as 5
    // ms per frame.
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["material_ms"] = materialSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["material_vs_direct"] = directSeconds > 0.0 ? materialSeconds / directSeconds : 0.0;
    // Has to happen before the function returns, because scene's destructor then deletes the
    // device.
    device->DeleteVertexBuffer(vertices);
}
// The benchmark's own time spans both blocks and their untimed frames; the comparison is in the
// counters.
BENCHMARK(MaterialFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
