/*
 * A scene is loaded in three stages. The preload thread reads the preload assets, the scene's
 * asset file and the scene file, and integrates there the scene objects that need no early
 * integration, collecting them in m_WakeQueue. The main thread then drains the inherited ID queue
 * within its budget and waits for procedural work. Last, FinishOnMainThread wakes the first
 * scene's objects if the mode asks for it, fills in the scene's roots and releases the queues.
 * m_WakeQueue links the first stage to the last, so it must stay filled until the roots are read.
 */
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/ProceduralLoadingWaits.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
    // A remap pass is concerned with object references alone, so the dependencies are left out of
    // it; other transfers carry both lists.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        TRANSFER(m_Dependencies);
}

ORVEX_IMPLEMENT_TRANSFER(PreloadData)

namespace
{
ProceduralLoadingHooks s_ProceduralHooks;
}

void SetProceduralLoadingHooks(const ProceduralLoadingHooks& hooks)
{
    s_ProceduralHooks = hooks;
}

const ProceduralLoadingHooks& GetProceduralLoadingHooks()
{
    return s_ProceduralHooks;
}

bool ProceduralWorkPending()
{
    // Without a hook there is nothing to wait for, so the answer is false.
    return s_ProceduralHooks.isProcessing != nullptr && s_ProceduralHooks.isProcessing();
}

LoadSceneOperation::LoadSceneOperation() : m_PreloadAssetIDs(kMemSerialization), m_WakeQueue(kMemSerialization) {}

