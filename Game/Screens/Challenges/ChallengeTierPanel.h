#pragma once
// ChallengeTierPanel: the scrolling ladder of one timed challenge: a row per
// tier (highest first in the grid), rows of dots between them, the title and
// description, the reward preview, the progress marker and the tinted
// backdrop. It plays the one-time intro (rows pop in, the view pans up and
// back) and the progress reveal after a run. A plain object embedded in the
// screen that owns it; its coroutines run on the behaviours it references.
// Rows and dots are pooled: made on demand under the grid, hidden when not
// needed, reused by index.
#include "Game/Screens/Widgets/CountdownLabel.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class AnimationCurve;
class Component;
class GameObject;
class Transform;
class ZelkorBehaviour;
} // namespace OrvexEngine

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ChallengeTierRow;
class ClipPositionTint;
class EventDefinition;
class EventRewardTier;
class ItemIcon;
class ItemRecord;
class ProgressMarker;
class RewardDefinition;
class TweenPosition;
class UIAtlas;
class UIAtlasSprite;
class UIGridLayout;
class UILabel;
class UIPanel;
class UIScroller;

class ChallengeTierPanel final : public System::Object
{
    ZELKOR_CLASS(ChallengeTierPanel, System::Object)

    using TierList = System::Collections::Generic::List<EventRewardTier*>;
    using RowList = System::Collections::Generic::List<ChallengeTierRow*>;
    using ObjectList = System::Collections::Generic::List<OrvexEngine::GameObject*>;

    static constexpr float kDefaultTopPadding = 250.0f;
    static constexpr float kDefaultBottomPadding = 125.0f;
    static constexpr float kMarkerBelowRows = -90.0f;
    static constexpr int32_t kPreviewSize = 50;
    static constexpr int32_t kPreviewDepth = 3000;
    static constexpr int32_t kPreviewStyle = 5;
    static constexpr float kPopSeconds = 0.4f;
    static constexpr float kPopInSpread = 2.0f;
    static constexpr float kPanUpSeconds = 2.0f;
    static constexpr float kPanDownSeconds = 0.4f;
    static constexpr float kRevealClimbSeconds = 1.4f;
    static constexpr float kRevealPulseSeconds = 2.0f;
    static constexpr int32_t kRevealSound = 45;
    // The lowest badge's entrance when the scales are reset.
    static constexpr float kEntranceStep = 0.1f;
    static constexpr float kEntranceSeconds = 0.4f;

    static System::String* LogTag() { return ZSTR("ChallengeTierPanel"); }
    static System::String* PendingMarkerSprite() { return ZSTR("marker_pending"); }
    static System::String* MarkerSprite() { return ZSTR("marker_player"); }
    static System::String* RevealMarkerSprite() { return ZSTR("marker_reveal"); }
    static System::String* RewardAtlasPath() { return ZSTR("UI/RewardAtlas"); }
    static System::String* IntroductionPreviewPath() { return ZSTR("UI/Challenges/IntroductionPreview"); }
    static System::String* IntroductionTitle() { return ZSTR("challenge.intro.title"); }
    static System::String* IntroductionText() { return ZSTR("challenge.intro.text"); }
    static System::String* IntroductionButton() { return ZSTR("challenge.intro.button"); }

    void Ctor();

    // ---- set-up and binding ----
    void Prepare();
    void Bind(EventDefinition* shown, TierList* tiers, int32_t progress, int32_t pendingProgress,
              CountdownLabel::FinishedHandler* iconCallback);
    bool RevealProgress(EventDefinition* shown);
    void StartProgressReveal();
    void ShowIntroductionOnce();
    void OnIntroductionClosed();
    void ClearAll();
    void ShowTierList();
    void HideTierList(bool suppressPlaceholder);
    void HideTierGrid();
    static void ReleaseAssets();

    // ---- parts of the layout ----
    void BuildRows(EventDefinition* shown, TierList* tiers);
    void LayoutProgress(TierList* tiers, int32_t progress, int32_t pendingProgress, EventDefinition* shown);
    void ShowReward(RewardDefinition* reward);
    void ApplyTheme();
    // The pool sizes on entry (rows, dots).
    void PrepareCapacity(TierList* tiers, int32_t& reusableRows, int32_t& reusableDots);
    UIAtlas* FindAtlasForSprite(System::String* spriteName);
    void EnsureMarker();
    void PlaceMarkerBelowRows(float yOffset);
    void PopMarker();
    void MoveMarker(float fraction, float duration, float startOffset);
    void RefreshRowRewardIcons();
    void ResetScales();
    void HideRewardBadges();
    void PopInRows();

