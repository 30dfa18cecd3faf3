/*
 * Fills the card for a coming challenge: countdown, anchoring and texts first, then the reward of
 * its highest tier. Most parts are optional, so a missing label or countdown is skipped and the
 * rest still shows. Without a usable reward Show stops early and leaves the caption, the icon and
 * shownKind as they were. The choice of picture, size and amount goes by the reward's kind, and
 * TierRewardBadge does the drawing.
 */
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/TierRewardBadge.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeSummaryCard, "", "ChallengeSummaryCard", "Game")
{
    using Quenmoor::ChallengeSummaryCard;
    ZELKOR_FIELD(ownWidget, Public).NotSerialized();
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(countdown, Public);
    ZELKOR_FIELD(caption, Public);
    ZELKOR_FIELD(rewardIcon, Public);
    ZELKOR_FIELD(captionObject, Public);
    ZELKOR_FIELD(shownKind, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
}

namespace Quenmoor
{

using System::String;

void ChallengeSummaryCard::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Stays -1 until Show has found a reward.
    shownKind = -1;
}

void ChallengeSummaryCard::Awake()
{
    ownWidget = GetComponent<UIElement>();
    if (ownWidget && get_transform()->get_parent())
        ownWidget->SetAnchor(get_transform()->get_parent()->get_gameObject(), 0, 0, 0, 0);
}

void ChallengeSummaryCard::Show(EventDefinition* challenge)
{
    if (!challenge)
        return;
    // Counts towards the start, not the end, and passes no handler, so the card itself does
    // nothing when the time runs out.
    if (EventManager* service = GameRegistry::eventService; service && countdown)
        countdown->StartCountdown(service->GetStart(challenge), ChallengeLadderNeeds::CountdownStyle(challenge),
                                  nullptr);
    // Repeats Awake's anchoring on each Show, which also covers a card that had no parent yet when
    // it woke.
    if (ownWidget && get_transform()->get_parent())
        ownWidget->SetAnchor(get_transform()->get_parent()->get_gameObject(), 0, 0, 0, 0);
    if (titleLabel)
    {
        titleLabel->set_text(challenge->displayName);
        titleLabel->set_color(challenge->theme->colour3);
    }
    if (descriptionLabel)
        descriptionLabel->set_text(challenge->caption);

    auto* tiers = challenge->ActiveTiers();
    const int32_t n = tiers ? tiers->get_Count() : 0;
    // Bundle i belongs to tier i, so there must be at least as many bundles as tiers. With 3 tiers
    // and 3 bundles the card shows bundle 2, the top tier's; with 2 bundles it shows no reward.
    if (n < 1 || !challenge->rewardBundles || challenge->rewardBundles->get_Count() < n)
        return;
    RewardDefinition* reward = EventRules::ChooseAvailableReward((*challenge->rewardBundles)[n - 1]);
    if (!reward)
        return;
    // The caption is filled before the switch, so kinds 8 and 9, which draw no icon, still get
    // theirs.
    TierRewardBadge::FillCaption(caption.Get(), captionObject.Get(), reward);
    const int32_t kind = static_cast<int32_t>(reward->kind);
    shownKind = kind;
    ItemIcon* icon = rewardIcon.Get();
    const int32_t depth = TierRewardBadge::kIconDepth;
    switch (kind)
    {
    case 0:
    case 1:
        TierRewardBadge::ShowOnIcon(icon, kind, reward->amount, kIconSize,
                                    String::IsNullOrEmpty(reward->imageName) ? nullptr : reward->imageName, depth, true,
                                    nullptr);
        break;
    case 2:
    case 3:
    case 4:
        TierRewardBadge::ShowOnIcon(icon, kind, reward->amount, kIconSize, nullptr, depth, true, nullptr);
        break;
    case 5:
        // This kind gets the large icon, but only if its target is there; otherwise it is drawn as
        // unknown at the normal size.
        if (TierRewardBadge::HasRewardTarget(reward))
            TierRewardBadge::ShowOnIcon(icon, kind, reward->amount, kLargeIconSize, nullptr, depth, true, nullptr);
        else
        {
            // Shown as unknown; the reward record itself stays as it came.
            shownKind = TierRewardBadge::kUnknownKind;
            TierRewardBadge::ShowOnIcon(icon, shownKind, reward->amount, kIconSize, nullptr, depth, false, nullptr);
        }
        break;
    case 6:
        // The reward's own amount is ignored for this kind; the icon is given kFixedAmount, 8.
        TierRewardBadge::ShowOnIcon(icon, kind, kFixedAmount, kIconSize, nullptr, depth, false, nullptr);
        break;
    case 7:
        TierRewardBadge::ShowOnIcon(icon, kind, reward->amount, kIconSize, nullptr, depth, false, nullptr);
        break;
    case 8:
    case 9:
        break;
    default:
        // A kind this switch does not know is drawn as unknown, so new reward data still yields an
        // icon.
        shownKind = TierRewardBadge::kUnknownKind;
        TierRewardBadge::ShowOnIcon(icon, shownKind, reward->amount, kIconSize, nullptr, depth, false, nullptr);
        break;
    }
}

} // namespace Quenmoor
