// Batch drawing on the OpenGL ES device (Mesa software), each side ending
// in glFinish:
//   DynamicBatchCubes  1,000 cubes of 24 vertices (position, colour)
//                      through MeshRenderer::DynamicBatchRender, beside a
//                      plain loop transforming the same vertices into one
//                      buffer, uploading it and one glDrawElements.
//   SpriteFrame        1,000 quad sprites through
//                      SpriteRenderer::DynamicBatchRender, beside the same
//                      quads drawn from one prepared buffer.
// engine_vs_reference is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// All the vertices must stay within reach of 16-bit indices: 1,000 cubes of 24 make 24,000. With
// cubes, 2,730 objects (65,520 vertices) is the most that fits.
constexpr int kObjects = 1000;

// One text holds both stages, picked by the VERTEX and FRAGMENT defines. It has no uniforms, so
// World can set it with null values, and no matrix, so both sides must supply vertices already
// moved to their place.
constexpr char kProgram[] = "!!GLES3\n"
                            "#ifdef VERTEX\n#version 300 es\n"
                            "in highp vec4 in_POSITION0;\nin lowp vec4 in_COLOR0;\nout lowp vec4 c;\n"
                            "void main() { gl_Position = in_POSITION0 * 0.01; c = in_COLOR0; }\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n#version 300 es\n"
                            "in lowp vec4 c;\nout lowp vec4 color;\nvoid main() { color = c; }\n"
                            "#endif\n";

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// 16 bytes with no padding: three floats, then four colour bytes at offset 12. DrawPlain hands GL
// that layout by number, so a changed field needs a changed offset there.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
};

// Owns the device, the program and the plain buffers for one benchmark, and undoes the global
// settings when it goes. Each benchmark declares it first, so it is destroyed after the locals
// that point into it.
struct World
{
    World()
    {
        // Set before the device exists, so the driver sees it when it starts. The last argument 0
        // leaves a value already in the environment alone.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetConsoleHandler(&QuietConsole);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        SetGfxDevice(device);
        // Brought up before the device is tested, so the destructor can tear it down whether or
        // not a device was made.
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                            ClassOf<MeshFilter>(&MeshFilter::InitializeClass), ClassOf<Texture>(), ClassOf<Texture2D>(),
                            ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass),
                            ClassOf<SpriteRenderer>(&SpriteRenderer::InitializeClass, &SpriteRenderer::CleanupClass)});
        if (device == nullptr)
            return;
        // Besides the program, this fills outputs with the parameters used just below and the
        // channel bindings the benchmarks pass to DynamicBatchRender.
        program = device->CreateGpuProgram(kProgram, &outputs);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs.params.get()};
        const uint8_t* values[kShaderStageCount] = {};
        // Makes the program current in GL, which the query below depends on to find its GL name.
        device->SetShadersThreadable(programs, parameters, values);
        const GLEntryPoints& gl = device->GetApi().gl;
        GLint current = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        // GL answers -1 for an attribute the program doesn't have. The benchmarks test both slots
        // and skip, since DrawPlain casts them to unsigned.
        positionSlot = gl.glGetAttribLocation(GLuint(current), "in_POSITION0");
        colorSlot = gl.glGetAttribLocation(GLuint(current), "in_COLOR0");
        gl.glGenBuffers(1, &vertexBuffer);
        gl.glGenBuffers(1, &indexBuffer);
    }
    // GL objects and the program go first, while the device and its context are alive. The object
    // model follows with the device still set, and the device itself is deleted after the global
    // pointer to it is cleared.
    ~World()
    {
        if (device != nullptr)
        {
            const GLEntryPoints& gl = device->GetApi().gl;
            gl.glDeleteBuffers(1, &vertexBuffer);
            gl.glDeleteBuffers(1, &indexBuffer);
            delete program;
        }
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        if (device != nullptr)
            ORVEX_DELETE(kMemGfxDevice, device);
        SetSelectedRenderingAPIOverride(-1);
        SetConsoleHandler(nullptr);
    }

    // The reference draw: the vertices and indices uploaded to plain
    // buffers and drawn once.
    void DrawPlain(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices)
    {
        const GLEntryPoints& gl = device->GetApi().gl;
        // Binds no program, so it draws with the one the constructor made current. Leaving the
        // bound vertex array first keeps the attribute setup below out of an array that belongs to
        // the device.
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // New storage on each call lets the driver avoid waiting for an earlier draw that still
        // reads the old one. For the cubes it is 24,000 * 16 = 384,000 bytes.
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
        gl.glEnableVertexAttribArray(GLuint(positionSlot));
        gl.glVertexAttribPointer(GLuint(positionSlot), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.glEnableVertexAttribArray(GLuint(colorSlot));
        // GL_TRUE maps the bytes 0 to 255 onto 0 to 1, as the shader expects of a colour.
        gl.glVertexAttribPointer(GLuint(colorSlot), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                 reinterpret_cast<const void*>(12));
        gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        // Waits until the drawing is done; otherwise the caller's clock would just measure the
        // handing over of commands.
        gl.glFinish();
        // The calls above changed bindings without the device knowing. Dropping its cached state
        // makes it set them again, instead of skipping a bind it believes is still in place.
        device->InvalidateState();
    }

    GfxDeviceGLES* device = nullptr;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput outputs;
    GLint positionSlot = -1, colorSlot = -1;
    GLuint vertexBuffer = 0, indexBuffer = 0;
};

