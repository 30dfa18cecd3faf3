#pragma once
// The native record of a running coroutine: resumed through the
// delayed-call manager, tied to its behaviour so that it stops with it, and
// counted (the start call, every pending resumption, the coroutine it waits
// for on behalf of its waiter).
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

class Object;

class ZelkorBehaviour;

struct Coroutine
{
    Coroutine* previous = nullptr;
    Coroutine* next = nullptr;
    ScriptingObjectPtr enumerator = nullptr;
    ZelkorGCHandle handle = 0;
    ScriptingMethodPtr method = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    ZelkorBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    bool isReferencedByScript = false;
    bool isDone = false;
    bool inList = false;
    Coroutine* waiter = nullptr;
    Coroutine* waitingFor = nullptr;

    bool IsInList() const { return inList; }

    static void Run(Coroutine* record);
    static void AddRef(Coroutine* record) { ++record->refCount; }
    static void Release(Coroutine* record);
    // The delayed-call clean-up of every pending resumption.
    static void ReleaseFromDelayedCall(void* record);
    // Leaves the list, forgets the behaviour, releases what waiting held.
    static void Stop(Coroutine* record);
};

// The script-side handle's finalizer; frees a record no one else holds.
void ReleaseCoroutineFromScript(Coroutine* record);
// The record of a script Coroutine handle (its first field); null for null.
Coroutine* CoroutineFromScript(ScriptingObjectPtr handle);
// A script Coroutine handle carrying the record; null for null.
ScriptingObjectPtr WrapCoroutine(Coroutine* record);
// The delayed callback of coroutine resumptions (for matching).
void ResumeCoroutine(Object* behaviour, void* record);
// Membership of the behaviour's list of running coroutines.
void LinkCoroutine(ZelkorBehaviour& behaviour, Coroutine& record);
void UnlinkCoroutine(Coroutine& record);
