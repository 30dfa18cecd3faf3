/*
 * Implements the default way of picking the next track piece and the record that carries the pick
 * back. ChooseNext takes the zone from the current piece's key, asks the track manager for that
 * zone's definitions, filters them by chance into a reusable array and draws one survivor evenly.
 * The caller reads the result from the selection, which is written only when a candidate survived.
 */
#include "Game/Track/PacingController.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Random.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PieceSelection, "", "PieceSelection", "Game")
{
    using Quenmoor::PieceSelection;
    b.Sealed();
    ZELKOR_FIELD(Definition, Public);
    ZELKOR_FIELD(QueueEntry, Public);
    ZELKOR_FIELD(Queue, Public);
    ZELKOR_FIELD(Pacing, Public);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(IsEmpty);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PacingController, "", "PacingController", "Game")
{
    using Quenmoor::PacingController;
    ZELKOR_FIELD(Queue, Public);
    ZELKOR_FIELD(Candidates, Private).NotSerialized();
    ZELKOR_FIELD(CandidateCount, Private).NotSerialized();
    ZELKOR_METHOD(ChooseNext);
    ZELKOR_METHOD(GetSpeedIncrease);
    ZELKOR_METHOD(GetQueue);
    ZELKOR_METHOD(HasQueuedPieces);
    ZELKOR_METHOD(IsTutorial);
}

namespace Quenmoor
{

void PieceSelection::Clear()
{
    Definition = nullptr;
    QueueEntry = nullptr;
    Queue = nullptr;
    Pacing = nullptr;
}

// The scratch array is made once and reused by each choice, which saves an allocation per piece;
// only its first CandidateCount entries are meaningful.
void PacingController::Ctor()
{
    ZelkorBehaviour::Ctor();
    Candidates = System::Array<PieceDefinition*>::New(kMaxCandidates);
}

bool PacingController::HasQueuedPieces()
{
    return Queue && Queue->get_Count() > 0;
}

void PacingController::ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection)
{
    CandidateCount = 0;
    // A controller made by the loader without its constructor has no scratch yet.
    if (!Candidates)
        Candidates = System::Array<PieceDefinition*>::New(kMaxCandidates);
    PieceDefinition* definition = zelkor::NotNull(piece)->Definition;
    const int32_t zoneId = definition && definition->Key ? definition->Key->ZoneId : PieceKey::kNone;
    System::Collections::Generic::List<PieceDefinition*>* pieces = nullptr;
    zelkor::NotNull(trackManager)->GetZonePieces(zoneId, pieces);
    if (!pieces || pieces->get_Count() == 0)
    {
        Dravik::DravikLog::LogError(RegionManager::LogTag(), ZSTR("Zone {0} has no piece definitions to choose from"),
                                    zoneId);
        // The selection is left as the caller passed it, here and when no candidate passes its
        // draw, so a caller must clear it beforehand to recognise an empty result.
        return;
    }
    for (PieceDefinition* candidate : *pieces)
    {
        if (CandidateCount >= kMaxCandidates)
            break;
        // Integer draws run from 0 to 999, so a chance of 0.25 passes on 0 to 249, a quarter of
        // the time, and a chance of 0 never passes.
        if (!candidate)
            continue;
        // Draw only below certainty, so the order of draws is the chances'.
        if (candidate->Chance >= 1.0f ||
            static_cast<float>(OrvexEngine::Random::Range(0, 1000)) < candidate->Chance * 1000.0f)
            (*Candidates)[CandidateCount++] = candidate;
    }
    if (CandidateCount > 0)
        zelkor::NotNull(selection)->Definition = (*Candidates)[OrvexEngine::Random::Range(0, CandidateCount)];
}

} // namespace Quenmoor
