/*
 * Checks how scene records are created, loaded, unloaded and removed, and how pending roots are
 * gathered for asset collection. A created scene gets a record at once, while its load waits in
 * the preload manager's queue; waiting for that queue marks the record loaded. The tests drive
 * this by hand through the loading stack and the queue, and a callback on the engine's
 * scene-unloaded list collects the handles that are announced. Records belong to the registry, so
 * a test that needs a handle after removal copies it first.
 */
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace objecttest;

// An asset with one strong and one plain reference.
class LinkedAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(LinkedAsset, NamedObject, 318)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // The strong flag is the only difference between the two fields, and the gathering test
        // relies on it: what this field refers to is collected, what the plain one refers to is
        // not.
        transfer.Transfer(strong, "m_Strong", MetaStrongReference);
        transfer.Transfer(plain, "m_Plain");
    }
    PPtr<Object> strong;
    PPtr<Object> plain;
};
} // namespace

ORVEX_IMPLEMENT_TRANSFER(LinkedAsset)

namespace
{

// The unload callback receives only a handle, so its results go to a static list. The list
// outlives the fixture, which is why SetUp clears it.
std::vector<int>& UnloadedHandles()
{
    static std::vector<int> handles;
    return handles;
}

void OnSceneUnloaded(int handle)
{
    UnloadedHandles().push_back(handle);
}

// Builds a fresh engine and registry for each test, so scene handles start again at 100.
class SceneRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        // The extra class has to be in the list before the engine starts, or NewObject could not
        // create it later.
        classes.push_back(ClassOf<LinkedAsset>());
        StartObjectEngine(classes);
        CreateSceneRegistry();
        registry = GetSceneRegistry();
        UnloadedHandles().clear();
        EngineCallbackLists::Get().sceneUnloaded.Register(&OnSceneUnloaded);
    }
    void TearDown() override
    {
        // Queued operations refer to scene records, so they are finished before the registry that
        // owns those records is destroyed.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EngineCallbackLists::Get().sceneUnloaded.Unregister(&OnSceneUnloaded);
        DestroySceneRegistry();
        StopObjectEngine();
    }

    // Gives a scene whose load has completed. The wait runs the whole queue, so loads queued
    // earlier finish as well.
    SceneRecord* LoadedScene()
    {
        SceneRecord* record = nullptr;
        CreateSceneAndRelease(record);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        return record;
    }

    void CreateSceneAndRelease(SceneRecord*& record)
    {
        // The returned operation carries a reference for the caller, which is given back at once;
        // the queue's own reference keeps the load alive. Load mode 2 queues just this one
        // operation.
        registry->CreateSceneAndLoad("Levels/level.scene", "", 0, 2, false, record)->Release();
    }

    SceneRegistry* registry = nullptr;
};

TEST_F(SceneRegistryTest, HandlesStartAtOneHundredAndEveryRecordGetsAQueuedLoad)
{
    PreloadManager& preload = GetPreloadManager();
    SceneRecord* first = nullptr;
    LoadSceneOperation* firstLoad = registry->CreateSceneAndLoad("Levels/a.scene", "a.assets", 3, 2, false, first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->handle, 100);
    EXPECT_EQ(first->scenePath, "Levels/a.scene");
    EXPECT_EQ(first->assetPath, "a.assets");
    EXPECT_EQ(first->buildIndex, 3);
    EXPECT_FALSE(first->loaded);
    EXPECT_EQ(firstLoad->GetScene(), first);
    EXPECT_EQ(firstLoad->GetScenePath(), "Levels/a.scene");
    EXPECT_EQ(firstLoad->GetMode(), 2);
    EXPECT_FALSE(firstLoad->MustCompleteNextFrame());
    // The caller's reference and the queue's.
    EXPECT_EQ(firstLoad->GetReferenceCount(), 2);
    EXPECT_EQ(preload.GetQueuedCount(), 1u);

    // Load modes 0 and 3 also queue an unused-asset collection.
    SceneRecord* second = nullptr;
    SceneRecord* third = nullptr;
    registry->CreateSceneAndLoad("Levels/b.scene", "", 1, 0, true, second)->Release();
    registry->CreateSceneAndLoad("Levels/c.scene", "", 2, 3, false, third)->Release();
    EXPECT_EQ(second->handle, 101);
    EXPECT_EQ(third->handle, 102);
    // One operation for the first scene, and two each for modes 0 and 3: 1 + 2 + 2 = 5.
    EXPECT_EQ(preload.GetQueuedCount(), 5u);
    EXPECT_EQ(registry->FindScene(101), second);
    EXPECT_EQ(registry->FindScene(99), nullptr);
    EXPECT_EQ(registry->GetScenes().size(), 3u);

    preload.WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(preload.IsLoadingOrQueued());
    EXPECT_TRUE(firstLoad->IsDone());
    // The queue has dropped its reference after completion, and only the caller's is left. The
    // Release at the end is the last one, so the operation must not be used after it.
    EXPECT_EQ(firstLoad->GetReferenceCount(), 1);
    EXPECT_TRUE(first->loaded && second->loaded && third->loaded);
    EXPECT_TRUE(registry->GetLoadingScenes().empty());
    firstLoad->Release();
}

