#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Serialization/PersistentManager.h"

#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace objecttest;

namespace
{
using ObjectReferenceResolutionTest = ObjectEngineTest;

TEST_F(ObjectReferenceResolutionTest, LiveObjectsResolveAndDestroyedOnesDoNot)
{
    Probe* probe = NewObject<Probe>();
    const int id = probe->GetInstanceID();
    EXPECT_EQ(LookupObjectByInstanceID(0), nullptr);
    EXPECT_EQ(LookupObjectByInstanceID(id), probe);
    EXPECT_EQ(PPtrDereference(id), probe);
    EXPECT_EQ(ResolveInstanceIDForRead(id, true), probe);
    DestroyOneObject(probe);
    EXPECT_EQ(LookupObjectByInstanceID(id), nullptr);
    EXPECT_EQ(LookupObjectByInstanceID(12), nullptr) << "no file object can be loaded yet";

    // A null entry in the map counts as absent.
    GetGlobalIDToObjectMap()->insert({-90000, nullptr});
    EXPECT_EQ(LookupObjectByInstanceID(-90000), nullptr);
    GetGlobalIDToObjectMap()->erase(-90000);
}

TEST_F(ObjectReferenceResolutionTest, WithoutFilesNothingIsStoredOrPending)
{
    PersistentManager& manager = *GetPersistentManager();
    TestAsset* asset = NewObject<TestAsset>();
    asset->SetIsPersistent(true);
    manager.MakeObjectUnpersistent(asset->GetInstanceID(), kForgetFileAssociation);
    EXPECT_FALSE(asset->IsPersistent());
    EXPECT_EQ(manager.FindUnintegratedObject(asset->GetInstanceID()), nullptr);
    EXPECT_FALSE(manager.IsObjectAvailable(30));
    EXPECT_EQ(manager.ReadObjectThreaded(asset->GetInstanceID()), asset);
    const FileAndPathID where = manager.InstanceIDToFileAndLocalID(asset->GetInstanceID());
    EXPECT_EQ(where.fileID, 0);
    EXPECT_EQ(where.pathID, 0);
    EXPECT_EQ(manager.FileAndLocalIDToInstanceID(FileAndPathID{0, 3}), 0);
}

TEST_F(ObjectReferenceResolutionTest, TheWritersReferenceTable)
{
    PersistentManager& manager = *GetPersistentManager();
    auto idOf = [&](int fileID, int64_t pathID) {
        return manager.FileAndLocalIDToInstanceID(FileAndPathID{fileID, pathID});
    };
    manager.SetFileReference(20, FileAndPathID{0, 5});
    manager.SetFileReference(22, FileAndPathID{1, 5});
    EXPECT_EQ(idOf(0, 5), 20);
    EXPECT_EQ(idOf(1, 5), 22);
    EXPECT_EQ(manager.InstanceIDToFileAndLocalID(22).fileID, 1);

    // A new pair for an ID, or a new ID for a pair, replaces the old entry.
    manager.SetFileReference(20, FileAndPathID{0, 6});
    manager.SetFileReference(24, FileAndPathID{1, 5});
    EXPECT_EQ(idOf(0, 5), 0);
    EXPECT_EQ(idOf(0, 6), 20);
    EXPECT_EQ(idOf(1, 5), 24);
    EXPECT_EQ(manager.InstanceIDToFileAndLocalID(22).pathID, 0);
    // Null on either side is never entered.
    manager.SetFileReference(0, FileAndPathID{0, 7});
    manager.SetFileReference(26, FileAndPathID{3, 0});
    EXPECT_EQ(idOf(0, 7), 0);
    EXPECT_EQ(idOf(3, 0), 0);
    EXPECT_EQ(manager.InstanceIDToFileAndLocalID(26).fileID, 0);

    manager.ForgetFileReferences();
    EXPECT_EQ(idOf(0, 6), 0);
}

TEST_F(ObjectReferenceResolutionTest, AStoredObjectFreedWithoutDetachingIsReadAgainUnderItsID)
{
    ScopedFileSystem fileSystem;
    SerializedFileWriter writer;
    TestAsset* asset = NewObject<TestAsset>();
    ASSERT_TRUE(writer.AddObject(*asset, 5));
    Bytes bytes;
    ASSERT_TRUE(writer.Write(bytes));
    const TemporaryFile file(bytes);
    DestroyOneObject(asset);
    PersistentManager& manager = *GetPersistentManager();
    manager.ForgetFileReferences();

    const int id = manager.InstanceIDForPathAndLocalID(file.Path(), 5);
    Object* loaded = LookupObjectByInstanceID(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    {
        ObjectCreationLock lock;
        DestroyObjectLocked(loaded);
    }
    Object* again = LookupObjectByInstanceID(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(LookupObjectByInstanceID(-id), nullptr) << "run-time IDs are never loaded";
}
} // namespace
