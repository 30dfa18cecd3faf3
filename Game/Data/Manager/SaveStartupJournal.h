#pragma once
// The journal of the game data manager's start-up steps that other work
// builds (the challenge tracker's service listener, the session's
// legacy-file step): "LegacyFileHelper.Process".
#include "Game/Data/SeamJournal.h"

namespace Quenmoor
{

SeamJournal& SaveStartupJournal();

} // namespace Quenmoor
