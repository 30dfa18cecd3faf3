// Canvas batch rebuilds and the geometry writer, each beside its
// reference: rebuilding the batches of 2,000 quads of 4 materials beside a
// plain sort by (depth, material, texture) and one copy of the vertices; the
// writer for 65,536 vertices beside a memcpy plus a matrix transform loop.
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Two function-local static fixtures feed four benchmarks, so set-up runs once, before any timed
// loop, and its data carries over from run to run. The first fixture holds the graphics device,
// brings up the object model and fills the list of quad instructions; the second adds a mesh, a
// two-entry job and output buffers, and needs the first in place before it can create that mesh.
// The batch pair counts quads as its items and the geometry pair counts vertices, so rates compare
// within a pair only.
constexpr int kQuads = 2000;
constexpr int kMaterials = 4;

struct World
{
    World()
    {
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>()});
        quad = Mesh::CreateMeshFromCode();
        const Vector3f positions[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
        quad->SetVertices(positions, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        quad->SetIndices(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        // Only the instance IDs of these meshes are used: the batch code needs distinct material
        // keys, not real materials.
        for (int m = 0; m < kMaterials; ++m)
            materials.push_back(Mesh::CreateMeshFromCode()->GetInstanceID());
        // A 50 x 40 grid of quads that overlap their neighbours a little, in
        // hierarchy order, materials cycling.
        for (int i = 0; i < kQuads; ++i)
        {
            CanvasInstruction in;
            in.materials[0] = materials[size_t(i % kMaterials)];
            in.subMeshes[0] = quad->GetSubMesh(0);
            in.subMeshCount = 1;
            // Texture follows the material's parity: materials 0 and 2 always get texture 1,
            // materials 1 and 3 texture 2. That makes four (material, texture) pairs, not eight.
            in.texture = uint32_t(1 + i % 2);
            in.SetMeshData(const_cast<SharedMeshData*>(&quad->GetSharedMeshData()));
            in.instructionIndex = i;
            in.toCanvas.SetIdentity();
            // Elements 12 and 13 are the x and y translation. Quad 51 lands at column 1, row 1, so
            // at (18, 18); with sides of 20 and a step of 18, neighbours overlap by 2.
            in.toCanvas[12] = float(i % 50) * 18.0f;
            in.toCanvas[13] = float(i / 50) * 18.0f;
            in.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(20, 20, 0));
            in.UpdateCanvasBounds();
            instructions.push_back(in);
        }
    }
    // Undoes the constructor in reverse. The buffers go while the device is still set, and the
    // instructions, which were given the quad's mesh data, go before the object model. The device
    // member itself outlives this body.
    ~World()
    {
        DestroyCanvasBuffers(data);
        instructions.clear();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }

    GfxDeviceNull device;
    Mesh* quad = nullptr;
    std::vector<int> materials;
    std::vector<CanvasInstruction> instructions;
    CanvasBatchData data;
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_CanvasRebuildBatches(benchmark::State& state)
{
    World& w = GetWorld();
    for (auto _ : state)
    {
        // Four vertices and six indices per quad give totals of 8,000 and 12,000. The batch data
        // is kept between iterations, so only the very first call starts from an empty one.
        UpdateBatches(w.data, kQuads, w.instructions.data(), 1, 4 * kQuads, 6 * kQuads);
        ForgetCanvasWriter(w.data);
        benchmark::DoNotOptimize(w.data.batches.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_CanvasRebuildBatches);

// The reference: sort the quads by (depth, material, texture) with depths
// known, and copy their four whole vertices once.
void BM_CanvasRebuildReference(benchmark::State& state)
{
    World& w = GetWorld();
    std::vector<CanvasDepthRecord> records(kQuads);
    std::vector<uint8_t> vertices(size_t(kQuads) * 4 * kCanvasVertexSize);
    // Four whole canvas vertices per quad, as the rebuild's output holds.
    std::vector<uint8_t> quadVertices(4 * kCanvasVertexSize, 1);
    const uint8_t* source = quadVertices.data();
    for (auto _ : state)
    {
        // Refilled in every iteration, inside the timing, because the sort below leaves the
        // records ordered and the next pass would otherwise sort sorted input. The depths cycle 0,
        // 1, 2 with i.
        for (int i = 0; i < kQuads; ++i)
            records[size_t(i)] = CanvasDepthRecord{i, (i * 7) % 3, w.instructions[size_t(i)].materials[0],
                                                   w.instructions[size_t(i)].texture};
        std::sort(records.begin(), records.end(), CanvasDepthLess);
        for (int i = 0; i < kQuads; ++i)
            std::memcpy(vertices.data() + size_t(i) * 4 * kCanvasVertexSize, source, 4 * kCanvasVertexSize);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_CanvasRebuildReference);

constexpr int kWriterQuads = 16384; // 65,536 vertices

struct WriterWorld
{
    WriterWorld()
    {
        // Brings up the device and object model before the mesh is made. As that static is
        // finished first, it is also destroyed after this one.
        GetWorld();
        mesh = Mesh::CreateMeshFromCode();
        // 65,536 vertices need two meshes of 32,768 (a mesh holds 65,535).
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int q = 0; q < kWriterQuads / 2; ++q)
        {
            const float x = float(q % 100), y = float(q / 100);
            // The last quad, 8,191, starts at vertex 32,764 and ends at 32,767, so the indices fit
            // 16 bits.
            const uint16_t b = uint16_t(4 * q);
            positions.insert(positions.end(), {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
        }
        mesh->SetVertices(positions.data(), positions.size());
        std::vector<Vector2f> uv(positions.size(), Vector2f(0.5f, 0.5f));
        mesh->SetUv(0, &uv[0].x, 2, uv.size());
        mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        Matrix4x4f m;
        m.SetIdentity();
        // Scales by 2 and moves x by 5: (1, 1, 0) becomes (7, 2, 0).
        m[0] = m[5] = m[10] = 2;
        m[12] = 5;
        // Both entries read the same mesh and differ only in their first vertex, 0 and 32,768,
        // which brings the total to 65,536.
        for (int half = 0; half < 2; ++half)
        {
            CanvasGeometryEntry e{};
            e.meshData = const_cast<SharedMeshData*>(&mesh->GetSharedMeshData());
            e.firstVertex = 0;
            e.vertexCount = uint32_t(positions.size());
            e.firstByte = 0;
            e.indexCount = uint32_t(indices.size());
            e.toCanvas = m;
            for (float& c : e.colour)
                c = 1;
            e.drawCallFirstVertex = uint32_t(half) * e.vertexCount;
            e.valid = 1;
            job.entries.push_back(e);
        }
        job.elementCount = 2;
        vertices.resize(size_t(kWriterQuads) * 4 * kCanvasVertexSize);
        out.resize(size_t(kWriterQuads) * 6);
    }
    Mesh* mesh = nullptr;
    CanvasSharedJob job;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> out;
};

WriterWorld& GetWriterWorld()
{
    static WriterWorld world;
    return world;
}

void BM_CanvasGeometryWriter(benchmark::State& state)
{
    WriterWorld& w = GetWriterWorld();
    for (auto _ : state)
    {
        // Both capacities are in bytes, hence the index count times 2.
        WriteCanvasGeometry(w.job, w.vertices.data(), uint32_t(w.vertices.size()), w.out.data(),
                            uint32_t(w.out.size() * 2), false);
        benchmark::DoNotOptimize(w.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWriterQuads * 4);
}
BENCHMARK(BM_CanvasGeometryWriter);

// The reference: the vertices copied whole, then every position
// transformed in place, and the indices copied.
void BM_CanvasGeometryReference(benchmark::State& state)
{
    WriterWorld& w = GetWriterWorld();
    const VertexData& data = w.mesh->GetVertexData();
    const uint8_t* source = data.GetDataPtr();
    const size_t half = size_t(data.GetVertexCount());
    const size_t stride = data.GetVertexSize();
    // Entry 0's matrix serves both halves, since both entries were given the same one.
    const Matrix4x4f& m = w.job.entries[0].toCanvas;
    const uint8_t* indices = w.mesh->GetIndexBuffer().data();
    for (auto _ : state)
    {
        for (int part = 0; part < 2; ++part)
        {
            uint8_t* out = w.vertices.data() + size_t(part) * half * kCanvasVertexSize;
            for (size_t v = 0; v < half; ++v)
            {
                float p[3];
                std::memcpy(p, source + v * stride, 12);
                float* o = reinterpret_cast<float*>(out + v * kCanvasVertexSize);
                // The cap keeps the copy, which starts 12 bytes in, from running past the end of
                // this output vertex.
                std::memcpy(o + 3, source + v * stride, std::min<size_t>(stride, kCanvasVertexSize - 12));
                o[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
                o[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
                o[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
            }
            // The element count doubles as a byte count: half of 98,304 indices is 49,152, at 2
            // bytes each 98,304 bytes. The indices are copied unchanged, so the second half's also
            // start from 0.
            std::memcpy(w.out.data() + size_t(part) * (w.out.size() / 2), indices, w.out.size());
        }
        benchmark::DoNotOptimize(w.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWriterQuads * 4);
}
BENCHMARK(BM_CanvasGeometryReference);
} // namespace
