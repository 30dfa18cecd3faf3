/*
 * Leaves one entry in the start-up journal each time the step is called, and touches no file
 * itself.
 */
#include "Game/Settings/Session/LegacyFileHelper.h"

#include "Game/Data/Manager/SaveStartupJournal.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LegacyFileHelper, "", "LegacyFileHelper", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

void LegacyFileHelper::Process()
{
    SaveStartupJournal().Record("LegacyFileHelper.Process");
}

} // namespace Quenmoor
