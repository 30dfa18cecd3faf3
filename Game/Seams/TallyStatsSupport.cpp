/*
 * Keeps a running count and sum inside the tally's own JSON dictionary, so they travel with that
 * record, and journals the calls made on it.
 */
#include "Game/Seams/TallyStatsSupport.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::TallyStatsSupport, "", "TallyStatsSupport", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& TallyStatsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void TallyStatsSupport::Add(TallyStats* tally, int32_t amount)
{
    // Tested first so that the text is not built when nothing records. A null tally is still
    // journaled.
    if (SeamJournal::IsRecording())
        TallyStatsJournal().Record("TallyStats.Add " + std::to_string(amount));
    if (!tally)
        return;
    if (!tally->dictionary)
        tally->dictionary = Dravik::JsonObject::New();
    // A missing key reads as 0: on a new dictionary, adding 5 and then -2 leaves count 2 and total
    // 3.
    const int64_t count = Dravik::JsonDict::GetLong(tally->dictionary, ZSTR("count"), 0);
    const int64_t total = Dravik::JsonDict::GetLong(tally->dictionary, ZSTR("total"), 0);
    tally->dictionary->Set(ZSTR("count"), zelkor::Box(count + 1));
    tally->dictionary->Set(ZSTR("total"), zelkor::Box(total + amount));
}

int64_t TallyStatsSupport::QueryA(TallyStats*)
{
    TallyStatsJournal().Record("TallyStats.QueryA");
    return 0;
}

int64_t TallyStatsSupport::QueryB(TallyStats*)
{
    TallyStatsJournal().Record("TallyStats.QueryB");
    return 0;
}

} // namespace Quenmoor
