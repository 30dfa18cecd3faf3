// Script classes of the scripting API meet the animator and the director:
// a state-machine behaviour on a controller's state gets its messages, a
// script makes its own playables, and the engine finds every class it
// looks up by name at start-up.
#include "AnimationBindingsTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Director/Director.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Animation/StateMachineBehaviour.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Director/Playable.h"

#include <string>
#include <vector>

namespace BehaviourTests
{
namespace api = OrvexEngine;
using ControllerPlayable = api::Experimental::Director::AnimatorControllerPlayable;

// One list for the whole program: the script methods below add to it, and the tests compare it as
// a whole, order included. SetUp clears it, as lines from one test would otherwise show up in the
// next.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

std::string StateName(const api::AnimatorStateInfo& info)
{
    // The record is asked by name and gives no text back, so the name is found by trying the two
    // known paths. Any other state reads as "?".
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
        // A call with an animator for the state Run on layer 0 of a behaviour named Door gives
        // "animator enter Run 0 Door". The object's name at the end tells which copy got the
        // message.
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
        // An object without a name may give null, which becomes an empty string, so the journal
        // line then just ends in a space.
        return name != nullptr ? name->ToUtf8() : std::string();
    }
};

// One instance for every animator; takes the controller playable too.
class SharedWatcher : public api::StateMachineBehaviour
{
    ZELKOR_CLASS(SharedWatcher, api::StateMachineBehaviour)
    void OnStateEnter(api::Animator*, api::AnimatorStateInfo info, int32_t, ControllerPlayable* playable)
    {
        // The last word tells how the call came: a null playable is written as native, any other
        // as scripted, as in "shared enter Idle native".
        Journal().push_back("shared enter " + StateName(info) + (playable == nullptr ? " native" : " scripted"));
    }
};

// A script playable: its play state reaches it.
class Lantern : public api::Experimental::Director::Playable
{
    ZELKOR_CLASS(Lantern, api::Experimental::Director::Playable)
    void OnSetPlayState(api::Experimental::Director::PlayState state)
    {
        // The state is written as its number, so Paused appears as "lantern state 0".
        Journal().push_back("lantern state " + std::to_string(int(state)));
    }
    // std::to_string writes a float with six decimals, so time 2 becomes "lantern time 2.000000".
    // Expected lines in the tests have to be spelled that way.
    void OnSetTime(float time) { Journal().push_back("lantern time " + std::to_string(time)); }
};

// Animation event receivers, one parameter kind each.
class EventTaker : public api::ZelkorBehaviour
{
    // Takes the whole event, so it can write down who sent it as well as the values. The takers
    // below get a single value and know nothing of the sender.
    ZELKOR_CLASS(EventTaker, api::ZelkorBehaviour)
    void OnStep(api::AnimationEvent* e)
    {
        // A null event becomes a journal line, so a wrong delivery shows in the comparison instead
        // of crashing the test.
        if (e == nullptr)
        {
            Journal().push_back("event null");
            return;
        }
        // The order is float, string, int, time, function name: the event from Step() gives "event
        // 2.500000 left 7 0.500000 OnStep".
        std::string line = "event " + std::to_string(e->get_floatParameter()) + " " +
                           e->get_stringParameter()->ToUtf8() + " " + std::to_string(e->get_intParameter()) + " " +
                           std::to_string(e->get_time()) + " " + e->get_functionName()->ToUtf8();
        // The two sender checks are independent, so an event marked as coming from both would show
        // both endings. A legacy event without a state leaves the name after "legacy" blank.
        if (e->get_isFiredByLegacy())
            line +=
                std::string(" legacy ") + (e->m_StateSender != nullptr ? e->m_StateSender->get_name()->ToUtf8() : "");
        // An animator passes its state in m_AnimatorStateInfo and not as a legacy state object.
        // The ending "no state" records that m_StateSender is null.
        if (e->get_isFiredByAnimator())
            line += std::string(" animator ") +
                    (e->m_AnimatorStateInfo.IsName(System::String::New("Layer.Base.Walk")) ? "Walk" : "?") +
                    (e->m_StateSender == nullptr ? " no state" : " a state");
        Journal().push_back(line);
    }
};
class FloatTaker : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(FloatTaker, api::ZelkorBehaviour)
    void OnStep(float f) { Journal().push_back("float " + std::to_string(f)); }
};
class PairTaker : public api::ZelkorBehaviour
{
    // An event has at most one argument to give, so this method cannot be called. A "pair" in the
    // journal would mean that it was.
    ZELKOR_CLASS(PairTaker, api::ZelkorBehaviour)
    void OnStep(int32_t, int32_t) { Journal().push_back("pair"); }
};
class PlainTaker : public api::ZelkorBehaviour
{
    // The parameter type alone decides which value of the event arrives: with the same values in
    // both events, OnStep gets the 7 and Other gets "left".
    ZELKOR_CLASS(PlainTaker, api::ZelkorBehaviour)
    void OnStep(int32_t i) { Journal().push_back("int " + std::to_string(i)); }
    void Other(System::String* text) { Journal().push_back("string " + text->ToUtf8()); }
};

