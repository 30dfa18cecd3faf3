// A 65,000-vertex mesh (position, normal, uv0: 32 bytes a vertex):
//   Upload      its vertex data re-uploaded through the mesh and the OpenGL
//               ES device, beside glBufferData of the same bytes into one
//               buffer; each side ends in glFinish.
//   Decompress  CompressedMesh::Decompress of its low-compression form
//               beside a plain loop reading the same bit fields into the
//               same interleaved layout (normals with their z).
// engine_vs_reference is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// 260 times 250, and below 65,536, so every vertex number fits the 16-bit indices that MakeBigMesh
// builds and Decompress reads back.
constexpr int kVertices = 65000;

// Drops each message it is given, so that console output costs the timed code nothing while a
// World exists.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The library may call a benchmark function several times with different iteration counts, so each
// call builds a World and the destructor puts the global settings back.
struct World
{
    World()
    {
        // Set before the device is created, so that Mesa can see it when it starts. The final 0
        // keeps a value the environment already has.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetConsoleHandler(&QuietConsole);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Mesh>()});
    }
    // Objects go first, while the device is still installed. The global device pointer is then
    // cleared before the device is deleted, so it never points at freed memory.
    ~World()
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        if (device != nullptr)
            ORVEX_DELETE(kMemGfxDevice, device);
        SetSelectedRenderingAPIOverride(-1);
        SetConsoleHandler(nullptr);
    }
    GfxDeviceGLES* device = nullptr;
};

// A wavy grid of 260 x 250 vertices.
Mesh* MakeBigMesh()
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<float> uv(size_t(kVertices) * 2);
    for (int i = 0; i < kVertices; ++i)
    {
        // Column and row of vertex i: vertex 261 is column 1 of row 1.
        const float x = float(i % 260), z = float(i / 260);
        positions[size_t(i)] = Vector3f(x, std::sin(x * 0.1f) * std::cos(z * 0.1f), z);
        // The y of 1 keeps the length above zero, so the division is defined. Unit length also
        // matters to Decompress, whose plain loop rebuilds z from x and y.
        const Vector3f n(-0.1f * std::cos(x * 0.1f), 1.0f, 0.1f * std::sin(z * 0.1f));
        normals[size_t(i)] = n / Magnitude(n);
        uv[2 * size_t(i)] = x / 260.0f;
        uv[2 * size_t(i) + 1] = z / 250.0f;
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uv.data(), 2, size_t(kVertices));
    std::vector<uint16_t> indices;
    // Both loops stop one short so that c + 1 stays in the grid. The last cell (z 248, x 258) has
    // a = 64738 and c + 1 = 64999, the last vertex. The 249 x 259 cells give 386,946 indices.
    for (int z = 0; z + 1 < 250; ++z)
        for (int x = 0; x + 1 < 260; ++x)
        {
            // a is a corner of the cell and c the vertex one row on. The two triangles share the
            // edge from a + 1 to c and wind the same way.
            const uint16_t a = uint16_t(z * 260 + x), c = uint16_t((z + 1) * 260 + x);
            indices.insert(indices.end(), {a, c, uint16_t(a + 1), uint16_t(a + 1), c, uint16_t(c + 1)});
        }
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return mesh;
}

void Upload(benchmark::State& state)
{
    // Declared before the mesh is made, and so destroyed after the mesh is gone.
    World world;
    if (world.device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    Mesh* mesh = MakeBigMesh();
    // Keeps the first upload out of the timings, so that the loop measures repeated uploads only.
    mesh->UploadMeshData();
    const GLEntryPoints& gl = world.device->GetApi().gl;
    const VertexData& data = mesh->GetVertexData();
    GLuint plain = 0;
    gl.glGenBuffers(1, &plain);
    double engine = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        // Marks the vertex channels as changed on each pass, so that the upload has vertex data to
        // send again.
        mesh->SetChannelsDirty(kShaderChannelVertexMask, false);
        mesh->UploadMeshData();
        // Waits until GL has carried out the commands. Without it the clock would stop after
        // queueing, and work left over from the engine would be charged to the plain side.
        gl.glFinish();
        const Clock::time_point b = Clock::now();
        gl.glBindBuffer(GL_ARRAY_BUFFER, plain);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.GetDataSize()), data.GetDataPtr(), GL_STATIC_DRAW);
        gl.glFinish();
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
        // The raw glBindBuffer call went past the device, so whatever it remembers of the GL state
        // may be stale. This comes after the last clock reading and counts for neither side.
        world.device->InvalidateState();
    }
    state.counters["engine_ms"] = engine * 1e3 / double(state.iterations());
    state.counters["gl_ms"] = reference * 1e3 / double(state.iterations());
    // Below 1 the engine is the faster side.
    state.counters["engine_vs_reference"] = engine / reference;
    gl.glDeleteBuffers(1, &plain);
    DestroyObjectHighLevel(mesh);
}
BENCHMARK(Upload)->Unit(benchmark::kMillisecond);

