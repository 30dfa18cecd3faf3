#pragma once
// The screen the UI manager tracks beside its stack, a class no Part names:
// covered and uncovered as screens open over it, journaled in the UI trace
// ("CoverableScreen.OnCovered", "CoverableScreen.OnUncovered").
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CoverableScreen : public OverlayPanel
{
    ZELKOR_CLASS(CoverableScreen, OverlayPanel)

    virtual void OnCovered();
    virtual void OnUncovered();
};

} // namespace Quenmoor
