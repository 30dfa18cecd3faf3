// 200 generic animators over a 20-bone hierarchy, each playing one clip
// through a one-state controller:
//   AnimatorFrame/workers    one director frame of the animators (both
//                            passes), on the calling thread (0) or with
//                            that many workers;
//   LegacyFrame              the animation manager's update of 200 legacy
//                            Animation components playing the same curves.
// Compare AnimatorFrame/0 with LegacyFrame, and AnimatorFrame/4 with /1.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

namespace
{
constexpr int kActors = 200;
constexpr int kBones = 20;
constexpr int kKeys = 30;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

std::string BoneName(int bone)
{
    return "b" + std::to_string(bone);
}

float KeyValue(int bone, int key, int axis)
{
    return std::sin(float(key) * 0.2f + float(bone) + float(axis));
}

// The same position keys as legacy curves and as the animator's dense clip.
AnimationClip* MakeClip()
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName("walk");
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapLoop;
    for (int bone = 0; bone < kBones; ++bone)
    {
        Vector3Curve position;
        position.path = BoneName(bone);
        for (int k = 0; k < kKeys; ++k)
            position.curve.AddKey(
                Vector3Keyframe(float(k) / float(kKeys - 1),
                                Vector3f(KeyValue(bone, k, 0), KeyValue(bone, k, 1), KeyValue(bone, k, 2))));
        clip->GetPositionCurves().push_back(position);
    }
    clip->WakeAfterLoad(kAwakeMadeInCode);
    clip->SetMuscleClip(
        [](animrt::Allocator& allocator) -> animrt::ClipMuscleConstant*
        {
            using namespace animrt;
            auto* constant = allocator.Construct<ClipMuscleConstant>();
            auto* muscle = allocator.Construct<Clip>();
            auto* binding = allocator.Construct<ValueArrayConstant>();
            const uint32_t curves = kBones * 3;
            float* samples = allocator.ConstructArray<float>(curves * kKeys);
            ValueConstant* values = allocator.ConstructArray<ValueConstant>(curves);
            ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(curves);
            for (int bone = 0; bone < kBones; ++bone)
                for (int axis = 0; axis < 3; ++axis)
                {
                    const uint32_t curve = uint32_t(bone * 3 + axis);
                    values[curve] = ValueConstant{ValueNameID(BoneName(bone).c_str()), BuiltInValueNameID(92 + axis),
                                                  kFloatType, uint32_t(axis)};
                    for (int k = 0; k < kKeys; ++k)
                        samples[uint32_t(k) * curves + curve] = KeyValue(bone, k, axis);
                    deltas[curve] = ValueDelta{KeyValue(bone, 0, axis), KeyValue(bone, kKeys - 1, axis)};
                }
            DenseClip& dense = muscle->m_DenseClip;
            dense.m_CurveCount = curves;
            dense.m_FrameCount = kKeys;
            dense.m_SampleRate = float(kKeys - 1);
            dense.m_SampleArraySize = curves * kKeys;
            dense.m_SampleArray.Set(samples);
            binding->m_Count = curves;
            binding->m_ValueArray.Set(values);
            muscle->m_Binding.Set(binding);
            constant->m_Clip.Set(muscle);
            constant->m_StopTime = 1.0f;
            constant->m_LoopTime = true;
            constant->m_ValueArrayDeltaCount = curves;
            constant->m_ValueArrayDelta.Set(deltas);
            return constant;
        });
    return clip;
}

GameObject* NewActor(const char* name)
{
    const auto make = [](const std::string& n, GameObject* parent)
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(n.c_str());
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform());
        go->Activate();
        return go;
    };
    GameObject* root = make(name, nullptr);
    for (int bone = 0; bone < kBones; ++bone)
        make(BoneName(bone), root);
    return root;
}

struct World
{
    AnimationClip* clip = nullptr;
    std::vector<Animator*> animators;
    std::vector<Animation*> animations;
};

World& StartOnce()
{
    static World world;
    if (world.clip != nullptr)
        return world;
    GC_INIT();
    SetConsoleHandler(&QuietConsole);
    RegisterDirectorClasses();
    BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                        ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass),
                        ClassOf<RuntimeAnimatorController>(),
                        ClassOf<AnimatorController>(&AnimatorController::InitializeClass), ClassOf<Avatar>(),
                        ClassOf<Animator>(&Animator::InitializeClass), ClassOf<Renderer>(&Renderer::InitializeClass)});
    Animation::PostInitializeClass();
    animrt::InitializeAnimatorRuntime();
    world.clip = MakeClip();

    ctltest::Controller description;
    ctltest::Machine machine;
    ctltest::State walk = ctltest::Named("walk");
    walk.trees = {ctltest::Leaf(0)};
    machine.states = {walk};
    description.machines = {machine};
    description.layers = {ctltest::Layer{}};
    auto* controller = static_cast<AnimatorController*>(
        Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked));
    controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(world.clip));
    controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                      { return ctltest::BuildController(description, allocator); });
    for (int i = 0; i < kActors; ++i)
    {
        auto* animator = static_cast<Animator*>(AddComponentToGameObject(*NewActor("animated"), kClassIDAnimator));
        animator->SetRuntimeAnimatorController(controller);
        world.animators.push_back(animator);

        auto* animation = static_cast<Animation*>(AddComponentToGameObject(*NewActor("legacy"), kClassIDAnimation));
        animation->m_Animations.push_back(PPtr<AnimationClip>(world.clip));
        animation->WakeAfterLoad(kAwakeMadeInCode);
        animation->Play("walk", Animation::kStopSameLayer);
        animation->AddToManager();
        world.animations.push_back(animation);
    }
    return world;
}

void AnimatorFrame(benchmark::State& state)
{
    World& world = StartOnce();
    const int workers = int(state.range(0));
    if (workers > 0)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    DirectorManager& director = DirectorManager::Get();
    for (auto _ : state)
    {
        director.AdvanceFrameGraphsBy(1.0f / 60.0f, 1.0f / 60.0f);
        director.RunPhase(3);
        director.RunPhase(4);
    }
    if (workers > 0)
    {
        DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
    benchmark::DoNotOptimize(world.animators.back()->GetGameObject().GetTransform()->GetChild(0)->GetLocalPosition());
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(AnimatorFrame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void LegacyFrame(benchmark::State& state)
{
    StartOnce();
    for (auto _ : state)
        GetAnimationManager()->Update();
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(LegacyFrame)->Unit(benchmark::kMicrosecond);
} // namespace
