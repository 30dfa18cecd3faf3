/*
 * Exercises runtime objects from allocation to destruction, along with the counted strings, typed
 * references and callback lists used beside them. Most tests run on a fixture with the object
 * engine already up; the ID counter test starts its own engine in a child process, because its
 * expected numbers need an untouched counter. Listeners are plain functions that write to the
 * shared Journal, and tests compare the whole journal, so the order of calls is checked as well as
 * their presence. The persistence hooks and the common strings are process-wide, so the tests that
 * replace them put them back or clear them before ending.
 */
#include "Runtime/ObjectModel/Objects/ConstantString.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Objects/PersistenceHooks.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <cstring>
#include <utility>

using namespace objecttest;

namespace
{
using ObjectTest = ObjectEngineTest;

TEST(ObjectInstanceIDs, RuntimeIDsCountDownFromMinusTwelveAndJumpAfterTheFileReservation)
{
    RunInChildProcess(
        []
        {
            StartObjectEngine(StandardTestClasses());
            // Three ways of creating an object draw from one counter that moves down by 2:
            // NewObject gets -12, Produce with instance ID 0 gets -14, and AllocateInstanceID on a
            // separately constructed object gets -16.
            Object* first = NewObject<GameObject>();
            Object* second = Produce(kClassIDComponent, 0, kMemBaseObject, kCreateObjectCallerHoldsLock);
            Object* third =
                Object::AllocateInstanceID(ConstructObjectOfClass<Probe>(kMemBaseObject, kCreateObjectInsertLocked));
            EXPECT_EQ(first->GetInstanceID(), -12);
            EXPECT_EQ(second->GetInstanceID(), -14);
            EXPECT_EQ(third->GetInstanceID(), -16);
            EXPECT_EQ(third->GetClassID(), Probe::kClassID);
            EXPECT_EQ(InstanceIDToObject(-14), second);

            // The reservation moves the counter to the negated highest file ID. With 10000
            // reserved, the next runtime ID is one step of 2 below -10000, which is -10002.
            GetPersistentManager()->ReserveFileInstanceIDs();
            EXPECT_EQ(GetPersistentManager()->GetHighestFileInstanceID(), 10000);
            EXPECT_EQ(NewObject<GameObject>()->GetInstanceID(), -10002);
            // A second reservation changes nothing once the counter is below.
            GetPersistentManager()->ReserveFileInstanceIDs();
            EXPECT_EQ(NewObject<GameObject>()->GetInstanceID(), -10004);
            StopObjectEngine();
        });
}

TEST_F(ObjectTest, LookupsGoToTheMapAndNeverLoadRuntimeIDs)
{
    Object* object = NewObject<Probe>();
    const int id = object->GetInstanceID();
    EXPECT_EQ(InstanceIDToObject(id), object);
    EXPECT_EQ(InstanceIDToObject(0), nullptr);
    // A negative ID that was not handed out gives null without a load, while a positive one such
    // as 4 could only come from a file.
    EXPECT_EQ(InstanceIDToObject(id - 2000), nullptr);
    EXPECT_EQ(InstanceIDToObject(4), nullptr) << "no file is known";
    // For an object already in the map the flag makes no difference; both forms must give the same
    // pointer.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(id, true), object);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(id, false), object);
    EXPECT_TRUE(IsObjectAvailable(id));
    EXPECT_FALSE(IsObjectAvailable(4));

    // The filter works in place: entries whose object is loaded become 0 and the others keep their
    // position. Here index 0 is cleared, while 4 and id - 2 stay at indices 1 and 3, so callers
    // can still match entries by index.
    int ids[] = {id, 4, 0, id - 2};
    FilterLoadedInstanceIDs(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 4);
    EXPECT_EQ(ids[3], id - 2);
}

// The main thread takes a read object out of the pending set into the
// instance-ID map under the pending lock; a loading-thread lookup running
// meanwhile must find it on one side or the other.
Object* s_TakenDuringLookup = nullptr;
Object* TakeIntoTheMapAndAnswerNothing(int)
{
    // The exchange empties the global, so the object is inserted once even if the hook is called
    // again during the same lookup.
    if (Object* taken = std::exchange(s_TakenDuringLookup, nullptr))
        Object::InsertIntoIDMapLocked(taken);
    // The null answer says that the object is not pending, although it has just entered the map. A
    // lookup that checked the map only before asking this hook would miss it.
    return nullptr;
}

TEST_F(ObjectTest, ALoadingThreadLookupFindsAnObjectIntegratedWhileItLooks)
{
    // In this mode the object has its ID but no map entry, so 46 can resolve only after the hook
    // has inserted it.
    Object* object = Produce(Probe::kClassID, 46, kMemBaseObject, kCreateObjectCallerInserts);
    ASSERT_NE(object, nullptr);
    const PersistenceHooks saved = GetPersistenceHooks();
    // Only one entry of the copied hooks is replaced, so the rest of the persistence calls keep
    // working during the lookup.
    PersistenceHooks hooks = saved;
    hooks.findPendingObject = &TakeIntoTheMapAndAnswerNothing;
    SetPersistenceHooks(hooks);
    s_TakenDuringLookup = object;
    Object* found = InstanceIDToObjectThreadSafe(46, true);
    SetPersistenceHooks(saved);
    EXPECT_EQ(found, object) << "the object moved from the pending set to the map between the two lookups";
}

TEST_F(ObjectTest, ProduceHonoursTheCreationModes)
{
    Object* later = Produce(Probe::kClassID, 40, kMemBaseObject, kCreateObjectCallerInserts);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetInstanceID(), 40);
    EXPECT_EQ(later->GetClassID(), Probe::kClassID);
    EXPECT_EQ(InstanceIDToObject(40), nullptr) << "mode 1 leaves the insertion to the caller";
    Object::InsertIntoIDMapLocked(later);
    EXPECT_EQ(InstanceIDToObject(40), later);

