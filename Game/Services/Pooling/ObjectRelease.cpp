/*
 * Registers and defines a release step with an empty body, so calling it leaves the object and the
 * pools as they were.
 */
#include "Game/Services/Pooling/ObjectRelease.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Dravik::ObjectRelease, "Dravik", "ObjectRelease", "Game")
{
    using Dravik::ObjectRelease;
    b.Sealed();
    ZELKOR_METHOD(Release);
}

namespace Dravik
{

void ObjectRelease::Release(OrvexEngine::GameObject*) {}

} // namespace Dravik
