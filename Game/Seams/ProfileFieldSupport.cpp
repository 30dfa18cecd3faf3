/*
 * Returns the same text for every profile, since the argument is ignored. When no text is set,
 * callers get the shared empty string instead of null.
 */
#include "Game/Seams/ProfileFieldSupport.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BonusTable, "", "BonusTable", "Game")
{
    using Quenmoor::BonusTable;
    b.Sealed();
    ZELKOR_STATIC_FIELD(summaryText, Public);
    ZELKOR_METHOD(GetSummaryText);
}

namespace Quenmoor
{

System::String* BonusTable::summaryText = nullptr;

System::String* BonusTable::GetSummaryText(PlayerProfile*)
{
    return summaryText ? summaryText : System::String::Empty();
}

} // namespace Quenmoor
