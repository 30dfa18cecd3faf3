/*
 * Connects script calls on behaviours, coroutines and scriptable objects to the engine's
 * ZelkorBehaviour, and builds scriptable objects. The behaviour natives resolve the script object
 * to its engine object, raising a script exception when that fails, and pass the call on. Creation
 * by name, by type or from an object the script has already constructed ends in
 * CreateScriptableObjectWithClass, which makes, binds and wakes the behaviour. Creation by name
 * logs an error when it cannot find a usable script class, whereas creation by type just answers
 * null.
 */
#include "Runtime/Zelkor/BehaviourBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Zelkor/Coroutine.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"

#include <cstdio>

namespace
{
// Fills the one %s of the format with the name, so a percent sign inside the name is printed as it
// is. The text is cut at 1023 characters plus the terminator when the name is very long.
void LogText(int mode, const char* format, const char* name)
{
    char text[1024];
    std::snprintf(text, sizeof(text), format, name);
    LogMessage(text, 0, "", 0, mode);
}

// Resolves the object without a class first and tests the class itself, so that an engine object
// of another class raises an ArgumentException with the caller's message. The cast after the test
// relies on the raise not returning.
ZelkorBehaviour& ScriptBehaviourOrRaise(ScriptingObjectPtr self, const char* message)
{
    Object* engine = GetEngineObjectOrRaise(self);
    if (!engine->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        RaiseArgumentException("%s", message);
    return *static_cast<ZelkorBehaviour*>(engine);
}

constexpr const char* kStartOnly = "Coroutines can only be started from a ZelkorBehaviour";
constexpr const char* kStopOnly = "Coroutines can only be stopped on a ZelkorBehaviour";

bool Behaviour_get_enabled(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Behaviour>(self)->GetEnabled();
}

void Behaviour_set_enabled(ScriptingObjectPtr self, bool value)
{
    GetEngineObjectOrRaise<Behaviour>(self)->SetEnabled(value);
}

bool Behaviour_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    // Answers from manager membership and not from the flag that get_enabled reads, so a behaviour
    // can be enabled and still give false here.
    return GetEngineObjectOrRaise<Behaviour>(self)->IsAddedToManager();
}

void ZelkorBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr name, float time)
{
    ZelkorBehaviour* behaviour = GetEngineObjectOrRaise<ZelkorBehaviour>(self);
    // Both invoke natives share InvokeDelayed and differ only in the last argument:
    // InvokeRepeating with time 2 and rate 0 makes the same engine call as Invoke with time 2.
    behaviour->InvokeDelayed(ScriptingStringToCpp(name).c_str(), time, 0.0f);
}

void ZelkorBehaviour_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr name, float time, float rate)
{
    ZelkorBehaviour* behaviour = GetEngineObjectOrRaise<ZelkorBehaviour>(self);
    behaviour->InvokeDelayed(ScriptingStringToCpp(name).c_str(), time, rate);
}

void ZelkorBehaviour_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The converted string is a temporary that lives to the end of the statement, so its
    // characters are valid during the call but not after it.
    GetEngineObjectOrRaise<ZelkorBehaviour>(self)->CancelInvoke(ScriptingStringToCpp(name).c_str());
}

void ZelkorBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    GetEngineObjectOrRaise<ZelkorBehaviour>(self)->CancelAllInvokes();
}

bool ZelkorBehaviour_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetEngineObjectOrRaise<ZelkorBehaviour>(self)->IsInvoking(ScriptingStringToCpp(name).c_str());
}

ScriptingObjectPtr ZelkorBehaviour_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    // The argument is tested before the behaviour, so a null enumerator raises first even when
    // self is unusable too.
    RaiseIfNull(enumerator);
    return ScriptBehaviourOrRaise(self, kStartOnly).StartCoroutineByEnumerator(enumerator);
}

ScriptingObjectPtr ZelkorBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                  ScriptingObjectPtr value)
{
    RaiseIfNull(name);
    const std::string methodName = ScriptingStringToCpp(name);
    return ScriptBehaviourOrRaise(self, kStartOnly).StartCoroutineByName(methodName.c_str(), value);
}

void ZelkorBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GetEngineObjectOrRaise<ZelkorBehaviour>(self)->StopCoroutineByName(ScriptingStringToCpp(name).c_str());
}

void ZelkorBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    RaiseIfNull(enumerator);
    ScriptBehaviourOrRaise(self, kStopOnly).StopCoroutineByEnumerator(enumerator);
}

void ZelkorBehaviour_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr handle)
{
    // Two separate null tests: the inner one is for a null handle, the outer one for a handle
    // whose coroutine record is null. Either raises before self is looked at, so the behaviour
    // never gets a null record to stop.
    Coroutine* record = RaiseIfNull(CoroutineFromScript(RaiseIfNull(handle)));
    ScriptBehaviourOrRaise(self, kStopOnly).StopCoroutineByRecord(record);
}

void ZelkorBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    GetEngineObjectOrRaise<ZelkorBehaviour>(self)->StopAllCoroutines();
}

void Coroutine_ReleaseCoroutine(ScriptingObjectPtr handle)
{
    // Needs no behaviour: the record is found through the handle alone.
    ReleaseCoroutineFromScript(CoroutineFromScript(handle));
}

void ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectForScriptObject(self);
}

ScriptingObjectPtr ScriptableObject_CreateInstance(ScriptingStringPtr className)
{
    return CreateScriptableObjectByName(ScriptingStringToCpp(className));
}

ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectWithClass(ScriptingClassPtr klass, ScriptingObjectPtr existing)
{
    // Scriptable objects use the same native class as script components, so the cast below holds
    // because the object was produced with that class ID. A failed Produce is passed on as null.
    Object* object = Produce(ZelkorBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        return nullptr;
    ZelkorBehaviour* behaviour = static_cast<ZelkorBehaviour*>(object);
    behaviour->Reset();
    behaviour->SetScriptClass(klass, existing);
    // Waking comes after SetScriptClass so that it runs on a behaviour already bound to its script
    // class and object. Moved above, it would wake a behaviour with no script attached.
    behaviour->WakeAfterLoad(kAwakeAfterClone);
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr typeObject)
{
    // A null type object and a type without a script class both lead to a null answer, with
    // nothing logged.
    ScriptingClassPtr klass = typeObject ? zelkor_class_from_system_type(ToZelkor(typeObject)) : nullptr;
    return klass ? CreateScriptableObjectWithClass(klass, nullptr) : nullptr;
}

ScriptingObjectPtr CreateScriptableObjectByName(const std::string& className)
{
    ZelkorManager* manager = GetZelkorManagerPtr();
    // Having no manager is reported to the user in the same way as an unknown name.
    ZelkorScript* script = manager ? manager->FindScriptByClassName(className.c_str()) : nullptr;
    if (script == nullptr)
    {
        LogText(kLogModeError, "Instance of %s couldn't be created because there is no script with that name.",
                className.c_str());
        return nullptr;
    }
    const int type = script->GetScriptType();
    // Tested before the class pointer, so a script of an unsuitable kind gets the message about
    // its base class even when its class is null as well.
    if (type != 1 && type != 2)
    {
        LogText(kLogModeError,
                "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                className.c_str());
        return nullptr;
    }
    // The script is known by name and of a suitable kind, but has no class to instantiate; passing
    // null on would bind the behaviour to nothing.
    if (script->GetClass() == nullptr)
    {
        LogText(kLogModeError, "Instance of %s couldn't be created. All script needs to successfully compile first!",
                className.c_str());
        return nullptr;
    }
    return CreateScriptableObjectWithClass(script->GetClass(), nullptr);
}

void CreateScriptableObjectForScriptObject(ScriptingObjectPtr scriptObject)
{
    // A non-zero instance ID means an engine object is already attached. Going on would make a
    // second behaviour for the same script object.
    if (scriptObject == nullptr || AsEngineScriptObject(scriptObject)->m_InstanceID != 0)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(scriptObject);
    const char* nameSpace = zelkor_class_get_namespace(klass);
    const char* name = zelkor_class_get_name(klass);
    char text[1024];
    // The dot is printed only when there is a namespace: Item in Game gives "Game.Item must be
    // instantiated ... new Item.", and without a namespace it gives "Item must be ...". The
    // closing name is left unqualified in both cases.
    std::snprintf(text, sizeof(text),
                  "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                  nameSpace, *nameSpace ? "." : "", name, name);
    LogWarning(text);
    // The warning does not stop creation: the script's own object is handed over as the existing
    // instance, so the object made with new becomes usable.
    CreateScriptableObjectWithClass(klass, scriptObject);
}

// Each string names a script method and is the key under which its native is found, so a rename in
// the script class has to be repeated here. The natives are private to this source and reach
// scripts only through this table.
void RegisterBehaviourBindings()
{
    RegisterInternalCall("OrvexEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterInternalCall("OrvexEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterInternalCall("OrvexEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::Invoke", &ZelkorBehaviour_Invoke);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::InvokeRepeating", &ZelkorBehaviour_InvokeRepeating);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::CancelInvoke", &ZelkorBehaviour_CancelInvoke);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::Internal_CancelInvokeAll",
                         &ZelkorBehaviour_Internal_CancelInvokeAll);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::IsInvoking", &ZelkorBehaviour_IsInvoking);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto", &ZelkorBehaviour_StartCoroutine_Auto);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StartCoroutine", &ZelkorBehaviour_StartCoroutine);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StopCoroutine", &ZelkorBehaviour_StopCoroutine);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StopCoroutineViaEnumerator_Auto",
                         &ZelkorBehaviour_StopCoroutineViaEnumerator_Auto);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StopCoroutine_Auto", &ZelkorBehaviour_StopCoroutine_Auto);
    RegisterInternalCall("OrvexEngine.ZelkorBehaviour::StopAllCoroutines", &ZelkorBehaviour_StopAllCoroutines);
    RegisterInternalCall("OrvexEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
    RegisterInternalCall("OrvexEngine.ScriptableObject::Internal_CreateScriptableObject",
                         &ScriptableObject_Internal_CreateScriptableObject);
    RegisterInternalCall("OrvexEngine.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance);
    RegisterInternalCall("OrvexEngine.ScriptableObject::CreateInstanceFromType",
                         &ScriptableObject_CreateInstanceFromType);
}
