// Skinning 10,000 vertices (position and normal, 24 bytes a vertex) with
// four bones a vertex over 32 bones: DeformSkinnedMesh of a skin record
// beside a plain scalar loop doing the same blend and transforms.
// engine_vs_reference is the ratio of the two times.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinningKernels.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// At six floats a vertex, each buffer holds 60,000 floats, or 240,000 bytes.
constexpr int kVertices = 10000;
constexpr int kBones = 32;

// Blends the four matrices first and transforms once, so one blended matrix serves both position
// and normal. Weights are used as given, without being normalised, and bone indices must lie
// within bones.
void PlainSkin(const float* in, float* out, const BoneInfluence* skin, const Matrix4x4f* bones, int count)
{
    for (int v = 0; v < count; ++v)
    {
        const BoneInfluence& s = skin[v];
        float m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = bones[s.boneIndex[0]].m_Data[i] * s.weight[0] + bones[s.boneIndex[1]].m_Data[i] * s.weight[1] +
                   bones[s.boneIndex[2]].m_Data[i] * s.weight[2] + bones[s.boneIndex[3]].m_Data[i] * s.weight[3];
        const float* p = in + v * 6;
        float* o = out + v * 6;
        // Matrices are stored by column, so elements 12 to 14 are the translation.
        o[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        o[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        o[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        // A normal is a direction, so the translation is left out. The result is not brought back
        // to unit length.
        o[3] = m[0] * p[3] + m[4] * p[4] + m[8] * p[5];
        o[4] = m[1] * p[3] + m[5] * p[4] + m[9] * p[5];
        o[5] = m[2] * p[3] + m[6] * p[4] + m[10] * p[5];
    }
}

void Skinning(benchmark::State& state)
{
    std::vector<float> in(size_t(kVertices) * 6), engineOut(in.size()), plainOut(in.size());
    // Values run from 0 to 0.96. As 97 and 6 share no factor, the vertices repeat only after 97 of
    // them.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i % 97) * 0.01f;
    std::vector<BoneInfluence> skin(kVertices);
    for (int v = 0; v < kVertices; ++v)
        for (int k = 0; k < 4; ++k)
        {
            // The steps of 5 give each vertex four different bones: vertex 3 gets 21, 26, 31 and
            // 4. The equal weights add up to 1.
            skin[size_t(v)].boneIndex[k] = (v * 7 + k * 5) % kBones;
            skin[size_t(v)].weight[k] = 0.25f;
        }
    std::vector<Matrix4x4f> bones(kBones);
    for (int b = 0; b < kBones; ++b)
    {
        bones[size_t(b)].SetIdentity();
        // Bone b only shifts x by b, so vertex 3 moves by the mean of its bones, 20.5.
        bones[size_t(b)][12] = float(b);
    }
    SkinMeshInfo* info = AllocateSkinMeshInfo(kBones, 0);
    info->bonesPerVertex = 4;
    // The record points into the vectors above, so they must neither be resized nor destroyed
    // while it is in use.
    info->boneWeights = skin.data();
    info->cachedPose = bones.data();
    info->inVertices = in.data();
    info->outVertices = engineOut.data();
    info->inStride = info->outStride = 24;
    info->hasNormals = true;
    info->normalOffset = 12;
    info->vertexCount = kVertices;
    double engine = 0.0, reference = 0.0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        // Alternating which side runs first evens out what each leaves in
        // the cache for the other.
        for (int side = 0; side < 2; ++side)
        {
            const Clock::time_point a = Clock::now();
            // Each side runs once per iteration: with engineFirst set, the engine takes side 0 and
            // the plain loop side 1, otherwise the reverse.
            if ((side == 0) == engineFirst)
            {
                DeformSkinnedMesh(*info);
                benchmark::DoNotOptimize(engineOut.data());
                engine += Seconds(a, Clock::now());
            }
            else
            {
                PlainSkin(in.data(), plainOut.data(), skin.data(), bones.data(), kVertices);
                benchmark::DoNotOptimize(plainOut.data());
                reference += Seconds(a, Clock::now());
            }
        }
        engineFirst = !engineFirst;
    }
    state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
    state.counters["plain_us"] = reference * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
    // The matrices belong to the bones vector, which frees them itself, so FreeSkinMeshInfo must
    // not find a pointer to them.
    info->cachedPose = nullptr;
    FreeSkinMeshInfo(info);
}
BENCHMARK(Skinning)->Unit(benchmark::kMicrosecond);
} // namespace
