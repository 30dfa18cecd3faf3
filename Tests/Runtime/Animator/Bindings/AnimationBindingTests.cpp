/*
 * Checks the script objects of curves, clips, the legacy animation component and the animator
 * against the native objects behind them. The clip and component tests make a native object, fetch
 * its script object with ScriptOf, act on one side and read the result on the other. Both fixtures
 * here run the base SetUp first, because it starts the object engine and the script bridge that
 * their own set-up needs. Errors are checked by the message or type of the raised exception, and
 * console output by a ConsoleCapture that is alive during the call.
 */
#include "AnimationBindingsTestSupport.h"

#include "Runtime/Animator/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/OrvexException.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;
using System::Array;
using System::String;
namespace api = OrvexEngine;

// Runs the call and gives the message of the exception it raises. The caller names E, while F is
// deduced from the lambda. An exception with a null message gives an empty string, and a call that
// returns gives "<nothing raised>", so the two outcomes stay apart. An exception that the catch
// does not match goes on to the test framework and fails the test.
template <class E, class F> std::string MessageOf(F&& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<E>& raised)
    {
        String* message = raised.Exception()->get_Message();
        return message != nullptr ? message->ToUtf8() : std::string();
    }
    return "<nothing raised>";
}

// Builds the curve from a managed array in the order of the list, so any sorting is done by the
// curve's constructor and not here. A key starts with its time and value; the two slopes follow.
api::AnimationCurve* CurveOf(std::initializer_list<api::Keyframe> keys)
{
    return zelkor::New<api::AnimationCurve>(Array<api::Keyframe>::New(keys));
}

TEST_F(AnimationBindingTest, CurvesSortTheirKeysAndOwnTheirNativeCurve)
{
    // Out of order: the same values as the sorted keys.
    api::AnimationCurve* sorted = CurveOf({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 4, 3, 3}});
    api::AnimationCurve* shuffled = CurveOf({{2, 4, 3, 3}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    // The times lie before the first key, on keys, between keys and past the last one, so the ends
    // are compared as well as the inside.
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f})
        EXPECT_EQ(shuffled->Evaluate(t), sorted->Evaluate(t)) << t;
    // A cubic from (0, 0) to (1, 1) with slope 1 at both ends is the straight line, so time 0.5
    // gives exactly 0.5.
    EXPECT_EQ(sorted->Evaluate(0.5f), 0.5f);
    EXPECT_EQ(sorted->Evaluate(5.0f), 4.0f); // clamped past the last key

    // NaN times sort last and break nothing; the finite keys still rule.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a bare less-than on the times is no valid order for a
    // sort. The NaN keys stand first and third, which means the finite ones have to move in front
    // of them.
    api::AnimationCurve* withNaN = CurveOf({{nan, 9, 0, 0}, {1, 1, 1, 1}, {nan, 7, 0, 0}, {0, 0, 1, 1}});
    // m_Ptr is untyped on the script side. The unqualified AnimationCurve in the cast is the
    // native class, and its m_Curve shows the order in which the keys were stored.
    const auto& keys = static_cast<AnimationCurve*>(withNaN->m_Ptr)->m_Curve;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].time, 0.0f);
    EXPECT_EQ(keys[1].time, 1.0f);
    // An equality check cannot work here, as NaN is not equal to itself. The order of the two NaN
    // keys between themselves is left open.
    EXPECT_TRUE(std::isnan(keys[2].time) && std::isnan(keys[3].time));

    // Without keys: the empty-curve value; a second release frees nothing.
    api::AnimationCurve* empty = zelkor::New<api::AnimationCurve>();
    // A curve without keys still has a native object behind it, so Evaluate works and gives 0
    // instead of raising.
    ASSERT_NE(empty->m_Ptr, nullptr);
    EXPECT_EQ(empty->Evaluate(3.0f), 0.0f);
    EXPECT_EQ(static_cast<AnimationCurve*>(empty->m_Ptr)->m_PreInfinity, CurveWrapClamp);
    // Cleanup leaves m_Ptr null, and the later Cleanup and Finalize take that null as already
    // released. Finalize comes last, as it does when a collector reaches an object that was
    // released by hand.
    empty->Cleanup();
    EXPECT_EQ(empty->m_Ptr, nullptr);
    empty->Cleanup();
    empty->Finalize();
    // The script object outlives its native curve, so a call after the release has to raise
    // instead of reading through the null pointer.
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { empty->Evaluate(0.0f); }), "GetRef");
}

