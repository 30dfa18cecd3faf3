#pragma once
// Stand-in for the tally record's own operations until the record with its
// total and timing histories is built: Add keeps the count and the summed
// amount in the kept dictionary ("count", "total"); the two history queries
// have no histories to read and give 0. Journaled in TallyStatsJournal()
// ("TallyStats.Add amount", "TallyStats.QueryA", "TallyStats.QueryB").
#include "Game/Seams/SaveRecordSeams.h"

#include <cstdint>

namespace Quenmoor
{

SeamJournal& TallyStatsJournal();

class TallyStatsSupport final : public System::Object
{
    ZELKOR_CLASS(TallyStatsSupport, System::Object)

    static void Add(TallyStats* tally, int32_t amount);
    static int64_t QueryA(TallyStats* tally);
    static int64_t QueryB(TallyStats* tally);
};

} // namespace Quenmoor
