/*
 * Runs the power-ups of one runner: a start sets a flag and the time or distance left and attaches
 * effects, and Tick counts down. Kinds 3 and 7 run on time and end in Tick itself; kinds 4 and 8,
 * the boosts, run on distance, and Tick ends them through the protection countdown. The selected
 * power takes its own path: ActivateSelectedPower looks it up, UpdateSelectedPower starts it, and
 * Tick updates it until it reports that it is done. Awake has to find the runner before anything
 * is started, since speed, materials and score are reached through it.
 */
#include "Game/Runner/RunnerPowerupState.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Store/PowerUpItem.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Screens/GameHud.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

#include <climits>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerPowerupState, "", "RunnerPowerupState", "Game")
{
    using Quenmoor::RunnerPowerupState;
    b.StaticConstructor<&RunnerPowerupState::Cctor>();
    ZELKOR_FIELD(runner, Public).NotSerialized();
    ZELKOR_FIELD(voice, Public).NotSerialized();
    ZELKOR_FIELD(effects, Public).NotSerialized();
    ZELKOR_FIELD(selectedPower, Public).NotSerialized();
    ZELKOR_FIELD(selectedPowerId, Public).NotSerialized();
    ZELKOR_FIELD(standingInvulnerable, Public).NotSerialized();
    ZELKOR_FIELD(standingCoversAll, Public).NotSerialized();
    ZELKOR_FIELD(protectionActive, Public).NotSerialized();
    ZELKOR_FIELD(protectionCoversAll, Public).NotSerialized();
    ZELKOR_FIELD(protectionTime, Public).NotSerialized();
    ZELKOR_FIELD(kind3Active, Public).NotSerialized();
    ZELKOR_FIELD(kind3Time, Public).NotSerialized();
    ZELKOR_FIELD(kind4Active, Public).NotSerialized();
    ZELKOR_FIELD(kind4Distance, Public).NotSerialized();
    ZELKOR_FIELD(kind4SavedSpeed, Public).NotSerialized();
    ZELKOR_FIELD(kind8Active, Public).NotSerialized();
    ZELKOR_FIELD(kind8Distance, Public).NotSerialized();
    ZELKOR_FIELD(kind8SavedSpeed, Public).NotSerialized();
    ZELKOR_FIELD(kind7Active, Public).NotSerialized();
    ZELKOR_FIELD(kind7Time, Public).NotSerialized();
    ZELKOR_FIELD(shieldParticles, Public).NotSerialized();
    ZELKOR_FIELD(shieldStartSize, Public).NotSerialized();
    ZELKOR_FIELD(protectionBehaviour, Public);
    ZELKOR_FIELD(blinkFrom, Public).NotSerialized();
    ZELKOR_FIELD(blinkTo, Public).NotSerialized();
    ZELKOR_FIELD(blinking, Public).NotSerialized();
    ZELKOR_FIELD(blinkRate, Public).NotSerialized();
    ZELKOR_FIELD(blinkPhase, Public).NotSerialized();
    ZELKOR_FIELD(blinkValue, Public).NotSerialized();
    ZELKOR_FIELD(level, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(logTag, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Tick);
    ZELKOR_METHOD(ActivatePickup);
    ZELKOR_METHOD(ActivateWithAmount);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Color;
using OrvexEngine::Mathf;
using OrvexEngine::ParticleSystem;

System::String* RunnerPowerupState::logTag = nullptr;

namespace
{

// Effect slots are numbered apart from kinds: kind 3 has slot 2, kind 4 slot 3, kind 7 slot 4 and
// kind 8 slot 5. RunnerController::IsBoostVisible uses 3 and 5 as plain numbers, so changing them
// here means changing them there.
constexpr int32_t kSlotFlash = 0;
constexpr int32_t kSlotAura = 1;
constexpr int32_t kSlotKind3 = 2;
constexpr int32_t kSlotKind4 = 3;
constexpr int32_t kSlotKind7 = 4;
constexpr int32_t kSlotKind8 = 5;
constexpr float kFlashLifetime = 1.0f;

constexpr int32_t kSoundGems = 0;
constexpr int32_t kSoundSelectedPower = 1;
constexpr int32_t kSoundBoost = 3;
constexpr int32_t kSoundCoins = 13;
constexpr int32_t kSoundShieldEnd = 23;
constexpr int32_t kSoundScore = 38;

RunTuning* Tuning()
{
    return zelkor::NotNull(RunTuning::GetInstance());
}

// Toward zero, held inside the int range (a cast of a larger float is
// undefined).
int32_t Truncate(float value)
{
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

void RunnerPowerupState::Ctor()
{
    ZelkorBehaviour::Ctor();
    selectedPower = nullptr;
    selectedPowerId = -1;
    // Both coverage flags start true but protect nothing alone; IsFullyProtected also needs the
    // matching standingInvulnerable or protectionActive.
    standingCoversAll = true;
    protectionCoversAll = true;
    kind4Distance = 250.0f;
    kind8Distance = 250.0f;
    // -1 marks a size not read yet; StartKind7 reads it from the first shield's particles.
    shieldStartSize = -1.0f;
}

void RunnerPowerupState::Cctor()
{
    logTag = ZSTR("Powerups");
}

void RunnerPowerupState::Awake()
{
    runner = GetComponent<RunnerController>();
    if (!runner)
    {
        DravikLog::LogError(logTag, MissingRunnerMessage(), get_gameObject()->get_name());
        return;
    }
    voice = GetComponent<RunnerVoice>();
    effects = GetComponent<RunnerEffectAttachments>();
}

RunnerController* RunnerPowerupState::Runner()
{
    return zelkor::NotNull(runner.Get());
}

// ---- Queries ----

bool RunnerPowerupState::IsKindActive(int32_t kind)
{
    switch (kind)
    {
    case 3:
        return kind3Active;
    case 4:
        return kind4Active;
    case 7:
        return kind7Active;
    case 8:
        return kind8Active;
    default:
        return false;
    }
}

bool RunnerPowerupState::IsFullyProtected()
{
    return (standingCoversAll && standingInvulnerable) || (protectionCoversAll && protectionActive);
}

bool RunnerPowerupState::HasLongTimedPowerup()
{
    return (kind3Active && kind3Time > 1.0f) || (kind8Active && protectionTime > 1.0f);
}

int32_t RunnerPowerupState::BoostPhase()
{
    if (!kind4Active && !kind8Active)
        return 0;
    // 0 is no boost, 1 full strength and 2 winding down; exactly at the wind-down distance counts
    // as 2. With both running, kind 4 overrules kind 8: kind 8 with plenty left and kind 4 at 20
    // of a wind-down of 50 gives 2.
    RunTuning* tuning = Tuning();
    int32_t phase = 0;
    if (kind8Active)
        phase = kind8Distance > tuning->boostBWindDown ? 1 : 2;
    if (kind4Active)
        phase = kind4Distance > tuning->boostAWindDown ? 1 : 2;
    return phase;
}

bool RunnerPowerupState::BoostProgress(int32_t kind, float& fraction)
{
    fraction = 0.0f;
    if (kind != 4 && kind != 8)
        return false;
    RunTuning* tuning = Tuning();
    // Neither active flag is looked at, so the caller has to know that the boost runs. With a
    // wind-down of 50, 20 left gives 0.4 and true; 100 left gives 2 and false, so the fraction is
    // a share of the wind-down only when the result is true.
    const float windDown = kind == 4 ? tuning->boostAWindDown : tuning->boostBWindDown;
    const float left = kind == 4 ? kind4Distance : kind8Distance;
    // A zero wind-down would divide to infinity; the boost then counts as whole.
    fraction = windDown > 0.0f ? left / windDown : 1.0f;
    return left < windDown;
}

float RunnerPowerupState::BoostSpeedChange()
{
    if (!kind4Active && !kind8Active)
        return 0.0f;
    RunTuning* tuning = Tuning();
    const bool full4 = kind4Active && kind4Distance > tuning->boostAWindDown;
    const bool full8 = kind8Active && kind8Distance > tuning->boostBWindDown;
    if (full4 && full8)
        return std::fmax(tuning->boostAAcceleration, tuning->boostBAcceleration);
    if (full4)
        return tuning->boostAAcceleration;
    if (full8)
        return tuning->boostBAcceleration;

    // From here no running boost is above its wind-down, so the speed comes back down to the one
    // saved at the start. A negative acceleration is returned until then, and 0 once it is
    // reached.
    RunnerController* body = Runner();
    const bool both = kind4Active && kind8Active;
    if ((kind4Active && body->speed > kind4SavedSpeed) || (kind8Active && body->speed > kind8SavedSpeed))
    {
        TrackPiece* piece = body->GetCurrentPiece();
        if (piece && piece->IsMidSection())
        {
            const float saved =
                both ? std::fmin(kind4SavedSpeed, kind8SavedSpeed) : (kind4Active ? kind4SavedSpeed : kind8SavedSpeed);
            if (RunnerSpeed() != saved)
                body->SetSavedSpeed(saved);
            return 0.0f;
        }
        if (both)
            return -std::fmax(tuning->boostAAcceleration, tuning->boostBAcceleration);
        return -(kind4Active ? tuning->boostAAcceleration : tuning->boostBAcceleration);
    }
    return 0.0f;
}

bool RunnerPowerupState::SelectedPowerActive()
{
    return selectedPower && selectedPower->active;
}

System::String* RunnerPowerupState::SelectedPowerIcon()
{
    PowerCatalogue* catalogue = PowerCatalogue::GetInstance();
    PowerUpItem* power = catalogue ? catalogue->Find(selectedPowerId) : nullptr;
    return power ? power->iconName : nullptr;
}

void RunnerPowerupState::PlayBoostSound()
{
    if (AnyBoostActive())
        PlaySound(kSoundBoost);
}

// ---- Activation ----

void RunnerPowerupState::ActivatePickup(int32_t kind)
{
    switch (kind)
    {
    case 3:
        StartKind3(GameDataManager::GetProfileBonus(6, kTimedPowerBase));
        break;
    case 4:
        StartKind4(GameDataManager::GetProfileBonus(2, Tuning()->boostADistance));
        break;
    case 7:
        StartKind7(GameDataManager::GetProfileBonus(10, kShieldBase));
        break;
    case 8:
        StartKind8();
        break;
    default:
        break;
    }
}

void RunnerPowerupState::ActivateWithAmount(int32_t kind, float amount)
{
    if (kind < 3 || kind > 10 || kind == 9)
        return;
    // An amount that is not finite would run a power-up for ever or grant
    // an undefined number.
    if (!std::isfinite(amount))
    {
        DravikLog::LogError(logTag, ZSTR("Power-up {0} refused an amount that is not finite"), kind);
        return;
    }
    // The floor is for the kinds that last; gems, coins and score take the raw amount, so a small
    // grant is not raised to kMinimumAmount.
    const float lasting = std::fmax(kMinimumAmount, amount);
    QMGameRunner* controller = Runner()->gameController.Get();
    switch (kind)
    {
    case 3:
        StartKind3(GameDataManager::GetProfileBonus(6, kTimedPowerBase));
        kind3Time = lasting;
        break;
    case 4:
        StartKind4(GameDataManager::GetProfileBonus(2, Tuning()->boostADistance));
        // Has to follow StartKind4, which writes the distance itself. The given amount wins even
        // over a longer rest: 200 left and an amount of 50 leaves 50, provided kMinimumAmount is
        // no higher.
        kind4Distance = lasting;
        break;
    case 5:
        if (controller)
            controller->AddGems(Truncate(amount), GemSource());
        Flash(kSoundGems);
        break;
    case 6:
        Runner()->AddCoins(Truncate(amount), false);
        Flash(kSoundCoins);
        break;
    case 7:
        StartKind7(GameDataManager::GetProfileBonus(10, kShieldBase));
        kind7Time = lasting;
        break;
    case 8:
        StartKind8();
        kind8Distance = lasting;
        break;
    case 10:
        if (controller)
            controller->AddScore(Truncate(amount));
        Flash(kSoundScore);
        break;
    default:
        break;
    }
}

void RunnerPowerupState::StartKind3(float seconds)
{
    if (kind3Active)
    {
        kind3Time = seconds;
        return;
    }
    kind3Active = true;
    kind3Time = seconds;
    Show(kSlotKind3);
    Show(kSlotAura);
}

void RunnerPowerupState::StartKind4(float distance)
{
    if (kind4Active)
    {
        // Kind 4 keeps the longer distance, so 180 left against a new 120 stays 180, while
        // StartKind8 takes the new one in either case.
        kind4Distance = std::fmax(kind4Distance, distance);
        // A new pick-up restarts the protection, also when more was left.
        protectionActive = true;
        protectionCoversAll = true;
        protectionTime = kBoostProtection;
        // Tick hides the effect in the wind-down while the boost still counts as active, so a
        // repeat has to bring it back.
        if (effects && !effects->HasPowerupEffect(kSlotKind4))
        {
            Show(kSlotKind4);
            Show(kSlotAura);
        }
        return;
    }
    RunnerModelSetup::ApplyMaterials(Runner(), true);
    // With the other boost running the current speed may already be raised, so its saved speed is
    // copied. If kind 8 took the runner from 12 to 20, kind 4 then saves 12, and the runner
    // returns to 12 and not to 20.
    kind4SavedSpeed = kind8Active ? kind8SavedSpeed : RunnerSpeed();
    kind4Distance = distance;
    kind4Active = true;
    Show(kSlotKind4);
    Show(kSlotAura);
    StartProtection(kBoostProtection, true);
}

void RunnerPowerupState::StartKind8()
{
    const float distance = GameDataManager::GetProfileBonus(15, Tuning()->boostBDistance);
    if (kind8Active)
    {
        kind8Distance = distance;
        protectionActive = true;
        protectionCoversAll = true;
        protectionTime = kBoostProtection;
        if (effects && !effects->HasPowerupEffect(kSlotKind8))
        {
            Show(kSlotKind8);
            Show(kSlotAura);
        }
        return;
    }
    RunnerModelSetup::ApplyMaterials(Runner(), true);
    kind8SavedSpeed = kind4Active ? kind4SavedSpeed : RunnerSpeed();
    kind8Distance = distance;
    kind8Active = true;
    Show(kSlotKind8);
    Show(kSlotAura);
    StartProtection(kBoostProtection, true);
}

void RunnerPowerupState::StartKind7(float seconds)
{
    if (kind7Active)
    {
        kind7Time = seconds;
        RestoreShieldSize();
        return;
    }
    kind7Active = true;
    kind7Time = seconds;
    Show(kSlotKind7);
    Show(kSlotAura);
    shieldParticles = effects ? effects->PowerupEffectParticles(kSlotKind7) : nullptr;
    // Read once, before Tick shrinks anything, and kept for later shields; reading it again from a
    // shrunken effect would make the small size the normal one.
    if (ParticleSystem* particles = shieldParticles.Get(); particles && shieldStartSize < 0.0f)
        shieldStartSize = particles->get_startSize();
    RestoreShieldSize();
}

void RunnerPowerupState::StartProtection(float seconds, bool coversAll)
{
    protectionActive = true;
    protectionCoversAll = coversAll;
    // A running protection is not shortened: 8 seconds left against a new 5 stays 8. coversAll, by
    // contrast, takes the latest value.
    protectionTime = std::fmax(seconds, protectionTime);
}

void RunnerPowerupState::StartBlink(float duration, float from, float to)
{
    blinkFrom = from;
    blinkTo = to;
    blinking = true;
    // The rate is phase per second, so a duration of 2 seconds gives 0.5. A duration of zero or
    // less gives 0, and the phase then stands still at the from value.
    blinkRate = duration > 0.0f ? 1.0f / duration : 0.0f;
    blinkPhase = 0.0f;
    blinkValue = from;
}

void RunnerPowerupState::StopBlink()
{
    blinkFrom = 1.0f;
    blinkTo = 1.0f;
    blinking = false;
}

// ---- Ending ----

void RunnerPowerupState::EndKind3()
{
    kind3Active = false;
    Hide(kSlotKind3);
    HideAuraWhenIdle();
}

void RunnerPowerupState::EndKind4()
{
    // Both boosts share the boost materials, so these are taken off only when the other boost is
    // not running.
    if (!kind8Active)
        RunnerModelSetup::ApplyMaterials(Runner(), false);
    kind4Active = false;
    Hide(kSlotKind4);
    HideAuraWhenIdle();
}

void RunnerPowerupState::EndKind8()
{
    if (!kind4Active)
        RunnerModelSetup::ApplyMaterials(Runner(), false);
    kind8Active = false;
    Hide(kSlotKind8);
    HideAuraWhenIdle();
}

void RunnerPowerupState::EndKind7()
{
    // The size must be restored first, since RestoreShieldSize works through the reference dropped
    // on the next line.
    RestoreShieldSize();
    shieldParticles = nullptr;
    kind7Active = false;
    Hide(kSlotKind7);
    HideAuraWhenIdle();
}

void RunnerPowerupState::End(int32_t kind)
{
    switch (kind)
    {
    // -1 ends whatever runs and takes the aura down. A single kind is ended without asking whether
    // it runs; Hide then does nothing for an absent effect.
    case -1:
        if (kind3Active)
            EndKind3();
        if (kind4Active)
            EndKind4();
        if (kind7Active)
            EndKind7();
        if (kind8Active)
            EndKind8();
        Hide(kSlotAura);
        break;
    case 3:
        EndKind3();
        break;
    case 4:
        EndKind4();
        break;
    case 7:
        EndKind7();
        break;
    case 8:
        EndKind8();
        break;
    default:
        break;
    }
    BodyAlphaOne();
}

void RunnerPowerupState::EndKind4AndTint()
{
    End(4);
}

void RunnerPowerupState::EndKind8AndTint()
{
    End(8);
}

void RunnerPowerupState::EndShield(bool playSound)
{
    End(7);
    if (playSound)
        PlaySound(kSoundShieldEnd);
}

void RunnerPowerupState::RestoreBoostMode()
{
    RunnerModelSetup::ApplyMaterials(Runner(), true);
}

float RunnerPowerupState::FinishBoosts()
{
    // Returns the speed to go back to, 0 without a boost. A lone boost is not ended here but has
    // its distance set to 0, which puts it below any positive wind-down, and TickProtection ends
    // it once the protection time is out.
    if (!kind4Active && !kind8Active)
        return 0.0f;
    if (kind4Active && !kind8Active)
    {
        kind4Distance = 0.0f;
        return kind4SavedSpeed;
    }
    if (kind8Active && !kind4Active)
    {
        kind8Distance = 0.0f;
        return kind8SavedSpeed;
    }
    // With both running, the one with more distance is kept at 0 and the other ended now: kind 4
    // at 300 and kind 8 at 100 ends kind 8. End leaves the saved speed in place, so it can still
    // be returned.
    if (kind4Distance > kind8Distance)
    {
        kind4Distance = 0.0f;
        End(8);
        return kind8SavedSpeed;
    }
    kind8Distance = 0.0f;
    End(4);
    return kind4SavedSpeed;
}

void RunnerPowerupState::ResetAll(bool notifyPower)
{
    End(-1);
    kind3Active = kind4Active = kind7Active = kind8Active = false;
    kind3Time = kind7Time = 0.0f;
    kind4Distance = kind8Distance = 0.0f;
    protectionActive = false;
    // StartProtection keeps the larger of the old and new time, so a leftover here would lengthen
    // the next protection.
    protectionTime = 0.0f;
    if (selectedPower && selectedPower->active && notifyPower)
        selectedPower->Deactivate();
}

// ---- The selected power ----

bool RunnerPowerupState::ActivateSelectedPower()
{
    if (SelectedPowerActive())
        return false;
    PlaySound(kSoundSelectedPower);
    PowerCatalogue* catalogue = PowerCatalogue::GetInstance();
    if (!catalogue || selectedPowerId == -1)
        return false;
    selectedPower = catalogue->Find(selectedPowerId);
    if (!selectedPower)
        return false;
    // Chosen but not running: UpdateSelectedPower starts it later. Until then Tick goes past its
    // early return, because selectedPower is set.
    selectedPower->active = false;
    selectedPower->linkedId = selectedPowerId;
    return true;
}

bool RunnerPowerupState::UpdateSelectedPower()
{
    if (!selectedPower)
        return false;
    if (selectedPower->active)
        return true;
    selectedPower->Activate();
    if (QMGameRunner* controller = Runner()->gameController.Get())
        controller->CountPowerUse();
    return true;
}

// The amount arrives by value, so TickSelectedPower can pass meterValue and the controller still
// gets the number from before the clearing: a meter of 120 is set to 0 and 120 is reported.
void RunnerPowerupState::ClearSelectedPower(int32_t amount)
{
    RunnerController* body = Runner();
    body->meterValue = 0;
    QMGameRunner* controller = body->gameController.Get();
    if (controller)
        controller->SetPowerMeter(0.0f);
    selectedPower = nullptr;
    if (controller)
        controller->NotifyPowerFinished(amount);
}

// ---- The per-frame countdown ----

void RunnerPowerupState::Tick(float step)
{
    // Every frame of a run comes here; most have nothing running.
    if (!AnyPowerupActive() && !protectionActive && !selectedPower)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    RunTuning* tuning = Tuning();

    if (kind3Active)
    {
        kind3Time -= dt;
        if (kind3Time < 0.0f)
        {
            EndKind3();
            BodyAlphaOne();
        }
    }
    if (kind7Active)
    {
        kind7Time -= dt;
        // In the last stretch the size follows the time: the factor 0.5 makes 2 seconds the full
        // size and 1 second the middle between kShieldSizeNear and kShieldSizeFull.
        if (kind7Time <= kBlinkTime && effects && effects->HasPowerupEffect(kSlotKind7))
            if (ParticleSystem* particles = ShieldParticles())
                particles->set_startSize(Mathf::Lerp(kShieldSizeNear, kShieldSizeFull, kind7Time * 0.5f));
        if (kind7Time < 0.0f)
        {
            EndKind7();
            BodyAlphaOne();
        }
    }
    if (kind4Active && kind4Distance < tuning->boostAWindDown && effects && effects->HasPowerupEffect(kSlotKind4))
        Hide(kSlotKind4);
    if (kind8Active && kind8Distance < tuning->boostBWindDown && effects && effects->HasPowerupEffect(kSlotKind8))
        Hide(kSlotKind8);
    // Running out of distance ends nothing here; the value may fall below zero until
    // TickProtection ends the boost.
    if (kind4Active)
        kind4Distance -= step;
    if (kind8Active)
        kind8Distance -= step;

    TickSelectedPower();
    if (protectionActive)
        TickProtection(dt);
}

void RunnerPowerupState::TickSelectedPower()
{
    if (!selectedPower || !selectedPower->active)
        return;
    // A false from UpdateActive means the power is done. ClearSelectedPower then sets
    // selectedPower to null, which is why it is tested again before the HUD is touched.
    if (!selectedPower->UpdateActive())
        ClearSelectedPower(Runner()->meterValue);
    if (!selectedPower || !selectedPower->active)
        return;
    RunTuning* tuning = Tuning();
    const int32_t running =
        (kind3Active ? 1 : 0) + (kind4Active ? 1 : 0) + (kind7Active ? 1 : 0) + (kind8Active ? 1 : 0);
    // The glow pulses at 1.0 while two or more power-ups run or a single one has plenty left, and
    // at 2.0 otherwise, for instance with kind 3 alone and no more than kBlinkTime left.
    const bool lively = running >= 2 || (kind4Active && kind4Distance > tuning->boostAWindDown) ||
                        (kind8Active && kind8Distance > tuning->boostBWindDown) ||
                        (kind7Active && kind7Time > kBlinkTime) || (kind3Active && kind3Time > kBlinkTime);
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        if (GameHud* hud = ui->GetGameHud())
            hud->SetGlowPulseSpeed(lively ? 1.0f : 2.0f);
}

void RunnerPowerupState::TickProtection(float dt)
{
    RunTuning* tuning = Tuning();
    const int32_t boosts = (kind4Active ? 1 : 0) + (kind8Active ? 1 : 0);
    const bool low4 = kind4Active && kind4Distance < tuning->boostAWindDown;
    const bool low8 = kind8Active && kind8Distance < tuning->boostBWindDown;
    // Protection time stands still while a lone boost is at full strength or both run. With a
    // wind-down of 50, a lone kind 4 at 200 costs nothing; once it is below 50, each frame takes
    // dt off.
    if (boosts == 0 || (boosts == 1 && (low4 || low8)))
        protectionTime -= dt;
    // With both boosts running, the first to enter its wind-down ends at once and the other
    // carries on alone; if both are low, kind 4 goes. The count above was taken before this, so
    // protection time waits for the next frame.
    if (boosts == 2)
    {
        if (low4)
            End(4);
        else if (low8)
            End(8);
    }

    OrvexEngine::Material* path = TrackPiece::InvincibilityPathMaterial.Get();
    if (protectionTime < kBlinkTime)
    {
        if (!blinking)
        {
            // A base of 4 with 2 seconds left gives a rate of 2. The rate is fixed when the
            // blinking starts; AdvanceBlink only turns its sign.
            const float base = kind8Active ? tuning->blinkRateBaseBoostB : tuning->blinkRateBase;
            // At no time left the rate would be infinite and the tint not a number.
            StartBlink(1.0f, 1.0f, 0.25f);
            blinkRate = protectionTime > 0.0f ? base / protectionTime : 0.0f;
            blinkValue = 1.0f;
        }
        const float v = AdvanceBlink(dt);
        RunnerAnimationRequests::SetBodyColor(Runner(), Color::Lerp(Color::get_black(), Color::get_white(), v));
        if (path)
            path->SetFloatByName(BlinkProperty(), v);
    }
    else if (path)
        path->SetFloatByName(BlinkProperty(), 1.0f);

    if (protectionTime < 0.0f)
    {
        if (OrvexEngine::Behaviour* behaviour = protectionBehaviour.Get())
            behaviour->set_enabled(false);
        protectionActive = false;
        RunnerController* body = Runner();
        RunnerAnimationRequests::SetBodyAlpha(body, 1.0f);
        RunnerModelSetup::ApplyMaterials(body, false);
        // This is where a boost that has run out of distance ends, along with its protection.
        if (kind4Active)
            End(4);
        if (kind8Active)
            End(8);
        StopBlink();
        RunnerAnimationRequests::SetShadowTint(body, body->shadowZoneCount >= 1, true);
    }
}

float RunnerPowerupState::AdvanceBlink(float dt)
{
    blinkPhase += blinkRate * dt;
    if (blinkPhase > 1.0f)
    {
        // Overshoot is folded back: 1.1 becomes 0.9, and in the branch below -0.1 becomes 0.1,
        // with the direction turned each time. Taking off the whole part keeps the phase in range
        // after a long frame.
        blinkPhase = 1.0f - (blinkPhase - std::floor(blinkPhase));
        blinkRate = -blinkRate;
    }
    else if (blinkPhase < 0.0f)
    {
        blinkPhase = -blinkPhase;
        blinkPhase -= std::floor(blinkPhase);
        blinkRate = -blinkRate;
    }
    const float x = Mathf::Clamp01(blinkPhase);
    constexpr float kTwoPi = 6.28318530718f;
    // Eases in and out, as the slope is 0 at both ends. An x of 0.25 gives about 0.09 and 0.5
    // gives 0.5, so a blink from 1 to 0.25 stands at 0.625 halfway.
    const float s = x - std::sin(kTwoPi * x) / kTwoPi;
    blinkValue = Mathf::Lerp(blinkFrom, blinkTo, s);
    return blinkValue;
}

// ---- Helpers ----

void RunnerPowerupState::Show(int32_t slot)
{
    // The test keeps a repeated start from attaching a second copy; the aura in particular is
    // asked for by all four kinds.
    if (effects && !effects->HasPowerupEffect(slot))
        effects->AttachPowerupEffect(slot, 0.0f, false);
}

void RunnerPowerupState::Hide(int32_t slot)
{
    if (effects && effects->HasPowerupEffect(slot))
        effects->DetachPowerupEffect(slot);
}

void RunnerPowerupState::HideAuraWhenIdle()
{
    if (!AnyPowerupActive())
        Hide(kSlotAura);
}

void RunnerPowerupState::Flash(int32_t sound)
{
    PlaySound(sound);
    if (effects)
        effects->AttachPowerupEffect(kSlotFlash, kFlashLifetime, true);
}

void RunnerPowerupState::PlaySound(int32_t sound)
{
    RunnerVoice::PlaySound(sound, 1.0f, 1.0f);
}

void RunnerPowerupState::BodyAlphaOne()
{
    RunnerAnimationRequests::SetBodyAlpha(Runner(), 1.0f);
}

float RunnerPowerupState::RunnerSpeed()
{
    return Runner()->GetReportedSpeed();
}

ParticleSystem* RunnerPowerupState::ShieldParticles()
{
    if (!shieldParticles && effects)
        shieldParticles = effects->PowerupEffectParticles(kSlotKind7);
    return shieldParticles.Get();
}

void RunnerPowerupState::RestoreShieldSize()
{
    // A negative size has never been read, so there is nothing to restore.
    if (ParticleSystem* particles = shieldParticles.Get(); particles && shieldStartSize >= 0.0f)
        particles->set_startSize(shieldStartSize);
}

} // namespace Quenmoor
