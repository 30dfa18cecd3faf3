// The event rules over downloaded definitions: any JSON text is read as a
// definition, its current tiers are built, and the rules run over it: the
// tier reached and the next one, progress fractions, the days-left text, the
// tier-loss prediction and the reminders of the background. No crash, no
// failure out of the rules. The harness has no scene for the notification
// service's object, so the reminders end at its refusal of the kind.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ColorParsingBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

using Quenmoor::EventDefinition;
using Quenmoor::EventRules;
using System::DateTime;
using System::String;

namespace
{

// One-time setup builds a manager, a save with a single profile and an event service, and every
// run reuses them. A run parses the input into a definition and stops there if the text is
// refused. Otherwise it empties what the previous run left in the service, the tier schedule and
// the item records, puts in the new definition and a player record derived from the input's
// length, and calls the rules. Rule results are discarded, so a run fails only by crashing,
// raising or tripping a sanitizer.
bool IsPlaying()
{
    return true;
}

// The platform's notifications are not here: scheduling reaches them and
// nothing happens.
void NotifySelf(void*) {}
// The calls are registered as untyped pointers, so the compiler can't check these parameter lists
// against the script side. A changed signature there has to be matched here by hand.
void NotifyDate(void*, double) {}
void NotifyText(void*, void*) {}
void NotifyNumber(void*, int32_t) {}

// A function-local static is built on first use, which is in the initializer after zelkor_init,
// and not before main when no runtime exists.
zelkor::Handle<Quenmoor::EventManager>& Service()
{
    static zelkor::Handle<Quenmoor::EventManager> s_Service;
    return s_Service;
}

void Seed(OrvexFuzzCorpus* corpus, EventDefinition* definition)
{
    const std::string text = Dravik::Json::SerializeObject(definition)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// A running event of three time tiers, as the definition writer makes it.
EventDefinition* Running(int32_t value)
{
    // The start lies a day back, so the event is already running. An odd value ends it in one day,
    // an even one in six: 86400 gives six days, and -2147483647 gives one, since its remainder of
    // -1 still counts as true.
    const DateTime now = DateTime::get_UtcNow();
    // The id is 2 to the 33rd, so it survives only where ids stay 64 bits wide.
    auto* definition = zelkor::New<EventDefinition>(int64_t{1} << 33);
    definition->version = 1;
    definition->displayName = String::New("Spring Dash {name}");
    definition->entryName = String::New("north");
    definition->startTime = now.AddDays(-1.0);
    definition->endTime = now.AddDays(value % 2 ? 1.0 : 6.0);
    for (int32_t seconds : {0, 86400, 172800})
    {
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        timeTier->seconds = seconds;
        // Thresholds rise within each time tier and from one time tier to the next: 100, 300, 1000
        // at 0 seconds, then 964, 2028, 9640 at 86400.
        for (int32_t threshold : {100 + seconds / 100, 300 + seconds / 50, 1000 + seconds / 10})
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->SetThreshold(threshold);
            tier->extra = seconds / 86400;
            timeTier->rewardTiers->Add(tier);
        }
        definition->timeTiers->Add(timeTier);
    }
    (*definition->noticeTexts)[1] = String::New("Only {0} left in {1} {2}");
    definition->reminderSeconds = value;
    return definition;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The seed and input entry points call this themselves when no domain exists yet, so the setup
    // must run only once.
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("EventRulesFuzz");
        zelkor_add_internal_call("OrvexEngine.Application::get_isPlaying", reinterpret_cast<const void*>(&IsPlaying));
        RegisterColorParsingBindings();
        const std::pair<const char*, const void*> calls[] = {
            {"OrvexEngine.iOS.LocalNotification::InitWrapper", reinterpret_cast<const void*>(&NotifySelf)},
            {"OrvexEngine.iOS.LocalNotification::Destroy", reinterpret_cast<const void*>(&NotifySelf)},
            {"OrvexEngine.iOS.LocalNotification::SetFireDate", reinterpret_cast<const void*>(&NotifyDate)},
            {"OrvexEngine.iOS.LocalNotification::set_alertBody", reinterpret_cast<const void*>(&NotifyText)},
            {"OrvexEngine.iOS.LocalNotification::set_applicationIconBadgeNumber",
             reinterpret_cast<const void*>(&NotifyNumber)},
            {"OrvexEngine.iOS.NotificationServices::ScheduleLocalNotification",
             reinterpret_cast<const void*>(&NotifySelf)}};
        for (const auto& [name, call] : calls)
            zelkor_add_internal_call(name, call);
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        // The save's list and localProfile hold the same object, so a record set through one is
        // seen through the other.
        manager->saveData->profiles->Add(Quenmoor::GameDataManager::localProfile);
        Service() = zelkor::Handle<Quenmoor::EventManager>(zelkor::New<Quenmoor::EventManager>());
        Quenmoor::GameRegistry::eventService = Service().Get();
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, Running(86400));
    Seed(corpus, Running(-2147483647));
    Seed(corpus, zelkor::New<EventDefinition>());
    for (const char* text :
         {"{}", R"({"id":5,"start":1e300,"end":-1e300,"timeTiers":[{"seconds":-5,"tiers":[{"threshold":-9}]},{}]})",
          R"({"id":7,"timeTiers":[{"seconds":0,"tiers":[{"threshold":2147483647}]},{"seconds":1,"tiers":[{}]}]})",
          R"({"id":8,"endingSoon":-2147483648,"noticeMin":2147483647,"reminder":2147483647,"noticeDelay":-1})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* definition = zelkor::New<EventDefinition>();
    if (!definition->LoadFromJson(text))
        return 0;
    // Both are set after the load, so whatever requirement the text carries doesn't decide them.
    definition->requirementMet = true;
    definition->SetEntryMemoryOk(true);
    Quenmoor::EventManager* service = Service().Get();
    // The service outlives the run. Without the clear and the schedule reset, earlier definitions
    // would stay and a failure might not repeat from its input alone.
    service->definitions->Clear();
    Quenmoor::EventTierSchedule::ResetForTests();
    service->definitions->Add(definition);
    Quenmoor::EventTierSchedule::Refresh(service, definition);

    // The player's record from the input's own numbers.
    Quenmoor::PlayerProfile* profile = Quenmoor::GameDataManager::localProfile;
    profile->itemRecords->records->Clear();
    // Short inputs give negative values: 10 bytes give -130, 14 bytes give 18.
    const int32_t value = static_cast<int32_t>(size * 37) - 500;
    Quenmoor::ItemRecord* record = profile->itemRecords->GetOrAdd(definition->id, definition->endTime, nullptr);
    record->value = value;
    // Runs from -1 to 3. With the three reward tiers of the seeds, -1 lies before the first index
    // and 3 just past the last.
    record->tierIndex = static_cast<int32_t>(size % 5) - 1;
    record->SetParticipated(size % 3 != 0);

    // The lowest int32 is written as a subtraction because 2147483648 doesn't fit an int before
    // the minus sign applies.
    for (int32_t probe : {value, 0, -1, 2147483647, -2147483647 - 1})
    {
        EventRules::GetRewardTierIndex(definition, definition->ActiveTiers(), probe);
        EventRules::GetRemainingToNextTier(definition, probe);
        int32_t remaining = 0;
        EventRules::GetNextTierReward(definition, probe, remaining);
        // Zero segments is the degenerate count, and it is tried with every probe.
        for (int32_t segments : {0, 1, 4})
        {
            const float fraction =
                EventRules::GetTierProgressFraction(definition, definition->ActiveTiers(), probe, segments);
            (void)fraction;
        }
        EventRules::PredictTierLoss(definition, probe);
    }
    EventRules::GetNextTierThreshold(definition);
    EventRules::GetDaysLeftText(definition);
    // The argument holds placeholders itself, so the inserted text looks like a format too.
    for (int32_t i = 0; i < 7; ++i)
        definition->GetNoticeText2(String::New("{1}{0}"));

    service->ScheduleReminders();
    return 0;
}
