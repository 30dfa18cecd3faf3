// Clips: range, events, their firing between two times, compression of the
// rotation curves and the stored form with its conversions.
#include "AnimationTestSupport.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

ORVEX_IMPLEMENT_TRANSFER(animtest::TestScriptBehaviour)

using namespace animtest;

namespace
{
// A clip as version 5 stored it, with or without "m_AnimationType".
struct ClipVersion5
{
    // The defaults below are what the conversion test at the end looks for after reading: name
    // "old", 30 samples per second.
    std::string m_Name = "old";
    float m_SampleRate = 30.0f;
    // Only steers Transfer and is not itself written, so one struct can produce both layouts.
    bool withType = false;
    int m_AnimationType = 2;
    // Answers the live class's name, so the old layout is presented as an AnimationClip and not
    // under this struct's own name.
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        TRANSFER(m_SampleRate);
        if (withType)
            TRANSFER(m_AnimationType);
    }
};

// Builds one key per time. The angle grows by 0.3 per key whatever the times are, so key 1 holds
// (0, sin 0.3, 0, cos 0.3), a unit quaternion the round-trip test can compare against.
QuaternionCurve RotationCurve(std::initializer_list<float> times, const char* path = "bone")
{
    QuaternionCurve curve;
    curve.path = path;
    float angle = 0.0f;
    for (float time : times)
    {
        QuaternionKeyframe key(time, Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)));
        // In-slope and out-slope start out equal, which is the case the compressed form stores
        // once per key. A test that wants the longer form must change one of them afterwards.
        key.inSlope = key.outSlope = Quaternionf(0.0f, 0.5f, 0.0f, -0.25f);
        curve.curve.m_Curve.push_back(key);
        angle += 0.3f;
    }
    return curve;
}
} // namespace

TEST_F(AnimationTest, ClipRangeCoversCurvesObjectCurvesAndEvents)
{
    AnimationClip* empty = NewClip("empty");
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), empty->GetRange());
    EXPECT_EQ(1.0f, empty->GetLength());
    auto* fresh =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), fresh->GetRange());

    AnimationClip* objects = NewClip("objects");
    objects->m_SampleRate = 10.0f;
    PPtrCurve references;
    references.curve.push_back(PPtrKeyframe{0.0f, {}});
    references.curve.push_back(PPtrKeyframe{2.0f, {}});
    objects->GetPPtrCurves().push_back(references);
    // The key list and the sample rate are written directly, so the clip has to be told before its
    // range is read again.
    objects->ClipWasModified();
    // The last object key counts as lasting one frame: 2.0 + 1/10 = 2.1 seconds.
    EXPECT_FLOAT_EQ(2.1f, objects->GetRange().second);
    EXPECT_EQ(0.0f, objects->GetRange().first);

    // A sample rate that cannot divide counts as 60.
    for (float rate : {0.0f, -5.0f, NAN, HUGE_VALF})
    {
        objects->m_SampleRate = rate;
        objects->ClipWasModified();
        EXPECT_FLOAT_EQ(2.0f + 1.0f / 60.0f, objects->GetRange().second) << rate;
    }

    AnimationClip* mixed = NewClip("mixed");
    FloatCurve floats;
    floats.curve = LinearCurve(-1.0f, 0.0f, 0.5f, 1.0f);
    mixed->GetFloatCurves().push_back(floats);
    mixed->AddEvent(Event(3.0f, "Late"));
    // The start comes from the curve's first key and the end from the event, which lies well past
    // the curve's last key at 0.5. AddEvent is enough here, with no separate ClipWasModified.
    EXPECT_EQ(std::make_pair(-1.0f, 3.0f), mixed->GetRange());
}

