#include "Game/Seams/DataManagerAndProfiles.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PlayerProfile, "", "PlayerProfile", "Game")
{
    using Quenmoor::PlayerProfile;
    b.Sealed();
    ZELKOR_FIELD(selectedRegionName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataManager, "", "GameDataManager", "Game")
{
    using Quenmoor::GameDataManager;
    b.Sealed();
    ZELKOR_STATIC_FIELD(localProfile, Public);
    ZELKOR_METHOD(GetLocalProfile);
}

namespace Quenmoor
{

PlayerProfile* GameDataManager::localProfile = nullptr;

SeamJournal& DataManagerJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void PlayerProfile::Ctor()
{
    Object::Ctor();
    selectedRegionName = ZSTR("");
}

PlayerProfile* GameDataManager::GetLocalProfile()
{
    DataManagerJournal().Record("GameDataManager.GetLocalProfile");
    return localProfile;
}

} // namespace Quenmoor
