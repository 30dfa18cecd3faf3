/*
 * Declares the wheel screen together with its tuning constants and the values that carry a spin
 * from one frame to the next. Relay events, buttons and finished tweens enter through the public
 * handlers, while the enter and per-frame handlers stay private and are reached only through
 * Update. The fling handlers fill speed and spinDuration, the draw fills targetPosition, and the
 * brake joins the two through approachDistance. Reel positions and distances are fractions of one
 * turn, and speeds are turns per second.
 */
#pragma once
// PrizeWheelScreen: a reel of prize pictures, flung with a vertical drag,
// that spins, brakes and crawls onto a prize drawn by weight before the
// spin; the prize is then collected (queued as a pending reward) or refused
// for a paid re-spin. Eleven states, each with its enter and per-frame
// handler; every timer runs on the unscaled frame time clamped to 0.03333 s.
#include "Game/Settings/Screens/ScreenBase.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Component;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIElement;
class UILabel;
class UIPanel;
class UIPressButton;
class UITextureWidget;
class UIEventRelay;
class WheelPrize;

class PrizeWheelScreen : public ManagedScreen
{
    ZELKOR_CLASS(PrizeWheelScreen, ManagedScreen)

    static constexpr int32_t kStateCount = 11;
    static constexpr float kMaxFrameTime = 0.03333f;
    // Turns per unit of drag, with the sign reversed: a drag of 10 units moves the reel by -0.02.
    static constexpr float kDragScale = -0.002f;
    // In drag units per second. A slower release leaves the wheel waiting in state 2.
    static constexpr float kMinFlingSpeed = 1250.0f;
    static constexpr float kBoostFlingSpeed = 2500.0f;
    static constexpr float kMinDragTime = 0.008f;
    // Time a full stop would take. The brake hands over to the crawl at one turn per second, so it
    // ends sooner.
    static constexpr float kBrakeTime = 1.5f;
    // The state in which the reveal waits for a button. OnCollect and OnSpinAgain act only here,
    // and the back key collects here.
    static constexpr int32_t kNotEnoughGemsState = 9;
    static System::String* ScreenName() { return ZSTR("PrizeWheel"); }
    static System::String* SourceKey() { return ZSTR("source"); }
    static System::String* BankScreenName() { return ZSTR("BankScreen"); }
    // Keys of the language table for the info button's texts; the message
    // takes the spin-again cost.
    static System::String* InfoTitleKey() { return ZSTR("wheel.info.title"); }
    static System::String* InfoMessageKey() { return ZSTR("wheel.info.message"); }
    static System::String* InfoButtonKey() { return ZSTR("OK"); }

    // One prize's share of the reel. prizeIndex points into the tuned prize list, and -1 stands
    // for no prize.
    class Slice final : public System::Object
    {
        ZELKOR_CLASS(Slice, System::Object)
        void Ctor();
        System::String* iconName;
        OrvexEngine::Vector2 bandMin;
        OrvexEngine::Vector2 bandMax;
        int32_t prizeIndex;
    };

    void Ctor();
    void Awake();
    void Update();
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;

    void OnReelDragStart(OrvexEngine::GameObject* source);
    void OnReelDrag(OrvexEngine::GameObject* source, OrvexEngine::Vector2 delta);
    void OnReelDragEnd(OrvexEngine::GameObject* source);
    void OnCollect();
    void OnBack() override;
    void OnSpinAgain();
    void OnFadeInFinished();
    void OnArmFinished();
    void OnHintHidden();
    void OnRevealShown();
    void OnRespinFadeOutFinished();
    // Bound to the "No" choice of the gem popup, which leaves the reveal as it was.
    void DoNothing() {}
    void OpenGemStore();

    void BuildSlices();
    void ChoosePrize();
    void ScrollReel(float delta, bool seek);
    void PlaceIndicators(float factor);
    bool ApplyPendingState();
    WheelPrize* GetChosenPrize();
    float GetPrizeAmount();
    void ShowPrizeText();
    void RefreshGemBalance();
    void GiveInfoTexts();
    void GrantPrize();
    void LogWheelEvent(System::String* eventName, int32_t value);
    void ShowNotEnoughGems();
    bool CanAfford(int32_t amount);
    void ResetSpin();
    void SetLightsActive(bool active);
    float GetReelPosition();

