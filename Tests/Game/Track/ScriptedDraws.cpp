/*
 * Wraps the track's random generator in a QueuedGenerator on the first call and only refills its
 * queue on later ones, so the journal is cleared when the wrapper goes in and not at each refill.
 */
#include "Tests/Game/Track/ScriptedDraws.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::Testing::QueuedGenerator, "Quenmoor.Testing", "QueuedGenerator", "Game")
{
    ZELKOR_FIELD(inner, Public);
    ZELKOR_FIELD(queued, Public);
}

namespace Quenmoor::Testing
{

SeamJournal& DrawJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void QueueDraws(std::initializer_list<int32_t> draws)
{
    RandomUtil* random = TrackRandom::Get();
    auto* queue = dynamic_cast<QueuedGenerator*>(random->random);
    if (!queue)
    {
        queue = zelkor::New<QueuedGenerator>(random->random);
        random->random = queue;
        DrawJournal().Clear();
    }
    // Results left over from an earlier call are dropped, not played first.
    queue->queued->Clear();
    for (int32_t draw : draws)
        queue->queued->Add(draw);
}

} // namespace Quenmoor::Testing