// Builds the mesh and fills the two vectors with the same data for the plain loop. Both must come
// in empty, because the indices count from the mesh's own first vertex. Corners aren't shared
// between faces, which gives 6 * 4 = 24 vertices and 36 indices.
Mesh* MakeCube(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices)
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    for (int face = 0; face < 6; ++face)
    {
        // Each pair of faces shares an axis, the even one on the negative side: face 5 is axis 2
        // at +1.
        const int axis = face / 2;
        const float side = face % 2 == 0 ? -1.0f : 1.0f;
        const uint16_t base = uint16_t(positions.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3];
            p[axis] = side;
            // The corner's two bits choose the signs on the other two axes. On face 5, corner 2
            // gives x = -1 and y = 1, so the point is (-1, 1, 1).
            p[(axis + 1) % 3] = corner & 1 ? 1.0f : -1.0f;
            p[(axis + 2) % 3] = corner & 2 ? 1.0f : -1.0f;
            positions.push_back(Vector3f(p[0], p[1], p[2]));
            // The largest values, 40 * 5 = 200 and 60 * 3 = 180, still fit a byte.
            colors.push_back(ColorRGBA32(uint8_t(40 * face), 200, uint8_t(60 * corner), 255));
            vertices.push_back(Vertex{p[0], p[1], p[2], {uint8_t(40 * face), 200, uint8_t(60 * corner), 255}});
        }
        for (uint16_t i : {0, 1, 3, 0, 3, 2})
            indices.push_back(uint16_t(base + i));
    }
    Mesh* mesh = Mesh::CreateMeshFromCode();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetColors32(colors.data(), colors.size());
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return mesh;
}

// Lays objects out 40 to a row, 3 apart, by the translation column alone: object 85 is in column 5
// of row 2, at x = -45 and y = -34. The cubes are 2 wide, so neighbours don't overlap.
BatchInstance Placed(BaseRenderer* renderer, int i)
{
    BatchInstance instance;
    instance.worldMatrix.SetIdentity();
    instance.worldMatrix.Get(0, 3) = float(i % 40) * 3.0f - 60.0f;
    instance.worldMatrix.Get(1, 3) = float(i / 40) * 3.0f - 40.0f;
    instance.renderer = renderer;
    instance.subsetIndex = 0;
    instance.transformType = 0;
    return instance;
}

