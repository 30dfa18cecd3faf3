/*
 * Checks two walks over an object's references: a remap, which hands the ID in each visited
 * reference to a functor and may write the answer back, and a collection, which gathers the IDs
 * reachable over strong references. Remap() runs one transfer over one object, and the table
 * remapper records its calls, so a test can compare IDs, flags and order before it looks at the
 * fields. Collected() and Sorted() turn both sides of a collection test into ascending vectors.
 * The last test destroys its objects after writing them to a file, so a live object found later
 * must have been loaded by the walk.
 */
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

using namespace transfertest;

namespace
{
using ReferenceRemap = ObjectTransferTest;
using IDCollection = ObjectTransferTest;

// Runs the object's remap entry point; the flag stack must be back at its
// single entry afterwards.
void Remap(Object& object, GenerateIDFunctor& functor, bool writeBack, uint32_t options = 0)
{
    // A new transfer is built for each call, so the depth and flags checked below come from this
    // one walk. The functor has to be set before VirtualTransfer, which is where the references
    // are met.
    PPtrRemapTransfer transfer(options, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    object.VirtualTransfer(transfer);
    EXPECT_EQ(transfer.GetMetaFlagDepth(), 1u);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
}

std::vector<int> Collected(Object& object)
{
    // The set is copied in its own iteration order and then compared with Sorted() vectors, so the
    // tests rely on that order being ascending.
    InstanceIDSet ids;
    CollectIDs(object, ids);
    return std::vector<int>(ids.begin(), ids.end());
}

// Takes the vector by value: the IDs of new objects need not rise in the order a test lists them.
std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(ReferenceRemap, ComponentListIsVisitedUnderItsFlagsAndPointsAtTheAnswers)
{
    GameObject* gameObject = NewGameObject("Source");
    Transform* transform = gameObject->GetTransform();
    Probe* probe = AddComponent<Probe>(*gameObject);
    Probe* firstCopy = NewObject<Probe>();
    Probe* secondCopy = NewObject<Probe>();

    // The table sends the transform to one probe and the probe to another, so the two slots get
    // different answers and a mix-up of the slots would show.
    TableRemapper remapper;
    remapper.table = {{transform->GetInstanceID(), firstCopy->GetInstanceID()},
                      {probe->GetInstanceID(), secondCopy->GetInstanceID()}};
    // Without write-back the functor is still asked about both components, with the same flags,
    // but its answers are dropped.
    Remap(*gameObject, remapper, false);
    EXPECT_EQ(remapper.calls, (std::vector<std::pair<int, uint32_t>>{{transform->GetInstanceID(), 0x10041},
                                                                     {probe->GetInstanceID(), 0x10041}}));
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), transform) << "no write-back, no change";

    // The same table now changes the list. Slot 0 then holds a Probe while its class ID still
    // reads as a transform, because the class ID beside the reference is no reference and is left
    // alone.
    Remap(*gameObject, remapper, true);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), firstCopy);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), secondCopy);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(0), kClassIDTransform) << "only references change";

    // An answer naming nothing, or an object of another class, leaves no link.
    TestAsset* asset = NewObject<TestAsset>();
    // The keys are the two copies, since those are what the slots hold after the previous
    // write-back. -90000 names no object, and the asset exists but is no component, so both slots
    // read as null afterwards.
    remapper.table = {{firstCopy->GetInstanceID(), -90000}, {secondCopy->GetInstanceID(), asset->GetInstanceID()}};
    Remap(*gameObject, remapper, true);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), nullptr);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), nullptr);
    // Empties the list, whose two slots read as null by now, so the object does not end the test
    // with dead links.
    gameObject->GetComponentContainer().clear();
}