void LoadSceneOperation::LoadOnPreloadThread()
{
    if (s_ProceduralHooks.countLoad != nullptr)
        s_ProceduralHooks.countLoad();
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
    {
        SetProgress(0.9f);
        return;
    }
    const std::string assetPath = m_Scene != nullptr ? std::string(m_Scene->assetPath.c_str()) : std::string();
    const std::string scenePath = m_ScenePath.c_str();

    if (!assetPath.empty())
    {
        const int preloadID = persistent->InstanceIDForPathAndLocalID(assetPath, 1);
        Object* object;
        {
            ObjectCreationLock lock;
            object = FindLiveObject(preloadID);
        }
        // A live object is used as it is; the file is read only when the lookup finds none.
        if (object == nullptr)
        {
            persistent->Lock();
            object = persistent->LoadAndReadObject(preloadID);
            persistent->Unlock();
        }
        if (object != nullptr && object->IsDerivedFromClass(kClassIDPreloadData))
        {
            PreloadData& preload = *static_cast<PreloadData*>(object);
            for (const PPtr<Object>& asset : preload.m_Assets)
                m_PreloadAssetIDs.push_back(asset.GetInstanceID());
            AssetBundleManager::Get().OrderPreloadList(preload.m_Dependencies, m_PreloadAssetIDs, false);
        }
    }

    const std::string failure = persistent->DescribeOpenFailure(scenePath);
    if (!failure.empty())
        LogError(failure.c_str());

    dynamic_array<int64_t> loadList(kMemSerialization);
    dynamic_array<size_t> latePositions(kMemSerialization);
    {
        persistent->Lock();
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<int> classIDs(kMemSerialization);
        persistent->ListLocalIDsAndClasses(scenePath, localIDs, classIDs);
        for (size_t i = 0; i < localIDs.size() && i < classIDs.size(); ++i)
        {
            if (Object::IsDerivedFrom(classIDs[i], kClassIDGlobalGameManager))
                continue;
            // Late positions index loadList, not the file's own list. For a file holding a
            // texture, a global manager, a material and lightmap settings, the manager is dropped,
            // loadList has three entries and latePositions holds only 2, the lightmap settings.
            if (!NeedsEarlyIntegrationInScene(classIDs[i]))
                latePositions.push_back(loadList.size());
            loadList.push_back(localIDs[i]);
        }
        persistent->Unlock();
    }

    ProgressTally tally;
    SetUpTally(tally, float(loadList.size() + m_PreloadAssetIDs.size()));

    persistent->LoadObjectList(m_PreloadAssetIDs.data(), m_PreloadAssetIDs.size(), tally);
    if (!assetPath.empty())
    {
        dynamic_array<int> assetIDs(kMemSerialization);
        persistent->LoadFileObjects(assetPath, nullptr, assetIDs, -1, false, tally);
    }
    PushPendingIDs();

    persistent->Lock();
    dynamic_array<int> sceneIDs(kMemSerialization);
    if (!loadList.empty())
        persistent->LoadFileObjects(scenePath, loadList.data(), sceneIDs, int(loadList.size()), true, tally);
    dynamic_array<int> lateIDs(kMemSerialization);
    for (size_t position : latePositions)
    {
        // sceneIDs is read in parallel with loadList; a zero entry has no object to integrate and
        // is passed over.
        if (position < sceneIDs.size() && sceneIDs[position] != 0)
            lateIDs.push_back(sceneIDs[position]);
    }
    // This must come before the second PushPendingIDs, which sends whatever is still pending to
    // the main thread. Textures, meshes, clips, materials and sprites are not in lateIDs and take
    // that route.
    persistent->IntegrateObjectList(lateIDs.data(), lateIDs.size(), m_WakeQueue);
    PushPendingIDs();
    if (!persistent->IsExternalFile(scenePath))
        persistent->CloseFile(scenePath, true);
    if (!assetPath.empty() && !persistent->IsExternalFile(assetPath))
        persistent->CloseFile(assetPath, true);
    persistent->Unlock();
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateWithinBudget(int budgetMilliseconds)
{
    if (!LoadOperation::IntegrateWithinBudget(budgetMilliseconds))
        return false;
    // Not done while procedural materials of the scene are still generating.
    if (ProceduralWorkPending())
        return false;
    // Once the operation is performed, the first call that finds nothing left still answers false
    // and sets the flag; the next such call answers true. This gives one extra integration round
    // before the operation counts as done.
    if (m_IntegrationSettled || GetStatus() != kPerformed)
        return true;
    m_IntegrationSettled = true;
    return false;
}

void LoadSceneOperation::FinishOnMainThread()
{
    SceneRegistry* registry = GetSceneRegistry();
    if (registry != nullptr && m_Scene != nullptr)
        registry->PushLoadingScene(m_Scene);
    if (s_ProceduralHooks.finish != nullptr)
        s_ProceduralHooks.finish();
    LoadOperation::FinishOnMainThread();
    if (m_Mode == 2)
        FinishFirstSceneLoad();
    // Runs after the wake-up, so the queue must still hold its items here; ClearAll comes later
    // for that reason.
    if (m_Scene != nullptr)
    {
        // Queue 7 holds the root transforms.
        for (const WakeAfterLoadQueue::Item& item : m_WakeQueue.GetQueue(7))
            m_Scene->roots.push_back(PPtr<Transform>::FromInstanceID(item.instanceID));
    }
    if (registry != nullptr && m_Scene != nullptr)
        registry->FinishLoadingScene();
    m_PreloadAssetIDs.clear();
    m_WakeQueue.ClearAll();
    // The base class has already freed the blocks, so this call normally finds none.
    m_Queue.FreeBlocks();
    SetProgress(1.0f);
}

void LoadSceneOperation::FinishFirstSceneLoad()
{
    // The old level managers go before the new scene's objects are registered and its own managers
    // loaded.
    DestroyLevelManagers();
    {
        // One growth for the whole scene instead of a rebuild at every
        // doubling while it is registered.
        ObjectCreationLock lock;
        if (IDToObjectMap* map = GetGlobalIDToObjectMap())
        {
            // Every wake queue counts towards the growth: 300 objects in the map and 5000 queued
            // reserve 5300.
            size_t incoming = 0;
            for (int queue = 0; queue < WakeAfterLoadQueue::kQueueCount; ++queue)
                incoming += m_WakeQueue.GetQueue(queue).size();
            map->Reserve(map->size() + incoming);
        }
    }
    m_WakeQueue.RegisterAllInIDMap();
    // Managers are in place before the callbacks and the wake-up, since a scene callback such as
    // LightmapsOnSceneAwake works on the current level manager.
    LoadLevelManagers(m_WakeQueue);
    // Callbacks receive handle 0 when the operation has no scene.
    const int handle = m_Scene != nullptr ? m_Scene->handle : 0;
    EngineCallbackLists::Get().objectsWillWake.Invoke(handle, &m_WakeQueue, kAwakeFromLoader);
    m_WakeQueue.SortAndWakeAll();
    EngineCallbackLists::Get().objectsDidWake.Invoke(handle, &m_WakeQueue, kAwakeFromLoader);
    if (GameManager* physics = GetGameManagerIfExists(kPhysicsManager))
        physics->WakeAfterLoad(kAwakeMadeInCode);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kModeSceneLoaded);
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->ApplyCurrentLevel();
    CallPlayerStep(PlayerStep::kRenderersPreRender);
}
