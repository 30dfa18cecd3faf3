/*
 * Keeps the fixed table of manager slots and a linked list of the constructed managers, and fills
 * the table by class ID. InitializeManagerClassIDs has to run before the filling functions, since
 * they match managers against the class ID of their slot. PreloadGlobalManagers draws on a data
 * file's list, while FindLoadedGlobalManagers and LoadLevelManagers draw on CollectLiveManagers,
 * which checks the linked list against the instance-ID map. Code that changes a slot's manager
 * also notes it on g_ManagerTableWrites.
 */
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ManagerTableWrites.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"

#include <algorithm>
#include <mutex>

WriteCount g_ManagerTableWrites;

namespace
{
// Indexed by ManagerSlot, so the order must match that enum: entry 7 is the name for kTimeManager.
const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "ZelkorManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "OrvexAdsSettings",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "OrvexAnalyticsManager",
    "SceneSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

struct ManagerTable
{
    GameManager* managers[kManagerCount];
    int classIDs[kManagerCount];
};

// Being constexpr, this can fill the table before any run-time initialisation, so early readers
// see null managers and class IDs of -1.
constexpr ManagerTable MakeEmptyTable()
{
    ManagerTable table{};
    for (int& classID : table.classIDs)
        classID = -1;
    return table;
}

ManagerTable s_ManagerTable = MakeEmptyTable();

void NoteTableWritten()
{
    g_ManagerTableWrites.Note();
}

// Every constructed manager; managers are made and destroyed on the loading
// and batch-deletion threads too.
std::mutex s_ManagersMutex;
// Head of a doubly linked list threaded through the managers themselves, read and changed under
// s_ManagersMutex.
GameManager* s_FirstManager = nullptr;

bool IsSlot(int slot)
{
    return slot >= 0 && slot < kManagerCount;
}

// The order in which the preloaded slots are filled and reported.
constexpr int kPreloadedSlots[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                                   kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
} // namespace

GameManager::GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode)
{
    std::lock_guard<std::mutex> lock(s_ManagersMutex);
    m_NextManager = s_FirstManager;
    if (s_FirstManager != nullptr)
        s_FirstManager->m_PreviousManager = this;
    s_FirstManager = this;
}

// The list entry is removed here, but slots that still hold the manager are cleared by
// MainThreadCleanup, not by the destructor.
GameManager::~GameManager()
{
    std::lock_guard<std::mutex> lock(s_ManagersMutex);
    if (m_PreviousManager != nullptr)
        m_PreviousManager->m_NextManager = m_NextManager;
    else
        s_FirstManager = m_NextManager;
    if (m_NextManager != nullptr)
        m_NextManager->m_PreviousManager = m_PreviousManager;
}

