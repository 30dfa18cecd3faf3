// 200 generic animators over a 20-bone hierarchy, each playing one clip
// through a one-state controller:
//   AnimatorFrame/workers    one director frame of the animators (both
//                            passes), on the calling thread (0) or with
//                            that many workers;
//   LegacyFrame              the animation manager's update of 200 legacy
//                            Animation components playing the same curves.
// Compare AnimatorFrame/0 with LegacyFrame, and AnimatorFrame/4 with /1.
//
// One animator each, updated by hand, driving 1,000 float curves (100
// children of 10 fields each):
//   AnimatorScriptFloatFields  the fields of a script component;
//   AnimatorEngineFloatFields  the properties of an engine class.
#include "Benchmarks/Runtime/Animation/AnimationBenchmarkSupport.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

// Ten animated floats, as a script's fields and as an engine class's.
namespace AnimatorBench
{
// The bindings built in FieldWorldOnce name these fields as "g" plus an index, so a renamed field
// needs the same change there and in the registration below.
class Gauges : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Gauges, OrvexEngine::ZelkorBehaviour)
    float g0, g1, g2, g3, g4, g5, g6, g7, g8, g9;
};

// Both manager hooks are empty, so the component costs no update of its own. Its members are bound
// as "m_G" plus an index, which ties their names to the strings built in FieldWorldOnce.
class EngineGauges : public Behaviour
{
    ORVEX_OBJECT_CLASS(EngineGauges, Behaviour, 316)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
    float m_G0 = 0, m_G1 = 0, m_G2 = 0, m_G3 = 0, m_G4 = 0, m_G5 = 0, m_G6 = 0, m_G7 = 0, m_G8 = 0, m_G9 = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_G0);
        TRANSFER(m_G1);
        TRANSFER(m_G2);
        TRANSFER(m_G3);
        TRANSFER(m_G4);
        TRANSFER(m_G5);
        TRANSFER(m_G6);
        TRANSFER(m_G7);
        TRANSFER(m_G8);
        TRANSFER(m_G9);
    }
};
} // namespace AnimatorBench

ORVEX_IMPLEMENT_TRANSFER(AnimatorBench::EngineGauges)

ZELKOR_REGISTER_CLASS(AnimatorBench::Gauges, "AnimatorBench", "Gauges", "AnimatorBenchmarks")
{
    ZELKOR_FIELD(g0, Public);
    ZELKOR_FIELD(g1, Public);
    ZELKOR_FIELD(g2, Public);
    ZELKOR_FIELD(g3, Public);
    ZELKOR_FIELD(g4, Public);
    ZELKOR_FIELD(g5, Public);
    ZELKOR_FIELD(g6, Public);
    ZELKOR_FIELD(g7, Public);
    ZELKOR_FIELD(g8, Public);
    ZELKOR_FIELD(g9, Public);
}

