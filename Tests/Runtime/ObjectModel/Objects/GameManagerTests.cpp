#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Serialization/BuildSettings.h"

#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

using namespace objecttest;

namespace managertest
{
// Stand-ins with the names and class IDs of the managers of later
// subsystems; the table finds them by name.
#define ORVEX_TEST_MANAGER(Name, Base, ID)                                                                             \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        ORVEX_OBJECT_CLASS(Name, Base, ID)                                                                             \
    public:                                                                                                            \
        void WakeAfterLoad(AwakeFromLoadMode mode) override { Note("wake " #Name " " + std::to_string(int(mode))); }   \
    };

// Each ID must equal the entry for the same manager in kSlotClassIDs, since managers are created
// and compared through that array. The base class matters too: the two classes derived from
// LevelGameManager are the ones the scene test expects to be collected and destroyed as level
// managers.
ORVEX_TEST_MANAGER(AudioManager, GlobalGameManager, 11)
ORVEX_TEST_MANAGER(ScriptMapper, GlobalGameManager, 94)
ORVEX_TEST_MANAGER(ZelkorManager, GlobalGameManager, 116)
ORVEX_TEST_MANAGER(GraphicsSettings, GlobalGameManager, 30)
ORVEX_TEST_MANAGER(PhysicsManager, GlobalGameManager, 55)
ORVEX_TEST_MANAGER(ResourceManager, GlobalGameManager, 147)
ORVEX_TEST_MANAGER(NetworkManager, GlobalGameManager, 149)
ORVEX_TEST_MANAGER(MasterServerInterface, GlobalGameManager, 155)
ORVEX_TEST_MANAGER(Physics2DSettings, GlobalGameManager, 19)
ORVEX_TEST_MANAGER(RenderSettings, LevelGameManager, 104)
ORVEX_TEST_MANAGER(LightmapSettings, LevelGameManager, 157)

// Slot by slot; 0 where this build has no class.
constexpr int kSlotClassIDs[kManagerCount] = {129, 13,  78, 11, 94, 116, 30, 5, 98, 55,  141, 47, 147,
                                              149, 155, 0,  19, 0,  300, 0,  0, 0,  104, 157, 0};

std::vector<ExtraClass> ClassesWithManagers()
{
    std::vector<ExtraClass> classes = StandardTestClasses();
    for (const ExtraClass& manager :
         {ClassOf<AudioManager>(), ClassOf<ScriptMapper>(), ClassOf<ZelkorManager>(), ClassOf<GraphicsSettings>(),
          ClassOf<PhysicsManager>(), ClassOf<ResourceManager>(), ClassOf<NetworkManager>(),
          ClassOf<MasterServerInterface>(), ClassOf<Physics2DSettings>(), ClassOf<RenderSettings>(),
          ClassOf<LightmapSettings>()})
        classes.push_back(manager);
    return classes;
}

// Every test gets its own engine, because the fixture starts it in SetUp and stops it in TearDown;
// no manager or slot carries over from one test to the next.
class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { StartObjectEngine(ClassesWithManagers()); }
    void TearDown() override { StopObjectEngine(); }

    // One live manager per registered slot class, except the skipped slots.
    void CreateManagers(std::initializer_list<int> skippedSlots = {})
    {
        for (int slot = 0; slot < kManagerCount; ++slot)
        {
            const bool skipped = std::find(skippedSlots.begin(), skippedSlots.end(), slot) != skippedSlots.end();
            if (kSlotClassIDs[slot] != 0 && !skipped)
            {
                // A failed ASSERT returns from this helper only, not from the calling test, so the
                // test goes on with fewer managers.
                ASSERT_NE(CreateGameManager(kSlotClassIDs[slot]), nullptr) << slot;
            }
        }
        // Drops what creation may have journaled, so that a test sees only its own entries.
        Journal().clear();
    }
};

// A slot without a registered class answers -1, the same as a slot index outside the table. Index
// kManagerCount is the first one past the end and gives a null manager.
TEST_F(GameManagerTest, TheTableLearnsItsClassIDsByName)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerSlotClassID(slot), kSlotClassIDs[slot] != 0 ? kSlotClassIDs[slot] : -1) << slot;
    EXPECT_STREQ(GetManagerSlotClassName(kNavMeshAreas), "NavMeshAreas");
    EXPECT_EQ(GetGameManager(kManagerCount), nullptr);
    EXPECT_EQ(GetManagerSlotClassID(-1), -1);
    for (int abstractManager : {kClassIDGameManager, kClassIDGlobalGameManager, kClassIDLevelGameManager})
        EXPECT_EQ(CreateGameManager(abstractManager), nullptr);

    // The manager bases store no fields.
    GameManager* delayedCalls = CreateGameManager(kClassIDDelayedCallManager);
    EXPECT_EQ(transfertest::TreeOf(*delayedCalls), std::vector<std::string>{"0 Base DelayedCallManager 0 0x0 v1"});
    EXPECT_TRUE(transfertest::WriteEntry(*delayedCalls).empty());
}

