#pragma once
// Stand-in for the resurrection and the runner's pending actions until they
// are built: a resurrection finds its point (resurrectionFound, true unless a
// test clears it) and costs 1; no head starts. Journal:
// RunResurrectionJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class QMGameRunner;

SeamJournal& RunResurrectionJournal();

class RunResurrection final : public System::Object
{
    ZELKOR_CLASS(RunResurrection, System::Object)

    static constexpr int32_t kCost = 1;

    // Whether a resurrection point was found (the runner placed on it).
    static bool Resurrect(QMGameRunner* controller);
    // The runner's actions kept while the game was paused.
    static void ApplyPendingActions(QMGameRunner* controller);

    static bool resurrectionFound;
    static void ResetForTests() { resurrectionFound = true; }
};

} // namespace Quenmoor