// Fields the animator drives.
class Runner : public api::ZelkorBehaviour
{
    // Covers the kinds of field a curve can meet: speed binds as float, loud as bool and look as
    // object reference, while count stays unbound. The test finds the fields by a hash of their
    // names, so renaming one here means changing the string there.
    ZELKOR_CLASS(Runner, api::ZelkorBehaviour)
    float speed;
    bool loud;
    api::AnimationClip* look;
    int32_t count;
};
// Told when the animation has written its fields; its root-motion method makes its mask.
class Dial : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(Dial, api::ZelkorBehaviour)
    float speed;
    // Writes the speed found at the time of the call, so the journal shows whether the message
    // came before or after the field was changed.
    void OnDidApplyAnimationProperties() { Journal().push_back("applied " + std::to_string(speed)); }
    void OnAnimatorMove() {}
};
} // namespace BehaviourTests

// The strings give the namespace, the class and the assembly under which the engine finds the
// class. The assembly is the one that SetUp names with .dll at its end, so the two have to be kept
// in step.
ZELKOR_REGISTER_CLASS(BehaviourTests::Dial, "BehaviourTests", "Dial", "AnimationBindingTests")
{
    ZELKOR_FIELD(speed, Public);
    ZELKOR_METHOD(OnDidApplyAnimationProperties);
    ZELKOR_METHOD(OnAnimatorMove);
}
ZELKOR_REGISTER_CLASS(BehaviourTests::Runner, "BehaviourTests", "Runner", "AnimationBindingTests")
{
    ZELKOR_FIELD(speed, Public);
    ZELKOR_FIELD(loud, Public);
    ZELKOR_FIELD(look, Public);
    ZELKOR_FIELD(count, Public);
}
ZELKOR_REGISTER_CLASS(BehaviourTests::EventTaker, "BehaviourTests", "EventTaker", "AnimationBindingTests")
{
    ZELKOR_METHOD(OnStep);
}
ZELKOR_REGISTER_CLASS(BehaviourTests::FloatTaker, "BehaviourTests", "FloatTaker", "AnimationBindingTests")
{
    ZELKOR_METHOD(OnStep);
}
ZELKOR_REGISTER_CLASS(BehaviourTests::PairTaker, "BehaviourTests", "PairTaker", "AnimationBindingTests")
{
    ZELKOR_METHOD(OnStep);
}
// An event picks its receiver by function name, so both methods are listed.
ZELKOR_REGISTER_CLASS(BehaviourTests::PlainTaker, "BehaviourTests", "PlainTaker", "AnimationBindingTests")
{
    ZELKOR_METHOD(OnStep);
    ZELKOR_METHOD(Other);
}
ZELKOR_REGISTER_CLASS(BehaviourTests::DoorWatcher, "BehaviourTests", "DoorWatcher", "AnimationBindingTests") {}
ZELKOR_REGISTER_CLASS(BehaviourTests::SharedWatcher, "BehaviourTests", "SharedWatcher", "AnimationBindingTests")
{
    // This attribute is what sets the class apart from DoorWatcher: with it one instance serves
    // all animators, without it each animator gets a copy.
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

// Replaces the base SetUp without calling it, since the class list must be different before the
// engine starts. The base TearDown still runs. It finds manager empty, as this fixture does not
// fill it, and resetting an empty pointer does nothing.
class ScriptBehaviourTest : public AnimationBindingTest
{
protected:
    // The fixture's classes with the bridge's own script behaviour, which
    // state-machine behaviours are, and the script manager as the player
    // has it (its class and clone hooks included).
    void SetUp() override
    {
        std::vector<ExtraClass> classes;
        // The standard list has its own entry for the script behaviour's class ID. That entry is
        // dropped and the bridge's class added below, or the ID would be in the list twice.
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
        // Both assemblies are named before the manager is woken: the scripting API and the one
        // that the classes above are registered under.
        scripts->SetAssemblyNames({"OrvexEngine.dll", "AnimationBindingTests.dll"});
        {
            ConsoleCapture quiet;
            scripts->WakeAfterLoad(kAwakeMadeInCode);
        }
        // Cleared as the last step, so nothing written while starting up counts in a test.
        Journal().clear();
    }
    // Makes a script object of class T that sits on no game object and returns the native object
    // behind it, found through the pointer cached in the script object. If the creation fails the
    // result is null and no name is set.
    template <class T> Object* NewBehaviour(const char* name)
    {
        ScriptingObjectPtr made = CreateScriptableObjectWithClass(zelkor::ClassOf<T>(), nullptr);
        Object* behaviour = made != nullptr ? ScriptingObjectGetCachedPtr(made) : nullptr;
        if (behaviour != nullptr)
            behaviour->SetName(name);
        return behaviour;
    }
    // Adds T to the game object through its type object, the way a script asks for a component by
    // type.
    template <class T> void AddScript(GameObject& gameObject)
    {
        // The call wants the managed type object, so the path goes from the class to its type and
        // from there to the object.
        ScriptingObjectPtr type = ToScripting(
            reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<T>()))));
        // A failed assertion leaves only this helper, and the test itself goes on. It also needs
        // the function to return void.
        ASSERT_NE(AddComponentByScriptType(gameObject, type), nullptr);
    }
    // "OnStep" at 0.5 s with 2.5, "left" and 7.
    static AnimationEvent Step()
    {
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "OnStep";
        event.data = "left";
        event.floatParameter = 2.5f;
        event.intParameter = 7;
        return event;
    }
    ZelkorManager* scripts = nullptr;
};
} // namespace

