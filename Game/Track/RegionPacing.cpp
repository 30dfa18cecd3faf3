/*
 * Steers a run's milestones, turn spacing and coin settings as distance grows, and stores those
 * settings as JSON. Being pushed zeroes the distances, applies the first milestone and writes
 * piece overrides into the track's definitions. A run update then adds the step, opens gates,
 * takes the next milestone when it is reached, lays the current zone's coin values over it and
 * decides about fast turn sections. Results land in the shared RunTuning and in this object's
 * CurrentMilestone and turn limits. OnPushed reads Milestones and ZonePacings, so the data has to
 * be loaded before the push.
 */
#include "Game/Track/RegionPacing.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::RegionPacing, "", "RegionPacing", "Game")
{
    using Quenmoor::RegionPacing;
    ZELKOR_FIELD(RegionId, Public);
    ZELKOR_FIELD(SpecialPieceSpacing, Public);
    ZELKOR_FIELD(Milestones, Public);
    ZELKOR_FIELD(DistanceBetweenFastTurnPercent, Public);
    ZELKOR_FIELD(FastTurnMinDistanceBetween, Public);
    ZELKOR_FIELD(FastTurnMaxDistanceBetween, Public);
    ZELKOR_FIELD(FastTurnCoinRunDistance, Public);
    ZELKOR_FIELD(FastTurnCoinsPerRun, Public);
    ZELKOR_FIELD(ZonePacings, Public);
    ZELKOR_FIELD(RunnerSpeedCurve, Public);
    ZELKOR_FIELD(ResurrectionSpeedCurve, Public);
    // From here on the fields are running state rather than authored data: NotSerialized keeps
    // them out of the saved component, and ToDictionary leaves them out as well.
    ZELKOR_FIELD(CurrentTurnMin, Private).NotSerialized();
    ZELKOR_FIELD(CurrentTurnMax, Private).NotSerialized();
    ZELKOR_FIELD(CurrentMilestone, Private).NotSerialized();
    ZELKOR_FIELD(NextMilestoneIndex, Private).NotSerialized();
    ZELKOR_FIELD(InFastTurn, Private).NotSerialized();
    ZELKOR_FIELD(DistanceRun, Private).NotSerialized();
    ZELKOR_FIELD(DistanceSinceSwitch, Private).NotSerialized();
    ZELKOR_FIELD(TimeRun, Private).NotSerialized();
    ZELKOR_FIELD(CurrentZonePacing, Private).NotSerialized();
    ZELKOR_METHOD(SetMilestone);
    ZELKOR_METHOD(RefreshRunTuning);
    ZELKOR_METHOD(ReapplyMilestone);
    ZELKOR_METHOD(FindZonePacing);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(LoadJson);
    ZELKOR_METHOD(CreateFromJson);
    ZELKOR_METHOD(CreateFromDictionary);
    ZELKOR_METHOD(CreateObjectFromJson);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonObject;
namespace Read = RecordJson;

namespace
{

// Used for log messages only; a null component or one without a game object gives an empty name,
// so a message can still be built.
System::String* NameOf(OrvexEngine::Component* component)
{
    OrvexEngine::GameObject* object = component ? component->get_gameObject() : nullptr;
    return object ? object->get_name() : ZSTR("");
}

} // namespace

// Takes PieceKey's own key, so a region id is stored under the same name in a pacing as in a piece
// key.
System::String* RegionPacing::RegionKey()
{
    return PieceKey::RegionKey();
}

void RegionPacing::Ctor()
{
    PacingController::Ctor();
    RegionId = PieceKey::kNone;
    SpecialPieceSpacing = kDefaultSpecialPieceSpacing;
    DistanceBetweenFastTurnPercent = kDefaultFastTurnPercent;
    FastTurnMinDistanceBetween = kDefaultFastTurnMinDistance;
    FastTurnMaxDistanceBetween = kDefaultFastTurnMaxDistance;
    FastTurnCoinRunDistance = kDefaultFastTurnCoinRunDistance;
    FastTurnCoinsPerRun = kDefaultFastTurnCoinsPerRun;
    // These two limits hold until the first SetMilestone that succeeds; a pacing without
    // milestones starts its run with 30 to 60.
    CurrentTurnMin = 30.0f;
    CurrentTurnMax = 60.0f;
    // CurrentMilestone is a separate object that SetMilestone copies into, not a pointer into
    // Milestones. Values carried over from earlier milestones would otherwise overwrite the
    // authored entries. SetMilestone and DecideFastTurn use it without a null check, so it must
    // exist from construction on.
    CurrentMilestone = zelkor::New<PacingMilestone>();
}

// ---- Pushing, milestones and the run tuning ----

void RegionPacing::OnPushed(TrackManager* trackManager, PacingController*)
{
    // The distances are zeroed before RefreshRunTuning below, which compares DistanceRun with the
    // gates; the old run's distance would otherwise open them at once.
    DistanceRun = 0.0f;
    DistanceSinceSwitch = 0.0f;
    InFastTurn = false;
    // Milestone 0 is applied whatever its Distance says; Distance only matters for the milestones
    // that OnRunUpdate reaches later.
    if (!Milestones || Milestones->get_Length() == 0)
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("Region pacing {0} has no milestones"), NameOf(this));
    else
        SetMilestone(0);
    RefreshRunTuning();
    if (trackManager)
        ApplyChanceOverrides(trackManager);
}

