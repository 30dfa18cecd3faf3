/*
 * Finds the selected region's name in the local profile, or falls back to a fixed key; both
 * lookups journal their call before they do anything else.
 */
#include "Game/Seams/GameDataAndRules.h"

#include "Game/Seams/DataManagerAndProfiles.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameTextKeys, "", "GameTextKeys", "Game")
{
    using Quenmoor::GameTextKeys;
    b.Sealed();
    ZELKOR_METHOD(GetDefaultKey);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameRules, "", "GameRules", "Game")
{
    using Quenmoor::GameRules;
    b.Sealed();
    ZELKOR_METHOD(GetSelectedRegionName);
}

namespace Quenmoor
{

SeamJournal& GameDataJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

System::String* GameTextKeys::GetDefaultKey()
{
    GameDataJournal().Record("GameTextKeys.GetDefaultKey");
    return ZSTR("region.default");
}

System::String* GameRules::GetSelectedRegionName()
{
    GameDataJournal().Record("GameRules.GetSelectedRegionName");
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // A null profile, a null name and an empty name all fall through to the default. That path
    // leaves two journal entries, GameRules first and then GameTextKeys.
    if (profile && profile->selectedRegionName && profile->selectedRegionName->Length() > 0)
        return profile->selectedRegionName;
    return GameTextKeys::GetDefaultKey();
}

} // namespace Quenmoor