    // ---- view following and panning ----
    void StartFollowing();
    void MoveFocusTo(float x, float y, float z);
    void StopFollowing();
    void PanFocusToTop();
    void PanFocusToBottom();
    void HoldFocus(float duration);
    void OnReturnedToBottom();
    // The focus point's height clamped into the scrollable range; the lower
    // bound is tested first, so a backdrop shorter than the view gives it.
    static float ClampFocusY(float targetY, float viewHeight, float backdropHeight, float bottomMargin);

    // The player's progress record of a challenge, or null.
    static ItemRecord* FindRecord(EventDefinition* shown);

    // ---- coroutines ----
    static System::Collections::IEnumerator* FollowFocusRoutine(ChallengeTierPanel* self,
                                                                OrvexEngine::Transform* target);
    static System::Collections::IEnumerator* PopInRowsRoutine(ChallengeTierPanel* self);
    static System::Collections::IEnumerator* FitBackdropRoutine(ChallengeTierPanel* self);
    static System::Collections::IEnumerator* ProgressRevealRoutine(ChallengeTierPanel* self);

    zelkor::EngineRef<UIAtlasSprite> atlasSource;
    float topPadding;
    float bottomPadding;
    zelkor::EngineRef<OrvexEngine::GameObject> dotPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> scrollFocus;
    // Wired in the scene; the panel's operations do not use it.
    zelkor::EngineRef<OrvexEngine::Component> spareReference;
    zelkor::EngineRef<TweenPosition> focusTween;
    bool following;
    zelkor::EngineRef<OrvexEngine::GameObject> markerPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> startMarkerPrefab;
    zelkor::EngineRef<ProgressMarker> marker;
    zelkor::EngineRef<ProgressMarker> startMarker;
    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<CountdownLabel> countdown;
    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<OrvexEngine::GameObject> headerObject;
    zelkor::EngineRef<OrvexEngine::Component> placeholder;
    zelkor::EngineRef<ClipPositionTint> backdrop;
    zelkor::EngineRef<UIPanel> scrollPanel;
    EventDefinition* challenge;
    int32_t shownProgress;
    int32_t shownPendingProgress;
    RowList* rows;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    int32_t contentHeight;
    zelkor::EngineRef<OrvexEngine::GameObject> revealBlocker;
    zelkor::EngineRef<ItemIcon> rewardIcon;
    zelkor::EngineRef<UILabel> rewardLabel;
    zelkor::EngineRef<UILabel> tierLabel;
    // The challenge whose intro last played (its id; -1 none).
    int64_t revealedId;
    OrvexEngine::AnimationCurve* markerMoveCurve;
    OrvexEngine::AnimationCurve* revealPulseCurve;
    OrvexEngine::AnimationCurve* rewardPulseCurve;
    int32_t storedProgress;
    int32_t reachedTierIndex;
    ObjectList* rowObjects;
    ObjectList* dotObjects;
    EventDefinition* revealChallenge;
    bool layoutDirty;
    // The preview's kind as shown: the reward's, or -2 when it cannot be
    // shown (the reward record itself is never written).
    int32_t previewKind;

private:
    using ChildList = System::Collections::Generic::List<OrvexEngine::Transform*>;

    ChallengeTierRow* TakeRow(int32_t index, int32_t reusableRows);
    void AddDots(int32_t count, int32_t& next, int32_t reusableDots);
    void ChainCelebrations(int32_t top, int32_t base);
    ChildList* SortedChildren();
    void PlaceProgressMarker(int32_t progress, int32_t pendingProgress, int32_t top, int32_t base, float fraction,
                             float baseFraction, float bottomY, float topY);
    void BindRewardPreview(TierList* tiers);
    void PlayIntroIfDue(EventDefinition* shown, int32_t progress);
    ProgressMarker* MakeMarker(OrvexEngine::GameObject* prefab);
    void StartFocusTween(float fromY, float toY, float duration, float startDelay);

    // The pan's finish entries, kept to take them off again.
    System::Object* panDownEntry;
    System::Object* returnedEntry;
};

} // namespace Quenmoor
