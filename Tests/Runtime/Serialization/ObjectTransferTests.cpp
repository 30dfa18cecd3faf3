/*
 * Runs engine objects through the same transfer routines three ways: writing them to bytes,
 * reading bytes into fresh copies, and generating type trees. Expected bytes are built by hand, so
 * a change of field order, width or padding shows up as a differing hex dump. A read is checked by
 * its end position as well as by the fields of the copy. The fixture starts the object engine with
 * TestHolder registered and stops it after each test. References are covered in two forms, as
 * plain instance IDs and as file and path IDs looked up in the persistent manager.
 */
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

using namespace transfertest;

// The order of these calls is the order of the fields in the stream and in the type tree. The
// hand-built layouts below repeat it, so moving or adding a field means changing them too.
template <class TransferFunction> void TestHolder::Transfer(TransferFunction& transfer)
{
    // The base runs first, so the name comes ahead of every field of this class.
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    // Spelled out because TRANSFER passes no flags: the type tree shows 0x40 on this field and 0x0
    // on m_Weak.
    transfer.Transfer(m_Strong, "m_Strong", MetaStrongReference);
    TRANSFER(m_Weak);
    // The flag is given to the structure, while Wrapped transfers its own m_Target without one.
    // The tests expect the reference inside to show the flag all the same.
    transfer.Transfer(m_Wrapped, "m_Wrapped", MetaStrongReference);
    transfer.Transfer(m_List, "m_List", MetaStrongReference);
}
ORVEX_IMPLEMENT_TRANSFER(TestHolder)

namespace
{
using ObjectTransfer = ObjectTransferTest;

// A game object with a transform and a probe, layer 5, tag 3.
struct SampleGameObject
{
    // The three members are initialized in the order they are declared, and the next two use
    // gameObject, so it has to stay first. The transform ends up as component 0 and the probe as
    // component 1.
    GameObject* gameObject = NewGameObject("Hero");
    Transform* transform = gameObject->GetTransform();
    Probe* probe = AddComponent<Probe>(*gameObject);

