// The profile's activity logs: intervals between events, newest first and
// capped; their JSON form, which leaves empty logs out; and a damaged save
// clamped on reading.
#include "Game/Data/Stats/ActivityLog.h"

#include "Game/Services/Core/JsonDict.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::ActivityLog;
using Quenmoor::EventIntervalLog;
using System::DateTime;
using System::String;
using System::TimeSpan;

// Tests here read time through a fixed clock whose ticks they move by hand, so an interval is an
// exact number and no test waits. A log is then checked in two ways: by its fields, or by the JSON
// text it writes.
class ActivityLogTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The ticks are set before the clock goes in, so every test starts at noon on 1 June 2026
        // whatever an earlier test left in them.
        fixedclock::Ticks() = DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
        fixedclock::Install();
    }
    void TearDown() override
    {
        // The clock is process-wide, so it is taken out here; otherwise the next test would read
        // this one's time.
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // A negative argument sets the clock back, which one test relies on.
    static void Advance(int64_t seconds) { fixedclock::Ticks() += seconds * TimeSpan::kTicksPerSecond; }
    static std::vector<int32_t> Intervals(EventIntervalLog* log)
    {
        std::vector<int32_t> values;
        for (int32_t seconds : *log->intervals)
            values.push_back(seconds);
        return values;
    }
    static std::string Written(Dravik::IJsonSerializable* record)
    {
        return Json::Serialize(record->ToDictionary(), false)->ToUtf8();
    }
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
};

TEST_F(ActivityLogTest, EventsKeepTheirIntervalsNewestFirstUpToTheMaximum)
{
    auto* log = zelkor::New<EventIntervalLog>();
    // -1 stands for "no event yet", which keeps it apart from 0, an event in this same second.
    EXPECT_EQ(log->SecondsSinceLast(), -1);
    log->RecordNow();
    EXPECT_EQ(log->count, 1);
    // The first event has nothing before it, yet it still enters an interval of 0, so the list and
    // the count start level.
    EXPECT_EQ(Intervals(log), (std::vector<int32_t>{0}));
    Advance(90);
    log->RecordNow();
    EXPECT_EQ(Intervals(log), (std::vector<int32_t>{90, 0}));
    Advance(30);
    // Asking for the elapsed seconds records nothing: these 30 seconds run on, and the next event,
    // 3 seconds later, gets 33.
    EXPECT_EQ(log->SecondsSinceLast(), 30);

    // Twelve events in all: the ten newest intervals remain.
    for (int32_t i = 3; i <= 12; ++i)
    {
        Advance(i);
        log->RecordNow();
    }
    // The count goes on past the cap: 2 events before the loop and 10 in it make 12, while the
    // list has dropped its two oldest intervals, 90 and 0.
    EXPECT_EQ(log->count, 12);
    EXPECT_EQ(Intervals(log), (std::vector<int32_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 33}));

    // A clock set back gives no negative interval.
    Advance(-3600);
    // The last event now lies an hour ahead of the clock. The interval becomes 0 and the last time
    // moves back too, which is why the event 5 seconds later measures 5 and not 0 again.
    log->RecordNow();
    EXPECT_EQ(Intervals(log).front(), 0);

    // A maximum of 1 only replaces the newest.
    log->maxEntries = 1;
    Advance(5);
    log->RecordNow();
    EXPECT_EQ(Intervals(log).front(), 5);
    // Lowering the maximum does not shorten a list that is already longer; the nine older
    // intervals stay.
    EXPECT_EQ(log->intervals->get_Count(), 10);
}

TEST_F(ActivityLogTest, RecordingByKindAddsAmountsOnlyToTheFirstAndIgnoresOtherKinds)
{
    auto* activity = zelkor::New<ActivityLog>();
    EXPECT_EQ(activity->Record(0, 100), 100);
    EXPECT_EQ(activity->RecordFirst(50), 150);
    activity->RecordSecond();
    EXPECT_EQ(activity->Record(2, 7), 0);
    // The whole written form is compared, so a change to any saved field by an unknown kind would
    // show.
    const std::string before = Written(activity);
    EXPECT_EQ(activity->Record(5, 100), 0);
    EXPECT_EQ(activity->Record(-1, 100), 0);
    EXPECT_EQ(Written(activity), before);
    // Kind 0 and RecordFirst feed the same log, hence two events; the 7 given with kind 2 counted
    // as an event of the third log but never reached the total of 150.
    EXPECT_EQ(activity->GetFirstCount(), 2);
    EXPECT_EQ(activity->GetSecondCount(), 1);
    EXPECT_EQ(activity->GetThirdCount(), 1);
    EXPECT_EQ(activity->total, 150);
}

