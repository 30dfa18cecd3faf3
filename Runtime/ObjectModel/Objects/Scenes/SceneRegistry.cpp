/*
 * Keeps the records of scenes, gives them handles and asks the scene load hooks to queue their
 * loads. A load creates the record first; when its operation finishes, the record passes through
 * the loading list and is marked loaded. Unloading destroys the root game objects on request and
 * then reports the handle to the sceneUnloaded callbacks. Pending roots are held apart from the
 * scenes, as instance IDs. The single registry is null before CreateSceneRegistry and after
 * DestroySceneRegistry.
 */
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

namespace
{
SceneRegistry* s_SceneRegistry = nullptr;

void CreateSceneRegistryCallback(void*)
{
    CreateSceneRegistry();
}

void DestroySceneRegistryCallback(void*)
{
    DestroySceneRegistry();
}

StartupCallbackRegistration s_SceneRegistryRegistration(&CreateSceneRegistryCallback, &DestroySceneRegistryCallback, 0);

void DeleteRecord(SceneRecord* record)
{
    ORVEX_DELETE(kMemSceneManager, record);
}

LoadSceneOperation* NoSceneLoad(SceneRecord*, const char*, int, bool)
{
    return nullptr;
}
void NoLoads() {}
void NoRelease(LoadSceneOperation*) {}

// With these defaults no load is queued: CreateSceneAndLoad gives a null operation and
// LoadSceneNow returns null without waiting.
SceneLoadHooks s_LoadHooks = {&NoSceneLoad, &NoLoads, &NoLoads, &NoRelease};
} // namespace

void SetSceneLoadHooks(const SceneLoadHooks& hooks)
{
    s_LoadHooks = hooks;
}

void SceneRecord::UnloadContents()
{
    for (const PPtr<Transform>& root : roots)
    {
        // Looked up afresh for each root, so one that has gone in the meantime, for example with
        // an earlier root, comes back as null and is skipped.
        Object* object = InstanceIDToObject(root.GetInstanceID());
        if (object == nullptr || !object->IsDerivedFromClass(kClassIDTransform))
            continue;
        if (GameObject* gameObject = static_cast<Component*>(object)->GetGameObjectPtr())
            DestroyObjectHighLevel(gameObject, true);
    }
    roots.clear();
}

SceneRegistry::~SceneRegistry()
{
    // Frees the records only; the scenes' objects are not destroyed and no sceneUnloaded callback
    // runs.
    for (SceneRecord* record : m_Scenes)
        DeleteRecord(record);
}

// The registry owns the record given back. It is null only when its allocation failed; a null
// operation can come with a record that is already listed.
LoadSceneOperation* SceneRegistry::CreateSceneAndLoad(const char* scenePath, const char* assetPath, int parameter,
                                                      int loadMode, bool mustCompleteNextFrame, SceneRecord*& record)
{
    record = ORVEX_NEW(kMemSceneManager, SceneRecord);
    if (record == nullptr)
        return nullptr;
    // Handles count upwards and are not taken back when a record is deleted, so an old handle does
    // not find a newer scene.
    record->handle = m_NextHandle++;
    record->scenePath = scenePath;
    record->assetPath = assetPath;
    record->buildIndex = parameter;
    // Listed before the hook is called, so FindScene already knows the handle while the load is
    // being queued.
    m_Scenes.push_back(record);

    LoadSceneOperation* operation = s_LoadHooks.queueSceneLoad(record, scenePath, loadMode, mustCompleteNextFrame);
    // Modes 0 and 3 also ask for a collection of unused assets, after the load has been queued;
    // other modes do not.
    if (loadMode == 0 || loadMode == 3)
        s_LoadHooks.queueUnusedAssetCollection();
    return operation;
}

