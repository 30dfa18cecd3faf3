#pragma once
// Stand-ins for the profile operations a save merge calls whose parts are not
// built yet: the progress report, the mission refresh and the earned perks.
// Each is journaled in ProfileMergeJournal() as "ProfileMerge.<operation> ...".
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;

SeamJournal& ProfileMergeJournal();

class ProfileMergeSupport final : public System::Object
{
    ZELKOR_CLASS(ProfileMergeSupport, System::Object)

    // "ReportProgress stat amount period arg arg item", then the profile's
    // progress report.
    static void ReportProgress(PlayerProfile* profile, int32_t statId, int32_t amount, int32_t period, int32_t argA,
                               int32_t argB, int32_t itemId);
    // "UpdateMissions 0|1", then the profile's mission update.
    static void UpdateMissions(PlayerProfile* profile, bool flag);
    // "GrantEarnedPerks".
    static void GrantEarnedPerks(PlayerProfile* profile);
};

} // namespace Quenmoor
