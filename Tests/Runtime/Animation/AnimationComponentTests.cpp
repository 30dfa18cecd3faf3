// The Animation component: playing, cross-fading, queueing, binding and
// the layered blend written into transforms and fields.
#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

using namespace animtest;

namespace
{
// Version 2 of the component: culling by visibility was a bool.
struct AnimationVersion2
{
    // True is the value worth testing, as the conversion must turn it into culling type 1 and not
    // drop it.
    bool m_AnimateOnlyIfVisible = true;
    static const char* GetTypeString() { return "Animation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 2, so the reader can tell the old bool from the present
        // culling field.
        transfer.SetVersion(2);
        TRANSFER(m_AnimateOnlyIfVisible);
    }
};

class AnimationComponentTest : public AnimationTest
{
protected:
    // Every test starts with an Animation on "root" and one object below it. Curve paths are
    // relative to the component's object, so "child" in a clip means this child.
    void SetUp() override
    {
        AnimationTest::SetUp();
        root = NewObject("root");
        child = NewObject("child", root);
        animation = Add<Animation>(*root);
    }
    // A clip moving child's x from `from` to `to` over one second.
    AnimationClip* MoveClip(const char* name, float from, float to, int wrapMode = kWrapLoop)
    {
        AnimationClip* clip = NewClip(name);
        clip->m_WrapMode = wrapMode;
        Vector3Curve curve;
        curve.path = "child";
        Vector3Keyframe a(0.0f, Vector3f(from, 0, 0)), b(1.0f, Vector3f(to, 0, 0));
        // The span is one second, so to - from is both the difference and the slope. With it on
        // every side the motion is a straight line: 0 to 10 gives x = 2 at 0.2 s.
        a.inSlope = a.outSlope = b.inSlope = b.outSlope = Vector3f(to - from, 0, 0);
        curve.curve.AddKey(a);
        curve.curve.AddKey(b);
        clip->GetPositionCurves().push_back(curve);
        // Needed after the direct write into the curve list, before the component uses the clip's
        // length.
        clip->ClipWasModified();
        // Puts the clip into the component's list without making a state. The states are made
        // later, by Play, BuildAnimationStates or a query such as GetStateCount.
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        return clip;
    }
    float ChildX() const { return child->GetTransform()->GetLocalPosition().x; }

    GameObject* root = nullptr;
    GameObject* child = nullptr;
    Animation* animation = nullptr;
};
} // namespace

TEST_F(AnimationComponentTest, PlayBuildsTheStatesAndCrossFadesByLayer)
{
    MoveClip("a", 0, 1);
    MoveClip("b", 0, 1);
    MoveClip("c", 0, 1);
    // The first Play also builds the states of all three clips, which is why they can be fetched
    // by name right after.
    EXPECT_TRUE(animation->Play("a", Animation::kStopSameLayer));
    ASSERT_EQ(3, animation->GetStateCount());
    AnimationState& a = *animation->GetState("a");
    AnimationState& b = *animation->GetState("b");
    AnimationState& c = *animation->GetState("c");
    // With c on a layer of its own, playing it under kStopSameLayer must leave a running at full
    // weight.
    c.SetLayer(1);
    animation->Play("c", Animation::kStopSameLayer);
    EXPECT_TRUE(a.GetEnabled());
    EXPECT_EQ(1.0f, a.GetWeight());

    // At 0.001 or less: the target at weight 1 at once, the layer's others stopped at 0.
    animation->CrossFade("b", 0.001f, Animation::kStopSameLayer);
    EXPECT_EQ(1.0f, b.GetWeight());
    EXPECT_FALSE(a.GetEnabled());
    EXPECT_EQ(0.0f, a.GetWeight());
    // c lies on layer 1 and is untouched by a cross-fade on layer 0.
    EXPECT_TRUE(c.GetEnabled());

    // Stop all fades every layer out.
    animation->CrossFade("a", 0.5f, Animation::kStopAll);
    // With a real fade time nothing stops at once: the others stay on and head for weight 0, now
    // including c on its other layer.
    EXPECT_TRUE(c.IsFading());
    EXPECT_EQ(0.0f, c.GetTargetWeight());
    EXPECT_TRUE(b.IsFading());

    MessageLog log;
    animation->CrossFade("missing", 0.2f, Animation::kStopSameLayer);
    EXPECT_TRUE(log.Contains("The animation state missing could not be played because it couldn't be found!"));
}

