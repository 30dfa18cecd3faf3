#include "Runtime/ObjectModel/Containers/IDToObjectMap.h"
#include "Runtime/ObjectModel/Containers/ObjectLookup.h"
#include "Runtime/Serialization/ObjectReferenceResolution.h"
#include "Runtime/Serialization/PersistentManager.h"

#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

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

TEST_F(ObjectReferenceResolutionTest, ThePersistentManagerKnowsNoFiles)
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
}