    SampleGameObject()
    {
        gameObject->SetLayer(5);
        gameObject->SetTag(3);
    }
};

// Class IDs and pointers are compared pairwise, so order matters as well as content. The count is
// asserted first because the loop indexes both objects; a failed assertion leaves this helper but
// not the test that called it.
void ExpectSameComponents(GameObject& read, GameObject& source)
{
    ASSERT_EQ(read.GetComponentCount(), source.GetComponentCount());
    for (uint32_t i = 0; i < read.GetComponentCount(); ++i)
    {
        EXPECT_EQ(read.GetComponentClassIDAtIndex(i), source.GetComponentClassIDAtIndex(i));
        EXPECT_EQ(read.GetComponentPtrAtIndex(i), source.GetComponentPtrAtIndex(i));
    }
}

// The read copy lists the source's components; it must not keep them.
void Detach(GameObject& copy)
{
    copy.GetComponentContainer().clear();
}

TEST_F(ObjectTransfer, GameObjectStreamLayoutInBothByteOrders)
{
    SampleGameObject sample;
    // One description serves both byte orders; only the builder's flag differs. It gives a
    // component count, then a class ID and a 12-byte reference per component, then layer, name,
    // tag and active flag: 4 + 2 * 16 + 4 + 8 + 2 + 1 = 51 bytes. Nothing is padded after the tag
    // or the flag.
    auto layout = [&](bool bigEndian)
    {
        ByteBuilder builder(bigEndian);
        builder.U32(2)
            .U32(kClassIDTransform)
            .Reference(sample.transform->GetInstanceID())
            .U32(Probe::kClassID)
            .Reference(sample.probe->GetInstanceID())
            .U32(5)
            .Text("Hero")
            .U16(3)
            .U8(1);
        return builder.bytes;
    };
    // Writing is compared with the little-endian layout alone; big-endian data is covered from the
    // reading side below.
    Bytes written = WriteEntry(*sample.gameObject);
    EXPECT_EQ(HexOf(written), HexOf(layout(false)));

    for (const ByteOrderCase& c : kByteOrderCases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = layout(c.bigEndian);
        GameObject* copy = NewObject<GameObject>();
        // An end position equal to the size shows that the reader consumed the whole layout and
        // stopped there, which matching fields alone would not prove.
        EXPECT_EQ(c.read(*copy, bytes, 0), bytes.size());
        // The stream holds just IDs, so equal pointers here mean that the reader resolved them to
        // the live components of the sample.
        ExpectSameComponents(*copy, *sample.gameObject);
        EXPECT_EQ(copy->GetLayer(), 5u);
        EXPECT_STREQ(copy->GetName(), "Hero");
        EXPECT_EQ(copy->GetTag(), 3);
        EXPECT_TRUE(copy->IsSelfActive());
        // Has to happen in each round, or the copy would still list components that belong to the
        // sample when the engine stops.
        Detach(*copy);
    }
}

// With the option set, neither side of the link between game object and component is written, read
// or listed in a type tree. What is left of the game object is 4 + 8 + 2 + 1 = 15 bytes.
TEST_F(ObjectTransfer, NoGameObjectLinkOptionLeavesTheLinksAlone)
{
    SampleGameObject sample;
    // Makes the stored flag 0, so the read further down has to switch a game object that starts
    // out active to inactive.
    sample.gameObject->SetActive(false);
    Bytes bytes = WriteEntry(*sample.gameObject, OptionNoGameObjectLink);
    EXPECT_EQ(HexOf(bytes), HexOf(ByteBuilder().U32(5).Text("Hero").U16(3).U8(0).bytes));

    // The target has a transform and a probe of its own. Both must survive the read, while layer,
    // name, tag and active flag are taken over from the sample.
    GameObject* other = NewGameObject("Other");
    Probe* otherProbe = AddComponent<Probe>(*other);
    EXPECT_EQ(ReadEntry(*other, bytes, OptionNoGameObjectLink), bytes.size());
    ASSERT_EQ(other->GetComponentCount(), 2u);
    EXPECT_EQ(other->GetComponentPtrAtIndex(1), otherProbe);
    EXPECT_EQ(other->GetLayer(), 5u);
    EXPECT_STREQ(other->GetName(), "Hero");
    EXPECT_EQ(other->GetTag(), 3);
    EXPECT_FALSE(other->IsSelfActive());

    // A component's whole routine is its game-object link.
    EXPECT_TRUE(WriteEntry(*sample.probe, OptionNoGameObjectLink).empty());
    // The 12 bytes name the game object the probe is already linked to, so the end position of 0
    // is what shows that the link was skipped.
    Bytes linked = ByteBuilder().Reference(other->GetInstanceID()).bytes;
    EXPECT_EQ(ReadEntry(*otherProbe, linked, OptionNoGameObjectLink), 0u);
    EXPECT_EQ(otherProbe->GetGameObjectPtr(), other);
    EXPECT_EQ(TreeOf(*sample.probe, OptionNoGameObjectLink), std::vector<std::string>{"0 Base Probe 0 0x0 v1"});
    std::vector<std::string> unlinked = TreeOf(*sample.gameObject);
    unlinked.erase(unlinked.begin() + 1, unlinked.begin() + 9); // m_Component and its 7 nodes
    EXPECT_EQ(TreeOf(*sample.gameObject, OptionNoGameObjectLink), unlinked);
}

// A component keeps its game object as a pointer but stores it as a reference of 12 bytes, 4 for
// the file ID and 8 for the path ID. Reading has to turn the ID back into the pointer.
TEST_F(ObjectTransfer, ComponentLinkReadsBackAsThePointer)
{
    SampleGameObject sample;
    Bytes bytes = WriteEntry(*sample.probe);
    EXPECT_EQ(HexOf(bytes), HexOf(ByteBuilder().Reference(sample.gameObject->GetInstanceID()).bytes));
    Probe* copy = NewObject<Probe>();
    EXPECT_EQ(ReadEntry(*copy, bytes), 12u);
    EXPECT_EQ(copy->GetGameObjectPtr(), sample.gameObject);

    Bytes swapped = ByteBuilder(true).Reference(sample.gameObject->GetInstanceID()).bytes;
    Probe* swappedCopy = NewObject<Probe>();
    EXPECT_EQ(ReadEntry<SwappedStreamReadTransfer>(*swappedCopy, swapped), 12u);
    EXPECT_EQ(swappedCopy->GetGameObjectPtr(), sample.gameObject);

    // Data naming an object of another class, or none, gives no link.
    TestAsset* asset = NewObject<TestAsset>();
    // The copy still holds a good link when the loop starts, so the first round also shows that an
    // unusable ID replaces the old pointer with null. The bytes are consumed in full either way.
    for (int named : {asset->GetInstanceID(), -90000, 0})
    {
        Bytes other = ByteBuilder().Reference(named).bytes;
        EXPECT_EQ(ReadEntry(*copy, other), 12u);
        EXPECT_EQ(copy->GetGameObjectPtr(), nullptr) << named;
    }
    // The entry claims the probe's class but names an asset. The game object must keep the entry
    // with a null pointer, not drop it, so the component count stays 1.
    Bytes list =
        ByteBuilder().U32(1).U32(Probe::kClassID).Reference(asset->GetInstanceID()).U32(0).Text("").U16(0).U8(1).bytes;
    GameObject* gameObject = NewObject<GameObject>();
    EXPECT_EQ(ReadEntry(*gameObject, list), list.size());
    ASSERT_EQ(gameObject->GetComponentCount(), 1u);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), nullptr);
    Detach(*gameObject);
}

