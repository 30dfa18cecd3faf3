#pragma once
// The game controller and region manager a world reload goes through: the
// controller plays the profile's "home" region at index 4.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

namespace reloadworld
{

struct World
{
    Quenmoor::QMGameRunner* controller = nullptr;
    Quenmoor::RegionManager* regions = nullptr;

    void Make()
    {
        if (!Quenmoor::GameDataManager::localProfile)
            Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile->selectedRegionName = ZSTR("home");
        controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        Quenmoor::GameRegistry::gameController = controller;
        regions = fakehierarchy::Make("World")->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        Reset();
    }
    void Reset()
    {
        controller->selectedRegionName = ZSTR("home");
        controller->regionLoadMode = 0;
        controller->regionIndex = 4;
    }
    // The controller left its region and selected the profile's again with
    // the reload mode.
    bool Reloaded() const
    {
        return controller->regionIndex == -1 && controller->regionLoadMode == 3 &&
               controller->selectedRegionName->ToUtf8() == "home";
    }
    bool Untouched() const { return controller->regionIndex == 4 && controller->regionLoadMode == 0; }
    void Loaded() const { regions->RegionLoaded.Raise(true, 0); }
};

} // namespace reloadworld
