#pragma once
// Two small scene components and the data manager's resource-slot hook.
// ForwardMover moves its object along the world's forward axis (its own
// rotation does not matter); IndexTag only carries an index for the scene.
// RefreshResourceSlots is what the game controller calls after it changed
// the scene's resources.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class ForwardMover : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ForwardMover, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Update();

    float speed;
};

class IndexTag : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IndexTag, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t index;
};

class GameDataManagerHooks final : public System::Object
{
    ZELKOR_CLASS(GameDataManagerHooks, System::Object)

    // Refreshes the resource-slot component on the object the data manager
    // lives on (the manager is no component itself, so its caller names
    // that object); nothing when there is none.
    static void RefreshResourceSlots(OrvexEngine::GameObject* managerObject);
};

} // namespace Quenmoor