// Overwrites Chance and Difficulty in the track's own piece definitions. The earlier values are
// not kept, so nothing here can put them back. The track's zones must be in place by the time of
// the push, since without them this returns without effect.
void RegionPacing::ApplyChanceOverrides(TrackManager* trackManager)
{
    if (!ZonePacings || !trackManager->GetZones())
        return;
    for (int32_t p = 0; p < ZonePacings->get_Length(); ++p)
    {
        ZonePacing* entry = (*ZonePacings)[p];
        if (!entry)
            continue;
        for (const zelkor::EngineRef<ZoneRecord>& zone : *trackManager->GetZones())
        {
            if (!zone || zone->ZoneId != entry->ZoneId)
                continue;
            System::Array<PieceChanceOverride*>* overrides = entry->ChanceOverrides;
            const int32_t overrideCount = overrides ? overrides->get_Length() : 0;
            const int32_t definitionCount = zone->Definitions ? zone->Definitions->get_Count() : 0;
            // No overrides at all is a normal case and passes silently; only a list of the wrong
            // length is reported.
            if (overrideCount == 0)
                continue;
            // The counts must agree although pieces are matched by key and not by position: 3
            // overrides for 4 pieces log an error and leave that whole zone unchanged. Past this
            // check the definition count is above 0, so zone->Definitions cannot be null in the
            // loop below.
            if (overrideCount != definitionCount)
            {
                DravikLog::LogError(RegionManager::LogTag(),
                                    ZSTR("Region pacing {0}: zone {1} has {2} chance overrides for {3} pieces"),
                                    NameOf(this), NameOf(zone.Get()), overrideCount, definitionCount);
                continue;
            }
            for (int32_t o = 0; o < overrideCount; ++o)
            {
                PieceChanceOverride* change = (*overrides)[o];
                if (!change || !change->Piece)
                    continue;
                for (PieceDefinition* definition : *zone->Definitions)
                {
                    PieceKey* key = definition ? definition->Key : nullptr;
                    // All three ids must match. The first matching definition takes the values and
                    // ends the search; if two overrides name the same piece, the later one wins.
                    if (key && key->RegionId == change->Piece->RegionId && key->ZoneId == change->Piece->ZoneId &&
                        key->PieceId == change->Piece->PieceId)
                    {
                        definition->Chance = change->Chance;
                        definition->Difficulty = change->Difficulty;
                        break;
                    }
                }
            }
        }
    }
}

