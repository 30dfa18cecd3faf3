/*
 * Makes and destroys the game objects that carry service components; GetServiceInstance calls
 * NewServiceObject only when its instance reference is empty.
 */
#include "Game/Services/Platform/ServiceSingleton.h"

namespace Dravik
{

namespace detail
{

OrvexEngine::GameObject* NewServiceObject(const ServiceSingletonSteps& steps)
{
    // Each of the two log lines needs both the tag and its own text, so a service that sets
    // neither is made silently.
    if (steps.logTag && steps.creatingText)
        DravikLog::LogInfo(steps.logTag, steps.creatingText);
    OrvexEngine::GameObject* gameObject = zelkor::New<OrvexEngine::GameObject>(steps.objectName);
    if (steps.hidden)
        gameObject->set_hideFlags(OrvexEngine::HideFlags::DontSave);
    if (steps.logTag && steps.createdText)
        DravikLog::LogInfo(steps.logTag, steps.createdText);
    return gameObject;
}

} // namespace detail

void DestroyServiceObject(OrvexEngine::GameObject* gameObject)
{
    OrvexEngine::Object::DestroyImmediate(gameObject, false);
}

} // namespace Dravik
