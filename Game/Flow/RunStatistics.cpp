// The run's record (GameStats) and what the runner, its power-ups and the
// screens add to it; the challenge statistics reported from it; and the
// results of a finished run: stat totals, leaderboards, goals and pack parts.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/InterstitialPlacementSource.h"
#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"
#include "Platform/ScriptRuntime/Core/Checked.h"

namespace Quenmoor
{

using Dravik::SocialScoreService;

using GameStats = QMGameRunner::GameStats;

namespace
{
// The per-character distance stats, by the selected character's index 0 to
// 9 (index 8 has none).
constexpr int32_t kCharacterDistanceStats[GameStats::kPieceKinds] = {37, 38, 39, 40, 44, 41, 42, 45, -1, 43};
// Counted per piece kind: ChallengeValue reads one kind's count for it, and CommitRunToProfile
// reports the kinds one by one.
constexpr int32_t kPieceKindStat = 50;

// A plain cast toward zero, 12.9 to 12, with no clamping: the value must already lie inside the
// int range.
int32_t Truncate(float value)
{
    return static_cast<int32_t>(value);
}

PlayerProfile* Profile()
{
    return zelkor::NotNull(GameDataManager::GetLocalProfile());
}
} // namespace

// Callers pass raw points, as the multiplier is applied here: 10 points at a multiplier of 3 add
// 30. Zero and negative points are ignored.
void QMGameRunner::AddScore(int32_t points)
{
    if (points <= 0)
        return;
    GameStats* stats = zelkor::NotNull(runStats);
    const int32_t before = stats->score;
    stats->score += points * stats->scoreMultiplier;
    // The HUD is told when the total really moved; a multiplier of 0, for one, leaves it as it
    // was.
    if (stats->score != before && hud)
        hud->SetScore(stats->score);
}

// Five coins at a multiplier of 2 add 10, or 5 when unmultiplied is set. Zero and negative amounts
// are ignored, so this method cannot take coins away.
void QMGameRunner::AddCoins(int32_t amount, bool unmultiplied)
{
    if (amount <= 0)
        return;
    GameStats* stats = zelkor::NotNull(runStats);
    // Kept to recognise the step from no coins to some at the end of the method, which a look at
    // the new total alone could not show.
    const int32_t before = stats->coins;
    stats->coins += unmultiplied ? amount : amount * stats->coinMultiplier;
    const bool tutorial = IsTutorialSection();
    // A negative value means that no coin has been taken yet, so the distance is noted once. Coins
    // of a tutorial section do not set it.
    if (!tutorial && stats->firstCoinDistance < 0)
        stats->firstCoinDistance = Truncate(stats->distance);
    if (hud)
        hud->SetCoins(stats->coins);
    // The no-coin challenge breaks with the first coin.
    if (before == 0 && stats->coins > 0 && !tutorial)
        ReportRunStats(1);
}

// Gems reach the profile as they are picked up, while coins stay in the run's record until
// CommitRunToProfile. The run's own gem count is kept beside that for the HUD and the results.
void QMGameRunner::AddGems(int32_t amount, System::String* sourceLabel)
{
    if (amount <= 0)
        return;
    GameStats* stats = zelkor::NotNull(runStats);
    stats->gems += amount;
    Profile()->AddCurrency(1, amount, System::String::Concat(ZSTR("run gems: "), sourceLabel ? sourceLabel : ZSTR("")));
    if (hud)
        hud->SetSecondCurrency(stats->gems);
}

void QMGameRunner::CountStumble()
{
    GameStats* stats = zelkor::NotNull(runStats);
    // Condition 3 is a run without stumbles. It is reported here at the first stumble, with the
    // figures reached so far; a run that ends without one has it reported by RecordRunResults.
    if (stats->stumbles == 0)
        ReportRunStats(3);
    ++stats->stumbles;
}

void QMGameRunner::CountPowerUse()
{
    // Beyond stat 13, this counter breaks condition 2, the run without pick-ups and powers, in
    // UpdateChallengeProgress and RecordRunResults.
    ++zelkor::NotNull(runStats)->powerUses;
    if (hud)
        hud->PulseGlow();
}

void QMGameRunner::CountPickup(int32_t kind)
{
    auto* counts = zelkor::NotNull(runStats)->pickupCounts;
    // The bound is the array's own size, so an unknown kind is logged and dropped instead of
    // writing outside it.
    if (kind < 0 || kind >= counts->Count())
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("A pick-up of unknown kind {0} was not counted"), kind);
        return;
    }
    (*counts)[kind] = (*counts)[kind] + 1;
}