TEST_F(ReferenceRemap, ComponentLinkFollowsTheAnswerUnlessTheLinkIsSkipped)
{
    GameObject* source = NewGameObject("Source");
    GameObject* copy = NewGameObject("Copy");
    Probe* probe = AddComponent<Probe>(*source);
    TableRemapper remapper;
    remapper.table = {{source->GetInstanceID(), copy->GetInstanceID()}};

    // With this option the link to the game object is not visited at all: the functor gets no
    // call, and the link keeps its old value although write-back is on.
    Remap(*probe, remapper, true, OptionNoGameObjectLink);
    EXPECT_TRUE(remapper.calls.empty());
    EXPECT_EQ(probe->GetGameObjectPtr(), source);

    Remap(*probe, remapper, true);
    EXPECT_EQ(remapper.calls, (std::vector<std::pair<int, uint32_t>>{{source->GetInstanceID(), 0x10041}}));
    EXPECT_EQ(probe->GetGameObjectPtr(), copy);
    // The source still lists the probe, while the probe now names the copy. Clearing the list ends
    // this one-sided link.
    source->GetComponentContainer().clear();
}

TEST_F(ReferenceRemap, FlagsAccumulateDownTheFieldsInRoutineOrder)
{
    TestHolder* holder = NewObject<TestHolder>();
    // The references are set by ID alone, with no objects made for them, and each field gets its
    // own ID so that the recorded calls show which field was visited when.
    holder->m_Strong = PPtr<Object>::FromInstanceID(-100);
    holder->m_Weak = PPtr<TestAsset>::FromInstanceID(-102);
    holder->m_Wrapped.m_Target = PPtr<Object>::FromInstanceID(-104);
    holder->m_List.push_back(PPtr<Object>::FromInstanceID(-106));
    holder->m_List.push_back(PPtr<Object>::FromInstanceID(-108));
    TableRemapper remapper;
    remapper.table = {{-100, -1}, {-102, -2}, {-104, -3}, {-106, -4}, {-108, -5}};
    Remap(*holder, remapper, true);
    // The calls follow the order strong, weak, wrapped, list. The weak field in between gets 0, so
    // the strong flag of the field before it does not leak, while the wrapped target and both list
    // elements carry the strong flag.
    EXPECT_EQ(remapper.calls, (std::vector<std::pair<int, uint32_t>>{
                                  {-100, MetaStrongReference},
                                  {-102, 0},
                                  {-104, MetaStrongReference},
                                  {-106, MetaStrongReference},
                                  {-108, MetaStrongReference},
                              }));
    EXPECT_EQ(holder->m_Strong.GetInstanceID(), -1);
    EXPECT_EQ(holder->m_Weak.GetInstanceID(), -2);
    EXPECT_EQ(holder->m_Wrapped.m_Target.GetInstanceID(), -3);
    EXPECT_EQ(holder->m_List[1].GetInstanceID(), -5);
}

TEST_F(IDCollection, StrongReferencesAreFollowedOnceAndCyclesEnd)
{
    TestHolder* first = NewObject<TestHolder>();
    TestHolder* second = NewObject<TestHolder>();
    TestAsset* weakTarget = NewObject<TestAsset>();
    TestAsset* wrappedTarget = NewObject<TestAsset>();
    TestAsset* listed = NewObject<TestAsset>();
    // The graph holds a cycle of two (first to second and back) and a reference from second to
    // itself. Either would keep a walk going forever if it did not remember the IDs it has met.
    first->m_Strong = PPtr<Object>(second);
    second->m_Strong = PPtr<Object>(first);
    second->m_List.push_back(PPtr<Object>(second));
    second->m_List.push_back(PPtr<Object>(listed));
    second->m_List.push_back(PPtr<Object>::FromInstanceID(-90000)); // names nothing
    first->m_Weak = PPtr<TestAsset>(weakTarget);
    first->m_Wrapped.m_Target = PPtr<Object>(wrappedTarget);

    // Four IDs are left: the start object counts itself, the weak target is skipped, and -90000 is
    // left out because no object answers to it.
    EXPECT_EQ(Collected(*first), Sorted({first->GetInstanceID(), second->GetInstanceID(),
                                         wrappedTarget->GetInstanceID(), listed->GetInstanceID()}));
    EXPECT_EQ(second->m_List[2].GetInstanceID(), -90000) << "the collector never changes a reference";
    // An object without references still yields its own ID, so the result is not empty.
    EXPECT_EQ(Collected(*weakTarget), std::vector<int>{weakTarget->GetInstanceID()});
}