// The stored length is the real one, 5 for "abcde", and padding follows the characters: 4 + 5 + 3
// = 12 bytes. The reader must step over the padding, hence the end position of 12 and not 9. For
// "xy" it is 4 + 2 + 2 = 8.
TEST_F(ObjectTransfer, NamesArePaddedToFourBytes)
{
    TestAsset* asset = NewObject<TestAsset>();
    asset->SetName("abcde");
    Bytes bytes = WriteEntry(*asset);
    EXPECT_EQ(HexOf(bytes), "05 00 00 00 61 62 63 64 65 00 00 00");
    TestAsset* copy = NewObject<TestAsset>();
    EXPECT_EQ(ReadEntry(*copy, bytes), 12u);
    EXPECT_STREQ(copy->GetName(), "abcde");

    Bytes swapped = ByteBuilder(true).Text("xy").bytes;
    EXPECT_EQ(ReadEntry<SwappedStreamReadTransfer>(*copy, swapped), 8u);
    EXPECT_STREQ(copy->GetName(), "xy");
}

TEST_F(ObjectTransfer, NamesOfAnyLengthReadBackInBothByteOrdersAndACountPastTheDataReadsEmpty)
{
    // One object takes every name in turn, so a read that left part of the previous name behind
    // would be noticed.
    TestAsset* copy = NewObject<TestAsset>();
    // Around the longest name read through the stack buffer, and one read
    // into a name of the same length it already holds.
    for (size_t length : {size_t(1), size_t(254), size_t(255), size_t(256), size_t(700), size_t(700)})
    {
        for (const ByteOrderCase& order : kByteOrderCases)
        {
            // The letter depends on the length, so neighbouring lengths differ in content too: 254
            // gives 'u', 255 gives 'v' and 256 gives 'w'. The second round of 700 repeats both
            // length and letter.
            const std::string name(length, char('a' + length % 26));
            Bytes bytes = ByteBuilder(order.bigEndian).Text(name.c_str()).bytes;
            EXPECT_EQ(order.read(*copy, bytes, 0), bytes.size()) << order.name << " " << length;
            EXPECT_EQ(copy->GetName(), name) << order.name << " " << length;
        }
    }
    for (const ByteOrderCase& order : kByteOrderCases)
    {
        ConsoleCapture console;
        copy->SetName("kept");
        // The count promises 50 characters and 2 follow. The read must fail, and the object must
        // end up with neither its old name nor the two characters.
        Bytes bytes = ByteBuilder(order.bigEndian).U32(50).U8('x').U8('y').bytes;
        EXPECT_EQ(order.read(*copy, bytes, 0), size_t(-1)) << order.name;
        EXPECT_STREQ(copy->GetName(), "") << order.name;
    }
}

