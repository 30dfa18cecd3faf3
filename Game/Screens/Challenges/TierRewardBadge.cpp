/*
 * Fills one tier's reward badge from the challenge definition and animates its frames and icon.
 * Setup looks up the reward, fills the caption, lets FillByKind choose label text and icon, then
 * places the label by its measured size. The kind stored in shownKind steers both the icon and the
 * label's overflow, and may differ from the reward's own kind. The highlight and fade methods work
 * on the frames that Setup leaves hidden.
 */
#include "Game/Screens/Challenges/TierRewardBadge.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/LadderTier.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TierRewardBadge, "", "TierRewardBadge", "Game")
{
    using Quenmoor::TierRewardBadge;
    ZELKOR_FIELD(rewardIcon, Public);
    ZELKOR_FIELD(amountLabel, Public);
    ZELKOR_FIELD(currencySprite, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(dragRelay, Public);
    ZELKOR_FIELD(highlightFrame, Public);
    ZELKOR_FIELD(subtitleObject, Public);
    ZELKOR_FIELD(normalFrame, Public);
    ZELKOR_FIELD(ownWidget, Private).NotSerialized();
    ZELKOR_FIELD(threshold, Private).NotSerialized();
    ZELKOR_FIELD(shownKind, Private).NotSerialized();
    ZELKOR_METHOD(GetThreshold);
    ZELKOR_METHOD(SetHighlighted);
    ZELKOR_METHOD(Dim);
    ZELKOR_METHOD(FadeFramesOut);
    // PulseIcon is also named as a string where its callback is added and removed, so the
    // spellings must agree.
    ZELKOR_METHOD(PulseIcon);
    ZELKOR_METHOD(StopRewardIcon);
    ZELKOR_METHOD(RestartRewardIcon);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using System::String;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void SetShown(GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

// Gives null for a target that is not live. The fade starts at the given value, whatever alpha the
// object has at that moment.
TweenAlpha* AlphaBetween(GameObject* target, float from, float to)
{
    if (!Live(target))
        return nullptr;
    TweenAlpha* tween = TweenAlpha::Begin(target, TierRewardBadge::kFadeSeconds, to);
    if (tween)
    {
        tween->from = from;
        tween->to = to;
    }
    return tween;
}

// Kind names for a caption without a title.
String* KindName(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return ZSTR("Coins");
    case 1:
        return ZSTR("Gems");
    case 2:
    case 7:
        return ZSTR("Collection part");
    case 3:
        return ZSTR("Region");
    case 4:
        return ZSTR("Item");
    case 5:
        return ZSTR("Outfit");
    case 6:
        return ZSTR("Prize");
    default:
        return ZSTR("Reward");
    }
}

} // namespace

void TierRewardBadge::Ctor()
{
    ZelkorBehaviour::Ctor();
    threshold = 0;
    shownKind = kUnknownKind;
}

// The meaning of amount depends on the kind: for kind 3 it is an index into the region catalogue,
// for kind 5 the key of a prefab set. Other kinds give true without any lookup, so true does not
// prove that their content exists.
bool TierRewardBadge::HasRewardTarget(RewardDefinition* reward)
{
    if (!reward)
        return false;
    switch (static_cast<int32_t>(reward->kind))
    {
    case 3:
    {
        ContentCatalog* regions = GameRegistry::contentCatalog;
        auto* entries = regions ? regions->GetEntries() : nullptr;
        return entries && reward->amount >= 0 && reward->amount < entries->get_Count() &&
               entries->get_Item(reward->amount);
    }
    case 5:
        return PrefabSetManager::GetForProfileSelection(reward->amount, -1) != nullptr;
    default:
        return true;
    }
}

// Prefers the name from the content that the reward points to and falls back on the reward's
// text1. The result is null when neither gives one, so callers must handle null. The flag is
// written even for a null reward.
String* TierRewardBadge::FindRewardName(RewardDefinition* reward, bool& targetFound)
{
    targetFound = HasRewardTarget(reward);
    if (!reward)
        return nullptr;
    String* title = String::IsNullOrEmpty(reward->text1) ? nullptr : reward->text1;
    switch (static_cast<int32_t>(reward->kind))
    {
    case 2:
    {
        ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
        PackDefinition* pack = packs ? packs->FindById(reward->amount) : nullptr;
        return pack && !String::IsNullOrEmpty(pack->name) ? pack->name : title;
    }
    case 3:
    {
        // A found target means that the catalogue, the range and the entry were all checked, which
        // is why the next lookup has no tests of its own.
        if (!targetFound)
            return title;
        ContentCatalogEntry* entry = GameRegistry::contentCatalog->GetEntries()->get_Item(reward->amount);
        String* name = entry->GetName();
        return String::IsNullOrEmpty(name) ? title : name;
    }
    case 4:
    {
        String* name = ItemEntryText::GetEntryTitle(reward->amount);
        return String::IsNullOrEmpty(name) ? title : name;
    }
    default:
        return title;
    }
}

void TierRewardBadge::Setup(EventDefinition* challenge, int32_t tierIndex)
{
    ownWidget = GetComponent<UIElement>();
    // Hidden before the early return below, so a badge without a reward shows neither frame.
    SetShown(highlightFrame.Get(), false);
    SetShown(normalFrame.Get(), false);
    EventRewardTier* tier = LadderTier::TierAt(challenge, tierIndex);
    threshold = tier ? tier->threshold : 0;
    RewardDefinition* reward = LadderTier::RewardAt(challenge, tierIndex);
    if (!reward)
        return;
    FillCaption(reward);
    if (dragRelay)
        if (UIScroller* view = get_gameObject()->GetComponentInParent<UIScroller>())
            dragRelay->scrollView = view;
    // Sets shownKind and the label text, so it must run before the overflow choice and PlaceLabel.
    const bool withCurrency = FillByKind(reward);
    if (amountLabel)
    {
        // Tests the kind shown, not the reward's: a kind 5 reward without its prefab set has been
        // changed to the unknown kind and keeps the label's present overflow.
        if (shownKind == 4)
            amountLabel->set_overflowMethod(LabelOverflow::GrowBoth);
        else if (shownKind == 5)
            amountLabel->set_overflowMethod(LabelOverflow::ShrinkContent);
    }
    // Only the hiding is done here; PlaceLabel switches the sprite on once it has a position.
    if (!withCurrency && currencySprite)
        currencySprite->get_gameObject()->SetActive(false);
    PlaceLabel(LadderTier::IsLastTier(challenge, tierIndex), withCurrency);
    SetShown(highlightFrame.Get(), false);
    SetShown(normalFrame.Get(), false);
}

void TierRewardBadge::FillCaption(RewardDefinition* reward)
{
    FillCaption(subtitle.Get(), subtitleObject.Get(), reward);
}

void TierRewardBadge::FillCaption(CaptionWidget* caption, OrvexEngine::GameObject* captionObject,
                                  RewardDefinition* reward)
{
    if (!Live(caption))
        return;
    // The caption depends on text2 alone: a reward with a title but a null text2 shows none. The
    // caption object's active state is then left as it was.
    if (String::Equals(reward->text2, String::Empty()) || !reward->text2)
    {
        caption->shown = false;
        return;
    }
    caption->shown = true;
    // A kind 0 reward without text1 is titled "Coins".
    String* title = String::IsNullOrEmpty(reward->text1) ? KindName(static_cast<int32_t>(reward->kind)) : reward->text1;
    caption->Set(title, reward->text2, CaptionSeparator());
    SetShown(captionObject, true);
}

// Returns true only for kinds 0 and 1, whose amount is shown beside a currency sprite. shownKind
// has to be final before ShowIcon runs, because the icon record takes its kind from there.
bool TierRewardBadge::FillByKind(RewardDefinition* reward)
{
    const int32_t kind = static_cast<int32_t>(reward->kind);
    shownKind = kind;
    String* amountText = String::Concat(reward->amount);
    auto setLabel = [this](String* text)
    {
        if (amountLabel)
            amountLabel->set_text(text ? text : String::Empty());
    };
    switch (kind)
    {
    case 0:
    case 1:
    {
        if (currencySprite)
            currencySprite->set_spriteName(kind == 0 ? FirstCurrencySprite() : SecondCurrencySprite());
        setLabel(amountText);
        // An empty image name is passed as null, like the other kinds that name no sprite.
        ShowIcon(reward, reward->amount, kIconSize,
                 String::IsNullOrEmpty(reward->imageName) ? nullptr : reward->imageName, false);
        return true;
    }
    case 2:
    case 3:
    case 4:
    {
        bool found = true;
        setLabel(FindRewardName(reward, found));
        ShowIcon(reward, reward->amount, kSmallIconSize, nullptr, false);
        return false;
    }
    case 5:
        // With its prefab set present, kind 5 is drawn large and the icon receives the amount
        // label, emptied first. Without it, the reward is drawn as the unknown kind with a small
        // icon and its plain amount.
        if (HasRewardTarget(reward))
        {
            setLabel(String::Empty());
            ShowIcon(reward, reward->amount, kLargeIconSize, nullptr, true);
            return false;
        }
        shownKind = kUnknownKind;
        setLabel(amountText);
        ShowIcon(reward, reward->amount, kSmallIconSize, nullptr, false);
        return false;
    case 6:
    {
        bool found = true;
        setLabel(FindRewardName(reward, found));
        // This kind hands the icon -1 in place of the reward's amount.
        ShowIcon(reward, -1, kIconSize, nullptr, false);
        return false;
    }
    case 7:
        // The icon is set up first because the label copies the text from the icon's own name
        // label.
        ShowIcon(reward, reward->amount, kIconSize, nullptr, false);
        if (rewardIcon && rewardIcon->nameLabel)
            setLabel(rewardIcon->nameLabel->get_text());
        return false;
    // These kinds leave label and icon as they were, though shownKind already holds 8 or 9.
    case 8:
    case 9:
        return false;
    default:
        shownKind = kUnknownKind;
        setLabel(amountText);
        ShowIcon(reward, reward->amount, kSmallIconSize, nullptr, false);
        return false;
    }
}

// Depends on no badge instance: everything it uses comes in as arguments. An icon that is not live
// is skipped.
void TierRewardBadge::ShowOnIcon(ItemIcon* icon, int32_t kind, int32_t amount, int32_t size, String* spriteName,
                                 int32_t depth, bool labelsOn, UILabel* label)
{
    if (!Live(icon))
        return;
    auto* record = zelkor::New<IconItemRecord>(kind, amount, spriteName, String::Empty(), 0);
    icon->Setup(record, amount, size, depth, kIconStyle, 1.0f, labelsOn, nullptr, label);
}

void TierRewardBadge::ShowIcon(RewardDefinition*, int32_t amount, int32_t size, String* spriteName, bool showLabel)
{
    // The amount label is lent to the icon only when labels are on, which is the kind 5 case.
    ShowOnIcon(rewardIcon.Get(), shownKind, amount, size, spriteName, kIconDepth, showLabel,
               showLabel ? amountLabel.Get() : nullptr);
}

// Must follow the text and overflow changes, since the position is computed from the label's
// measured size.
void TierRewardBadge::PlaceLabel(bool lastTier, bool withCurrency)
{
    if (!amountLabel)
        return;
    const int32_t h = ownWidget ? ownWidget->get_height() : 0;
    const OrvexEngine::Vector2 measured = amountLabel->get_measuredSize();
    OrvexEngine::Transform* labelTransform = amountLabel->get_transform();
    Vector3 p = labelTransform->get_localPosition();
    // The halving is in whole numbers: a height of 101 gives -50, and a measured text height of 20
    // then puts the label at -70. The last tier goes lower by kLastTierDrop.
    float y = static_cast<float>(-(h / 2)) - measured.y;
    if (lastTier)
        y -= static_cast<float>(kLastTierDrop);
    p = Vector3(p.x, y, p.z);
    labelTransform->set_localPosition(p);
    if (!withCurrency || !currencySprite)
        return;
    const float spriteWidth = static_cast<float>(currencySprite->get_width());
    // Puts the sprite left of the label. A text 60 wide and 20 high with a sprite 20 wide gives an
    // offset of -41 across and -3 down; if both are pivoted at their centres, the gap is 1 unit.
    currencySprite->get_transform()->set_localPosition(
        p + Vector3((measured.x + spriteWidth) * -0.5f - 1.0f, -0.15f * measured.y, 0.0f));
    currencySprite->get_gameObject()->SetActive(true);
}

// Crossfades from the normal frame to the highlight and animates the icon. With pulse set, the
// icon swings between 0.9 and 1.1 at once; otherwise it grows from 1 to 1.25 and PulseIcon takes
// over at the end.
void TierRewardBadge::SetHighlighted(bool pulse)
{
    SetShown(highlightFrame.Get(), true);
    AlphaBetween(highlightFrame.Get(), 0.0f, 1.0f);
    AlphaBetween(normalFrame.Get(), 1.0f, 0.0f);
    if (!rewardIcon)
        return;
    GameObject* icon = rewardIcon->get_gameObject();
    TweenScale* tween = TweenScale::Begin(icon, kFadeSeconds, Vector3(1.1f, 1.1f, 1.1f));
    if (!tween)
        return;
    tween->useUnscaledTime = false;
    tween->startDelay = 0.0f;
    if (pulse)
    {
        tween->from = Vector3(0.9f, 0.9f, 0.9f);
        tween->to = Vector3(1.1f, 1.1f, 1.1f);
        // A looping tween needs no follow-up, so this path adds no callback.
        tween->loopStyle = TweenLoopStyle::PingPong;
        return;
    }
    tween->from = Vector3(1.0f, 1.0f, 1.0f);
    tween->to = Vector3(1.25f, 1.25f, 1.25f);
    tween->AddFinishedCallback(zelkor::New<EventDelegate>(this, ZSTR("PulseIcon")));
}

void TierRewardBadge::PulseIcon()
{
    if (!rewardIcon)
        return;
    GameObject* icon = rewardIcon->get_gameObject();
    TweenScale* tween = icon->GetComponent<TweenScale>();
    // The growth tween still holds the entry that led here; it is removed so that a later finish
    // of that tween does not call this method again.
    if (tween)
        tween->RemoveOnFinished(zelkor::New<EventDelegate>(this, ZSTR("PulseIcon")));
    tween = TweenScale::Begin(icon, kPulseSeconds, Vector3(1.35f, 1.35f, 1.35f));
    if (!tween)
        return;
    // Starts at 1.25, where the growth ended, so the icon does not jump.
    tween->from = Vector3(1.25f, 1.25f, 1.25f);
    tween->to = Vector3(1.35f, 1.35f, 1.35f);
    tween->loopStyle = TweenLoopStyle::PingPong;
    tween->useUnscaledTime = false;
    tween->startDelay = 0.0f;
}

// The normal frame goes through FadeIn because Setup deactivated it, and an alpha tween alone
// would not activate it again.
void TierRewardBadge::Dim()
{
    FadeOut(highlightFrame.Get());
    FadeIn(normalFrame.Get());
}

// Both objects stay active at alpha 0; only their opacity changes.
void TierRewardBadge::FadeFramesOut()
{
    FadeOut(highlightFrame.Get());
    FadeOut(normalFrame.Get());
}

void TierRewardBadge::StopRewardIcon()
{
    if (rewardIcon)
        rewardIcon->Clear();
}

void TierRewardBadge::RestartRewardIcon()
{
    if (rewardIcon)
        rewardIcon->Refresh();
}

void TierRewardBadge::FadeOut(GameObject* target)
{
    AlphaBetween(target, 1.0f, 0.0f);
}

// Needs its own test because it activates the target before AlphaBetween gets to check it.
void TierRewardBadge::FadeIn(GameObject* target)
{
    if (!Live(target))
        return;
    target->SetActive(true);
    AlphaBetween(target, 0.0f, 1.0f);
}

} // namespace Quenmoor