TEST_F(AnimationComponentTest, QueuedPlayWaitsBehindALoopingState)
{
    MoveClip("run", 0, 1, kWrapLoop);
    MoveClip("jump", 0, 1, kWrapOnce);
    animation->Play("run", Animation::kStopSameLayer);
    // Queueing adds a state of its own for the waiting play, so two clips give three states:
    // "run", "jump" and the clone.
    animation->Play("jump", Animation::kPlayQueuedMode);
    ASSERT_EQ(3, animation->GetStateCount());
    AnimationState* clone = animation->GetState("jump - Queued Clone");
    ASSERT_NE(nullptr, clone);
    // The clone remembers the state it was made from, because its own name carries a suffix.
    EXPECT_EQ("jump", clone->GetParentName());
    EXPECT_EQ(1u, animation->GetQueueLength());

    // Update takes a point in time and not a step, so the values in this test have to rise from
    // call to call.
    animation->Update(0.5);
    // "run" loops and never ends by itself, so the clone keeps waiting until "run" is stopped. The
    // next update then starts it and empties the queue.
    EXPECT_FALSE(clone->GetEnabled());
    animation->Stop("run");
    animation->Update(0.6);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_EQ(0u, animation->GetQueueLength());

    // A finished clone goes at the next update.
    animation->Update(2.0);
    // The clone started at 0.6 and lasts one second. The update at 2.0 carries it past its end,
    // and this one takes it out of the list.
    animation->Update(2.1);
    EXPECT_EQ(nullptr, animation->GetState("jump - Queued Clone"));
    EXPECT_EQ(2, animation->GetStateCount());
}

TEST_F(AnimationComponentTest, NonLegacyClipsMakeNoState)
{
    MessageLog log;
    AnimationClip* clip = NewClip("generic", false);
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    // Asking for the count is enough to build the states, so the refusal is logged here without a
    // Play.
    EXPECT_EQ(0, animation->GetStateCount());
    EXPECT_TRUE(
        log.Contains("The AnimationClip 'generic' used by the Animation component 'root' must be marked as Legacy."));
}

TEST_F(AnimationComponentTest, Version2VisibilityFlagBecomesCullingType1)
{
    AnimationVersion2 old;
    convertingtest::ConvertIntoObject(old, *animation);
    EXPECT_EQ(1, animation->m_CullingType);
}

TEST_F(AnimationComponentTest, WeightsNormaliseWithinAndAcrossLayers)
{
    // Equal ends make each clip constant, so the result depends on the weights and not on the
    // time.
    MoveClip("a", 4, 4);
    MoveClip("b", 8, 8);
    animation->BuildAnimationStates();
    AnimationState& a = *animation->GetState("a");
    AnimationState& b = *animation->GetState("b");
    struct Case
    {
        float weightA, weightB;
        int layerA;
        float expected;
    };
    // Within a layer the weights are divided by their sum: 0.3 and 0.1 become 0.75 and 0.25,
    // giving 5. Across layers the higher one takes its weight first and the lower gets the rest:
    // 0.5 * 4 + 0.5 * 8 = 6. At weight 1 the higher layer leaves nothing for the one below, so b's
    // 8 does not show.
    const Case cases[] = {
        {0.25f, 0.0f, 0, 4.0f}, // one state writes its full value
        {0.3f, 0.1f, 0, 0.75f * 4 + 0.25f * 8},
        {0.5f, 1.0f, 1, 0.5f * 4 + 0.5f * 8}, // a at layer 1 over b at layer 0
        {1.0f, 1.0f, 1, 4.0f},
    };
    for (const Case& c : cases)
    {
        a.SetLayer(c.layerA);
        // A state of weight 0 is switched off as well, so the first case really has a single
        // active state.
        a.SetEnabled(c.weightA > 0);
        b.SetEnabled(c.weightB > 0);
        a.SetWeight(c.weightA);
        b.SetWeight(c.weightB);
        animation->Sample();
        EXPECT_FLOAT_EQ(c.expected, ChildX()) << c.weightA << " " << c.weightB << " layer " << c.layerA;
    }
    // A slot no active state animates keeps its value.
    a.SetEnabled(false);
    b.SetEnabled(false);
    // -1 lies outside anything the two clips could write, so finding it again shows that the slot
    // was not touched.
    child->GetTransform()->SetLocalPosition(Vector3f(-1, 0, 0));
    animation->Sample();
    EXPECT_EQ(-1.0f, ChildX());
}

