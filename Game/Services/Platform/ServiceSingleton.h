#pragma once
// The service singleton pattern: a service is one component on a game object
// of its own, made by the class's static GetInstance on first use. Game code
// never keeps the instance; a destroyed one is replaced at the next call, so
// instance fields start fresh while the class's static fields survive.
#include "Game/Services/Core/DravikLog.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

struct ServiceSingletonSteps
{
    System::String* objectName = nullptr;
    // Logged classes: the tag and the two creation lines (before the game
    // object is made, after it was made and configured).
    System::String* logTag = nullptr;
    System::String* creatingText = nullptr;
    System::String* createdText = nullptr;
    bool hidden = false;
};

namespace detail
{
OrvexEngine::GameObject* NewServiceObject(const ServiceSingletonSteps& steps);
}

// Owner: the class whose instance field this is; Added: the component added
// (the owner itself or its platform subclass). instanceObject may be null for
// classes that do not keep the game object.
template <class Owner, class Added>
Owner* GetServiceInstance(zelkor::EngineRef<Owner>& instance,
                          zelkor::EngineRef<OrvexEngine::GameObject>* instanceObject,
                          const ServiceSingletonSteps& steps)
{
    if (instance)
        return instance.Get();
    OrvexEngine::GameObject* gameObject = detail::NewServiceObject(steps);
    if (instanceObject)
        *instanceObject = gameObject;
    instance = gameObject->AddComponent<Added>();
    return instance.Get();
}

// Destroys a game object at once, keeping assets.
void DestroyServiceObject(OrvexEngine::GameObject* gameObject);

} // namespace Dravik