// Copies milestone index into CurrentMilestone and the coin part into RunTuning. An index out of
// range or an empty slot changes nothing, NextMilestoneIndex included.
void RegionPacing::SetMilestone(int32_t index)
{
    if (!Milestones || index < 0 || index >= Milestones->get_Length() || !(*Milestones)[index])
        return;
    PacingMilestone* m = (*Milestones)[index];
    PacingMilestone* c = CurrentMilestone;
    RunTuning* tuning = RunTuning::GetInstance();
    c->MaxDifficulty = m->MaxDifficulty;
    c->Distance = m->Distance;
    tuning->CoinsEnabled = m->PlaceCoins;
    // A value of 0 or below carries the previous milestone's over.
    if (m->MinDistanceBetweenCoinRuns > 0.0f)
        tuning->MinCoinRunSpacing = c->MinDistanceBetweenCoinRuns = m->MinDistanceBetweenCoinRuns;
    // Counts carry over below 1, as distances do at 0 or below: with 5 coins in one milestone and
    // 0 in the next, CurrentMilestone keeps 5 and RunTuning is not written.
    if (m->MaxCoinsPerRun >= 1)
        tuning->MaxCoinsPerRun = c->MaxCoinsPerRun = m->MaxCoinsPerRun;
    // The flags are copied as they are, since false is a real setting and cannot stand for "not
    // given".
    c->PlaceTurns = m->PlaceTurns;
    auto carry = [](float& current, float value)
    {
        if (value > 0.0f)
            current = value;
    };
    carry(c->MinDistanceBetweenTurns, m->MinDistanceBetweenTurns);
    carry(c->MaxDistanceBetweenTurns, m->MaxDistanceBetweenTurns);
    c->AllowTurnAfterObstacle = m->AllowTurnAfterObstacle;
    carry(c->MinDistanceObstacleAfterTurn, m->MinDistanceObstacleAfterTurn);
    carry(c->DistanceBeforeFastTurn, m->DistanceBeforeFastTurn);
    carry(c->FastTurnLength, m->FastTurnLength);
    // Read from CurrentMilestone after the carry, not from m, so a milestone that gives no turn
    // distances still yields the earlier ones here.
    CurrentTurnMin = c->MinDistanceBetweenTurns;
    CurrentTurnMax = c->MaxDistanceBetweenTurns;
    c->PlaceObstacles = m->PlaceObstacles;
    carry(c->MinDistanceBetweenObstacles, m->MinDistanceBetweenObstacles);
    carry(c->MaxDistanceBetweenObstacles, m->MaxDistanceBetweenObstacles);
    carry(c->BackToBackObstacleChance, m->BackToBackObstacleChance);
    if (m->MaxBackToBackObstacles >= 1)
        c->MaxBackToBackObstacles = m->MaxBackToBackObstacles;
    // With 3 milestones this becomes 3 after the last one, and the range check in OnRunUpdate then
    // stops the advance. Only this one entry is compared with DistanceRun, so Milestones has to be
    // in ascending order of Distance; an entry placed too early holds back those behind it.
    NextMilestoneIndex = index + 1;
}

// Reads the unlock value and both distance gates from the profile's bonuses, then sets the three
// open flags. The gate values must be fetched before the comparisons. OnRunUpdate repeats only the
// comparisons, so a bonus that changes during a run counts from the next call of this method.
RunTuning* RegionPacing::RefreshRunTuning()
{
    RunTuning* tuning = RunTuning::GetInstance();
    tuning->UnlockValue = GameDataManager::GetProfileBonus(kUnlockStat, kUnlockBase);
    tuning->DistanceGateA = GameDataManager::GetProfileBonus(kGateAStat, kGateABase);
    tuning->DistanceGateB = GameDataManager::GetProfileBonus(kGateBStat, kGateBBase);
    tuning->TimeGateOpen = tuning->TimeGate <= TimeRun;
    tuning->DistanceGateAOpen = tuning->DistanceGateA <= DistanceRun;
    tuning->DistanceGateBOpen = DistanceRun >= tuning->DistanceGateB;
    return tuning;
}

