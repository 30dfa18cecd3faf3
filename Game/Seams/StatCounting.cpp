/*
 * Turns each stat event into one line of text in a journal built on first use; no totals are kept.
 */
#include "Game/Seams/StatCounting.h"

#include <string>

namespace Quenmoor
{

SeamJournal& StatCountingJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void CountStatEvent(int32_t key, int32_t regionIndex, int32_t stat, int32_t amount, bool flag)
{
    // Key 3, region 1, stat 7, amount 2 and no flag give "CountStatEvent 3 1 7 2 false".
    StatCountingJournal().Record("CountStatEvent " + std::to_string(key) + " " + std::to_string(regionIndex) + " " +
                                 std::to_string(stat) + " " + std::to_string(amount) + (flag ? " true" : " false"));
}

} // namespace Quenmoor
