#include "Classes/ShellStandIns.h"

// Stands in for the engine view's surface re-creation: the display
// framebuffer keeps the size it was made with.
void RecreateSurfaceIfNeeded()
{
    JournalShellStep("surface");
}