TEST_F(ScriptBehaviourTest, LegacyClipEventsReachEveryScriptByItsParameterAndABadOneIsSaid)
{
    GameObject* hero = NewGameObject("Hero");
    auto* animation = AddComponent<Animation>(*hero);
    // The order of adding is the order in the journal. PairTaker stands before FloatTaker and
    // PlainTaker, so its failure is shown not to stop the scripts that follow.
    AddScript<EventTaker>(*hero);
    AddScript<PairTaker>(*hero);
    AddScript<FloatTaker>(*hero);
    AddScript<PlainTaker>(*hero);
    AnimationClip* clip = NewClip("Walk");
    clip->AddEvent(Step());
    AnimationEvent other = Step();
    // At 0.75 s this event comes after OnStep at 0.5 s, which makes "string left" the last line.
    other.time = 0.75f;
    other.functionName = "Other";
    clip->AddEvent(other);
    animation->AddClip(clip, "Walk");
    ConsoleCapture console;
    ASSERT_TRUE(animation->Play("Walk", 0));
    // The update at 0.0 gives the state its starting time. The one at 1.0 then passes 0.5 and 0.75
    // in a single step, so both events are due in the same call.
    animation->Update(0.0);
    animation->Update(1.0);
    // OnStep gives three lines, from the three scripts that can take it. Other exists only in
    // PlainTaker and gives one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"event 2.500000 left 7 0.500000 OnStep legacy Walk",
                                                   "float 2.500000", "int 7", "string left"}));
    EXPECT_EQ(console.CountOf("Failed to call AnimationEvent OnStep of class PairTaker.\nThe function must have either "
                              "0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and "
                              "AnimationEvent."),
              1u)
        << console.Text();
}