// Sums kinds 3, 4, 6 and 7, with kind 5 added on request; other kinds are counted by CountPickup
// but do not enter. Two of kind 3 and one of kind 5 give 2, or 3 with the flag. Stat 4 is taken
// with kind 5, the no-pick-up condition without it.
int32_t QMGameRunner::PickupTotal(bool includeKind5)
{
    auto* counts = zelkor::NotNull(runStats)->pickupCounts;
    int32_t total = (*counts)[4] + (*counts)[3] + (*counts)[7] + (*counts)[6];
    if (includeKind5)
        total += (*counts)[5];
    return total;
}

// Reports the run's figures as they stand now under one event kind. As RecordRunResults uses them,
// 0 is any finished run, 1 no coins, 2 no pick-ups or powers, 3 no stumbles and 4 no resurrection.
// The numbers match the conditions tested in UpdateChallengeProgress.
void QMGameRunner::ReportRunStats(int32_t eventKind)
{
    PlayerProfile* profile = Profile();
    GameStats* stats = zelkor::NotNull(runStats);
    ZoneRecord* zone = zelkor::NotNull(trackManager.Get())->GetCurrentZone();
    // The zone's id is part of the reports below, so without a current zone nothing is reported.
    if (!zone)
        return;
    const int32_t b = PickupTotal(true);
    const int32_t c = profile->ownedItems ? profile->ownedItems->Count() : 0;
    const int32_t d = regionIndex;
    const int32_t z = zone->ZoneId;
    const int32_t k = profile->selectedCharacterId;
    const int32_t h = GameDataManager::GetEntryIntOrDefault(k, 0);
    const int32_t distance = Truncate(stats->distance);
    // The event kind and the run's circumstances are the same for these reports, so a call names
    // just the stat and its value.
    auto add = [&](int32_t statId, int32_t value)
    { PlayerProfile::ReportProgressAllPeriods(statId, eventKind, value, d, z, h, 0); };
    PlayerProfile::ReportProgress(11, 2, eventKind, 0, d, z, h, 0);
    PlayerProfile::ReportProgress(8, 0, eventKind, c, d, z, h, 0);
    add(13, stats->powerUses);
    add(0, stats->coins);
    add(5, stats->gems);
    add(1, distance);
    // A constant 1: this stat counts the reports themselves, not a figure of the run.
    add(2, 1);
    add(3, stats->score);
    add(4, b);
    add(7, stats->resurrections);
    add(6, stats->headStarts + stats->megaHeadStarts);
    // The range test must come before the table is read. Index 4 reports its distance as stat 44;
    // index 8 holds -1 and reports nothing.
    if (h >= 0 && h < GameStats::kPieceKinds && kCharacterDistanceStats[h] >= 0)
        add(kCharacterDistanceStats[h], distance);
    // Stat 48 is the distance by character id, so the id takes the place of the index passed with
    // the other stats. An id of -1 has no one to credit.
    if (k != -1)
        PlayerProfile::ReportProgressAllPeriods(48, eventKind, distance, d, z, k, 0);
    // The region catalogue's completion value joins the catalogue's records.
}

// The run's present value for one challenge stat, computed afresh from the record. pieceKind
// matters for stat 50 alone, and a stat not handled here gives 0.
int32_t QMGameRunner::ChallengeValue(int32_t statId, int32_t pieceKind)
{
    GameStats* stats = zelkor::NotNull(runStats);
    PlayerProfile* profile = Profile();
    const int32_t distance = Truncate(stats->distance);
    const int32_t index = GameDataManager::GetEntryIntOrDefault(profile->selectedCharacterId, 0);
    // Stats 37 to 45 count the distance of one character index each.
    static constexpr int32_t kIndexOfStat[] = {0, 1, 2, 3, 5, 6, 9, 4, 7};
    switch (statId)
    {
    case 0:
        return stats->coins;
    case 1:
    case 47:
    case 48:
        return distance;
    case 3:
        return stats->score;
    case 4:
        return PickupTotal(true);
    case 5:
        return stats->gems;
    case 6:
        return stats->headStarts + stats->megaHeadStarts;
    case 7:
        return stats->resurrections;
    case 8:
        return profile->ownedItems ? profile->ownedItems->Count() : 0;
    case 13:
        return stats->powerUses;
    case kPieceKindStat:
        // An out-of-range kind gives 0 and does not reach the array.
        return pieceKind >= 0 && pieceKind < GameStats::kPieceKinds ? (*stats->pieceKindCounts)[pieceKind] : 0;
    default:
        // The table above is the inverse of kCharacterDistanceStats, and the two must change
        // together. Stat 43 is entry 6, which holds 9: it gives the distance when the selected
        // character's index is 9 and 0 for the others.
        if (statId >= 37 && statId <= 45)
            return index == kIndexOfStat[statId - 37] ? distance : 0;
        return 0;
    }
}

