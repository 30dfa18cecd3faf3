// RegionPacing's two answers: which definition follows the piece just
// placed, and how much the runner speeds up this frame. Every draw comes
// from the region manager's generator in a fixed order, since all of the
// track's randomness shares it.
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionPacing.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TutorialPacing.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

using Dravik::DravikLog;

namespace
{

// Chances are resolved in thousandths, so a chance of 0.45 passes for the draws 0 to 449.
constexpr int32_t kPermille = 1000;

// max is exclusive, which ChooseNext relies on when it passes the candidate count and uses the
// result as an index.
int32_t Draw(int32_t min, int32_t max)
{
    return TrackRandom::Get()->Range(min, max);
}

// A draw in 0..999 that passes with the chance (0..1).
bool DrawChance(float chance)
{
    // The draw is spent even for a chance of 0 or 1, so a caller that wants to save it must test
    // the chance first, as GatherCandidates does.
    return static_cast<float>(Draw(0, kPermille)) < chance * static_cast<float>(kPermille);
}

// The increase of the first point above the ratio, else value.
float WalkCurve(System::Array<SpeedCurvePoint*>* curve, float ratio, float value)
{
    if (!curve)
        return value;
    // The first match wins, so the points must stand in rising SpeedRatio. With points at 0.5 and
    // 1.0, a ratio of 0.5 already takes the second one, and a ratio of 1.0 or more falls through
    // to value.
    for (int32_t i = 0; i < curve->get_Length(); ++i)
        if (SpeedCurvePoint* point = (*curve)[i]; point && point->SpeedRatio > ratio)
            return point->SpeedIncrease;
    return value;
}

} // namespace

// The outcome of one weighing, passed from WeighRules to GatherCandidates. placed and zone are set
// together; while zone is null every flag is still false and the rules must not be used.
struct RegionPacing::Rules
{
    PieceDefinition* placed = nullptr;
    ZoneRecord* zone = nullptr;
    bool obstacleOK = false;
    bool turnsOK = false;
    bool followsBlockerBC = false;
    bool zoneChangeOK = false;
    bool exitOK = false;
    bool turnForced = false;
    bool obstacleForced = false;
    bool NothingForced() const { return !turnForced && !obstacleForced; }
};

// Works from the distances the placed piece carries, the current milestone and the current turn
// range. A piece without a definition, key or known zone gives empty rules and costs no draw.
RegionPacing::Rules RegionPacing::WeighRules(TrackManager* trackManager, TrackPiece* o)
{
    Rules rules;
    PieceDefinition* d = o ? o->Definition : nullptr;
    ZoneRecord* zone = d && d->Key && trackManager ? trackManager->FindZone(d->Key->ZoneId) : nullptr;
    if (!zone)
        return rules;
    rules.placed = d;
    rules.zone = zone;
    ZonePacing* zonePacing = FindZonePacing(d->Key->ZoneId);
    PacingMilestone* m = CurrentMilestone;

    // The count test is strict: with a maximum of 2, a piece that has 0 or 1 consecutive obstacles
    // may be followed by another, one that has 2 may not.
    bool obstacleOK = o->ConsecutiveObstacles < m->MaxBackToBackObstacles && d->Enabled &&
                      o->DistanceSinceTurnOrFork >= m->MinDistanceObstacleAfterTurn && m->PlaceObstacles;
    // The draw is made whenever the obstacle is close, allowed or not.
    if (o->DistanceSinceObstacle < m->MinDistanceBetweenObstacles)
        obstacleOK = DrawChance(m->BackToBackObstacleChance) && obstacleOK;
    // These vetoes come after the draw above, so they change the answer but not the number of
    // draws taken.
    if (d->IsTurning())
        obstacleOK = false;
    if (InFastTurn)
        obstacleOK = obstacleOK && zone->ObstaclesInFastTurn;
    rules.obstacleOK = obstacleOK;
    rules.turnsOK = m->PlaceTurns && !(d->IsObstacle() && !m->AllowTurnAfterObstacle) &&
                    o->DistanceSinceTurnOrFork >= CurrentTurnMin;
    // Read by GatherCandidates, which then leaves out obstacles with BlockerA.
    rules.followsBlockerBC = obstacleOK && (d->BlockerB || d->BlockerC);
    // Strictly beyond the spacing: at the default of 350, a distance of exactly 350 still refuses
    // the change.
    rules.zoneChangeOK = !InFastTurn && zone->OpenZone && SpecialPieceSpacing < o->DistanceSinceSpecialKind;
    rules.exitOK = o->DistanceSinceSpecialKind > (zonePacing ? zonePacing->SpecialPieceSpacing : kDefaultExitSpacing);
    // Forcing applies just in an open zone with no zone change due. A due zone change therefore
    // leaves nothing forced, which the entry pieces need to become candidates.
    if (!rules.zoneChangeOK && zone->OpenZone)
    {
        // A turn is forced only if it is also allowed, so a forced turn cannot override the
        // milestone or the minimum distance.
        rules.turnForced = rules.turnsOK && CurrentTurnMax <= o->DistanceSinceTurnOrFork;
        if (obstacleOK && m->MaxDistanceBetweenObstacles <= o->DistanceSinceObstacle)
        {
            // Both due: one draw forces the obstacle (0) or keeps the turn (1).
            if (!rules.turnForced || Draw(0, 2) == 0)
            {
                rules.obstacleForced = true;
                rules.turnForced = false;
            }
        }
    }
    return rules;
}

