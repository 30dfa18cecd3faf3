#pragma once
// What picked-up and bought power-ups change on the runner during a run:
// two timed kinds (3, and 7 the shield), two distance boosts (4 and 8)
// counted down by the runner's movement, the instant grants (5 gems, 6
// coins, 10 score), the protection phase after a boost or a shield hit with
// its blinking tint, and the power the store selected for the run. Each
// running kind shows an effect slot of the runner's effect attachments;
// slot 1, the shared aura, stays while any of them runs.
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class ParticleSystem;
} // namespace OrvexEngine

namespace Quenmoor
{

class PowerUpItem;
class RunnerController;
class RunnerEffectAttachments;
class RunnerVoice;

class RunnerPowerupState : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerPowerupState, OrvexEngine::ZelkorBehaviour)

    static constexpr float kBoostProtection = 4.0f;
    static constexpr float kBlinkTime = 2.0f;
    static constexpr float kMinimumAmount = 0.5f;
    static constexpr float kTimedPowerBase = 10.0f;
    static constexpr float kShieldBase = 10.0f;
    static constexpr float kShieldSizeNear = 0.2f;
    static constexpr float kShieldSizeFull = 0.6f;
    static System::String* GemSource() { return ZSTR("powerup"); }
    static System::String* BlinkProperty() { return ZSTR("_Blink"); }
    static System::String* MissingRunnerMessage() { return ZSTR("No runner on {0}"); }

    void Ctor();
    static void Cctor();
    void Awake();

    // Queries.
    bool IsKindActive(int32_t kind);
    bool GetKind3Active() { return kind3Active; }
    bool GetKind4Active() { return kind4Active; }
    bool GetKind7Active() { return kind7Active; }
    bool GetKind8Active() { return kind8Active; }
    bool GetStandingInvulnerable() { return standingInvulnerable; }
    bool GetStandingCoversAll() { return standingCoversAll; }
    bool GetProtectionActive() { return protectionActive; }
    bool GetProtectionCoversAll() { return protectionCoversAll; }
    void SetStandingInvulnerable(bool value) { standingInvulnerable = value; }
    void SetStandingCoversAll(bool value) { standingCoversAll = value; }
    bool IsProtected() { return protectionActive || standingInvulnerable; }
    bool IsFullyProtected();
    bool AnyPowerupActive() { return kind8Active || kind4Active || kind7Active || kind3Active; }
    bool AnyBoostActive() { return kind4Active || kind8Active; }
    bool HasLongTimedPowerup();
    // 0 no boost, 1 above its wind-down amount, 2 at or below it.
    int32_t BoostPhase();
    bool BoostProgress(int32_t kind, float& fraction);
    float ScaleForBoost(float value) { return AnyBoostActive() ? value * 2.0f : value; }
    float BoostSpeedChange();
    bool SelectedPowerActive();
    void SetSelectedPowerId(int32_t value) { selectedPowerId = value; }
    // The icon of the catalogue's power for selectedPowerId; null without one.
    System::String* SelectedPowerIcon();
    void PlayBoostSound();

    // Activation.
    void ActivatePickup(int32_t kind);
    void ActivateWithAmount(int32_t kind, float amount);
    void StartKind3(float seconds);
    void StartKind4(float distance);
    void StartKind7(float seconds);
    void StartKind8();
    void StartProtection(float seconds, bool coversAll);
    void StartBlink(float duration, float from, float to);
    void StopBlink();

    // Ending.
    void EndKind3();
    void EndKind4();
    void EndKind7();
    void EndKind8();
    // Kind 3, 4, 7 or 8; -1 ends all four.
    void End(int32_t kind);
    void EndKind4AndTint();
    void EndKind8AndTint();
    void EndShield(bool playSound);
    void RestoreBoostMode();
    // The saved speed of the boost that stops (0 with none).
    float FinishBoosts();
    void ResetAll(bool notifyPower);

    // The selected power.
    bool ActivateSelectedPower();
    bool UpdateSelectedPower();
    void ClearSelectedPower(int32_t amount);

    // The per-frame countdown with the runner's step of the frame.
    void Tick(float step);
    float AdvanceBlink(float dt);

    RunnerController* GetRunner() { return runner.Get(); }

    zelkor::EngineRef<RunnerController> runner;
    zelkor::EngineRef<RunnerVoice> voice;
    zelkor::EngineRef<RunnerEffectAttachments> effects;
    PowerUpItem* selectedPower;
    int32_t selectedPowerId;
    bool standingInvulnerable;
    bool standingCoversAll;
    bool protectionActive;
    bool protectionCoversAll;
    float protectionTime;
    bool kind3Active;
    float kind3Time;
    bool kind4Active;
    float kind4Distance;
    float kind4SavedSpeed;
    bool kind8Active;
    float kind8Distance;
    float kind8SavedSpeed;
    bool kind7Active;
    float kind7Time;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> shieldParticles;
    float shieldStartSize;
    zelkor::EngineRef<OrvexEngine::Behaviour> protectionBehaviour;
    float blinkFrom;
    float blinkTo;
    bool blinking;
    float blinkRate;
    float blinkPhase;
    float blinkValue;
    // The level the level set-up gives with the meter scale.
    int32_t level;

    static System::String* logTag;

private:
    RunnerController* Runner();
    void Show(int32_t slot);
    void Hide(int32_t slot);
    void HideAuraWhenIdle();
    void Flash(int32_t sound);
    void PlaySound(int32_t sound);
    void BodyAlphaOne();
    float RunnerSpeed();
    OrvexEngine::ParticleSystem* ShieldParticles();
    void RestoreShieldSize();
    void TickSelectedPower();
    void TickProtection(float dt);
};

} // namespace Quenmoor