// The distances are kept here, unlike in OnPushed, so the run goes on from where it was. RunTuning
// is one shared instance, which is why its values are written again on return.
void RegionPacing::OnUncovered(TrackManager*)
{
    ReapplyMilestone();
    RefreshRunTuning();
}

// ---- Per frame ----

void RegionPacing::OnRunUpdate(float step, float)
{
    DistanceRun += step;
    DistanceSinceSwitch += step;
    // Time comes from the engine's frame time, not from the unnamed second parameter.
    TimeRun += OrvexEngine::Time::get_deltaTime();
    RunTuning* tuning = RunTuning::GetInstance();
    // A gate opens on the exact value: with DistanceGateA at 500, a DistanceRun of 500 already
    // counts.
    tuning->TimeGateOpen = tuning->TimeGate <= TimeRun;
    tuning->DistanceGateAOpen = tuning->DistanceGateA <= DistanceRun;
    tuning->DistanceGateBOpen = DistanceRun >= tuning->DistanceGateB;
    // One milestone a frame: a long step reaches the next one a frame later.
    if (Milestones && NextMilestoneIndex >= 0 && NextMilestoneIndex < Milestones->get_Length() &&
        (*Milestones)[NextMilestoneIndex] && (*Milestones)[NextMilestoneIndex]->Distance <= DistanceRun)
        SetMilestone(NextMilestoneIndex);
    // Only the zone's first milestone is used, and only for its coin values. Written on every
    // update after the milestone step, they replace what SetMilestone may just have set. There is
    // no carry-over here: a 0 is written as 0.
    if (CurrentZonePacing && CurrentZonePacing->HasMilestones() && (*CurrentZonePacing->Milestones)[0])
    {
        PacingMilestone* zoneCoins = (*CurrentZonePacing->Milestones)[0];
        tuning->MinCoinRunSpacing = zoneCoins->MinDistanceBetweenCoinRuns;
        tuning->MaxCoinsPerRun = zoneCoins->MaxCoinsPerRun;
    }
    // Comes after the milestone step, so the threshold is that of a milestone reached in this same
    // update.
    DecideFastTurn();
}

// Alternates between normal and fast turn sections. The distance since the last decision is
// measured against FastTurnLength inside a fast section and against DistanceBeforeFastTurn outside
// one.
void RegionPacing::DecideFastTurn()
{
    const float threshold = InFastTurn ? CurrentMilestone->FastTurnLength : CurrentMilestone->DistanceBeforeFastTurn;
    if (DistanceSinceSwitch <= threshold)
        return;
    // Reset before the draw, so a draw that changes nothing also waits a full threshold. The
    // overshoot is dropped: at a threshold of 300, a decision at 304 starts again from 0, not from
    // 4.
    DistanceSinceSwitch = 0.0f;
    // One time in four the section stays as it is for another threshold.
    if (TrackRandom::Get()->Range(0, 4) == 3)
        return;
    RunTuning* tuning = RunTuning::GetInstance();
    InFastTurn = !InFastTurn;
    if (!InFastTurn)
    {
        CurrentTurnMin = CurrentMilestone->MinDistanceBetweenTurns;
        CurrentTurnMax = CurrentMilestone->MaxDistanceBetweenTurns;
        tuning->MinCoinRunSpacing = CurrentMilestone->MinDistanceBetweenCoinRuns;
        tuning->MaxCoinsPerRun = CurrentMilestone->MaxCoinsPerRun;
        return;
    }
    // Both fast turn distances are lower bounds, the one for the maximum too. With a factor of
    // 0.5, limits of 40 and 60 and bounds of 15 and 40, the results are max(20, 15) = 20 and
    // max(30, 40) = 40.
    CurrentTurnMin = std::max(DistanceBetweenFastTurnPercent * CurrentTurnMin, FastTurnMinDistanceBetween);
    CurrentTurnMax = std::max(DistanceBetweenFastTurnPercent * CurrentTurnMax, FastTurnMaxDistanceBetween);
    tuning->MinCoinRunSpacing = FastTurnCoinRunDistance;
    tuning->MaxCoinsPerRun = FastTurnCoinsPerRun;
}