TEST_F(AnimationComponentTest, OppositeQuaternionsBlendWithoutCancelling)
{
    // y = w = sqrt(0.5) is a quarter turn about y.
    const float s = std::sqrt(0.5f);
    for (float sign : {1.0f, -1.0f})
    {
        AnimationClip* clip = NewClip(sign > 0 ? "p" : "n");
        QuaternionCurve curve;
        curve.path = "child";
        // The two clips hold q and -q, which stand for the same rotation. Added as plain numbers
        // at equal weight they would cancel to zero, so the blend has to bring them to one sign
        // first.
        curve.curve.AddKey(QuaternionKeyframe(0.0f, Quaternionf(0, sign * s, 0, sign * s)));
        clip->GetRotationCurves().push_back(curve);
        clip->ClipWasModified();
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    }
    animation->BuildAnimationStates();
    for (AnimationState* state : animation->GetStates())
    {
        state->SetEnabled(true);
        state->SetWeight(0.5f);
    }
    animation->Sample();
    const Quaternionf q = child->GetTransform()->GetLocalRotation();
    // Either sign of the result is right, hence the absolute values. The product below then checks
    // that y and w agree in sign, since opposite signs would mean the reverse turn.
    EXPECT_NEAR(s, std::fabs(q.y), 1e-5f);
    EXPECT_NEAR(s, std::fabs(q.w), 1e-5f);
    EXPECT_GT(q.y * q.w, 0.0f);
}

TEST_F(AnimationComponentTest, ThirtyThreeActiveStatesBlendAsTheFastPathWould)
{
    for (int i = 0; i < 33; ++i)
        MoveClip(("s" + std::to_string(i)).c_str(), float(i), float(i));
    animation->BuildAnimationStates();
    auto run = [&](int count)
    {
        // Goes over all 33 states each time, so a later run with another count leaves none
        // switched on from the run before.
        for (int i = 0; i < 33; ++i)
        {
            AnimationState& state = *animation->GetState("s" + std::to_string(i));
            state.SetEnabled(i < count);
            state.SetWeight(i < count ? 1.0f : 0.0f);
        }
        animation->Sample();
        return ChildX();
    };
    // The average of 0..n-1.
    EXPECT_NEAR(15.5f, run(32), 1e-4f);
    EXPECT_NEAR(16.0f, run(33), 1e-4f);
}

TEST_F(AnimationComponentTest, FieldsAndActivationBindBelowTheRoot)
{
    auto* behaviour = Add<TestScriptBehaviour>(*child);
    AnimationClip* clip = NewClip("fields");
    FloatCurve value;
    value.path = "child";
    value.attribute = "m_Value";
    value.classID = 114;
    value.curve = LinearCurve(0.0f, 0.0f, 1.0f, 2.0f);
    // The flag uses the same curve as the value, so one sample shows how a number becomes a bool:
    // 0.5 gives true, 0 gives false.
    FloatCurve flag = value;
    flag.attribute = "m_Flag";
    FloatCurve active;
    active.path = "child";
    active.attribute = "m_IsActive";
    active.classID = 1;
    active.curve = LinearCurve(0.0f, 1.0f, 1.0f, 0.0f);
    FloatCurve missing = value;
    // No object has this name below the root. The curve must neither fail nor disturb the others.
    missing.path = "nobody";
    // The order matters, as the last check picks the unbound curve by its index 3.
    clip->GetFloatCurves() = {value, flag, active, missing};
    clip->ClipWasModified();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->Play("fields", Animation::kStopSameLayer);
    AnimationState& state = *animation->GetState("fields");

    struct Case
    {
        float time;
        float value;
        bool flag;
        bool active;
    };
    // The activation curve falls as 1 - time. At 0.9995 it is 0.0005, which already switches the
    // child off though it is not exactly 0. The last case then returns to time 0, showing that
    // sampling still reaches the inactive child and can switch it on again.
    const Case cases[] = {{0.25f, 0.5f, true, true}, {0.9995f, 1.999f, true, false}, {0.0f, 0.0f, false, true}};
    for (const Case& c : cases)
    {
        state.SetTime(c.time);
        animation->Sample();
        EXPECT_NEAR(c.value, behaviour->m_Value, 1e-4f) << c.time;
        EXPECT_EQ(c.flag, behaviour->m_Flag) << c.time;
        EXPECT_EQ(c.active, child->IsSelfActive()) << c.time;
    }
    // Four curves, the missing path bound to nothing.
    ASSERT_EQ(4u, animation->GetBoundCurves().size());
    EXPECT_EQ(kBindNone, animation->GetBoundCurves()[3].GetKind());
}

