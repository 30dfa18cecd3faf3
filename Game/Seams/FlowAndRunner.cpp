/*
 * Journals the flow calls of the base behaviour, the controller reference and the controller
 * operations, and holds the static values they share. Initialize publishes its object in
 * baseInstance and then runs two further steps on it. Some controller operations only record the
 * call, while the run and save queries combine the runner's state with safeToSave, and SetRegion
 * writes to the runner.
 */
#include "Game/Seams/FlowAndRunner.h"

#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameBehaviourBase, "", "GameBehaviourBase", "Game")
{
    using Quenmoor::GameBehaviourBase;
    ZELKOR_FIELD(firstText, Public);
    ZELKOR_FIELD(secondText, Public);
    ZELKOR_FIELD(names, Public);
    ZELKOR_STATIC_FIELD(baseInstance, Public);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnBaseStep);
    ZELKOR_METHOD(FillNames);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SceneControllerBase, "", "SceneControllerBase", "Game")
{
    using Quenmoor::SceneControllerBase;
    ZELKOR_METHOD(OnStartHook);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameControllerRef, "", "GameControllerRef", "Game")
{
    using Quenmoor::GameControllerRef;
    ZELKOR_FIELD(controller, Public);
    ZELKOR_METHOD(RegisterListeners);
    ZELKOR_METHOD(InitializeSceneObjects);
    ZELKOR_METHOD(Reload);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameControllerOps, "", "GameControllerOps", "Game")
{
    using Quenmoor::GameControllerOps;
    b.Sealed();
    ZELKOR_STATIC_FIELD(safeToSave, Public);
    ZELKOR_STATIC_FIELD(counter, Public);
    ZELKOR_STATIC_FIELD(regionChanged, Public);
}

namespace Quenmoor
{

using System::String;

zelkor::EngineRef<GameBehaviourBase> GameBehaviourBase::baseInstance;
bool GameControllerOps::safeToSave = false;
int32_t GameControllerOps::counter = 0;
bool GameControllerOps::regionChanged = false;

SeamJournal& FlowJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameBehaviourBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    firstText = ZSTR("");
    secondText = ZSTR("");
    // Made here so that Initialize hands FillNames a list, not null.
    names = System::Collections::Generic::List<String*>::New();
}

void GameBehaviourBase::Initialize()
{
    FlowJournal().Record("GameBehaviourBase.Initialize");
    // Set before the two steps below, so that code they reach can already use baseInstance. A
    // later Initialize on another object replaces it.
    baseInstance = this;
    OnBaseStep(0);
    FillNames(names);
}

void GameBehaviourBase::OnBaseStep(int32_t value)
{
    FlowJournal().Record("GameBehaviourBase.OnBaseStep " + std::to_string(value));
}

void GameBehaviourBase::FillNames(System::Collections::Generic::List<String*>*) {}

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
    FlowJournal().Record("GameControllerRef.Reload " + std::to_string(animate));
}

bool GameControllerOps::IsInRun(QMGameRunner* controller)
{
    // A run counts only until saving is allowed: an active run that is ending gives false, and so
    // does safeToSave set to true, whatever the runner says.
    return zelkor::NotNull(controller)->IsRunActive() && !IsSafeToSave(controller);
}

// A null controller is accepted here, and safeToSave alone then decides.
bool GameControllerOps::IsSafeToSave(QMGameRunner* controller)
{
    // The controller's own save-allowed flag: set once the dying wait is over
    // and the run moves on to its end (the offer's decline records the run by
    // it). The static stands in for controllers that never reach that step.
    return safeToSave || (controller && controller->IsRunEnding());
}

void GameControllerOps::SetUpLevel(QMGameRunner*, System::Object*, bool flag)
{
    // The journal line starts with GameController, not with this class's name, as do those of the
    // other operations below.
    FlowJournal().Record(std::string("GameController.SetUpLevel ") + (flag ? "true" : "false"));
}

void GameControllerOps::RefreshQualityComponents(QMGameRunner*)
{
    FlowJournal().Record("GameController.RefreshQualityComponents");
}

void GameControllerOps::SetRegion(QMGameRunner* controller, String* regionName)
{
    // A null name is journaled as empty text but stored in the runner as null.
    FlowJournal().Record("GameController.SetRegion " + (regionName ? regionName->ToUtf8() : std::string()));
    zelkor::NotNull(controller)->selectedRegionName = regionName;
    // Set on each completed call, even when the region is the one already selected.
    regionChanged = true;
}

void GameControllerOps::RestoreSavedValue(QMGameRunner*)
{
    FlowJournal().Record("GameController.RestoreSavedValue");
}

System::Object* GameControllerOps::GetScreenObject(QMGameRunner* controller)
{
    return zelkor::NotNull(controller)->uiSetup.Get();
}

// Puts the three statics back to their starting values; baseInstance and the journal's lines are
// left as they are.
void GameControllerOps::ResetForTests()
{
    safeToSave = false;
    counter = 0;
    regionChanged = false;
}

} // namespace Quenmoor