TEST_F(SceneRegistryTest, LoadSceneNowAnswersTheLoadedRecord)
{
    // The load runs to completion inside the call: the record is already loaded and the queue is
    // empty without a separate wait.
    SceneRecord* record = registry->LoadSceneNow("Levels/now.scene", "now.assets", 4, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handle, 100);
    EXPECT_TRUE(record->loaded);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(SceneRegistryTest, LoadingStackMarksTheRecordItPops)
{
    SceneRecord* outer = nullptr;
    SceneRecord* inner = nullptr;
    CreateSceneAndRelease(outer);
    CreateSceneAndRelease(inner);
    registry->PushLoadingScene(outer);
    registry->PushLoadingScene(inner);
    // Records come off in reverse order of pushing, and only the popped one is marked loaded. An
    // empty stack gives null.
    EXPECT_EQ(registry->FinishLoadingScene(), inner);
    EXPECT_TRUE(inner->loaded);
    EXPECT_FALSE(outer->loaded);
    EXPECT_EQ(registry->FinishLoadingScene(), outer);
    EXPECT_EQ(registry->FinishLoadingScene(), nullptr);
}

TEST_F(SceneRegistryTest, UnloadSceneNotifiesOnlyForLoadedScenesAndDestroysRootsOnRequest)
{
    SceneRecord* loading = nullptr;
    CreateSceneAndRelease(loading);
    registry->PushLoadingScene(loading);
    // A scene that is still loading is accepted, but listeners hear nothing, because they were not
    // told of it as a loaded scene.
    EXPECT_TRUE(registry->UnloadScene(loading, true));
    EXPECT_TRUE(UnloadedHandles().empty());
    registry->FinishLoadingScene();

    SceneRecord* scene = LoadedScene();
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child");
    // Only the parent is listed as a root below; the child has to disappear through the hierarchy
    // when the parent is destroyed.
    TransformOf(*child).SetParent(&TransformOf(*root));
    GameObject* gone = NewGameObject("Gone");
    const int rootID = root->GetInstanceID();
    const int childID = child->GetInstanceID();
    scene->roots.push_back(PPtr<Transform>(&TransformOf(*root)));
    scene->roots.push_back(PPtr<Transform>(&TransformOf(*gone)));
    // Destroyed while its entry stays in the root list, so the later unload has to pass over a
    // reference that gives null.
    DestroyObjectHighLevel(gone);

    // Without the request to destroy, the call only notifies: both root entries and the objects
    // remain. The record is not freed and still counts as loaded, so the second call notifies
    // again.
    EXPECT_TRUE(registry->UnloadScene(scene, false));
    EXPECT_EQ(UnloadedHandles(), (std::vector<int>{scene->handle}));
    EXPECT_EQ(scene->roots.size(), 2u);
    EXPECT_EQ(InstanceIDToObject(rootID), root);

    EXPECT_TRUE(registry->UnloadScene(scene, true));
    EXPECT_EQ(UnloadedHandles(), (std::vector<int>{scene->handle, scene->handle}));
    EXPECT_TRUE(scene->roots.empty());
    EXPECT_EQ(InstanceIDToObject(rootID), nullptr);
    EXPECT_EQ(InstanceIDToObject(childID), nullptr);
}

TEST_F(SceneRegistryTest, UnloadingANullRecordFailsAndNotifiesNothing)
{
    // A failed lookup can be passed on directly: the null record gives false whatever the second
    // argument is.
    EXPECT_FALSE(registry->UnloadScene(registry->FindScene(12345), true));
    EXPECT_FALSE(registry->UnloadScene(nullptr, false));
    EXPECT_TRUE(UnloadedHandles().empty());
}

TEST_F(SceneRegistryTest, RemoveLoadedScenesKeepsOnlyScenesStillLoading)
{
    SceneRecord* first = nullptr;
    SceneRecord* loading = nullptr;
    SceneRecord* third = nullptr;
    CreateSceneAndRelease(first);
    CreateSceneAndRelease(loading);
    CreateSceneAndRelease(third);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The middle one integrates again (its operation is done, so nothing
    // else refers to the records that are freed).
    loading->loaded = false;
    registry->PushLoadingScene(loading);
    // Created after the wait, so this scene is neither loaded nor on the loading stack. It must
    // survive as well, because its queued operation still refers to the record.
    SceneRecord* queued = nullptr;
    CreateSceneAndRelease(queued);
    // The first and third records are freed by the removal, so their handles are copied
    // beforehand.
    const int firstHandle = first->handle;
    const int thirdHandle = third->handle;

    registry->RemoveLoadedScenes();
    ASSERT_EQ(registry->GetScenes().size(), 2u);
    // The survivors keep their order, and the loading stack still points to a live record, as the
    // FinishLoadingScene check confirms.
    EXPECT_EQ(registry->GetScenes()[0], loading);
    EXPECT_EQ(registry->GetScenes()[1], queued);
    EXPECT_EQ(UnloadedHandles(), (std::vector<int>{firstHandle, thirdHandle}));
    EXPECT_EQ(registry->FindScene(firstHandle), nullptr);
    EXPECT_EQ(registry->FinishLoadingScene(), loading);
    // Handles are never reused.
    EXPECT_EQ(LoadedScene()->handle, queued->handle + 1);
}

TEST_F(SceneRegistryTest, GatheringCollectsLiveRootsWithStrongReferencesAndDropsDestroyedOnes)
{
    LinkedAsset* a = NewObject<LinkedAsset>();
    LinkedAsset* b = NewObject<LinkedAsset>();
    LinkedAsset* c = NewObject<LinkedAsset>();
    LinkedAsset* d = NewObject<LinkedAsset>();
    LinkedAsset* e = NewObject<LinkedAsset>();
    // A cycle through strong references; the plain one is not followed.
    a->strong = PPtr<Object>(b);
    b->strong = PPtr<Object>(a);
    a->plain = PPtr<Object>(c);
    registry->AddPendingRoot(PPtr<Object>(a));
    registry->AddPendingRoot(PPtr<Object>(d));
    registry->AddPendingRoot(PPtr<Object>(e));
    DestroyOneObject(d);
    DestroyOneObject(e);

    // The set starts with an unrelated ID that the result lacks, so gathering replaces the
    // contents instead of adding to them. The cycle between a and b ends because an ID already
    // gathered is not followed again.
    InstanceIDSet set{12345};
    registry->GatherPendingRoots(set);
    EXPECT_EQ(set, (InstanceIDSet{a->GetInstanceID(), b->GetInstanceID()}));
    // The last entry moved into the first dead one's place was looked at too.
    EXPECT_EQ(registry->GetPendingRoots().size(), 1u);
    EXPECT_EQ(registry->GetPendingRoots()[0], a->GetInstanceID());

    // The reset empties the pending roots and stores the index as given, negative values included.
    registry->ResetLevel(-1);
    EXPECT_TRUE(registry->GetPendingRoots().empty());
    EXPECT_EQ(registry->GetLevelIndex(), -1);
}
} // namespace
