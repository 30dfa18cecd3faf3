/*
 * Drives script enumerators as coroutines, one MoveNext at a time, and parks each record until the
 * thing it yielded is over. A start makes a record, links it to its behaviour and runs the first
 * step at once; Step calls MoveNext, and HandleYield turns the yielded value into a delayed call,
 * a download or operation callback, or a link to another coroutine. Whatever will resume a record
 * holds one reference on it, so a record that nothing will resume falls to zero and is cleaned up.
 * Stopping takes those pending resumptions back first and then detaches the record from its
 * behaviour.
 */
#include "Runtime/Zelkor/Coroutine.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"

#include <cstring>
#include <vector>

namespace
{
ScriptingFieldPtr FirstField(ScriptingClassPtr klass)
{
    // A null iterator makes the lookup start at the first field, and the iterator is then dropped.
    // Callers therefore rely on the native value being declared first in the script class.
    void* iterator = nullptr;
    return klass ? zelkor_class_get_fields(klass, &iterator) : nullptr;
}

ScriptingMethodPtr EnumeratorMethod(const char* name)
{
    // This is the interface's own declaration; CreateCoroutine still has to resolve it against the
    // enumerator object to get a method it can invoke.
    return zelkor_class_get_method_from_name(EnumeratorInterfaceClass(), name, 0, 0);
}

// Matcher for stopping by name. A record started from a bare enumerator has no method and so
// matches no name.
bool MethodNamed(void* userData, void* name)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    return record->method && std::strcmp(zelkor_method_get_name(record->method), static_cast<const char*>(name)) == 0;
}

// Compares object identity, not content: two enumerators made by the same script method are
// different coroutines here.
bool RunsEnumerator(void* userData, void* enumerator)
{
    return static_cast<Coroutine*>(userData)->enumerator == enumerator;
}

bool IsRecord(void* userData, void* record)
{
    return userData == record;
}

// Parks the record in the delayed-call manager. The reference added here is dropped by
// ReleaseFromDelayedCall, the clean-up passed along with the call. Without a manager nothing is
// queued and no reference is taken, so the coroutine ends when its caller lets go.
void Schedule(Coroutine* record, float delay, int mode)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
        return;
    Coroutine::AddRef(record);
    delayed->Schedule(&ResumeCoroutine, record->behaviour->GetInstanceID(), delay, record, 0.0f,
                      &Coroutine::ReleaseFromDelayedCall, mode);
}

// The completion callback of an operation a coroutine waits for: the step
// runs at once, inside the operation's completion. Whoever completes an
// operation holds a reference to it meanwhile (the preload queue does), so
// a step that yields another operation may drop the record's.
void ResumeFromOperation(Object* behaviour, void* userData)
{
    CoroutineOperationWait* wait = static_cast<CoroutineOperationWait*>(userData);
    Coroutine* record = wait->record;
    // A wait that is no longer the record's current one has been cancelled or replaced and must
    // not step it.
    if (record->operationWait != wait)
        return;
    // Cleared before the step, because the step may store a new wait in this field, and because a
    // stop made from inside the step must not delete the wait that ReleaseOperationWait is still
    // going to delete.
    record->operationWait = nullptr;
    ResumeCoroutine(behaviour, record);
}

// After the completion callback, or in its place when the operation cancels
// it or its behaviour is gone: the wait and its reference go. The step run
// by the completion may have begun a wait of its own meanwhile.
void ReleaseOperationWait(void* userData, int)
{
    CoroutineOperationWait* wait = static_cast<CoroutineOperationWait*>(userData);
    // The record is read out before the wait is deleted, and released last since that may free it.
    Coroutine* record = wait->record;
    if (record->operationWait == wait)
        record->operationWait = nullptr;
    delete wait;
    Coroutine::Release(record);
}

