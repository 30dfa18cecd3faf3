// The run's economy as the game controller handles it for the screens and
// the runner: the resurrection's price, payment and the resurrection itself,
// the two head starts bought during a run, the runner actions kept while the
// game is paused, and the thin forwards to the HUD and the chaser.
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"

#include "Game/Flow/CameraRig.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/ChaserFollowState.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TutorialMessage.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include <climits>

// Describes the nested type and its two public fields to the script runtime; a field added to
// RunnerAction needs its line here to be known there.
ZELKOR_REGISTER_CLASS(Quenmoor::QMGameRunner::RunnerAction, "", "RunnerAction", "Game")
{
    b.Sealed();
    b.NestedIn<Quenmoor::QMGameRunner>();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(amount, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Vector3;

namespace
{

// Currency numbers as SpendCurrency takes them. They must agree with the balances tested before a
// spend: GetCurrencyKind0 for coins, GetCurrencyKind1 for gems.
constexpr int32_t kCoins = 0;
constexpr int32_t kGems = 1;
// The profile bonus that GetResurrectionCost adds to the run's own price; the next constant is the
// stat total that Resurrect counts up.
constexpr int32_t kResurrectionBonus = 7;
constexpr int32_t kResurrectionStat = 4;
constexpr int32_t kSoundHeadStart = 6;
constexpr int32_t kHeadStartEventMode = 2;

// The methods here use the result untested, since NotNull demands that a profile exists.
PlayerProfile* Profile()
{
    return zelkor::NotNull(GameDataManager::GetLocalProfile());
}

// Toward zero, held inside the int range.
int32_t Truncate(float value)
{
    // NaN fails the comparison and so enters this branch as well, where it becomes 0.
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    // As a float INT_MAX is 2147483648, already out of range, hence the test for equality too.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

// Kind -1 marks an empty slot, so a fresh action is skipped by ApplyRunnerActions until
// QueueRunnerAction fills it.
void QMGameRunner::RunnerAction::Ctor()
{
    Object::Ctor();
    kind = -1;
    amount = 0;
}

int32_t QMGameRunner::GetGemBalance()
{
    return Profile()->GetCurrencyKind1();
}

// Adds the whole part of the profile's bonus to the run's current price and holds the sum between
// 1 and INT_MAX. With a price of 10, a bonus of -3.7 is cut to -3 and gives 7; a bonus of -20
// gives 1.
int32_t QMGameRunner::GetResurrectionCost()
{
    // Summed in 64 bits: Resurrect can raise the run's price to INT_MAX, and a positive bonus on
    // top would overflow an int.
    const int64_t cost = static_cast<int64_t>(Truncate(GameDataManager::GetProfileBonus(kResurrectionBonus, 0.0f))) +
                         zelkor::NotNull(runStats)->resurrectionCost;
    // However large a negative bonus is, the price stays at one gem or more.
    if (cost < 1)
        return 1;
    return cost > INT_MAX ? INT_MAX : static_cast<int32_t>(cost);
}

// A reading for the moment of the call that reserves nothing; SpendGems tests the balance again
// when the gems are taken.
bool QMGameRunner::CanAffordResurrection()
{
    return GetGemBalance() >= GetResurrectionCost();
}

// Returns false with the balance untouched when the gems do not suffice, so a caller must test the
// result before giving anything for the payment.
bool QMGameRunner::SpendGems(int32_t amount, System::String* label)
{
    DravikLog::LogInfo(LogTag(), ZSTR("Spending {0} gems on {1}"), amount, label);
    PlayerProfile* profile = Profile();
    // The profile's spend clamps at zero: a short balance would buy at a discount.
    if (profile->GetCurrencyKind1() < amount)
    {
        DravikLog::LogWarning(LogTag(), ZSTR("Not enough gems for {1}: {0} asked"), amount, label);
        return false;
    }
    profile->SpendCurrency(kGems, amount, System::String::Concat(ZSTR("gems: "), label ? label : ZSTR("")));
    return true;
}

// Takes no gems: the price is read and paid through the methods above. The landing place is found
// first, then the counts are settled, then track, sound, runner, input and camera are brought in
// line, and the event is raised at the end.
bool QMGameRunner::Resurrect()
{
    PlayerProfile* profile = Profile();
    RunnerController* body = zelkor::NotNull(GetRunnerController());
    TrackManager* tracks = zelkor::NotNull(trackManager.Get());
    TrackPiece* found = nullptr;
    int32_t point = 0;
    Vector3 position(0.0f, 0.0f, 0.0f);
    Vector3 direction(0.0f, 0.0f, 1.0f);
    // This search is the one step that can refuse, and it comes before any change, so a false
    // result leaves counts, track and runner as they were. Its outputs feed SetCurrentPiece and
    // PlaceForResurrection below.
    if (!tracks->FindPlainPiece(body->GetCurrentPiece(), found, point, position, direction) || !found)
        return false;

    GameStats* stats = zelkor::NotNull(runStats);
    bool paid = false;
    // Inside a tutorial section the figures go back to the checkpoint and the resurrection is
    // neither counted nor made dearer, and the runner is told it was not paid. Elsewhere the
    // figures stay and the resurrection is counted.
    if (IsTutorialSection())
    {
        GameStats* checkpoint = zelkor::NotNull(checkpointStats);
        stats->distance = checkpoint->distance;
        stats->distanceBeforeFirstCoin = checkpoint->distanceBeforeFirstCoin;
        stats->score = checkpoint->score;
        stats->powerUses = checkpoint->powerUses;
        stats->coins = checkpoint->coins;
        stats->gems = checkpoint->gems;
    }
    else
    {
        ++stats->resurrections;
        // The flag is used up by one doubling, so the price stays the same on later resurrections
        // until the flag is set again.
        if (doubleResurrectionCost)
        {
            // Compared with half the maximum before multiplying, so the price saturates instead of
            // overflowing: 4 becomes 8, 1073741823 becomes 2147483646, and anything above that
            // becomes INT_MAX.
            stats->resurrectionCost = stats->resurrectionCost > INT_MAX / 2 ? INT_MAX : stats->resurrectionCost * 2;
            doubleResurrectionCost = false;
        }
        if (StatTotals* totals = profile->GetStatTotals())
            totals->CountEvent(profile->selectedCharacterId, regionIndex, kResurrectionStat, 1, false);
        paid = true;
    }

    tracks->SetCurrentPiece(found);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->ResetRunState();
    body->PlaceForResurrection(found, point, position, direction, paid);
    if (RunnerInputController* input = runnerInput.Get())
        input->ResetInput();
    // Asked again because the runner has been placed since the search above; the earlier answer
    // was the piece it fell on.
    TrackPiece* current = body->GetCurrentPiece();
    // Clearing starts at the piece before the runner's, or at the runner's own when it has no
    // predecessor. With no current piece nothing is cleared.
    if (TrackPiece* from = current && current->GetPrevious() ? current->GetPrevious() : current)
        from->ClearCoinsInTree();
    FollowCameraAnchor();
    // Raised after the other steps, so listeners find the counts, the track, the runner and the
    // camera already settled.
    Resurrected.Raise();
    return true;
}

// A held head start is used up first and costs nothing; coins are taken when none is held. Without
// either the method returns before anything is counted, played or started.
void QMGameRunner::BuyHeadStart()
{
    PlayerProfile* profile = Profile();
    const bool held = HeldHeadStarts::Use(profile, false);
    if (!held)
    {
        const int32_t price = GameBalance::GetBoostedStat8();
        // A balance equal to the price is enough: 500 coins buy at a price of 500.
        if (profile->GetCurrencyKind0() < price)
            return;
        profile->SpendCurrency(kCoins, price, HeadStartReason(), true);
    }
    // Held and bought head starts count alike; ReportRunStats adds this counter to the mega one
    // for stat 6.
    ++zelkor::NotNull(runStats)->headStarts;
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kSoundHeadStart, 1.0f, 1.0f, nullptr);
    zelkor::NotNull(GetRunnerController())->StartSmallHeadStart();
    // The reason sent with the event tells a held head start from a bought one.
    GameAnalytics::LogEventSimple(held ? HeldHeadStartReason() : HeadStartReason(), kHeadStartEventMode);
}

// Follows the same path as BuyHeadStart, with its own price, counter, reasons and the large start.
// The true passed to Use picks the held mega head starts, so a change to one method usually
// belongs in both.
void QMGameRunner::BuyMegaHeadStart()
{
    PlayerProfile* profile = Profile();
    const bool held = HeldHeadStarts::Use(profile, true);
    if (!held)
    {
        const int32_t price = GameBalance::GetBoostedStat9();
        if (profile->GetCurrencyKind0() < price)
            return;
        profile->SpendCurrency(kCoins, price, MegaHeadStartReason(), true);
    }
    ++zelkor::NotNull(runStats)->megaHeadStarts;
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kSoundHeadStart, 1.0f, 1.0f, nullptr);
    zelkor::NotNull(GetRunnerController())->StartLargeHeadStart();
    GameAnalytics::LogEventSimple(held ? HeldMegaHeadStartReason() : MegaHeadStartReason(), kHeadStartEventMode);
}

// A slot holds one action. Queuing again before ApplyRunnerActions runs replaces the earlier one
// instead of adding to it: amounts 10 and then 5 leave 5. A slot out of range is ignored.
void QMGameRunner::QueueRunnerAction(int32_t slot, int32_t kind, int32_t amount)
{
    if (slot < 0 || slot >= kPendingRunnerActions)
        return;
    // A reference into the array, so the action created below is stored in its slot. It is then
    // reused, because ApplyRunnerActions resets the fields and keeps the object.
    RunnerAction*& action = (*zelkor::NotNull(pendingRunnerActions))[slot];
    if (!action)
        action = zelkor::New<RunnerAction>();
    action->kind = kind;
    action->amount = amount;
}

// Hands the queued actions to the runner in slot order. Without a runner the actions stay queued
// for a later call.
void QMGameRunner::ApplyRunnerActions()
{
    RunnerController* body = GetRunnerController();
    if (!body || !pendingRunnerActions)
        return;
    // An action queued from within a collect is still applied in this pass if its slot lies
    // further on; in the current or an earlier slot it waits for the next call.
    for (int32_t slot = 0; slot < kPendingRunnerActions; ++slot)
    {
        RunnerAction* action = (*pendingRunnerActions)[slot];
        // Null is a slot that was not used yet, -1 one that has been applied.
        if (!action || action->kind == -1)
            continue;
        // Copied out because the action's fields are reset before the collect uses them.
        const int32_t kind = action->kind;
        const int32_t amount = action->amount;
        // Cleared first: a collect that queues again keeps its new action.
        action->kind = -1;
        action->amount = 0;
        body->CollectPickup(kind, static_cast<float>(amount));
    }
}

// Keeps the three counts that RestoreCheckpointCounts puts back; the checkpoint's other fields are
// left alone.
void QMGameRunner::SaveCheckpointCounts()
{
    GameStats* stats = zelkor::NotNull(runStats);
    GameStats* checkpoint = zelkor::NotNull(checkpointStats);
    checkpoint->score = stats->score;
    checkpoint->coins = stats->coins;
    checkpoint->gems = stats->gems;
}

void QMGameRunner::RestoreCheckpointCounts()
{
    GameStats* stats = zelkor::NotNull(runStats);
    GameStats* checkpoint = zelkor::NotNull(checkpointStats);
    stats->score = checkpoint->score;
    stats->coins = checkpoint->coins;
    stats->gems = checkpoint->gems;
    // The counts were assigned directly, past AddScore, AddCoins and AddGems that otherwise tell
    // the HUD, so it is told here.
    if (GameHud* shown = hud.Get())
    {
        shown->SetScore(stats->score);
        shown->SetCoins(stats->coins);
        shown->SetSecondCurrency(stats->gems);
    }
}

void QMGameRunner::ShowTutorialMessage(TutorialMessage* message)
{
    if (OrvexEngine::Object::op_Implicit(message))
        if (GameHud* shown = hud.Get())
            shown->ShowTutorialPrompt(message->Id, message->Text);
}

void QMGameRunner::ShowPowerReady()
{
    if (GameHud* shown = hud.Get())
        shown->ShowGlow();
}

// What the power gave is not shown: the HUD only fades its glow out.
void QMGameRunner::NotifyPowerFinished(int32_t)
{
    if (GameHud* shown = hud.Get())
        shown->FadeOutGlow();
}

void QMGameRunner::SetPowerMeter(float value)
{
    if (GameHud* shown = hud.Get())
        shown->SetPowerFill(value);
}

void QMGameRunner::ChaserJumpWithRunner()
{
    // The state is held under a wider type; when it is missing or of another kind, the jump is
    // skipped.
    if (auto* follow = zelkor::As<ChaserFollowState>(chaserFollow.Get()))
        follow->JumpWithRunner();
}

void QMGameRunner::TintChaser(bool immediate, bool regionColour)
{
    if (auto* pursuer = zelkor::As<Chaser>(chaser.Get()))
        pursuer->Tint(regionColour, immediate);
}

// Turns a point of the track into the matching point beside the coin counter, with z at 0. There
// are three outcomes: the world x and y when there is no counter, the counter's own position when
// a camera is missing, and otherwise the point as seen through both cameras.
Vector3 QMGameRunner::ToCounterSpace(Vector3 world)
{
    ScreenManagerBase* ui = GameRegistry::uiManager.Get();
    OrvexEngine::Transform* counter = ui ? ui->FindCoinCounter() : nullptr;
    if (!OrvexEngine::Object::op_Implicit(counter))
        return Vector3(world.x, world.y, 0.0f);
    CameraRig* rig = GetRig();
    OrvexEngine::Camera* gameCamera = rig ? rig->GetCamera() : nullptr;
    // Looked up by the counter's layer, so the result lies in the space of the camera that draws
    // the counter.
    OrvexEngine::Camera* interfaceCamera = UITools::FindCameraSeeingLayer(counter->get_gameObject()->get_layer());
    if (!OrvexEngine::Object::op_Implicit(gameCamera) || !OrvexEngine::Object::op_Implicit(interfaceCamera))
    {
        // Nothing to map the view through: the coin starts at the counter.
        const Vector3 at = counter->get_position();
        return Vector3(at.x, at.y, 0.0f);
    }
    // Through the viewport, so the two cameras may differ in size and rect.
    const Vector3 viewport = gameCamera->WorldToViewportPoint(world);
    // The viewport point carries no usable depth for the other camera, so its near plane supplies
    // one; the z that comes out is dropped below. A point in the middle of the game view lands in
    // the middle of the interface view.
    const Vector3 point =
        interfaceCamera->ViewportToWorldPoint(Vector3(viewport.x, viewport.y, interfaceCamera->get_nearClipPlane()));
    return Vector3(point.x, point.y, 0.0f);
}

} // namespace Quenmoor
