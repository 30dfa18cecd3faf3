#pragma once
// The shell's steps that later work on orientation and notifications fills
// in; each file named after its subject stands in until
// then. Tests read the order they ran in from the journal.
#include <string>
#include <vector>

// Notifications the launch carried, recorded before the engine exists.
void RecordLaunchNotifications();

// Off by default: the frame pays nothing for it.
void SetShellStepJournalEnabled(bool enabled);
void JournalShellStep(const char* step);
std::vector<std::string>& GetShellStepJournal();
