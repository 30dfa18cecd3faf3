// The curve's stored form in every transfer kind, for each key type.
#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using transfertest::ByteBuilder;
using transfertest::ListTree;
using Strings = std::vector<std::string>;

// Pins the stored form of animation curves with float, vector and quaternion keys: the type tree,
// the exact bytes and what reading gives back. The helpers build the expected layout by hand, and
// ExpectRoundTrip holds a written curve against it before reading it through the native,
// byte-swapped and converting paths. The remaining tests cover what surrounds the keys: the
// evaluation cache, a field that older data lacks, and a key count larger than the data behind it.
template <class T> Strings TreeOfCurve(AnimationCurveTpl<T>& curve)
{
    TypeTree tree;
    GenerateTree(curve, tree);
    return ListTree(tree);
}

Vector3f V3(float a)
{
    return Vector3f(a, a + 1.0f, a + 2.0f);
}
Quaternionf Q(float a)
{
    return Quaternionf(a, a + 1.0f, a + 2.0f, a + 3.0f);
}

template <class T> KeyframeTpl<T> Key(float time, const T& value, const T& in, const T& out)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = in;
    key.outSlope = out;
    return key;
}

// The keys are compared bit by bit, so an infinite slope equals itself while 0.0f and -0.0f count
// as different. Sizes are checked first, which keeps memcmp within both arrays.
template <class T> bool SameCurve(const AnimationCurveTpl<T>& a, const AnimationCurveTpl<T>& b)
{
    if (a.m_Curve.size() != b.m_Curve.size() || a.m_PreInfinity != b.m_PreInfinity ||
        a.m_PostInfinity != b.m_PostInfinity)
        return false;
    return a.m_Curve.empty() ||
           std::memcmp(a.m_Curve.data(), b.m_Curve.data(), a.m_Curve.size() * sizeof(a.m_Curve[0])) == 0;
}

// The stored bytes of a curve, component by component.
template <class T> void StoreCurve(ByteBuilder& b, const AnimationCurveTpl<T>& curve)
{
    b.U32(curve.m_Curve.size());
    for (const KeyframeTpl<T>& key : curve.m_Curve)
    {
        // One float for the time and three values of type T: a Vector3f key gives 1 + 3 * 3 = 10
        // words, a quaternion key 1 + 3 * 4 = 13. The copy below takes sizeof(key) bytes, so a key
        // that gained a member would overrun this array.
        float words[1 + 3 * (sizeof(T) / 4)];
        std::memcpy(words, &key, sizeof(key));
        for (float word : words)
            b.F32(word);
    }
    b.U32(uint32_t(curve.m_PreInfinity)).U32(uint32_t(curve.m_PostInfinity));
}

// Written bytes as laid out by hand, read back by both stream readers and
// the converting read over the curve's own tree.
template <class T> void ExpectRoundTrip(const AnimationCurveTpl<T>& curve, size_t keyBytes)
{
    AnimationCurveTpl<T> source = curve;
    Bytes written = WriteObject(source);
    // The fixed 12 bytes are the key count and the two infinity modes. Two float keys of 16 bytes
    // give 12 + 32 = 44.
    EXPECT_EQ(written.size(), 12 + keyBytes * curve.m_Curve.size());
    ByteBuilder little(false), big(true);
    StoreCurve(little, curve);
    StoreCurve(big, curve);
    EXPECT_EQ(HexOf(written), HexOf(little.bytes));

    AnimationCurveTpl<T> native;
    EXPECT_EQ(ReadObject(native, written), written.size());
    EXPECT_TRUE(SameCurve(native, curve));

    // The swapped reader gets the big-endian bytes and must end with the same curve; the size
    // check shows that it used up the whole input.
    AnimationCurveTpl<T> swapped;
    EXPECT_EQ((ReadObject<AnimationCurveTpl<T>, SwappedStreamReadTransfer>(swapped, big.bytes)), big.bytes.size());
    EXPECT_TRUE(SameCurve(swapped, curve));

    AnimationCurveTpl<T> converted;
    convertingtest::ConvertValue(source, converted);
    EXPECT_TRUE(SameCurve(converted, curve));
}

// A curve stored before the post-infinity mode existed.
struct OldCurve
{
    dynamic_array<Keyframe> m_Curve;
    int m_PreInfinity = 0;
    // Matches the root type in the current tree, so this data passes for an AnimationCurve.
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Same field names and order as the current curve, stopping before m_PostInfinity.
        TRANSFER(m_Curve);
        TRANSFER(m_PreInfinity);
    }
};
} // namespace

static_assert(!SerializeTraits<AnimationCurve>::kMightContainReferences);
static_assert(!SerializeTraits<AnimationCurveQuat>::kMightContainReferences);

