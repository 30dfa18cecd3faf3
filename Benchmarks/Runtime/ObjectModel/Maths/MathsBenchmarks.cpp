// The maths kernels side by side with the same operations in glm. Each
// benchmark times the sides on the same data in every iteration (rotating
// which runs first) and reports nanoseconds per item for each and their
// ratios; below 1 means the engine's kernel is faster.
//   glm_ns       glm inlined into the loop, as glm is normally used;
//   glm_call_ns  the same glm code behind a function call, as the engine's
//                kernels are (matrix and quaternion operations only);
//   ratio        orvex_ns / glm_ns;  ratio_call  orvex_ns / glm_call_ns.

#include <benchmark/benchmark.h>

#if __has_include(<glm/glm.hpp>)

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"

namespace
{
// Xorshift generator with a fixed seed. Each benchmark makes its own Random, so its input is the
// same on each run. The state must not be zero: the shifts and xors would then yield zero for
// good.
struct Random
{
    unsigned state = 2463534242u;
    // Drops the low 8 bits and keeps 24, as many as a float holds exactly. Dividing by 2^24 gives
    // [0, 1), which is then stretched to [-1, 1) and scaled by range. With state >> 8 equal to
    // 12582912 the quotient is 0.75, so Next(2.0f) returns 1.0.
    float Next(float range = 1.0f)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float(state >> 8) / float(1u << 24) * 2.0f - 1.0f) * range;
    }
    Vector3f NextVector(float range = 1.0f) { return Vector3f(Next(range), Next(range), Next(range)); }
};

std::vector<Matrix4x4f> MakeTRS(int count, Random& random)
{
    std::vector<Matrix4x4f> out(count);
    for (Matrix4x4f& m : out)
    {
        // Taking the absolute value before adding 0.5 keeps each scale between 0.5 and 2.5. No
        // axis is flattened or mirrored, so the matrices can be inverted.
        const Vector3f scale(0.5f + std::fabs(random.Next(2.0f)), 0.5f + std::fabs(random.Next(2.0f)),
                             0.5f + std::fabs(random.Next(2.0f)));
        m.SetTRS(random.NextVector(50.0f), EulerToQuaternion(random.NextVector(3.0f)), scale);
    }
    return out;
}

// General matrices: view-projections of random cameras.
std::vector<Matrix4x4f> MakeGeneral(int count, Random& random)
{
    std::vector<Matrix4x4f> trs = MakeTRS(count, random);
    std::vector<Matrix4x4f> out(count);
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f projection;
        // The first argument falls between 40 and 90, the second between 1 and 2. The perspective
        // part makes the product non-affine, so these matrices suit the full inverse and not the
        // affine one.
        projection.SetPerspective(40.0f + 50.0f * std::fabs(random.Next()), 1.0f + std::fabs(random.Next()), 0.3f,
                                  1000.0f);
        MultiplyMatrices4x4(projection, trs[i], out[i]);
    }
    return out;
}

// Gives glm the same bits as the engine by copying raw bytes, so From and To must lay out their
// floats identically. The total size must be a multiple of sizeof(To), because the division rounds
// down while the copy takes every byte. 40000 floats, for instance, become 10000 glm::vec4.
template <class To, class From> std::vector<To> SameAll(const std::vector<From>& from)
{
    std::vector<To> out(from.size() * sizeof(From) / sizeof(To));
    std::memcpy(static_cast<void*>(out.data()), from.data(), from.size() * sizeof(From));
    return out;
}