void CollectLiveManagers(dynamic_array<Object*>& managers)
{
    // The caller's array may already hold entries; just the part appended here is sorted.
    const uint32_t first = managers.size();
    {
        // Produced but not integrated, or on the way out: only what the
        // map holds counts.
        ObjectCreationLock lock;
        IDToObjectMap* map = GetGlobalIDToObjectMap();
        if (map == nullptr)
            return;
        // The list lock is taken inside the creation lock. Code that took the two in the opposite
        // order could deadlock with this.
        std::lock_guard<std::mutex> list(s_ManagersMutex);
        for (GameManager* manager = s_FirstManager; manager != nullptr; manager = manager->m_NextManager)
        {
            const int instanceID = manager->GetInstanceID();
            if (instanceID == 0)
                continue;
            IDToObjectMap::iterator found = map->find(instanceID);
            // The pointer is compared as well as the ID, so a manager whose ID the map holds for
            // another object is left out.
            if (found != map->end() && found->second == manager)
                managers.push_back(manager);
        }
    }
    std::sort(managers.begin() + first, managers.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void GameManager::MainThreadCleanup()
{
    bool cleared = false;
    // There is no early exit, because SetGameManager lets one manager sit in several slots.
    for (GameManager*& slot : s_ManagerTable.managers)
    {
        if (slot == this)
        {
            slot = nullptr;
            cleared = true;
        }
    }
    if (cleared)
        NoteTableWritten();
}

const char* GetManagerSlotClassName(int slot)
{
    return IsSlot(slot) ? kSlotClassNames[slot] : "";
}

int GetManagerSlotClassID(int slot)
{
    return IsSlot(slot) ? s_ManagerTable.classIDs[slot] : -1;
}

void InitializeManagerClassIDs()
{
    for (int& classID : s_ManagerTable.classIDs)
        classID = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        s_ManagerTable.classIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

GameManager* GetGameManager(int slot)
{
    return IsSlot(slot) ? s_ManagerTable.managers[slot] : nullptr;
}

GameManager* GetGameManagerIfExists(int slot)
{
    return GetGameManager(slot);
}

bool HasGameManager(int slot)
{
    return GetGameManager(slot) != nullptr;
}

void SetGameManager(int slot, GameManager* manager)
{
    if (!IsSlot(slot))
        return;
    s_ManagerTable.managers[slot] = manager;
    NoteTableWritten();
}

Object* FindManagerInList(const ManagerList& managers, int classID)
{
    // The binary search needs ascending class IDs and matches them exactly. With IDs 3, 7, 7, 12,
    // looking for 7 stops at the first 7, while looking for 8 stops at 12 and the test below turns
    // that into null.
    const ManagerListEntry* found =
        std::lower_bound(managers.begin(), managers.end(), classID,
                         [](const ManagerListEntry& entry, int wanted) { return entry.classID < wanted; });
    if (found == managers.end() || found->classID != classID)
        return nullptr;
    Object* object = InstanceIDToObject(found->instanceID);
    if (object == nullptr || Object::FindClassRecord(object->GetClassID()) == nullptr)
        return nullptr;
    return object;
}

std::string PreloadGlobalManagers(const ManagerList& managers)
{
    // Slots filled before a failure stay filled, and those after it keep what they held.
    for (int position = 0; position < int(std::size(kPreloadedSlots)); ++position)
    {
        const int slot = kPreloadedSlots[position];
        const int classID = s_ManagerTable.classIDs[slot];
        Object* found = FindManagerInList(managers, classID);
        // Only managers of the slot's class enter it, so the typed getters
        // never see another object.
        const bool fits =
            found != nullptr && found->IsDerivedFromClass(classID) && found->IsDerivedFromClass(kClassIDGameManager);
        s_ManagerTable.managers[slot] = fits ? static_cast<GameManager*>(found) : nullptr;
        NoteTableWritten();
        // The text gives the slot and its place in kPreloadedSlots: a failure for kBuildSettings
        // reports #10 and i=2.
        if (!fits)
            return Format("Could..... not preload global game manager #%i   i=%i", slot, position);
    }
    return std::string();
}

std::string FindLoadedGlobalManagers(uint32_t slotMask)
{
    dynamic_array<Object*> live;
    CollectLiveManagers(live);
    std::string error;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if ((slotMask & (1u << slot)) == 0)
            continue;
        GameManager*& entry = s_ManagerTable.managers[slot];
        entry = nullptr;
        NoteTableWritten();
        const int classID = s_ManagerTable.classIDs[slot];
        // The slot was cleared above, so a class without an ID leaves it empty and adds no error
        // text.
        if (classID == -1)
            continue;
        Object* match = nullptr;
        int count = 0;
        for (Object* object : live)
        {
            // Managers of derived classes count here too, unlike in LoadLevelManagers, which
            // compares exact class IDs.
            if (object->IsDerivedFromClass(classID))
            {
                match = object;
                ++count;
            }
        }
        // Two live managers for slot 3 leave it empty and add " Too many instances of
        // AudioManager"; none for slot 22 leaves that one empty without text, as it is not below
        // kGlobalManagerCount.
        if (count == 1)
        {
            entry = static_cast<GameManager*>(match);
            NoteTableWritten();
        }
        else if (slot < kGlobalManagerCount)
            error += (count == 0 ? " Missing " : " Too many instances of ") + std::string(kSlotClassNames[slot]);
    }
    return error;
}

GameManager* CreateGameManager(int classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        return nullptr;
    // An object of another class is destroyed here because nobody else would receive it, and the
    // cast at the end needs a GameManager.
    if (!object->IsDerivedFromClass(kClassIDGameManager))
    {
        DestroyOneObject(object);
        return nullptr;
    }
    // Defaults have to be in place before WakeAfterLoad reads them.
    object->Reset();
    object->WakeAfterLoad(kAwakeMadeInCode);
    object->SetName(object->GetClassName());
    return static_cast<GameManager*>(object);
}

void CollectLevelManagerIDs(dynamic_array<int>& instanceIDs)
{
    for (GameManager* manager : s_ManagerTable.managers)
    {
        if (manager != nullptr && manager->IsDerivedFromClass(kClassIDLevelGameManager))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelManagers()
{
    // IDs are gathered instead of pointers: if destroying one manager takes another with it, the
    // lookup below gives null for that one, not a stale pointer.
    dynamic_array<int> instanceIDs;
    CollectLevelManagerIDs(instanceIDs);
    for (int instanceID : instanceIDs)
    {
        if (Object* manager = FindLiveObject(instanceID))
            DestroyObjectHighLevel(manager);
    }
}

void LoadLevelManagers(WakeAfterLoadQueue& queue)
{
    queue.SortAndWake(WakeAfterLoadQueue::kManagerQueue, kAwakeFromLoader);
    queue.ClearQueue(WakeAfterLoadQueue::kManagerQueue);

    // Collected after the wake, so the list reflects managers that waking made or destroyed.
    dynamic_array<Object*> live;
    CollectLiveManagers(live);
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        GameManager*& entry = s_ManagerTable.managers[slot];
        const int classID = s_ManagerTable.classIDs[slot];
        if (classID == -1)
        {
            entry = nullptr;
            NoteTableWritten();
            continue;
        }
        // Exact classes here; the lowest instance ID is kept of duplicates.
        Object* kept = nullptr;
        int count = 0;
        for (Object* object : live)
        {
            // The class test comes first, so count rises on matches alone. Since live is sorted by
            // instance ID, IDs 12 and 40 give kept = 12 and count = 2.
            if (object->GetClassID() == classID && count++ == 0)
                kept = object;
        }
        // Duplicates are reported but not destroyed; they stay live outside the table.
        if (count > 1)
            LogError(Format("Multiple managers are loaded of type: %s", kSlotClassNames[slot]).c_str());
        // This covers global slots as well as level slots. When creation fails, the slot ends up
        // null.
        entry = kept != nullptr ? static_cast<GameManager*>(kept) : CreateGameManager(classID);
        NoteTableWritten();
    }
}