// Global managers must exist exactly once. None or several both leave the slot empty and add a
// phrase to the returned text, which is empty on success.
TEST_F(GameManagerTest, FindingTheLoadedManagersReportsMissingAndDuplicatedGlobalOnes)
{
    CreateManagers({kTagManager, kRenderSettings});
    GameManager* secondAudio = CreateGameManager(AudioManager::kClassID);
    std::string error = FindLoadedGlobalManagers(kAllManagerSlots);
    EXPECT_EQ(error, " Missing TagManager Too many instances of AudioManager");
    EXPECT_FALSE(HasGameManager(kTagManager));
    EXPECT_FALSE(HasGameManager(kAudioManager));
    EXPECT_FALSE(HasGameManager(kRenderSettings)) << "level slots report nothing";
    // The slots with 0 in kSlotClassIDs stay empty and add nothing to the error, so a class absent
    // from the build does not count as a missing manager.
    for (int emptySlot : {15, 17, 19, 20, 21, 24})
        EXPECT_FALSE(HasGameManager(emptySlot)) << emptySlot;
    ASSERT_TRUE(HasGameManager(kInputManager));
    EXPECT_EQ(GetGameManager(kInputManager)->GetClassID(), InputManager::kClassID);
    EXPECT_STREQ(GetGameManager(kInputManager)->GetName(), "InputManager");

    DestroyOneObject(secondAudio);
    CreateGameManager(TagManager::kClassID);
    // With one AudioManager and one TagManager left, both slots can be filled. The mask has one
    // bit per slot and limits the search to these two.
    EXPECT_EQ(FindLoadedGlobalManagers(1u << kTagManager | 1u << kAudioManager), "");
    EXPECT_TRUE(HasGameManager(kTagManager));
    EXPECT_TRUE(HasGameManager(kAudioManager));
    EXPECT_TRUE(HasGameManager(kInputManager)) << "slots outside the mask are left alone";
}

TEST_F(GameManagerTest, ADestroyedManagerLeavesItsSlot)
{
    CreateManagers();
    EXPECT_EQ(FindLoadedGlobalManagers(kAllManagerSlots), "");
    GameManager* tags = GetGameManager(kTagManager);
    // Puts the TagManager into a second slot, which SetGameManager accepts although the class does
    // not match. Destruction therefore has to clear by object, not by the slot of its class.
    SetGameManager(kScriptMapper, tags);
    DestroyOneObject(tags);
    EXPECT_EQ(GetGameManagerIfExists(kTagManager), nullptr);
    EXPECT_EQ(GetGameManagerIfExists(kScriptMapper), nullptr) << "every slot holding it";
}