// Runs every side once per iteration and reports their times per item.
// sides[0] is the engine, sides[1] glm inlined, sides[2] (optional) glm
// behind a call.
template <class... Sides> void Compare(benchmark::State& state, int items, Sides... sides)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kSides = sizeof...(Sides);
    double ns[kSides] = {};
    int first = 0;
    for (auto _ : state)
    {
        for (int pass = 0; pass < kSides; ++pass)
        {
            // Rotates the starting side so that none keeps the advantage of caches warmed by
            // another. With three sides and first at 1, the passes run sides 1, 2 and 0.
            const int side = (first + pass) % kSides;
            const auto start = Clock::now();
            // The fold below visits the sides from left to right and calls the one whose position
            // equals side. It steps through the whole pack each time, so this small cost is alike
            // for all sides.
            int index = 0;
            ((index++ == side ? sides() : void()), ...);
            // Makes the compiler finish the side's writes to memory before the clock is read
            // again.
            benchmark::ClobberMemory();
            ns[side] += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
        first = (first + 1) % kSides;
    }
    const double perItem = double(state.iterations()) * items;
    state.counters["orvex_ns"] = ns[0] / perItem;
    state.counters["glm_ns"] = ns[1] / perItem;
    // The item count would cancel out, so the raw sums are divided. This needs at least two sides.
    state.counters["ratio"] = ns[0] / ns[1];
    // An ordinary if, so the body is compiled for two sides as well. Indexing with kSides - 1
    // instead of 2 stays inside the array in that case.
    if (kSides > 2)
    {
        state.counters["glm_call_ns"] = ns[kSides - 1] / perItem;
        state.counters["ratio_call"] = ns[0] / ns[kSides - 1];
    }
    // An iteration handles the items once per side, hence the factor. The resulting rate covers
    // all sides together, not the engine alone.
    state.SetItemsProcessed(std::int64_t(perItem) * kSides);
}

// glm behind a call boundary, like the engine's kernels.
__attribute__((noinline)) void GlmMultiply(const glm::mat4& a, const glm::mat4& b, glm::mat4& out)
{
    // The function is visible to its callers in this file, so without noinline the compiler could
    // merge it into the loop and the call cost would vanish.
    out = a * b;
}
__attribute__((noinline)) void GlmInverse(const glm::mat4& in, glm::mat4& out)
{
    out = glm::inverse(in);
}
__attribute__((noinline)) void GlmAffineInverse(const glm::mat4& in, glm::mat4& out)
{
    // glm::affineInverse takes the last row to be 0, 0, 0, 1, so it may only be given matrices
    // such as those from MakeTRS.
    out = glm::affineInverse(in);
}
__attribute__((noinline)) glm::quat GlmSlerp(const glm::quat& a, const glm::quat& b, float t)
{
    return glm::slerp(a, b, t);
}

// Must stay a power of two, because Maths_TransformAABB wraps its matrix index with kMatrices - 1
// as a mask.
constexpr int kMatrices = 1024;

void Maths_MatrixMultiply(benchmark::State& state)
{
    Random random;
    const std::vector<Matrix4x4f> a = MakeGeneral(kMatrices, random), b = MakeTRS(kMatrices, random);
    std::vector<Matrix4x4f> out(kMatrices);
    const std::vector<glm::mat4> ga = SameAll<glm::mat4>(a), gb = SameAll<glm::mat4>(b);
    std::vector<glm::mat4> gout(kMatrices);
    Compare(
        state, kMatrices,
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                MultiplyMatrices4x4(a[i], b[i], out[i]);
            // Lets the pointer escape, so the stores behind it count as used. Otherwise the
            // compiler could drop a loop whose results are not read.
            benchmark::DoNotOptimize(out.data());
        },
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                gout[i] = ga[i] * gb[i];
            benchmark::DoNotOptimize(gout.data());
        },
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                GlmMultiply(ga[i], gb[i], gout[i]);
            benchmark::DoNotOptimize(gout.data());
        });
}

// One matrix in, one out: the engine's kernel, glm inlined, glm behind a call.
template <class Engine, class Glm, class GlmCall>
void CompareInverse(benchmark::State& state, const std::vector<Matrix4x4f>& in, Engine engine, Glm glm, GlmCall glmCall)
{
    std::vector<Matrix4x4f> out(in.size());
    // The parameter named glm does not get in the way here: name lookup before :: ignores
    // variables and finds the namespace.
    const std::vector<glm::mat4> gin = SameAll<glm::mat4>(in);
    std::vector<glm::mat4> gout(in.size());
    const int count = int(in.size());
    Compare(
        state, count,
        [&]
        {
            for (int i = 0; i < count; ++i)
                engine(in[i], out[i]);
            benchmark::DoNotOptimize(out.data());
        },
        [&]
        {
            // Each lambda has a type of its own, so the compiler knows the exact body and can
            // inline it into this loop.
            for (int i = 0; i < count; ++i)
                gout[i] = glm(gin[i]);
            benchmark::DoNotOptimize(gout.data());
        },
        [&]
        {
            for (int i = 0; i < count; ++i)
                glmCall(gin[i], gout[i]);
            benchmark::DoNotOptimize(gout.data());
        });
}