TEST_F(ScriptBehaviourTest, ScriptFieldsBindAsFloatBoolAndObjectReferenceAndOthersStayUnbound)
{
    // The script fields' type tree comes from the script serializer.
    RegisterScriptFieldTransfer();
    GameObject* hero = NewGameObject("Hero");
    AddScript<Runner>(*hero);
    // The transform is component 0 of the game object, so the script added above is component 1.
    auto* behaviour = static_cast<::ZelkorBehaviour*>(hero->GetComponentPtrAtIndex(1));
    ASSERT_EQ(behaviour->GetClassID(), kClassIDZelkorBehaviour);
    // This is the managed object itself and not a copy, so runner shows the fields right where the
    // animation writes them.
    auto* runner = reinterpret_cast<Runner*>(ToZelkor(behaviour->GetInstance()));
    const int script = behaviour->GetScript().GetInstanceID();
    // The binding names its script by instance ID, and with 0 the binds below would have no script
    // to match.
    ASSERT_NE(script, 0);
    // Builds the binding a clip would carry: the field as a hash of its name, the class as an ID
    // and the script by instance ID. The transform is the hero's own. The result tells the kind of
    // value that was bound, and for an object reference it is the class ID of the field's type, as
    // for look below. The bound value itself goes into out.
    auto bind = [&](const char* field, bool objectCurve, animation::BoundValue& out)
    {
        GenericBinding b;
        b.attribute = animation::BindingPathHash(field);
        b.classID = uint16_t(kClassIDZelkorBehaviour);
        b.isPPtrCurve = objectCurve ? 1 : 0;
        b.script.instanceID = script;
        return animation::BindGenericBinding(animation::GenericAnimationBindingCache::Get(), b, *hero->GetTransform(),
                                             out);
    };
    animation::BoundValue speed, loud, look, count, missing, wrongKind;
    ASSERT_EQ(bind("speed", false, speed), animation::kBindResultFloat);
    ASSERT_EQ(bind("loud", false, loud), animation::kBindResultBool);
    ASSERT_EQ(bind("look", true, look), kClassIDAnimationClip);
    EXPECT_EQ(bind("count", false, count), animation::kBindResultNone) << "ints are not animated";
    EXPECT_EQ(bind("pace", false, missing), animation::kBindResultNone);
    // A failed bind also marks its value as unbound, so the failure can be seen from the value
    // without the result code.
    EXPECT_EQ(missing.m_Kind, animation::kUnbound);
    EXPECT_EQ(bind("look", false, wrongKind), animation::kBindResultNone) << "a float curve on a reference";

    // The write is checked at both ends: in the script field and through the binding's own getter.
    EXPECT_TRUE(animation::SetBoundFloat(speed, 2.0f));
    EXPECT_EQ(runner->speed, 2.0f);
    EXPECT_EQ(animation::GetBoundFloat(speed), 2.0f);
    // Curves carry floats, so a bool field is driven by 1 and 0. Writing 1 first makes sure that
    // the 0 after it really changes the field.
    animation::SetBoundFloat(loud, 1.0f);
    EXPECT_TRUE(runner->loud);
    animation::SetBoundFloat(loud, 0.0f);
    EXPECT_FALSE(runner->loud);

    AnimationClip* clip = NewClip("Look");
    // References are written and read as instance IDs, while the field holds the script object
    // that belongs to the ID.
    EXPECT_TRUE(animation::SetBoundObject(look, clip->GetInstanceID()));
    EXPECT_EQ(static_cast<System::Object*>(runner->look), ToZelkor(GetOrCreateScriptObjectOf(clip)));
    EXPECT_EQ(animation::GetBoundObject(look), clip->GetInstanceID());
    // ID 0 stands for no object: the field becomes null and reads back as 0.
    animation::SetBoundObject(look, 0);
    EXPECT_EQ(runner->look, nullptr);
    EXPECT_EQ(animation::GetBoundObject(look), 0);
}

