#pragma once
// One record per scene that has been asked to load: its handle, its paths,
// whether loading finished and its root transforms. The player's scene
// loading creates records and load operations here, marks scenes loaded,
// gathers newly loaded roots and drops scenes again. Main thread only.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

class LoadSceneOperation;
class Transform;

class SceneRecord
{
public:
    int handle = 0;
    EngineString scenePath;
    EngineString assetPath;
    // The build index or load parameter, as the creator gave it.
    int buildIndex = 0;
    bool loaded = false;
    dynamic_array<PPtr<Transform>> roots;

    // Destroys the game object of every root that still exists and empties
    // the roots.
    void UnloadContents();
};

class SceneRegistry
{
public:
    static constexpr int kFirstSceneHandle = 100;

    SceneRegistry() = default;
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    // Appends a record with the next handle, hands it back through record,
    // and queues its load operation (returned with the caller's reference).
    // Load modes 0 and 3 also start an unused-asset collection.
    LoadSceneOperation* CreateSceneAndLoad(const char* scenePath, const char* assetPath, int parameter, int loadMode,
                                           bool mustCompleteNextFrame, SceneRecord*& record);
    // Creates the scene and waits until every queued operation is done.
    SceneRecord* LoadSceneNow(const char* scenePath, const char* assetPath, int parameter, int loadMode);

    SceneRecord* FindScene(int handle) const;

    // The load operation pushes its record when it starts integrating and
    // pops it when it finishes; popping marks the record loaded. Null when
    // nothing is loading.
    void PushLoadingScene(SceneRecord* record);
    SceneRecord* FinishLoadingScene();

    void AddPendingRoot(PPtr<Object> object);
    // Clears set, then collects every pending object that still exists with
    // the objects it references; IDs whose objects are gone leave the list.
    void GatherPendingRoots(InstanceIDSet& set);

    // False for a null record. Nothing for a record that is not loaded;
    // otherwise, with destroy, its roots' game objects are destroyed, then
    // the scene-unload callbacks run with its handle. True for any record.
    bool UnloadScene(SceneRecord* record, bool destroy);
    // Unloads (callbacks only), destroys and frees every loaded record;
    // records still loading stay in order.
    void RemoveLoadedScenes();

    // The player's level reset: no pending roots, the given level index,
    // the negative-level flag cleared, both level paths empty.
    void ResetLevel(int levelIndex);

    const dynamic_array<SceneRecord*>& GetScenes() const { return m_Scenes; }
    const dynamic_array<SceneRecord*>& GetLoadingScenes() const { return m_LoadingScenes; }
    const dynamic_array<int>& GetPendingRoots() const { return m_PendingRoots; }

    // Kept by the player's scene loading; nothing here reads them.
    int GetLevelIndex() const { return m_LevelIndex; }
    void SetLevelIndex(int levelIndex) { m_LevelIndex = levelIndex; }
    bool IsNegativeLevel() const { return m_NegativeLevel; }
    void SetNegativeLevel(bool negative) { m_NegativeLevel = negative; }
    EngineString& GetLevelPath() { return m_LevelPath; }
    EngineString& GetPendingLevelPath() { return m_PendingLevelPath; }

private:
    dynamic_array<SceneRecord*> m_Scenes;
    int m_NextHandle = kFirstSceneHandle;
    // A stack.
    dynamic_array<SceneRecord*> m_LoadingScenes;
    dynamic_array<int> m_PendingRoots;
    int m_LevelIndex = 0;
    bool m_NegativeLevel = false;
    EngineString m_LevelPath;
    EngineString m_PendingLevelPath;
};

// How the registry has scenes loaded: the player's preload manager and
// scene load, filled when the player registers its classes. Until then
// nothing loads (CreateSceneAndLoad answers null after making the record).
struct SceneLoadHooks
{
    // Makes the record's load operation and queues it; the operation comes
    // back with the caller's reference.
    LoadSceneOperation* (*queueSceneLoad)(SceneRecord* record, const char* scenePath, int loadMode,
                                          bool mustCompleteNextFrame);
    // Queues an unused-asset collection, keeping no reference to it.
    void (*queueUnusedAssetCollection)();
    void (*waitForAllLoads)();
    void (*releaseSceneLoad)(LoadSceneOperation* operation);
};

void SetSceneLoadHooks(const SceneLoadHooks& hooks);

// Null before the start-up table's init pass and after its clean-up pass.
SceneRegistry* GetSceneRegistry();

// The registry's start-up and clean-up work, which the start-up table runs;
// tests call them directly.
void CreateSceneRegistry();
void DestroySceneRegistry();
