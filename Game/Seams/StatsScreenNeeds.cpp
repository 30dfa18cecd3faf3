/*
 * Holds the statistics screen's texts and counter as plain static values and journals score shares
 * instead of sending them. Whether the share button shows is asked of the sharing service on each
 * call.
 */
#include "Game/Seams/StatsScreenNeeds.h"

#include "Game/Services/Social/SocialSharing.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StatsScreenNeeds, "", "StatsScreenNeeds", "Game")
{
    using Quenmoor::StatsScreenNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(statsShareFormat, Public);
    ZELKOR_STATIC_FIELD(statsScreenText, Public);
    ZELKOR_STATIC_FIELD(extraCounter, Public);
}

namespace Quenmoor
{

System::String* StatsScreenNeeds::statsShareFormat = nullptr;
System::String* StatsScreenNeeds::statsScreenText = nullptr;
int32_t StatsScreenNeeds::extraCounter = 0;

SeamJournal& StatsNeedsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void StatsScreenNeeds::ShareScore(System::String* messageFormat, int32_t mode)
{
    // A null format is written as "<null>", which keeps it apart from an empty one: null with mode
    // 2 ends in "<null> 2".
    StatsNeedsJournal().Record("ScoreSharing.ShareScore " + (messageFormat ? messageFormat->ToUtf8() : "<null>") +
                               " " + std::to_string(mode));
}

bool StatsScreenNeeds::ShowShareButton()
{
    return Dravik::SocialSharing::IsAvailable();
}

// Empties the journal along with the values.
void StatsScreenNeeds::ResetForTests()
{
    statsShareFormat = nullptr;
    statsScreenText = nullptr;
    extraCounter = 0;
    StatsNeedsJournal().Clear();
}

} // namespace Quenmoor
