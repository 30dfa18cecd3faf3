// The profile's activity logs come from saves: any text is read as an
// activity log, which then holds no negative count or interval and no more
// intervals than each log keeps; what is written reads back to the same
// text, and recording over what was read keeps those bounds. No crash, no
// failure out of the reader.
#include "Game/Data/Stats/ActivityLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Support/FixedClock.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonDict;
using Quenmoor::ActivityLog;
using Quenmoor::EventIntervalLog;
using System::DateTime;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

void CheckBounds(ActivityLog* activity)
{
    for (EventIntervalLog* log : {activity->first, activity->second, activity->third})
    {
        if (log->count < 0 || log->intervals->get_Count() > std::max(1, log->maxEntries))
            std::abort();
        for (int32_t seconds : *log->intervals)
            if (seconds < 0)
                std::abort();
    }
}

std::string Written(ActivityLog* activity)
{
    return Json::Serialize(activity->ToDictionary(), false)->ToUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ActivityLogFuzz");
    fixedclock::Ticks() = DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
    fixedclock::Install();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Logs the writer made: empty, a few purchases, every log busy with a
    // small maximum.
    auto* activity = zelkor::New<ActivityLog>();
    Seed(corpus, Written(activity));
    const int64_t start = fixedclock::Ticks();
    for (int32_t i = 0; i < 12; ++i)
    {
        fixedclock::Ticks() += (37 + i) * System::TimeSpan::kTicksPerSecond;
        activity->Record(i % 3, 5 * i);
        if (i == 3)
            Seed(corpus, Written(activity));
    }
    activity->third->maxEntries = 3;
    activity->RecordThird();
    Seed(corpus, Written(activity));
    fixedclock::Ticks() = start;
    for (const char* text :
         {R"({"first":{"count":-4,"intervals":[5,-3,7]},"total":-9})",
          R"({"first":{"max":2,"intervals":[1,2,3,4]},"second":{"max":-1,"intervals":[9,8]},"third":{}})",
          R"({"first":{"time":"x","intervals":{}},"second":[],"third":{"time":1e300,"count":1e20}})",
          R"({"first":{"time":1780315200.25,"intervals":[99999999999,"x",null,2.5]},"total":"7"})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Dravik::JsonObject* dictionary = JsonDict::ParseObject(text);
    if (!dictionary)
        return 0;
    auto* activity = zelkor::New<ActivityLog>();
    activity->FromDictionary(dictionary);
    CheckBounds(activity);
    const std::string written = Written(activity);
    auto* again = zelkor::New<ActivityLog>();
    again->FromDictionary(Json::DeserializeDictionary(String::New(written)));
    if (Written(again) != written)
        std::abort();
    for (int32_t kind = -1; kind <= 3; ++kind)
        again->Record(kind, 11);
    CheckBounds(again);
    again->SecondsSinceFirst();
    again->SecondsSinceSecond();
    again->SecondsSinceThird();
    return 0;
}
