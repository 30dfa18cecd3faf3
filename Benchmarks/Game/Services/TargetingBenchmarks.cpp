// Evaluating 100,000 TargetingRequirements (an app-version range, a memory
// bound, a daily window, an include locale and a segment list each), read
// from their JSON once, beside the same tests written as plain comparisons
// over the same values, with the device's values read once beforehand: over
// compact copies of the values, and inlined over the records' own fields.
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Platform/OS/Device.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::DateTime;
using System::String;

constexpr int32_t kCount = 100000;

void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("ServicesBenchmarks");
        // Fixes the memory figure the bounds are tested against, so the share of records that pass
        // does not depend on the machine.
        OSDeviceSetPhysicalMemoryMB(1024);
        return true;
    }();
    (void)s_Ready;
}

// Runs from 256 to 1152 in steps of 128. Against 1024 MB, i % 8 == 6 passes exactly at the bound
// and only i % 8 == 7 fails.
int32_t MemoryBound(int32_t i)
{
    return 256 + (i % 8) * 128;
}
// Start hours run from 6 to 17. With eight-hour windows and a clock at noon, starts from 6 to 12
// contain the time and starts from 13 to 17 do not.
int32_t Hour(int32_t i)
{
    return 6 + i % 12;
}

std::string JsonOf(int32_t i)
{
    const std::string hour = std::to_string(Hour(i));
    // Start and end as UTC seconds of a day in 2020, 8 hours apart.
    const int64_t day = 1577836800 + int64_t(Hour(i)) * 3600;
    // For i = 7 this gives versions "1.2:2.0", memory 1152, a start of 1577836800 + 13 * 3600 =
    // 1577883600 and an end 28,800 seconds later, country "US", and segment "3" with values 1, 2
    // and 0.
    return "{\"d\": {\"av\": \"1." + std::to_string(i % 5) + ":2.0\", \"mn\": " + std::to_string(MemoryBound(i)) +
           "}, \"c\": {\"k\": 0, \"s\": " + std::to_string(day) + ", \"e\": " + std::to_string(day + 8 * 3600) +
           "}, \"l\": {\"i\": [{\"Cc\": \"" + (i % 3 ? "US" : "GB") + "\"}]}, \"g\": {\"sg\": {\"" +
           std::to_string(i % 4) + "\": [1, 2, " + std::to_string(i % 7) + "]}}}";
}

// Holds just the parts that vary between records. The major version is 1 in every lower bound and
// the upper bound is always 2.0, so both are written into the comparison instead.
struct Plain
{
    int32_t minMinor;
    int32_t minMemory;
    // Both times are ticks since midnight, not full dates, to match the time of day they are
    // compared with.
    int64_t startTime;
    int64_t endTime;
    std::u16string country;
    int32_t segmentKey;
    std::vector<int32_t> segmentValues;
};

// The script objects are plain pointers here; static handles in Data keep them alive.
// EnsureRuntime has to run before Data, which allocates them.
struct Fixture
{
    System::Collections::Generic::List<TargetingRequirement*>* requirements;
    std::vector<Plain> plain;
    VersionNumber* version;
    LocaleInfo* locale;
    SegmentFilter::Assignments* assignments;
    DateTime now;
};

