/*
 * Creates the tracker on first request and hands the same one out afterwards, keeping the
 * component and its game object in static references.
 */
#include "Game/Settings/Utilities/ShareTracker.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ShareTracker, "", "ShareTracker", "Game")
{
    using Quenmoor::ShareTracker;
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(trackerObject, Private);
    ZELKOR_METHOD(Instance);
}

namespace Quenmoor
{

zelkor::EngineRef<ShareTracker> ShareTracker::instance;
zelkor::EngineRef<OrvexEngine::GameObject> ShareTracker::trackerObject;

System::String* ShareTracker::ObjectName()
{
    return ZSTR("ShareTracker");
}

ShareTracker* ShareTracker::Instance()
{
    if (!instance)
    {
        // The object comes first because the component is added to it; both references are
        // replaced together, so they belong to the same tracker.
        trackerObject = zelkor::New<OrvexEngine::GameObject>(ObjectName());
        instance = trackerObject->AddComponent<ShareTracker>();
    }
    return instance.Get();
}

} // namespace Quenmoor
