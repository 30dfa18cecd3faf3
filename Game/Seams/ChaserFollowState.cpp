/*
 * Journals the set-up calls of the follow state and keeps the chaser it was handed, while
 * UpdateFollow leaves no trace in the journal.
 */
#include "Game/Seams/ChaserFollowState.h"

#include "Game/Seams/RunnerSeams.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChaserFollowState, "", "ChaserFollowState", "Game")
{
    using Quenmoor::ChaserFollowState;
    ZELKOR_FIELD(chaser, Public);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(SetChaser);
    ZELKOR_METHOD(UpdateFollow);
}

namespace Quenmoor
{

SeamJournal& ChaserFollowJournal()
{
    // Built on the first call and then shared by all instances, so their entries interleave in
    // call order.
    static SeamJournal s_Journal;
    return s_Journal;
}

void ChaserFollowState::Initialize()
{
    ChaserFollowJournal().Record("ChaserFollowState.Initialize");
}

void ChaserFollowState::SetChaser(Chaser* value)
{
    ChaserFollowJournal().Record("ChaserFollowState.SetChaser");
    chaser = value;
}

} // namespace Quenmoor
