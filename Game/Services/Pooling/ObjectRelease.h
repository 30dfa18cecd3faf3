#pragma once
// ObjectRelease: the release step for a pooled object that its owner no
// longer needs. The pools park their copies themselves, so the step has
// nothing to do; callers keep calling it so a pool that needs one gets it.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Dravik
{

class ObjectRelease final : public System::Object
{
    ZELKOR_CLASS(ObjectRelease, System::Object)

    // Does nothing to gameObject, which may be null or destroyed.
    static void Release(OrvexEngine::GameObject* gameObject);
};

} // namespace Dravik
