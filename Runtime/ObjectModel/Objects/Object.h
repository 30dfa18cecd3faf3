#pragma once
// The root of every engine object that can be saved, loaded or referenced:
// the object header, instance IDs and the instance-ID map, the object lock,
// destruction, event listeners, the script-side twin, and the class
// registry's queries (ClassRegistry.h has the registration and Produce).
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/ObjectModel/Objects/TransferEntryPoints.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class T, size_t Alignment> class dynamic_array;

class Object;

// A listener on one object: called with its user data, the object and the
// event code (2: the object is about to be destroyed).
using ObjectEventCallback = void (*)(void* userData, Object* object, int eventCode);
constexpr int kObjectWillBeDestroyedEvent = 2;

// Factories get the memory label and the creation mode and return a
// constructed object.
using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);

struct ClassRecord
{
    const ClassRecord* base;
    ObjectFactory factory; // null for abstract classes
    int classID;
    const char* name;
    size_t instanceSize;
    bool isAbstract;
};

class Object
{
public:
    static constexpr int kClassID = kClassIDObject;
    static constexpr const char* kClassName = "Object";
    static constexpr const char* kPPtrTypeName = "PPtr<Object>";
    static void RegisterClassWithBases();

    // Packed flag word: label, marker bits, hide flags, persistent, class ID.
    static constexpr uint32_t kMemLabelBits = 12;
    static constexpr uint32_t kMemLabelMask = 0xFFFu;
    static constexpr uint32_t kMarkerShift = 12;
    static constexpr uint32_t kMarkerMask = 0x3u << kMarkerShift;
    static constexpr uint32_t kHideFlagsShift = 14;
    static constexpr uint32_t kHideFlagsMask = 0x3Fu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kClassIDShift = 21;
    static constexpr uint32_t kClassIDMask = 0x7FFu << kClassIDShift;

