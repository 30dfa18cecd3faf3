/*
 * Checks that a rectangle transform is stored as its transform part followed by ten layout floats,
 * and that reading them back restores the fields without running the layout. The write test
 * compares the type tree and the exact bytes; the read tests feed such bytes to a laid-out node
 * and, byte-swapped, to a bare object. Waking the node afterwards is the step that brings its
 * rectangle up to date.
 */
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Tests/Runtime/ObjectModel/Transforms/RectTransformTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <string>
#include <vector>

using namespace recttransformtest;
using transfertest::ByteBuilder;
using transfertest::ReadEntry;
using transfertest::TreeOf;
using transfertest::WriteEntry;

namespace
{
using Strings = std::vector<std::string>;

// In stream order: anchor minimum, anchor maximum, anchored position, size delta and pivot, x
// before y in each pair. The write test and the byte-swapped read both depend on this order.
const float kLayoutValues[] = {0.25f, 0.1f, 0.75f, 0.3f, 10.0f, 20.0f, 30.0f, -40.0f, 0.2f, 0.8f};

// Compares exactly, since the floats are stored as they are and must survive the round trip bit
// for bit.
void ExpectLayoutExample(const RectTransform& t)
{
    EXPECT_EQ(t.GetAnchorMin(), Vector2f(0.25f, 0.1f));
    EXPECT_EQ(t.GetAnchorMax(), Vector2f(0.75f, 0.3f));
    EXPECT_EQ(t.GetAnchoredPosition(), Vector2f(10.0f, 20.0f));
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(30.0f, -40.0f));
    EXPECT_EQ(t.GetPivot(), Vector2f(0.2f, 0.8f));
}

TEST_F(RectTransformTest, TheSerializedLayoutFollowsTheTransformPart)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& element = LayoutExample(canvas);

    const Strings tree = TreeOf(element);
    const Strings transformTree = TreeOf(*NewObject<Transform>());
    // Five vectors take three tree lines each, one for the vector and one for each of x and y,
    // hence 15.
    ASSERT_EQ(tree.size(), transformTree.size() + 15);
    EXPECT_EQ(tree[0], "0 Base RectTransform -1 0x0 v1");
    // The first line names the class and so differs between the two trees; the comparison starts
    // after it.
    EXPECT_EQ(Strings(tree.begin() + 1, tree.begin() + long(transformTree.size())),
              Strings(transformTree.begin() + 1, transformTree.end()))
        << "the transform part first";
    Strings own;
    for (const char* name : {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"})
    {
        own.push_back(std::string("1 ") + name + " Vector2f 8 0x200000 v1");
        own.push_back("2 x float 4 0x200000 v1");
        own.push_back("2 y float 4 0x200000 v1");
    }
    EXPECT_EQ(Strings(tree.end() - 15, tree.end()), own);

    // Without the links: the transform's rotation, position and scale, then
    // the layout values.
    ByteBuilder expected;
    // The position is the laid-out (-110, -124, 0), so a value derived from the layout is written
    // along with the inputs it came from.
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, -110.0f, -124.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        expected.F32(f);
    for (float f : kLayoutValues)
        expected.F32(f);
    // Ten transform floats and ten layout floats of four bytes make 80 bytes.
    EXPECT_EQ(HexOf(WriteEntry(element, OptionNoGameObjectLink)), HexOf(expected.bytes));
}

TEST_F(RectTransformTest, ReadingTakesTheValuesAndLeavesTheLayoutToTheWakeUp)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& element = LayoutExample(canvas);
    Bytes bytes = WriteEntry(element, OptionNoGameObjectLink);

    // Read into a laid-out transform with the defaults: its local position
    // is the stored one, not yet the one the new values imply.
    RectTransform& target = RectNode("Target", &canvas);
    Journal().clear();
    // The returned count must equal the whole entry, which shows that no field was skipped or read
    // twice.
    EXPECT_EQ(ReadEntry(target, bytes, OptionNoGameObjectLink), bytes.size());
    ExpectLayoutExample(target);
    EXPECT_EQ(target.GetLocalPosition(), Vector3f(-110.0f, -124.0f, 0.0f));
    // The old rectangle is not all zero, so GetRect returns it as it is even though the layout
    // values have changed.
    EXPECT_TRUE(RectIs(Rectf(-50.0f, -50.0f, 100.0f, 100.0f), target.GetRect())) << "the rectangle is not recomputed";
    EXPECT_TRUE(Journal().empty());

    // Waking lays out against the canvas; the rectangle changes from 100 by 100 to 430 by 80, so
    // exactly one dimension message follows.
    target.WakeAfterLoad(kAwakeFromLoader);
    EXPECT_TRUE(RectIs(Rectf(-86.0f, -64.0f, 430.0f, 80.0f), target.GetRect()));
    EXPECT_EQ(Journal(), Strings{"dimensions Target"});

    // The byte-swapped read of the same data.
    ByteBuilder swapped(true);
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, -110.0f, -124.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        swapped.F32(f);
    for (float f : kLayoutValues)
        swapped.F32(f);
    // This object has no game object and is never woken, so only the fields that were read are
    // compared.
    RectTransform* copy = NewObject<RectTransform>();
    EXPECT_EQ(ReadEntry<SwappedStreamReadTransfer>(*copy, swapped.bytes, OptionNoGameObjectLink), bytes.size());
    ExpectLayoutExample(*copy);
}
} // namespace