    Object* locked = Produce(Probe::kClassID, 42, kMemBaseObject, kCreateObjectInsertLocked);
    EXPECT_EQ(InstanceIDToObject(42), locked);
    {
        // With the lock held here, this mode still enters the object into the map itself: 44
        // resolves without a separate insert.
        ObjectCreationLock lock;
        Object* unlocked = Produce(Probe::kClassID, 44, kMemBaseObject, kCreateObjectCallerHoldsLock);
        EXPECT_EQ(InstanceIDToObject(44), unlocked);
    }
    // An insert never replaces an entry.
    Object* clash = Produce(Probe::kClassID, 42, kMemBaseObject, kCreateObjectInsertLocked);
    EXPECT_EQ(InstanceIDToObject(42), locked);
    // The clashing object carries ID 42 but has no map entry, since 42 resolves to the earlier
    // object. Its memory is therefore released directly instead of through a destroy by ID, which
    // would hit the other object.
    DeleteObjectMemory(clash);
    // A class ID that Produce cannot create gives null, so callers must check the result.
    EXPECT_EQ(Produce(7, 0, kMemBaseObject, kCreateObjectInsertLocked), nullptr);
}

// The 32 bits are divided from the bottom up: 12 for the memory label, 2 marker bits, 6 hide
// flags, 1 persistent bit and 11 for the class ID. Code that reads the whole word depends on these
// positions, so moving one field shifts the meaning of the others.
TEST_F(ObjectTest, TheFlagWordKeepsItsBitPositions)
{
    Object* object = Produce(Probe::kClassID, 0, kMemUtility, kCreateObjectInsertLocked);
    object->SetHideFlags(0xFF);
    object->SetIsPersistent(true);
    object->SetMarkerBits(3);
    const uint32_t word = object->GetFlagWord();
    EXPECT_EQ(word & 0xFFFu, uint32_t(kMemUtility));
    EXPECT_EQ((word >> 12) & 3u, 3u);
    EXPECT_EQ((word >> 14) & 0x3Fu, 0x3Fu) << "only six hide-flag bits are stored";
    EXPECT_EQ((word >> 20) & 1u, 1u);
    EXPECT_EQ(word >> 21, uint32_t(Probe::kClassID));
    EXPECT_EQ(object->GetMemoryLabel(), kMemUtility);
    // Setting a field again must clear its old bits and leave its neighbours alone. The hide flags
    // go from 0x3F to exactly 4, where a plain OR would leave 0x3F, and the class ID above them
    // survives.
    object->SetHideFlags(4);
    object->SetIsPersistent(false);
    EXPECT_EQ(object->GetHideFlags(), 4);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetClassID(), Probe::kClassID);
}

