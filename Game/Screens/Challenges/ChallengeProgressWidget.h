#pragma once
// ChallengeProgressWidget: the run's view of the current challenge: a bar
// with a marker per intermediate goal, a moving marker at the live value,
// the value as a number, title, goal text and category icon, a state icon
// that turns to its completed look at the last goal, and a marker at the
// best value so far. ChallengeGoalBanner slides in for each goal reached and
// hides itself after a hold. The run HUD owns the widget; goal changes come
// from the event service held by the game registry.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class EventDefinition;
class EventManager;
class EventRewardTier;
class TweenAlpha;
class UIAtlasSprite;
class UIElement;
class UIFillBar;
class UILabel;
class UITweenBase;

class ChallengeGoalBanner : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeGoalBanner, OrvexEngine::ZelkorBehaviour)

    static constexpr float kHoldSeconds = 2.65f;
    static constexpr float kLeftOffset = -190.0f;
    static constexpr float kRightOffset = -90.0f;

    void Ctor();
    void AnchorTo(OrvexEngine::GameObject* target);
    void Show();
    void Hide();
    bool IsVisible();
    void OnShown();
    void OnHidden();

    static System::Collections::IEnumerator* HoldRoutine(ChallengeGoalBanner* self);

    zelkor::EngineRef<UITweenBase> showTween;
    zelkor::EngineRef<UIElement> anchoredWidget;
};

class ChallengeProgressWidget : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeProgressWidget, OrvexEngine::ZelkorBehaviour)

    using GoalHandler = System::Delegate<void(EventDefinition*, int32_t, int32_t)>;
    using MarkerList = System::Collections::Generic::List<UIAtlasSprite*>;

    static constexpr float kFadeDelay = 4.0f;
    static constexpr float kFadeDuration = 0.4f;
    static constexpr int32_t kMarkerMinSize = 30;

    void Ctor();
    void Setup();
    void UpdateProgress();
    void OnGoalChanged(EventDefinition* challenge, int32_t previousGoal, int32_t newGoal);
    void SetAnchorTargets(OrvexEngine::GameObject* bannerTarget, OrvexEngine::GameObject* panelTarget);
    void SetExtraPanelVisible();
    void SetBarVisible(bool visible);
    void ShowBanner();
    void HideBanner();
    bool IsBannerVisible();
    void ReplayFade();
    void SetCompleted(bool completed);
    float BarWidth();
    void BuildForChallenge(EventDefinition* challenge);
    void OnDestroy();

    // Whether OnGoalChanged is registered with the event service now.
    bool IsListening() { return listeningTo != nullptr; }

    static System::String* CategorySprite(int32_t category);
    static System::String* CompletedSprite() { return ZSTR("challenge_done"); }
    static System::String* RunningSprite() { return ZSTR("challenge_running"); }
    static System::String* DefaultCategorySprite() { return ZSTR("challenge_generic"); }
    static System::String* LogTag() { return ZSTR("ChallengeProgressWidget"); }
    // The goal thresholds of a challenge, one per goal in goal order, so that
    // marker i stands for the tier index i the event service reports (goal 0
    // is the event's participation tier, at 0). A missing goal counts 0; a
    // list that falls back or goes below 0 is logged, and drawn clamped to
    // the bar.
    static System::Collections::Generic::List<int32_t>* GoalThresholds(EventDefinition* challenge);

    zelkor::EngineRef<OrvexEngine::GameObject> contentRoot;
    float fadeDelay;
    float fadeDuration;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> goalLabel;
    zelkor::EngineRef<TweenAlpha> fadeTween;
    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<UIElement> extraPanel;
    zelkor::EngineRef<UIAtlasSprite> categoryIcon;
    zelkor::EngineRef<UIElement> progressMarker;
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> activeLook;
    zelkor::EngineRef<UIAtlasSprite> stateIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> goalMarkerPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> goalMarkerParent;
    zelkor::EngineRef<UIElement> bestMarker;
    MarkerList* goalMarkers;
    zelkor::EngineRef<UILabel> valueLabel;
    int32_t shownValue;
    zelkor::EngineRef<ChallengeGoalBanner> banner;
    bool challengeActive;

private:
    void Listen(EventManager* service);
    void StopListening();
    void ColourReached(int32_t reachedIndex);
    void RestartFade();

public:
    // The one handler this widget registers, and the service holding it.
    GoalHandler* goalHandler;
    EventManager* listeningTo;
};

} // namespace Quenmoor