void WaitForOperation(Coroutine* record, AsyncOperation* operation)
{
    // A done operation, or one without a native side, goes on next frame.
    if (operation == nullptr || operation->IsDone())
    {
        Schedule(record, 0.0f, kModeDynamicFrame | kModeNotBeforeNextFrame);
        return;
    }
    // An operation has room for one completion callback. Setting a second would displace the first
    // coroutine's wait, so the later one is logged and simply goes on next frame.
    if (operation->HasCompletionCallback())
    {
        LogError(
            "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation "
            "can only be yielded once.",
            record->behaviour);
        Schedule(record, 0.0f, kModeDynamicFrame | kModeNotBeforeNextFrame);
        return;
    }
    // The new operation is retained before the old one is released: if both are the same object,
    // the other order could drop its last reference in between.
    operation->Retain();
    if (record->operation != nullptr)
        record->operation->Release();
    record->operation = operation;
    // This reference belongs to the wait. It is dropped once, either by ReleaseOperationWait or by
    // CancelOperationWait, whichever deletes the wait.
    Coroutine::AddRef(record);
    record->operationWait = new CoroutineOperationWait{record};
    operation->SetCompletionCallback(&ResumeFromOperation, record->behaviour, record->operationWait,
                                     &ReleaseOperationWait);
}

// What a step leaves to do at once: the next record to step, and whether
// that step runs on a reference the waiting held (dropped after it).
struct NextStep
{
    Coroutine* record = nullptr;
    bool dropWaitingReference = false;
};

// Reads the enumerator's current value and arranges the next resumption from its class. An empty
// result means that there is nothing to step now: either a resumption is pending, or none was
// arranged and the record ends as its remaining references go. An exception from the getter takes
// the second way.
NextStep HandleYield(Coroutine* record)
{
    ScriptingInvocationNoArgs current(record->current);
    current.object = record->enumerator;
    current.logContext = record->behaviour;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = current.Invoke(&exception);
    if (exception)
        return {};
    if (value == nullptr)
    {
        Schedule(record, 0.0f, kModeDynamicFrame | kModeNotBeforeNextFrame);
        return {};
    }
    // Looked up once per process: the runtime's classes never change.
    static ScriptingClassPtr const s_WaitForSeconds = EngineScriptClass("WaitForSeconds");
    static ScriptingClassPtr const s_WaitForFixedUpdate = EngineScriptClass("WaitForFixedUpdate");
    static ScriptingClassPtr const s_WaitForEndOfFrame = EngineScriptClass("WaitForEndOfFrame");
    static ScriptingClassPtr const s_Coroutine = EngineScriptClass("Coroutine");
    static ScriptingClassPtr const s_Download = EngineScriptClass("WWW");
    static ScriptingClassPtr const s_Operation = EngineScriptClass("AsyncOperation");
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);
    if (IsSubclassOrSame(klass, s_WaitForSeconds))
    {
        // Stays 0 if the class has no field to read, which makes the wait end on the next frame.
        float seconds = 0.0f;
        if (ScriptingFieldPtr field = FirstField(klass))
            zelkor_field_get_value(ToZelkor(value), field, &seconds);
        Schedule(record, seconds, kModeDynamicFrame | kModeNotBeforeNextFrame);
    }
    else if (IsSubclassOrSame(klass, s_WaitForFixedUpdate))
        Schedule(record, 0.0f, kModeFixedStep);
    else if (IsSubclassOrSame(klass, s_WaitForEndOfFrame))
        Schedule(record, -1.0f, kModeEndOfFrame);
    else if (IsSubclassOrSame(klass, s_Coroutine))
    {
        // Waiting for a finished coroutine costs no frame: the same record goes back to Run and is
        // stepped again at once. No waiting reference was taken for it, hence false.
        Coroutine* awaited = CoroutineFromScript(value);
        if (awaited == nullptr || awaited->isDone)
            return {record, false};
        if (awaited->waiter)
        {
            LogScriptLog(
                "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for "
                "another coroutine!",
                record->behaviour);
            return {};
        }
        // The two records point at each other, but only the waiter is counted. Whichever side goes
        // first has to clear the other's pointer, as Step, Stop and Release do.
        awaited->waiter = record;
        record->waitingFor = awaited;
        Coroutine::AddRef(record);
    }
    else if (IsSubclassOrSame(klass, s_Download))
    {
        // Without a native download nothing is scheduled.
        void* native = nullptr;
        if (ScriptingFieldPtr field = FirstField(klass))
            zelkor_field_get_value(ToZelkor(value), field, &native);
        if (native != nullptr)
        {
            // Taken before the call, so the count already covers the clean-up whenever that runs.
            Coroutine::AddRef(record);
            WWW::CallWhenDone(static_cast<WWW*>(native), &ResumeCoroutine, record->behaviour, record,
                              &Coroutine::ReleaseFromDelayedCall);
        }
    }
    else if (IsSubclassOrSame(klass, s_Operation))
    {
        // The native pointer is the base class's one field: a request class
        // derived from it has fields of its own.
        void* native = nullptr;
        if (ScriptingFieldPtr field = FirstField(s_Operation))
            zelkor_field_get_value(ToZelkor(value), field, &native);
        WaitForOperation(record, static_cast<AsyncOperation*>(native));
    }
    else
        Schedule(record, 0.0f, kModeDynamicFrame | kModeNotBeforeNextFrame);
    return {};
}

