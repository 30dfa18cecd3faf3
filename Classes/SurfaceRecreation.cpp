#include "Classes/Orvex/MainDisplay.h"
#include "Classes/ShellStandIns.h"

// Stands in for the engine view's surface re-creation: the main display's
// surface is built once at the rendering size the player asked for.
void RecreateSurfaceIfNeeded()
{
    JournalShellStep("surface");
    EnsureMainDisplaySurface();
}