// Gives each of the profile's challenges the run's value so far, leaving out those whose condition
// this run has already broken.
void QMGameRunner::UpdateChallengeProgress()
{
    PlayerProfile* profile = Profile();
    GameStats* stats = zelkor::NotNull(runStats);
    if (!profile->challenges)
        return;
    // Unlike ReportRunStats this goes on without a track or zone and passes -1 as the zone.
    ZoneRecord* zone = trackManager ? trackManager->GetCurrentZone() : nullptr;
    const int32_t zoneId = zone ? zone->ZoneId : -1;
    const int32_t index = GameDataManager::GetEntryIntOrDefault(profile->selectedCharacterId, 0);
    for (ChallengeInfo* record : *profile->challenges)
    {
        if (!record)
            continue;
        const int32_t condition = static_cast<int32_t>(record->subject);
        // Breaking condition 2 also clears the record's active flag, while the conditions tested
        // next just skip the record and leave the flag alone.
        if (condition == 2 && (PickupTotal(false) > 0 || stats->powerUses > 0))
        {
            record->active = false;
            continue;
        }
        // Condition 4 ends with a resurrection, 3 with a stumble and 1 with the first coin.
        if ((condition == 4 && resurrectionUsed) || (condition == 3 && stats->stumbles > 0) ||
            (condition == 1 && stats->coins > 0))
            continue;
        const int32_t statId = static_cast<int32_t>(record->kind);
        // Stat 48 goes by character id and the others by index, the same split as in
        // ReportRunStats.
        const int32_t character = statId == 48 ? profile->selectedCharacterId : index;
        profile->RecordChallengeProgress(statId, static_cast<int32_t>(record->mode), condition,
                                         ChallengeValue(statId, record->counterFilter), regionIndex, zoneId, character,
                                         true);
    }
}

// Closes a finished run while runStats still holds its figures. The order matters in places: the
// character is noted before the record is copied, and the profile is committed before the goal's
// event reads it.
void QMGameRunner::RecordRunResults()
{
    GameStats* stats = zelkor::NotNull(runStats);
    if (ContentPackCatalog* packs = ContentPackCatalog::GetInstance())
    {
        auto* drawn = System::Collections::Generic::List<int32_t>::New();
        packs->DrawParts(drawn, regionIndex);
        CollectPackParts(drawn);
    }
    // Set before the copy, so that lastRunStats carries the character too.
    stats->characterId = RunnerCharacterId();
    zelkor::NotNull(lastRunStats)->CopyFrom(stats);
    GameRules::RecordRun(Profile(), stats, stats->resurrections > 0);
    if (EventManager* events = CurrentEventService())
        events->RecordRun(Profile(), stats);
    // From here to the stumble test, a condition is reported when the run kept it to the end. For
    // coins and stumbles, AddCoins and CountStumble report the breaking moment instead.
    if (stats->coins < 1)
        ReportRunStats(1);
    if (!resurrectionUsed)
        ReportRunStats(4);
    if (PickupTotal(false) < 1 && stats->powerUses < 1)
        ReportRunStats(2);
    if (stats->stumbles < 1)
        ReportRunStats(3);
    // Kind 0 carries no condition, so it is reported for any run that gets here.
    ReportRunStats(0);
    // A run without resurrections enters its score on two boards, this one and the general one
    // below.
    if (stats->resurrections < 1)
        SocialScoreService::ReportScore(stats->score, NoResurrectionBoard());
    SocialScoreService::ReportScore(stats->score, HighScoreBoard());
    SocialScoreService::ReportScore(Truncate(stats->distance), DistanceBoard());
    SocialScoreService::ReportScore(stats->coins, CoinsBoard());
    if (const InterstitialPlacementSource* placements = GetInterstitialPlacementSource())
        OfferAfterRunInterstitial(*placements);
    SendRunEndEvent();
    // The outside-driven slots take this run's counters.
    ChallengeSchedule::UpdateExternalProgress(stats, false);
    // Must precede the goal's event, which reads the goal item's count from the profile.
    CommitRunToProfile();
    SendGoalEndEvent();
}

