#pragma once
// ChallengeTierCard: the card of the player's tier, the bar towards the
// next tier and one ChallengeProgressRow per current challenge: the local
// profile's active missions, whose title and subtitle the row shows, whose
// mode is the challenge's kind (0, a best of one run, shows no bar until it
// is complete; 2 takes its progress from the profile's totals) and whose
// progress and progress shown are its counts. Progress made in the last run
// animates row by row; a completed challenge gives way to its replacement
// two seconds after its badge shows; a full bar grants the next tier's
// reward once and shows it in a popup.
#include "Game/Screens/Cards/SlideCard.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ChallengeTierCard;
class MissionRecord;
class TweenAlpha;
class TweenPosition;
class TweenProgressBar;
class UIAtlasSprite;
class UIElement;
class UIFillBar;
class UIGridLayout;
class UILabel;

class ChallengeProgressRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeProgressRow, OrvexEngine::ZelkorBehaviour)

    static constexpr float kProgressSeconds = 0.5f;
    static constexpr float kStaggerSeconds = 0.5f;
    static constexpr float kBadgeFadeSeconds = 0.33f;
    static constexpr float kReplaceDelay = 2.0f;
    static constexpr float kReplaceSlideSeconds = 0.5f;
    static constexpr float kReplaceInDelay = 0.625f;
    // The kind (a mission's mode) that counts towards the tier.
    static constexpr int32_t kTierKind = 2;
    static System::String* ReplaceMethod() { return ZSTR("SlideOutForReplacement"); }
    static System::String* ReplaceInMethod() { return ZSTR("SlideInReplacement"); }

    void Ctor();
    void Awake();
    void Setup(MissionRecord* record, int32_t listIndex);
    void ReloadFromProfile();
    void SlideIn(float duration, int32_t staggerIndex);
    void SlideOutForReplacement();
    void SlideInReplacement();
    void AnimateProgress();
    void OnProgressAnimated();
    bool IsComplete();
    void Show();
    void Hide();
    void ClearAnimatePending() { animatePending = false; }
    void StopTweens();

    zelkor::EngineRef<UIElement> completedBadge;
    zelkor::EngineRef<TweenAlpha> badgeFade;
    zelkor::EngineRef<TweenPosition> slideTween;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<TweenProgressBar> progressTween;
    MissionRecord* challenge;
    int32_t index;
    bool animatePending;
    float targetFill;
    int32_t stagger;

    static zelkor::EngineRef<ChallengeTierCard> currentTierCard;
    static int32_t rowsInTransition;

private:
    static System::Collections::IEnumerator* ProgressRoutine(ChallengeProgressRow* row);
    void AddProgressCallback(TweenPosition* tween);
};

class ChallengeTierCard : public DataSlideCard
{
    ZELKOR_CLASS(ChallengeTierCard, DataSlideCard)

    using Rows = System::Collections::Generic::List<ChallengeProgressRow*>;

    static constexpr int32_t kItemReward = 9;
    static constexpr float kRowSlideSeconds = 0.3f;
    static constexpr float kRowSlideStep = 0.15f;
    static System::String* TierPattern() { return ZSTR("Tier {0}"); }

    void Ctor();
    void SetCallback(Callback* callback) override;
    void SlideIn(int32_t direction) override;
    void SlideOut(int32_t direction, bool destroy) override;
    void NotifyDone() override;
    void OnCloseButton();
    void RefreshTier();
    void CheckTierUp();
    void ShowTierUp();
    void GrantTierReward();
    void OnTierUpClosed();
    void ShowAllDoneIfEmpty();
    void AnimateTierBar(float value);
    void ReplaceCompletedRows();
    bool IsGlobalChallengeRunning() { return globalChallengeRunning; }

    zelkor::EngineRef<UILabel> tierLabel;
    zelkor::EngineRef<UIFillBar> tierBar;
    zelkor::EngineRef<TweenProgressBar> tierBarTween;
    zelkor::EngineRef<UIGridLayout> rowParent;
    zelkor::EngineRef<OrvexEngine::Component> closeButton;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    Rows* rows;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardImage;
    zelkor::EngineRef<UIAtlasSprite> rewardSprite;
    zelkor::EngineRef<OrvexEngine::GameObject> allDoneObject;
    bool animateRowsOnShow;
    bool inSequence;
    int32_t shownTier;
    int32_t rewardKind;
    int32_t rewardAmount;
    bool globalChallengeRunning;

private:
    static System::Collections::IEnumerator* HideCloseButtonNextFrame(ChallengeTierCard* card);
    void SetCloseCollider(bool enabled);
};

} // namespace Quenmoor
