// Retargeting the sample humanoid's 24 body bones beside the same rotations
// built and composed in glm, and the weighted accumulation of eight human
// poses beside a plain weighted sum of the same floats.
#include "Benchmarks/Runtime/Animator/Runtime/AnimatorBenchSupport.h"
#include "Runtime/Animator/Runtime/HumanPose.h"
#include "Runtime/Animator/Runtime/HumanRetargeting.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Tools/SampleData/SampleHumanoid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace animrt;
using namespace animbench;

namespace
{
// Builds a repeatable pose from the seed alone, with muscle values kept within -0.8 to 0.8. The
// same seed gives the same pose, so runs stay comparable.
HumanPose SamplePose(float seed)
{
    HumanPose pose;
    for (int i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = std::sin(seed + 0.37f * float(i)) * 0.8f;
    pose.m_RootX.t = MakeFloat4(0.1f * seed, 1, 0.2f, 0);
    // A unit quaternion about the y axis by twice the half angle: seed 1 gives a rotation of 0.2
    // radians.
    pose.m_RootX.q = MakeFloat4(0, std::sin(0.1f * seed), 0, std::cos(0.1f * seed));
    for (int k = 0; k < kGoalCount; ++k)
        pose.m_GoalArray[k].m_X.q = MakeFloat4(0.1f * float(k), 0, std::sin(seed), std::cos(seed));
    return pose;
}

#if ORVEX_BENCH_GLM
// float4 keeps w last while glm's constructor wants it first; the conversion is kept in this one
// place.
glm::quat GlmQuat(const float4& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}

// The body bones' rotations from three angles each between their pre and
// post rotations, then the local-to-global compositions.
__attribute__((noinline)) void GlmMusclesToPose(const Human& human, const HumanPose& pose, const glm::quat* pre,
                                                const glm::quat* post, const int32_t* parents, GlmTransform* local,
                                                GlmTransform* global, size_t count)
{
    // Starts at 1, so the node of bone 0 keeps the local transform it was given at setup.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        glm::vec3 angles(0);
        for (int slot = 0; slot < 3; ++slot)
        {
            const int32_t muscle = BoneMuscle(bone, slot);
            // Slots fill the angles in reverse, slot 0 going to z and slot 2 to x. A slot without
            // a muscle contributes no rotation. The muscle value is used directly as an angle in
            // radians.
            angles[2 - slot] = muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f;
        }
        // For unit quaternions the conjugate is the inverse, so this undoes post without a
        // division. Only the rotation is replaced; translation and scale stay as set up.
        local[node].q = glm::normalize(pre[node] * glm::quat(angles) * glm::conjugate(post[node]));
    }
    // Runs after the loop because a node's global transform depends on the finished local
    // rotations of its ancestors.
    GlmLocalToGlobal(parents, local, global, count);
}
#endif

// Turns one fixed human pose into local and global skeleton poses, ten times per iteration, and
// does the matching work in glm where that is built. Both sides read the same skeleton and muscle
// values.
void BM_MusclesToSkeletonPose(benchmark::State& state)
{
    KinetraAllocator allocator(kMemAnimation);
    AvatarConstant* constant = BuildSampleHumanoidConstant(allocator);
    Human& human = *constant->m_Human;
    // The 24 body bones only.
    human.m_HasLeftHand = human.m_HasRightHand = false;
    // This is the human's own skeleton. The pose buffers, the parent list and the glm arrays are
    // all sized and indexed by it.
    const Skeleton& skeleton = *human.m_Skeleton;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    const HumanPose pose = SamplePose(1);
    HumanPose working;
#if ORVEX_BENCH_GLM
    const size_t count = skeleton.m_Count;
    std::vector<glm::quat> pre(count), post(count);
    std::vector<int32_t> parents(count);
    std::vector<GlmTransform> glmLocal(count), glmGlobal(count);
    for (size_t i = 0; i < count; ++i)
    {
        parents[i] = skeleton.m_Node[i].m_ParentId;
        // A negative index means the node has no axes; identity pre and post rotations then leave
        // the muscle rotation unchanged.
        const int32_t axes = skeleton.m_Node[i].m_AxesId;
        pre[i] = axes >= 0 ? GlmQuat(skeleton.m_AxesArray[axes].m_PreQ) : glm::quat(1, 0, 0, 0);
        post[i] = axes >= 0 ? GlmQuat(skeleton.m_AxesArray[axes].m_PostQ) : glm::quat(1, 0, 0, 0);
        // The stored pose supplies every node's starting transform, which the glm side needs for
        // nodes that no body bone drives.
        const xform& x = human.m_SkeletonPose->m_X[i];
        glmLocal[i] = {glm::vec3(x.t.x, x.t.y, x.t.z), GlmQuat(x.q), glm::vec3(x.s.x, x.s.y, x.s.z)};
    }
#endif
    double engineTime = 0, referenceTime = 0;
    constexpr int kRounds = 10;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            MusclesToSkeletonPose(human, pose, nullptr, xform(), working, *local, *global);
            benchmark::DoNotOptimize(local->m_X.Get());
            benchmark::ClobberMemory();
        }
        const double seconds = Seconds(start);
        engineTime += seconds;
        state.SetIterationTime(seconds);
#if ORVEX_BENCH_GLM
        start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            // Each round overwrites the same bone rotations from unchanged inputs, so the rounds
            // do equal work and nothing builds up in glmLocal.
            GlmMusclesToPose(human, pose, pre.data(), post.data(), parents.data(), glmLocal.data(), glmGlobal.data(),
                             count);
            benchmark::DoNotOptimize(glmGlobal.data());
            benchmark::ClobberMemory();
        }
        referenceTime += Seconds(start);
