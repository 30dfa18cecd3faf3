// The clip's muscle clip and binding constant: their stored form, the
// conversions of old data, the derivation of bindings and the refusal of
// muscle clips whose indices name no curve.
#include "AnimationTestSupport.h"
#include "Runtime/Animator/Runtime/HumanoidCurveNames.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace animtest;
using namespace animrt;

namespace
{
// A clip as stored with its muscle clip, with or without the bindings.
struct StoredMuscleClip
{
    // The refusal messages quote this stored name, not the name given to NewClip, so the log
    // checks search for 'muscle'.
    std::string m_Name = "muscle";
    uint32_t m_MuscleClipSize = 1;
    // Borrowed from the test's allocator and dereferenced by Transfer, so it must be set before
    // the first conversion and its allocator must outlive this object.
    ClipMuscleConstant* muscle = nullptr;
    // When false, the binding field is left out of the stored layout altogether rather than
    // written empty. That is how a test gets data whose bindings have to be derived.
    bool withBindings = false;
    AnimationClipBindingConstant m_ClipBindingConstant;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        TRANSFER(m_Name);
        TRANSFER(m_MuscleClipSize);
        // Named by hand because the argument is a dereferenced pointer; the stored name has to
        // match the clip's field for the conversion to pair them.
        transfer.Transfer(*muscle, "m_MuscleClip");
        if (withBindings)
            TRANSFER(m_ClipBindingConstant);
    }
};

// "staticvector" of a given length, as older or foreign data may hold it.
struct StoredIndexArray
{
    std::vector<int32_t> entries;
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The entries are written with their own count, so a test can store fewer indices than the
        // runtime's array has room for.
        transfer.TransferSTLStyleArray(entries);
    }
};

// A version-1 muscle clip: no loop-time flag, a short index array.
struct MuscleClipVersion1
{
    float m_StopTime = 3.0f;
    StoredIndexArray m_IndexArray;
    // Set to true so that a true m_LoopTime after reading can only come from this flag, as the
    // version-1 layout stores no loop time.
    bool m_LoopBlend = true;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is stored with the type and lets the reader tell this layout from the
        // current one. Without it the missing loop time would look like any other absent field.
        transfer.SetVersion(1);
        TRANSFER(m_StopTime);
        TRANSFER(m_IndexArray);
        TRANSFER(m_LoopBlend);
        // Pads after the one-byte bool so that whatever follows starts on an aligned offset.
        transfer.Align();
    }
};

struct StoredOldMuscleClip
{
    std::string m_Name = "old";
    uint32_t m_MuscleClipSize = 1;
    MuscleClipVersion1 m_MuscleClip;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        TRANSFER(m_Name);
        TRANSFER(m_MuscleClipSize);
        TRANSFER(m_MuscleClip);
    }
};

ValueConstant Value(uint32_t id, int builtIn)
{
    return ValueConstant{id, BuiltInValueNameID(builtIn), kFloatType, 0};
}

// The returned clip may hold no muscle clip: refusal shows as a null GetMuscleClip, not as a null
// clip, so callers check that before using it.
AnimationClip* ReadMuscleClip(StoredMuscleClip& stored)
{
    AnimationClip* clip = NewClip("x", false);
    convertingtest::ConvertIntoObject(stored, *clip);
    return clip;
}
} // namespace