// Without the file option the file ID slot carries the instance ID and the path ID is 0, so no
// file association is needed for the round trip.
TEST_F(ObjectTransfer, ReferencesWithoutFileOptionCarryTheInstanceID)
{
    TestAsset* asset = NewObject<TestAsset>();
    TestHolder* holder = NewObject<TestHolder>();
    holder->SetName("h");
    holder->m_Speed = 2.5f;
    holder->m_Strong = PPtr<Object>(asset);
    holder->m_Weak = PPtr<TestAsset>(asset);
    // No object with this ID is created here. The reference must carry the number through
    // unchanged and not turn into null.
    holder->m_Wrapped.m_Target = PPtr<Object>::FromInstanceID(-1234);
    holder->m_List.push_back(PPtr<Object>(holder));
    const int assetID = asset->GetInstanceID();

    auto layout = [&](bool bigEndian)
    {
        // Sizes in order are 8 for the padded name, 4 for the speed, 36 for three references, 4
        // for the list count and 12 for its one element, 64 bytes in all.
        return ByteBuilder(bigEndian)
            .Text("h")
            .F32(2.5f)
            .Reference(assetID)
            .Reference(assetID)
            .Reference(-1234)
            .U32(1)
            .Reference(holder->GetInstanceID())
            .bytes;
    };
    Bytes bytes = WriteEntry(*holder);
    EXPECT_EQ(HexOf(bytes), HexOf(layout(false)));

    for (bool bigEndian : {false, true})
    {
        Bytes source = layout(bigEndian);
        TestHolder* copy = NewObject<TestHolder>();
        const size_t end = bigEndian ? ReadEntry<SwappedStreamReadTransfer>(*copy, source) : ReadEntry(*copy, source);
        EXPECT_EQ(end, source.size());
        EXPECT_STREQ(copy->GetName(), "h");
        EXPECT_EQ(copy->m_Speed, 2.5f);
        EXPECT_EQ(copy->m_Strong.GetInstanceID(), assetID);
        EXPECT_EQ(copy->m_Weak.Dereference(), asset);
        EXPECT_EQ(copy->m_Wrapped.m_Target.GetInstanceID(), -1234);
        ASSERT_EQ(copy->m_List.size(), 1u);
        EXPECT_EQ(copy->m_List[0].GetInstanceID(), holder->GetInstanceID());
    }
}

