// What the runner collects: coins feed the run's coins and the coin streak
// with its level bonuses and fill the power meter that unlocks the selected
// power; power-up pick-ups start power-ups; and the thin forwards to the
// power-up state that the power family and the input controller use.
#include "Game/Runner/RunnerController.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Transform.h"

#include <climits>
#include <cmath>

namespace Quenmoor
{

namespace
{

constexpr int32_t kSoundCoin = 12;
constexpr int32_t kSoundPickup = 2;
constexpr int32_t kSoundGems = 0;
constexpr int32_t kSoundCoinBag = 13;
constexpr int32_t kEffectSlotFlash = 0;
constexpr int32_t kEventPowerupPicked = 2;

void PlayPickupSound(int32_t soundId)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(soundId, 1.0f, 1.0f, nullptr);
}

// Nearest whole number held inside the int range.
int32_t Whole(float value)
{
    // The negated test also catches a value that is not a number, since every ordered comparison
    // with one is false; that gives 0, and anything at or below INT_MIN gives INT_MIN.
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    // INT_MAX as a float rounds up to 2147483648, so >= is needed: that very value no longer fits
    // an int. Below it, std::lround sends halves away from zero, 2.5 to 3 and -2.5 to -3.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int32_t>(std::lround(value));
}

int32_t SaturatingAdd(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits because signed overflow in int32_t is undefined.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int32_t>(sum));
}

} // namespace

void RunnerController::CollectPickup(int32_t kind, float amount)
{
    QMGameRunner* controller = zelkor::NotNull(gameController.Get());
    controller->CountPickup(kind);
    switch (kind)
    {
    case 0:
    case 1:
    case 2:
        // No PlayPickupSound here: AddCoins plays the coin clip itself, and only for a whole
        // amount of at least 1. An amount of 0.4 rounds to 0 and adds no coins, though the pick-up
        // has been counted.
        AddCoins(Whole(amount), true);
        break;
    case 3:
    case 4:
    case 7:
        if (controller->PickupTotal(false) == 1)
            controller->ReportRunStats(kEventPowerupPicked);
        zelkor::NotNull(powerups.Get())->ActivateWithAmount(kind, amount);
        PlayPickupSound(kSoundPickup);
        break;
    case 5:
        controller->AddGems(Whole(amount), GemPickupReason());
        if (effects)
            effects->AttachPowerupEffect(kEffectSlotFlash, 1.0f, true);
        PlayPickupSound(kSoundPickup);
        PlayPickupSound(kSoundGems);
        break;
    case 6:
        AddCoins(CoinBagSettings::value, true);
        if (effects)
            effects->AttachPowerupEffect(kEffectSlotFlash, 1.0f, true);
        PlayPickupSound(kSoundPickup);
        PlayPickupSound(kSoundCoinBag);
        break;
    default:
        Dravik::DravikLog::LogError(logTag, ZSTR("The runner collected a pick-up of unknown kind {0}"), kind);
        break;
    }
}

// Unlike CollectPickup this does not count the pick-up and takes no amount, so the lengths are
// worked out inside ActivatePickup. Kind 6 has to be handled here, as ActivatePickup would ignore
// it; its coins go in uncounted and the meter gets the same number.
void RunnerController::CollectPowerup(int32_t kind)
{
    QMGameRunner* controller = zelkor::NotNull(gameController.Get());
    if (controller->PickupTotal(false) == 1)
        controller->ReportRunStats(kEventPowerupPicked);
    if (kind == 6)
    {
        AddCoins(CoinBagSettings::value, false);
        AddMeter(CoinBagSettings::value, 0.0f);
        return;
    }
    zelkor::NotNull(powerups.Get())->ActivatePickup(kind);
}

void RunnerController::AddCoins(int32_t amount, bool counted)
{
    if (amount < 1)
        return;
    PlayPickupSound(kSoundCoin);
    if (QMGameRunner* controller = gameController.Get())
        controller->AddCoins(amount, counted);
    // With a step of 100 and a streak of 95, 10 coins give 105, which crosses the step, pays the
    // bonuses and leaves 5. After ResetStreak the first crossing lifts the level from 1 to 2, so
    // StreakLevelBonus adds 100 to kStreakBonus.
    const int32_t before = coinStreak;
    coinStreak = SaturatingAdd(coinStreak, amount);
    if (coinStreak < coinStreakStep)
        return;
    if (before < coinStreakStep)
    {
        AddScore(kStreakBonus);
        ++streakLevel;
        if (streakLevel > bestStreakLevel)
            bestStreakLevel = streakLevel;
        AddScore(StreakLevelBonus(streakLevel));
    }
    coinStreak -= coinStreakStep;
}

