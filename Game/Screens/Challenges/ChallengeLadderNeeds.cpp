/*
 * Holds settable values and simple answers that the challenge ladder reads, together with a widget
 * that writes a joined caption into a label. The flags and counters are static, so all users share
 * them and they last until changed or until ResetForTests runs. The reward and tier texts are not
 * held here but worked out on each call from EventRules.
 */
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::CaptionWidget, "", "CaptionWidget", "Game")
{
    using Quenmoor::CaptionWidget;
    ZELKOR_FIELD(shown, Public);
    ZELKOR_FIELD(title, Public).NotSerialized();
    ZELKOR_FIELD(secondary, Public).NotSerialized();
    ZELKOR_FIELD(separator, Public).NotSerialized();
    ZELKOR_METHOD(Set);
}

namespace Quenmoor
{

bool ChallengeLadderNeeds::introPlayed = false;
bool ChallengeLadderNeeds::challengeChanged = false;
int32_t ChallengeLadderNeeds::revealSeenCount = 0;
int32_t ChallengeLadderNeeds::baselineValue = 0;
bool ChallengeLadderNeeds::baselineFractionApplies = false;

void CaptionWidget::Ctor()
{
    ZelkorBehaviour::Ctor();
    shown = false;
    // Empty strings rather than null, so the caption parts can be read before the first Set.
    title = System::String::Empty();
    secondary = System::String::Empty();
    separator = System::String::Empty();
}

// The parts are kept even when the object has no label. Separator and secondary swap places
// between the parameters and the text: "Tier", "2" and ": " give "Tier: 2".
void CaptionWidget::Set(System::String* titleText, System::String* secondaryText, System::String* separatorText)
{
    title = titleText;
    secondary = secondaryText;
    separator = separatorText;
    // The label beside it, when there is one, is where the caption is read.
    if (UILabel* label = GetComponent<UILabel>())
        label->set_text(System::String::Format(ZSTR("{0}{1}{2}"), title, separator, secondary));
}

bool ChallengeLadderNeeds::ConsumeChallengeChanged()
{
    // The flag is copied before it is cleared, so only the first caller after a change gets true.
    const bool changed = challengeChanged;
    challengeChanged = false;
    return changed;
}

// Counts calls, whichever challenge is passed; recording the same one twice adds 2.
void ChallengeLadderNeeds::RecordRevealSeen(EventDefinition*)
{
    ++revealSeenCount;
}

int32_t ChallengeLadderNeeds::CountdownStyle(EventDefinition*)
{
    return CountdownLabel::kUniversalClock;
}

System::String* ChallengeLadderNeeds::TierDetailText(EventRewardTier*)
{
    return System::String::Empty();
}

bool ChallengeLadderNeeds::FillRewardText(UILabel* label, EventDefinition* challenge, int32_t storedProgress,
                                          System::String*)
{
    int32_t remaining = 0;
    // On false the label keeps its old text, so the caller has to hide or replace it. A null label
    // still gives true when there is a next tier.
    if (!challenge || !EventRules::GetNextTierReward(challenge, storedProgress, remaining))
        return false;
    if (label)
        label->set_text(System::String::Concat(remaining));
    return true;
}

System::String* ChallengeLadderNeeds::TierText(EventDefinition* challenge, int32_t storedProgress)
{
    EventRules::TierList* tiers = challenge ? challenge->ActiveTiers() : nullptr;
    // Tier indices start at 0 and the text at 1, so index 2 reads "3". A null challenge takes -1
    // and reads "0".
    const int32_t index = challenge ? EventRules::GetRewardTierIndex(challenge, tiers, storedProgress) : -1;
    return System::String::Concat(index + 1);
}

// Puts back the same values the definitions above start with; a new static needs a line here too,
// or its value leaks from one test into the next.
void ChallengeLadderNeeds::ResetForTests()
{
    introPlayed = false;
    challengeChanged = false;
    revealSeenCount = 0;
    baselineValue = 0;
    baselineFractionApplies = false;
}

} // namespace Quenmoor
