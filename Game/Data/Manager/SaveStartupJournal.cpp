/*
 * Hands out one shared journal, built on the first call.
 */
#include "Game/Data/Manager/SaveStartupJournal.h"

namespace Quenmoor
{

SeamJournal& SaveStartupJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