TEST_F(AnimationTest, DefaultMuscleClipRoundTripsWithItsDefaults)
{
    ChainedAllocator allocator;
    ClipMuscleConstant* muscle = allocator.Construct<ClipMuscleConstant>();
    StoredMuscleClip stored;
    stored.muscle = muscle;
    AnimationClip* clip = ReadMuscleClip(stored);
    const ClipMuscleConstant* read = clip->GetMuscleClip();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1.0f, read->m_StopTime);
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
    EXPECT_FALSE(read->m_LoopTime);
    // -1 marks an index that names no curve, which is the only valid entry while the curve count
    // is 0.
    for (int32_t entry : read->m_IndexArray.m_Data)
        EXPECT_EQ(-1, entry);
    ASSERT_NE(nullptr, read->m_Clip.Get());
    EXPECT_EQ(0u, GetClipCurveCount(*read));
    ASSERT_NE(nullptr, read->m_Clip->m_Binding.Get());
    EXPECT_EQ(0u, read->m_Clip->m_Binding->m_Count);
    EXPECT_EQ(1.0f, clip->GetAverageDuration());
    EXPECT_FALSE(clip->IsLooping());
    EXPECT_FALSE(clip->IsHumanMotion());
    EXPECT_EQ(1.0f, read->m_DeltaPose.m_RootX.q.w);

    // Through the stream kinds, byte-swapped too: the block keeps its values.
    ClipMuscleConstant* full = muscletest::MakeMuscleClip(allocator, {}, 0, {}, {4.0f});
    // A start other than zero shows that the duration is a difference: 2.0 - 0.5 gives the 1.5
    // expected below, where reading the stop time alone would give 2.0.
    full->m_StartTime = 0.5f;
    full->m_StopTime = 2.0f;
    full->m_LoopTime = true;
    full->m_AverageSpeed = MakeFloat4(1, 2, 3, 0);
    // Index 0 is valid here because the clip has exactly one curve, the constant 4.0. Entry 8
    // stays at -1, so a shift of the array by one would be noticed.
    full->m_IndexArray[7] = 0;
    full->m_DeltaPose.m_DoFArray[5] = 0.25f;
    stored.muscle = full;
    // Measured only once the clip is filled. The block also counts the data reached through the
    // clip's pointers, hence a size above that of the bare struct.
    stored.m_MuscleClipSize = MeasureClipMuscleConstantBlock(*full);
    EXPECT_GT(stored.m_MuscleClipSize, sizeof(ClipMuscleConstant));
    AnimationClip* source = ReadMuscleClip(stored);
    ASSERT_NE(nullptr, source->GetMuscleClip());
    for (const transfertest::ByteOrderCase& order : transfertest::kByteOrderCases)
    {
        // Written afresh for each byte order, because the swap below changes the buffer in place.
        Bytes bytes = transfertest::WriteEntry(*source);
        if (order.bigEndian)
        {
            // Swapping needs the width of each value, which the type tree of the same object
            // supplies.
            TypeTree tree;
            GenerateTypeTree(*source, tree, 0);
            SwapStreamDataBytes(tree, bytes.data(), bytes.size());
        }
        AnimationClip* read2 = NewClip("y", false);
        // The reader must consume exactly what was written; a differing count would mean that the
        // two sides disagree on the layout.
        EXPECT_EQ(order.read(*read2, bytes, 0), bytes.size()) << order.name;
        const ClipMuscleConstant* again = read2->GetMuscleClip();
        ASSERT_NE(nullptr, again) << order.name;
        EXPECT_EQ(1.5f, read2->GetAverageDuration());
        EXPECT_TRUE(read2->IsLooping());
        EXPECT_EQ(Vector3f(1, 2, 3), read2->GetAverageSpeed());
        EXPECT_EQ(0, again->m_IndexArray[7]);
        EXPECT_EQ(-1, again->m_IndexArray[8]);
        EXPECT_EQ(0.25f, again->m_DeltaPose.m_DoFArray[5]);
        ASSERT_EQ(1u, GetClipCurveCount(*again));
        EXPECT_EQ(4.0f, again->m_Clip->m_ConstantClip.data[0]);
    }

    // Dropping the muscle data releases it.
    source->ClipWasModified(true);
    EXPECT_EQ(nullptr, source->GetMuscleClip());
    EXPECT_EQ(0.0f, source->GetAverageDuration());
}

TEST_F(AnimationTest, OldMuscleClipTakesLoopTimeFromLoopBlendAndKeepsUnstoredIndices)
{
    StoredOldMuscleClip stored;
    // Three entries are fewer than the runtime array holds, so the rest must keep their default of
    // -1 instead of becoming 0, which would name a curve.
    stored.m_MuscleClip.m_IndexArray.entries = {-1, -1, -1};
    AnimationClip* clip = NewClip("x", false);
    convertingtest::ConvertIntoObject(stored, *clip);
    const ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_EQ(3.0f, clip->GetAverageDuration());
    for (int32_t entry : muscle->m_IndexArray.m_Data)
        EXPECT_EQ(-1, entry);

    // A short stored array sets what it holds; an entry naming no curve of
    // this curve-less clip refuses the muscle clip.
    stored.m_MuscleClip.m_IndexArray.entries = {-1, 0};
    // Set up before the conversion so that the message raised during reading is captured.
    MessageLog log;
    AnimationClip* refused = NewClip("bad", false);
    convertingtest::ConvertIntoObject(stored, *refused);
    EXPECT_EQ(nullptr, refused->GetMuscleClip());
    EXPECT_NE(std::string::npos, MessageLog::Text().find("'old'")) << MessageLog::Text();
}