// Managers are found from the list of all managers, not by walking every
// object: one produced for the loader counts only once it is in the
// instance-ID map, and one destroyed no longer does.
TEST_F(GameManagerTest, OnlyManagersInTheInstanceIDMapAreFound)
{
    CreateManagers({kTagManager});
    // With kCreateObjectCallerInserts the object exists but is not yet in the instance-ID map, so
    // the search below still reports TagManager as missing.
    Object* pending = Produce(TagManager::kClassID, 20002, kMemBaseObject, kCreateObjectCallerInserts);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(FindLoadedGlobalManagers(1u << kTagManager), " Missing TagManager");
    {
        // The insertion into the ID map is done while the creation lock is held, and the lock is
        // released before the next search.
        ObjectCreationLock lock;
        Object::CacheClassIDAndInsertIntoIDMap(pending);
    }
    EXPECT_EQ(FindLoadedGlobalManagers(1u << kTagManager), "");
    EXPECT_EQ(GetGameManager(kTagManager), pending);
    dynamic_array<Object*> live;
    CollectLiveManagers(live);
    // Live managers come out in ascending instance ID order. Those made by CreateManagers have
    // negative IDs here, so 20002 sorts last.
    EXPECT_TRUE(std::is_sorted(live.begin(), live.end(), [](const Object* a, const Object* b)
                               { return a->GetInstanceID() < b->GetInstanceID(); }));
    EXPECT_EQ(live.back(), pending) << "the only positive instance ID";
    DestroyOneObject(pending);
    EXPECT_EQ(FindLoadedGlobalManagers(1u << kTagManager), " Missing TagManager");
}

// The list a data file would give: every manager of the table, ascending
// class IDs.
ManagerList ListOfTheTable()
{
    ManagerList list;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (GameManager* manager = GetGameManager(slot))
            list.push_back(ManagerListEntry{manager->GetClassID(), manager->GetInstanceID()});
    }
    // Sorting is needed because slot order is not class ID order: the first slots hold 129, 13 and
    // 78.
    std::sort(list.begin(), list.end(),
              [](const ManagerListEntry& a, const ManagerListEntry& b) { return a.classID < b.classID; });
    return list;
}

// The class must be in the list: when nothing matches, find_if returns the end, which is not a
// valid argument for erase.
void EraseClass(ManagerList& list, int classID)
{
    list.erase(std::find_if(list.begin(), list.end(),
                            [classID](const ManagerListEntry& entry) { return entry.classID == classID; }));
}

