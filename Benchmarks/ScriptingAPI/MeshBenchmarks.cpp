// Mesh.vertices read and written through the scripting API beside a plain
// strided copy of the same positions, on 65,000 vertices interleaved with
// normals and texture coordinates.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Graphics/Mesh.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using namespace scriptingapibench;

// Measures what the script mesh's vertex getter and setter cost beyond the copying loop they need
// at the least. One mesh is built on first use and its vertices are read once into a script array,
// and the benchmarks share both. Reads have two baselines, one into a reused buffer and one into a
// new script array on each pass, which separates the price of allocation from that of copying.
// Writes have one, which stores the same array straight into the mesh's vertex data.
constexpr int kVertexCount = 65000;

struct MeshRig
{
    Mesh* engine = nullptr;
    OrvexEngine::Mesh* script = nullptr;
    System::Array<OrvexEngine::Vector3>* positions = nullptr;
};

MeshRig& EnsureMeshRig()
{
    static MeshRig s_Rig = []
    {
        EnsureRig();
        MeshRig rig;
        rig.script = zelkor::New<OrvexEngine::Mesh>();
        // Borrowed from the script mesh, so writes made through either pointer reach the same
        // vertex data.
        rig.engine = static_cast<Mesh*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(rig.script)));
        std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount, Vector3f(0, 0, 1));
        std::vector<Vector2f> uvs(kVertexCount);
        for (int i = 0; i < kVertexCount; ++i)
        {
            // Lays the vertices out in rows of 256, with a depth that repeats every 8. Vertex 300
            // lands at (44, 1, 2).
            positions[size_t(i)] = Vector3f(float(i % 256), float(i / 256), float(i & 7) * 0.5f);
            uvs[size_t(i)] = Vector2f(float(i % 256) / 255.0f, float(i / 256) / 255.0f);
        }
        rig.engine->SetVertices(positions.data(), positions.size());
        rig.engine->SetNormals(normals.data(), normals.size());
        // Passed as a bare float pointer with two components per entry, so the vector's elements
        // must be tightly packed pairs of floats.
        rig.engine->SetUv(0, &uvs[0].x, 2, uvs.size());
        // A global the collector scans keeps the source array alive.
        static System::Array<OrvexEngine::Vector3>* s_Positions = rig.script->get_vertices();
        rig.positions = s_Positions;
        return rig;
    }();
    return s_Rig;
}

void MeshVerticesGet_Script(benchmark::State& state)
{
    OrvexEngine::Mesh* script = EnsureMeshRig().script;
    // Each pass drops the array it was given, so allocation and any collection that it sets off
    // are part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(script->get_vertices());
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(MeshVerticesGet_Script);

// The same bytes copied out at the stride into a buffer kept between runs.
void MeshVerticesGet_StridedCopy(benchmark::State& state)
{
    const VertexData& data = EnsureMeshRig().engine->GetVertexData();
    std::vector<Vector3f> out(kVertexCount);
    for (auto _ : state)
    {
        // Pointer and stride are fetched inside the timed loop, so their lookup is counted, though
        // spread over 65,000 vertices.
        const uint8_t* source = data.GetChannelPointer(kShaderChannelVertex);
        const size_t stride = data.GetChannelStride(kShaderChannelVertex);
        // Stepping by the stride passes over the other attributes stored between positions. memcpy
        // reads the floats out of raw bytes without assuming their alignment.
        for (int i = 0; i < kVertexCount; ++i, source += stride)
            std::memcpy(&out[size_t(i)], source, sizeof(Vector3f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(MeshVerticesGet_StridedCopy);

// The least a getter that answers a new array can do: the same loop into
// a fresh script array (made without its clearing pass, as the binding's).
void MeshVerticesGet_StridedCopyIntoNewArray(benchmark::State& state)
{
    const VertexData& data = EnsureMeshRig().engine->GetVertexData();
    // Looked up once, outside the loop, so that only the allocation and the copy are timed.
    ZelkorClass* vector3 = zelkor::ClassOf<OrvexEngine::Vector3>();
    for (auto _ : state)
    {
        // The array's contents are undefined at this point. The loop below has to fill all
        // kVertexCount elements before anything reads them.
        auto* out =
            static_cast<System::Array<OrvexEngine::Vector3>*>(zelkor_array_new_uncleared(vector3, kVertexCount));
        const uint8_t* source = data.GetChannelPointer(kShaderChannelVertex);
        const size_t stride = data.GetChannelStride(kShaderChannelVertex);
        OrvexEngine::Vector3* target = out->Data();
        for (int i = 0; i < kVertexCount; ++i, source += stride)
            std::memcpy(&target[i], source, sizeof(Vector3f));
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(MeshVerticesGet_StridedCopyIntoNewArray);

void MeshVerticesSet_Script(benchmark::State& state)
{
    MeshRig& rig = EnsureMeshRig();
    for (auto _ : state)
    {
        // The array came from this same mesh, so each pass writes back the values already there
        // and the mesh is unchanged for the read benchmarks.
        rig.script->set_vertices(rig.positions);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(MeshVerticesSet_Script);

void MeshVerticesSet_StridedCopy(benchmark::State& state)
{
    MeshRig& rig = EnsureMeshRig();
    // Write access is asked for once, before timing, so the loop holds the copy alone. The
    // reference must stay valid throughout, and nothing in the loop replaces the mesh's data.
    VertexData& data = rig.engine->GetSharedMeshDataForWrite().vertexData;
    const OrvexEngine::Vector3* source = rig.positions->Data();
    for (auto _ : state)
    {
        uint8_t* target = data.GetChannelPointer(kShaderChannelVertex);
        const size_t stride = data.GetChannelStride(kShaderChannelVertex);
        // Copies the bytes of a script vector into an engine one, which depends on both types
        // having the same size and layout.
        for (int i = 0; i < kVertexCount; ++i, target += stride)
            std::memcpy(target, &source[i], sizeof(Vector3f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(MeshVerticesSet_StridedCopy);
} // namespace