TEST(AnimationCurveTransfer, TypeTreeNamesEveryFieldForEachKeyType)
{
    // Each line starts with depth, name, type and byte size; the size is -1 where it depends on
    // the number of keys.
    const Strings head{"0 Base AnimationCurve -1 0x0 v2", "1 m_Curve vector -1 0x1 v1", "2 Array Array -1 0x1 v1 array",
                       "3 size int 4 0x1 v1"};
    const Strings tail{"1 m_PreInfinity int 4 0x1 v1", "1 m_PostInfinity int 4 0x1 v1"};
    // Only the lines of the key differ between curve types, so they are placed between the shared
    // head and tail.
    auto build = [&](const Strings& key)
    {
        Strings all = head;
        all.insert(all.end(), key.begin(), key.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    AnimationCurve floats;
    EXPECT_EQ(TreeOfCurve(floats),
              build({"3 data Keyframe 16 0x1 v1", "4 time float 4 0x1 v1", "4 value float 4 0x1 v1",
                     "4 inSlope float 4 0x1 v1", "4 outSlope float 4 0x1 v1"}));

    // A vector key takes 4 bytes of time and three vectors of 12, which makes 40. The quaternion
    // key below is 4 + 3 * 16 = 52.
    Strings vectorKey{"3 data Keyframe 40 0x1 v1", "4 time float 4 0x1 v1"};
    for (const char* field : {"value", "inSlope", "outSlope"})
    {
        vectorKey.push_back(std::string("4 ") + field + " Vector3f 12 0x200001 v1");
        for (const char* c : {"x", "y", "z"})
            vectorKey.push_back(std::string("5 ") + c + " float 4 0x200001 v1");
    }
    AnimationCurveVec3 vectors;
    EXPECT_EQ(TreeOfCurve(vectors), build(vectorKey));

    Strings quaternionKey{"3 data Keyframe 52 0x1 v1", "4 time float 4 0x1 v1"};
    for (const char* field : {"value", "inSlope", "outSlope"})
    {
        quaternionKey.push_back(std::string("4 ") + field + " Quaternionf 16 0x200001 v1");
        for (const char* c : {"x", "y", "z", "w"})
            quaternionKey.push_back(std::string("5 ") + c + " float 4 0x200001 v1");
    }
    AnimationCurveQuat rotations;
    EXPECT_EQ(TreeOfCurve(rotations), build(quaternionKey));
}

TEST(AnimationCurveTransfer, EveryReadingKindKeepsTheKeysInStoredOrder)
{
    AnimationCurve empty;
    ExpectRoundTrip(empty, 16);

    // Out of order on purpose, with a mode outside 0 to 2: reading checks nothing.
    AnimationCurve floats;
    floats.m_Curve.push_back(Key(2.0f, 1.0f, 0.5f, -0.5f));
    // The infinite slope has to survive unchanged in all three reads.
    floats.m_Curve.push_back(Key(1.0f, 3.0f, HUGE_VALF, 0.25f));
    floats.m_PreInfinity = 1;
    floats.m_PostInfinity = 7;
    ExpectRoundTrip(floats, 16);

    AnimationCurveVec3 vectors;
    vectors.m_Curve.push_back(Key(0.0f, V3(1), V3(4), V3(7)));
    vectors.m_Curve.push_back(Key(0.5f, V3(-1), V3(0), V3(2)));
    vectors.m_PreInfinity = 0;
    ExpectRoundTrip(vectors, 40);

    AnimationCurveQuat rotations;
    // Q(0) is (0, 1, 2, 3), far from unit length, so a read that normalised rotations would fail
    // here.
    rotations.m_Curve.push_back(Key(0.25f, Q(0), Q(1), Q(2)));
    ExpectRoundTrip(rotations, 52);
}

TEST(AnimationCurveTransfer, ReadingResetsTheEvaluationCache)
{
    // Both curves are flat, at 1 and at 5, so one evaluation tells which keys were used.
    AnimationCurve first;
    first.AddKey(Keyframe(0.0f, 1.0f));
    first.AddKey(Keyframe(1.0f, 1.0f));
    AnimationCurve second;
    second.AddKey(Keyframe(0.0f, 5.0f));
    second.AddKey(Keyframe(1.0f, 5.0f));
    Bytes firstBytes = WriteObject(first), secondBytes = WriteObject(second);

    AnimationCurve curve;
    ReadObject(curve, firstBytes);
    EXPECT_EQ(1.0f, curve.Evaluate(0.5f));
    ReadObject(curve, secondBytes);
    // Same time as the evaluation before the second read: a cached segment left over from the
    // first curve would still answer 1.
    EXPECT_EQ(5.0f, curve.Evaluate(0.5f));

    // The converting read takes a different path into the curve and must drop the cache too.
    convertingtest::ConvertValue(first, curve);
    EXPECT_EQ(1.0f, curve.Evaluate(0.5f));
}

TEST(AnimationCurveTransfer, ConvertingReadLeavesFieldsMissingFromOldDataAlone)
{
    OldCurve old;
    old.m_Curve.push_back(Keyframe(0.0f, 2.0f));
    old.m_Curve.push_back(Keyframe(3.0f, 4.0f));
    old.m_PreInfinity = 1;

    AnimationCurve curve;
    convertingtest::ConvertValue(old, curve);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(3.0f, curve.GetKey(1).time);
    EXPECT_EQ(4.0f, curve.GetKey(1).value);
    EXPECT_EQ(1, curve.m_PreInfinity);
    // The old data has no such field, so the value of a newly made curve stays.
    EXPECT_EQ(CurveWrapClamp, curve.m_PostInfinity);
}

TEST(AnimationCurveTransfer, ShortDataReadsNoKeys)
{
    // A count of 1000 keys over 8 bytes of data.
    ByteBuilder b;
    b.U32(1000).U32(0).U32(0);
    AnimationCurve curve;
    // This key must be gone as well: a failed read leaves the curve empty, neither partly filled
    // nor with its former keys.
    curve.AddKey(Keyframe(0.0f, 1.0f));
    ReadObject(curve, b.bytes);
    EXPECT_EQ(0, curve.GetKeyCount());
}
