// The quality level and its crash guard come from the preferences file, the
// launch days from the save. Any bytes are read as a JSON record of the two
// guard values (each an int, a value of another kind or absent), the saved
// level with its flag and the device generation, and the save's launch-day
// list; on the game tests' stand-in scene the start-up choice runs and the
// day is recorded. No failure out of either; afterwards a level of 0 to 3 is
// applied, the guard is gone, no apply is running, and at most 30 days are
// kept, today among them, oldest first.
#include "Game/Data/Stats/LaunchDayTracker.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cstdlib>
#include <string>

using Dravik::JsonDict;
using Dravik::JsonObject;
using Quenmoor::DeviceSettings;
using Quenmoor::LaunchDayTracker;
using System::String;

namespace
{

// One guard key: an int is stored as such, any other JSON value as a key of
// another kind, absence as no key.
void PutGuardKey(JsonObject* record, const char* name, String* key)
{
    System::Object* value = nullptr;
    if (!record->TryGetValue(String::New(name), value))
        return;
    if (value && value->GetClass() == zelkor::ClassOf<int64_t>())
        qualityfake::Get().preferences[key->ToUtf8()] = JsonDict::ToInt(value);
    else
        qualityfake::Get().otherKinds.insert(key->ToUtf8());
}

std::string Record(const char* guard, bool hasSaved, int32_t level, int32_t generation, int32_t days)
{
    auto* record = JsonObject::New();
    if (guard)
    {
        JsonObject* values = zelkor::As<JsonObject>(Dravik::Json::Deserialize(String::New(guard)));
        for (const char* name : {"target", "previous"})
        {
            System::Object* value = nullptr;
            if (values && values->TryGetValue(String::New(name), value))
                record->Add(String::New(name), value);
        }
    }
    record->Add(ZSTR("hasSaved"), zelkor::Box(hasSaved));
    record->Add(ZSTR("level"), zelkor::Box(level));
    record->Add(ZSTR("generation"), zelkor::Box(generation));
    auto* list = LaunchDayTracker::DateList::New();
    const System::DateTime today = System::DateTime::get_Today();
    for (int32_t i = days; i >= 1; --i)
        list->Add(today.AddDays(-i));
    record->Add(ZSTR("launchDates"), LaunchDayTracker::ToJsonList(list));
    return Dravik::Json::SerializeWithOption(record, false)->ToUtf8();
}

void Run(const uint8_t* data, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    JsonObject* record = nullptr;
    try
    {
        record = zelkor::As<JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return; // not JSON: the harness's own reading, not the game's
    }
    if (!record)
        return;
    PutGuardKey(record, "target", DeviceSettings::TargetLevelKey());
    PutGuardKey(record, "previous", DeviceSettings::PreviousLevelKey());
    fakescene::Get().generation = JsonDict::GetInt(record, ZSTR("generation"), 18);

    DeviceSettings::ChooseAtStartup(JsonDict::GetBool(record, ZSTR("hasSaved"), false),
                                    JsonDict::GetInt(record, ZSTR("level"), -1));
    const int32_t level = DeviceSettings::GetLevel();
    if (level < 0 || level > 3 || DeviceSettings::applying || DeviceSettings::HasGuard() ||
        qualityfake::Get().preferences.count(DeviceSettings::PreviousLevelKey()->ToUtf8()))
        std::abort();

    Dravik::JsonList* saved = nullptr;
    JsonDict::TryGetList(record, ZSTR("launchDates"), saved);
    LaunchDayTracker::DateList* days = LaunchDayTracker::FromJsonList(saved);
    if (days->get_Count() > LaunchDayTracker::kDaysKept)
        std::abort();
    // Days before today given as counts back from it, so that an input
    // holding today reads the same on every day.
    Dravik::JsonList* back = nullptr;
    JsonDict::TryGetList(record, ZSTR("daysAgo"), back);
    for (int32_t i = 0; back && i < back->get_Count() && days->get_Count() < LaunchDayTracker::kDaysKept; ++i)
        if ((*back)[i] && (*back)[i]->GetClass() == zelkor::ClassOf<int64_t>())
            days->Add(System::DateTime::get_Today().AddDays(-double(zelkor::Unbox<int64_t>((*back)[i]) % 400)));
    LaunchDayTracker::RecordLaunchDay(days);
    if (days->get_Count() > LaunchDayTracker::kDaysKept || !days->Contains(System::DateTime::get_Today()))
        std::abort();
    for (int32_t i = 1; i < days->get_Count(); ++i)
        if ((*days)[i - 1].get_Ticks() > (*days)[i].get_Ticks())
            std::abort();
    LaunchDayTracker::DayNumbersText(days);
    if (LaunchDayTracker::PatternText(days)->get_Length() != LaunchDayTracker::kDaysKept)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("QualityGuardFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    gameworld::Reset();
    for (const std::string& seed :
         {Record(R"({"target": 3, "previous": 1})", true, 3, 12, 4),
          Record(R"({"target": 2, "previous": 2})", true, 2, 25, 30), Record(R"({"target": 2})", false, -1, 12, 0),
          Record(R"({"target": "2", "previous": 1.5})", true, 7, 9, 31), Record(nullptr, false, -3, 10002, 45),
          Record(nullptr, true, -3, 0, 1)})
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The choice or the tracker throwing on what the files hold is a
    // finding: nothing of theirs is caught.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
