#pragma once
// Component searches by script type: the first match, all matches into a new
// array or into a script List`1, on one game object, its children or its
// parents.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class GameObject;

struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingObjectPtr type = nullptr; // a System.Type
    ScriptingObjectPtr list = nullptr; // a List`1 to fill, or null for an array
    bool recursive = false;
    bool includeInactive = true;
    bool upwards = false;
    bool typedArray = false; // element class: the requested class, else Component
    bool single = false;
};

// Single: the first match's script object or null. All: a new array, or
// null after filling the list. Raises ArgumentException for a null type or
// a result list that is no List`1 able to hold the matches.
ScriptingObjectPtr GetComponentsByScriptType(const ComponentQuery& query);
// The first component of the type on the game object (inactive ones too).
ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type);
// The two fast-path internal calls themselves ("OrvexEngine.GameObject::" and
// "OrvexEngine.Component::GetComponentFastPath"): the found object or null,
// also written into the word before result (null first, so it reads null
// when the call raises). A null, unbound or destroyed self raises
// NullReferenceException; a component without a game object finds nothing.
ScriptingObjectPtr GameObjectGetComponentFastPathCall(ScriptingObjectPtr self, ScriptingObjectPtr type, void* result);
ScriptingObjectPtr ComponentGetComponentFastPathCall(ScriptingObjectPtr self, ScriptingObjectPtr type, void* result);
