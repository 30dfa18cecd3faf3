/*
 * Answers script calls made on a component by resolving the script object to its engine Component
 * and then working on the game object that owns it. Component searches go on to the shared queries
 * and messages to the behaviour code, so no state is kept here between calls. Registration binds
 * each native to the name scripts call it by.
 */
#include "Runtime/Zelkor/ComponentBindings.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/ComponentQueries.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

namespace
{
ScriptingObjectPtr Component_get_transform(ScriptingObjectPtr self)
{
    Component* component = GetEngineObjectOrRaise<Component>(self);
    GameObject* gameObject = component->GetGameObjectPtr();
    // The transform is taken to be the component at index 0, so an empty list is refused before
    // that index is read.
    if (gameObject == nullptr || gameObject->GetComponentCount() == 0)
        RaiseOrvexException("The component is not attached to any game object!");
    return GetOrCreateScriptObject(gameObject->GetComponentPtrAtIndex(0));
}

ScriptingObjectPtr Component_get_gameObject(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetEngineObjectOrRaise<Component>(self)->GetGameObjectPtr();
    // Unlike the transform getter, a detached component gives null here instead of raising.
    return gameObject ? GetOrCreateScriptObject(gameObject) : nullptr;
}

void Component_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr list)
{
    // The untouched defaults mean this game object alone, with every match collected. When
    // detached, a null type still raises, but otherwise the list stays as it was.
    ComponentQuery query;
    query.gameObject = GetEngineObjectOrRaise<Component>(self)->GetGameObjectPtr();
    query.type = type;
    query.list = list;
    GetComponentsByScriptType(query);
}

void Component_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr parameter,
                                int /*options*/)
{
    GameObject* gameObject = GetEngineObjectOrRaise<Component>(self)->GetGameObjectPtr();
    // A detached component drops the message silently.
    if (gameObject)
        BroadcastMessageToGameObject(*gameObject, ScriptingStringToCpp(name).c_str(), parameter);
}
} // namespace

void RegisterComponentBindings()
{
    RegisterInternalCall("OrvexEngine.Component::get_transform", &Component_get_transform);
    RegisterInternalCall("OrvexEngine.Component::get_gameObject", &Component_get_gameObject);
    RegisterInternalCall("OrvexEngine.Component::GetComponentFastPath", &ComponentGetComponentFastPathCall);
    RegisterInternalCall("OrvexEngine.Component::GetComponentsForListInternal",
                         &Component_GetComponentsForListInternal);
    RegisterInternalCall("OrvexEngine.Component::BroadcastMessage", &Component_BroadcastMessage);
}