// Follows the zone of the piece the runner is on. A piece without a definition or key keeps the
// current zone pacing.
void RegionPacing::OnRunnerPieceChanged(TrackPiece* piece, OrvexEngine::Component*, int32_t)
{
    PieceDefinition* definition = piece ? piece->Definition : nullptr;
    if (!definition || !definition->Key)
        return;
    const int32_t zoneId = definition->Key->ZoneId;
    if (CurrentZonePacing && CurrentZonePacing->ZoneId == zoneId)
        return;
    ZonePacing* previous = CurrentZonePacing;
    // Null when the zone has no pacing of its own, in which case OnRunUpdate leaves the
    // milestone's coin values alone.
    CurrentZonePacing = FindZonePacing(zoneId);
    // The zone's coin settings stood in for the milestone's; they return.
    if (previous && previous->HasMilestones())
        ReapplyMilestone();
}

// The first entry with the id wins; empty slots are skipped.
ZonePacing* RegionPacing::FindZonePacing(int32_t zoneId)
{
    if (!ZonePacings)
        return nullptr;
    for (int32_t i = 0; i < ZonePacings->get_Length(); ++i)
        if ((*ZonePacings)[i] && (*ZonePacings)[i]->ZoneId == zoneId)
            return (*ZonePacings)[i];
    return nullptr;
}

// ---- JSON ----

JsonObject* RegionPacing::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (Queue)
        dictionary->Add(TrackQueue::QueueKey(), Queue->ToJson());
    dictionary->Add(RegionKey(), zelkor::Box(RegionId));
    dictionary->Add(SpecialPieceSpacingKey(), zelkor::Box(SpecialPieceSpacing));
    dictionary->Add(FastTurnPercentKey(), zelkor::Box(DistanceBetweenFastTurnPercent));
    dictionary->Add(FastTurnMinDistanceKey(), zelkor::Box(FastTurnMinDistanceBetween));
    dictionary->Add(FastTurnMaxDistanceKey(), zelkor::Box(FastTurnMaxDistanceBetween));
    dictionary->Add(FastTurnCoinRunDistanceKey(), zelkor::Box(FastTurnCoinRunDistance));
    dictionary->Add(FastTurnCoinsPerRunKey(), zelkor::Box(FastTurnCoinsPerRun));
    dictionary->Add(MilestonesKey(), PacingArrays::Write(Milestones));
    dictionary->Add(ZonePacingsKey(), PacingArrays::Write(ZonePacings));
    dictionary->Add(RunnerSpeedCurveKey(), PacingArrays::Write(RunnerSpeedCurve));
    dictionary->Add(ResurrectionSpeedCurveKey(), PacingArrays::Write(ResurrectionSpeedCurve));
    return dictionary;
}