namespace
{
using AnimatorBench::EngineGauges;
using AnimatorBench::Gauges;

// Each actor exists twice, once for the Animator and once for the legacy Animation, which makes
// 400 roots with 20 children each.
constexpr int kActors = 200;
constexpr int kBones = 20;
constexpr int kKeys = 30;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Names both the child objects and the curve paths, which keeps the two in step.
std::string BoneName(int bone)
{
    return "b" + std::to_string(bone);
}

// Depends on its arguments alone, so the legacy curves and the dense clip can each call it and
// hold the same values. Over 29 steps the angle grows by 5.8 radians, a little short of a full
// turn, so the first and last keys generally differ and the loop has a delta to carry.
float KeyValue(int bone, int key, int axis)
{
    return std::sin(float(key) * 0.2f + float(bone) + float(axis));
}

// A looping 1 s dense clip of kKeys frames over curves curves: fill writes
// each curve's value binding, samples and start-to-end delta.
animrt::ClipMuscleConstant* LoopingDenseClip(animrt::Allocator& allocator, uint32_t curves,
                                             void (*fill)(uint32_t curves, float* samples,
                                                          animrt::ValueConstant* values, animrt::ValueDelta* deltas))
{
    using namespace animrt;
    auto* constant = allocator.Construct<ClipMuscleConstant>();
    auto* muscle = allocator.Construct<Clip>();
    auto* binding = allocator.Construct<ValueArrayConstant>();
    // Samples lie frame after frame: curve c at frame k is at k * curves + c. With 60 curves,
    // curve 4 at frame 2 is sample 124. The fill functions have to write in this layout.
    float* samples = allocator.ConstructArray<float>(curves * kKeys);
    ValueConstant* values = allocator.ConstructArray<ValueConstant>(curves);
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(curves);
    fill(curves, samples, values, deltas);
    DenseClip& dense = muscle->m_DenseClip;
    dense.m_CurveCount = curves;
    dense.m_FrameCount = kKeys;
    // 30 frames at 29 per second span exactly one second: frame 29 falls at 29 / 29 = 1, which
    // agrees with m_StopTime and with the legacy keys at k / 29.
    dense.m_SampleRate = float(kKeys - 1);
    dense.m_SampleArraySize = curves * kKeys;
    dense.m_SampleArray.Set(samples);
    binding->m_Count = curves;
    binding->m_ValueArray.Set(values);
    muscle->m_Binding.Set(binding);
    constant->m_Clip.Set(muscle);
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    // The delta count has to equal the curve count, because fill writes one start and stop pair
    // for each curve.
    constant->m_ValueArrayDeltaCount = curves;
    constant->m_ValueArrayDelta.Set(deltas);
    return constant;
}

// The same position keys as legacy curves and as the animator's dense clip.
AnimationClip* MakeClip()
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName("walk");
    // One clip object serves both sides: the legacy flag and curves are for the Animation
    // component, and the muscle clip set further down is for the Animator.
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
        [](animrt::Allocator& allocator)
        {
            return LoopingDenseClip(
                allocator, kBones * 3,
                [](uint32_t curves, float* samples, animrt::ValueConstant* values, animrt::ValueDelta* deltas)
                {
                    using namespace animrt;
                    for (int bone = 0; bone < kBones; ++bone)
                        for (int axis = 0; axis < 3; ++axis)
                        {
                            // The three axes of a bone are neighbours: bone 2, axis 1 is curve 7.
                            const uint32_t curve = uint32_t(bone * 3 + axis);
                            // The bone's name hash and the component's built-in name together
                            // identify the value. Axes 0, 1 and 2 take the consecutive indices 92,
                            // 93 and 94, so their order has to follow the axis order of KeyValue.
                            values[curve] = ValueConstant{ValueNameID(BoneName(bone).c_str()),
                                                          BuiltInValueNameID(92 + axis), kFloatType, uint32_t(axis)};
                            for (int k = 0; k < kKeys; ++k)
                                samples[uint32_t(k) * curves + curve] = KeyValue(bone, k, axis);
                            // The pair repeats the samples of frame 0 and frame 29, so it has to
                            // change whenever the keys do.
                            deltas[curve] = ValueDelta{KeyValue(bone, 0, axis), KeyValue(bone, kKeys - 1, axis)};
                        }
                });
        });
    return clip;
}

// The bones are direct children of the root, which is why a curve's path is the plain bone name
// with no separator.
GameObject* NewActor(const char* name)
{
    GameObject* root = NewObject(name, nullptr);
    for (int bone = 0; bone < kBones; ++bone)
        NewObject(BoneName(bone), root);
    return root;
}

// A one-state controller playing `clip`.
AnimatorController* NewController(AnimationClip* clip)
{
    ctltest::Controller description;
    ctltest::Machine machine;
    ctltest::State walk = ctltest::Named(clip->GetName());
    // The state's tree is a single leaf with index 0, matching the one clip pushed into the
    // controller's list below.
    walk.trees = {ctltest::Leaf(0)};
    machine.states = {walk};
    description.machines = {machine};
    description.layers = {ctltest::Layer{}};
    auto* controller = static_cast<AnimatorController*>(
        Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked));
    controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(clip));
    // The callback captures the local description by reference, so it may run only while this
    // function is active.
    controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                      { return ctltest::BuildController(description, allocator); });
    return controller;
}

struct World
{
    AnimationClip* clip = nullptr;
    std::vector<Animator*> animators;
    std::vector<Animation*> animations;
};