TEST_F(ScriptBehaviourTest, AnimatedFieldsWakeTheirScriptOnceAfterTheWritesAndKeepTheMessageMask)
{
    RegisterScriptFieldTransfer();
    GameObject* hero = NewGameObject("Hero");
    AddScript<Dial>(*hero);
    auto* behaviour = static_cast<::ZelkorBehaviour*>(hero->GetComponentPtrAtIndex(1));
    // The mask is gathered again after the script was added, so that the value kept for the later
    // comparisons includes Dial's messages.
    hero->UpdateSupportedMessages();
    const uint32_t mask = hero->GetSupportedMessages();
    // The bit is there because Dial has an OnAnimatorMove method, although that method does
    // nothing.
    EXPECT_EQ(mask & 64u, 64u) << "the root-motion message is in the mask";
    GenericBinding b;
    b.attribute = animation::BindingPathHash("speed");
    b.classID = uint16_t(kClassIDZelkorBehaviour);
    b.script.instanceID = behaviour->GetScript().GetInstanceID();
    // WriteFloatValues works on arrays with a count, hence the arrays of one here and below.
    animation::BoundValue speed[1];
    ASSERT_EQ(animation::BindGenericBinding(animation::GenericAnimationBindingCache::Get(), b, *hero->GetTransform(),
                                            speed[0]),
              animation::kBindResultFloat);
    Journal().clear();
    const float values[1] = {3.0f};
    animation::WriteFloatValues(speed, 1, values);
    // One line means one wake-up, and the 3 in it means that the field had been written before the
    // message was sent.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"applied 3.000000"}));
    EXPECT_EQ(hero->GetSupportedMessages(), mask);
    // An unchanged value is no write and wakes nothing.
    Journal().clear();
    animation::WriteFloatValues(speed, 1, values);
    EXPECT_TRUE(Journal().empty());

    // A second component of the class answers the same messages.
    GameObject* other = NewGameObject("Other");
    AddScript<Dial>(*other);
    other->UpdateSupportedMessages();
    // The first Dial was animated and this one was not, yet the masks agree: the mask follows from
    // the class and not from what was done to the component.
    EXPECT_EQ(other->GetSupportedMessages(), mask);
}

