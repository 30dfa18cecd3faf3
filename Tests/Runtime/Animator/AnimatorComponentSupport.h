#pragma once
// A world for Animator components: the animator's classes, a renderer kind
// of the tests' own, a time manager with a fixed step, clips that slide the
// root along x and controllers described in a few lines.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Director/Director.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"
#include "Tools/SampleData/Demo/DemoScene.h"

namespace animatortest
{
class TestRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(TestRenderer, Renderer, 1095)
public:
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(0, label, mode) {}
    void Render(int, const VertexChannelBindings&) override {}
    // As the renderer scene reports it.
    void Show()
    {
        SetSceneHandle(0);
        BecameVisible();
    }
    void Hide() { BecameInvisible(); }
};

// The states "Idle" and "Walk" on clips 0 and 1, Idle -> Walk when the bool
// "moving" is set (a quarter-second blend), and a parameter of every type.
inline ctltest::Controller IdleWalkDescription(bool withSpeed = true)
{
    using namespace ctltest;
    Controller c;
    if (withSpeed)
        c.params.push_back(Param{"speed", animrt::kFloatType, 0});
    c.params.push_back(Param{"moving", animrt::kBoolType, 0});
    c.params.push_back(Param{"count", animrt::kIntType, 0});
    c.params.push_back(Param{"jump", animrt::kTriggerType, 0});
    Machine m;
    State idle = Named("Idle");
    idle.trees = {Leaf(0)};
    Transition go;
    go.destination = 1;
    go.conditions = {Condition{1, "moving", 0}};
    go.duration = 0.25f;
    idle.transitions = {go};
    State walk = Named("Walk");
    walk.trees = {Leaf(1)};
    m.states = {idle, walk};
    c.machines = {m};
    c.layers = {Layer{}};
    return c;
}

class AnimatorComponentTest : public AnimatorAssetTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
        classes.push_back(ClassOf<Avatar>());
        RegisterDirectorClasses();
        classes.push_back(ClassOf<Animator>(&Animator::InitializeClass));
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass));
        classes.push_back(ClassOf<TestRenderer>());
        AddMoreClasses(classes);
    }
    virtual void AddMoreClasses(std::vector<ExtraClass>&) {}
    void SetUp() override
    {
        AnimatorAssetTest::SetUp();
        animrt::InitializeAnimatorRuntime();
        time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
        SetGameManager(kTimeManager, time);
        time->WakeAfterLoad(kAwakeFromLoader);
    }
    void TearDown() override
    {
        DirectorManager::Get().ProcessPendingGraphRemovals();
        AnimatorAssetTest::TearDown();
        DirectorManager::Get().ProcessPendingGraphRemovals();
        DirectorManager::Get().Reset();
    }

    // A fixed step of the time manager: one nominal frame.
    void StepTimeManager()
    {
        time->MarkFirstFrameAfterPause();
        time->Update();
    }

    GameObject* NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(name);
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform());
        go->Activate();
        return go;
    }
    template <class T> T* Add(GameObject& go) { return static_cast<T*>(AddComponentToGameObject(go, T::kClassID)); }

    // The sample's "Slide": the root's x from 0 through 1.5 to 2 over a second.
    // With a path, the same curves move that transform below the root.
    AnimationClip* SlideClip(const char* name = "Slide", const char* path = nullptr)
    {
        auto* clip = NewObject<AnimationClip>();
        clip->SetName(name);
        clip->WakeAfterLoad(kAwakeMadeInCode);
        const uint32_t pathHash = path != nullptr ? animrt::ValueNameID(path) : 0;
        clip->SetMuscleClip(
            [pathHash](animrt::Allocator& allocator)
            {
                animrt::ClipMuscleConstant* constant = SampleDemo::MakeSlideMuscleClip(allocator);
                animrt::ValueArrayConstant* values = constant->m_Clip->m_Binding.Get();
                for (uint32_t i = 0; i < values->m_Count; ++i)
                    values->m_ValueArray.Get()[i].m_ID = pathHash;
                return constant;
            });
        return clip;
    }
    // Where the slide puts x at clip time t (in its first second).
    static float SlideX(float t) { return t <= 0.5f ? 3.0f * t : 1.5f + (t - 0.5f); }
    AnimatorController* Controller(const ctltest::Controller& description, std::vector<AnimationClip*> clips)
    {
        auto* controller = NewObject<AnimatorController>();
        controller->SetName("Controller");
        for (AnimationClip* clip : clips)
            controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(clip));
        controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                          { return ctltest::BuildController(description, allocator); });
        for (const char* name : {"Idle", "Walk"})
            controller->GetTOSForWriting()[animrt::ValueNameID(name)] = name;
        return controller;
    }
    // An animator on a new game object, playing the Idle/Walk controller over
    // two slide clips.
    // With a child, the clips move the child "Body" instead of the root.
    Animator* NewAnimator(const char* name = "Hero", int cullingMode = Animator::kCullAlwaysAnimate,
                          bool child = false)
    {
        GameObject* go = NewGameObject(name);
        if (child)
            NewGameObject("Body", go);
        Animator* animator = Add<Animator>(*go);
        animator->SetCullingMode(cullingMode);
        const char* path = child ? "Body" : nullptr;
        animator->SetRuntimeAnimatorController(
            Controller(IdleWalkDescription(), {SlideClip("Slide", path), SlideClip("Slide2", path)}));
        animator->RegisterRenderers();
        return animator;
    }

    // One director frame: both passes of the animators of phases 3 and 4.
    void Frame(float dt)
    {
        DirectorManager& director = DirectorManager::Get();
        director.AdvanceFrameGraphsBy(dt, dt);
        director.RunPhase(3);
        director.RunPhase(4);
    }

    static float X(const Animator& animator)
    {
        return animator.GetGameObject().GetTransform()->GetLocalPosition().x;
    }
    static float ChildX(const Animator& animator)
    {
        return animator.GetGameObject().GetTransform()->GetChild(0)->GetLocalPosition().x;
    }
    static std::string CurrentState(Animator& animator)
    {
        AnimatorStateInfo info;
        if (!animator.GetAnimatorStateInfo(0, 0, info))
            return "-";
        RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController();
        return controller != nullptr ? controller->StringFromID(uint32_t(info.nameHash)).c_str() : "?";
    }
    static float NormalizedTime(Animator& animator)
    {
        AnimatorStateInfo info;
        animator.GetAnimatorStateInfo(0, 0, info);
        return info.normalizedTime;
    }

    TimeManager* time = nullptr;
};
} // namespace animatortest