TEST_F(AnimationTest, EventsKeepTimeOrderAndFireBetweenTwoTimes)
{
    EventJournal journal;
    GameObject* go = NewObject("target");
    // Two behaviours on one object, so the firing cases also show that an event reaches each of
    // them.
    Add<TestScriptBehaviour>(*go);
    Add<TestScriptBehaviour>(*go);
    Component& target = *go->GetTransform();

    AnimationClip* clip = NewClip("events");
    for (float time : {0.05f, 0.5f, 1.0f, 0.95f, 0.1f})
        clip->AddEvent(Event(time, "At"));
    // Added after the "At" event of the same time yet expected before it: a new event goes in
    // front of those already at its time.
    clip->AddEvent(Event(0.5f, "First"));
    std::vector<std::string> order;
    // Adding 0.5 before the cut to int rounds to the nearest hundredth, so a float just under 0.95
    // still prints as 95.
    for (const AnimationEvent& event : clip->GetEvents())
        order.push_back(event.functionName + "@" + std::to_string(int(event.time * 100 + 0.5f)));
    EXPECT_EQ((std::vector<std::string>{"At@5", "At@10", "First@50", "At@50", "At@95", "At@100"}), order);

    struct Case
    {
        float from, to;
        bool reverse;
        std::vector<std::string> fired; // each once per behaviour
    };
    // Forward, the start is left out and the end is taken in: 0.5 to 1 skips both events at 0.5
    // and fires the one at 1. Backward from 1 to 0.5 skips the event at 1 and ends at "At", the
    // later of the two at 0.5, so "First" stays silent. Backward from 0.1 to 0.96 wraps: 0.05
    // fires, then 1 from the end, while 0.95 is not reached.
    const Case cases[] = {
        {0.5f, 0.5f, false, {}},
        {0.5f, 1.0f, false, {"At@0.95", "At@1"}},
        // Wrapped past the end: after 0.9, then before 0.1 (not at 0.1).
        {0.9f, 0.1f, false, {"At@0.95", "At@1", "At@0.05"}},
        // Backward, the walk stops after the first event at or below 0.5.
        {1.0f, 0.5f, true, {"At@0.95", "At@0.5"}},
        {0.1f, 0.96f, true, {"At@0.05", "At@1"}},
    };
    for (const Case& c : cases)
    {
        journal.calls.clear();
        clip->FireAnimationEvents(c.from, c.to, target, nullptr, nullptr, c.reverse);
        std::vector<std::string> expected;
        // Each name is doubled side by side because both behaviours get one event before the next
        // event is fired.
        for (const std::string& call : c.fired)
        {
            expected.push_back(call);
            expected.push_back(call);
        }
        EXPECT_EQ(expected, journal.calls) << c.from << " to " << c.to;
    }

    // An inactive game object receives nothing.
    go->SetActive(false);
    // Cleared so that an empty journal proves the call below delivered nothing; the same span
    // holds events an active object would get.
    journal.calls.clear();
    clip->FireAnimationEvents(0.0f, 1.0f, target, nullptr, nullptr, false);
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(AnimationTest, CompressedRotationCurvesRoundTripThroughTheStoredForm)
{
    QuaternionCurve source = RotationCurve({0.0f, 0.015f, 1.0f});
    CompressedAnimationCurve compressed;
    CompressQuatCurve(source, compressed);
    uint32_t differences[3] = {};
    // Times are stored as whole hundredths of a second, each as the difference from the key
    // before. 0, 0.015 and 1 become the steps 0, 1 and 100, hence 0, 1 and 99.
    ASSERT_EQ(3, compressed.m_Times.UnpackInts(differences));
    EXPECT_EQ(0u, differences[0]);
    EXPECT_EQ(1u, differences[1]);
    EXPECT_EQ(99u, differences[2]);
    // Shared slopes: 4 floats per key.
    EXPECT_EQ(12u, compressed.m_Slopes.GetNumItems());

    QuaternionCurve back;
    DecompressQuatCurve(compressed, back);
    ASSERT_EQ(3, back.curve.GetKeyCount());
    // The half step of 0.015 is lost for good, but the next difference is taken from the stored
    // step, so the last key still lands on 1.0 and the error does not add up.
    EXPECT_FLOAT_EQ(0.01f, back.curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, back.curve.GetKey(2).time);
    // Values and slopes come back only approximately, so they are compared with a tolerance.
    EXPECT_NEAR(std::sin(0.3f), back.curve.GetKey(1).value.y, 0.003f);
    EXPECT_NEAR(0.5f, back.curve.GetKey(2).outSlope.y, 0.01f);
    EXPECT_EQ("bone", back.path);

    // One differing slope component stores all in-slopes then out-slopes;
    // keys before 0 are shifted to start at 0.
    QuaternionCurve early = RotationCurve({-0.5f, 0.5f});
    // A single differing component on one key switches the whole curve to the longer form: 2 keys
    // * 4 floats * 2 slopes = 16.
    early.curve.m_Curve[1].outSlope.x = 0.75f;
    CompressQuatCurve(early, compressed);
    EXPECT_EQ(16u, compressed.m_Slopes.GetNumItems());
    DecompressQuatCurve(compressed, back);
    // The shift by 0.5 applies to both keys and keeps their distance: -0.5 and 0.5 become 0 and 1.
    EXPECT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, back.curve.GetKey(1).time);
    EXPECT_NEAR(0.75f, back.curve.GetKey(1).outSlope.x, 0.02f);
    EXPECT_NEAR(0.0f, back.curve.GetKey(1).inSlope.x, 0.02f);

    // More times than values or slopes: the extra keys get the identity and zero slopes.
    compressed.m_Values.m_NumItems = 1;
    // At 4 floats per key this leaves slopes for key 0 alone, while the time list still names two
    // keys.
    compressed.m_Slopes.m_NumItems = 4;
    DecompressQuatCurve(compressed, back);
    ASSERT_EQ(2, back.curve.GetKeyCount());
    EXPECT_EQ(1.0f, back.curve.GetKey(1).value.w);
    EXPECT_EQ(0.0f, back.curve.GetKey(1).inSlope.y);

    // Has to exist before the clip is written, since the warning about "arm" starting at -0.25 is
    // raised during WriteEntry.
    MessageLog log;
    AnimationClip* clip = NewClip("c");
    clip->GetRotationCurves().push_back(RotationCurve({0.0f, 0.5f}));
    clip->GetRotationCurves().push_back(RotationCurve({-0.25f, 1.0f}, "arm"));
    clip->m_Compressed = true;
    Bytes bytes = transfertest::WriteEntry(*clip);
    EXPECT_TRUE(log.Contains("Animation Clip c contains negative time keys."));
    // Name (4 + 1, padded), three flags and padding, then an empty rotation list.
    ASSERT_GT(bytes.size(), 16u);
    // The name takes 4 + 1 bytes padded to 8 and the flags bring it to 12, so bytes 12 to 15 are
    // the count of plain rotation curves: 0, because a compressed clip stores them in its other
    // list.
    EXPECT_EQ("00 00 00 00", HexOf(MakeBytes({bytes[12], bytes[13], bytes[14], bytes[15]})));

    AnimationClip* read = NewClip("read");
    // The count returned must equal the size written; a smaller one would mean that a field was
    // skipped or its width misjudged.
    EXPECT_EQ(transfertest::ReadEntry(*read, bytes), bytes.size());
    // Reading unpacks the compressed list back into the ordinary rotation curves, in their old
    // order.
    ASSERT_EQ(2u, read->GetRotationCurves().size());
    EXPECT_EQ("arm", read->GetRotationCurves()[1].path);
    EXPECT_FLOAT_EQ(0.5f, read->GetRotationCurves()[0].curve.GetKey(1).time);

    // Without the compressed list (option 0x2000000) the curves are left out.
    Bytes without = transfertest::WriteEntry(*clip, AnimationClip::kOptionSkipCompressedCurves);
    EXPECT_LT(without.size(), bytes.size());
}