void Maths_InvertFull(benchmark::State& state)
{
    Random random;
    CompareInverse(
        state, MakeGeneral(kMatrices, random), &Matrix4x4f::InvertFull,
        [](const glm::mat4& m) { return glm::inverse(m); }, &GlmInverse);
}

void Maths_InvertAffine(benchmark::State& state)
{
    Random random;
    CompareInverse(
        state, MakeTRS(kMatrices, random), &Matrix4x4f::InvertAffine,
        [](const glm::mat4& m) { return glm::affineInverse(m); }, &GlmAffineInverse);
}

void Maths_QuaternionSlerp(benchmark::State& state)
{
    Random random;
    std::vector<Quaternionf> a(kMatrices), b(kMatrices), out(kMatrices);
    std::vector<glm::quat> ga(kMatrices), gb(kMatrices), gout(kMatrices);
    std::vector<float> t(kMatrices);
    for (int i = 0; i < kMatrices; ++i)
    {
        a[i] = EulerToQuaternion(random.NextVector(3.0f));
        b[i] = EulerToQuaternion(random.NextVector(3.0f));
        // Maps [-1, 1) to [0, 1), the valid range for interpolation: a draw of -0.5 gives 0.25.
        t[i] = 0.5f + 0.5f * random.Next();
        // Copied by component rather than through SameAll, because the constructor takes w first
        // and the storage order then doesn't matter.
        ga[i] = glm::quat(a[i].w, a[i].x, a[i].y, a[i].z);
        gb[i] = glm::quat(b[i].w, b[i].x, b[i].y, b[i].z);
    }
    Compare(
        state, kMatrices,
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                out[i] = QuaternionSlerp(a[i], b[i], t[i]);
            benchmark::DoNotOptimize(out.data());
        },
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                gout[i] = glm::slerp(ga[i], gb[i], t[i]);
            benchmark::DoNotOptimize(gout.data());
        },
        [&]
        {
            for (int i = 0; i < kMatrices; ++i)
                gout[i] = GlmSlerp(ga[i], gb[i], t[i]);
            benchmark::DoNotOptimize(gout.data());
        });
}

constexpr int kBounds = 10000;

// Filled from AABB by raw copy, so the order and size of the members must match it: centre first,
// then extent.
struct GlmBox
{
    glm::vec3 center, extent;
};

void Maths_TransformAABB(benchmark::State& state)
{
    Random random;
    const std::vector<Matrix4x4f> matrices = MakeTRS(kMatrices, random);
    const std::vector<glm::mat4> gmatrices = SameAll<glm::mat4>(matrices);
    std::vector<AABB> boxes(kBounds), out(kBounds);
    // Abs keeps the extents non-negative, as half sizes must be.
    for (AABB& box : boxes)
        box = AABB(random.NextVector(10.0f), Abs(random.NextVector(3.0f)));
    const std::vector<GlmBox> gboxes = SameAll<GlmBox>(boxes);
    std::vector<GlmBox> gout(kBounds);
    Compare(
        state, kBounds,
        [&]
        {
            for (int i = 0; i < kBounds; ++i)
                TransformAABB(boxes[i], matrices[i & (kMatrices - 1)], out[i]);
            benchmark::DoNotOptimize(out.data());
        },
        [&]
        {
            for (int i = 0; i < kBounds; ++i)
            {
                // There are more boxes than matrices, so the index wraps: box 1030 uses matrix 6.
                // The engine's loop pairs them the same way.
                const glm::mat4& m = gmatrices[i & (kMatrices - 1)];
                const GlmBox& box = gboxes[i];
                // The absolute values add up each axis's reach whichever way it points. A quarter
                // turn about z takes extent (1, 2, 3) to (2, 1, 3); with the signs kept, x would
                // come out as -2.
                const glm::mat3 absolute(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])),
                                         glm::abs(glm::vec3(m[2])));
                // The w of 1 applies the translation to the centre. The extent goes through the
                // 3x3 part alone, since moving a box does not resize it.
                gout[i].center = glm::vec3(m * glm::vec4(box.center, 1.0f));
                gout[i].extent = absolute * box.extent;
            }
            benchmark::DoNotOptimize(gout.data());
        });
}