// As the Animator sends them: its state and clip records, no legacy state.
TEST_F(ScriptBehaviourTest, AnimatorClipEventsCarryThePlayingStateAndNoLegacyState)
{
    GameObject* hero = NewGameObject("Hero");
    AddScript<EventTaker>(*hero);
    AddScript<FloatTaker>(*hero);
    Animator* animator = AddComponent<Animator>(*hero);
    // The state record is filled by hand, so no controller has to be playing. IsName in EventTaker
    // compares against this path hash.
    AnimatorStateInfo state;
    state.fullPathHash = Animator::StringToHash("Layer.Base.Walk");
    state.length = 1.0f;
    const int32_t clipInfo[2] = {42, 0x3F800000};
    AnimationEvent event = Step();
    // The null is the place of the legacy state, which EventTaker writes down as "no state".
    ASSERT_TRUE(SendAnimationEvent(event, *animator, nullptr, &state, clipInfo));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"event 2.500000 left 7 0.500000 OnStep animator Walk no state",
                                                   "float 2.500000"}));
    // The event borrows the address of the local state for the length of the call. Left in the
    // event, it would outlive the record it points to.
    EXPECT_EQ(event.animatorStateInfo, nullptr) << "the sender records are cleared after the delivery";

    // An inactive game object hears nothing.
    Journal().clear();
    hero->Deactivate(kDeactivateGameObject);
    // The scripts are still on the object, but none of them is called, and the false result tells
    // the sender so.
    EXPECT_FALSE(SendAnimationEvent(event, *animator, nullptr, &state, clipInfo));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ScriptBehaviourTest, AScriptMakesAPlayableOfItsOwnClassThatGetsItsCallbacks)
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    // The playable's callbacks are looked up by name through this hook. Checking it first makes a
    // missing hook fail here and not as missing journal lines further down.
    ASSERT_NE(hooks.findMethod, nullptr);
    namespace director = OrvexEngine::Experimental::Director;
    Lantern* lantern = director::Playable::Create<Lantern>();
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(zelkor_object_get_class(lantern), zelkor::ClassOf<Lantern>());
    // Create makes the script object together with a native node, and each leads to the other:
    // GetNode goes one way and GetScriptObject the other.
    auto* node = static_cast<Playable*>(lantern->GetNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ToZelkor(node->GetScriptObject()), lantern);

    // Each setter reaches the script as a callback of its own, in the order of the calls: first
    // the state, then the time.
    lantern->set_state(director::PlayState::Paused);
    lantern->set_time(2.0);
    EXPECT_EQ(lantern->get_state(), director::PlayState::Paused);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lantern state 0", "lantern time 2.000000"}));

    // Ports as the node has them: a child joins input 0 at weight 1.
    director::Playable* child = director::Playable::Create<director::Playable>();
    ASSERT_NE(child, nullptr);
    // With -1 as the last argument the child lands on input 0, and lantern then counts one input.
    EXPECT_TRUE(director::Playable::Connect(child, lantern, 0, -1));
    EXPECT_EQ(lantern->get_inputCount(), 1);
    EXPECT_EQ(lantern->GetInputWeight(0), 1.0f);
    lantern->SetInputWeight(0, 0.5f);
    EXPECT_EQ(lantern->GetInputWeight(0), 0.5f);
    // The link is cut before either playable is destroyed, so each can be taken down on its own.
    director::Playable::Disconnect(lantern, 0);

    // A class that is no playable is refused; a destroyed one is dead.
    EXPECT_THROW(director::Playable::Create(System::Type::Of(zelkor::ClassOf<DoorWatcher>())),
                 zelkor::Thrown<System::ArgumentException>);
    // Destroy ends the native node and not the script object, so lantern can still be asked
    // whether it is valid, while a setter raises.
    lantern->Destroy();
    EXPECT_FALSE(lantern->IsValid());
    EXPECT_THROW(lantern->set_time(1.0), zelkor::Thrown<System::NullReferenceException>);
    // The child was unlinked above and does not go with lantern, so it needs its own Destroy.
    child->Destroy();
}

TEST_F(ScriptBehaviourTest, EveryClassTheEngineLooksUpAtStartUpIsThere)
{
    ConsoleCapture console;
    // Messages from SetUp went to that function's own capture, so the table is filled here under
    // one the test can read. A class that is not found is reported and does not stop the filling,
    // which is why the messages are counted.
    scripts->FillCommonScriptTable();
    EXPECT_EQ(console.CountOf("Unable to find type"), 0u) << console.Text();
    // These direct lookups, one in each of two namespaces, make sure that the table has entries. A
    // count of zero messages alone would also fit a table that was never filled.
    EXPECT_NE(scripts->CommonClass("OrvexEngine", "StateMachineBehaviour"), nullptr);
    EXPECT_NE(scripts->CommonClass("OrvexEngine.Rendering", "ReflectionProbeBlendInfo"), nullptr);
}