// Takes the place of BringUpAnimationBenchmarks for this program, because the script runtime,
// director and animator classes are needed as well. The two must not be combined: each has its own
// flag, so the object model would be brought up twice. The clip pointer serves as the flag here.
World& StartOnce()
{
    static World world;
    if (world.clip != nullptr)
        return world;
    // The order below matters: the runtimes and classes come up before MakeClip and NewController,
    // which produce objects by class ID and build their constants through the animator runtime's
    // allocator.
    GC_INIT();
    SetConsoleHandler(&QuietConsole);
    // The script runtime as the player starts it, for the script-field rows.
    static const char* const argv[] = {"bench_animator"};
    // The argument array is static, so its pointers remain valid after this function returns.
    InitializeScriptRuntime("", "", 1, argv);
    RegisterDirectorClasses();
    BringUpObjectModel({ClassOf<ZelkorScript>(), ClassOf<ZelkorManager>(),
                        ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                        ClassOf<EngineGauges>(), ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                        ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass),
                        ClassOf<RuntimeAnimatorController>(),
                        ClassOf<AnimatorController>(&AnimatorController::InitializeClass), ClassOf<Avatar>(),
                        ClassOf<Animator>(&Animator::InitializeClass), ClassOf<Renderer>(&Renderer::InitializeClass)});
    Animation::PostInitializeClass();
    animrt::InitializeAnimatorRuntime();
    world.clip = MakeClip();
    // All 200 animators share this controller and its clip, so the cost measured is that of
    // playing, with a single copy of the curve data.
    AnimatorController* controller = NewController(world.clip);
    for (int i = 0; i < kActors; ++i)
    {
        // The Animator and the Animation get separate hierarchies, so neither writes over the
        // transforms of the other.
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

// The world outlives each run, so a later argument continues with the animators where the previous
// one left them.
void AnimatorFrame(benchmark::State& state)
{
    World& world = StartOnce();
    const int workers = int(state.range(0));
    if (workers > 0)
    {
        // The calling thread counts as a processor too, so 4 workers need an override of 5. The
        // override comes before the queue is created, so that the queue is sized by it.
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    DirectorManager& director = DirectorManager::Get();
    for (auto _ : state)
    {
        // The frame graphs advance before the phases run, so both passes evaluate the new time.
        // The fixed step of 1/60 s makes the animated time independent of how long an iteration
        // takes.
        director.AdvanceFrameGraphsBy(1.0f / 60.0f, 1.0f / 60.0f);
        director.RunPhase(3);
        director.RunPhase(4);
    }
    if (workers > 0)
    {
        // The queue goes first and the override after it, the reverse of the setup, so the next
        // argument and the other benchmarks start without workers.
        DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
    // Reads a bone that the last animator drives, so the result of the frames counts as used.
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

// ---------------------------------------------------------------------------
// 1,000 float curves on script fields beside engine-class properties.

constexpr int kFieldTargets = 100;
// Has to match the float members of both gauge classes. A larger value would leave null entries in
// the pointer tables of ScriptField and EngineField, and a smaller one would not compile.
constexpr int kFieldsPerTarget = 10;
constexpr int kFieldCurves = kFieldTargets * kFieldsPerTarget;

// A shift of 0.01 radians per curve gives neighbouring curves different values, so a curve bound
// to the wrong field shows up when the two sides are compared with what they should share.
float FieldKey(int curve, int key)
{
    return std::sin(float(key) * 0.2f + float(curve) * 0.01f);
}

// Gives the objects their names and the bindings their hashed paths; both have to come from here
// for a binding to find its target.
std::string TargetName(int target)
{
    return "t" + std::to_string(target);
}

// A looping 1 s dense clip of kFieldCurves curves driving `bindings`, one per
// curve. A clip made in code derives Animator-value bindings from its value
// list; the stored ones a content build writes are put in their place.
AnimationClip* MakeFieldClip(const char* name, const std::vector<GenericBinding>& bindings)
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName(name);
    // The legacy flag is not set here, as this clip is played by an Animator alone.
    clip->m_WrapMode = kWrapLoop;
    clip->WakeAfterLoad(kAwakeMadeInCode);
    clip->SetMuscleClip(
        [](animrt::Allocator& allocator)
        {
            return LoopingDenseClip(
                allocator, kFieldCurves,
                [](uint32_t curves, float* samples, animrt::ValueConstant* values, animrt::ValueDelta* deltas)
                {
                    using namespace animrt;
                    for (uint32_t curve = 0; curve < curves; ++curve)
                    {
                        // The values carry running numbers from 1 instead of name hashes, because
                        // the bindings stored below say what each curve drives.
                        values[curve] = ValueConstant{0, curve + 1, kFloatType, curve};
                        for (int k = 0; k < kKeys; ++k)
                            samples[uint32_t(k) * curves + curve] = FieldKey(int(curve), k);
                        deltas[curve] = ValueDelta{FieldKey(int(curve), 0), FieldKey(int(curve), kKeys - 1)};
                    }
                });
        });
    // This has to follow SetMuscleClip, which derives the list being replaced, and precede the
    // clip's use by a controller. Bindings are matched to curves by position: entry 37 belongs to
    // curve 37, which is field 7 of target 3. The cast is needed because the accessor gives a
    // const view.
    auto& stored = const_cast<AnimationClipBindingConstant&>(clip->GetBindingConstant());
    stored.genericBindings.clear();
    for (const GenericBinding& b : bindings)
        stored.genericBindings.push_back(b);
    return clip;
}

// Script components share one class ID, so the script's instance ID tells which script is meant;
// the engine class passes 0. The class ID is narrowed to 16 bits, which 316 fits.
GenericBinding FieldBinding(int target, const std::string& attribute, int classID, int script)
{
    GenericBinding b;
    b.path = animation::BindingPathHash(TargetName(target).c_str());
    b.attribute = animation::BindingPathHash(attribute.c_str());
    b.classID = uint16_t(classID);
    b.script.instanceID = script;
    return b;
}

// The flag bound starts false and ends true only if the trial step in FieldWorldOnce reached all
// fields alike, so an incomplete setup cannot be timed.
struct FieldWorld
{
    Animator* scripted = nullptr;
    Animator* engine = nullptr;
    std::vector<Gauges*> gauges;
    std::vector<EngineGauges*> engineGauges;
    bool bound = false;
};

// The field `index` of a target on each side.
float& ScriptField(Gauges& g, int index)
{
    // Entry i is the member whose name ends in i, so an index here means the same field as the
    // suffix in the binding's attribute.
    float* fields[kFieldsPerTarget] = {&g.g0, &g.g1, &g.g2, &g.g3, &g.g4, &g.g5, &g.g6, &g.g7, &g.g8, &g.g9};
    return *fields[index];
}

float& EngineField(EngineGauges& g, int index)
{
    float* fields[kFieldsPerTarget] = {&g.m_G0, &g.m_G1, &g.m_G2, &g.m_G3, &g.m_G4,
                                       &g.m_G5, &g.m_G6, &g.m_G7, &g.m_G8, &g.m_G9};
    return *fields[index];
}

FieldWorld& FieldWorldOnce()
{
    static FieldWorld world;
    if (world.scripted != nullptr)
        return world;
    StartOnce();
    // The script fields' type tree comes from the script serializer.
    RegisterScriptFieldTransfer();
    SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
    auto* scripts =
        static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    scripts->Reset();
    // The second name is the assembly Gauges is registered under, with its extension; it has to be
    // listed before the manager wakes and the script components are added.
    scripts->SetAssemblyNames({"OrvexEngine.dll", "AnimatorBenchmarks.dll"});
    scripts->WakeAfterLoad(kAwakeMadeInCode);
    SetGameManager(kZelkorManager, scripts);
    // Turns the native class into the scripting type object that AddComponentByScriptType takes.
    ScriptingObjectPtr type = ToScripting(
        reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<Gauges>()))));

    // Both roots get children with the same names, so the two sets of bindings have equal paths
    // and differ in attribute, class and script.
    GameObject* scriptRoot = NewObject("scripted", nullptr);
    GameObject* engineRoot = NewObject("engine", nullptr);
    std::vector<GenericBinding> scriptBindings, engineBindings;
    for (int target = 0; target < kFieldTargets; ++target)
    {
        GameObject* scripted = NewObject(TargetName(target), scriptRoot);
        ScriptingObjectPtr added = AddComponentByScriptType(*scripted, type);
        auto* behaviour =
            added != nullptr ? static_cast<ZelkorBehaviour*>(ScriptingObjectGetCachedPtr(added)) : nullptr;
        // Without the script component there is nothing to compare. The flag bound is still false
        // at this point, so FieldFrame reports an error.
        if (behaviour == nullptr)
            return world;
        // Points straight at the script instance's memory, so the check below reads and writes the
        // fields without going through the bindings under test.
        world.gauges.push_back(reinterpret_cast<Gauges*>(ToZelkor(behaviour->GetInstance())));
        GameObject* engine = NewObject(TargetName(target), engineRoot);
        world.engineGauges.push_back(
            static_cast<EngineGauges*>(AddComponentToGameObject(*engine, EngineGauges::kClassID)));
        const int script = behaviour->GetScript().GetInstanceID();
        for (int field = 0; field < kFieldsPerTarget; ++field)
        {
            // Both lists grow in step, target by target, which puts a field's binding at target *
            // 10 + field, the number of the curve that drives it.
            scriptBindings.push_back(
                FieldBinding(target, "g" + std::to_string(field), kClassIDZelkorBehaviour, script));
            engineBindings.push_back(FieldBinding(target, "m_G" + std::to_string(field), EngineGauges::kClassID, 0));
        }
    }
    // The animators are added last, when all the children their bindings name already exist.
    world.scripted = static_cast<Animator*>(AddComponentToGameObject(*scriptRoot, kClassIDAnimator));
    world.scripted->SetRuntimeAnimatorController(NewController(MakeFieldClip("fields", scriptBindings)));
    world.engine = static_cast<Animator*>(AddComponentToGameObject(*engineRoot, kClassIDAnimator));
    world.engine->SetRuntimeAnimatorController(NewController(MakeFieldClip("properties", engineBindings)));

    // Both sides bound: one step writes the same curve values into both.
    for (int target = 0; target < kFieldTargets; ++target)
        for (int field = 0; field < kFieldsPerTarget; ++field)
        {
            // The curves are sines and stay within -1 to 1, so a field that still holds -10 after
            // the step was not written.
            ScriptField(*world.gauges[size_t(target)], field) = -10.0f;
            EngineField(*world.engineGauges[size_t(target)], field) = -10.0f;
        }
    // Both sides take the same step from the same start, which is what allows the exact comparison
    // of floats below.
    world.scripted->ManualUpdate(0.3f);
    world.engine->ManualUpdate(0.3f);
    world.bound = true;
    for (int target = 0; target < kFieldTargets; ++target)
        for (int field = 0; field < kFieldsPerTarget; ++field)
        {
            const float script = ScriptField(*world.gauges[size_t(target)], field);
            // One failing field keeps the flag false for good: a field has to have left -10 on the
            // script side and be equal on the engine side.
            world.bound =
                world.bound && script != -10.0f && script == EngineField(*world.engineGauges[size_t(target)], field);
        }
    return world;
}

