#pragma once
// TierRewardBadge: the badge a tier row places beside its line. It shows the
// tier's reward (picture, amount or name, a currency sprite for the two
// currencies, a caption) and fades between its normal and highlighted
// frames. A reward it cannot show is marked unknown here, on the display
// side only: the challenge's own reward record is never written, so a
// reward whose content has not arrived yet is still granted in full.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class CaptionWidget;
class DragScrollView;
class EventDefinition;
class ItemIcon;
class RewardDefinition;
class UIAtlasSprite;
class UIElement;
class UILabel;

class TierRewardBadge : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TierRewardBadge, OrvexEngine::ZelkorBehaviour)

    // The display's mark for a reward it cannot show.
    static constexpr int32_t kUnknownKind = -2;
    static constexpr int32_t kIconDepth = 24;
    static constexpr int32_t kIconStyle = 5;
    static constexpr int32_t kIconSize = 128;
    static constexpr int32_t kLargeIconSize = 160;
    static constexpr int32_t kSmallIconSize = 100;
    static constexpr int32_t kLastTierDrop = 16;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kPulseSeconds = 0.6f;

    static System::String* FirstCurrencySprite() { return ZSTR("icon_coin"); }
    static System::String* SecondCurrencySprite() { return ZSTR("icon_gem"); }
    static System::String* CaptionSeparator() { return ZSTR(" - "); }

    void Ctor();
    void Setup(EventDefinition* challenge, int32_t tierIndex);
    int32_t GetThreshold() { return threshold; }
    // The kind the badge shows: the reward's, or kUnknownKind.
    int32_t GetShownKind() { return shownKind; }
    void SetHighlighted(bool pulse);
    void Dim();
    void FadeFramesOut();
    void PulseIcon();
    void StopRewardIcon();
    void RestartRewardIcon();
    static void FadeOut(OrvexEngine::GameObject* target);
    static void FadeIn(OrvexEngine::GameObject* target);

    // The name shown for a reward of kinds 2 to 6, null when its target is
    // missing (the badge and the panel's reward preview share the tests).
    static System::String* FindRewardName(RewardDefinition* reward, bool& targetFound);
    // Whether the target of a kind-3 or kind-5 reward exists.
    static bool HasRewardTarget(RewardDefinition* reward);
    // The item icon's set-up for a reward shown as kind (style kIconStyle,
    // scale 1); a null sprite name passes none.
    static void ShowOnIcon(ItemIcon* icon, int32_t kind, int32_t amount, int32_t size, System::String* spriteName,
                           int32_t depth, bool labelsOn, UILabel* label);
    // A reward's caption, as the badge and the summary card fill it: hidden
    // without a second text, else its title (or its kind's name), second
    // text and separator, and its object shown.
    static void FillCaption(CaptionWidget* caption, OrvexEngine::GameObject* captionObject, RewardDefinition* reward);

    zelkor::EngineRef<ItemIcon> rewardIcon;
    zelkor::EngineRef<UILabel> amountLabel;
    zelkor::EngineRef<UIAtlasSprite> currencySprite;
    zelkor::EngineRef<CaptionWidget> subtitle;
    zelkor::EngineRef<DragScrollView> dragRelay;
    zelkor::EngineRef<OrvexEngine::GameObject> highlightFrame;
    zelkor::EngineRef<OrvexEngine::GameObject> subtitleObject;
    zelkor::EngineRef<OrvexEngine::GameObject> normalFrame;
    zelkor::EngineRef<UIElement> ownWidget;
    int32_t threshold;
    int32_t shownKind;

private:
    // Fills the label and the icon by kind; true when the currency sprite
    // goes beside the amount.
    bool FillByKind(RewardDefinition* reward);
    void FillCaption(RewardDefinition* reward);
    void PlaceLabel(bool lastTier, bool withCurrency);
    void ShowIcon(RewardDefinition* reward, int32_t amount, int32_t size, System::String* spriteName, bool showLabel);
};

} // namespace Quenmoor