TEST_F(AnimationComponentTest, DestroyingABoundTargetRebindsAtTheNextSample)
{
    // More targets than the validation's table of looked-up IDs holds, with
    // three slots each.
    constexpr int kBones = 80;
    std::vector<GameObject*> bones;
    AnimationClip* clip = NewClip("many");
    for (int i = 0; i < kBones; ++i)
    {
        const std::string name = "bone" + std::to_string(i);
        bones.push_back(NewObject(name.c_str(), root));
        Vector3Curve position;
        position.path = name;
        Vector3Keyframe a(0.0f, Vector3f(float(i), 0, 0)), b(1.0f, Vector3f(float(i) + 1.0f, 0, 0));
        a.inSlope = a.outSlope = b.inSlope = b.outSlope = Vector3f(1, 0, 0);
        position.curve.AddKey(a);
        position.curve.AddKey(b);
        // Scale copies the position curve, so for bone i both read i + time; at 0.25 bone 79 has
        // 79.25 in each.
        Vector3Curve scale = position;
        QuaternionCurve rotation;
        rotation.path = name;
        rotation.curve.AddKey(QuaternionKeyframe(0.0f, Quaternionf(0, 0, 0, 1)));
        clip->GetPositionCurves().push_back(position);
        clip->GetScaleCurves().push_back(scale);
        clip->GetRotationCurves().push_back(rotation);
    }
    clip->ClipWasModified();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->Play("many", Animation::kStopSameLayer);
    AnimationState& state = *animation->GetState("many");
    state.SetTime(0.5f);
    animation->Sample();
    // One bound entry per curve: 80 bones with position, rotation and scale make 240.
    ASSERT_EQ(size_t(3 * kBones), animation->GetBoundCurves().size());
    EXPECT_FLOAT_EQ(79.5f, bones[79]->GetTransform()->GetLocalPosition().x);

    // A sample with every target alive keeps the binding.
    const Object* boundBefore = animation->GetBoundCurves()[70].targetObject;
    state.SetTime(0.75f);
    animation->Sample();
    EXPECT_EQ(boundBefore, animation->GetBoundCurves()[70].targetObject);
    EXPECT_FLOAT_EQ(70.75f, bones[70]->GetTransform()->GetLocalPosition().x);

    // Destroyed behind the component's back: nothing tells it here, so the next Sample has to
    // notice that a bound target is gone.
    DestroyObjectHighLevel(bones[70]);
    state.SetTime(0.25f);
    animation->Sample();
    // The list keeps its length after rebinding. The lost bone's curves stay as entries of kind
    // kBindNone instead of being dropped.
    ASSERT_EQ(size_t(3 * kBones), animation->GetBoundCurves().size());
    int unbound = 0;
    for (const BoundCurve& bound : animation->GetBoundCurves())
        unbound += bound.GetKind() == kBindNone ? 1 : 0;
    EXPECT_EQ(3, unbound) << "the destroyed bone's position, rotation and scale";
    // The other bones must go on moving: 0 + 0.25 here, 79 + 0.25 below.
    EXPECT_FLOAT_EQ(0.25f, bones[0]->GetTransform()->GetLocalPosition().x);
    EXPECT_FLOAT_EQ(79.25f, bones[79]->GetTransform()->GetLocalScale().x);
}