Fixture& Data()
{
    static Fixture* s_Fixture = []
    {
        auto* fixture = new Fixture();
        static zelkor::Handle<System::Collections::Generic::List<TargetingRequirement*>> s_Keep(
            zelkor::New<System::Collections::Generic::List<TargetingRequirement*>>());
        fixture->requirements = s_Keep.Get();
        for (int32_t i = 0; i < kCount; ++i)
        {
            // The constructor reads the JSON, so all parsing is over before any benchmark starts
            // its clock.
            fixture->requirements->Add(zelkor::New<TargetingRequirement>(String::New(JsonOf(i))));
            TargetingRequirement* read = (*fixture->requirements)[i];
            // The times are taken from the parsed record rather than from Hour(i), so both sides
            // compare the same converted values. A day has 24 * 3600 * 10,000,000 =
            // 864,000,000,000 ticks, and the remainder is the time of day.
            fixture->plain.push_back({i % 5,
                                      MemoryBound(i),
                                      read->Schedule->Start.get_Ticks() % 864000000000LL,
                                      read->Schedule->End.get_Ticks() % 864000000000LL,
                                      i % 3 ? u"US" : u"GB",
                                      i % 4,
                                      {1, 2, i % 7}});
        }
        static zelkor::Handle<VersionNumber> s_Version(zelkor::New<VersionNumber>(ZSTR("1.3")));
        static zelkor::Handle<LocaleInfo> s_Locale(zelkor::New<LocaleInfo>());
        // Lower case while the records say "US", so a match depends on ignoring case.
        s_Locale.Get()->code1 = ZSTR("us");
        s_Locale.Get()->code2 = ZSTR("en");
        static zelkor::Handle<SegmentFilter::Assignments> s_Assignments(zelkor::New<SegmentFilter::Assignments>());
        // Segment 1 has value 2, which every record with i % 4 == 1 allows. Segment 2 has value 5,
        // allowed only where i % 4 == 2 and i % 7 == 5, as for i = 26. The plain comparisons
        // reject records keyed 0 or 3.
        s_Assignments.Get()->set_Item(1, 2);
        s_Assignments.Get()->set_Item(2, 5);
        fixture->version = s_Version.Get();
        fixture->locale = s_Locale.Get();
        fixture->assignments = s_Assignments.Get();
        fixture->now = DateTime::Make(2027, 1, 6, 12, 0, 0);
        return fixture;
    }();
    return *s_Fixture;
}

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return std::tolower(x) == std::tolower(y); });
}

