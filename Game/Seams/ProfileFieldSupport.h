#pragma once
// Stand-in for the bonus table of the data tables until it is built: the
// summary text of the profile's bonus entries, which the player field
// resolver sends. Here it is the text tests set (empty by default).
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class PlayerProfile;

class BonusTable final : public System::Object
{
    ZELKOR_CLASS(BonusTable, System::Object)

    static System::String* GetSummaryText(PlayerProfile* profile);

    static System::String* summaryText;
    static void ResetForTests() { summaryText = nullptr; }
};

} // namespace Quenmoor