// Reads count bits, at most 32, lowest bit first and across byte borders. For bytes B4 01, bit 5
// and count 6, the first turn takes the top three bits of B4 (5), the second the low three of 01
// (1, shifted by 3), which makes 13. A count of 0 reads no byte and gives 0.
uint32_t ReadBits(const uint8_t* bytes, uint64_t bit, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count;)
    {
        const int shift = int(bit & 7);
        const int take = std::min(8 - shift, count - i);
        value |= uint32_t((bytes[bit >> 3] >> shift) & ((1u << take) - 1u)) << i;
        bit += uint64_t(take);
        i += take;
    }
    return value;
}

// The float items of a packed vector into dst, itemsPerVertex a vertex,
// stride bytes apart.
void PlainFloats(const PackedFloatVector& v, uint32_t first, uint32_t vertices, int itemsPerVertex, uint8_t* dst,
                 size_t stride)
{
    const int bits = v.m_BitSize;
    // The largest code maps to m_Start + m_Range: with 8 bits, start -1 and range 2, code 0 gives
    // -1 and code 255 gives 1. Zero bits would divide by zero, so the scale is 0 and each item
    // equals m_Start. The 64-bit shift keeps 32 bits defined.
    const double scale = bits == 0 ? 0.0 : double(v.m_Range) / double((uint64_t(1) << bits) - 1);
    // first counts items, not vertices: vertex 10 of a three-item vector is item 30.
    uint64_t bit = uint64_t(first) * uint64_t(bits);
    for (uint32_t i = 0; i < vertices; ++i)
    {
        float* out = reinterpret_cast<float*>(dst + i * stride);
        for (int k = 0; k < itemsPerVertex; ++k, bit += uint64_t(bits))
            out[k] = float(double(v.m_Start) + scale * ReadBits(v.m_Data.data(), bit, bits));
    }
}

void Decompress(benchmark::State& state)
{
    World world;
    Mesh* mesh = MakeBigMesh();
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1);
    Mesh* target = Mesh::CreateMeshFromCode();
    std::vector<uint8_t> plain(size_t(kVertices) * 32);
    std::vector<uint16_t> indices(compressed.m_Triangles.GetNumItems());
    double engine = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        compressed.Decompress(*target);
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
        const Clock::time_point b = Clock::now();
        PlainFloats(compressed.m_Vertices, 0, kVertices, 3, plain.data(), 32);
        // Writes x and y at bytes 12 and 16 of each vertex and leaves byte 20 for the z worked out
        // below.
        PlainFloats(compressed.m_Normals, 0, kVertices, 2, plain.data() + 12, 32);
        for (int i = 0; i < kVertices; ++i)
        {
            float* n = reinterpret_cast<float*>(plain.data() + size_t(i) * 32 + 12);
            // A unit normal has z squared = 1 - x squared - y squared. Quantised x and y can push
            // this below zero, as 0.8 and 0.61 give -0.0121; z is then 0 rather than the NaN of a
            // negative root.
            const float zsq = 1.0f - n[0] * n[0] - n[1] * n[1];
            const float z = zsq >= 0.0f ? std::sqrt(zsq) : 0.0f;
            // The root loses the sign, so a separate item per normal holds it: nonzero means
            // positive z.
            n[2] = ReadBits(compressed.m_NormalSigns.m_Data.data(), uint64_t(i) * compressed.m_NormalSigns.m_BitSize,
                            compressed.m_NormalSigns.m_BitSize) != 0
                       ? z
                       : -z;
        }
        PlainFloats(compressed.m_UV, 0, kVertices, 2, plain.data() + 24, 32);
        const int bits = compressed.m_Triangles.m_BitSize;
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(ReadBits(compressed.m_Triangles.m_Data.data(), uint64_t(i) * bits, bits));
        benchmark::DoNotOptimize(plain.data());
        benchmark::DoNotOptimize(indices.data());
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
    }
    state.counters["engine_ms"] = engine * 1e3 / double(state.iterations());
    state.counters["plain_ms"] = reference * 1e3 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
    DestroyObjectHighLevel(target);
    DestroyObjectHighLevel(mesh);
}
BENCHMARK(Decompress)->Unit(benchmark::kMillisecond);
} // namespace
