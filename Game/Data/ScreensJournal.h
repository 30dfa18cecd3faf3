#pragma once
// The journal of the UI trace: every call the UI manager is asked (also
// logged with tag "UI") and what the controller pushes into the run HUD,
// the headless run's view of its screens. The screen the UI manager tracks
// beside its stack writes here too (CoverableScreen.h).
#include "Game/Data/SeamJournal.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal();

} // namespace Quenmoor