TEST_F(AnimationTest, ClipStoredFormReadsEveryKindAndConvertsOldData)
{
    AnimationClip* clip = NewClip("walk");
    clip->m_SampleRate = 24.0f;
    clip->m_WrapMode = 2;
    Vector3Curve position;
    position.path = "hips";
    position.curve.AddKey(Vector3Keyframe(0.0f, Vector3f(1, 2, 3)));
    clip->GetPositionCurves().push_back(position);
    FloatCurve active;
    active.path = "hips";
    active.attribute = "m_IsActive";
    active.classID = 1;
    active.curve = LinearCurve(0.0f, 1.0f, 1.0f, 0.0f);
    clip->GetFloatCurves().push_back(active);
    clip->AddEvent(Event(0.25f, "Step"));

    for (const transfertest::ByteOrderCase& order : transfertest::kByteOrderCases)
    {
        // Written afresh for every byte order, because the swap below changes the buffer in place.
        Bytes bytes = transfertest::WriteEntry(*clip);
        if (order.bigEndian)
        {
            // The swap needs the width of each field, which it takes from a type tree generated
            // from the very clip that was written.
            TypeTree tree;
            GenerateTypeTree(*clip, tree, 0);
            SwapStreamDataBytes(tree, bytes.data(), bytes.size());
        }
        AnimationClip* read = NewClip("x");
        EXPECT_EQ(order.read(*read, bytes, 0), bytes.size()) << order.name;
        EXPECT_STREQ("walk", read->GetName());
        EXPECT_EQ(24.0f, read->m_SampleRate);
        EXPECT_EQ(2, read->m_WrapMode);
        EXPECT_TRUE(read->m_Legacy);
        ASSERT_EQ(1u, read->GetPositionCurves().size());
        EXPECT_EQ(3.0f, read->GetPositionCurves()[0].curve.GetKey(0).value.z);
        ASSERT_EQ(1u, read->GetFloatCurves().size());
        EXPECT_EQ("m_IsActive", read->GetFloatCurves()[0].attribute);
        // The curve's hash is still 0 after a read.
        EXPECT_EQ(0u, read->GetFloatCurves()[0].hash);
        ASSERT_EQ(1u, read->GetEvents().size());
        EXPECT_EQ("Step", read->GetEvents()[0].functionName);
        // The stand-in never answers a muscle clip.
        EXPECT_EQ(nullptr, read->GetMuscleClip());
    }

    // Version 5 without "m_AnimationType" is legacy; with type 2 it is not.
    for (bool withType : {false, true})
    {
        ClipVersion5 old;
        old.withType = withType;
        AnimationClip* converted = NewClip("converted", !withType);
        // Goes through the conversion path: the struct is stored under version 5 and then read
        // into a current clip.
        convertingtest::ConvertIntoObject(old, *converted);
        EXPECT_EQ(!withType, converted->m_Legacy);
        EXPECT_EQ(30.0f, converted->m_SampleRate);
        EXPECT_STREQ("old", converted->GetName());
    }
}
