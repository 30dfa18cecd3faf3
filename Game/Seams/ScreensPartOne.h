#pragma once
// The journal of the UI trace: every call the UI manager is asked (also
// logged with tag "UI") and what the controller pushes into the run HUD,
// the headless run's view of its screens. Beside it, journaled there too,
// the screen the UI manager tracks beside its stack (covered and uncovered
// as screens open over it: "CoverableScreen.OnCovered",
// "CoverableScreen.OnUncovered"), a class no Part names.
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal();

class CoverableScreen : public OverlayPanel
{
    ZELKOR_CLASS(CoverableScreen, OverlayPanel)

    virtual void OnCovered();
    virtual void OnUncovered();
};

} // namespace Quenmoor
