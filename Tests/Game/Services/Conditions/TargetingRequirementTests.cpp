/*
 * Checks the requirements that decide whether a device, locale, moment and set of segment
 * assignments are targeted, first one by one and then joined in a TargetingRequirement. Each test
 * builds its object from JSON text, asks it about chosen inputs and often writes it out and reads
 * it back. The device side comes from process-wide fakes: the fake scene gives platform and model,
 * and a settable number gives the memory. The fixture sets these before each test, and a test
 * changes them between its checks, so the order of lines inside a test matters.
 */
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Device.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

namespace
{

using namespace Dravik;
using System::DateTime;
using System::String;

String* S(const char* text)
{
    return String::New(text);
}

VersionNumber* V(const char* text)
{
    return zelkor::New<VersionNumber>(S(text));
}

// Country goes to code1, language to code2 and the identifier to code3. The filters below match
// the first two under the JSON keys "Cc" and "La".
LocaleInfo* Locale(const char* country, const char* language, const char* id)
{
    auto* locale = zelkor::New<LocaleInfo>();
    locale->code1 = S(country);
    locale->code2 = S(language);
    locale->code3 = S(id);
    return locale;
}

// Each pair is a segment key, as found under "sg" in a filter, and the number assigned for it.
SegmentFilter::Assignments* Assign(std::initializer_list<std::pair<int32_t, int32_t>> pairs)
{
    auto* assignments = zelkor::New<SegmentFilter::Assignments>();
    for (const auto& [key, value] : pairs)
        assignments->set_Item(key, value);
    return assignments;
}

class TargetingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // Gives the memory tests a known device: 1024 MB is above the 512 MB minimum they use.
        OSDeviceSetPhysicalMemoryMB(1024);
    }
    // These settings belong to the process and not to the fixture, so they would otherwise carry
    // over into later tests.
    void TearDown() override
    {
        OSDeviceSetPhysicalMemoryMB(0);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
};

TEST_F(TargetingTest, ANewOrUnreadableDeviceRequirementIsMetByEveryDevice)
{
    // Empty text, cut-off text, an empty object and members of the wrong type all have to leave
    // the defaults: -1 for memory, no version range and empty lists.
    for (const char* text : {"", "{", "{}", "{\"mn\": \"lots\", \"id\": 4, \"av\": 12}"})
    {
        auto* requirement = zelkor::New<DeviceRequirement>(S(text));
        EXPECT_EQ(requirement->MinMemoryMB, -1) << text;
        EXPECT_EQ(requirement->MaxMemoryMB, -1) << text;
        EXPECT_FALSE(requirement->AppVersions->IsValid()) << text;
        EXPECT_EQ(requirement->IncludeDevices->get_Count(), 0) << text;
        // No app version is passed, which is accepted only because no version range is set.
        EXPECT_TRUE(requirement->IsMet(nullptr)) << text;
    }
}

TEST_F(TargetingTest, DeviceListsIncludeAndExcludeOnlyOnTheDevicePlatform)
{
    auto* requirement = zelkor::New<DeviceRequirement>(S("{\"id\": [\"iPhone6\"], \"xd\": [\"iPhone5S\"]}"));
    struct Case
    {
        // Raw numbers as the fake scene holds them. Platform 8 is the one on which model names are
        // compared; 11 stands for any run off the device.
        int32_t platform;
        int32_t generation;
        bool met;
    };
    const Case cases[] = {
        {8, 21, true},  // iPhone6: included
        {8, 18, false}, // iPhone5S: excluded
        {8, 19, false}, // iPadAir1: not included, though not excluded
        {11, 19, true}, // off the device there is no model name
    };
    for (const Case& c : cases)
    {
        fakescene::Get().platform = c.platform;
        fakescene::Get().generation = c.generation;
        EXPECT_EQ(requirement->DeviceOk(), c.met) << c.platform << " " << c.generation;
        // The other parts of this requirement are open, so the whole must give the same answer as
        // the device check alone.
        EXPECT_EQ(requirement->IsMet(nullptr), c.met) << c.platform << " " << c.generation;
    }
}