// An event filled on the script side is added to the clip, checked in the native list and then
// read back as a new script event. The values differ from field to field, so two fields swapped on
// the way would fail the test.
TEST_F(AnimationBindingTest, ClipEventsCrossFieldByField)
{
    AnimationClip* clip = NewClip("Run");
    auto* script = ScriptOf<api::AnimationClip>(clip);
    // ScriptOf casts without a check, so the class is compared before anything is called on the
    // object.
    ASSERT_EQ(script->GetClass(), zelkor::ClassOf<api::AnimationClip>());

    api::AnimationEvent* event = zelkor::New<api::AnimationEvent>();
    EXPECT_EQ(event->get_functionName()->ToUtf8(), "");
    event->set_time(0.5f);
    event->set_functionName(String::New("Step"));
    event->set_data(String::New("left"));
    event->set_objectReferenceParameter(script);
    event->set_floatParameter(2.5f);
    event->set_intParameter(-7);
    event->set_messageOptions(1);
    script->AddEvent(event);

    ASSERT_EQ(clip->GetEvents().size(), 1u);
    const AnimationEvent& stored = clip->GetEvents()[0];
    EXPECT_EQ(stored.time, 0.5f);
    EXPECT_EQ(stored.functionName, "Step");
    EXPECT_EQ(stored.data, "left");
    // The native event refers to the object by instance ID and not by pointer. The clip refers to
    // itself here, which needs no further object.
    EXPECT_EQ(stored.objectReferenceParameter.instanceID, clip->GetInstanceID());
    EXPECT_EQ(stored.floatParameter, 2.5f);
    EXPECT_EQ(stored.intParameter, -7);
    EXPECT_EQ(stored.messageOptions, 1);

    Array<api::AnimationEvent*>* events = script->get_events();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->Length(), 1);
    api::AnimationEvent* back = (*events)[0];
    // The text went in through set_data and comes out through get_stringParameter: both reach the
    // one native field data.
    EXPECT_EQ(back->get_stringParameter()->ToUtf8(), "left");
    EXPECT_EQ(back->get_functionName()->ToUtf8(), "Step");
    // The stored ID leads back to the clip, and the clip gives the script object it already has,
    // so the pointers are equal.
    EXPECT_EQ(back->get_objectReferenceParameter(), script);
    EXPECT_EQ(back->get_intParameter(), -7);

    // Not fired by an animator: an error, and the zero field all the same.
    ConsoleCapture console;
    const api::AnimatorStateInfo info = back->get_animatorStateInfo();
    EXPECT_EQ(info.m_FullPath, 0);
    EXPECT_EQ(console.CountOf("not fired by an Animator"), 1u);
    // The inner function is called directly, so it has to turn down null itself, whatever AddEvent
    // does before calling it.
    EXPECT_THROW(script->AddEventInternal(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

// Gives the tests a legacy Animation with the clips Idle, Run and Jump, added in that order. The
// tests rely on it: Run has index 1, and 3 is the first index out of range. The pointers are plain
// borrowed ones, which the fixture does not delete.
class LegacyAnimationTest : public AnimationBindingTest
{
protected:
    void SetUp() override
    {
        AnimationBindingTest::SetUp();
        gameObject = NewGameObject("Runner");
        animation = AddComponent<Animation>(*gameObject);
        for (const char* name : {"Idle", "Run", "Jump"})
        {
            AnimationClip* clip = NewClip(name);
            animation->AddClip(clip, name);
        }
        script = ScriptOf<api::Animation>(animation);
        ASSERT_NE(script, nullptr);
    }
    GameObject* gameObject = nullptr;
    Animation* animation = nullptr;
    api::Animation* script = nullptr;
};

TEST_F(LegacyAnimationTest, StatesEnumerateInOrderAndRefuseOutOfRange)
{
    System::Collections::IEnumerator* states = script->GetEnumerator();
    for (int round = 0; round < 2; ++round)
    {
        std::string names;
        // A space follows each name, so a state that is missing, repeated or out of place changes
        // the string.
        while (states->MoveNext())
            names += zelkor::Cast<api::AnimationState>(states->get_Current())->get_name()->ToUtf8() + " ";
        EXPECT_EQ(names, "Idle Run Jump ");
        // At the end the enumerator stays at the end and does not wrap round to Idle. The Reset
        // after it is what lets the second round find the three names again.
        EXPECT_FALSE(states->MoveNext());
        states->Reset();
    }
    // The same state gives the same script object.
    EXPECT_EQ(script->GetStateAtIndex(1), script->GetState(String::New("Run")));
    // A wrong name gives null and raises nothing, unlike a wrong index below.
    EXPECT_EQ(script->GetState(String::New("Walk")), nullptr);
    EXPECT_EQ(script->GetClip(String::New("Walk")), nullptr);
    EXPECT_EQ(script->GetClip(String::New("Jump")), ScriptOf<api::AnimationClip>(animation->GetState("Jump")->GetClip()));

    // One below the first index and, with three states, one past the last index 2.
    for (int index : {-1, 3})
        EXPECT_EQ(MessageOf<api::OrvexException>([&] { script->GetStateAtIndex(index); }),
                  "Animation State out of bounds!")
            << index;
}

TEST_F(LegacyAnimationTest, PlaysAndFadesByName)
{
    EXPECT_TRUE(script->Play(String::New("Run")));
    EXPECT_TRUE(script->IsPlaying(String::New("Run")));
    EXPECT_TRUE(script->get_isPlaying());
    {
        // Play returns false for a name without a state. The capture takes in what may be written
        // about it and ends with this block.
        ConsoleCapture quiet;
        EXPECT_FALSE(script->Play(String::New("Fly")));
    }

    // The one-name form fades in over 0.3 s in play mode 0.
    script->Stop();
    // Run is stopped before the fade, so what is seen on Jump afterwards comes from CrossFade
    // alone.
    EXPECT_FALSE(script->get_isPlaying());
    script->CrossFade(String::New("Jump"));
    AnimationState* jump = animation->GetState("Jump");
    EXPECT_TRUE(jump->GetEnabled());
    EXPECT_TRUE(jump->IsFading());
    EXPECT_EQ(jump->GetTargetWeight(), 1.0f);
    // Fade speed is weight per second: going from 0 to the target 1 in 0.3 s needs 1 / 0.3, about
    // 3.33.
    EXPECT_FLOAT_EQ(jump->GetFadeSpeed(), 1.0f / 0.3f);

    // This script state and jump stand for one native state, so what is set through the first can
    // be read from the second.
    api::AnimationState* state = script->GetState(String::New("Jump"));
    state->set_speed(2.0f);
    EXPECT_EQ(jump->GetSpeed(), 2.0f);
    state->set_time(0.25f);
    EXPECT_EQ(state->get_time(), 0.25f);
    state->set_layer(3);
    EXPECT_EQ(jump->GetLayer(), 3);
}

TEST_F(LegacyAnimationTest, StatesOfADestroyedComponentRaiseGetRef)
{
    api::AnimationState* state = script->GetState(String::New("Idle"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->get_name()->ToUtf8(), "Idle");
    // The component and its states go with the game object, while the script objects stay and lose
    // their native pointer. After this line gameObject and animation point to destroyed objects
    // and must not be used.
    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ(state->m_Ptr, nullptr);
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { state->get_enabled(); }), "GetRef");
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { state->set_time(1.0f); }), "GetRef");
    EXPECT_THROW(script->GetStateCount(), zelkor::Thrown<System::NullReferenceException>);
}