void DynamicBatchCubes(benchmark::State& state)
{
    World world;
    // The device is tested first: without one the constructor returns early and the slots keep
    // their -1.
    if (world.device == nullptr || world.positionSlot < 0 || world.colorSlot < 0)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    std::vector<Vertex> cube;
    std::vector<uint16_t> cubeIndices;
    Mesh* mesh = MakeCube(cube, cubeIndices);
    std::vector<BatchInstance> instances;
    for (int i = 0; i < kObjects; ++i)
    {
        // The component names are a variable argument list, which the null pointer ends.
        GameObject* object = CreateGameObjectWithComponents("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(object->FindComponent(kClassIDMeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
        instances.push_back(Placed(static_cast<MeshRenderer*>(object->FindComponent(kClassIDMeshRenderer)), i));
    }
    const VertexChannelBindings& channels = *world.outputs.channels;
    // Sized once for 24,000 vertices and 36,000 indices, so the timed loop only overwrites them
    // and never allocates.
    std::vector<Vertex> plain(cube.size() * kObjects);
    std::vector<uint16_t> plainIndices(cubeIndices.size() * kObjects);
    double engine = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        // One call covers the whole array: the first instance's renderer is just the one it is
        // made through.
        instances[0].renderer->DynamicBatchRender(instances.data(), kObjects, channels, true);
        world.device->GetApi().gl.glFinish();
        const Clock::time_point b = Clock::now();
        // The same work by hand: every vertex moved into one buffer, the
        // indices rebased, one draw.
        for (int i = 0; i < kObjects; ++i)
        {
            const Matrix4x4f& m = instances[size_t(i)].worldMatrix;
            Vertex* out = plain.data() + size_t(i) * cube.size();
            for (size_t v = 0; v < cube.size(); ++v)
            {
                const Vector3f p = m.MultiplyPoint3(Vector3f(cube[v].x, cube[v].y, cube[v].z));
                out[v] = Vertex{p.x, p.y, p.z, {cube[v].rgba[0], cube[v].rgba[1], cube[v].rgba[2], cube[v].rgba[3]}};
            }
            uint16_t* indices = plainIndices.data() + size_t(i) * cubeIndices.size();
            // Cube 2 starts at vertex 48, so its local index 3 becomes 51.
            const uint16_t base = uint16_t(size_t(i) * cube.size());
            for (size_t k = 0; k < cubeIndices.size(); ++k)
                indices[k] = uint16_t(cubeIndices[k] + base);
        }
        // Ends in its own glFinish, so both spans close on finished drawing. The upload is part of
        // the reference time too.
        world.DrawPlain(plain, plainIndices);
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
        // A frame's end lets the buffers drawn from come back to the pool.
        world.device->EndFrame();
        world.device->ResetDynamicVBOFrame();
    }
    state.counters["engine_ms"] = engine * 1e3 / double(state.iterations());
    state.counters["plain_ms"] = reference * 1e3 / double(state.iterations());
    // Above 1 means the engine's path took longer than the plain loop.
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(DynamicBatchCubes)->Unit(benchmark::kMillisecond);

void SpriteFrame(benchmark::State& state)
{
    World world;
    if (world.device == nullptr || world.positionSlot < 0 || world.colorSlot < 0)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    Sprite* sprite = static_cast<Sprite*>(Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectInsertLocked));
    sprite->Reset();
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.vertices.resize(4);
    // The low bit of v is x and the high bit is y, so vertex 3 is (1, 1). The index order below
    // splits the unit quad along its diagonal from 0 to 3.
    for (int v = 0; v < 4; ++v)
        rd.vertices[size_t(v)].pos = Vector3f(float(v & 1), float(v >> 1), 0.0f);
    rd.indices = {0, 1, 3, 0, 3, 2};
    std::vector<BatchInstance> instances;
    for (int i = 0; i < kObjects; ++i)
    {
        GameObject* object = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
        auto* renderer = static_cast<SpriteRenderer*>(object->FindComponent(kClassIDSpriteRenderer));
        // All the renderers share one sprite and differ only in their placement.
        renderer->SetSprite(PPtr<Sprite>(sprite));
        instances.push_back(Placed(renderer, i));
    }
    // The prepared buffer: the same quads placed and tinted once.
    std::vector<Vertex> prepared;
    std::vector<uint16_t> preparedIndices;
    for (int i = 0; i < kObjects; ++i)
    {
        // Taken before the quad is added, so it is the quad's first vertex: 8 for sprite 2. The
        // last quad starts at 3,996, well within 16 bits.
        const uint16_t base = uint16_t(prepared.size());
        for (const SpriteVertex& v : rd.vertices)
        {
            const Vector3f p = instances[size_t(i)].worldMatrix.MultiplyPoint3(v.pos);
            prepared.push_back(Vertex{p.x, p.y, p.z, {255, 255, 255, 255}});
        }
        for (uint16_t index : rd.indices)
            preparedIndices.push_back(uint16_t(base + index));
    }
    const VertexChannelBindings& channels = *world.outputs.channels;
    // One untimed frame of each: the driver compiles its shader variants on
    // a first draw, and whichever side draws first would pay for both.
    instances[0].renderer->DynamicBatchRender(instances.data(), kObjects, channels, true);
    world.device->GetApi().gl.glFinish();
    world.DrawPlain(prepared, preparedIndices);
    // Closes the untimed frame as the loop closes its own, so the first timed pass starts from the
    // same state as the later ones.
    world.device->EndFrame();
    world.device->ResetDynamicVBOFrame();
    double engine = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        instances[0].renderer->DynamicBatchRender(instances.data(), kObjects, channels, true);
        world.device->GetApi().gl.glFinish();
        const Clock::time_point b = Clock::now();
        // The vertices were placed before the loop, so this side pays for the upload and the draw
        // but not for transforming. The engine's side does its batching anew in each iteration.
        world.DrawPlain(prepared, preparedIndices);
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
        // A frame's end lets the buffers drawn from come back to the pool.
        world.device->EndFrame();
        world.device->ResetDynamicVBOFrame();
    }
    state.counters["engine_ms"] = engine * 1e3 / double(state.iterations());
    state.counters["prepared_ms"] = reference * 1e3 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(SpriteFrame)->Unit(benchmark::kMillisecond);
} // namespace
