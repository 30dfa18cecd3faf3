/*
 * Connects the object model to the player and enters the player's classes in the class registry.
 * The object model calls back through three sets of function pointers: component rules and
 * destruction, clocks, and scene loading. A scene load starts as a queued preload operation whose
 * pointer goes back to the caller, who later hands it to the release hook. The small functions in
 * the unnamed namespace adapt the preload manager to the signatures those hooks need.
 */
#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameClock.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Player/ComponentRequirements.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// The operation gets its scene, path, mode and deadline before it is queued, because from then on
// the preload manager may act on it. The returned pointer is to be given back through
// ReleaseSceneLoad.
LoadSceneOperation* QueueSceneLoad(SceneRecord* record, const char* scenePath, int loadMode, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = new LoadSceneOperation();
    operation->SetScene(record);
    operation->SetScenePath(scenePath);
    operation->SetMode(loadMode);
    operation->SetMustCompleteNextFrame(mustCompleteNextFrame);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
void QueueUnusedAssetCollection()
{
    // Nothing here waits for the collection, so the returned reference is given up at once.
    QueueUnloadUnusedAssets(false)->Release();
}
void WaitForAllLoads()
{
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
}
void ReleaseSceneLoad(LoadSceneOperation* operation)
{
    operation->Release();
}

// What the object model asks of the player: the component rules, the
// clocks and scene loading.
void FillObjectModelHooks()
{
    // The braces fill each hook set by position, so the order of the functions matters: two
    // swapped clocks of the same type would still compile.
    SetObjectOperationHooks({&PlayerAddComponent, &ConflictingComponentClasses, &PlayerDestroyObject});
    SetGameClockHooks({&GetCurTime, &GetFrameClockTime, &GetFixedClockTime, &GetFrameCount});
    SetSceneLoadHooks({&QueueSceneLoad, &QueueUnusedAssetCollection, &WaitForAllLoads, &ReleaseSceneLoad});
}
} // namespace

void RegisterPlayerClasses()
{
    FillObjectModelHooks();
    // After the class come its initialise, post-initialise and clean-up functions, null where it
    // has none.
    ORVEX_CLASS_ENTRY(TimeManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(QualitySettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(RuntimeInitializeOnLoadManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(InputManager, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass);
    ORVEX_CLASS_ENTRY(PlayerSettings, &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr);
    ORVEX_CLASS_ENTRY(LightmapSettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(PreloadData, nullptr, nullptr, nullptr);
}