void QMGameRunner::CommitRunToProfile()
{
    GameStats* stats = zelkor::NotNull(runStats);
    // In a run without coins the whole distance was covered before a first coin.
    if (stats->coins == 0)
        stats->distanceBeforeFirstCoin = stats->distance;
    zelkor::NotNull(GameDataManager::GetInstance())
        ->RecordRunResult(stats->score, stats->coins, stats->gems, 0, static_cast<int32_t>(stats->distance),
                          stats->resurrections > 0, regionIndex);
    PlayerProfile* profile = Profile();
    // Kinds that did not occur are left out. The piece kind and the selected item travel in the
    // argument places where ReportRunStats passes the zone and the character, so the readers of
    // stat 50 must take them that way.
    for (int32_t i = 0; i < GameStats::kPieceKinds; ++i)
        if (const int32_t count = (*stats->pieceKindCounts)[i]; count > 0)
            PlayerProfile::ReportProgressAllPeriods(kPieceKindStat, 0, count, regionIndex, i, profile->selectedItemId,
                                                    0);
    // Comes after the profile writes above, so the mark covers them.
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

// Switches off the active flag on the profile's challenges and leaves their progress alone; empty
// entries in the list are skipped.
void QMGameRunner::ClearRunChallengeFlags()
{
    PlayerProfile* profile = Profile();
    if (!profile->challenges)
        return;
    for (ChallengeInfo* record : *profile->challenges)
        if (record)
            record->active = false;
}

// The collecting way in: these parts are recorded in the profile. The two choosing methods below
// pass false and leave the profile as it is.
void QMGameRunner::CollectPackParts(System::Collections::Generic::List<int32_t>* partIds)
{
    if (partIds)
        HandOverPackParts(partIds, true);
}

// Picks one part for each pack id in the list. A negative answer means the pack yielded none and
// is passed over; the result is handed over even when it ends up empty.
void QMGameRunner::ChoosePackParts(System::Collections::Generic::List<int32_t>* packIds)
{
    auto* chosen = System::Collections::Generic::List<int32_t>::New();
    if (ContentPackCatalog* packs = ContentPackCatalog::GetInstance(); packs && packIds)
        for (int32_t packId : *packIds)
            if (const int32_t partId = packs->PickPartOfPack(packId); partId >= 0)
                chosen->Add(partId);
    HandOverPackParts(chosen, false);
}

// Draws by region, as RecordRunResults does, but for a choice: the drawn parts are not entered in
// the profile.
void QMGameRunner::ChoosePackPartsForCurrentEntry()
{
    auto* chosen = System::Collections::Generic::List<int32_t>::New();
    if (ContentPackCatalog* packs = ContentPackCatalog::GetInstance())
        packs->DrawParts(chosen, regionIndex);
    HandOverPackParts(chosen, false);
}

// Builds two lists of boxed ints for the session: the part ids in the order given, and the packs
// they opened. partIds must not be null, which CollectPackParts checks for its callers.
void QMGameRunner::HandOverPackParts(System::Collections::Generic::List<int32_t>* partIds, bool countInProfile)
{
    PlayerProfile* profile = Profile();
    ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
    auto* keys = SessionController::ObjectList::New();
    auto* newPacks = SessionController::ObjectList::New();
    for (int32_t partId : *partIds)
    {
        // A pack is new to the player when none of its parts was owned before
        // this key was recorded.
        PartDefinition* part = packs ? packs->FindByKey(partId) : nullptr;
        if (part && profile->CountOwnedParts(part->packId) == 0)
            newPacks->Add(zelkor::Box<int32_t>(part->packId));
        if (countInProfile)
            profile->AddPackPart(partId, regionIndex);
        // Listed even when the catalogue does not know the part; such a part merely cannot mark a
        // pack as new.
        keys->Add(zelkor::Box<int32_t>(partId));
    }
    // The results screen, or the reward that asked for the choice, takes
    // both lists from the session.
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->SetPendingHandover(keys, newPacks);
}

void QMGameRunner::OnGoalProgress(System::Object*, int32_t progress, int32_t target)
{
    // Which of the effect attachments' effects is the goal effect is not
    // settled: the request is journaled.
    if (target > 0 && progress < target && GetRunnerController())
        SoundJournal().Record("Runner.ShowGoalEffect");
}

// Feeds the counts that ChallengeValue reads during the run and CommitRunToProfile reports at its
// end; both cover kinds 0 to kPieceKinds - 1.
void QMGameRunner::CountPieceKind(int32_t kind)
{
    GameStats* stats = zelkor::NotNull(runStats);
    // Tested before the array is touched, so a kind outside the range is dropped and the counts
    // stay as they were.
    if (kind < 0 || kind >= GameStats::kPieceKinds)
    {
        // Kinds come from zone bundles: one line a level, not one a piece.
        if (!pieceKindReported)
            Dravik::DravikLog::LogError(LogTag(), ZSTR("A piece of kind {0} is outside the counted kinds"), kind);
        pieceKindReported = true;
        return;
    }
    (*stats->pieceKindCounts)[kind] = (*stats->pieceKindCounts)[kind] + 1;
}

} // namespace Quenmoor
