/*
 * Hands out one process-wide journal, built on the first call.
 */
#include "Game/Content/Sound/SoundJournal.h"

namespace Quenmoor
{

SeamJournal& SoundJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
