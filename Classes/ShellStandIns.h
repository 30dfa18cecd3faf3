#pragma once
// The journal of the shell's steps: tests read the order they ran in.
#include <string>
#include <vector>

// Off by default: the frame pays nothing for it.
void SetShellStepJournalEnabled(bool enabled);
void JournalShellStep(const char* step);
std::vector<std::string>& GetShellStepJournal();
