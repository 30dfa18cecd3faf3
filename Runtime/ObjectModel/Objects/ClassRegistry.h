#pragma once
// Start-up registration of the engine classes and creation by class ID.
// Queries on the registry are Object's statics (Object.h).
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

class Object;

using ClassRegistrationFunction = void (*)();
using ClassCallback = void (*)();

// Class slots of this build: one more than the highest class ID (320). A
// build that registers a higher ID gets more slots.
constexpr int kClassSlotCountOfThisBuild = 321;

// Stores a class's registration function and its initialisation,
// post-initialisation and clean-up callbacks (any may be null). An entry
// that already held a function is reported and overwritten.
void RegisterClassInitCallbacks(int classID, ClassRegistrationFunction registration, ClassCallback initialize,
                                ClassCallback postInitialize, ClassCallback cleanup);

// One line of a subsystem's class registration function: the class's
// registration and its three callbacks (nulls for none).
#define ORVEX_CLASS_ENTRY(ClassName, Initialize, PostInitialize, Cleanup)                                              \
    RegisterClassInitCallbacks(ClassName::kClassID, &ClassName::RegisterClassWithBases, Initialize, PostInitialize,    \
                               Cleanup)

// The object model's classes. Every subsystem library with classes has a
// function like it in its own folder; start-up calls them, lowest subsystem
// first, before RegisterAllClasses.
void RegisterObjectModelClasses();

// Runs every registration function in class-ID order, then builds the
// derivation matrix.
void RegisterAllClasses();
void CallInitializeClassCallbacks();
void CallPostInitializeClassCallbacks();
// Runs the clean-up callbacks, then drops the table.
void CallCleanupClassCallbacks();

// The class-slot count the derivation matrix was built with (0 before).
int GetClassSlotCount();

// A new object of the class: null for an unknown class, an abstract one or
// a failed allocation. Instance ID 0 takes the next run-time ID. The object
// is neither reset nor woken.
Object* Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode);

// Registry tables; part of the object system's start-up and clean-up.
void CreateClassRegistryTables();
void DestroyClassRegistryTables();
