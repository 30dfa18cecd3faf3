// Vertex welding and the half-float tables, each timed in the same iteration
// as a plain reference; ratio = orvex_ns / reference_ns (below 1: faster).
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/Player/HalfConversion.h"
#include "Runtime/Player/VertexWelding.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A grid mesh of quads written as separate triangles: every inner corner
// repeats, as an exporter without shared vertices writes it.
void MakeMesh(size_t vertexCount, dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices)
{
    positions.clear();
    indices.clear();
    const int side = 64;
    // The loop counts vertices rather than quads, so the last quad is cut short when vertexCount
    // is no multiple of 6. A layer holds 64 x 64 cells, or 24,576 vertices, after which z steps up
    // by one.
    for (size_t i = 0; positions.size() < vertexCount; ++i)
    {
        const int cell = int(i % size_t(side * side));
        const float x = float(cell % side), y = float(cell / side), z = float(i / size_t(side * side));
        const Vector3f quad[6] = {{x, y, z},     {x + 1, y, z}, {x, y + 1, z},
                                  {x, y + 1, z}, {x + 1, y, z}, {x + 1, y + 1, z}};
        for (const Vector3f& v : quad)
            if (positions.size() < vertexCount)
                positions.push_back(v);
    }
    // The mask wraps at 65,536, so vertex 65,536 gets index 0. Indices stay below positions.size()
    // at any mesh size, which the remap lookup needs.
    for (size_t i = 0; i < positions.size(); ++i)
        indices.push_back(std::uint16_t(i & 0xFFFF));
}

struct Key
{
    float x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
};
// Hashes the bit patterns while equality compares values, so equal keys must also have equal bits.
// The grid's coordinates start at 0 and go up, so no negative zero splits a corner in two.
struct KeyHash
{
    size_t operator()(const Key& k) const
    {
        std::uint32_t b[3];
        std::memcpy(b, &k, sizeof b);
        return std::hash<std::uint64_t>()((std::uint64_t(b[0]) << 32) ^ (std::uint64_t(b[1]) << 16) ^ b[2]);
    }
};

// Compacts positions in place, keeping the first copy of each corner: A B A C becomes A B C with
// remap 0 1 0 2. Returns false, with the indices untouched, when nothing repeats.
bool WeldWithUnorderedMap(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                          dynamic_array<std::uint32_t>& remap)
{
    std::unordered_map<Key, std::uint32_t, KeyHash> seen;
    seen.reserve(positions.size());
    remap.resize_uninitialized(positions.size());
    size_t kept = 0;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3f v = positions[i];
        // The candidate number is kept before its increment. A repeat inserts nothing, and the
        // iterator then leads to the number its first copy received.
        const auto inserted = seen.emplace(Key{v.x, v.y, v.z}, std::uint32_t(kept));
        if (inserted.second)
            positions[kept++] = v;
        remap[i] = inserted.first->second;
    }
    if (kept == positions.size())
        return false;
    positions.resize_uninitialized(kept);
    for (std::uint16_t& index : indices)
        index = std::uint16_t(remap[index]);
    return true;
}

void BM_WeldVertices(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    dynamic_array<Vector3f> source;
    // A million vertices keep far more than 16-bit remap entries hold.
    dynamic_array<std::uint16_t> sourceIndices;
    dynamic_array<std::uint32_t> remap;
    MakeMesh(count, source, sourceIndices);
    double orvex = 0, reference = 0;
    for (auto _ : state)
    {
        // Welding rewrites its arrays, so each side gets fresh copies, made before the first clock
        // reading to keep their cost out of both times.
        dynamic_array<Vector3f> a(source), b(source);
        dynamic_array<std::uint16_t> ia(sourceIndices), ib(sourceIndices);
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(WeldVertices(a, ia, remap));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(WeldWithUnorderedMap(b, ib, remap));
        const auto t2 = Clock::now();
        orvex += Seconds(t0, t1);
        reference += Seconds(t1, t2);
    }
    const double n = double(state.iterations()) * double(count);
    state.counters["orvex_ns"] = orvex * 1e9 / n;
    state.counters["unordered_map_ns"] = reference * 1e9 / n;
    state.counters["ratio"] = orvex / reference;
}
BENCHMARK(BM_WeldVertices)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The reference converts field by field with branches, truncating the same
// way the tables do.
std::uint16_t HalfByBits(float value)
{
    std::uint32_t f;
    std::memcpy(&f, &value, sizeof f);
    const std::uint16_t sign = std::uint16_t((f >> 16) & 0x8000);
    // Removes the float's exponent bias of 127; the normal case below adds the half's bias of 15.
    // 1.0f has e = 0 and gives 15 << 10 = 0x3C00.
    const int e = int((f >> 23) & 0xFF) - 127;
    const std::uint32_t mantissa = f & 0x7FFFFF;
    if (e == 128)
        return std::uint16_t(sign | 0x7C00 | (mantissa >> 13));
    // Too large for a half: 65536.0f has e = 16 and becomes infinity, while 65535.0f has e = 15
    // and truncates to 0x7BFF, which is 65504.
    if (e > 15)
        return std::uint16_t(sign | 0x7C00);
    if (e >= -14)
        return std::uint16_t(sign | ((e + 15) << 10) | (mantissa >> 13));
    // Subnormal halves have no implicit leading one, so it is shifted in as a real bit: e = -15
    // gives 0x0200, and e = -24 gives 0x0001, the smallest step.
    if (e >= -24)
        return std::uint16_t(sign | ((0x0400 >> (-e - 14)) | (mantissa >> (-e - 1))));
    return sign;
}

void BM_HalfConversion(benchmark::State& state)
{
    HalfConversionBlock block;
    HalfConversionTables(block);
    std::vector<float> values(1 << 16);
    // Runs from -11100 to about 13148 in steps of 0.37, with zero at i = 30000. The timed inputs
    // therefore take the normal and zero branches, not the overflow, subnormal or NaN ones.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float(i) - 30000.0f) * 0.37f;
    std::vector<std::uint16_t> out(values.size());
    double orvex = 0, reference = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = FloatToHalf(block, values[i]);
        // Both loops fill the same buffer, so without this the compiler could drop the first
        // loop's stores as overwritten.
        benchmark::DoNotOptimize(out.data());
        const auto t1 = Clock::now();
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = HalfByBits(values[i]);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        orvex += Seconds(t0, t1);
        reference += Seconds(t1, t2);
    }
    const double n = double(state.iterations()) * double(values.size());
    state.counters["orvex_ns"] = orvex * 1e9 / n;
    state.counters["bitwise_ns"] = reference * 1e9 / n;
    state.counters["ratio"] = orvex / reference;
}
BENCHMARK(BM_HalfConversion);
} // namespace