// The user data is the listener's label, so one function can serve several registrations and the
// journal still tells them apart: "last" with code 2 gives "last 2".
void RecordEvent(void* userData, Object*, int code)
{
    Note(std::string(static_cast<const char*>(userData)) + " " + std::to_string(code));
}

// Takes its own entry out while the event is being delivered, which changes the list under the
// loop that is calling it. It notes the call first, so the journal shows that it ran once.
void RemoveSelf(void* userData, Object* object, int code)
{
    RecordEvent(userData, object, code);
    Object::RemoveEvent(object, &RemoveSelf, userData);
}

TEST_F(ObjectTest, DestructionTellsListenersBeforeCleanupAndTheIDStopsResolving)
{
    Object* object = NewObject<Probe>();
    const int id = object->GetInstanceID();
    // Entries keep these addresses as user data and match on them, so the arrays are static and
    // have to stay valid until the object is destroyed. They are writable because user data is a
    // plain void pointer.
    static char first[] = "first";
    static char middle[] = "middle";
    static char last[] = "last";
    Object::AddEvent(object, &RecordEvent, first);
    Object::AddEvent(object, &RemoveSelf, middle);
    Object::AddEvent(object, &RecordEvent, last);
    // An entry is identified by function and user data together; the same function with another
    // label does not count as registered.
    EXPECT_TRUE(Object::HasEvent(object, &RemoveSelf, middle));
    EXPECT_FALSE(Object::HasEvent(object, &RemoveSelf, first));

    // Newest first; the listener that removes itself does not stop the rest.
    Object::InvokeEvent(object, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"last 0", "middle 0", "first 0"}));
    EXPECT_FALSE(Object::HasEvent(object, &RemoveSelf, middle));
    Object::RemoveEvent(object, &RecordEvent, middle); // no such entry: nothing changes
    Journal().clear();

    PPtr<Probe> reference(static_cast<Probe*>(object));
    // Destruction sends code 2 to the two listeners that are left, newest first, and the object's
    // own cleanup runs after them. Listeners can therefore still use the object when they are
    // told.
    DestroyOneObject(object);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"last 2", "first 2", "cleanup " + std::to_string(id)}));
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
    // A reference made before the destruction gives null afterwards, not the old address.
    EXPECT_EQ(reference.Dereference(), nullptr);
    DestroyOneObject(nullptr);
}

TEST_F(ObjectTest, DestroyByIDTakesOnlyLiveObjects)
{
    Object* object = NewObject<Probe>();
    const int id = object->GetInstanceID();
    // An ID that names no object must leave the live ones untouched.
    DestroyObjectByID(id - 100);
    EXPECT_EQ(InstanceIDToObject(id), object);
    DestroyObjectByID(id);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
}

// Fake script side that records the bridge calls as text. Twins are small integers cast to
// pointers and are not dereferenced, so a test can pick 7 and find it again in the journal.
struct TwinJournal
{
    // The hooks are plain function pointers with no user data, so the calls collect in one static
    // list. It outlives a test and has to be cleared before use.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static void SetCachedPtr(ScriptingObjectPtr twin, Object* object)
    {
        Calls().push_back("ptr " + std::to_string(reinterpret_cast<uintptr_t>(twin)) + (object ? " set" : " null"));
    }
    static void SetInstanceID(ScriptingObjectPtr twin, int id)
    {
        Calls().push_back("id " + std::to_string(reinterpret_cast<uintptr_t>(twin)) + " " + std::to_string(id));
    }
    static ZelkorGCHandle NewPinned(ScriptingObjectPtr twin)
    {
        Calls().push_back("pin " + std::to_string(reinterpret_cast<uintptr_t>(twin)));
        // The handle is derived from the twin, 7 giving 1007, so a freed handle can be traced back
        // to the pin that made it.
        return ZelkorGCHandle(reinterpret_cast<uintptr_t>(twin) + 1000);
    }
    static void Free(ZelkorGCHandle handle) { Calls().push_back("free " + std::to_string(handle)); }
};

