/*
 * Enter arms a one-shot flag and asks the game runner for the resurrect state; the next Update
 * consumes the flag and pops the screen.
 */
#include "Game/Screens/Run/ResumeCountdownScreen.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ResumeCountdownScreen, "", "ResumeCountdownScreen", "Game")
{
    using Quenmoor::ResumeCountdownScreen;
    ZELKOR_FIELD(leavePending, Private).NotSerialized();
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

void ResumeCountdownScreen::Enter(Dravik::JsonObject* context)
{
    ManagedScreen::Enter(context);
    // Armed before the runner is looked up, so the screen still closes itself when there is no
    // runner.
    leavePending = true;
    QMGameRunner* game = QMGameRunner::Current().Get();
    if (!OrvexEngine::Object::op_Implicit(game))
    {
        Dravik::DravikLog::LogError(ZSTR("UI"), ZSTR("No game controller to resume the run"));
        return;
    }
    game->RequestResurrectState();
}

void ResumeCountdownScreen::Update()
{
    if (!leavePending)
        return;
    leavePending = false;
    // Left from its own frame, not from inside the opening that entered it.
    GameUIManager* ui = GameUIManager::Current().Get();
    // CloseTopScreen takes whatever is on top, so a screen opened above this one in the meantime
    // must not be closed in its place.
    if (OrvexEngine::Object::op_Implicit(ui) && ui->GetCurrent() == this)
        ui->CloseTopScreen(nullptr);
}

} // namespace Quenmoor
