#pragma once
// Stands in for the challenge tracker's service listener, which the game
// data manager registers at start-up. Journaled in SaveStartupJournal()
// ("ChallengeTracker.RegisterServiceListener").
#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class ChallengeTracker final : public System::Object
{
    ZELKOR_CLASS(ChallengeTracker, System::Object)

    static void RegisterServiceListener();
};

} // namespace Quenmoor