// With the file option a reference is written as the pair registered for its object in the
// persistent manager, and reading looks the pair up again. An object without a pair is written
// like null, so that link is lost on reading.
TEST_F(ObjectTransfer, FileReferencesGoThroughThePersistentManager)
{
    PersistentManager& manager = *GetPersistentManager();
    TestAsset* sameFile = NewObject<TestAsset>();
    TestAsset* external = NewObject<TestAsset>();
    TestAsset* unstored = NewObject<TestAsset>();
    manager.SetFileReference(sameFile->GetInstanceID(), FileAndPathID{0, 5});
    // The path ID needs more than 32 bits, so a writer or reader that narrowed it would be caught.
    manager.SetFileReference(external->GetInstanceID(), FileAndPathID{2, 0x100000007LL});

    TestHolder* holder = NewObject<TestHolder>();
    holder->m_Strong = PPtr<Object>(sameFile);
    holder->m_Weak = PPtr<TestAsset>(unstored);
    holder->m_List.push_back(PPtr<Object>(external));
    Bytes bytes = WriteEntry(*holder, OptionFileReferences);
    Bytes expected = ByteBuilder()
                         .Text("")
                         .F32(0)
                         .Reference(0, 5)
                         .Reference(0, 0) // an object with no file association
                         .Reference(0, 0) // null
                         .U32(1)
                         .Reference(2, 0x100000007LL)
                         .bytes;
    EXPECT_EQ(HexOf(bytes), HexOf(expected));

    TestHolder* copy = NewObject<TestHolder>();
    // Pointing the field at something first makes the later check meaningful: the stored null has
    // to overwrite it.
    copy->m_Wrapped.m_Target = PPtr<Object>(copy);
    EXPECT_EQ(ReadEntry(*copy, bytes, OptionFileReferences), bytes.size());
    EXPECT_EQ(copy->m_Strong.Dereference(), sameFile);
    EXPECT_EQ(copy->m_Weak.GetInstanceID(), 0);
    EXPECT_EQ(copy->m_Wrapped.m_Target.GetInstanceID(), 0);
    ASSERT_EQ(copy->m_List.size(), 1u);
    EXPECT_EQ(copy->m_List[0].Dereference(), external);

    // Without the option the same bytes are instance IDs: file IDs 0 and 2.
    EXPECT_EQ(ReadEntry(*copy, bytes), bytes.size());
    // Both forms of a reference take 12 bytes, so the bytes still read to the end. Only the file
    // ID slot is used as the ID, and the path ID of the second reference is dropped.
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), 0);
    EXPECT_EQ(copy->m_List[0].GetInstanceID(), 2);
}

