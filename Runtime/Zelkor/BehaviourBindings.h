#pragma once
// The natives of OrvexEngine.Behaviour, ZelkorBehaviour, Coroutine and
// ScriptableObject, and the creation of scriptable objects.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <string>

void RegisterBehaviourBindings();

// A script behaviour without game object bound to the class (and to the
// given script object when there is one), woken as made at run time; its
// script object, or null.
ScriptingObjectPtr CreateScriptableObjectWithClass(ScriptingClassPtr klass, ScriptingObjectPtr existing);
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr typeObject);
ScriptingObjectPtr CreateScriptableObjectByName(const std::string& className);
void CreateScriptableObjectForScriptObject(ScriptingObjectPtr scriptObject);