// Fills the authored fields only. CurrentMilestone and the turn limits keep their values until
// SetMilestone runs again. Missing arrays are logged but not refused, so the result is true even
// then.
bool RegionPacing::FromDictionary(JsonObject* dictionary)
{
    // Without a queue entry the present Queue stays as it is, matching ToDictionary, which writes
    // one only when there is a Queue.
    if (JsonObject* queue = Read::ReadDictionary(dictionary, TrackQueue::QueueKey()))
    {
        Queue = zelkor::New<TrackQueue>();
        Queue->FromJson(queue);
    }
    if (OrvexEngine::GameObject* object = get_gameObject())
        if (System::String* name = Read::ReadString(dictionary, NameKey()))
            object->set_name(name);
    RegionId = Read::ReadInt(dictionary, RegionKey(), PieceKey::kNone);
    SpecialPieceSpacing =
        PacingArrays::ReadDistance(dictionary, SpecialPieceSpacingKey(), kDefaultSpecialPieceSpacing, "RegionPacing");
    DistanceBetweenFastTurnPercent = Read::ReadFloat(dictionary, FastTurnPercentKey(), kDefaultFastTurnPercent);
    FastTurnMinDistanceBetween =
        PacingArrays::ReadDistance(dictionary, FastTurnMinDistanceKey(), kDefaultFastTurnMinDistance, "RegionPacing");
    FastTurnMaxDistanceBetween =
        PacingArrays::ReadDistance(dictionary, FastTurnMaxDistanceKey(), kDefaultFastTurnMaxDistance, "RegionPacing");
    FastTurnCoinRunDistance = PacingArrays::ReadDistance(dictionary, FastTurnCoinRunDistanceKey(),
                                                         kDefaultFastTurnCoinRunDistance, "RegionPacing");
    FastTurnCoinsPerRun = Read::ReadInt(dictionary, FastTurnCoinsPerRunKey(), kDefaultFastTurnCoinsPerRun);
    System::String* tag = PacingController::LogTag();
    PacingArrays::Read(dictionary, MilestonesKey(), Milestones);
    if (!Milestones || Milestones->get_Length() < 1)
        DravikLog::LogError(tag, ZSTR("Region pacing read without milestones"));
    PacingArrays::Read(dictionary, ZonePacingsKey(), ZonePacings);
    if (!ZonePacings || ZonePacings->get_Length() < 1)
        DravikLog::LogError(tag, ZSTR("Region pacing read without zone pacings"));
    PacingArrays::Read(dictionary, RunnerSpeedCurveKey(), RunnerSpeedCurve);
    if (!RunnerSpeedCurve || RunnerSpeedCurve->get_Length() < 1)
        DravikLog::LogError(tag, ZSTR("Region pacing read without a runner speed curve"));
    PacingArrays::Read(dictionary, ResurrectionSpeedCurveKey(), ResurrectionSpeedCurve);
    if (!ResurrectionSpeedCurve || ResurrectionSpeedCurve->get_Length() < 1)
        DravikLog::LogError(tag, ZSTR("Region pacing read without a resurrection speed curve"));
    return true;
}

// Hands the same string back twice, through text and as the result.
System::String* RegionPacing::ToJson(System::String*& text)
{
    text = Dravik::Json::Serialize(ToDictionary(), false);
    return text;
}

bool RegionPacing::LoadJson(System::String* text)
{
    // Outside text: anything but an object reads as no pacing data.
    System::Object* parsed = nullptr;
    // Only the parsing is guarded; an exception thrown while FromDictionary reads the values still
    // reaches the caller.
    try
    {
        parsed = text ? Dravik::Json::Deserialize(text) : nullptr;
    }
    catch (const zelkor::ScriptException&)
    {
        parsed = nullptr;
    }
    // Catches text that parses but is no object, such as [1, 2], along with null text and failed
    // parsing. The fields are untouched in these cases.
    JsonObject* dictionary = zelkor::As<JsonObject>(parsed);
    if (!dictionary)
    {
        DravikLog::LogError(PacingController::LogTag(), ZSTR("Region pacing text is no JSON object"));
        return false;
    }
    return FromDictionary(dictionary);
}

// LoadJson's result is not passed on: unreadable text still gives a new object with its component,
// and only the log tells. Null means the component could not be added.
RegionPacing* RegionPacing::CreateFromJson(System::String* text)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(ObjectName());
    RegionPacing* pacing = object->AddComponent<RegionPacing>();
    if (pacing)
        pacing->LoadJson(text);
    return pacing;
}

RegionPacing* RegionPacing::CreateFromDictionary(JsonObject* dictionary)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(ObjectName());
    RegionPacing* pacing = object->AddComponent<RegionPacing>();
    if (pacing)
        pacing->FromDictionary(dictionary);
    return pacing;
}

// Returns the object instead of the component, so it is not null even when the component could not
// be added.
OrvexEngine::GameObject* RegionPacing::CreateObjectFromJson(System::String* text)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(ObjectName());
    if (RegionPacing* pacing = object->AddComponent<RegionPacing>())
        pacing->LoadJson(text);
    return object;
}

} // namespace Quenmoor