SceneRecord* SceneRegistry::LoadSceneNow(const char* scenePath, const char* assetPath, int parameter, int loadMode)
{
    SceneRecord* record = nullptr;
    LoadSceneOperation* operation = CreateSceneAndLoad(scenePath, assetPath, parameter, loadMode, true, record);
    if (operation == nullptr)
        return nullptr;
    s_LoadHooks.waitForAllLoads();
    // Released only after the wait, since the operation must stay alive until its load has
    // finished. The returned record still belongs to the registry.
    s_LoadHooks.releaseSceneLoad(operation);
    return record;
}

SceneRecord* SceneRegistry::FindScene(int handle) const
{
    for (SceneRecord* record : m_Scenes)
    {
        if (record->handle == handle)
            return record;
    }
    return nullptr;
}

void SceneRegistry::PushLoadingScene(SceneRecord* record)
{
    m_LoadingScenes.push_back(record);
}

SceneRecord* SceneRegistry::FinishLoadingScene()
{
    if (m_LoadingScenes.empty())
        return nullptr;
    // The scene pushed last finishes first: after pushing A and then B, the first call gives B and
    // the second A.
    SceneRecord* record = m_LoadingScenes.back();
    m_LoadingScenes.pop_back();
    record->loaded = true;
    return record;
}

void SceneRegistry::AddPendingRoot(PPtr<Object> object)
{
    m_PendingRoots.push_back(object.GetInstanceID());
}

void SceneRegistry::GatherPendingRoots(InstanceIDSet& set)
{
    set.clear();
    // An entry taken from the end is looked at in its new place.
    for (uint32_t i = 0; i < m_PendingRoots.size();)
    {
        if (Object* object = InstanceIDToObject(m_PendingRoots[i]))
        {
            CollectIDs(*object, set);
            ++i;
        }
        else
        {
            // A dead entry is replaced by the last one and i stays put. With IDs 5, 8, 9 and 5
            // dead, the list becomes 9, 8 and index 0 is tested again, now for 9. The order of the
            // roots is not kept.
            m_PendingRoots[i] = m_PendingRoots.back();
            m_PendingRoots.pop_back();
        }
    }
}

// True means that a scene was given, not that something was unloaded: a scene not yet loaded gives
// true with no callback. The record stays listed; RemoveLoadedScenes is what deletes records.
bool SceneRegistry::UnloadScene(SceneRecord* record, bool destroy)
{
    // A handle that names no scene comes back as null from FindScene.
    if (record == nullptr)
        return false;
    if (!record->loaded)
        return true;
    if (destroy)
        record->UnloadContents();
    EngineCallbackLists::Get().sceneUnloaded.Invoke(record->handle);
    return true;
}

void SceneRegistry::RemoveLoadedScenes()
{
    // Packs the records that stay towards the front. With A and C loaded out of A, B, C, D, B
    // moves to 0, D to 1, and the size becomes 2. kept never passes i, so no unread entry is
    // overwritten.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_Scenes.size(); ++i)
    {
        SceneRecord* record = m_Scenes[i];
        if (record->loaded)
        {
            // With destroy false the scene's objects are left alone and only the callbacks run.
            // This has to come before the record is deleted, because its handle is read.
            UnloadScene(record, false);
            DeleteRecord(record);
        }
        else
        {
            m_Scenes[kept++] = record;
        }
    }
    m_Scenes.resize_uninitialized(kept);
}

// Clears the level state and the pending roots; the scene records and the loading list stay as
// they are.
void SceneRegistry::ResetLevel(int levelIndex)
{
    m_PendingRoots.clear();
    m_LevelIndex = levelIndex;
    m_NegativeLevel = false;
    m_LevelPath.clear();
    m_PendingLevelPath.clear();
}

SceneRegistry* GetSceneRegistry()
{
    return s_SceneRegistry;
}

void CreateSceneRegistry()
{
    if (s_SceneRegistry == nullptr)
        s_SceneRegistry = ORVEX_NEW(kMemSceneManager, SceneRegistry);
}

void DestroySceneRegistry()
{
    ORVEX_DELETE(kMemSceneManager, s_SceneRegistry);
    // Lets a later CreateSceneRegistry make a new registry, since that function keeps an existing
    // one.
    s_SceneRegistry = nullptr;
}
