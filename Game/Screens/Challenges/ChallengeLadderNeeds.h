#pragma once
// Stands in for what the challenge ladder reads that the event records and
// rules do not hold yet: the caption widget of the second half of the
// screens, and of the challenge rules the intro-played flag, the changed
// query, the reveal-seen record, the reward and tier texts, and a
// challenge's countdown style, baseline settings and a tier's second text.
// Tests steer the values here.
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class EventDefinition;
class EventRewardTier;
class UILabel;

// A caption of a title and a secondary text joined by a separator, written
// into the label on its object.
class CaptionWidget : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CaptionWidget, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Set(System::String* titleText, System::String* secondaryText, System::String* separatorText);

    bool shown;
    System::String* title;
    System::String* secondary;
    System::String* separator;
};

class ChallengeLadderNeeds final
{
public:
    // The rules' intro-played flag (class-wide).
    static bool introPlayed;
    // Answered once by ConsumeChallengeChanged, then cleared.
    static bool challengeChanged;
    // How often a revealed progress was recorded as seen.
    static int32_t revealSeenCount;
    // The settings' baseline value and whether its marker fraction applies.
    static int32_t baselineValue;
    static bool baselineFractionApplies;

    static bool ConsumeChallengeChanged();
    static void RecordRevealSeen(EventDefinition* challenge);
    // The countdown's clock kind for a challenge (universal).
    static int32_t CountdownStyle(EventDefinition* challenge);
    // The tier's second text (empty).
    static System::String* TierDetailText(EventRewardTier* tier);
    // The reward text for the next tier above the stored progress; false
    // when there is none.
    static bool FillRewardText(UILabel* label, EventDefinition* challenge, int32_t storedProgress,
                               System::String* second);
    // The tier text for the stored progress.
    static System::String* TierText(EventDefinition* challenge, int32_t storedProgress);
    static void ResetForTests();
};

} // namespace Quenmoor
