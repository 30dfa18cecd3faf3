/*
 * Checks how a transform is written, read back and remapped. The tests build small hierarchies
 * with Node, run the transform through one of the transfer types, and compare the result with
 * values worked out by hand or with the source transform. Links are stored as instance IDs, so a
 * read finds the live objects again and needs the engine that the fixture starts.
 */
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <utility>

using namespace transformtest;
using transfertest::ByteBuilder;
using transfertest::ReadEntry;
using transfertest::TableRemapper;
using transfertest::TreeOf;
using transfertest::WriteEntry;

namespace
{
using Strings = std::vector<std::string>;

TEST_F(TransformTest, TheSerializedLayout)
{
    Transform& root = Node("Root");
    Transform& t = Node("Item", &root);
    Transform& child = Node("Child", &t);
    t.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));

    EXPECT_EQ(TreeOf(t), (Strings{
                             "0 Base Transform -1 0x0 v1",
                             "1 m_GameObject PPtr<GameObject> 12 0x10041 v1",
                             "2 m_FileID int 4 0x10041 v1",
                             "2 m_PathID SInt64 8 0x10041 v1",
                             "1 m_LocalRotation Quaternionf 16 0x200800 v1",
                             "2 x float 4 0x200800 v1",
                             "2 y float 4 0x200800 v1",
                             "2 z float 4 0x200800 v1",
                             "2 w float 4 0x200800 v1",
                             "1 m_LocalPosition Vector3f 12 0x200800 v1",
                             "2 x float 4 0x200800 v1",
                             "2 y float 4 0x200800 v1",
                             "2 z float 4 0x200800 v1",
                             "1 m_LocalScale Vector3f 12 0x200800 v1",
                             "2 x float 4 0x200800 v1",
                             "2 y float 4 0x200800 v1",
                             "2 z float 4 0x200800 v1",
                             "1 m_Children vector -1 0x10041 v1",
                             "2 Array Array -1 0x10041 v1 array",
                             "3 size int 4 0x10041 v1",
                             "3 data PPtr<Transform> 12 0x10041 v1",
                             "4 m_FileID int 4 0x10041 v1",
                             "4 m_PathID SInt64 8 0x10041 v1",
                             "1 m_Father PPtr<Transform> 12 0x10001 v1",
                             "2 m_FileID int 4 0x10001 v1",
                             "2 m_PathID SInt64 8 0x10001 v1",
                         }));

    // Same order as the tree above, with the rotation before the position: 12 bytes for the game
    // object, 16 for the rotation, 12 each for position and scale, 4 for the child count, 12 for
    // the child and 12 for the father, 80 in total.
    ByteBuilder expected;
    expected.Reference(t.GetGameObject().GetInstanceID());
    for (float f : {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 2.0f, 2.0f, 2.0f})
        expected.F32(f);
    expected.U32(1).Reference(child.GetInstanceID()).Reference(root.GetInstanceID());
    EXPECT_EQ(HexOf(WriteEntry(t)), HexOf(expected.bytes));
}

TEST_F(TransformTest, AStreamCopyReadsBackTheValuesAndTheLinks)
{
    Transform& root = Node("Root");
    Transform& t = Node("Item", &root);
    Transform& first = Node("First", &t);
    Transform& second = Node("Second", &t);
    // The quaternion has length 1, as 0.36 + 0.64 = 1, and the three negative factors make a
    // mirrored scale, since (-2) x (-2) x (-2) = -8.
    t.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.6f, 0.8f), Vector3f(-2.0f, -2.0f, -2.0f));
    Bytes bytes = WriteEntry(t);

    Transform* copy = NewObject<Transform>();
    EXPECT_EQ(ReadEntry(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetLocalPosition(), t.GetLocalPosition());
    EXPECT_EQ(copy->GetLocalRotation(), t.GetLocalRotation());
    EXPECT_EQ(copy->GetLocalScale(), t.GetLocalScale());
    // The layout has no field for the scale kind, so it has to be derived from the scale: equal
    // factors of -2 still count as non-uniform, and three negatives are an odd number.
    EXPECT_EQ(copy->GetScaleKind(), kNonUniformScaleTransform | kOddNegativeScaleTransform) << "recomputed on reading";
    EXPECT_EQ(copy->GetParent(), &root);
    ASSERT_EQ(copy->GetChildrenCount(), 2u);
    EXPECT_EQ(copy->GetChild(0), &first);
    EXPECT_EQ(copy->GetChild(1), &second);
    EXPECT_EQ(copy->GetGameObjectPtr(), t.GetGameObjectPtr());

    // A child that no longer exists reads as a null entry, which the
    // consistency check removes.
    DestroyOneObject(&second);
    // The count stays 2 with the lost child at its old index, so code that walks the list right
    // after a read has to expect null.
    Transform* stale = NewObject<Transform>();
    ReadEntry(*stale, bytes);
    ASSERT_EQ(stale->GetChildrenCount(), 2u);
    EXPECT_EQ(stale->GetChild(1), nullptr);
}

