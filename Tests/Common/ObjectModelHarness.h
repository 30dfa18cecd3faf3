#pragma once
// Brings the object model up and down the way engine start-up and clean-up
// do, for tests and benchmarks (no test framework in here).
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializationClasses.h"

#include <vector>

// A class registered besides the engine's list.
struct ExtraClass
{
    int classID;
    ClassRegistrationFunction registration;
    ClassCallback initialize = nullptr;
    ClassCallback cleanup = nullptr;
};

template <class T> ExtraClass ClassOf(ClassCallback initialize = nullptr, ClassCallback cleanup = nullptr)
{
    return ExtraClass{T::kClassID, &T::RegisterClassWithBases, initialize, cleanup};
}

// The engine's start-up order: the object model's, the serialization's and
// the player's classes, registration and derivation matrix, message IDs,
// the manager table's class IDs, class initialisation, then the message
// table.
inline void BringUpObjectModel(const std::vector<ExtraClass>& extra = {})
{
    InitializeObjectSystem();
    RegisterObjectModelClasses();
    RegisterSerializationClasses();
    RegisterPlayerClasses();
    for (const ExtraClass& entry : extra)
        RegisterClassInitCallbacks(entry.classID, entry.registration, entry.initialize, nullptr, entry.cleanup);
    RegisterAllClasses();
    MessageHandler::Create();
    InitializeManagerClassIDs();
    CallInitializeClassCallbacks();
    CallPostInitializeClassCallbacks();
    MessageHandler::BuildTable();
    CreatePersistentManager();
}

// Destroys whatever objects are left, then shuts the object model down.
inline void TearDownObjectModel()
{
    // By ID: destroying one object may destroy others (the delayed-call
    // manager's clearing does). Components first: their clean-up may still
    // reach their game object, and through it its transform, which goes
    // after the other components.
    for (int pass = 0; pass < 3; ++pass)
    {
        dynamic_array<int> remaining;
        Object::FindObjectIDsOfType(pass < 2 ? kClassIDComponent : kClassIDObject, remaining, false);
        ObjectCreationLock lock;
        for (int instanceID : remaining)
        {
            Object* object = FindLiveObject(instanceID);
            if (pass == 0 && object != nullptr && object->IsDerivedFromClass(kClassIDTransform))
                continue;
            DestroyObjectLocked(object);
        }
    }
    DestroyPersistentManager();
    CallCleanupClassCallbacks();
    CleanupObjectSystem();
    ResetScriptBridgeHooks();
}
