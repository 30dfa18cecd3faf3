/*
 * Answers a resurrection request from one static flag and counts a granted one in the runner's
 * stats.
 */
#include "Game/Seams/RunResurrection.h"

#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunResurrection, "", "RunResurrection", "Game")
{
    using Quenmoor::RunResurrection;
    b.Sealed();
    ZELKOR_STATIC_FIELD(resurrectionFound, Public);
    ZELKOR_METHOD(Resurrect);
    ZELKOR_METHOD(ApplyPendingActions);
}

namespace Quenmoor
{

bool RunResurrection::resurrectionFound = true;

SeamJournal& RunResurrectionJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

bool RunResurrection::Resurrect(QMGameRunner* controller)
{
    // Journaled before the flag is read, so a refused request leaves an entry too.
    RunResurrectionJournal().Record("RunResurrection.Resurrect");
    // The controller and its stats are needed only when the flag is true; resurrections then goes,
    // say, from 2 to 3.
    if (resurrectionFound)
        ++zelkor::NotNull(zelkor::NotNull(controller)->GetRunStats())->resurrections;
    return resurrectionFound;
}

void RunResurrection::ApplyPendingActions(QMGameRunner*)
{
    RunResurrectionJournal().Record("RunResurrection.ApplyPendingActions");
}

} // namespace Quenmoor