TEST_F(TransformTest, WithoutGameObjectLinksTheHierarchyStaysOut)
{
    Transform& root = Node("Root");
    Transform& t = Node("Item", &root);
    Node("Child", &t);
    Bytes bytes = WriteEntry(t, OptionNoGameObjectLink);
    EXPECT_EQ(bytes.size(), 40u) << "the rotation, position and scale only";

    // The target has a child and no father, the source a father and a child of its own, so links
    // taken from the source would show in the checks below.
    Transform& other = Node("Other");
    Transform& kept = Node("Kept", &other);
    // Reader and writer must be given the same option, because the stream has no markers to tell
    // that the references were left out.
    EXPECT_EQ(ReadEntry(other, bytes, OptionNoGameObjectLink), bytes.size());
    EXPECT_EQ(other.GetParent(), nullptr);
    ASSERT_EQ(other.GetChildrenCount(), 1u);
    EXPECT_EQ(other.GetChild(0), &kept);
}

TEST_F(TransformTest, RemappingVisitsTheChildrenAndTheFather)
{
    Transform& root = Node("Root");
    Transform& t = Node("Item", &root);
    Transform& child = Node("Child", &t);
    Transform& replacement = Node("Replacement");
    TableRemapper remapper;
    // Only the root is in the table; the child's ID comes back unchanged, as the last check shows.
    remapper.table[root.GetInstanceID()] = replacement.GetInstanceID();
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    t.VirtualTransfer(transfer);
    // Visits follow the layout order, and the second number is the flag value that the same field
    // has in the type tree: 0x10041 for the game object and the children, 0x10001 for the father.
    EXPECT_EQ(remapper.calls, (std::vector<std::pair<int, uint32_t>>{{t.GetGameObject().GetInstanceID(), 0x10041},
                                                                     {child.GetInstanceID(), 0x10041},
                                                                     {root.GetInstanceID(), 0x10001}}));
    EXPECT_EQ(t.GetParent(), &replacement);
    EXPECT_EQ(t.GetChild(0), &child);
}

// Child lists of every length read over one another with both readers: the
// list keeps a single child in place and more in a block, and a read may
// cross that boundary either way.
TEST_F(TransformTest, ChildListsOfAnyLengthReadOverOneAnother)
{
    Transform& none = Node("None");
    Transform& one = Node("One");
    Transform& three = Node("Three");
    Node("A", &one);
    for (const char* name : {"B", "C", "D"})
        Node(name, &three);
    auto children = [](const Transform& t)
    {
        std::vector<const Transform*> list;
        for (uint32_t i = 0; i < t.GetChildrenCount(); ++i)
            list.push_back(t.GetChild(i));
        return list;
    };
    // Lengths 3, 1, 0, 1, 3, 0, 3 take the list through the six possible steps between two
    // different lengths of the three.
    Transform* const order[] = {&three, &one, &none, &one, &three, &none, &three};

    // One target is used for the whole run, so each read has to clear what the previous one left.
    Transform* streamed = NewObject<Transform>();
    for (Transform* source : order)
    {
        Bytes bytes = WriteEntry(*source);
        ASSERT_EQ(ReadEntry(*streamed, bytes), bytes.size());
        EXPECT_EQ(children(*streamed), children(*source)) << source->GetName();
    }

    Transform* checked = NewObject<Transform>();
    for (Transform* source : order)
    {
        // The checked reader needs a tree next to the bytes, so the source is transferred twice:
        // once to describe its fields and once to write them.
        convertingtest::StoredSample layout;
        TypeTreeTransfer describe(layout.tree, 0);
        source->VirtualTransfer(describe);
        MemoryCacheWriter sink(layout.bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        source->VirtualTransfer(write);
        write.GetCachedWriter().CompleteWriting();
        convertingtest::ReadConverted(layout, [&](TypeCheckedReadTransfer& read) { checked->VirtualTransfer(read); });
        EXPECT_EQ(children(*checked), children(*source)) << source->GetName();
    }
}
} // namespace