TEST_F(AnimationTest, MissingBindingsAreDerivedFromTheValueList)
{
    ChainedAllocator allocator;
    // Position x, y, z; rotation x..w; one float.
    std::vector<ValueConstant> values = {Value(11, 92), Value(11, 93), Value(11, 94), Value(12, 95),
                                         Value(12, 96), Value(12, 97), Value(12, 98), Value(77, 15)};
    ClipMuscleConstant* muscle =
        muscletest::MakeMuscleClip(allocator, {}, 0, {}, std::vector<float>(values.size(), 0.0f), values);
    StoredMuscleClip stored;
    stored.muscle = muscle;
    AnimationClip* clip = ReadMuscleClip(stored);
    ASSERT_NE(nullptr, clip->GetMuscleClip());
    const auto& bindings = clip->GetBindingConstant().genericBindings;
    // Eight values fold into three bindings: three position components, four rotation components
    // and one single float.
    ASSERT_EQ(3u, bindings.size());
    struct Expected
    {
        uint32_t path, attribute;
        uint16_t classID;
    };
    // For a transform group the value's id becomes the path and the attribute tells position (1)
    // from rotation (2), with class 4. For a lone float the id becomes the attribute, the path is
    // 0 and the class is 95.
    const Expected expected[] = {{11, 1, 4}, {12, 2, 4}, {0, 77, 95}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].path, bindings[i].path) << i;
        EXPECT_EQ(expected[i].attribute, bindings[i].attribute) << i;
        EXPECT_EQ(expected[i].classID, bindings[i].classID) << i;
        EXPECT_EQ(0, bindings[i].script.instanceID);
        EXPECT_EQ(0, bindings[i].customType);
        EXPECT_EQ(0, bindings[i].isPPtrCurve);
    }
    // A class-95 binding makes the clip a human motion.
    EXPECT_TRUE(clip->IsHumanMotion());

    // Only an x component starts a transform group.
    dynamic_array<GenericBinding> derived;
    Clip* inner = muscle->m_Clip.Get();
    // The position now runs y, y, z with no x to open a group, so each of the three becomes a
    // float binding of its own. With the intact rotation and the last float that makes 3 + 1 + 1 =
    // 5.
    inner->m_Binding->m_ValueArray[0] = Value(11, 93);
    DeriveGenericBindings(*muscle, derived);
    ASSERT_EQ(5u, derived.size());
    const uint16_t classes[] = {95, 95, 95, 4, 95};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(classes[i], derived[i].classID) << i;
    EXPECT_EQ(11u, derived[0].attribute);
    EXPECT_EQ(0u, derived[0].path);

    // Stored bindings are kept as they are.
    stored.withBindings = true;
    GenericBinding one;
    one.path = 5;
    one.attribute = 3;
    one.classID = 4;
    stored.m_ClipBindingConstant.genericBindings.push_back(one);
    AnimationClip* kept = ReadMuscleClip(stored);
    ASSERT_EQ(1u, kept->GetBindingConstant().genericBindings.size());
    EXPECT_EQ(5u, kept->GetBindingConstant().genericBindings[0].path);
    // The only binding is of class 4, so nothing marks the clip as human, although its value list
    // still contains floats.
    EXPECT_FALSE(kept->IsHumanMotion());

    // 24 bytes per binding in the stream.
    AnimationClipBindingConstant two;
    two.genericBindings.push_back(one);
    two.genericBindings.push_back(one);
    AnimationClipBindingConstant none;
    // Subtracting the size of an empty constant cancels the fixed overhead, such as the array
    // length, and leaves 2 * 24 = 48 bytes for the bindings.
    auto size = [](AnimationClipBindingConstant& constant)
    {
        return WriteWith([&](StreamWriteTransfer& transfer) { transfer.Transfer(constant, "m_ClipBindingConstant"); })
            .size();
    };
    EXPECT_EQ(48u, size(two) - size(none));
}

