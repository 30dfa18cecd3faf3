// The sampling and cooldown records: bucket ranges checked against the
// current sampling record, group lookup, the timed rule's window and the
// rule factory.
#include "Game/Settings/Support/SamplingRecords.h"

#include "Game/Data/Analytics/SamplingHolder.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <set>
#include <string>

namespace
{

using namespace Quenmoor;
using System::String;
// Checks how range texts such as "10-19" become the buckets of a group, how an event record finds
// the group that owns a bucket, and how the device is placed in one. The fixture puts a default
// SamplingConfig into SamplingHolder before each test, because groups check their ranges against
// that shared static state as they take their texts. The cooldown rules are tested apart from it,
// with a fixed clock for the timed window. The last test joins the parts: config, recomputed
// device bucket, event record and device group.
template <class T> using List = System::Collections::Generic::List<T>;

class SamplingRecordsTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SamplingHolder::ResetForTests();
        // Has to come before a group is built: without a config its ranges are refused. The
        // default range is 0 to 100, so "0-100" expands to 101 buckets and "5-101" is refused.
        SamplingHolder::SetConfig(zelkor::New<SamplingConfig>());
    }
    void TearDown() override
    {
        SamplingHolder::ResetForTests();
        // Takes off the fixed clock that the timed rule's test installs, so later tests do not run
        // at its frozen time.
        System::DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    static BucketRangeGroup* GroupOf(int32_t id, std::initializer_list<const char*> rangeTexts)
    {
        auto* group = zelkor::New<BucketRangeGroup>();
        group->groupId = id;
        auto* list = List<String*>::New();
        for (const char* rangeText : rangeTexts)
            list->Add(String::New(rangeText));
        group->SetRangeTexts(list);
        return group;
    }
};

TEST_F(SamplingRecordsTest, RangeTextsAddTheirBucketsAndEachRejectedRangeLogsOneError)
{
    struct Case
    {
        const char* rangeText;
        int32_t buckets;
        size_t errors;
    };
    // Both ends count, so "10-19" gives 10 buckets. The reversed "19-10" adds nothing and logs
    // nothing, while "0-0" and "100-100" are errors although "0" and "100" alone are accepted.
    const Case cases[] = {
        {"10-19", 10, 0}, {"19-10", 0, 0}, {"100", 1, 0},     {"0", 1, 0},   {"100-100", 0, 1},
        {"0-0", 0, 1},    {"5-101", 0, 1}, {"ab", 0, 1},      {"1-x", 0, 1}, {"1-2-3", 0, 1},
        {"101", 0, 1},    {"", 0, 1},      {"0-100", 101, 0},
    };
    for (const Case& c : cases)
    {
        // Reading the error lines also empties them, so this call drops what was logged before and
        // the count below belongs to one range.
        ErrorLines();
        BucketRangeGroup* group = GroupOf(1, {c.rangeText});
        EXPECT_EQ(group->buckets->get_Count(), c.buckets) << c.rangeText;
        EXPECT_EQ(ErrorLines().size(), c.errors) << c.rangeText;
    }
    BucketRangeGroup* group = GroupOf(1, {"10-19"});
    EXPECT_TRUE(group->HasBucket(10));
    EXPECT_TRUE(group->HasBucket(19));
    EXPECT_FALSE(group->HasBucket(20));
}

