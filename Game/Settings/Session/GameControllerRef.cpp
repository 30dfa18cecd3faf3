/*
 * Turns each call on the controller's transition object, and each restore of the saved value, into
 * a line recorded in one shared journal; no controller is reached from here.
 */
#include "Game/Settings/Session/GameControllerRef.h"

#include "Game/Settings/Session/GameControllerBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameControllerRef, "", "GameControllerRef", "Game")
{
    using Quenmoor::GameControllerRef;
    ZELKOR_FIELD(controller, Public);
    ZELKOR_METHOD(RegisterListeners);
    ZELKOR_METHOD(InitializeSceneObjects);
    ZELKOR_METHOD(Reload);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameControllerSavedValue, "", "GameControllerSavedValue", "Game")
{
    using Quenmoor::GameControllerSavedValue;
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& FlowJournal()
{
    // Built on the first call, so code that runs during static initialisation also gets a
    // constructed journal.
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameControllerRef::RegisterListeners()
{
    FlowJournal().Record("GameControllerRef.RegisterListeners");
}

void GameControllerRef::InitializeSceneObjects()
{
    FlowJournal().Record("GameControllerRef.InitializeSceneObjects");
}

void GameControllerRef::Reload(int32_t animate)
{
    // Reload(1) records the text GameControllerRef.Reload 1.
    FlowJournal().Record("GameControllerRef.Reload " + std::to_string(animate));
}

void GameControllerSavedValue::Restore(GameControllerBase*)
{
    // The argument is unnamed and unread, so a null controller makes no difference.
    FlowJournal().Record("GameController.RestoreSavedValue");
}

} // namespace Quenmoor