TEST_F(ObjectTest, TheScriptTwinIsPinnedAndUnlinkedOnDestruction)
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.setCachedPtr = &TwinJournal::SetCachedPtr;
    hooks.setInstanceID = &TwinJournal::SetInstanceID;
    hooks.gcHandleNewPinned = &TwinJournal::NewPinned;
    hooks.gcHandleFree = &TwinJournal::Free;
    TwinJournal::Calls().clear();

    Object* object = NewObject<Probe>();
    object->SetCachedScriptingObject(nullptr); // no twin: nothing happens
    ScriptingObjectPtr twin = reinterpret_cast<ScriptingObjectPtr>(uintptr_t(7));
    object->SetCachedScriptingObject(twin);
    EXPECT_EQ(object->GetCachedScriptingObject(), twin);
    EXPECT_EQ(object->GetScriptGCHandle(), 1007u);
    DestroyOneObject(object);
    // The twin's back pointer is cleared while the handle still pins it, and only then is the
    // handle freed; in the other order the write could reach a moved or collected object. The
    // exact comparison also shows that setInstanceID is not called on this path.
    EXPECT_EQ(TwinJournal::Calls(), (std::vector<std::string>{"pin 7", "ptr 7 null", "free 1007"}));
}

TEST_F(ObjectTest, NamedObjectsKeepTheirNameStorageForAnEqualName)
{
    TestAsset* asset = NewObject<TestAsset>();
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Rock");
    const char* storage = asset->GetName();
    asset->SetName("Rock");
    // This compares addresses, not text: setting an equal name must not replace the storage, so a
    // pointer from GetName stays valid across it.
    EXPECT_EQ(asset->GetName(), storage);
    asset->SetName("Stone");
    EXPECT_STREQ(asset->GetName(), "Stone");
    // Wrapping one side in std::string makes the comparison go by text; two character pointers
    // would be compared as addresses.
    EXPECT_EQ(Object::ClassIDToString(asset->GetClassID()), std::string("TestAsset"));
    EXPECT_STREQ(asset->GetClassName(), "TestAsset");
}

TEST(ConstantString, CopiesShareOneCountedText)
{
    ConstantString a;
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.IsOwnedCopy());
    a.assign("Player", kMemString);
    EXPECT_TRUE(a.IsOwnedCopy());
    {
        ConstantString b(a);
        ConstantString c;
        c = b;
        // Equal addresses show that copy construction and copy assignment share the text instead
        // of duplicating it. When b and c go out of scope they give up their hold, and the text
        // must survive for a.
        EXPECT_EQ(b.c_str(), a.c_str());
        EXPECT_EQ(c.c_str(), a.c_str());
    }
    EXPECT_STREQ(a.c_str(), "Player");
    // The source lies inside the buffer being replaced, two characters in, so "Player" becomes
    // "ayer". The new text has to be copied before the old buffer is released.
    a.assign(a.c_str() + 2, kMemString); // from its own text
    EXPECT_STREQ(a.c_str(), "ayer");
    a.assign("", kMemString);
    EXPECT_FALSE(a.IsOwnedCopy());
}

TEST(ConstantString, ATextOfTheSameLengthHeldAloneIsOverwrittenInPlace)
{
    ConstantString a;
    a.assign("Player", kMemString);
    const char* storage = a.c_str();
    // "Chaser" has six characters like "Player", the label is the same and nobody else holds the
    // text, so the existing buffer is reused and its address stays.
    a.assign("Chaser", kMemString);
    EXPECT_EQ(a.c_str(), storage);
    EXPECT_STREQ(a.c_str(), "Chaser");
    // Shared, of another length or under another label: a new copy, and
    // the other holder keeps its text.
    ConstantString b(a);
    // "Runner" would fit the buffer too, but b still shares it; writing in place would change b's
    // text as well.
    a.assign("Runner", kMemString);
    EXPECT_NE(a.c_str(), storage);
    EXPECT_STREQ(b.c_str(), "Chaser");
    storage = a.c_str();
    a.assign("Run", kMemString);
    EXPECT_NE(a.c_str(), storage);
    storage = a.c_str();
    // "Jog" is as long as "Run" and a is the only holder, so the changed memory label alone forces
    // the new copy.
    a.assign("Jog", kMemDefault);
    EXPECT_NE(a.c_str(), storage);
    EXPECT_STREQ(a.c_str(), "Jog");
}

