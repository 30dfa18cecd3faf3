// The manager's update of 100 components blending two states over 40
// transforms, beside a plain loop evaluating the same curves into arrays.
#include "Benchmarks/Runtime/Animation/AnimationBenchmarkSupport.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

namespace
{
constexpr int kComponents = 100;
// Each component gets this many child transforms, and each clip three curves per child: 120 curves
// in a clip.
constexpr int kBones = 40;
constexpr int kKeys = 30;

// Builds a looping legacy clip with rotation, position and scale curves for each bone. The phase
// shifts the sine, so the two clips of the scene hold different values at the same time and
// blending them changes the result.
AnimationClip* MakeClip(const char* name, float phase)
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapLoop;
    for (int bone = 0; bone < kBones; ++bone)
    {
        // The path has to equal the child names StartOnce gives below each root; a curve with
        // another path would have no transform to drive.
        const std::string path = "b" + std::to_string(bone);
        QuaternionCurve rotation;
        Vector3Curve position, scale;
        rotation.path = position.path = scale.path = path;
        for (int k = 0; k < kKeys; ++k)
        {
            // Dividing by kKeys - 1 puts key 0 at time 0 and key 29 at exactly 1, the range that
            // Looped wraps into.
            const float t = float(k) / float(kKeys - 1);
            const float a = std::sin(t * 6.0f + phase + float(bone));
            // A turn of a radians about y, written as a half-angle quaternion. The squares of sine
            // and cosine add up to 1, so each key has unit length.
            rotation.curve.AddKey(QuaternionKeyframe(t, Quaternionf(0, std::sin(a * 0.5f), 0, std::cos(a * 0.5f))));
            position.curve.AddKey(Vector3Keyframe(t, Vector3f(a, a * 0.5f, 0)));
            scale.curve.AddKey(Vector3Keyframe(t, Vector3f(1 + a * 0.1f, 1, 1)));
        }
        clip->GetRotationCurves().push_back(rotation);
        clip->GetPositionCurves().push_back(position);
        clip->GetScaleCurves().push_back(scale);
    }
    clip->WakeAfterLoad(kAwakeMadeInCode);
    return clip;
}

struct Scene
{
    AnimationClip* a = nullptr;
    AnimationClip* b = nullptr;
    std::vector<Animation*> animations;
};

// A non-empty list marks the scene as built, so whichever benchmark runs first sets it up and the
// other works on the same clips and components.
Scene& StartOnce()
{
    static Scene scene;
    if (!scene.animations.empty())
        return scene;
    BringUpAnimationBenchmarks();
    scene.a = MakeClip("a", 0.0f);
    scene.b = MakeClip("b", 1.0f);
    for (int i = 0; i < kComponents; ++i)
    {
        GameObject* root = NewObject("actor", nullptr);
        for (int bone = 0; bone < kBones; ++bone)
            NewObject("b" + std::to_string(bone), root);
        auto* animation = static_cast<Animation*>(AddComponentToGameObject(*root, kClassIDAnimation));
        animation->m_Animations.push_back(PPtr<AnimationClip>(scene.a));
        animation->m_Animations.push_back(PPtr<AnimationClip>(scene.b));
        animation->WakeAfterLoad(kAwakeMadeInCode);
        animation->Play("a", Animation::kStopSameLayer);
        AnimationState& a = *animation->GetState("a");
        AnimationState& b = *animation->GetState("b");
        // The start times are staggered so the components do not all sample the same point.
        // Component 99 stands at 0.99 in a and at 1.287 in b.
        a.SetTime(float(i) * 0.01f);
        b.SetEnabled(true);
        // The weights add up to 1. PlainCurveLoop repeats them, and the time factors 0.01 and
        // 0.013, as literals, so a change here has to be made there too.
        a.SetWeight(0.6f);
        b.SetWeight(0.4f);
        b.SetTime(float(i) * 0.013f);
        animation->AddToManager();
        scene.animations.push_back(animation);
    }
    return scene;
}

void AnimationManagerUpdate(benchmark::State& state)
{
    StartOnce();
    for (auto _ : state)
        GetAnimationManager()->Update();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(AnimationManagerUpdate);

// The clips loop over their keys' range [0, 1]: a state's time past the end
// is evaluated where the loop puts it.
float Looped(float time)
{
    // From component 77 on, b's time passes the end: 77 * 0.013 = 1.001 becomes 0.001. A time of
    // exactly 1 becomes 0.
    return time - std::floor(time);
}

// The same curves evaluated at the same times and blended into plain arrays.
void PlainCurveLoop(benchmark::State& state)
{
    Scene& scene = StartOnce();
    std::vector<Vector3f> positions(kBones), scales(kBones);
    std::vector<Quaternionf> rotations(kBones);
    // The comparison is exact: if the states no longer stand at their start times, the two
    // benchmarks would evaluate different points, so the run reports an error and the timed loop
    // is not entered.
    for (int i = 0; i < kComponents; ++i)
        if (scene.animations[size_t(i)]->GetState("a")->GetWrappedTime() != Looped(float(i) * 0.01f) ||
            scene.animations[size_t(i)]->GetState("b")->GetWrappedTime() != Looped(float(i) * 0.013f))
            state.SkipWithError("the states' times differ from the plain loop's");
    for (auto _ : state)
    {
        for (int i = 0; i < kComponents; ++i)
        {
            const float ta = Looped(float(i) * 0.01f), tb = Looped(float(i) * 0.013f);
            for (int bone = 0; bone < kBones; ++bone)
            {
                positions[bone] = scene.a->GetPositionCurves()[bone].curve.EvaluateClamp(ta) * 0.6f +
                                  scene.b->GetPositionCurves()[bone].curve.EvaluateClamp(tb) * 0.4f;
                scales[bone] = scene.a->GetScaleCurves()[bone].curve.EvaluateClamp(ta) * 0.6f +
                               scene.b->GetScaleCurves()[bone].curve.EvaluateClamp(tb) * 0.4f;
                const Quaternionf qa = scene.a->GetRotationCurves()[bone].curve.EvaluateClamp(ta);
                const Quaternionf qb = scene.b->GetRotationCurves()[bone].curve.EvaluateClamp(tb);
                // A weighted sum of two unit quaternions is generally shorter than 1, hence the
                // division by its length. The keys' half angles stay within 0.5 radians, so their
                // w is at least about 0.88 and both clips' keys lie in the same hemisphere; no
                // sign flip is needed before adding.
                Quaternionf q(qa.x * 0.6f + qb.x * 0.4f, qa.y * 0.6f + qb.y * 0.4f, qa.z * 0.6f + qb.z * 0.4f,
                              qa.w * 0.6f + qb.w * 0.4f);
                const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                rotations[bone] = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
            }
            // Nothing reads the arrays afterwards, so without these calls the optimizer could drop
            // the whole evaluation.
            benchmark::DoNotOptimize(positions.data());
            benchmark::DoNotOptimize(rotations.data());
            benchmark::DoNotOptimize(scales.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(PlainCurveLoop);
} // namespace

BENCHMARK_MAIN();