TEST_F(TargetingTest, MemoryAndVersionBoundsAreInclusiveAndMinusOneIsOpen)
{
    auto* memory = zelkor::New<DeviceRequirement>(S("{\"mn\": 512, \"mx\": -1}"));
    EXPECT_TRUE(memory->MemoryOk());
    OSDeviceSetPhysicalMemoryMB(511);
    EXPECT_FALSE(memory->MemoryOk());
    OSDeviceSetPhysicalMemoryMB(512);
    EXPECT_TRUE(memory->IsMet(nullptr));
    // The device still reports 512 MB from the lines above, so this cap is met exactly; 513 is the
    // first size over it.
    auto* capped = zelkor::New<DeviceRequirement>(S("{\"mx\": 512}"));
    EXPECT_TRUE(capped->MemoryOk());
    OSDeviceSetPhysicalMemoryMB(513);
    EXPECT_FALSE(capped->MemoryOk());

    // The text is lowest:highest. 1.4.1 comes after 1.4 and 1.1.9 before 1.2, so both fall outside
    // although the range includes its ends.
    auto* app = zelkor::New<DeviceRequirement>(S("{\"av\": \"1.2:1.4\"}"));
    EXPECT_TRUE(app->AppVersionOk(V("1.2")));
    EXPECT_TRUE(app->AppVersionOk(V("1.4")));
    EXPECT_FALSE(app->AppVersionOk(V("1.4.1")));
    EXPECT_FALSE(app->AppVersionOk(V("1.1.9")));
    EXPECT_FALSE(app->AppVersionOk(nullptr)) << "a set range needs a version";
    EXPECT_TRUE(zelkor::New<DeviceRequirement>()->AppVersionOk(nullptr));

    // The fake device runs 9.3.1.
    EXPECT_TRUE(zelkor::New<DeviceRequirement>(S("{\"ov\": \"9.0:\"}"))->OsVersionOk());
    EXPECT_FALSE(zelkor::New<DeviceRequirement>(S("{\"ov\": \"10.0:\"}"))->OsVersionOk());
    // An empty side is open. 9.3.1 is already above 9.3, because the third number counts too.
    EXPECT_FALSE(zelkor::New<DeviceRequirement>(S("{\"ov\": \":9.3\"}"))->OsVersionOk());
    EXPECT_TRUE(zelkor::New<DeviceRequirement>(S("{\"ev\": \"1.0:\"}"))->EngineVersionOk());
    EXPECT_FALSE(zelkor::New<DeviceRequirement>(S("{\"ev\": \":1.0\"}"))->EngineVersionOk());
}

TEST_F(TargetingTest, DeviceRequirementWritesOnlyWhatIsSetAndReadsItBack)
{
    auto* written = zelkor::New<DeviceRequirement>(
        S("{\"av\": \"1.2:1.4\", \"id\": [\"iPhone6\"], \"xd\": [], \"mn\": 256, \"mx\": 2048}"));
    JsonObject* json = written->ToJson();
    EXPECT_TRUE(json->ContainsKey(DeviceRequirement::AppVersionsKey()));
    EXPECT_FALSE(json->ContainsKey(DeviceRequirement::OsVersionsKey()));
    // The list was present in the source but empty, and an empty list is not written.
    EXPECT_FALSE(json->ContainsKey(DeviceRequirement::ExcludeDevicesKey()));
    auto* read = zelkor::New<DeviceRequirement>(Json::Serialize(json, false));
    EXPECT_EQ(read->AppVersions->ToString()->ToUtf8(), written->AppVersions->ToString()->ToUtf8());
    ASSERT_EQ(read->IncludeDevices->get_Count(), 1);
    EXPECT_EQ((*read->IncludeDevices)[0]->ToUtf8(), "iPhone6");
    EXPECT_EQ(read->MinMemoryMB, 256);
    EXPECT_EQ(read->MaxMemoryMB, 2048);
    // A requirement with nothing set writes an empty object, not its defaults.
    EXPECT_EQ(zelkor::New<DeviceRequirement>()->ToJson()->Count(), 0);
}