TEST_F(AnimationTest, HumanoidFloatCurvesMakeAHumanMotion)
{
    // The name table is built before the lookups below use it.
    BuildHumanoidCurveNames();
    AnimationClip* clip = NewClip("human", false);
    FloatCurve curve;
    curve.classID = 95;
    curve.attribute = HumanoidCurveName(7); // a root name: generic clips have it too
    clip->GetFloatCurves().push_back(curve);
    EXPECT_FALSE(clip->IsHumanMotion());
    // Both conditions are needed: class 95 and a humanoid name outside the root names. Here both
    // hold; the next step keeps the name and changes the class, and the result turns false again.
    clip->GetFloatCurves()[0].attribute = HumanoidCurveName(42);
    EXPECT_TRUE(clip->IsHumanMotion());
    clip->GetFloatCurves()[0].classID = 4;
    EXPECT_FALSE(clip->IsHumanMotion());
}

TEST_F(AnimationTest, MuscleClipsWhoseIndicesNameNoCurveAreRefused)
{
    struct Case
    {
        const char* name;
        void (*spoil)(ClipMuscleConstant&, Allocator&);
    };
    // Each case breaks one count or index of a clip with three curves: one streamed, one dense and
    // one constant. Valid indices are 0 to 2, so 3 is the first to fail; likewise three dense
    // frames ask for more samples than the two stored.
    const Case cases[] = {
        {"index", [](ClipMuscleConstant& m, Allocator&) { m.m_IndexArray[20] = 3; }},
        {"deltas", [](ClipMuscleConstant& m, Allocator&) { m.m_ValueArrayDeltaCount = 2; }},
        {"binding", [](ClipMuscleConstant& m, Allocator&) { m.m_Clip->m_Binding->m_Count = 2; }},
        {"dense", [](ClipMuscleConstant& m, Allocator&) { m.m_Clip->m_DenseClip.m_FrameCount = 3; }},
        {"key", [](ClipMuscleConstant& m, Allocator&) { m.m_Clip->m_StreamedClip.data[2] = 1; }},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, since spoiling alters the clip in place and would otherwise
        // carry over into the next one.
        ChainedAllocator allocator;
        std::vector<uint32_t> stream;
        muscletest::AppendFrame(stream, 0.0f, {{0, 0, 0, 0, 1}});
        muscletest::AppendFrame(stream, 1e30f, {{0, 0, 0, 0, 1}});
        muscletest::DenseCurves dense{1, 2, 30.0f, 0.0f, {1.0f, 2.0f}};
        ClipMuscleConstant* muscle = muscletest::MakeMuscleClip(allocator, stream, 1, dense, {5.0f});
        // The highest valid index, naming the constant curve after the streamed and the dense one.
        muscle->m_IndexArray[20] = 2;
        StoredMuscleClip good;
        good.muscle = muscle;
        // The unspoiled clip must be accepted first; otherwise a refusal below could have a cause
        // other than the spoiled value.
        ASSERT_NE(nullptr, ReadMuscleClip(good)->GetMuscleClip()) << c.name;

        c.spoil(*muscle, allocator);
        StoredMuscleClip stored;
        stored.muscle = muscle;
        AnimationClip* clip = NewClip("x", false);
        // The stored form carries no position curves, so this one belongs to the target clip. Its
        // survival shows that a refusal drops the muscle clip and leaves the other curves alone.
        clip->GetPositionCurves().emplace_back();
        MessageLog log;
        convertingtest::ConvertIntoObject(stored, *clip);
        EXPECT_EQ(nullptr, clip->GetMuscleClip()) << c.name;
        EXPECT_EQ(0.0f, clip->GetAverageDuration()) << c.name;
        EXPECT_EQ(1u, clip->GetPositionCurves().size()) << c.name;
        EXPECT_NE(std::string::npos, MessageLog::Text().find("'muscle' refused")) << c.name << MessageLog::Text();
    }
}