#endif
    }
    state.counters["us_per_pose"] =
        state.iterations() > 0 ? engineTime * 1e6 / double(state.iterations() * kRounds) : 0;
    state.counters["vs_glm"] = referenceTime > 0 ? engineTime / referenceTime : 0;
    // The two poses are released before the avatar block, into which human and skeleton refer.
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(local, allocator);
    DestroyAvatarConstant(constant, allocator);
}
BENCHMARK(BM_MusclesToSkeletonPose)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floats a pose accumulates: muscles, fingers, TDoF and the
// translations and rotations of the root and goals.
constexpr size_t kAccumulatedFloats = kMuscleCount + 2 * kHandMuscleCount + 4 * kTDoFCount + 5 * 8;

// Adds up w * input for each float and writes the result to sum once at the end. Weights are taken
// as they are and not normalised, and an inputCount of 0 gives zeros.
__attribute__((noinline)) void PlainWeightedSum(float* sum, const float* const* inputs, const float* weights,
                                                int inputCount)
{
    // A local accumulator so the compiler need not fear aliasing.
    float acc[kAccumulatedFloats] = {};
    for (int n = 0; n < inputCount; ++n)
    {
        const float* input = inputs[n];
        const float w = weights[n];
        for (size_t i = 0; i < kAccumulatedFloats; ++i)
            acc[i] += w * input[i];
    }
    for (size_t i = 0; i < kAccumulatedFloats; ++i)
        sum[i] = acc[i];
}

// Compares cost and not results: the engine accumulates SamplePose poses while the reference sums
// unrelated sine values of the same count. Inputs and weights are prepared before the loop.
void BM_HumanPoseAccumulate(benchmark::State& state)
{
    constexpr int kInputs = 8;
    std::vector<HumanPose> poses;
    std::vector<std::vector<float>> floats(kInputs, std::vector<float>(kAccumulatedFloats));
    const float* inputs[kInputs];
    float weights[kInputs];
    for (int n = 0; n < kInputs; ++n)
    {
        poses.push_back(SamplePose(float(n)));
        for (size_t i = 0; i < kAccumulatedFloats; ++i)
            floats[n][i] = std::sin(float(n) + 0.1f * float(i));
        // The pointers remain valid because the inner vectors are not resized after this.
        inputs[n] = floats[n].data();
        // Eight weights of 0.125 add up to exactly 1.
        weights[n] = 1.0f / kInputs;
    }
    std::vector<float> plain(kAccumulatedFloats);
    HumanPose sum;
    double engineTime = 0, referenceTime = 0;
    constexpr int kRounds = 100;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            // Every round begins a new sum, matching the reference's zeroed accumulator; the eight
            // inputs follow in order.
            HumanPoseAccumulateBegin(&sum);
            for (int n = 0; n < kInputs; ++n)
                HumanPoseAccumulate(&sum, &poses[n], weights[n]);
            benchmark::DoNotOptimize(&sum);
            benchmark::ClobberMemory();
        }
        const double seconds = Seconds(start);
        engineTime += seconds;
        state.SetIterationTime(seconds);
        start = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
        {
            PlainWeightedSum(plain.data(), inputs, weights, kInputs);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        }
        referenceTime += Seconds(start);
    }
    state.counters["vs_plain_sum"] = referenceTime > 0 ? engineTime / referenceTime : 0;
}
BENCHMARK(BM_HumanPoseAccumulate)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