void Targeting_IsMet100k(benchmark::State& state)
{
    EnsureRuntime();
    Fixture& f = Data();
    for (auto _ : state)
    {
        int32_t met = 0;
        // Every record gets the same version, locale, time and assignments; only the requirement
        // changes. The count is handed to DoNotOptimize so that the calls cannot be dropped.
        for (TargetingRequirement* requirement : *f.requirements)
            met += requirement->IsMet(f.version, f.locale, f.now, f.assignments) ? 1 : 0;
        benchmark::DoNotOptimize(met);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(Targeting_IsMet100k)->Unit(benchmark::kMillisecond);

void Targeting_Reference100k(benchmark::State& state)
{
    EnsureRuntime();
    Fixture& f = Data();
    // The device's memory and the asked values, read once.
    const int32_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    // The fixture's version "1.3" split by hand; the two must be changed together, as must the
    // country and the assignments below.
    const int32_t major = 1, minor = 3;
    const int64_t timeOfDay = f.now.get_Ticks() % 864000000000LL;
    const std::u16string country = u"us";
    const std::pair<int32_t, int32_t> assigned[] = {{1, 2}, {2, 5}};
    for (auto _ : state)
    {
        int32_t met = 0;
        for (const Plain& p : f.plain)
        {
            // With version 1.3, lower bounds from 1.0 to 1.3 pass and 1.4 fails. Record 1 passes
            // every test: bound 1.1, 384 MB, "US", 7:00 to 15:00, and segment 1 with value 2
            // allowed.
            bool ok = (major > 1 || (major == 1 && minor >= p.minMinor)) && major <= 2;
            ok = ok && memory >= p.minMemory;
            ok = ok && SameIgnoringCase(p.country, country);
            // Both ends are inclusive. Windows starting at 16:00 or 17:00 end at or after
            // midnight, so their end is the smaller number and the test is false; noon lies
            // outside them in any case.
            ok = ok && p.startTime <= timeOfDay && timeOfDay <= p.endTime;
            bool segment = false;
            // One matching assignment is enough. Once it is found, the short circuit skips the
            // remaining searches.
            for (const auto& [key, value] : assigned)
                segment = segment || (key == p.segmentKey && std::find(p.segmentValues.begin(), p.segmentValues.end(),
                                                                       value) != p.segmentValues.end());
            // The conditional binds last, so this adds 1 only when both ok and segment hold.
            met += ok && segment ? 1 : 0;
        }
        benchmark::DoNotOptimize(met);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(Targeting_Reference100k)->Unit(benchmark::kMillisecond);

// The same tests inlined over the records' own fields (no calls, the same
// objects read, the device's memory read once): what the record layout
// costs apart from the calls.
bool InRange(VersionRange* range, int32_t major, int32_t minor)
{
    // Each version must have at least four components, since the next lines may index up to 3.
    System::Array<int32_t>* low = range->minimum->components;
    System::Array<int32_t>* high = range->maximum->components;
    // A bound with no positive component counts as unset and lets every version through, which is
    // how the empty OS and engine ranges pass. Only major and minor are then compared: 1.3 against
    // 1.2 to 2.0 passes as 3 >= 2 and 1 < 2.
    const bool lowSet = (*low)[0] > 0 || (*low)[1] > 0 || (*low)[2] > 0 || (*low)[3] > 0;
    const bool highSet = (*high)[0] > 0 || (*high)[1] > 0 || (*high)[2] > 0 || (*high)[3] > 0;
    const bool aboveLow = !lowSet || major > (*low)[0] || (major == (*low)[0] && minor >= (*low)[1]);
    const bool belowHigh = !highSet || major < (*high)[0] || (major == (*high)[0] && minor <= (*high)[1]);
    return aboveLow && belowHigh;
}

void Targeting_FieldsReference100k(benchmark::State& state)
{
    EnsureRuntime();
    Fixture& f = Data();
    const int32_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    const int64_t timeOfDay = f.now.get_Ticks() % 864000000000LL;
    for (auto _ : state)
    {
        int32_t met = 0;
        for (TargetingRequirement* r : *f.requirements)
        {
            // Unlike the Plain copies, the values are reached through several objects per record,
            // so this loop also pays for following those pointers.
            DeviceRequirement* d = r->Device;
            // Every test the record makes: the unset OS and engine ranges and
            // model lists, both memory bounds, both locale lists.
            bool ok = InRange(d->AppVersions, 1, 3) && InRange(d->OsVersions, 9, 3) &&
                      InRange(d->EngineVersions, 5, 0) && d->IncludeDevices->get_Count() == 0 &&
                      d->ExcludeDevices->get_Count() == 0 && (d->MinMemoryMB == -1 || memory >= d->MinMemoryMB) &&
                      (d->MaxMemoryMB == -1 || memory <= d->MaxMemoryMB);
            // Relies on JsonOf giving every record exactly one include entry; a longer list would
            // need a loop here.
            LocaleInfo* pattern = (*r->Locale->Include)[0];
            // A code that is empty on either side matches anything, so an include entry constrains
            // only the codes it names. "US" and "us" are equal under the case-insensitive
            // comparison.
            auto same = [](String* a, String* b)
            {
                return String::IsNullOrEmpty(a) || String::IsNullOrEmpty(b) ||
                       String::Equals(a, b, System::StringComparison::OrdinalIgnoreCase);
            };
            ok = ok && same(pattern->code1, f.locale->code1) && same(pattern->code2, f.locale->code2) &&
                 same(pattern->code3, f.locale->code3) && r->Locale->Exclude->get_Count() == 0;
            // The remainders are taken anew for each record inside the timed loop, whereas Plain
            // stores them ready-made.
            const int64_t start = r->Schedule->Start.get_Ticks() % 864000000000LL;
            const int64_t end = r->Schedule->End.get_Ticks() % 864000000000LL;
            ok = ok && start <= timeOfDay && timeOfDay <= end;
            bool segment = false;
            for (const auto& assignment : *f.assignments)
            {
                SegmentFilter::Values* allowed = nullptr;
                // The lookup must succeed before allowed is used; for a key the record does not
                // have, the && stops before the null pointer is reached.
                segment = segment || (r->Segment->Segments->TryGetValue(assignment.Key, allowed) &&
                                      allowed->Contains(assignment.Value));
            }
            met += ok && segment ? 1 : 0;
        }
        benchmark::DoNotOptimize(met);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(Targeting_FieldsReference100k)->Unit(benchmark::kMillisecond);

} // namespace
