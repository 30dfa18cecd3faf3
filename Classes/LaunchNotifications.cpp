#include "Classes/ShellStandIns.h"

// Stands in for the platform events' launch notifications: a headless
// launch carries none.
void RecordLaunchNotifications() {}
