#include "Classes/ShellStandIns.h"

// Stands in for the on-screen keyboard: nothing asks for one yet.
void ShowRequestedKeyboardFromShell()
{
    JournalShellStep("keyboard");
}