TEST_F(GameManagerTest, PreloadingStopsAtTheFirstSlotThatCannotBeFilled)
{
    CreateManagers();
    ASSERT_EQ(FindLoadedGlobalManagers(kAllManagerSlots), "");
    // Taken while the table is full, because ListOfTheTable skips empty slots. The entries hold
    // instance IDs, so they still lead to the managers after the slots are cleared.
    const ManagerList complete = ListOfTheTable();
    // The order matters: it is the order in which preloading fills the slots, and the "i=" in the
    // error text is an index into it.
    const int preloaded[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                             kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    // Only empties the slots. The managers stay alive, so the next preload can find them again by
    // instance ID.
    auto clearPreloaded = [&]
    {
        for (int slot : preloaded)
            SetGameManager(slot, nullptr);
    };

    clearPreloaded();
    EXPECT_EQ(PreloadGlobalManagers(complete), "");
    for (int slot : preloaded)
        EXPECT_TRUE(HasGameManager(slot)) << slot;

    clearPreloaded();
    ManagerList withoutBuildSettings = complete;
    EraseClass(withoutBuildSettings, BuildSettings::kClassID);
    // BuildSettings is slot 10 and stands at index 2 of the preload order, hence "#10" and "i=2".
    // InputManager at index 1 was already filled; GraphicsSettings at index 3 is not reached.
    EXPECT_EQ(PreloadGlobalManagers(withoutBuildSettings), "Could..... not preload global game manager #10   i=2");
    EXPECT_TRUE(HasGameManager(kInputManager));
    EXPECT_FALSE(HasGameManager(kBuildSettings));
    EXPECT_FALSE(HasGameManager(kGraphicsSettings)) << "stops at the first failure";

    clearPreloaded();
    ManagerList wrongClass = complete;
    // Makes the GraphicsSettings entry point at the live TagManager, whose slot is not among the
    // cleared ones.
    for (ManagerListEntry& entry : wrongClass)
    {
        if (entry.classID == GraphicsSettings::kClassID)
            entry.instanceID = GetGameManager(kTagManager)->GetInstanceID();
    }
    EXPECT_EQ(PreloadGlobalManagers(wrongClass), "Could..... not preload global game manager #6   i=3");
    EXPECT_FALSE(HasGameManager(kGraphicsSettings)) << "an object of another class stays out";

    ManagerList unknownObject = complete;
    // No live object has this instance ID, so the class is found in the list but the lookup still
    // gives null.
    unknownObject[0].instanceID = 12345;
    EXPECT_EQ(FindManagerInList(unknownObject, unknownObject[0].classID), nullptr);
    EXPECT_EQ(FindManagerInList(complete, 7), nullptr);
    // The slot is filled at this point because the last preload failed only at index 3, after
    // InputManager.
    EXPECT_EQ(FindManagerInList(complete, InputManager::kClassID), GetGameManager(kInputManager));
}

// A scene load wakes the queued managers, fills the table from the live ones and creates those
// still missing, global ones included.
TEST_F(GameManagerTest, LoadingASceneGivesEverySlotOneManager)
{
    CreateManagers({kRenderSettings, kLightmapSettings, kTagManager});
    // The second one gets the lower instance ID, as IDs of objects made at run time go down. It is
    // the one kept in the slot.
    GameManager* first = CreateGameManager(LightmapSettings::kClassID);
    GameManager* second = CreateGameManager(LightmapSettings::kClassID);
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*first);
    queue.Add(*second);
    Journal().clear();
    ConsoleCapture console;
    LoadLevelManagers(queue);

    EXPECT_TRUE(queue.GetQueue(WakeAfterLoadQueue::kManagerQueue).empty());
    EXPECT_EQ(console.CountOf("Multiple managers are loaded of type: LightmapSettings"), 1u);
    EXPECT_EQ(GetGameManager(kLightmapSettings), second) << "the lowest instance ID of duplicates";
    ASSERT_TRUE(HasGameManager(kRenderSettings));
    EXPECT_STREQ(GetGameManager(kRenderSettings)->GetName(), "RenderSettings");
    // Both duplicates are woken, though only one gets the slot. Mode 3 comes from the queue, mode
    // 0 from creation in code.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"wake LightmapSettings 3", "wake LightmapSettings 3", "wake RenderSettings 0"}))
        << "loaded managers woken first; missing ones made in code";
    ASSERT_TRUE(HasGameManager(kTagManager));
    EXPECT_EQ(GetTagManager()->TagFromName("Player"), 6) << "a global manager made in code is reset too";
    for (int emptySlot : {15, 17, 19, 20, 21, 24})
        EXPECT_FALSE(HasGameManager(emptySlot)) << emptySlot;

    dynamic_array<int> levelIDs;
    CollectLevelManagerIDs(levelIDs);
    // RenderSettings in slot 22 is expected before LightmapSettings in slot 23.
    EXPECT_EQ(std::vector<int>(levelIDs.begin(), levelIDs.end()),
              (std::vector<int>{GetGameManager(kRenderSettings)->GetInstanceID(), second->GetInstanceID()}));
    const int renderSettingsID = levelIDs[0];
    // The duplicate that never got the slot survives this call, and so does the global TagManager.
    DestroyLevelManagers();
    EXPECT_EQ(FindLiveObject(renderSettingsID), nullptr);
    EXPECT_FALSE(HasGameManager(kRenderSettings));
    EXPECT_FALSE(HasGameManager(kLightmapSettings));
    EXPECT_TRUE(HasGameManager(kTagManager));
    EXPECT_NE(FindLiveObject(first->GetInstanceID()), nullptr) << "only managers in the table";
}
} // namespace managertest
