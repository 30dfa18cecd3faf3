#pragma once
// What the catalogue's translation units share: the engine's liveness test
// and the profile the catalogue answers for (the headless boot's local
// profile, else the save's profile 1).
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "ScriptingAPI/Core/Object.h"

namespace Quenmoor::catalogue
{

inline bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

inline PlayerProfile* Profile1(GameDataManager* manager)
{
    if (GameDataManager::localProfile)
        return GameDataManager::localProfile;
    return manager->FindProfileById(1);
}

} // namespace Quenmoor::catalogue
