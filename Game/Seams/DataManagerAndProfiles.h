#pragma once
// Stand-in for the game data manager (subsystem 14) until it is built: the
// local player profile, of which the flow reads the selected region. Tests
// set the profile; GetLocalProfile answers it (null when none was set).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& DataManagerJournal();

class PlayerProfile final : public System::Object
{
    ZELKOR_CLASS(PlayerProfile, System::Object)

    void Ctor();

    System::String* selectedRegionName;
};

class GameDataManager final : public System::Object
{
    ZELKOR_CLASS(GameDataManager, System::Object)

    static PlayerProfile* GetLocalProfile();

    static PlayerProfile* localProfile;
    static void ResetForTests() { localProfile = nullptr; }
};

} // namespace Quenmoor
