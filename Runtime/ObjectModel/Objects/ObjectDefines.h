#pragma once
// Small shared definitions of the object model, light enough for any header.
#include <cstdint>

// The awake modes handed to Object::WakeAfterLoad.
enum AwakeFromLoadMode : int
{
    kAwakeMadeInCode = 0,
    kAwakeFromLoader = 3,
    kAwakeAfterClone = 4,
    kAwakeFromActivation = 8,
};

// How Produce enters a new object into the instance-ID map.
enum ObjectCreationMode : int
{
    kCreateObjectInsertLocked = 0,  // inserted under the object lock
    kCreateObjectCallerInserts = 1, // the caller (the persistent manager) inserts later
    kCreateObjectCallerHoldsLock = 2,
};

// Why a component stops being active in the hierarchy.
enum DeactivateOperation : int
{
    kDeactivateGameObject = 0, // SetActive(false) or a change of parent
    kDeactivateDestroyingComponent = 1,
    kDeactivateDestroyingGameObject = 2,
};

// The script-side twin of an engine object lives in the script runtime; the
// engine only passes it around.
class ScriptingObject;
using ScriptingObjectPtr = ScriptingObject*;
// A strong, pinned collector handle; 0 is none.
using ZelkorGCHandle = uintptr_t; // the runtime's handle is a pointer-sized word
// A native object (not an engine object) that keeps one script object alive
// through a handle; the script object's first field holds the holder's
// address, cleared by the owner when it goes away.
struct TrackedScriptHolder
{
    ZelkorGCHandle handle = 0;
};

// Class IDs that the object model itself refers to.
constexpr int kClassIDObject = 0;
constexpr int kClassIDGameObject = 1;
constexpr int kClassIDComponent = 2;
constexpr int kClassIDTransform = 4;
constexpr int kClassIDGameManager = 9;
constexpr int kClassIDEditorExtension = 18;
constexpr int kClassIDNamedObject = 130;
// The script behaviour; its class lives with the script bridge, which the
// loading and destruction code may not include.
constexpr int kClassIDZelkorBehaviour = 114;
constexpr int kClassIDRectTransform = 224;