// Gives the tests an animator on a controller built in code, with the float Speed, the bool
// Grounded and one layer with the states Idle and Run. The leaves 0 and 1 follow the order in
// which the clips Idle and Run are added to the controller, so the two lists have to be changed
// together.
class AnimatorBindingTest : public AnimationBindingTest
{
protected:
    void SetUp() override
    {
        AnimationBindingTest::SetUp();
        using namespace ctltest;
        Controller description;
        description.params = {Param{"Speed", animrt::kFloatType, 0}, Param{"Grounded", animrt::kBoolType, 0}};
        Machine machine;
        State idle = Named("Idle");
        idle.trees = {Leaf(0)};
        State run = Named("Run");
        run.trees = {Leaf(1)};
        machine.states = {idle, run};
        description.machines = {machine};
        description.layers = {Layer{}};
        controller = static_cast<AnimatorController*>(
            Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked));
        for (const char* name : {"Idle", "Run"})
            controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(NewClip(name)));
        // The callback gets the allocator to build with from the controller. It captures
        // description by reference, so it has to run before SetUp returns.
        controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                          { return BuildController(description, allocator); });
        animator = AddComponent<Animator>(*NewGameObject("Hero"));
        animator->SetRuntimeAnimatorController(controller);
        script = ScriptOf<api::Animator>(animator);
        ASSERT_NE(script, nullptr);
    }
    // Reads the parameter from the native playable, past the script calls under test. Float is
    // tried first and bool second, and a getter counts as successful when it returns 1. A bool
    // comes back as 1 or 0, and -1 means that neither getter knew the name, so a float that really
    // holds -1 would look missing.
    float Parameter(const char* name)
    {
        float value = -1;
        bool flag = false;
        auto* playable = animator->GetControllerPlayable();
        if (playable->GetFloat(Animator::StringToHash(name), &value) == 1)
            return value;
        return playable->GetBool(Animator::StringToHash(name), &flag) == 1 ? float(flag) : -1.0f;
    }
    Animator* animator = nullptr;
    AnimatorController* controller = nullptr;
    api::Animator* script = nullptr;
};