TEST_F(AnimationComponentTest, RemovingTheFiringClipFromItsEventIsSafe)
{
    EventJournal journal;
    Add<TestScriptBehaviour>(*root);
    AnimationClip* clip = MoveClip("once", 0, 1, kWrapLoop);
    clip->AddEvent(Event(0.1f, "Drop"));
    clip->AddEvent(Event(0.2f, "Later"));
    // Runs inside Update while the events of this very clip are being fired, with "Later" still
    // ahead in the same half second. The state being walked disappears under the caller, which
    // must not touch it afterwards.
    journal.onCall = [&](AnimationEvent&) { animation->RemoveClip("once"); };
    animation->Play("once", Animation::kStopSameLayer);
    animation->Update(0.5);
    EXPECT_EQ(nullptr, animation->GetState("once"));
    EXPECT_EQ(0, animation->GetStateCount());
}

TEST_F(AnimationComponentTest, NetworkRecordsClampTheirCount)
{
    MoveClip("a", 0, 1);
    animation->Play("a", Animation::kStopSameLayer);
    AnimationStateNetworkProvider provider;
    AnimationStateNetworkRecord records[4] = {};
    // Here 0.5 is the weight and 0.75 the time, as the checks below show. The other three records
    // stay zeroed.
    records[0] = {1, {0, 0, 0}, 0.5f, 0.75f};
    // Four records for a component with one state: the surplus must be ignored and not written
    // past the end of the states.
    provider.UnpackStates(*animation, records, 4);
    EXPECT_FLOAT_EQ(0.75f, animation->GetState("a")->GetTime());
    AnimationStateNetworkRecord packed[1] = {};
    // The array has room for one record, matching the single state.
    provider.PackStates(*animation, packed, 1);
    EXPECT_EQ(0.5f, packed[0].weight);
}

TEST(AnimationClipRange, CopiesKeysInsideTheRangeAndCutsTheEnds)
{
    AnimationCurve source;
    Keyframe a(0.0f, 0.0f), b(10.0f, 10.0f);
    // Slope 0 leaving the first key and 3 entering the last make the segment curved, so values or
    // slopes taken from a straight line would fail below.
    a.outSlope = 0.0f;
    b.inSlope = 3.0f;
    source.AddKey(a);
    source.AddKey(b);
    AnimationCurve copy;
    // No key lies between 4 and 6, so both keys of the copy are cut from the segment itself. Their
    // times are counted from the start of the range: 4 becomes 0 and 6 becomes 2.
    ASSERT_TRUE(CopyCurveKeyRange(source, copy, 4.0f, 6.0f));
    ASSERT_EQ(2, copy.GetKeyCount());
    EXPECT_EQ(0.0f, copy.GetKey(0).time);
    EXPECT_FLOAT_EQ(2.0f, copy.GetKey(1).time);
    for (int i = 0; i < 2; ++i)
    {
        const float t = i == 0 ? 4.0f : 6.0f;
        EXPECT_NEAR(source.Evaluate(t), copy.GetKey(i).value, 1e-4f);
        // The slope measured on the source over 0.002 s around the cut. The new key must carry it,
        // so that the copy keeps the shape of the original.
        const float slope = (source.Evaluate(t + 0.001f) - source.Evaluate(t - 0.001f)) / 0.002f;
        EXPECT_NEAR(slope, copy.GetKey(i).outSlope, 1e-2f);
    }
    // Entirely before the first key: no curve.
    EXPECT_FALSE(CopyCurveKeyRange(source, copy, -5.0f, -1.0f));

    // A loop frame one sample past the range repeats key 0.
    AddLoopFrame(copy, 2.0f + 0.1f);
    ASSERT_EQ(3, copy.GetKeyCount());
    EXPECT_FLOAT_EQ(2.1f, copy.GetKey(2).time);
    EXPECT_EQ(copy.GetKey(0).value, copy.GetKey(2).value);

    // A zero-length segment gives its left key.
    const Keyframe left(1.0f, 5.0f), right(1.0f, 9.0f);
    // Both keys are at time 1, so a position within the segment would be 0 / 0. The left key's
    // value, 5, is the defined answer.
    EXPECT_EQ(5.0f, EvaluateKeyOnSegment(left, right, 1.0f).value);
}

