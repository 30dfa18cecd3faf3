// Script classes of the scripting API meet the animator and the director:
// a state-machine behaviour on a controller's state gets its messages, a
// script makes its own playables, and the engine finds every class it
// looks up by name at start-up.
#include "AnimationBindingsTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Director/Director.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Animation/StateMachineBehaviour.h"
#include "ScriptingAPI/Director/Playable.h"

#include <string>
#include <vector>

namespace BehaviourTests
{
namespace api = OrvexEngine;
using ControllerPlayable = api::Experimental::Director::AnimatorControllerPlayable;

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::string StateName(const api::AnimatorStateInfo& info)
{
    return info.IsName(System::String::New("Layer.Base.Run"))    ? "Run"
           : info.IsName(System::String::New("Layer.Base.Idle")) ? "Idle"
                                                                 : "?";
}

// Copied per animator: the copy gets the messages.
class DoorWatcher : public api::StateMachineBehaviour
{
    ZELKOR_CLASS(DoorWatcher, api::StateMachineBehaviour)
    void OnStateEnter(api::Animator* animator, api::AnimatorStateInfo info, int32_t layer)
    {
        Journal().push_back(std::string(animator != nullptr ? "animator " : "null ") + "enter " + StateName(info) +
                            " " + std::to_string(layer) + " " + Name());
    }
    void OnStateExit(api::Animator*, api::AnimatorStateInfo info, int32_t layer)
    {
        Journal().push_back("exit " + StateName(info) + " " + std::to_string(layer) + " " + Name());
    }
    std::string Name()
    {
        System::String* name = get_name();
        return name != nullptr ? name->ToUtf8() : std::string();
    }
};

// One instance for every animator; takes the controller playable too.
class SharedWatcher : public api::StateMachineBehaviour
{
    ZELKOR_CLASS(SharedWatcher, api::StateMachineBehaviour)
    void OnStateEnter(api::Animator*, api::AnimatorStateInfo info, int32_t, ControllerPlayable* playable)
    {
        Journal().push_back("shared enter " + StateName(info) + (playable == nullptr ? " native" : " scripted"));
    }
};

// A script playable: its play state reaches it.
class Lantern : public api::Experimental::Director::Playable
{
    ZELKOR_CLASS(Lantern, api::Experimental::Director::Playable)
    void OnSetPlayState(api::Experimental::Director::PlayState state)
    {
        Journal().push_back("lantern state " + std::to_string(int(state)));
    }
    void OnSetTime(float time) { Journal().push_back("lantern time " + std::to_string(time)); }
};
} // namespace BehaviourTests

ZELKOR_REGISTER_CLASS(BehaviourTests::DoorWatcher, "BehaviourTests", "DoorWatcher", "AnimationBindingTests") {}
ZELKOR_REGISTER_CLASS(BehaviourTests::SharedWatcher, "BehaviourTests", "SharedWatcher", "AnimationBindingTests")
{
    b.Attribute<OrvexEngine::SharedBetweenAnimatorsAttribute>();
}
ZELKOR_REGISTER_CLASS(BehaviourTests::Lantern, "BehaviourTests", "Lantern", "AnimationBindingTests")
{
    ZELKOR_METHOD(OnSetPlayState);
    ZELKOR_METHOD(OnSetTime);
}

namespace
{
using namespace BehaviourTests;
using objecttest::AddComponent;
using objecttest::NewGameObject;

class ScriptBehaviourTest : public AnimationBindingTest
{
protected:
    // The fixture's classes with the bridge's own script behaviour, which
    // state-machine behaviours are, and the script manager as the player
    // has it (its class and clone hooks included).
    void SetUp() override
    {
        std::vector<ExtraClass> classes;
        for (const ExtraClass& entry : objecttest::StandardTestClasses())
            if (entry.classID != ::ZelkorBehaviour::kClassID)
                classes.push_back(entry);
        classes.push_back(ClassOf<ZelkorScript>());
        classes.push_back(ClassOf<ZelkorManager>());
        classes.push_back(
            ClassOf<::ZelkorBehaviour>(&::ZelkorBehaviour::InitializeClass, &::ZelkorBehaviour::CleanupClass));
        classes.push_back(ClassOf<AnimationClip>(&AnimationClip::InitializeClass));
        classes.push_back(ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass));
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
        classes.push_back(ClassOf<Avatar>());
        RegisterDirectorClasses();
        classes.push_back(ClassOf<Animator>(&Animator::InitializeClass));
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass));
        objecttest::StartObjectEngine(classes);
        Animation::PostInitializeClass();
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        scripts =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        scripts->Reset();
        scripts->SetAssemblyNames({"OrvexEngine.dll", "AnimationBindingTests.dll"});
        {
            ConsoleCapture quiet;
            scripts->WakeAfterLoad(kAwakeMadeInCode);
        }
        Journal().clear();
    }
    template <class T> Object* NewBehaviour(const char* name)
    {
        ScriptingObjectPtr made = CreateScriptableObjectWithClass(zelkor::ClassOf<T>(), nullptr);
        Object* behaviour = made != nullptr ? ScriptingObjectGetCachedPtr(made) : nullptr;
        if (behaviour != nullptr)
            behaviour->SetName(name);
        return behaviour;
    }
    ZelkorManager* scripts = nullptr;
};
} // namespace

