#pragma once
// The method cache of one script class, shared by every behaviour and script
// asset of that class and counted: the engine's message methods found once
// by name, checked, and kept in fixed slots (28 fixed ones, then one per
// registered message), with what kind of script the class is. The
// script-field serializer hangs its command cache on one word of it.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <atomic>
#include <cstdint>
#include <string>

struct SerializationCommandCache;
class Object;

enum ScriptMethodSlot : int
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4,
    kSlotMain = 5,
    kSlotOnRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableINTERNAL = 9,
    kSlotCoroutineStart = 10,
    kSlotCoroutineMain = 11,
    kSlotOnRenderImage = 12,
    kSlotOnDrawGizmos = 13,
    kSlotOnGUI = 14,
    kSlotOnValidate = 15,
    kSlotOnSerializeNetworkView = 16,
    kSlotOnNetworkInstantiate = 17,
    kSlotOnDestroy = 18,
    kSlotOnAudioFilterRead = 19,
    kSlotOnDidApplyAnimationProperties = 20,
    kSlotOnStateEnter = 21,
    kSlotOnStateMachineExit = 27,
    kFixedMethodSlotCount = 28,
};

// Script-type codes: what the class can be used as.
enum ScriptType : int
{
    kScriptTypeZelkorBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

struct ScriptMethodEntry
{
    ScriptingMethodPtr method = nullptr;
    uint8_t flags = 0;
};

struct ZelkorScriptCache
{
    std::atomic<int32_t> referenceCount{0};
    ScriptingClassPtr klass = nullptr;
    ScriptMethodEntry* methods = nullptr;
    int32_t methodCount = 0;
    int32_t scriptType = kScriptTypeNotInitialized;
    uint32_t keyHash = 0;
    bool isStateMachineBehaviour = false;
    bool isSharedBetweenAnimators = false;
    // The game object mask bits of the engine messages the class answers;
    // -1 until a behaviour of the class is first asked with the message
    // table up.
    std::atomic<int32_t> supportedMessages{-1};
    // Null until the first script-field transfer of an object of the class;
    // published once by compare-and-swap, never changed after. Freed with the
    // record through GetScriptFieldTransferHooks().freeCommandCache.
    std::atomic<SerializationCommandCache*> serializationCommandCache{nullptr};

    ScriptingMethodPtr Method(int slot) const
    {
        return slot >= 0 && slot < methodCount ? methods[slot].method : nullptr;
    }
};

// The class's shared cache, built on first use (a null class gives the
// cache of the missing class); the caller then takes a reference. context
// is the behaviour named in the set-up reports.
ZelkorScriptCache* GetOrBuildScriptCache(ScriptingClassPtr klass, Object* context);
// The same with the caller's reference taken; use it where another thread
// may release the class's last reference meanwhile.
ZelkorScriptCache* AcquireScriptCache(ScriptingClassPtr klass, Object* context);
void AddReference(ZelkorScriptCache* cache);
// The last user's release drops the cache (and the map's reference).
void ReleaseReference(ZelkorScriptCache* cache);
// The key hash of a class ("image:namespace:name", or "ClassNotFound").
uint32_t ScriptCacheKeyHash(ScriptingClassPtr klass);
// How many caches the map holds (tests).
size_t ScriptCacheCount();

std::string ScriptTypeErrorText(int scriptType, const char* className);
