#pragma once
// Stand-ins for what the game registry and the event rules use of the game
// controller that no Part of the game flow specifies: the scene's
// transition object with its reload, the controller's listener registration
// and scene-object initialisation at boot, and the float value an
// interruption restores from its saved copy. Journal: FlowJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class GameControllerBase;

SeamJournal& FlowJournal();

// The registry's transition object: the boot registers the controller's
// listeners and initialises its scene objects through it; the event rules
// reload it when they switch entries.
class GameControllerRef : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameControllerRef, OrvexEngine::ZelkorBehaviour)

    void RegisterListeners();
    void InitializeSceneObjects();
    // Makes the controller's instance again from its prefab.
    void Reload(int32_t animate);

    zelkor::EngineRef<GameControllerBase> controller;
};

// The controller's float value that the end of an interruption restores.
class GameControllerSavedValue final : public System::Object
{
    ZELKOR_CLASS(GameControllerSavedValue, System::Object)

    static void Restore(GameControllerBase* controller);
};

} // namespace Quenmoor