TEST_F(ScriptBehaviourTest, AScriptBehaviourOnAStateGetsItsEnterAndExit)
{
    using namespace ctltest;
    Controller description;
    Machine machine;
    State idle = Named("Idle");
    idle.trees = {Leaf(0)};
    State run = Named("Run");
    run.trees = {Leaf(1)};
    machine.states = {idle, run};
    description.machines = {machine};
    description.layers = {Layer{}};
    auto* controller = static_cast<AnimatorController*>(
        Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked));
    for (const char* name : {"Idle", "Run"})
        controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(NewClip(name)));
    controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                      { return BuildController(description, allocator); });
    // Made without a script asset, the copy says its script is missing; it
    // keeps its class, which is what the messages need.
    ConsoleCapture console;
    Object* watcher = NewBehaviour<DoorWatcher>("Watcher");
    Object* shared = NewBehaviour<SharedWatcher>("Shared");
    ASSERT_NE(watcher, nullptr);
    ASSERT_NE(shared, nullptr);
    controller->GetStateMachineBehavioursForWriting() = {PPtr<Object>(watcher), PPtr<Object>(shared)};
    // Both on "Run" of layer 0.
    StateMachineBehaviourVectorDescription& behaviours = controller->GetBehaviourDescriptionForWriting();
    behaviours.m_StateMachineBehaviourIndices = {0, 1};
    StateMachineBehaviourVectorDescription::Range range;
    range.first.m_StateID = ID("Layer.Base.Run");
    range.second.m_Count = 2;
    behaviours.m_StateMachineBehaviourRanges = {range};

    Animator* animator = AddComponent<Animator>(*NewGameObject("Hero"));
    animator->SetRuntimeAnimatorController(controller);
    auto* script = ScriptOf<api::Animator>(animator);
    ASSERT_NE(script, nullptr);
    auto* playable = animator->GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    ASSERT_EQ(playable->GetStateMachineBehaviours().size(), 2u);
    EXPECT_NE(playable->GetStateMachineBehaviours()[0], watcher->GetInstanceID()) << "a copy";
    EXPECT_EQ(playable->GetStateMachineBehaviours()[1], shared->GetInstanceID());
    script->Update(0.1f);
    EXPECT_TRUE(Journal().empty()) << "Idle has no behaviours";

    script->PlayByName(System::String::New("Run"), 0, 0.0f);
    script->Update(0.1f);
    script->PlayByName(System::String::New("Idle"), 0, 0.0f);
    script->Update(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"animator enter Run 0 Watcher(Clone)", "shared enter Run native",
                                                   "exit Run 0 Watcher(Clone)"}));
    EXPECT_EQ(console.CountOf("Script error"), 0u) << console.Text();
}

TEST_F(ScriptBehaviourTest, AScriptMakesAPlayableOfItsOwnClassThatGetsItsCallbacks)
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    ASSERT_NE(hooks.findMethod, nullptr);
    namespace director = OrvexEngine::Experimental::Director;
    Lantern* lantern = director::Playable::Create<Lantern>();
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(zelkor_object_get_class(lantern), zelkor::ClassOf<Lantern>());
    auto* node = static_cast<Playable*>(lantern->GetNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ToZelkor(node->GetScriptObject()), lantern);

    lantern->set_state(director::PlayState::Paused);
    lantern->set_time(2.0);
    EXPECT_EQ(lantern->get_state(), director::PlayState::Paused);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lantern state 0", "lantern time 2.000000"}));

    // Ports as the node has them: a child joins input 0 at weight 1.
    director::Playable* child = director::Playable::Create<director::Playable>();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(director::Playable::Connect(child, lantern, 0, -1));
    EXPECT_EQ(lantern->get_inputCount(), 1);
    EXPECT_EQ(lantern->GetInputWeight(0), 1.0f);
    lantern->SetInputWeight(0, 0.5f);
    EXPECT_EQ(lantern->GetInputWeight(0), 0.5f);
    director::Playable::Disconnect(lantern, 0);

    // A class that is no playable is refused; a destroyed one is dead.
    EXPECT_THROW(director::Playable::Create(System::Type::Of(zelkor::ClassOf<DoorWatcher>())),
                 zelkor::Thrown<System::ArgumentException>);
    lantern->Destroy();
    EXPECT_FALSE(lantern->IsValid());
    EXPECT_THROW(lantern->set_time(1.0), zelkor::Thrown<System::NullReferenceException>);
    child->Destroy();
}

TEST_F(ScriptBehaviourTest, EveryClassTheEngineLooksUpAtStartUpIsThere)
{
    ConsoleCapture console;
    scripts->FillCommonScriptTable();
    EXPECT_EQ(console.CountOf("Unable to find type"), 0u) << console.Text();
    EXPECT_NE(scripts->CommonClass("OrvexEngine", "StateMachineBehaviour"), nullptr);
    EXPECT_NE(scripts->CommonClass("OrvexEngine.Rendering", "ReflectionProbeBlendInfo"), nullptr);
}