// Runs MoveNext once and decides what follows. The script may stop this very coroutine during the
// call, so the record is held across it and its state is looked at again afterwards.
NextStep Step(Coroutine* record)
{
    Coroutine::AddRef(record);
    ScriptingInvocationNoArgs moveNext(record->moveNext);
    moveNext.object = record->enumerator;
    moveNext.logContext = record->behaviour;
    ScriptingExceptionPtr exception = nullptr;
    const bool more = moveNext.InvokeBooleanUnboxed(&exception);
    // Must be read before the release below. A count of 1 means that this hold is the last one
    // left, so the release cleans the record up and nothing after it may touch the record.
    const bool stopped = record->refCount == 1;
    Coroutine::Release(record);
    if (stopped || exception)
        return {};
    if (!more)
    {
        // At a normal end the waiter is unlinked on both sides and handed to Run together with the
        // reference its waiting held. A waiter that has lost its behaviour is not stepped, so that
        // reference is dropped here.
        Coroutine* waiter = record->waiter;
        if (waiter == nullptr)
            return {};
        record->waiter = nullptr;
        waiter->waitingFor = nullptr;
        if (waiter->behaviour)
            return {waiter, true};
        Coroutine::Release(waiter);
        return {};
    }
    // Stop clears the behaviour, so a record stopped during MoveNext but still held elsewhere does
    // not get a new wait.
    if (record->behaviour)
        return HandleYield(record);
    return {};
}
} // namespace

void LinkCoroutine(ZelkorBehaviour& behaviour, Coroutine& record)
{
    // Appended at the end, so the list keeps starting order.
    record.next = nullptr;
    record.previous = nullptr;
    if (Coroutine* at = behaviour.m_Coroutines)
    {
        while (at->next)
            at = at->next;
        at->next = &record;
        record.previous = at;
    }
    else
        behaviour.m_Coroutines = &record;
    record.inList = true;
}

// Does nothing for a record that is not linked, since Stop and the final Release both call it for
// the same record. Removing the head needs the behaviour pointer, so this has to run before that
// pointer is cleared.
void UnlinkCoroutine(Coroutine& record)
{
    if (!record.inList)
        return;
    if (record.previous)
        record.previous->next = record.next;
    else if (record.behaviour && record.behaviour->m_Coroutines == &record)
        record.behaviour->m_Coroutines = record.next;
    if (record.next)
        record.next->previous = record.previous;
    record.previous = record.next = nullptr;
    record.inList = false;
}

// Steps run at once (an awaited coroutine already done, the waiter of one
// that finished) follow in a loop, not by recursion along the chain.
void Coroutine::Run(Coroutine* record)
{
    NextStep next{record, false};
    while (next.record)
    {
        Coroutine* stepped = next.record;
        const bool drop = next.dropWaitingReference;
        next = Step(stepped);
        // Dropped only after the step, so that a new wait can take its own reference first.
        // Example: a waiter with count 1 is stepped and yields null; Schedule raises it to 2 and
        // this brings it back to 1. Had it finished instead, this would take it to 0.
        if (drop)
            Release(stepped);
    }
}

// Drops one reference and, at zero, takes the record apart. A waiter still set at that point means
// the record went without a normal end, by a stop or an exception. The waiter is then not resumed
// but loses its waiting reference, and the loop goes on with it, so a whole chain of waiters can
// end in one call.
void Coroutine::Release(Coroutine* record)
{
    while (record && --record->refCount <= 0)
    {
        record->isDone = true;
        Coroutine* waiter = record->waiter;
        record->waiter = nullptr;
        if (waiter)
            waiter->waitingFor = nullptr;
        if (record->waitingFor)
        {
            record->waitingFor->waiter = nullptr;
            record->waitingFor = nullptr;
        }
        UnlinkCoroutine(*record);
        // No wait is pending at zero (it holds a reference): only the held
        // operation is left to let go.
        if (record->operation != nullptr)
        {
            record->operation->Release();
            record->operation = nullptr;
        }
        zelkor_gchandle_free(record->handle);
        record->handle = 0;
        record->enumerator = nullptr;
        // With a script handle outstanding the record stays, at count 0 and marked done, so that
        // yielding the handle later still finds it. ReleaseCoroutineFromScript deletes it then.
        if (!record->isReferencedByScript)
            delete record;
        // The waiter's reference this one held goes too.
        record = waiter;
    }
}

