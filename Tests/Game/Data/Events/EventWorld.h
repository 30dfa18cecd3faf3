#pragma once
// A fixed clock (UTC, two hours east), a temporary persistent-data folder,
// a local profile inside the save's profile list, and small definitions.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Settings/Session/SessionWorld.h"

namespace eventworld
{

inline int64_t& NowTicks()
{
    static int64_t s_Ticks = 0;
    return s_Ticks;
}

class EventTest : public sessionworld::SessionTest
{
protected:
    // 2026-03-01 00:00 UTC.
    static System::DateTime Start()
    {
        return System::DateTime::Make(2026, 3, 1, 0, 0, 0, 0, System::DateTimeKind::Utc);
    }
    static System::DateTime At(double hours) { return Start().AddSeconds(hours * 3600.0); }

    void SetUp() override
    {
        SessionTest::SetUp();
        NowTicks() = Start().get_Ticks();
        System::DateTime::SetClock([] { return NowTicks(); },
                                   [](int64_t) { return 2 * System::TimeSpan::kTicksPerHour; });
        Quenmoor::EventTierSchedule::ResetForTests();
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        save = zelkor::New<Quenmoor::SaveData>();
        manager->saveData = save;
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile = profile;
        save->profiles->Add(profile);
        service = zelkor::New<Quenmoor::EventManager>();
        keepService = zelkor::Handle<Quenmoor::EventManager>(service);
    }
    void TearDown() override
    {
        System::DateTime::SetClock(nullptr, nullptr);
        Quenmoor::EventTierSchedule::ResetForTests();
        SessionTest::TearDown();
    }
    static void SetNow(System::DateTime now) { NowTicks() = now.ToUniversalTime().get_Ticks(); }

    // An event from `from` to `to` hours after Start(), stored in the service.
    Quenmoor::EventDefinition* Stored(int64_t id, double from, double to)
    {
        Quenmoor::EventDefinition* event = Definition(id, 1, to);
        event->startTime = At(from);
        service->AddOrUpdateDefinition(event);
        return event;
    }

    // Starts at Start(), ends `hours` later; time tiers of (seconds, thresholds).
    static Quenmoor::EventDefinition*
    Definition(int64_t id, int32_t version, double hours,
               std::initializer_list<std::pair<int32_t, std::vector<int32_t>>> tiers = {{0, {100}}})
    {
        auto* definition = zelkor::New<Quenmoor::EventDefinition>(id);
        definition->version = version;
        definition->displayName = System::String::New("Spring Dash");
        definition->startTime = Start();
        definition->announceTime = Start();
        definition->endTime = At(hours);
        for (const auto& [seconds, thresholds] : tiers)
        {
            auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
            timeTier->seconds = seconds;
            for (int32_t threshold : thresholds)
            {
                auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
                tier->SetThreshold(threshold);
                tier->SetIndex(timeTier->rewardTiers->get_Count());
                timeTier->rewardTiers->Add(tier);
            }
            definition->timeTiers->Add(timeTier);
        }
        return definition;
    }

    Quenmoor::SaveData* save = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::EventManager* service = nullptr;
    // The fixture lives on the ordinary heap, where the collector does not
    // look: the handles keep what its pointers name.
    zelkor::Handle<Quenmoor::EventManager> keepService;
};

} // namespace eventworld