TEST_F(IDCollection, LongChainsAreWalkedWithoutRecursion)
{
    // Deep enough to overflow the stack if every link nested a walk.
    constexpr int kLength = 50000;
    std::vector<TestHolder*> chain;
    for (int i = 0; i < kLength; ++i)
    {
        chain.push_back(NewObject<TestHolder>());
        // The first holder has no predecessor. Each later one is hung on the holder before it, so
        // the whole chain is reachable from the front.
        if (i != 0)
            chain[size_t(i) - 1]->m_Strong = PPtr<Object>(chain.back());
    }
    EXPECT_EQ(Collected(*chain.front()).size(), size_t(kLength));
}

TEST_F(IDCollection, GameObjectCollectsItsComponents)
{
    GameObject* gameObject = NewGameObject("Owner");
    Probe* probe = AddComponent<Probe>(*gameObject);
    const std::vector<int> all =
        Sorted({gameObject->GetInstanceID(), gameObject->GetTransform()->GetInstanceID(), probe->GetInstanceID()});
    EXPECT_EQ(Collected(*gameObject), all);
    EXPECT_EQ(Collected(*probe), all) << "the link back to the game object is strong too";
}

TEST_F(IDCollection, StoredObjectsBehindStrongReferencesAreLoaded)
{
    ScopedFileSystem fileSystem;
    // A stored holder listing a second one, and an asset behind a weak link.
    TestHolder* first = NewObject<TestHolder>();
    TestHolder* second = NewObject<TestHolder>();
    TestAsset* weak = NewObject<TestAsset>();
    // The list entry is a strong reference and m_Weak is not. That difference decides below which
    // of the stored objects gets loaded.
    first->m_List.push_back(PPtr<Object>::FromInstanceID(second->GetInstanceID()));
    first->m_Weak = PPtr<TestAsset>::FromInstanceID(weak->GetInstanceID());
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*first, 1));
    ASSERT_TRUE(writer.AddObject(*second, 2));
    ASSERT_TRUE(writer.AddObject(*weak, 3));
    Bytes bytes;
    ASSERT_TRUE(writer.Write(bytes));
    const TemporaryFile file(bytes);
    // The originals are destroyed once the bytes are written, so a live object under a stored ID
    // can only come from the file.
    for (Object* object : {static_cast<Object*>(first), static_cast<Object*>(second), static_cast<Object*>(weak)})
        DestroyOneObject(object);
    GetPersistentManager()->ForgetFileReferences();

    PersistentManager& manager = *GetPersistentManager();
    const int storedFirst = manager.InstanceIDForPathAndLocalID(file.Path(), 1);
    const int storedSecond = manager.InstanceIDForPathAndLocalID(file.Path(), 2);
    const int storedWeak = manager.InstanceIDForPathAndLocalID(file.Path(), 3);
    TestHolder* holder = NewObject<TestHolder>();
    holder->m_Strong = PPtr<Object>::FromInstanceID(storedFirst);
    // The collection has to run before the lookups below, because it is what loads the objects. It
    // starts at a holder in memory, reaches local ID 1 through m_Strong and from there local ID 2
    // through the stored list.
    EXPECT_EQ(Collected(*holder), Sorted({holder->GetInstanceID(), storedFirst, storedSecond}));
    EXPECT_NE(FindLiveObject(storedFirst), nullptr);
    EXPECT_NE(FindLiveObject(storedSecond), nullptr) << "reached from the first, loaded in turn";
    EXPECT_EQ(FindLiveObject(storedWeak), nullptr) << "never the weak link's";
}
} // namespace
