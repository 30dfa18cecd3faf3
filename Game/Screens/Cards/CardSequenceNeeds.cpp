#include "Game/Screens/Cards/CardSequenceNeeds.h"

#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TierChallenge, "", "TierChallenge", "Game")
{
    using Quenmoor::TierChallenge;
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(targetCount, Public);
    ZELKOR_FIELD(currentCount, Public);
    ZELKOR_FIELD(lastShownCount, Public);
    ZELKOR_FIELD(flag, Public);
}
ZELKOR_REGISTER_CLASS(Quenmoor::CardSequenceNeeds, "", "CardSequenceNeeds", "Game") {}

namespace Quenmoor
{

using System::String;

namespace
{
void Note(const std::string& line)
{
    CardSequenceJournal().Record(line);
}
} // namespace

TierChallenge* TierChallenge::Make(int32_t kind, int32_t target, int32_t current, int32_t lastShown)
{
    TierChallenge* challenge = zelkor::New<TierChallenge>();
    challenge->title = ZSTR("Challenge");
    challenge->description = ZSTR("Do it");
    challenge->kind = kind;
    challenge->targetCount = target;
    challenge->currentCount = current;
    challenge->lastShownCount = lastShown;
    return challenge;
}

bool CardSequenceNeeds::challengeProgressToShow = false;
int32_t CardSequenceNeeds::newItemCount = 0;
int32_t CardSequenceNeeds::challengeState = 3;
CardSequenceNeeds::Challenges* CardSequenceNeeds::challenges = nullptr;
CardSequenceNeeds::Challenges* CardSequenceNeeds::replacements = nullptr;
bool CardSequenceNeeds::rateAppPromptArmed = false;
String* CardSequenceNeeds::shareMessageFormat = nullptr;
String* CardSequenceNeeds::shareText = nullptr;
bool CardSequenceNeeds::newItemIntroPending = false;
bool CardSequenceNeeds::useAltPlacement = false;

void CardSequenceNeeds::SetSessionMode(bool returning)
{
    Note(std::string("SessionController.SetMode ") + (returning ? "true" : "false"));
}

void CardSequenceNeeds::RefreshChallenges(bool force)
{
    Note(std::string("PlayerProfile.RefreshChallenges ") + (force ? "true" : "false"));
    if (!force || !challenges)
        return;
    // A completed challenge gives way to the next replacement.
    for (int32_t i = 0; i < challenges->get_Count(); ++i)
    {
        TierChallenge* c = (*challenges)[i];
        if (c && c->currentCount >= c->targetCount && replacements && replacements->get_Count() > 0)
        {
            challenges->set_Item(i, (*replacements)[0]);
            replacements->RemoveAt(0);
        }
    }
}

void CardSequenceNeeds::TouchTimedEvents()
{
    Note("TimedEventSet.TouchCurrentEvents");
}

void CardSequenceNeeds::RemoveAuthenticationHandlers()
{
    Note("SocialScoreGate.RemoveAuthenticationHandlers");
}

void CardSequenceNeeds::RefreshTuning(bool force)
{
    Note(std::string("GameTuning.Refresh ") + (force ? "true" : "false"));
}

void CardSequenceNeeds::ResetForTests()
{
    challengeProgressToShow = false;
    newItemCount = 0;
    challengeState = 3;
    challenges = zelkor::New<Challenges>();
    replacements = zelkor::New<Challenges>();
    rateAppPromptArmed = false;
    shareMessageFormat = ZSTR("{0}");
    shareText = ZSTR("");
    newItemIntroPending = false;
    useAltPlacement = false;
    GiftSchedule::ResetForTests();
    GlobalChallengeService::ResetForTests();
    CardSequenceJournal().Clear();
}

} // namespace Quenmoor
