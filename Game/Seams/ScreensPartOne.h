#pragma once
// The journal of the UI manager's trace (every call it is asked, also
// logged with tag "UI"), where its run-HUD stand-in operations are written
// until the run HUD and the pause screen are built.
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal();

} // namespace Quenmoor