    Object(MemoryLabel label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual interface; the slot order is part of the design.
    virtual ~Object();
    // Last clean-up on the main thread before destruction.
    virtual void MainThreadCleanup() {}
    virtual void WakeAfterLoad(AwakeFromLoadMode mode) { (void)mode; }
    // After reading, possibly on the loading thread, before WakeAfterLoad.
    virtual void WakeAfterLoadThreaded() {}
    // Repairs after loading.
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    // Reset for a world that is not playing.
    virtual void EditorReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    // Textures, meshes, asset bundles, preload data and the tag manager
    // answer true: their references need no further walk.
    virtual bool IsDependencyLeaf() const { return false; }
    // Stores the low six bits.
    virtual void SetHideFlags(int flags);
    virtual int64_t GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassIDVirtual() const { return kClassID; }
    virtual void SetCachedScriptingObject(ScriptingObjectPtr object);
    // Only the script behaviour answers true: its type tree depends on the
    // instance's script.
    virtual bool HasInstanceDependentTypeTree() const { return false; }
    // One entry per transfer kind; each applies the class's transfer routine.
    virtual void VirtualTransfer(StreamWriteTransfer& transfer);
    virtual void VirtualTransfer(StreamReadTransfer& transfer);
    virtual void VirtualTransfer(PPtrRemapTransfer& transfer);
    virtual void VirtualTransfer(TypeTreeTransfer& transfer);
    virtual void VirtualTransfer(SwappedStreamReadTransfer& transfer);
    virtual void VirtualTransfer(TypeCheckedReadTransfer& transfer);
    virtual void ReservedHook() {}

    int GetInstanceID() const { return m_InstanceID; }
    // The class ID cached in the flag word: type tests need no virtual call.
    int GetClassID() const { return int((m_Flags & kClassIDMask) >> kClassIDShift); }
    MemoryLabel GetMemoryLabel() const { return MemoryLabel(m_Flags & kMemLabelMask); }
    int GetHideFlags() const { return int((m_Flags & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    // Two bits other subsystems keep for their own bookkeeping.
    int GetMarkerBits() const { return int((m_Flags & kMarkerMask) >> kMarkerShift); }
    void SetMarkerBits(int bits);
    uint32_t GetFlagWord() const { return m_Flags; }
    // Writes GetClassIDVirtual into the flag word.
    void CacheClassID();

    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    ZelkorGCHandle GetScriptGCHandle() const { return m_ScriptGCHandle; }

    // Type test through the derivation matrix.
    bool IsDerivedFromClass(int baseClassID) const { return IsDerivedFrom(GetClassID(), baseClassID); }
    const char* GetClassName() const { return ClassIDToString(GetClassID()); }

    // Instance IDs. Run-time IDs count down from -12 in steps of 2.
    static Object* AllocateInstanceID(Object* object);
    // Inserts without locking and without refreshing the class ID.
    static void InsertIntoIDMap(Object* object);
    // The same under the object lock.
    static void InsertIntoIDMapLocked(Object* object);
    // Refreshes the cached class ID, then inserts (no lock).
    static void CacheClassIDAndInsertIntoIDMap(Object* object);
    // After start-up has loaded the global managers: run-time IDs continue
    // below -10000.
    static void AdjustRuntimeInstanceIDCounter();
    // The next run-time ID without taking the lock (the caller holds it).
    static int TakeNextRuntimeInstanceIDUnlocked();
    // For Produce and the persistent manager: gives the object its ID and
    // caches its class ID; the map is the caller's business.
    void SetInstanceID(int instanceID);

    // Destruction steps: listeners (code 2), unmapping, MainThreadCleanup,
    // instance ID 0, the twin unlinked.
    static void PrepareForDestruction(Object* object);

    // Events.
    static void AddEvent(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEvent(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const Object* object, ObjectEventCallback callback, void* userData);
    static void InvokeEvent(Object* object, int eventCode);

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const char* name, size_t instanceSize,
                              ObjectFactory factory, bool isAbstract);
    static const ClassRecord* FindClassRecord(int classID);
    static const char* ClassIDToString(int classID);
    static int StringToClassID(const char* name);
    static int GetSuperClassID(int classID);
    static bool IsDerivedFrom(int derivedClassID, int baseClassID);
    static void FindAllDerivedClasses(int baseClassID, dynamic_array<int, alignof(int)>& result, bool onlyNonAbstract);
    static void FindObjectsOfType(int classID, dynamic_array<Object*, alignof(Object*)>& result, bool sorted);
    static void FindObjectIDsOfType(int classID, dynamic_array<int, alignof(int)>& result, bool sorted);

    // A listener entry, from the "EventManager" pool.
    struct EventEntry;

    // The transfer routine: Object stores no fields. A class with fields
    // declares its own (public) and runs Super's first (TransferEntryPoints.h).
    template <class TransferFunction> void Transfer(TransferFunction&) {}

protected:
    void SetHideFlagsBits(int flags);

private:
    int m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventIndex;
    ZelkorGCHandle m_ScriptGCHandle;
    ScriptingObjectPtr m_CachedScriptingObject;
};

// Lookups. A lookup goes to the map first and only then to the persistent
// manager, so run-time objects are never loaded.
Object* InstanceIDToObject(int instanceID);
// With fromLoadingThread set: the map under the object lock, else the object
// the loading thread produced but has not integrated yet; never loads.
Object* InstanceIDToObjectThreadSafe(int instanceID, bool fromLoadingThread);
// The map entry under the object lock; never loads.
Object* FindLiveObject(int instanceID);
bool IsObjectAvailable(int instanceID);
// Replaces by 0 every ID that names an object in the map.
void FilterLoadedInstanceIDs(int* instanceIDs, size_t count);

// The object lock: recursive, serialises ID allocation, the instance-ID map
// and destruction between the main, loading and batch-deletion threads.
void LockObjectCreation();
void UnlockObjectCreation();
class ObjectCreationLock
{
public:
    ObjectCreationLock() { LockObjectCreation(); }
    ~ObjectCreationLock() { UnlockObjectCreation(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

// Destruction paths.
void DestroyOneObject(Object* object);
// The caller holds the object lock.
void DestroyObjectLocked(Object* object);
void DestroyObjectByID(int instanceID);
// Only the destructor and the release of the memory: for objects already
// unregistered.
void DeleteObjectMemory(Object* object);

void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
// The world is always playing in the player.
inline bool IsPlayerSimulating()
{
    return true;
}

// The object system's start-up and clean-up work (instance-ID map, class
// registry tables, the event-listener pool); the start-up callback table
// runs them, tests call them directly.
void InitializeObjectSystem();
void CleanupObjectSystem();

// Holds one temporary allocation for a scope.
class TempMemoryHolder
{
public:
    explicit TempMemoryHolder(void* pointer = nullptr) : m_Pointer(pointer) {}
    ~TempMemoryHolder();
    TempMemoryHolder(const TempMemoryHolder&) = delete;
    TempMemoryHolder& operator=(const TempMemoryHolder&) = delete;
    void* Get() const { return m_Pointer; }

private:
    void* m_Pointer;
};

// Class definitions. Inside a class derived from Object:
//   ORVEX_OBJECT_CLASS(GameObject, EditorExtension, 1)
// or ORVEX_ABSTRACT_OBJECT_CLASS for classes that cannot be produced. The
// base's (MemoryLabel, ObjectCreationMode) constructor comes with the macro.
void* AllocateObjectMemory(size_t size, size_t alignment, MemoryLabel label);

template <class T> Object* ConstructObjectOfClass(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateObjectMemory(sizeof(T), alignof(T), label);
    return memory != nullptr ? new (memory) T(label, mode) : nullptr;
}

// Registers the base chain first, so no class ever registers without its
// base record.
template <class T, bool IsAbstract> void RegisterClassWithBasesOf()
{
    if (Object::FindClassRecord(T::Super::kClassID) == nullptr)
        T::Super::RegisterClassWithBases();
    ObjectFactory factory = nullptr;
    if constexpr (!IsAbstract)
        factory = &ConstructObjectOfClass<T>;
    Object::RegisterClass(T::kClassID, T::Super::kClassID, T::kClassName, sizeof(T), factory, IsAbstract);
}

#define ORVEX_OBJECT_CLASS_COMMON(ClassName, BaseName, ID, IsAbstract)                                                 \
public:                                                                                                                \
    using Super = BaseName;                                                                                            \
    using Super::Super;                                                                                                \
    static constexpr int kClassID = ID;                                                                                \
    static constexpr const char* kClassName = #ClassName;                                                              \
    static constexpr const char* kPPtrTypeName = "PPtr<" #ClassName ">";                                               \
    static void RegisterClassWithBases()                                                                               \
    {                                                                                                                  \
        RegisterClassWithBasesOf<ClassName, IsAbstract>();                                                             \
    }                                                                                                                  \
    int GetClassIDVirtual() const override                                                                             \
    {                                                                                                                  \
        return kClassID;                                                                                               \
    }                                                                                                                  \
    ORVEX_OBJECT_TRANSFER_ENTRY_POINTS()

#define ORVEX_OBJECT_CLASS(ClassName, BaseName, ID) ORVEX_OBJECT_CLASS_COMMON(ClassName, BaseName, ID, false)
#define ORVEX_ABSTRACT_OBJECT_CLASS(ClassName, BaseName, ID) ORVEX_OBJECT_CLASS_COMMON(ClassName, BaseName, ID, true)