void Coroutine::ReleaseFromDelayedCall(void* record)
{
    Release(static_cast<Coroutine*>(record));
}

// Does not take back a queued delayed call or drop its reference; the behaviour's stop methods
// cancel those first. The caller must not use the record afterwards unless it holds a reference,
// because the release here may be the last.
void Coroutine::Stop(Coroutine* record)
{
    UnlinkCoroutine(*record);
    record->behaviour = nullptr;
    if (Coroutine* awaited = record->waitingFor)
    {
        awaited->waiter = nullptr;
        record->waitingFor = nullptr;
        Release(record);
    }
    else
        CancelOperationWait(record);
}

void Coroutine::CancelOperationWait(Coroutine* record)
{
    CoroutineOperationWait* wait = record->operationWait;
    if (wait == nullptr)
        return;
    // Taken back without its clean-up, which is done here instead.
    record->operationWait = nullptr;
    // The operation pointer is set whenever a wait is: WaitForOperation stores both, and the
    // operation is replaced only there or let go at count zero.
    record->operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    delete wait;
    Release(record);
}

void ResumeCoroutine(Object* behaviour, void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    // A stopped record has no behaviour, so a resumption that still arrives for it ends here
    // instead of stepping the enumerator.
    if (record->behaviour != behaviour)
    {
        LogError("Coroutine continue failure", behaviour);
        return;
    }
    Coroutine::Run(record);
}

void ReleaseCoroutineFromScript(Coroutine* record)
{
    if (record == nullptr || !record->isReferencedByScript)
        return;
    // While references remain, only the flag is cleared and the last Release deletes the record.
    // At zero, Release has already run and left the record for this call.
    if (record->refCount > 0)
    {
        record->isReferencedByScript = false;
        return;
    }
    if (record->IsInList())
    {
        // Never freed while linked: the list would keep a dangling record.
        LogError("coroutine->IsInList()");
        UnlinkCoroutine(*record);
    }
    delete record;
}

Coroutine* CoroutineFromScript(ScriptingObjectPtr handle)
{
    if (handle == nullptr)
        return nullptr;
    ScriptingFieldPtr field = FirstField(ScriptingObjectGetClass(handle));
    if (field == nullptr)
        return nullptr;
    void* pointer = nullptr;
    zelkor_field_get_value(ToZelkor(handle), field, &pointer);
    return static_cast<Coroutine*>(pointer);
}

ScriptingObjectPtr WrapCoroutine(Coroutine* record)
{
    if (record == nullptr)
        return nullptr;
    ScriptingClassPtr klass = EngineScriptClass("Coroutine");
    ScriptingFieldPtr field = FirstField(klass);
    ScriptingObjectPtr handle = field ? ScriptingObjectNew(klass) : nullptr;
    if (handle == nullptr)
        return nullptr;
    // The setter takes the address of the value to store, hence the local copy of the pointer.
    void* pointer = record;
    zelkor_field_set_value(ToZelkor(handle), field, &pointer);
    // Set only once a handle exists. Otherwise Release would leave the record for a finalizer that
    // never comes.
    record->isReferencedByScript = true;
    return handle;
}

// ---- The behaviour's side --------------------------------------------------

Coroutine* ZelkorBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    ScriptingMethodPtr moveNext = zelkor_object_get_virtual_method(ToZelkor(enumerator), EnumeratorMethod("MoveNext"));
    ScriptingMethodPtr current =
        zelkor_object_get_virtual_method(ToZelkor(enumerator), EnumeratorMethod("get_Current"));
    if (moveNext == nullptr || current == nullptr)
    {
        if (method)
            LogScriptLog(std::string("Coroutine '") + zelkor_method_get_name(method) + "' couldn't be started!", this);
        else
            LogScriptLog("Coroutine couldn't be started!", this);
        return nullptr;
    }
    Coroutine* record = new Coroutine;
    record->refCount = 1;
    record->enumerator = enumerator;
    // The collector does not see the raw pointer in the record; this handle keeps the enumerator
    // alive until Release frees it.
    record->handle = zelkor_gchandle_new(ToZelkor(enumerator), true);
    record->method = method;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = this;
    LinkCoroutine(*this, *record);
    Coroutine::Run(record);
    // Read before the release, which may free the record. A first step that yields null leaves 1
    // from the creation and 1 from Schedule, so 2: pending, and 1 remains. A first step that
    // finishes leaves 1, and the release ends the record.
    const bool pending = record->refCount > 1;
    Coroutine::Release(record);
    return pending ? record : nullptr;
}

