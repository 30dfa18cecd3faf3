#include "Classes/ShellStandIns.h"

// Stands in for the root view controller's orientation requests: the
// screen manager keeps the request, no view turns.
void CheckOrientationRequest()
{
    JournalShellStep("orientation");
}
