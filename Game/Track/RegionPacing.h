#pragma once
// RegionPacing: the pacing controller every region carries. It turns the
// distance run into the settings the track builder and the coin placement
// use (milestones, fast-turn sections, a zone's own coin settings and piece
// chances, the run tuning's unlock flags), chooses each next piece under
// its pacing rules and gives the runner its speed increase from two speed
// curves. The state and its upkeep are in RegionPacing.cpp, the choice and
// the speed rule in RegionPacingDecisions.cpp.
#include "Game/Track/PacingController.h"
#include "Game/Track/PacingRecords.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class RunTuning;
class ZoneRecord;

class RegionPacing : public PacingController
{
    ZELKOR_CLASS(RegionPacing, PacingController)

    static constexpr float kDefaultSpecialPieceSpacing = 350.0f;
    static constexpr float kDefaultFastTurnPercent = 0.45f;
    static constexpr float kDefaultFastTurnMinDistance = 5.0f;
    static constexpr float kDefaultFastTurnMaxDistance = 20.0f;
    static constexpr float kDefaultFastTurnCoinRunDistance = 0.0f;
    static constexpr int32_t kDefaultFastTurnCoinsPerRun = 250;
    // A zone exit is allowed beyond this without a zone entry of its own.
    static constexpr float kDefaultExitSpacing = 100.0f;
    // The resurrection catch-up ends at this share of the speed at death.
    static constexpr float kResurrectionCatchUp = 0.95f;
    static constexpr float kSpeedIncreaseScale = 0.1f;
    // The profile stats behind the run tuning's unlock value and gates.
    static constexpr int32_t kUnlockStat = 14;
    static constexpr int32_t kGateAStat = 11;
    static constexpr int32_t kGateBStat = 12;
    static constexpr float kUnlockBase = 500.0f;
    static constexpr float kGateABase = 9999999.0f;
    static constexpr float kGateBBase = 9999990.0f;

    void Ctor();

    // ---- The pacing controller's operations ----
    void OnPushed(TrackManager* trackManager, PacingController* previous) override;
    void OnNotify() override { RefreshRunTuning(); }
    void OnUncovered(TrackManager* trackManager) override;
    void OnRunUpdate(float step, float distance) override;
    void OnRunnerPieceChanged(TrackPiece* piece, OrvexEngine::Component* runner, int32_t value) override;
    void ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection) override;
    float GetSpeedIncrease(OrvexEngine::Component* runner, float value) override;

    // ---- Own operations ----
    void SetMilestone(int32_t index);
    RunTuning* RefreshRunTuning();
    void ReapplyMilestone() { SetMilestone(NextMilestoneIndex - 1); }
    ZonePacing* FindZonePacing(int32_t zoneId);
    // The rules of ChooseNext without storing candidates: the count goes to
    // 0 and the draws of the obstacle and forcing rules are made.
    void EvaluateRules(TrackManager* trackManager, TrackPiece* piece);

    // ---- JSON ----
    Dravik::JsonObject* ToDictionary();
    bool FromDictionary(Dravik::JsonObject* dictionary);
    System::String* ToJson(System::String*& text);
    // False for a text that is no JSON object.
    bool LoadJson(System::String* text);
    // A new object named ObjectName() with a RegionPacing loaded from the
    // text or dictionary.
    static RegionPacing* CreateFromJson(System::String* text);
    static RegionPacing* CreateFromDictionary(Dravik::JsonObject* dictionary);
    static OrvexEngine::GameObject* CreateObjectFromJson(System::String* text);

    // Serialized.
    int32_t RegionId;
    float SpecialPieceSpacing;
    System::Array<PacingMilestone*>* Milestones;
    float DistanceBetweenFastTurnPercent;
    float FastTurnMinDistanceBetween;
    float FastTurnMaxDistanceBetween;
    float FastTurnCoinRunDistance;
    int32_t FastTurnCoinsPerRun;
    System::Array<ZonePacing*>* ZonePacings;
    System::Array<SpeedCurvePoint*>* RunnerSpeedCurve;
    System::Array<SpeedCurvePoint*>* ResurrectionSpeedCurve;

    // Run time.
    float CurrentTurnMin;
    float CurrentTurnMax;
    PacingMilestone* CurrentMilestone;
    int32_t NextMilestoneIndex;
    bool InFastTurn;
    float DistanceRun;
    float DistanceSinceSwitch;
    float TimeRun;
    ZonePacing* CurrentZonePacing;

    static System::String* ObjectName() { return ZSTR("RegionPacing"); }
    static System::String* NameKey() { return ZSTR("name"); }
    static System::String* RegionKey();
    static System::String* SpecialPieceSpacingKey() { return ZonePacing::SpecialPieceSpacingKey(); }
    static System::String* FastTurnPercentKey() { return ZSTR("fastTurnPercent"); }
    static System::String* FastTurnMinDistanceKey() { return ZSTR("fastTurnMinDistance"); }
    static System::String* FastTurnMaxDistanceKey() { return ZSTR("fastTurnMaxDistance"); }
    static System::String* FastTurnCoinRunDistanceKey() { return ZSTR("fastTurnCoinRunDistance"); }
    static System::String* FastTurnCoinsPerRunKey() { return ZSTR("fastTurnCoinsPerRun"); }
    static System::String* MilestonesKey() { return ZonePacing::MilestonesKey(); }
    static System::String* ZonePacingsKey() { return ZSTR("zonePacings"); }
    static System::String* RunnerSpeedCurveKey() { return ZSTR("runnerSpeedCurve"); }
    static System::String* ResurrectionSpeedCurveKey() { return ZSTR("resurrectionSpeedCurve"); }

private:
    struct Rules;
    void ApplyChanceOverrides(TrackManager* trackManager);
    void DecideFastTurn();
    Rules WeighRules(TrackManager* trackManager, TrackPiece* piece);
    void GatherCandidates(TrackManager* trackManager, TrackPiece* piece, const Rules& rules);
};

} // namespace Quenmoor
