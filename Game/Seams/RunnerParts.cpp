/*
 * Journals the set-up and tear-down of the input controller component, so their order can be read
 * back.
 */
#include "Game/Seams/RunnerParts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerInputController, "", "RunnerInputController", "Game") {}

namespace Quenmoor
{

SeamJournal& RunnerJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// Neither this override nor SetUp calls the ComponentBase version.
void RunnerInputController::TearDown()
{
    RunnerJournal().Record("RunnerInputController.TearDown");
}

void RunnerInputController::SetUp()
{
    RunnerJournal().Record("RunnerInputController.SetUp");
}

} // namespace Quenmoor