// Appends to Candidates from CandidateCount on, so the caller resets the count and allocates the
// array first. The chance draws follow the order of zones and definitions; reordering either
// changes the track a seed produces.
void RegionPacing::GatherCandidates(TrackManager* trackManager, TrackPiece*, const Rules& rules)
{
    PieceDefinition* d = rules.placed;
    const bool nothingForced = rules.NothingForced();
    const bool afterExit = d->Category == PieceDefinition::kZoneExit;
    for (const zelkor::EngineRef<ZoneRecord>& held : *trackManager->GetZones())
    {
        ZoneRecord* zone = held.Get();
        if (!zone || !zone->Definitions)
            continue;
        const bool hasPacing = FindZonePacing(zone->ZoneId) != nullptr;
        const bool same = zone->ZoneId == rules.zone->ZoneId;
        // After an exit piece the current zone counts only if it is open. Another zone joins when
        // a zone change is allowed and this region has pacing for it, or after an exit when it is
        // open.
        const bool contributes =
            (hasPacing && !same && rules.zoneChangeOK) || (same && !afterExit) || (afterExit && zone->OpenZone);
        if (!contributes)
            continue;
        for (PieceDefinition* D : *zone->Definitions)
        {
            if (!D)
                continue;
            // A zone that is neither open nor the current one offers its entry pieces alone, and
            // none directly after another entry.
            const bool entryElsewhere = D->Category == PieceDefinition::kZoneEntry && hasPacing && !same &&
                                        rules.zoneChangeOK && d->Category != PieceDefinition::kZoneEntry;
            bool passes = entryElsewhere || zone->OpenZone || (same && !afterExit);
            if (D->Category == 2 || D->Category == 3)
                passes = false;
            // A lane blocker continues the lane of the obstacle before it.
            if (D->BlockerD && D->Category != PieceDefinition::kZoneEntry)
                passes = passes && ((d->ObstacleA && (D->ObstacleA || D->ObstacleCode == 1)) ||
                                    (d->ObstacleB && (D->ObstacleB || D->ObstacleCode == 2)));
            // Tested before the chance, so a definition ruled out here takes no draw.
            if (!passes || D->Difficulty > CurrentMilestone->MaxDifficulty)
                continue;
            // A chance of 1 or more passes without a draw. Below that the draw is made even if the
            // candidate test further down then rejects the definition.
            if (D->Chance < 1.0f && !DrawChance(D->Chance))
                continue;
            const bool special = D->IsZoneChange();
            // A forced turn leaves only the turning pieces and a forced obstacle only the
            // obstacles, since the other cases need nothing to be forced.
            const bool candidate =
                (rules.zoneChangeOK && nothingForced && D->Category == PieceDefinition::kZoneEntry) ||
                (rules.exitOK && nothingForced && D->Category == PieceDefinition::kZoneExit) ||
                (rules.turnsOK && !rules.obstacleForced && D->IsTurning()) ||
                (nothingForced && !D->IsTurning() && !D->IsObstacle() && !special) ||
                (rules.obstacleOK && !rules.turnForced && D->IsObstacle() && !special &&
                 !(D->BlockerA && rules.followsBlockerBC));
            // Definitions past the array's capacity are dropped, though their chance draws have
            // been made.
            if (candidate && CandidateCount < kMaxCandidates)
                (*Candidates)[CandidateCount++] = D;
        }
    }
}