TEST_F(ActivityLogTest, EmptyLogsWriteNothingAndAWrittenLogReadsBackTheSame)
{
    EXPECT_EQ(Written(zelkor::New<EventIntervalLog>()), "{}");
    auto* activity = zelkor::New<ActivityLog>();
    EXPECT_EQ(Written(activity), "{}");

    activity->RecordFirst(3);
    Advance(40);
    activity->RecordFirst(4);
    activity->third->maxEntries = 4;
    activity->RecordThird();
    const std::string written = Written(activity);
    EXPECT_EQ(written.find("\"second\""), std::string::npos) << written;

    auto* read = zelkor::New<ActivityLog>();
    // The second log is absent from the text, so not all three were read.
    EXPECT_FALSE(read->FromDictionary(Parsed(written)));
    // False from FromDictionary does not mean that nothing was taken: the logs that were present
    // are read in full.
    EXPECT_EQ(Written(read), written);
    EXPECT_EQ(read->first->lastTime, activity->first->lastTime);
    EXPECT_EQ(read->SecondsSinceFirst(), 0);

    activity->RecordSecond();
    EXPECT_TRUE(read->FromDictionary(Parsed(Written(activity))));
}

TEST_F(ActivityLogTest, ADamagedSaveIsClampedAndKeepsEverythingElse)
{
    // Each case pairs a saved text with the fields expected after reading it.
    struct Case
    {
        const char* text;
        int32_t count;
        int32_t maxEntries;
        std::vector<int32_t> intervals;
    };
    // Bad elements are replaced in place, not dropped, so the others keep their positions: -3 and
    // "x" become 0, and 99999999999 becomes the largest int32. A maximum of -1 is kept as it is
    // but works as 1, leaving only the 9.
    const Case cases[] = {
        {R"({"count":-4,"intervals":[5,-3,7]})", 0, 10, {5, 0, 7}},
        {R"({"count":3,"max":2,"intervals":[1,2,3,4]})", 3, 2, {1, 2}},
        {R"({"count":2,"max":-1,"intervals":[9,8]})", 2, -1, {9}},
        {R"({"count":1,"intervals":[99999999999,"x",4]})", 1, 10, {2147483647, 0, 4}},
        {R"({"count":"many","time":"yesterday","intervals":{}})", 0, 10, {}},
        {R"({"time":1e300})", 0, 10, {}},
    };
    for (const Case& c : cases)
    {
        auto* log = zelkor::New<EventIntervalLog>();
        EXPECT_TRUE(log->FromDictionary(Parsed(c.text))) << c.text;
        EXPECT_EQ(log->count, c.count) << c.text;
        EXPECT_EQ(log->maxEntries, c.maxEntries) << c.text;
        EXPECT_EQ(Intervals(log), c.intervals) << c.text;
        // No text here holds a usable time, so the log reads as having no last event even where
        // its count is above 0.
        EXPECT_EQ(log->SecondsSinceLast(), -1) << c.text;
        // Recording over what was read keeps within the cap.
        log->RecordNow();
        EXPECT_LE(log->intervals->get_Count(), std::max(1, c.maxEntries)) << c.text;
    }
}

TEST_F(ActivityLogTest, SecondsThatDoNotFitGiveTheFallback)
{
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(EventIntervalLog::SafeToInt(2.5, -1), 2);
    EXPECT_EQ(EventIntervalLog::SafeToInt(3.5, -1), 4);
    EXPECT_EQ(EventIntervalLog::SafeToInt(-2.5, -1), -2);
    EXPECT_EQ(EventIntervalLog::SafeToInt(3e9, -1), -1);
    // The fallback is 7 here, not -1, to show that the caller's own value comes back.
    EXPECT_EQ(EventIntervalLog::SafeToInt(std::nan(""), 7), 7);
}

} // namespace