TEST_F(TargetingTest, LocaleFilterIncludesThenExcludes)
{
    // The include list's key is the schedule's floating key.
    EXPECT_TRUE(String::Equals(LocaleFilter::IncludeKey(), ScheduleCondition::FloatingKey()));
    auto* filter =
        zelkor::New<LocaleFilter>(S("{\"i\": [{\"Cc\": \"US\"}, {\"Cc\": \"GB\"}], \"x\": [{\"La\": \"es\"}]}"));
    ASSERT_EQ(filter->Include->get_Count(), 2);
    struct Case
    {
        LocaleInfo* locale;
        bool loose;
        bool exact;
    };
    // A loose match compares only the texts filled in on both sides and ignores case, so "us"
    // meets "US". An exact match also wants the missing ones to agree, and so the pattern with
    // only a country fails against a full locale. The Spanish row is included by its country and
    // then excluded by its language. A missing locale passes either way.
    const Case cases[] = {
        {Locale("US", "en", "en_US"), true, false},
        {Locale("us", "en", ""), true, false},
        {Locale("US", "es", "es_US"), false, false},
        {Locale("FR", "fr", "fr_FR"), false, false},
        {Locale("", "", ""), false, false}, // empty texts match every loose pattern, the exclusion too
        {nullptr, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(filter->Matches(c.locale, false), c.loose);
        EXPECT_EQ(filter->Matches(c.locale, true), c.exact);
    }
    // Without an include list there is nothing to be missing from, so even an exact match passes.
    EXPECT_TRUE(zelkor::New<LocaleFilter>()->Matches(Locale("FR", "fr", "fr_FR"), true));
    auto* read = zelkor::New<LocaleFilter>(Json::Serialize(filter->ToJson(), false));
    EXPECT_EQ(read->Include->get_Count(), 2);
    EXPECT_EQ(read->Exclude->get_Count(), 1);
}

TEST_F(TargetingTest, SegmentFilterSkipsBadMembersAndNeedsOneAllowedAssignment)
{
    // An empty list of values and a key that is not a number are both dropped. The filter is left
    // with no segments and then matches nobody, unlike an empty locale filter, which lets
    // everybody through.
    auto* bad = zelkor::New<SegmentFilter>(S("{\"sg\": {\"7\": [], \"x\": [1]}}"));
    EXPECT_EQ(bad->Segments->Count(), 0);
    EXPECT_FALSE(bad->Matches(Assign({{7, 0}, {1, 1}})));
    EXPECT_EQ(bad->ToJson()->Count(), 0);

    // 99999999999 does not fit a 32-bit key, so that member is dropped, while the negative key
    // stays.
    auto* filter = zelkor::New<SegmentFilter>(S("{\"sg\": {\"3\": [1, 2], \"-4\": [9], \"99999999999\": [1]}}"));
    EXPECT_EQ(filter->Segments->Count(), 2);
    EXPECT_TRUE(filter->Matches(Assign({{3, 2}})));
    // One allowed pair is enough: 5 is unknown to the filter, but 9 is allowed for -4.
    EXPECT_TRUE(filter->Matches(Assign({{5, 1}, {-4, 9}})));
    // A value counts only under its own key: 9 is allowed for -4, not for 3 or 4.
    EXPECT_FALSE(filter->Matches(Assign({{3, 9}, {4, 9}})));
    EXPECT_FALSE(filter->Matches(nullptr));
    auto* read = zelkor::New<SegmentFilter>(Json::Serialize(filter->ToJson(), false));
    EXPECT_TRUE(read->Matches(Assign({{-4, 9}})));
    EXPECT_EQ(read->Segments->Count(), 2);
}

TEST_F(TargetingTest, ATargetingRequirementTestsOnlyTheMembersItsJsonCarried)
{
    // The parts exist with their defaults even when the JSON has none. The Has flags, not null
    // checks, tell whether a part is tested.
    auto* none = zelkor::New<TargetingRequirement>(S(""));
    EXPECT_FALSE(none->HasAny());
    EXPECT_EQ(none->Schedule->Kind, ConditionKind::AbsoluteWindow);
    EXPECT_EQ(none->Device->MinMemoryMB, -1);
    EXPECT_TRUE(none->IsMet(nullptr, nullptr, DateTime::MinValue(), nullptr));

    const DateTime now = DateTime::Make(2027, 1, 6, 12, 0, 0);
    auto* requirement = zelkor::New<TargetingRequirement>(
        S("{\"d\": {\"mn\": 512}, \"l\": {\"x\": [{\"Cc\": \"FR\"}]}, \"c\": {\"k\": 0, \"s\": 0, \"e\": 0},"
          " \"g\": \"not an object\"}"));
    EXPECT_TRUE(requirement->HasDevice);
    EXPECT_TRUE(requirement->HasLocale);
    EXPECT_TRUE(requirement->HasSchedule);
    EXPECT_FALSE(requirement->HasSegment);
    // The schedule is 00:00 to 00:00 every day (both bounds at the epoch).
    EXPECT_FALSE(requirement->IsMet(nullptr, Locale("US", "en", ""), now, nullptr));
    // An unset moment always passes the schedule, which takes it out of play here. Only the
    // locale, and after it the memory, can decide the next answers.
    EXPECT_TRUE(requirement->IsMet(nullptr, Locale("US", "en", ""), DateTime::MinValue(), nullptr));
    EXPECT_FALSE(requirement->IsMet(nullptr, Locale("FR", "fr", ""), DateTime::MinValue(), nullptr));
    OSDeviceSetPhysicalMemoryMB(256);
    EXPECT_FALSE(requirement->IsMet(nullptr, Locale("US", "en", ""), DateTime::MinValue(), nullptr));

    auto* segment = zelkor::New<TargetingRequirement>(S("{\"g\": {\"sg\": {\"1\": [5]}}}"));
    EXPECT_TRUE(segment->IsMet(nullptr, nullptr, now, Assign({{1, 5}})));
    EXPECT_FALSE(segment->IsMet(nullptr, nullptr, now, Assign({{1, 6}})));
    EXPECT_FALSE(segment->IsMet(nullptr, nullptr, now, nullptr));

    // An empty member still takes part after a round trip.
    auto* empty = zelkor::New<TargetingRequirement>(S("{\"d\": {}}"));
    // An empty part has to be written as an empty object, since its flag is set again only if the
    // key is there.
    auto* read = zelkor::New<TargetingRequirement>(Json::Serialize(empty->ToJson(), false));
    EXPECT_TRUE(read->HasDevice);
    EXPECT_FALSE(read->HasLocale || read->HasSchedule || read->HasSegment);
}

} // namespace
