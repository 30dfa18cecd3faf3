#pragma once
// Canvas UI objects made in code for the UI benchmarks and fuzz harnesses:
// a rect (a game object with a rect transform), a script component on it,
// and the script side of an engine object.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorClasses.h"

namespace uiobjects
{
// An active rect of that size under parent (a root when null).
inline GameObject* NewRect(GameObject* parent, float width, float height)
{
    auto* gameObject = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, RectTransform::kClassID);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    if (parent)
        gameObject->GetTransform()->SetParent(parent->GetTransform());
    static_cast<RectTransform*>(gameObject->GetTransform())->SetSizeDelta(Vector2f(width, height));
    gameObject->Activate();
    return gameObject;
}

// A component of script class T added to the object, or null.
template <class T> T* AddScript(GameObject& gameObject)
{
    ScriptingObjectPtr type = ToScripting(
        reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<T>()))));
    return reinterpret_cast<T*>(ToZelkor(AddComponentByScriptType(gameObject, type)));
}

// The script object of an engine object, or null.
template <class T> T* ScriptOf(Object* object)
{
    return object != nullptr ? reinterpret_cast<T*>(ToZelkor(GetOrCreateScriptObjectOf(object))) : nullptr;
}
} // namespace uiobjects