// Draws come in three steps: the rules, the chances of the definitions, then the pick. When no
// piece can be found, selection is left untouched and an error is logged.
void RegionPacing::ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection)
{
    CandidateCount = 0;
    if (!Candidates)
        Candidates = System::Array<PieceDefinition*>::New(kMaxCandidates);
    const Rules rules = WeighRules(trackManager, piece);
    if (!rules.zone)
    {
        DravikLog::LogError(RegionManager::LogTag(),
                            ZSTR("Region pacing: the piece placed has no definition of a zone of the track"));
        return;
    }
    GatherCandidates(trackManager, piece, rules);
    if (CandidateCount == 0)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("Region pacing found no piece to follow {0}"),
                            rules.placed->Name);
        return;
    }
    // Every candidate is equally likely here; a definition's Chance has already had its effect on
    // whether it got into the list.
    PieceDefinition* chosen = (*Candidates)[Draw(0, CandidateCount)];
    selection->Definition = chosen;
    if (chosen->Category != PieceDefinition::kZoneEntry || !chosen->Key)
        return;
    // The entry piece carries the zone's tutorial until it is complete.
    ZoneRecord* entered = trackManager->FindZone(chosen->Key->ZoneId);
    if (entered && entered->Tutorial && entered->Tutorial->Pending)
        selection->Pacing = entered->Tutorial.Get();
}

void RegionPacing::EvaluateRules(TrackManager* trackManager, TrackPiece* piece)
{
    CandidateCount = 0;
    WeighRules(trackManager, piece);
}

// The early exits hand back value unscaled, while a curve or boost result is multiplied by
// kSpeedIncreaseScale.
float RegionPacing::GetSpeedIncrease(OrvexEngine::Component* component, float value)
{
    auto* runner = zelkor::As<RunnerController>(component);
    if (!runner)
        return value;
    RunnerPowerupState* powerups = runner->GetPowerups();
    const int32_t phase = powerups ? powerups->BoostPhase() : 0;
    const float maxSpeed = runner->GetEffectiveMaxSpeed();
    const bool tilting = runner->state == RunnerState::TiltRide;
    // Boost phase 2 skips these conditions. Otherwise the runner must be neither airborne nor
    // sliding, and below its maximum speed unless it is in a tilt ride.
    if (phase != 2 && !((tilting || runner->speed < maxSpeed) && !runner->airborne && !runner->sliding))
        return value;
    const float ratio = runner->speed / maxSpeed;
    // A positive speedAtDeath means the runner is still catching up. After dying at 20 it uses the
    // resurrection curve until it reaches 19, and the frame that reaches 19 still takes its value
    // from that curve.
    if (runner->speedAtDeath > 0.0f && runner->state != RunnerState::Dead)
    {
        value = WalkCurve(ResurrectionSpeedCurve, ratio, value);
        // Caught up with the speed it died at: the normal curve from now on.
        if (runner->speed >= kResurrectionCatchUp * runner->speedAtDeath)
            runner->speedAtDeath = 0.0f;
    }
    else
    {
        value = WalkCurve(RunnerSpeedCurve, ratio, value);
    }
    // Any boost phase replaces the curve's value, but only after the catch-up above has been
    // updated.
    if (phase != 0)
        value = powerups->BoostSpeedChange();
    // A curve point with an increase of 5 yields 0.5. The incoming value is scaled as well when no
    // point lies above the ratio.
    value *= kSpeedIncreaseScale;
    TrackPiece* piece = runner->currentPiece.Get();
    // In a tilt ride without a boost, the value interpolated along the piece's path replaces the
    // result and is not scaled.
    if (tilting && piece && phase == 0 && runner->gameController)
        return runner->gameController->LerpPacingValue(piece->GetPathProgress(runner->pathIndex, -1));
    return value;
}

} // namespace Quenmoor