TEST_F(AnimatorBindingTest, NamesHashAsTheStandardChecksum)
{
    EXPECT_EQ(api::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(api::Animator::StringToHash(String::New("")), 0);
    // The script call returns a signed number. The cast keeps its bits, so a hash with the top bit
    // set can be compared; 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
    EXPECT_EQ(uint32_t(api::Animator::StringToHash(String::New("123456789"))), 0xCBF43926u);
    EXPECT_EQ(uint32_t(api::Animator::StringToHash(String::New("Run"))), Animator::StringToHash("Run"));
}

TEST_F(AnimatorBindingTest, ParametersByNameAndUnknownOnesQuietly)
{
    ConsoleCapture console;
    script->SetFloat(String::New("Speed"), 3.5f);
    script->SetBool(String::New("Grounded"), true);
    EXPECT_EQ(Parameter("Speed"), 3.5f);
    EXPECT_EQ(Parameter("Grounded"), 1.0f);

    // Unknown, of another type: nothing changes, nothing is said.
    script->SetFloat(String::New("Sped"), 9.0f);
    // Speed is a float, so the integer 9 must not be converted and stored: the value stays 3.5.
    script->SetInteger(String::New("Speed"), 9);
    script->SetTrigger(String::New("Jump"));
    EXPECT_EQ(Parameter("Speed"), 3.5f);
    // The -1 also shows that setting an unknown name did not create a parameter.
    EXPECT_EQ(Parameter("Sped"), -1.0f);
    EXPECT_EQ(console.Entries().size(), 0u);
}

TEST_F(AnimatorBindingTest, PlayByNameIsPlayOfTheHashAndStateInfoFollows)
{
    EXPECT_EQ(script->get_runtimeAnimatorController(), ScriptOf<api::RuntimeAnimatorController>(controller));
    script->Update(0.5f);
    api::AnimatorStateInfo info = script->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(String::New("Idle")));
    EXPECT_FLOAT_EQ(info.get_normalizedTime(), 0.5f);

    script->PlayByName(String::New("Run"), 0, 0.25f);
    // An update of zero seconds carries out the pending Play without moving time on, so the state
    // is still at 0.25 when it is read.
    script->Update(0.0f);
    const api::AnimatorStateInfo byName = script->GetCurrentAnimatorStateInfo(0);
    // Idle is played in between so that the second Run is entered anew and is not just what the
    // first one left behind.
    script->Play(api::Animator::StringToHash(String::New("Idle")), 0, 0.0f);
    script->Update(0.0f);
    script->Play(api::Animator::StringToHash(String::New("Run")), 0, 0.25f);
    script->Update(0.0f);
    const api::AnimatorStateInfo byHash = script->GetCurrentAnimatorStateInfo(0);
    // Comparing the bytes makes the two records agree as a whole and not only in the values read
    // below.
    EXPECT_EQ(std::memcmp(&byName, &byHash, sizeof(byName)), 0);
    EXPECT_TRUE(byHash.IsName(String::New("Run")));
    EXPECT_FALSE(byHash.IsName(String::New("Idle")));
    EXPECT_FLOAT_EQ(byHash.get_normalizedTime(), 0.25f);
    EXPECT_EQ(byHash.get_length(), 1.0f);

    // Advanced by hand: half a second of a one-second state.
    script->Update(0.5f);
    EXPECT_FLOAT_EQ(script->GetCurrentAnimatorStateInfo(0).get_normalizedTime(), 0.75f);
    // A layer it does not have: zeros.
    const api::AnimatorStateInfo none = script->GetCurrentAnimatorStateInfo(4);
    EXPECT_EQ(none.m_FullPath, 0);
    EXPECT_EQ(none.m_Length, 0.0f);
}