TEST_F(AnimationComponentTest, AddClipCopiesAFrameRangeIntoANewClip)
{
    AnimationClip* walk = MoveClip("walk", 0, 10);
    // Set before AddClip, which uses the source clip's rate to turn frame numbers into seconds.
    walk->m_SampleRate = 10.0f;
    animation->BuildAnimationStates();
    // Frames 2 to 6 at 10 per second: 0.2 s to 0.6 s, closed into a loop.
    animation->AddClip(walk, "part", 2, 6, true);
    AnimationState* part = animation->GetState("part");
    ASSERT_NE(nullptr, part);
    AnimationClip* copy = part->GetClip();
    // The state must own a separate clip, or cutting the range would have changed "walk".
    ASSERT_NE(walk, copy);
    ASSERT_EQ(1u, copy->GetPositionCurves().size());
    const AnimationCurveVec3& curve = copy->GetPositionCurves()[0].curve;
    // Cut keys at 0.2 and 0.6 s move to 0 and 0.4, and the loop frame follows one sample later at
    // 0.5 with the value of key 0.
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.4f, curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(0.5f, curve.GetKey(2).time);
    EXPECT_EQ(curve.GetKey(0).value.x, curve.GetKey(2).value.x);
    // The copied curve clamps after its end although the clip was made with a looping wrap mode;
    // the repeated key closes the loop.
    EXPECT_EQ(CurveWrapClamp, curve.m_PostInfinity);

    // A new name alone copies the whole clip; the same name again replaces it.
    animation->AddClip(walk, "again");
    animation->AddClip(walk, "again");
    // "walk", "part" and "again": the second call under the same name replaced the state and added
    // none.
    EXPECT_EQ(3, animation->GetStateCount());
    EXPECT_EQ(2u, animation->GetState("again")->GetClip()->GetPositionCurves()[0].curve.GetKeyCount());
}

TEST_F(AnimationComponentTest, SyncedLayersShareOneNormalisedTime)
{
    AnimationClip* shortClip = MoveClip("short", 0, 1);
    AnimationClip* longClip = MoveClip("long", 0, 1);
    Vector3Curve& longCurve = longClip->GetPositionCurves()[0];
    // Stretches the clip to two seconds. MoveClip had already reported it as modified, so this
    // change needs a report of its own.
    longCurve.curve.AddKey(Vector3Keyframe(2.0f, Vector3f(1, 0, 0)));
    longClip->ClipWasModified();
    (void)shortClip;
    animation->BuildAnimationStates();
    AnimationState& a = *animation->GetState("short");
    AnimationState& b = *animation->GetState("long");
    for (AnimationState* state : {&a, &b})
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f);
    }
    a.SetTime(0.5f);
    b.SetTime(0.0f);
    animation->SyncLayer(0);
    // Passing the current time lets no time go by, so the times read below come from the
    // synchronising alone.
    animation->Update(GetCurTime());
    // Normalised times 0.5 and 0 average to 0.25 of each length.
    EXPECT_FLOAT_EQ(0.25f, a.GetTime());
    EXPECT_FLOAT_EQ(0.5f, b.GetTime());
    // The speeds are averaged in the same way. Per second the clips cover 1 / 1 and 1 / 2 of their
    // length, on average 0.75, and 0.75 of two seconds is a speed of 1.5.
    EXPECT_FLOAT_EQ(1.5f, b.GetPlaybackSpeed());
}

namespace
{
// Adds nothing to its base. GoogleTest names a suite after its fixture, so this gives the test
// below a suite of its own.
class AnimationDestructionTest : public AnimationComponentTest
{
};
} // namespace

// The memory of a destroyed component may go on the batch-delete thread
// while the main thread goes on with its clips: by the end of the main
// thread's part of the destruction no clip lists one of its states.
TEST_F(AnimationDestructionTest, ADestroyedComponentsStatesLeaveTheirClipsOnTheMainThread)
{
    AnimationClip* walk = MoveClip("walk", 0, 1);
    ASSERT_TRUE(animation->Play("walk", Animation::kStopSameLayer));
    // Shows that playing really entered the state in the clip's list; without this the empty list
    // later would prove nothing.
    ASSERT_EQ(1u, walk->GetAnimationStates().size());
    // The first half of the destruction, done on the main thread. The check has to stand between
    // it and the freeing of the memory, because from then on a state still listed by the clip
    // would be a dangling pointer.
    Object::PrepareForDestruction(animation);
    EXPECT_TRUE(walk->GetAnimationStates().empty());
    DeleteObjectMemory(animation);
    // The fixture's pointer would otherwise outlive the component it points to.
    animation = nullptr;
}
