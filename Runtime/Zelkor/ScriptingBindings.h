#pragma once
// What every binding (native function behind an internal call) uses: its
// registration, the reads of script objects, and the refusals. The raising
// functions unwind into the calling script code and never return.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <string>
#include <vector>

class Object;

void RegisterInternalCall(const char* name, const void* function);
template <class F> void RegisterInternalCall(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}
// Every binding's registration stub, once each, module by module; before
// the runtime initialises.
void RegisterAllInternalCalls();
// Libraries above the bridge hand their stubs over from a static registrar
// (they are linked whole); RegisterAllInternalCalls runs them after its own.
void AddModuleInternalCalls(void (*registration)());
struct ModuleInternalCalls
{
    explicit ModuleInternalCalls(void (*registration)()) { AddModuleInternalCalls(registration); }
};
// Tests: every registered name is appended while a journal is set.
void SetInternalCallJournal(std::vector<std::string>* journal);

inline zelkor::EngineObject* AsEngineScriptObject(ScriptingObjectPtr object)
{
    return static_cast<zelkor::EngineObject*>(ToZelkor(object));
}
// 0 for a null or destroyed script object.
inline int ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    zelkor::EngineObject* engine = AsEngineScriptObject(object);
    return engine && engine->m_CachedPtr ? engine->m_InstanceID : 0;
}
inline Object* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object)
{
    zelkor::EngineObject* engine = AsEngineScriptObject(object);
    return engine ? static_cast<Object*>(engine->m_CachedPtr) : nullptr;
}
inline ScriptingObjectPtr ScriptingNullObject()
{
    return nullptr;
}

[[noreturn]] void RaiseOrvexException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionNoMessage(ScriptingObjectPtr object);

template <class T> T RaiseIfNull(T value)
{
    if (value == nullptr)
        RaiseNullReferenceException("(null)");
    return value;
}

// The engine object of a script instance or required argument; raises the
// empty NullReferenceException for a null, unbound or destroyed one.
template <class T = Object> T* GetEngineObjectOrRaise(ScriptingObjectPtr object)
{
    Object* engine = ScriptingObjectGetCachedPtr(object);
    if (engine == nullptr)
        RaiseNullReferenceExceptionNoMessage(object);
    return static_cast<T*>(engine);
}
