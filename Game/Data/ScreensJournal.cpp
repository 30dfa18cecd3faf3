/*
 * Holds one journal for the whole process, built on the first call and shared by reference.
 */
#include "Game/Data/ScreensJournal.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