    static void SetObjectActive(OrvexEngine::Component* component, bool active);
    void FadeTo(OrvexEngine::GameObject* target, float alpha, float duration, void (PrizeWheelScreen::*done)());
    void MoveTo(OrvexEngine::GameObject* target, OrvexEngine::Vector3 position, float duration,
                void (PrizeWheelScreen::*done)());
    void PulseLights();
    void BlinkLights();

    // The state to enter on the next Update, or -1. Setting it is the normal way to change state,
    // because it runs the enter handler.
    int32_t pendingState;
    int32_t currentState;
    zelkor::EngineRef<UILabel> gemBalanceLabel;
    zelkor::EngineRef<UIElement> mainPanel;
    zelkor::EngineRef<UIElement> firstIndicator;
    zelkor::EngineRef<UIElement> firstIndicatorArmedAnchor;
    zelkor::EngineRef<UIElement> firstIndicatorRestAnchor;
    zelkor::EngineRef<UIElement> secondIndicator;
    zelkor::EngineRef<UIElement> secondIndicatorArmedAnchor;
    zelkor::EngineRef<UIElement> secondIndicatorRestAnchor;
    zelkor::EngineRef<UIElement> firstLight;
    zelkor::EngineRef<UIElement> secondLight;
    zelkor::EngineRef<UIPanel> reelPanel;
    zelkor::EngineRef<UITextureWidget> reelTexture;
    zelkor::EngineRef<UIEventRelay> reelEventRelay;
    zelkor::EngineRef<UIElement> revealPanel;
    zelkor::EngineRef<UIPressButton> collectButton;
    zelkor::EngineRef<UIPressButton> spinAgainButton;
    zelkor::EngineRef<UILabel> spinAgainCostLabel;
    zelkor::EngineRef<UILabel> prizeLabel;
    zelkor::EngineRef<UIElement> buttonsGroup;
    zelkor::EngineRef<UIElement> dragHint;
    bool dragPositive;
    // Distance and time of the current drag since it last changed direction; their quotient is the
    // fling speed.
    float dragDistance;
    float dragTime;
    float spinDuration;
    // Signed: a negative speed turns the reel towards lower positions, and the brake and crawl
    // choose their goal by it.
    float speed;
    float spinElapsed;
    int32_t spinCount;
    // Signed distance since the last tick, reset each time a slice has been passed.
    float sliceTravel;
    System::Array<Slice*>* slices;
    float sliceStep;
    float visibleHeight;
    int32_t chosenSlice;
    // The slice refused by the latest paid re-spin, or -1. ChoosePrize avoids it while another
    // prize can be drawn.
    int32_t previousSlice;
    float targetPosition;
    // Signed distance to the goal when the crawl begins. It stays fixed during the crawl as the
    // measure for the indicators.
    float approachDistance;
    float deceleration;
    // Where the visit came from, for analytics: 0 is the menu, -1 a run and -2 unknown.
    int32_t sourceValue;

private:
    using ChangeHandler = void (PrizeWheelScreen::*)(int32_t);
    static float FrameTime();
    void RunEnter(int32_t state, int32_t previous);
    void EnterFadeIn(int32_t);
    void EnterArm(int32_t);
    void EnterWaitForDrag(int32_t);
    void EnterSpin(int32_t);
    void EnterCrawl(int32_t);
    void EnterLand(int32_t);
    void EnterReveal(int32_t);
    void EnterFadeOutForRespin(int32_t);
    void UpdateSpin();
    void UpdateBeginBrake();
    void UpdateBrake();
    void UpdateCrawl();
    void UpdateLand();
    // To be called once per movement of the reel, since each call adds its delta to sliceTravel.
    void TrackSliceTicks(float delta, float frameTime);
    // ScrollReel with the frame time its caller already read.
    void ScrollReelAt(float delta, bool seek, float frameTime);
    void ClearSpinValues();
    void SetReelPosition(float y);
    void TweenLight(UIElement* light, float duration, float to);
};

} // namespace Quenmoor
