/*
 * Keeps step names in call order while enabled; each SetShellStepJournalEnabled call, whether on
 * or off, empties the list first.
 */
#include "Classes/ShellStandIns.h"

namespace
{
bool s_Enabled = false;
} // namespace

void SetShellStepJournalEnabled(bool enabled)
{
    s_Enabled = enabled;
    GetShellStepJournal().clear();
}

void JournalShellStep(const char* step)
{
    if (s_Enabled)
        GetShellStepJournal().emplace_back(step);
}

std::vector<std::string>& GetShellStepJournal()
{
    static std::vector<std::string> journal;
    return journal;
}
