#pragma once
// Stand-ins for the start-up steps of the game data manager that other work
// builds: the challenge tracker's service listener and the legacy-file step
// of the session. Calls are journaled in SaveStartupJournal()
// ("LegacyFileHelper.Process").
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

SeamJournal& SaveStartupJournal();

class ChallengeTracker final : public System::Object
{
    ZELKOR_CLASS(ChallengeTracker, System::Object)

    static void RegisterServiceListener();
};

class LegacyFileHelper final : public System::Object
{
    ZELKOR_CLASS(LegacyFileHelper, System::Object)

    static void Process();
};

} // namespace Quenmoor