void Maths_CullSpheres(benchmark::State& state)
{
    Random random;
    // The six planes of a camera at the origin looking down -z.
    const float t = std::tan(30.0f * 3.1415927f / 180.0f);
    // The normals point inwards, so a point is inside when dot(normal, point) + distance is not
    // negative. For (0, 0, -50) the last two planes give 49.7 and 50. At that depth the side
    // planes admit x up to about 43.3 either way, and y up to about 28.9.
    const Plane planes[6] = {
        Plane(Normalize(Vector3f(1, 0, -t * 1.5f)), 0.0f),
        Plane(Normalize(Vector3f(-1, 0, -t * 1.5f)), 0.0f),
        Plane(Normalize(Vector3f(0, 1, -t)), 0.0f),
        Plane(Normalize(Vector3f(0, -1, -t)), 0.0f),
        Plane(Vector3f(0, 0, -1), -0.3f),
        Plane(Vector3f(0, 0, 1), 100.0f),
    };
    std::vector<float> spheres(4 * kBounds);
    for (int i = 0; i < kBounds; ++i)
    {
        const Vector3f c = random.NextVector(60.0f);
        spheres[4 * i] = c.x;
        spheres[4 * i + 1] = c.y;
        // Centres end up with z between -110 and 10, so some lie behind the camera and some beyond
        // the far plane at 100. The test thus meets both visible and culled spheres.
        spheres[4 * i + 2] = c.z - 50.0f;
        spheres[4 * i + 3] = std::fabs(random.Next(3.0f));
    }
    // Bytes rather than bool, since std::vector<bool> packs bits: each store would have to update
    // a shared word, and there would be no data().
    std::vector<unsigned char> visible(kBounds), gvisible(kBounds);
    const std::vector<glm::vec4> gplanes = SameAll<glm::vec4>(std::vector<Plane>(planes, planes + 6));
    const std::vector<glm::vec4> gspheres = SameAll<glm::vec4>(spheres);
    Compare(
        state, kBounds,
        [&]
        {
            alignas(16) float optimized[32];
            // Done inside the timed side, so the engine pays for preparing the planes once per
            // pass, spread over 10000 spheres. The buffer has room for eight planes of four
            // floats.
            const int padded = PrepareOptimizedPlanes(planes, 6, optimized);
            for (int i = 0; i < kBounds; ++i)
                visible[i] = IntersectSphereOptimizedPlanes(&spheres[4 * i], optimized, padded);
            benchmark::DoNotOptimize(visible.data());
        },
        [&]
        {
            for (int i = 0; i < kBounds; ++i)
            {
                const glm::vec4& s = gspheres[i];
                bool inside = true;
                for (const glm::vec4& p : gplanes)
                {
                    // A sphere is culled when its centre lies more than its radius behind a plane.
                    // At distance -2 a radius of 3 still reaches in, while a radius of 1 does not.
                    // One such plane settles it, so the rest are skipped.
                    if (glm::dot(glm::vec3(p), glm::vec3(s)) + p.w < -s.w)
                    {
                        inside = false;
                        break;
                    }
                }
                gvisible[i] = inside;
            }
            benchmark::DoNotOptimize(gvisible.data());
        });
    // Checks the results of the last iteration, outside the timing. The comparison is by byte, so
    // the engine's kernel has to report visible as exactly 1, the value a true bool is stored as
    // here.
    if (visible != gvisible)
        state.SkipWithError("the two culling results differ");
}
} // namespace

// The time the library prints for these covers all the sides of an iteration together; the
// counters hold the separate figures. Without the glm headers none of them is registered.
BENCHMARK(Maths_MatrixMultiply);
BENCHMARK(Maths_InvertFull);
BENCHMARK(Maths_InvertAffine);
BENCHMARK(Maths_QuaternionSlerp);
BENCHMARK(Maths_TransformAABB);
BENCHMARK(Maths_CullSpheres);

#endif
