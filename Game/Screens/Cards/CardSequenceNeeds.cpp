/*
 * Holds the values the card sequence reads as plain statics and turns its outgoing calls into
 * journal lines. The setters and refresh calls change none of those statics; their one effect is
 * the line that Note records.
 */
#include "Game/Screens/Cards/CardSequenceNeeds.h"

#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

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

int32_t CardSequenceNeeds::newItemCount = 0;
bool CardSequenceNeeds::rateAppPromptArmed = false;
String* CardSequenceNeeds::shareMessageFormat = nullptr;
String* CardSequenceNeeds::shareText = nullptr;
bool CardSequenceNeeds::newItemIntroPending = false;
bool CardSequenceNeeds::useAltPlacement = false;

void CardSequenceNeeds::SetSessionMode(bool returning)
{
    // The flag becomes part of the line, so SetSessionMode(true) records
    // "SessionController.SetMode true".
    Note(std::string("SessionController.SetMode ") + (returning ? "true" : "false"));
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
    newItemCount = 0;
    rateAppPromptArmed = false;
    // The share texts start out null and are real strings only from here on or once something
    // assigns them.
    shareMessageFormat = ZSTR("{0}");
    shareText = ZSTR("");
    newItemIntroPending = false;
    useAltPlacement = false;
    GiftSchedule::ResetForTests();
    GlobalChallengeService::ResetForTests();
    // Cleared last, so a line recorded during the resets above does not survive into the next
    // test.
    CardSequenceJournal().Clear();
}

} // namespace Quenmoor
