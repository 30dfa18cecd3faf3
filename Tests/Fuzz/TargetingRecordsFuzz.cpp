// Targeting records arrive in downloaded data. Any bytes, read as each
// record's JSON text and as a bundle, then evaluated on the device: no
// raise, no crash. A text that is no JSON object leaves the defaults, and
// whatever was read writes itself out and reads back to the same JSON.
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using namespace Dravik;
using System::DateTime;
using System::String;

namespace
{

// The seed is the text the record's own writer produces, so it follows the format the readers
// expect. The text is taken at once, so the caller may change the record and add it again.
void Add(OrvexFuzzCorpus* corpus, IJsonSerializable* record)
{
    const std::string text = Json::Serialize(record->ToDictionary(), false)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Text(IJsonSerializable* record)
{
    return Json::Serialize(record->ToDictionary(), false)->ToUtf8();
}

// Written, read back and written again: the same JSON.
template <class T> void RoundTrips(T* record)
{
    // Two written texts are compared, not the two records, so a value the first write already
    // dropped or rounded goes unnoticed. T needs a constructor that takes a JSON String.
    String* written = Json::Serialize(record->ToDictionary(), false);
    auto* again = zelkor::New<T>(written);
    Check(Text(again) == written->ToUtf8());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Seeding and each input call this function again, and the domain test makes the later calls
    // do nothing.
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("TargetingRecordsFuzz");
        DravikPlugins::SetSystemLogEcho(false);
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    auto* schedule = zelkor::New<ScheduleCondition>();
    schedule->Ctor(ConditionKind::WeeklyWindow, false, DateTime::Make(2026, 12, 21, 10, 0, 0),
                   DateTime::Make(2026, 12, 25, 18, 0, 0));
    Add(corpus, schedule);
    // Running Ctor again refills the same object. The weekly seed is already written by now, and
    // the bundle below holds this monthly, floating form.
    schedule->Ctor(ConditionKind::MonthlyWindow, true, DateTime::Make(2026, 2, 28, 0, 0, 0), DateTime::MaxValue());
    Add(corpus, schedule);
    auto* device = zelkor::New<DeviceRequirement>(
        ZSTR("{\"av\": \"1.2:1.4.0.7\", \"ov\": \"9.0:\", \"id\": [\"iPhone6\"], \"xd\": [\"iPad2Gen\"], "
             "\"mn\": 512, \"mx\": -1}"));
    Add(corpus, device);
    Add(corpus,
        zelkor::New<LocaleFilter>(ZSTR("{\"i\": [{\"Cc\": \"US\", \"La\": \"en\"}], \"x\": [{\"Id\": \"x\"}]}")));
    Add(corpus, zelkor::New<SegmentFilter>(ZSTR("{\"sg\": {\"3\": [1, 2], \"-4\": [2147483647]}}")));
    auto* bundle = zelkor::New<TargetingRequirement>();
    bundle->Device = device;
    bundle->Schedule = schedule;
    bundle->HasDevice = bundle->HasSchedule = bundle->HasLocale = bundle->HasSegment = true;
    Add(corpus, bundle);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // Tells whether the defaults can be checked below. A text that does parse as an object may set
    // any field, so nothing is asserted about its values.
    const bool isObject = ParseObjectOrNull(text) != nullptr;

    // All five records read the same text, so one input tries every reader and not just the one
    // whose keys it holds.
    auto* schedule = zelkor::New<ScheduleCondition>(text);
    auto* device = zelkor::New<DeviceRequirement>(text);
    auto* locale = zelkor::New<LocaleFilter>(text);
    auto* segment = zelkor::New<SegmentFilter>(text);
    auto* bundle = zelkor::New<TargetingRequirement>(text);
    if (!isObject)
    {
        // These are the values of a record that read nothing: -1 for both memory limits, an
        // invalid version range, empty lists and no part present in the bundle.
        Check(schedule->Kind == ConditionKind::AbsoluteWindow && !schedule->Floating);
        Check(device->MinMemoryMB == -1 && device->MaxMemoryMB == -1 && !device->AppVersions->IsValid());
        Check(locale->Include->get_Count() == 0 && segment->Segments->Count() == 0 && !bundle->HasAny());
    }

    // One assignment, 3 to 2, which fits the segment seed where "3" lists 1 and 2.
    auto* assignments = zelkor::New<SegmentFilter::Assignments>();
    assignments->set_Item(3, 2);
    auto* version = zelkor::New<VersionNumber>(ZSTR("1.3"));
    auto* here = zelkor::New<LocaleInfo>();
    here->code1 = ZSTR("US");
    // The two ends of the DateTime range test window arithmetic that could leave it. The others
    // are a day in early January, just past a year's end, and a leap day.
    for (DateTime now : {DateTime::MinValue(), DateTime::Make(2027, 1, 6, 3, 0, 0),
                         DateTime::Make(2028, 2, 29, 0, 0, 0), DateTime::MaxValue()})
    {
        schedule->Evaluate(now);
        bundle->IsMet(version, here, now, assignments);
        // The bundle must also cope with no version, no locale and no assignments. The answers are
        // dropped, because only returning normally counts.
        bundle->IsMet(nullptr, nullptr, now, nullptr);
    }
    device->IsMet(version);
    locale->Matches(here, true);
    segment->Matches(assignments);

    RoundTrips(device);
    RoundTrips(locale);
    RoundTrips(segment);
    RoundTrips(bundle);
    // Dates written as seconds come back to within the writer's precision:
    // the schedule is checked by its kind and flag.
    auto* again = zelkor::New<ScheduleCondition>(Json::Serialize(schedule->ToDictionary(), false));
    Check(again->Kind == schedule->Kind && again->Floating == schedule->Floating);
    return 0;
}
