#pragma once
// ShareTracker: the one object that reports how a social share ended. Only
// its instance is here; the share itself comes with the screens.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class ShareTracker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ShareTracker, OrvexEngine::ZelkorBehaviour)

    // Made with its object on first use, and again once that is destroyed.
    static ShareTracker* Instance();
    static System::String* ObjectName();

    static zelkor::EngineRef<ShareTracker> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> trackerObject;
};

} // namespace Quenmoor
