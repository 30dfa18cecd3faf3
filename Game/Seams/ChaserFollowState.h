#pragma once
// Stand-in for the chaser's follow state until it is built: it is made,
// initialised and handed its chaser, and its per-frame update does nothing.
// Journal: ChaserFollowJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class Chaser;

SeamJournal& ChaserFollowJournal();

class ChaserFollowState : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChaserFollowState, OrvexEngine::ZelkorBehaviour)

    void Initialize();
    void SetChaser(Chaser* chaser);
    void UpdateFollow() {}

    zelkor::EngineRef<Chaser> chaser;
};

} // namespace Quenmoor