int32_t RunnerController::StreakLevelBonus(int32_t level)
{
    if (level >= 4)
        return 500;
    if (level == 3)
        return 250;
    if (level == 2)
        return 100;
    return 0;
}

void RunnerController::AddMeter(int32_t amount, float delay)
{
    if (amount < 1)
        return;
    // A delayed amount changes nothing yet. DelayedMeterAdd calls back with a delay of 0, and
    // whether the meter is full is judged then, not now.
    if (delay > 0.0f)
    {
        // A routine of this runner: when the runner goes first, the add goes with it.
        StartCoroutine(DelayedMeterAdd(this, amount, delay));
        return;
    }
    // Taken before the add, so that the unlock and the bonus come once, on the add that reaches
    // meterMax. Further adds still raise meterValue past meterMax, up to INT_MAX, and then return.
    const bool wasFull = meterValue >= meterMax;
    meterValue = SaturatingAdd(meterValue, amount);
    if (meterValue < meterMax)
    {
        ShowMeter(static_cast<float>(meterValue) / static_cast<float>(meterMax));
        return;
    }
    if (wasFull)
        return;
    // ActivateSelectedPower just picks the power; UsePowerIfFull is what starts it. The result is
    // false when a power is active already, none is chosen or the catalogue does not know it.
    if (powerups && powerups->ActivateSelectedPower())
    {
        if (QMGameRunner* controller = gameController.Get())
            controller->ShowPowerReady();
    }
    else
    {
        meterValue = 0;
        ShowMeter(0.0f);
    }
    AddScore(kMeterFullBonus);
    ShowMeter(1.0f);
}

System::Collections::IEnumerator* RunnerController::DelayedMeterAdd(RunnerController* self, int32_t amount, float delay)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(delay);
    self->AddMeter(amount, 0.0f);
}

void RunnerController::FillMeter()
{
    AddMeter(meterMax, 0.0f);
}

void RunnerController::ResetMeter()
{
    meterValue = 0;
    ShowMeter(0.0f);
}

void RunnerController::UsePowerIfFull()
{
    if (meterValue >= meterMax)
        zelkor::NotNull(powerups.Get())->UpdateSelectedPower();
}

void RunnerController::ResetStreak()
{
    coinStreak = 0;
    streakLevel = 1;
}

void RunnerController::ResetPowerMeterOnStumble()
{
    // While a power is active, neither the meter nor the streak is reset. Without one, a power
    // that was unlocked but not yet used is lost together with the meter.
    if (powerups && powerups->SelectedPowerActive())
        return;
    if (powerups)
        powerups->selectedPower = nullptr;
    meterValue = 0;
    ShowMeter(0.0f);
    ResetStreak();
}

void RunnerController::AddScore(int32_t amount)
{
    zelkor::NotNull(gameController.Get())->AddScore(amount);
}

void RunnerController::AddMetres(int32_t metres)
{
    AddScore(metres);
}

void RunnerController::AddGems(int32_t amount, System::String* reason)
{
    zelkor::NotNull(gameController.Get())->AddGems(amount, reason);
}

void RunnerController::UseBorrowedPower()
{
    RunnerPowerupState* state = zelkor::NotNull(powerups.Get());
    // FinishBoosts gives the speed from before the boost, or 0 with no boost running, and minSpeed
    // is the floor. A saved 14 with a minSpeed of 10 gives 14; a 0 gives 10.
    speed = std::fmax(state->FinishBoosts(), minSpeed);
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
    {
        // -1 stands for no choice. The id and the meter are saved as a pair before both are
        // overwritten below; RestoreSelectedPower puts them back.
        if (profile->selectedPowerId != -1)
        {
            savedPowerId = profile->selectedPowerId;
            savedMeterValue = meterValue;
        }
        profile->selectedPowerId = profile->borrowedPowerId;
        state->SetSelectedPowerId(profile->selectedPowerId);
    }
    meterValue = 0;
    ShowMeter(0.0f);
    ShowMeter(0.0f);
    if (QMGameRunner* controller = gameController.Get())
        controller->RefreshPowerupIcon();
}

void RunnerController::RestoreSelectedPower()
{
    if (savedPowerId != -1)
    {
        if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
            profile->selectedPowerId = savedPowerId;
        // Must come before the AddMeter call below, which may unlock a power through the id held
        // in the power-up state.
        if (powerups)
            powerups->SetSelectedPowerId(savedPowerId);
        if (QMGameRunner* controller = gameController.Get())
            controller->RefreshPowerupIcon();
    }
    meterValue = 0;
    ShowMeter(0.0f);
    // Going through AddMeter from zero lets a meter that was saved full reach meterMax again and
    // unlock the restored power. A saved 0 is ignored there.
    AddMeter(savedMeterValue, 0.0f);
    savedPowerId = -1;
    savedMeterValue = 0;
}