TEST_F(ObjectTransfer, LinksFromFilesResolveAndLoadStoredObjects)
{
    ScopedFileSystem fileSystem;
    PersistentManager& manager = *GetPersistentManager();
    // A game object stored at local ID 9 of a data file.
    SerializedFileWriter writer;
    GameObject* storedObject = NewGameObject("Stored");
    // The object goes into the file, and then the live one is destroyed and the references are
    // forgotten. Whatever is found under local ID 9 afterwards must therefore come from the file.
    ASSERT_TRUE(writer.AddObject(*storedObject, 9));
    Bytes fileBytes;
    ASSERT_TRUE(writer.Write(fileBytes));
    const TemporaryFile file(fileBytes);
    DestroyObjectHighLevel(storedObject, true);
    manager.ForgetFileReferences();
    // Mapping the path and local ID yields an instance ID without loading anything. The next line
    // ties that ID to the pair (0, 9), so that links in the test bytes can name it.
    const int stored = manager.InstanceIDForPathAndLocalID(file.Path(), 9);
    manager.SetFileReference(stored, FileAndPathID{0, 9});
    SampleGameObject sample;
    manager.SetFileReference(sample.gameObject->GetInstanceID(), FileAndPathID{1, 3});

    Probe* probe = NewObject<Probe>();
    // A link to an object that is already live must give that object with or without the
    // loading-thread option.
    for (uint32_t options : {uint32_t(OptionFileReferences), uint32_t(OptionFileReferences | OptionLoadingThread)})
    {
        Bytes live = ByteBuilder().Reference(1, 3).bytes;
        EXPECT_EQ(ReadEntry(*probe, live, options), 12u);
        EXPECT_EQ(probe->GetGameObjectPtr(), sample.gameObject);
    }
    EXPECT_EQ(manager.GetPendingCount(), 0u) << "a live object is not loaded";

    // On the loading thread a stored object is produced, read later.
    Bytes storedLink = ByteBuilder().Reference(0, 9).bytes;
    // The link is non-null at once although the object behind it has not been read yet. It sits
    // among the manager's pending objects under the ID mapped above.
    EXPECT_EQ(ReadEntry(*probe, storedLink, OptionFileReferences | OptionLoadingThread), 12u);
    ASSERT_NE(probe->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(probe->GetGameObjectPtr()->GetInstanceID(), stored);
    EXPECT_EQ(manager.FindPendingObject(stored), probe->GetGameObjectPtr());
    // A link to an object that is still pending can be written, and gives the same pair it was
    // read from.
    EXPECT_EQ(HexOf(WriteEntry(*probe, OptionFileReferences)), HexOf(storedLink));
    manager.FinishPendingLoads();
    // Finishing the load reads into the object the probe already points to, so the pointer handed
    // out earlier stays valid.
    EXPECT_EQ(FindLiveObject(stored), probe->GetGameObjectPtr());
    EXPECT_STREQ(probe->GetGameObjectPtr()->GetName(), "Stored");
}

TEST_F(ObjectTransfer, TypeTreesOfTheBaseClasses)
{
    SampleGameObject sample;
    TestAsset* asset = NewObject<TestAsset>();
    TestManager* manager = NewObject<TestManager>();
    // A size of -1 marks nodes whose length varies, and it spreads to the parents that contain
    // them. Fixed sizes add up: the PPtr is 4 + 8 = 12, and the pair around it 4 + 12 = 16.
    EXPECT_EQ(TreeOf(*sample.gameObject), (std::vector<std::string>{
                                              "0 Base GameObject -1 0x8000 v4",
                                              "1 m_Component vector -1 0x10041 v1",
                                              "2 Array Array -1 0x10041 v1 array",
                                              "3 size int 4 0x10041 v1",
                                              "3 data pair 16 0x10041 v1",
                                              "4 first int 4 0x10041 v1",
                                              "4 second PPtr<Component> 12 0x10041 v1",
                                              "5 m_FileID int 4 0x10041 v1",
                                              "5 m_PathID SInt64 8 0x10041 v1",
                                              "1 m_Layer unsigned int 4 0x0 v1",
                                              "1 m_Name string -1 0x8000 v1",
                                              "2 Array Array -1 0x4000 v1 array",
                                              "3 size int 4 0x0 v1",
                                              "3 data char 1 0x0 v1",
                                              "1 m_Tag UInt16 2 0x0 v1",
                                              "1 m_IsActive bool 1 0x0 v1",
                                          }));
    // Everything below the root has a fixed size, so the root gets a real one, 12.
    EXPECT_EQ(TreeOf(*sample.probe), (std::vector<std::string>{
                                         "0 Base Probe 12 0x0 v1",
                                         "1 m_GameObject PPtr<GameObject> 12 0x10041 v1",
                                         "2 m_FileID int 4 0x10041 v1",
                                         "2 m_PathID SInt64 8 0x10041 v1",
                                     }));
    // The name differs from the game object's in its flags: 0x1 is set on m_Name and is passed
    // down to the nodes below it.
    EXPECT_EQ(TreeOf(*asset), (std::vector<std::string>{
                                  "0 Base TestAsset -1 0x8000 v1",
                                  "1 m_Name string -1 0x8001 v1",
                                  "2 Array Array -1 0x4001 v1 array",
                                  "3 size int 4 0x1 v1",
                                  "3 data char 1 0x1 v1",
                              }));
    // Classes with no fields: a "Base" of their own name and nothing else.
    EXPECT_EQ(TreeOf(*manager), std::vector<std::string>{"0 Base TestManager 0 0x0 v1"});
    EXPECT_TRUE(WriteEntry(*manager).empty());
    EditorExtension* extension = NewObject<EditorExtension>();
    EXPECT_EQ(TreeOf(*extension), std::vector<std::string>{"0 Base EditorExtension 0 0x0 v1"});
    EXPECT_TRUE(WriteEntry(*extension).empty());
}

TEST_F(ObjectTransfer, ReferenceFieldsInTypeTrees)
{
    TestHolder* holder = NewObject<TestHolder>();
    const std::vector<std::string> tree = TreeOf(*holder);
    // Skips the root and the four nodes of the inherited name, which the previous test covers.
    const std::vector<std::string> references(tree.begin() + 5, tree.end());
    // Flags gather on the way down. The ID fields of m_Weak show 0x1, and those of m_Strong show
    // 0x41, their own 0x1 together with the 0x40 of the reference. In m_Wrapped and m_List the
    // 0x40 comes from one or more levels further up.
    EXPECT_EQ(references, (std::vector<std::string>{
                              "1 m_Speed float 4 0x0 v1",
                              "1 m_Strong PPtr<Object> 12 0x40 v1",
                              "2 m_FileID int 4 0x41 v1",
                              "2 m_PathID SInt64 8 0x41 v1",
                              "1 m_Weak PPtr<TestAsset> 12 0x0 v1",
                              "2 m_FileID int 4 0x1 v1",
                              "2 m_PathID SInt64 8 0x1 v1",
                              "1 m_Wrapped Wrapped 12 0x40 v1",
                              "2 m_Target PPtr<Object> 12 0x40 v1",
                              "3 m_FileID int 4 0x41 v1",
                              "3 m_PathID SInt64 8 0x41 v1",
                              "1 m_List vector -1 0x40 v1",
                              "2 Array Array -1 0x40 v1 array",
                              "3 size int 4 0x40 v1",
                              "3 data PPtr<Object> 12 0x40 v1",
                              "4 m_FileID int 4 0x41 v1",
                              "4 m_PathID SInt64 8 0x41 v1",
                          }));
}

TEST_F(ObjectTransfer, GeneratedTreesRecordOffsetsInsideTheObject)
{
    SampleGameObject sample;
    TypeTree tree;
    GenerateTypeTree(*sample.gameObject, tree, 0);
    GenerateTypeTree(*sample.probe, tree, 0); // replaces the first tree
    // The game object's tree has 16 nodes and the probe's 4, so a count of 4 means that the second
    // call emptied the tree before filling it.
    ASSERT_EQ(tree.NodeCount(), 4u);
    EXPECT_EQ(tree.Root().ByteOffset(), 0);
    const int32_t link = tree.Root().FirstChild().ByteOffset();
    EXPECT_GT(link, 0);
    EXPECT_LT(size_t(link), sizeof(Probe));
    // The offset is from the start of the object, and at that place lies a plain pointer, although
    // the tree describes the field as a PPtr.
    EXPECT_EQ(*reinterpret_cast<GameObject**>(reinterpret_cast<char*>(sample.probe) + link), sample.gameObject);

    GenerateTypeTree(*sample.gameObject, tree, 0);
    const TypeTreeIterator components = tree.Root().FirstChild();
    EXPECT_EQ(reinterpret_cast<char*>(sample.gameObject) + components.ByteOffset(),
              reinterpret_cast<char*>(&sample.gameObject->GetComponentContainer()));
    // The element node describes a stand-in, not the object's memory.
    EXPECT_EQ(components.FirstChild().FirstChild().NextSibling().ByteOffset(), -1);
    // Two siblings on from m_Component, past m_Layer.
    const TypeTreeIterator name = components.NextSibling().NextSibling();
    ASSERT_STREQ(name.Name(), "m_Name");
    // Both sides are character pointers, so this compares addresses and not text: the offset must
    // lead to the very string the object returns.
    EXPECT_EQ(
        reinterpret_cast<ConstantString*>(reinterpret_cast<char*>(sample.gameObject) + name.ByteOffset())->c_str(),
        sample.gameObject->GetName());
}

TEST_F(ObjectTransfer, EntryPointsComeWithTheClassMacro)
{
    // Through the base's virtual slots, each class runs its own routine, or
    // its nearest base's when it declares none.
    TestHolder* holder = NewObject<TestHolder>();
    holder->m_Speed = 1;
    Object& object = *holder;
    // Name length, speed, three references and the count of a list with no elements: 4 + 4 + 36 +
    // 4 = 48 bytes.
    EXPECT_EQ(WriteEntry(object).size(), 4u + 4 + 12 * 3 + 4);
    EXPECT_EQ(TreeOf(object)[0], "0 Base TestHolder -1 0x8000 v1");

    SampleGameObject sample;
    Object& probe = *sample.probe;
    EXPECT_EQ(TreeOf(probe)[0], "0 Base Probe 12 0x0 v1");
    EXPECT_EQ(HexOf(WriteEntry(probe)), HexOf(ByteBuilder().Reference(sample.gameObject->GetInstanceID()).bytes));
}
} // namespace
