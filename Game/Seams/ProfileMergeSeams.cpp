/*
 * Journals three profile operations of a save merge and passes two of them on to the real profile
 * code; granting perks ends at the journal. Each line is written before the forwarded call, so
 * anything that call journals here comes after it.
 */
#include "Game/Seams/ProfileMergeSeams.h"

#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ProfileMergeSupport, "", "ProfileMergeSupport", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& ProfileMergeJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ProfileMergeSupport::ReportProgress(PlayerProfile*, int32_t statId, int32_t amount, int32_t period, int32_t argA,
                                         int32_t argB, int32_t itemId)
{
    // The check avoids building the long string when nothing is recording; the report below runs
    // either way.
    if (SeamJournal::IsRecording())
        ProfileMergeJournal().Record("ProfileMerge.ReportProgress " + std::to_string(statId) + " " +
                                     std::to_string(amount) + " " + std::to_string(period) + " " +
                                     std::to_string(argA) + " " + std::to_string(argB) + " " + std::to_string(itemId));
    // The order changes here: amount moves behind period and a fixed 0, so stat 7, amount 3,
    // period 1 is passed as (7, 1, 0, 3, ...). The profile argument is not passed on.
    PlayerProfile::ReportProgress(statId, period, 0, amount, argA, argB, itemId, 0);
}

void ProfileMergeSupport::UpdateMissions(PlayerProfile* profile, bool flag)
{
    ProfileMergeJournal().Record(std::string("ProfileMerge.UpdateMissions ") + (flag ? "1" : "0"));
    // A null profile skips the update, though its line is already recorded.
    if (profile)
        profile->UpdateMissions(flag);
}

void ProfileMergeSupport::GrantEarnedPerks(PlayerProfile*)
{
    ProfileMergeJournal().Record("ProfileMerge.GrantEarnedPerks");
}

} // namespace Quenmoor