ScriptingObjectPtr ZelkorBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!GameObjectActive())
    {
        char text[1024];
        std::snprintf(text, sizeof(text),
                      "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                      GetName());
        LogError(text, this);
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(GetClass(), name, -1, kFindInstanceOnly);
    if (method == nullptr)
    {
        LogError(std::string("Coroutine '") + name + "' couldn't be started!", this);
        return nullptr;
    }
    // A coroutine that ended within its first step gives a null record, and so a null handle, with
    // no error logged.
    return WrapCoroutine(CallMethodWithArgument(method, argument));
}

ScriptingObjectPtr ZelkorBehaviour::StartCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (!GameObjectActive())
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "Coroutine couldn't be started because the the game object '%s' is inactive!",
                      GetName());
        LogError(text, this);
        return nullptr;
    }
    return WrapCoroutine(CreateCoroutine(enumerator, nullptr));
}

namespace
{
// The operation waits of the behaviour's coroutines that match. Each is held
// while the waits are taken back, so none goes from the list under the walk.
void CancelOperationWaits(Coroutine* list, bool (*matches)(void*, void*), void* value)
{
    std::vector<Coroutine*> waiting;
    for (Coroutine* record = list; record; record = record->next)
        if (record->operationWait != nullptr && matches(record, value))
        {
            Coroutine::AddRef(record);
            waiting.push_back(record);
        }
    // Example: a record kept only by its wait has count 1, is held at 2, falls to 1 here and to 0
    // in the last loop, where it leaves the list.
    for (Coroutine* record : waiting)
        Coroutine::CancelOperationWait(record);
    for (Coroutine* record : waiting)
        Coroutine::Release(record);
}
} // namespace

void ZelkorBehaviour::StopCoroutineByName(const char* name)
{
    // Cancelled calls drop their references, so matching records that were only queued are already
    // gone from the list when it is walked below. What can still match there is, for instance, a
    // record waiting for another coroutine.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &ResumeCoroutine, &MethodNamed, const_cast<char*>(name));
    CancelOperationWaits(m_Coroutines, &MethodNamed, const_cast<char*>(name));
    for (Coroutine* record = m_Coroutines; record; record = record->next)
        if (MethodNamed(record, const_cast<char*>(name)))
        {
            Coroutine::Stop(record);
            // The walk can't go on: Stop has unlinked the record and may have freed it.
            return;
        }
}

void ZelkorBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &ResumeCoroutine, &RunsEnumerator, enumerator);
    CancelOperationWaits(m_Coroutines, &RunsEnumerator, enumerator);
    for (Coroutine* record = m_Coroutines; record; record = record->next)
        if (record->enumerator == enumerator)
        {
            Coroutine::Stop(record);
            return;
        }
}

// Accepts a finished record that only its script handle keeps: the count goes from 0 to 1 and
// back, so Release's clean-up runs a second time and depends on the fields it cleared the first
// time.
void ZelkorBehaviour::StopCoroutineByRecord(Coroutine* record)
{
    if (record == nullptr)
        return;
    // Held across the cancel, which may drop the last other reference.
    Coroutine::AddRef(record);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &ResumeCoroutine, &IsRecord, record);
    // False for another behaviour's record and for one already stopped, whose behaviour is null.
    if (record->behaviour == this)
        Coroutine::Stop(record);
    Coroutine::Release(record);
}

void ZelkorBehaviour::StopAllCoroutines()
{
    if (m_Coroutines == nullptr)
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &ResumeCoroutine, nullptr, nullptr);
    // Stop unlinks the head, so the loop advances by reading the head anew; no next pointer is
    // kept across a call that may free records.
    while (m_Coroutines)
        Coroutine::Stop(m_Coroutines);
}
