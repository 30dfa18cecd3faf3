#pragma once
// Stand-ins for what the statistics screen uses that the game has no home
// for so far: the score share (its share of a message format and its share
// button), the save data's statistics share format, the data manager's text
// for the screen and the profile's further counter. Tests set the values;
// the share is journaled (StatsNeedsJournal()).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

SeamJournal& StatsNeedsJournal();

class StatsScreenNeeds final : public System::Object
{
    ZELKOR_CLASS(StatsScreenNeeds, System::Object)

    // "ScoreSharing.ShareScore <format> <mode>".
    static void ShareScore(System::String* messageFormat, int32_t mode);
    // Whether the share button shows: the platform can share.
    static bool ShowShareButton();

    static System::String* statsShareFormat;
    static System::String* statsScreenText;
    static int32_t extraCounter;
    static void ResetForTests();
};

} // namespace Quenmoor