// Both rows run this one body, so they differ only in the animator that is updated and thus in the
// kind of field it writes.
void FieldFrame(benchmark::State& state, bool script)
{
    FieldWorld& world = FieldWorldOnce();
    if (!world.bound)
    {
        state.SkipWithError("the curves did not reach both sides' fields alike");
        return;
    }
    // ManualUpdate is called on the animator directly, so neither the director's phases nor the
    // 200 actors of the other benchmarks are part of the time.
    Animator* animator = script ? world.scripted : world.engine;
    for (auto _ : state)
        animator->ManualUpdate(1.0f / 60.0f);
    // Field 9 of the last target is driven by curve 999, the last one, so reading it keeps the
    // final writes observable.
    benchmark::DoNotOptimize(script ? world.gauges.back()->g9 : world.engineGauges.back()->m_G9);
    state.SetItemsProcessed(state.iterations() * kFieldCurves);
}

void AnimatorScriptFloatFields(benchmark::State& state)
{
    FieldFrame(state, true);
}
BENCHMARK(AnimatorScriptFloatFields)->Unit(benchmark::kMicrosecond);

void AnimatorEngineFloatFields(benchmark::State& state)
{
    FieldFrame(state, false);
}
BENCHMARK(AnimatorEngineFloatFields)->Unit(benchmark::kMicrosecond);
} // namespace