// Texts stand back to back, each closed by a zero. "Base" takes offsets 0 to 4, so "Transform"
// starts at 5, the offset the test expects.
const char kCommonBuffer[] = "Base\0Transform\0";
const char* FindInCommonBuffer(const char* text)
{
    // Steps from text to text by length plus one: 0, then 5, then 15. The array has 16 bytes with
    // the literal's own terminator, so the bound of 15 stops the walk before that last zero is
    // taken for an empty text.
    for (const char* s = kCommonBuffer; s < kCommonBuffer + sizeof(kCommonBuffer) - 1; s += std::strlen(s) + 1)
    {
        if (std::strcmp(s, text) == 0)
            return s;
    }
    return nullptr;
}

TEST(ConstantString, CommonStringsAreUsedAsTheyAre)
{
    SetConstantStringCommonStrings(kCommonBuffer, kCommonBuffer + sizeof(kCommonBuffer), &FindInCommonBuffer);
    {
        // The inner block destroys both strings before the common buffer is withdrawn below, so
        // none of them still points into it by then.
        ConstantString name;
        name.assign("Transform", kMemString);
        EXPECT_EQ(name.c_str(), kCommonBuffer + 5);
        EXPECT_FALSE(name.IsOwnedCopy());
        ConstantString copy(name);
        EXPECT_EQ(copy.c_str(), kCommonBuffer + 5);
        // Leaving a common text switches to an owned copy, and the common buffer itself must not
        // be released on the way.
        name.assign("Other", kMemString);
        EXPECT_TRUE(name.IsOwnedCopy());
    }
    SetConstantStringCommonStrings(nullptr, nullptr, nullptr);
}

TEST_F(ObjectTest, TypedReferencesRefuseObjectsOfAnotherClass)
{
    GameObject* gameObject = NewGameObject("Holder");
    PPtr<Transform> transform(gameObject->GetTransform());
    EXPECT_EQ(transform.Dereference(), gameObject->GetTransform());
    // The object exists, but it is a GameObject, so the typed reference answers null instead of a
    // wrongly cast pointer. The same ID through a reference to the base class resolves.
    PPtr<Transform> wrong = PPtr<Transform>::FromInstanceID(gameObject->GetInstanceID());
    EXPECT_EQ(wrong.Dereference(), nullptr);
    PPtr<Object> any = PPtr<Object>::FromInstanceID(gameObject->GetInstanceID());
    EXPECT_EQ(any.Dereference(), gameObject);
    EXPECT_TRUE(PPtr<GameObject>().IsNull());
}

// Notes the scene handle, the number of entries in queue 1 and the numeric mode. One queued asset
// and the loader mode for scene 100 give "scene 100 1 3".
void WokenScene(int sceneHandle, WakeAfterLoadQueue* queue, AwakeFromLoadMode mode)
{
    Note("scene " + std::to_string(sceneHandle) + " " + std::to_string(queue->GetQueue(1).size()) + " " +
         std::to_string(int(mode)));
}

TEST_F(ObjectTest, EngineCallbackListsFireWithTheirArguments)
{
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    EXPECT_EQ(&lists, &EngineCallbackLists::Get());
    lists.objectsDidWake.Register(&WokenScene);
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*NewObject<TestAsset>());
    lists.objectsDidWake.Invoke(100, &queue, kAwakeFromLoader);
    lists.objectsDidWake.Unregister(&WokenScene);
    // Invoked after the callback was taken out, so handle 101 must leave no trace in the journal.
    lists.objectsDidWake.Invoke(101, &queue, kAwakeFromLoader);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"scene 100 1 3"}));
}
} // namespace