void RunnerController::ApplyMeterUpgrade()
{
    // Reads the meterScale left by SetMeterScale, so a new scale reaches meterMax on the next call
    // here. The cast drops the fraction: 0.75 times 50 is 37.5 and gives 37.
    const float wanted = zelkor::NotNull(GameDataManager::GetLocalProfile())->meterMultiplier * meterScale;
    // A product that is not a number, or beyond the int range, keeps the meter as it was.
    if (std::isfinite(wanted) && wanted >= 0.0f && wanted < static_cast<float>(INT_MAX))
        meterMax = static_cast<int32_t>(wanted);
    if (shadowRig)
        shadowRig->SetShadowsVisible(true);
}

void RunnerController::SetMeterScale(int32_t level, float scale)
{
    // A negative level makes the scale 0 and so, at the next ApplyMeterUpgrade, meterMax 0. A
    // meterValue of 0 then counts as full beforehand and AddMeter unlocks nothing.
    meterScale = level < 0 ? 0.0f : scale;
    if (powerups)
        powerups->level = level;
}

bool RunnerController::IsKindActive(int32_t kind)
{
    return powerups && powerups->IsKindActive(kind);
}

OrvexEngine::Vector3 RunnerController::GetPickupPoint()
{
    return get_transform()->get_position();
}

void RunnerController::PlayPickupEffect()
{
    if (effects)
        effects->AttachPowerupEffect(kEffectSlotFlash, 1.0f, true);
}

void RunnerController::PlayCoinEffect(int32_t level)
{
    if (level < 1 || level > 3)
        return;
    PlayPickupEffect();
    // The coin's own credit (AddCoins) asks for the same clip in the same
    // frame; the sound manager plays it once.
    PlayPickupSound(kSoundCoin);
}

void RunnerController::CoinArrived()
{
    arrivedCoins = SaturatingAdd(arrivedCoins, 1);
}

void RunnerController::StartSmallHeadStart()
{
    ActivatePowerupAmount(4, kSmallHeadStart);
}

void RunnerController::StartLargeHeadStart()
{
    ActivatePowerupAmount(4, kLargeHeadStart);
}

void RunnerController::ActivatePowerupAmount(int32_t kind, float amount)
{
    zelkor::NotNull(powerups.Get())->ActivateWithAmount(kind, amount);
}

void RunnerController::ToggleStandingInvulnerable()
{
    RunnerPowerupState* state = zelkor::NotNull(powerups.Get());
    state->standingInvulnerable = !state->standingInvulnerable;
}

bool RunnerController::IsStandingInvulnerable()
{
    return powerups && powerups->standingInvulnerable;
}

void RunnerController::ToggleStandingCoversAll()
{
    RunnerPowerupState* state = zelkor::NotNull(powerups.Get());
    state->standingCoversAll = !state->standingCoversAll;
}

bool RunnerController::IsStandingCoversAll()
{
    return powerups && powerups->standingCoversAll;
}

float RunnerController::GetBoostSpeedChange()
{
    return powerups ? powerups->BoostSpeedChange() : 0.0f;
}

bool RunnerController::GetBoostProgress(int32_t kind, float& fraction)
{
    fraction = 0.0f;
    return powerups && powerups->BoostProgress(kind, fraction);
}

bool RunnerController::HasMultiplePowers()
{
    if (!powerups)
        return false;
    RunnerPowerupState* state = powerups.Get();
    return (state->kind3Active ? 1 : 0) + (state->kind4Active ? 1 : 0) + (state->kind7Active ? 1 : 0) +
               (state->kind8Active ? 1 : 0) >=
           2;
}

bool RunnerController::IsBoostVisible()
{
    // These are effect slots, not kinds: 3 belongs to kind 4 and 5 to kind 8. The result turns
    // false in the wind-down, when Tick hides the effect though the boost still runs.
    return effects && (effects->HasPowerupEffect(3) || effects->HasPowerupEffect(5));
}

bool RunnerController::IsImmune()
{
    return powerups && powerups->IsProtected();
}

bool RunnerController::IsOnTurnPieceEarly()
{
    TrackPiece* piece = currentPiece.Get();
    return piece && piece->IsTurn() && turnTime < 1.0f;
}

bool RunnerController::IsOnMidSection()
{
    TrackPiece* piece = currentPiece.Get();
    return piece && piece->IsMidSection();
}

void RunnerController::ShowMeter(float fill)
{
    if (QMGameRunner* controller = gameController.Get())
        controller->SetPowerMeter(fill);
}

} // namespace Quenmoor
