#pragma once
// Stand-ins for what the game registry and the session controller use of
// game parts that later work builds: the quality choice at start (a device
// without a saved level gets level 3 here), the challenge catalogue, the
// launch-day record, the event-definition downloader and the event service's
// refreshes, and the region manager's operations its stand-in does not offer
// (the regions' preparation from the catalogue, the switch by name, the
// cached-content test, the content check of an entry and the track's active
// pieces). Journal: NeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class SaveData;

SeamJournal& NeighboursJournal();

class QualityProfiles final : public System::Object
{
    ZELKOR_CLASS(QualityProfiles, System::Object)

    static constexpr int32_t kUnsavedChoice = 3;

    // Chooses and applies a profile: the saved level, or the device's.
    static void ChooseAtStartup(bool hasSavedLevel, int32_t savedLevel);
    static void ApplyLevel(int32_t level);
    // The level id of the profile now applied.
    static int32_t CurrentLevelId() { return currentLevel; }

    static int32_t currentLevel;
    static void ResetForTests() { currentLevel = 0; }
};

class ChallengeCatalog final : public System::Object
{
    ZELKOR_CLASS(ChallengeCatalog, System::Object)

    static void Load();

    static System::Collections::Generic::List<System::Object*>* challenges;
    static void ResetForTests() { challenges = nullptr; }
};

class LaunchDayTracker final : public System::Object
{
    ZELKOR_CLASS(LaunchDayTracker, System::Object)

    // Records today's launch in the save data's launch-date list.
    static void RecordLaunch(SaveData* saveData);
};

class EventDownloader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EventDownloader, OrvexEngine::ZelkorBehaviour)

    void Initialize();
    void ScanProfileRecords(System::Collections::Generic::List<System::Object*>* records);
};

class EventManager final : public System::Object
{
    ZELKOR_CLASS(EventManager, System::Object)

    void RefreshDefinitions();
    void RefreshTiers();
    void RefreshReminders();
};

} // namespace Quenmoor
