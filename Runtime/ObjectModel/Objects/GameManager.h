#pragma once
// Engine singletons that are serialized like other objects, and the table of
// 25 slots through which all code reaches them by fixed index. Global
// managers come once from the main data file, level managers with each
// scene.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <string>

class WakeAfterLoadQueue;

constexpr int kClassIDLevelGameManager = 3;
constexpr int kClassIDGlobalGameManager = 6;

class GameManager : public Object
{
    ORVEX_ABSTRACT_OBJECT_CLASS(GameManager, Object, kClassIDGameManager)
public:
    // Every manager joins the list of managers (CollectLiveManagers) for
    // its lifetime.
    GameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GameManager() override;

    // Clears every slot of the table that holds this manager.
    void MainThreadCleanup() override;

    // True for every manager.
    virtual bool IsManagerObject() const { return true; }
    // Only the network managers use these: their network state is reset,
    // and their per-frame network update.
    virtual void ResetNetworkState() {}
    virtual void NetworkUpdate() {}

private:
    friend void CollectLiveManagers(dynamic_array<Object*>& managers);
    GameManager* m_PreviousManager = nullptr;
    GameManager* m_NextManager = nullptr;
};

// Appends the managers that are in the instance-ID map, by ascending
// instance ID: what FindObjectsOfType of the manager class gives, sorted,
// without walking every object.
void CollectLiveManagers(dynamic_array<Object*>& managers);

// Base of the managers loaded from the main data file.
class GlobalGameManager : public GameManager
{
    ORVEX_ABSTRACT_OBJECT_CLASS(GlobalGameManager, GameManager, kClassIDGlobalGameManager)
public:
    const char* GetName() const override { return GetClassName(); }
};

// Base of the managers stored in scene files.
class LevelGameManager : public GameManager
{
    ORVEX_ABSTRACT_OBJECT_CLASS(LevelGameManager, GameManager, kClassIDLevelGameManager)
public:
    const char* GetName() const override { return GetClassName(); }
};

// The slots of the manager table.
enum ManagerSlot : int
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kZelkorManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kOrvexAdsSettings = 17,
    kRuntimeInitializeOnLoadManager = 18,
    kCloudWebServicesManager = 19,
    kOrvexAnalyticsManager = 20,
    kSceneSettings = 21,
    kRenderSettings = 22,
    kLightmapSettings = 23,
    kNavMeshSettings = 24,
    kManagerCount = 25,
    // Slots below this hold global managers, the others level managers.
    kGlobalManagerCount = 21,
};

// The class name looked up for a slot; "" outside the table.
const char* GetManagerSlotClassName(int slot);
// The slot's class ID; -1 when the class is not registered in this build
// (or before InitializeManagerClassIDs).
int GetManagerSlotClassID(int slot);

// Every class ID from its class name; engine start-up runs it after the
// classes are registered.
void InitializeManagerClassIDs();

// The slot's manager, null when empty (or outside the table). The second
// name is for places where the manager may be missing.
GameManager* GetGameManager(int slot);
GameManager* GetGameManagerIfExists(int slot);
bool HasGameManager(int slot);
void SetGameManager(int slot, GameManager* manager);

// The managers of a data file: (class ID, instance ID), ascending class IDs.
struct ManagerListEntry
{
    int classID;
    int instanceID;
};
using ManagerList = dynamic_array<ManagerListEntry>;

// The manager of the class in the list, loaded when it is not live yet;
// null when the list has none or its object cannot be had.
Object* FindManagerInList(const ManagerList& managers, int classID);

// Fills the slots read first at start-up (player settings, input, build,
// graphics and quality settings, the run-time initialise manager) from the
// list and stops at the first that stays empty or holds an object of
// another class: "" on success, else the error text.
std::string PreloadGlobalManagers(const ManagerList& managers);
// The managers of a data file come from the persistent manager
// (Runtime/Serialization/StoredGameManagers.h).

// For every slot in the mask: exactly one live manager of the slot's class
// fills it; none or several leave it empty and, for global slots, append
// " Missing " or " Too many instances of " and the class name to the
// returned text.
std::string FindLoadedGlobalManagers(uint32_t slotMask);
constexpr uint32_t kAllManagerSlots = (1u << kManagerCount) - 1;

// A manager made in code: produced, reset, woken with mode 0 and named
// after its class. Null for a class that cannot be produced.
GameManager* CreateGameManager(int classID);

// The instance IDs of the level managers in the table, in slot order.
void CollectLevelManagerIDs(dynamic_array<int>& instanceIDs);
// Destroys the live level managers of the table; scene loading runs it
// before the next scene's managers arrive.
void DestroyLevelManagers();
// After a scene's objects are loaded: wakes the loaded managers (mode 3),
// then gives every registered slot one manager, creating missing ones with
// their defaults and keeping one of duplicates (reported).
void LoadLevelManagers(WakeAfterLoadQueue& queue);