TEST_F(SamplingRecordsTest, ARejectedRangeLeavesTheOtherRangesOfTheGroupExpanded)
{
    BucketRangeGroup* group = GroupOf(1, {"1-2", "x-y", "7"});
    EXPECT_EQ(group->buckets->get_Count(), 3);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(SamplingRecordsTest, WithoutASamplingRecordNoBucketIsAdded)
{
    SamplingHolder::ResetForTests();
    BucketRangeGroup* group = GroupOf(1, {"1-5"});
    EXPECT_EQ(group->buckets->get_Count(), 0);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(SamplingRecordsTest, GroupOfGivesMinusOneForAnUnownedBucketAndTheFirstGroupForASharedOne)
{
    auto* sampling = zelkor::New<EventSampling>();
    sampling->groups->Add(GroupOf(4, {"10-19"}));
    // Buckets 15 to 19 lie in both groups; the group added first wins there.
    sampling->groups->Add(GroupOf(9, {"15-30"}));
    EXPECT_EQ(sampling->GroupOf(50), -1);
    EXPECT_EQ(sampling->GroupOf(16), 4);
    EXPECT_EQ(sampling->GroupOf(25), 9);
    EXPECT_TRUE(sampling->IsInGroup(16, 4));
    // Bucket 16 lies in 15-30 too, yet IsInGroup follows the owner that GroupOf gives, which is
    // group 4.
    EXPECT_FALSE(sampling->IsInGroup(16, 9));
    EXPECT_FALSE(sampling->HasBucket(50));
    EXPECT_EQ(sampling->FindGroup(9), sampling->groups->get_Item(1));
    EXPECT_EQ(sampling->FindGroup(3), nullptr);
}

TEST_F(SamplingRecordsTest, AnEventSamplingReadsBackWhatItWrites)
{
    auto* sampling = zelkor::New<EventSampling>(ZSTR(
        R"({"id": 7, "enabled": true, "name": "runs", "groups": [{"id": 2, "name": "a", "ranges": ["1-3", "9"]}]})"));
    EXPECT_EQ(sampling->recordId, 7);
    EXPECT_TRUE(sampling->enabled);
    ASSERT_EQ(sampling->groups->get_Count(), 1);
    EXPECT_EQ(sampling->groups->get_Item(0)->buckets->get_Count(), 4);
    auto* copy = zelkor::New<EventSampling>(Dravik::Json::SerializeObject(sampling));
    EXPECT_EQ(copy->recordId, 7);
    EXPECT_EQ(copy->GroupOf(9), 2);
}

TEST_F(SamplingRecordsTest, ASamplingRecordWritesOnlyWhatDiffersFromItsDefaults)
{
    EXPECT_EQ(zelkor::New<SamplingConfig>()->ToDictionary()->Count(), 0);
    auto* config = zelkor::New<SamplingConfig>(ZSTR(R"({"enabled": true, "max": 50})"));
    EXPECT_TRUE(config->enabled);
    EXPECT_EQ(config->bucketMin, 0);
    EXPECT_EQ(config->bucketMax, 50);
    // The enabled flag and the maximum are written; the lower bound still has its default 0 and is
    // left out.
    EXPECT_EQ(config->ToDictionary()->Count(), 2);
}

TEST_F(SamplingRecordsTest, ATimedRuleStampedAtTForSixtyRunsAtFiftyNineAndNotAtSixty)
{
    fixedclock::Install();
    // Ticks count from the DateTime origin, so the Unix epoch's ticks are added; Stamp then stores
    // whole Unix seconds, 1'700'000'000 here.
    const int64_t t = System::DateTime::kUnixEpochTicks + 1'700'000'000LL * System::TimeSpan::kTicksPerSecond;
    fixedclock::Ticks() = t;
    auto* rule = zelkor::New<TimedCooldownRule>(60);
    EXPECT_FALSE(rule->IsRunning());
    rule->Stamp();
    EXPECT_EQ(rule->startStamp, 1'700'000'000);
    // The rule runs while the elapsed time is below the duration: 59 < 60 runs, 60 does not.
    fixedclock::Ticks() = t + 59 * System::TimeSpan::kTicksPerSecond;
    EXPECT_TRUE(rule->IsRunning());
    fixedclock::Ticks() = t + 60 * System::TimeSpan::kTicksPerSecond;
    EXPECT_FALSE(rule->IsRunning());
    rule->Clear();
    EXPECT_FALSE(rule->IsConfigured());
}

TEST_F(SamplingRecordsTest, CreateGivesATimedRuleForKindOneAndANeverRunningPlainRuleOtherwise)
{
    auto* timed = Dravik::JsonObject::New();
    timed->Add(CooldownRule::KindKey(), zelkor::Box(CooldownKind::Timed));
    timed->Add(CooldownRule::DurationKey(), zelkor::Box(int32_t{3600}));
    timed->Add(CooldownRule::StampKey(), zelkor::Box(int32_t{2'000'000'000}));
    CooldownRule* rule = CooldownRule::Create(timed);
    EXPECT_NE(zelkor::As<TimedCooldownRule>(rule), nullptr);
    EXPECT_EQ(rule->duration, 3600);

    auto* plain = Dravik::JsonObject::New();
    // The kind is given as text here and as a boxed enum above. Duration and stamp are the same in
    // both, so only the kind can account for the different results.
    plain->Add(CooldownRule::KindKey(), ZSTR("Plain"));
    plain->Add(CooldownRule::DurationKey(), zelkor::Box(int32_t{3600}));
    plain->Add(CooldownRule::StampKey(), zelkor::Box(int32_t{2'000'000'000}));
    CooldownRule* other = CooldownRule::Create(plain);
    EXPECT_EQ(zelkor::As<TimedCooldownRule>(other), nullptr);
    EXPECT_TRUE(other->IsConfigured());
    EXPECT_FALSE(other->IsRunning());
    other->Stamp();
    // Stamp does not start a plain rule: the start reads -1, not the 2'000'000'000 given in the
    // dictionary.
    EXPECT_EQ(other->startStamp, -1);
    // The written form reads back to the same kind.
    EXPECT_NE(zelkor::As<TimedCooldownRule>(CooldownRule::Create(rule->ToDictionary())), nullptr);
}

} // namespace

namespace
{

// Recomputing places the device in a bucket of the record's range, the same
// one for the same identifier, and the device's group is the group that
// owns that bucket; a disabled record or a range without buckets stops
// sampling.
TEST_F(SamplingRecordsTest, RecomputingPlacesTheDeviceInABucketOfTheRangeAndItsGroupOwnsIt)
{
    String* device = OrvexEngine::SystemInfo::get_deviceUniqueIdentifier();
    struct Case
    {
        bool enabled;
        int32_t bucketMin, bucketMax;
        bool active;
    };
    // The range 7..7 leaves one possible bucket, and 10..9 has none, which stops sampling although
    // the record is enabled.
    for (const Case& c : {Case{true, 0, 100, true}, Case{true, 7, 7, true}, Case{true, 40, 60, true},
                          Case{false, 0, 100, false}, Case{true, 10, 9, false}})
    {
        auto* config = zelkor::New<SamplingConfig>();
        config->enabled = c.enabled;
        config->bucketMin = c.bucketMin;
        config->bucketMax = c.bucketMax;
        SamplingHolder::SetConfig(config);
        SamplingHolder::RecomputeSampling();
        EXPECT_EQ(SamplingHolder::active, c.active) << c.bucketMin << ".." << c.bucketMax;
        if (!c.active)
        {
            EXPECT_EQ(SamplingHolder::deviceBucket, -1);
            continue;
        }
        EXPECT_GE(SamplingHolder::deviceBucket, c.bucketMin);
        EXPECT_LE(SamplingHolder::deviceBucket, c.bucketMax);
        EXPECT_EQ(SamplingHolder::deviceBucket, SamplingHolder::BucketFor(device, c.bucketMin, c.bucketMax));
    }
    // Identifiers spread over the range rather than all landing on one bucket.
    std::set<int32_t> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(SamplingHolder::BucketFor(String::New(("device-" + std::to_string(i)).c_str()), 0, 100));
    // 50 identifiers spread evenly over 101 buckets would hit about 40 different ones, so asking
    // for more than 20 leaves room for chance; a constant result would give 1.
    EXPECT_GT(seen.size(), 20u);

    auto* config = zelkor::New<SamplingConfig>();
    // The loop ended with sampling stopped by 10..9, so a config with the default range is
    // installed and recomputed before the bucket is read.
    config->enabled = true;
    SamplingHolder::SetConfig(config);
    SamplingHolder::RecomputeSampling();
    const int32_t bucket = SamplingHolder::deviceBucket;
    auto* record = zelkor::New<EventSampling>();
    record->recordId = 4;
    // The first group gets a bucket that is not the device's: "0" when the device has, say, 42,
    // and "1" when it has 0. Group 2 is then the only owner.
    record->groups->Add(GroupOf(1, {bucket > 0 ? "0" : "1"}));
    const std::string own = std::to_string(bucket);
    record->groups->Add(GroupOf(2, {own.c_str()}));
    SamplingHolder::ReplaceEventRecord(record);
    EXPECT_EQ(SamplingHolder::DeviceGroupOf(4), 2);
    EXPECT_EQ(SamplingHolder::DeviceGroupOf(5), -1);
}

} // namespace
