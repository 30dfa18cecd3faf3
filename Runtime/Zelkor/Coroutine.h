#pragma once
// The native record of a running coroutine: resumed through the
// delayed-call manager, tied to its behaviour so that it stops with it, and
// counted (the start call, every pending resumption, the coroutine it waits
// for on behalf of its waiter).
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

class AsyncOperation;
class Object;

class ZelkorBehaviour;
struct Coroutine;

// The user data of an operation's completion and clean-up callbacks.
struct CoroutineOperationWait
{
    Coroutine* record;
};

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
    // The operation last yielded while not done, with a reference of its
    // own; kept until another is yielded or the record goes.
    AsyncOperation* operation = nullptr;
    // Set while that operation's completion callback is set for this record;
    // the wait holds one reference on the record.
    CoroutineOperationWait* operationWait = nullptr;

    bool IsInList() const { return inList; }

    static void Run(Coroutine* record);
    static void AddRef(Coroutine* record) { ++record->refCount; }
    static void Release(Coroutine* record);
    // The delayed-call clean-up of every pending resumption.
    static void ReleaseFromDelayedCall(void* record);
    // Leaves the list, forgets the behaviour, releases what waiting held.
    static void Stop(Coroutine* record);
    // Takes the completion callback back from the operation waited for and
    // drops the reference it held (nothing when not waiting).
    static void CancelOperationWait(Coroutine* record);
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
