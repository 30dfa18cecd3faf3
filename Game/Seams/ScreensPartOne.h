#pragma once
// Stand-ins for screens of subsystem 18 that later issues build: the store-items
// component (the inbox) the registry adds at boot, journaled
// (ScreensOneJournal()). The UI
// manager's own trace (every call it is asked, also logged with tag "UI")
// is kept in the same journal.
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal();

class CategorizedItemStore : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CategorizedItemStore, OrvexEngine::ZelkorBehaviour)

    void Initialize();
};

} // namespace Quenmoor