TEST_F(AnimatorBindingTest, WithoutAnActivePlayableTheStateInfoIsNineZeros)
{
    GameObject* loose = NewGameObject("Loose");
    // Deactivated before the Animator is added, so the component starts on an inactive object. It
    // gets no controller either.
    loose->Deactivate(kDeactivateGameObject);
    auto* bare = ScriptOf<api::Animator>(AddComponent<Animator>(*loose));
    const api::AnimatorStateInfo none = bare->GetCurrentAnimatorStateInfo(0);
    const api::AnimatorStateInfo zeros{};
    EXPECT_EQ(std::memcmp(&none, &zeros, sizeof(none)), 0);
}

} // namespace

#include "ScriptingAPI/Animation/AnimatorTypes.h"

namespace
{
TEST_F(AnimationBindingTest, TransitionAndBoneRecordsCrossToTheirNativeForms)
{
    using namespace OrvexEngine;
    // The leading :: is needed: with the using directive above, a bare Animator could mean the
    // native class or the script one.
    AnimatorTransitionInfoNative native{int32_t(::Animator::StringToHash("Base Layer.Run -> Jump")), int32_t(::Animator::StringToHash("hop")),
                                        int32_t(::Animator::StringToHash("Run -> Jump")), 0.5f, 7, 4};
    const AnimatorTransitionInfo info = AnimatorTransitionInfoFromNative(native);
    EXPECT_TRUE(info.get_anyState());
    // The native record was filled with 7 and 4 and has no flag of 1, yet anyState comes back as
    // exactly 1: a flag passes through a bool on its way across.
    EXPECT_EQ(AnimatorTransitionInfoToNative(info).anyState, 1);
    EXPECT_TRUE(info.IsName(String::New("Run -> Jump")));
    EXPECT_TRUE(info.IsName(String::New("Base Layer.Run -> Jump")));
    EXPECT_TRUE(info.IsUserName(String::New("hop")));
    EXPECT_FALSE(info.IsUserName(String::New("Run -> Jump")));
    EXPECT_FALSE(info.get_entry());
    EXPECT_TRUE(info.get_exit());

    HumanBone bone;
    bone.set_boneName(String::New("Hips"));
    bone.limit.m_AxisLength = 0.25f;
    // The native form holds plain C strings that last until CleanupHumanBoneNative, so the way
    // back has to be taken before that call. A name that was not set crosses as null in both
    // directions, not as an empty string.
    HumanBoneNative bonePlain = HumanBoneToNative(bone);
    EXPECT_STREQ(bonePlain.boneName, "Hips");
    EXPECT_EQ(bonePlain.humanName, nullptr);
    const HumanBone back = HumanBoneFromNative(bonePlain);
    EXPECT_EQ(back.get_boneName()->ToUtf8(), "Hips");
    EXPECT_EQ(back.get_humanName(), nullptr);
    EXPECT_EQ(back.limit.m_AxisLength, 0.25f);
    CleanupHumanBoneNative(bonePlain);
    EXPECT_EQ(bonePlain.boneName, nullptr);

    SkeletonBone skeleton;
    skeleton.m_Name = String::New("Spine");
    skeleton.m_TransformModified = 1;
    // The same rule as for the human bone: convert back while the native name is alive, then clean
    // up, which leaves the pointer null.
    SkeletonBoneNative skeletonPlain = SkeletonBoneToNative(skeleton);
    EXPECT_EQ(SkeletonBoneFromNative(skeletonPlain).m_Name->ToUtf8(), "Spine");
    CleanupSkeletonBoneNative(skeletonPlain);
    EXPECT_EQ(skeletonPlain.name, nullptr);
}
} // namespace
