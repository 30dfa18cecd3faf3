#pragma once
// Stands in for the session's legacy-file step, which the game data manager
// runs at start-up. Journaled in SaveStartupJournal()
// ("LegacyFileHelper.Process").
#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class LegacyFileHelper final : public System::Object
{
    ZELKOR_CLASS(LegacyFileHelper, System::Object)

    static void Process();
};

} // namespace Quenmoor
