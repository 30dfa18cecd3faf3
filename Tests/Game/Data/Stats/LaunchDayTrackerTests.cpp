// The launch-day record over the stand-in scene: one entry and one event a
// day, the newest 30 days kept, the day numbers from the last day of 2016,
// the 30-mark picture of the last 30 days and the save's form of the list.
#include "Game/Data/Stats/LaunchDayTracker.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>

#include <string>

namespace
{

using Quenmoor::LaunchDayTracker;
using System::DateTime;
using DateList = LaunchDayTracker::DateList;

// The current UTC time in ticks. SetNow writes it and ClockTicks hands it to DateTime.
int64_t g_UtcTicks = 0;

int64_t ClockTicks()
{
    return g_UtcTicks;
}

// An hour east of UTC: the local day starts at 23:00 UTC.
int64_t OneHourEast(int64_t)
{
    return System::TimeSpan::kTicksPerHour;
}

// Tests set a local time, and the fixture's clock serves it as UTC plus a fixed offset of one
// hour. Local and UTC days therefore differ for one hour in each day, which shows which of them
// the tracker goes by.
class LaunchDayTrackerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SetNow(DateTime::Make(2017, 3, 15, 10, 0, 0));
        DateTime::SetClock(&ClockTicks, &OneHourEast);
    }
    void TearDown() override
    {
        DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // Local wall-clock time.
    void SetNow(DateTime local) { g_UtcTicks = local.get_Ticks() - System::TimeSpan::kTicksPerHour; }
    // Counts the launch events in the journal so far, so a test compares running totals and not
    // the events of one call.
    int32_t LaunchEvents()
    {
        return static_cast<int32_t>(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent DailyLaunch").size());
    }
    // Gives the days before the given one, oldest first and without that day itself: 15 March with
    // a count of 3 yields 12, 13 and 14 March.
    static DateList* DaysBefore(DateTime day, int32_t count)
    {
        DateList* days = DateList::New();
        for (int32_t i = count; i >= 1; --i)
            days->Add(day.AddDays(-i));
        return days;
    }
};

TEST_F(LaunchDayTrackerTest, TwoStartsOnOneDayRecordItOnceAndSendOneEvent)
{
    // The list is passed as null on purpose: the tracker creates it through the reference, as it
    // must for a profile that has none.
    DateList* days = nullptr;
    EXPECT_TRUE(LaunchDayTracker::RecordLaunchDay(days));
    ASSERT_NE(days, nullptr);
    SetNow(DateTime::Make(2017, 3, 15, 22, 59, 0));
    // The result is true although nothing is added this time, so it must not be read as "a new day
    // was recorded".
    EXPECT_TRUE(LaunchDayTracker::RecordLaunchDay(days));
    ASSERT_EQ(days->get_Count(), 1);
    // The entry is the bare date, without the 10:00 of the first start; that lets a later start on
    // the same day match it.
    EXPECT_EQ((*days)[0], DateTime::Make(2017, 3, 15));
    EXPECT_EQ(LaunchEvents(), 1);
    auto* parameters = Quenmoor::GameAnalytics::lastParameters;
    ASSERT_NE(parameters, nullptr);
    // 15 March is day 74 of 2017: 31 days of January, 28 of February and 15 of March.
    EXPECT_EQ(parameters->get_Item(LaunchDayTracker::NumbersKey())->ToUtf8(), "74");

    // The next local day, an hour later in UTC terms than midnight UTC.
    SetNow(DateTime::Make(2017, 3, 16, 0, 30, 0));
    // 00:30 local time on the 16th is still 23:30 UTC on the 15th. A tracker that went by UTC days
    // would find the day already recorded and add nothing.
    LaunchDayTracker::RecordLaunchDay(days);
    EXPECT_EQ(days->get_Count(), 2);
    EXPECT_EQ(LaunchEvents(), 2);
    EXPECT_EQ(LaunchDayTracker::DayNumbersText(days)->ToUtf8(), "74,75");
}

TEST_F(LaunchDayTrackerTest, TheNewestThirtyDaysAreKept)
{
    const DateTime today = DateTime::Make(2017, 3, 15);
    // The counts sit around the cap. With 29 stored, today makes exactly 30 and nothing goes; with
    // 30 one day is dropped, and with 45 sixteen are.
    for (int32_t stored : {0, 29, 30, 31, 45})
    {
        DateList* days = DaysBefore(today, stored);
        // Below 29 stored days nothing is trimmed and this value goes unused, as the check on the
        // first entry is skipped.
        const DateTime oldestKept = stored >= 29 ? today.AddDays(-29) : today;
        LaunchDayTracker::RecordLaunchDay(days);
        EXPECT_EQ(days->get_Count(), std::min(stored + 1, 30)) << stored;
        EXPECT_EQ((*days)[days->get_Count() - 1], today) << stored;
        if (stored >= 29)
        {
            EXPECT_EQ((*days)[0], oldestKept) << stored;
        }
    }
}

TEST_F(LaunchDayTrackerTest, ASavedListOutOfOrderIsPutOldestFirstWhetherOrNotTodayIsInIt)
{
    const DateTime today = DateTime::Make(2017, 3, 15);
    // Both rounds must end with the same three days. With today already in the list nothing is
    // added, so the sorting cannot depend on an entry being added.
    for (bool withToday : {true, false})
    {
        DateList* days = DateList::New();
        if (withToday)
            days->Add(today);
        days->Add(today.AddDays(-3));
        days->Add(today.AddDays(-5));
        LaunchDayTracker::RecordLaunchDay(days);
        ASSERT_EQ(days->get_Count(), 3) << withToday;
        EXPECT_EQ((*days)[0], today.AddDays(-5)) << withToday;
        EXPECT_EQ((*days)[1], today.AddDays(-3)) << withToday;
        EXPECT_EQ((*days)[2], today) << withToday;
    }
    // A day saved while the clock ran ahead stays after today.
    DateList* ahead = DateList::New();
    ahead->Add(today.AddDays(2));
    ahead->Add(today.AddDays(-1));
    LaunchDayTracker::RecordLaunchDay(ahead);
    ASSERT_EQ(ahead->get_Count(), 3);
    EXPECT_EQ((*ahead)[0], today.AddDays(-1));
    // Today goes in by its date, not at the end, so the last entry is not necessarily today.
    EXPECT_EQ((*ahead)[1], today);
    EXPECT_EQ((*ahead)[2], today.AddDays(2));
    // Trimming a full list drops its oldest days, wherever they were saved.
    DateList* full = DaysBefore(today, 30);
    // Newest first is the worst order for trimming: dropping entries from the front before sorting
    // would lose the latest days instead of the one 30 days back.
    full->Reverse();
    LaunchDayTracker::RecordLaunchDay(full);
    ASSERT_EQ(full->get_Count(), 30);
    EXPECT_EQ((*full)[0], today.AddDays(-29));
    EXPECT_EQ((*full)[29], today);
}

TEST_F(LaunchDayTrackerTest, DayNumbersCountFromTheLastDayOf2016)
{
    DateList* days = DateList::New();
    EXPECT_EQ(LaunchDayTracker::DayNumbersText(days)->ToUtf8(), "");
    days->Add(DateTime::Make(2017, 1, 1));
    EXPECT_EQ(LaunchDayTracker::DayNumbersText(days)->ToUtf8(), "1");
    days->Add(DateTime::Make(2016, 12, 31));
    days->Add(DateTime::Make(2018, 1, 1));
    // The numbers follow the list's own order and are not sorted. The last day of 2016 is 0, and 1
    // January 2018 is 366 because 2017 has 365 days.
    EXPECT_EQ(LaunchDayTracker::DayNumbersText(days)->ToUtf8(), "1,0,366");
}

TEST_F(LaunchDayTrackerTest, ThePatternMarksTheLastThirtyDaysOldestFirst)
{
    // 2017-03-15 is a Wednesday.
    DateList* days = DateList::New();
    days->Add(DateTime::Make(2017, 3, 15));
    const std::string absent = LaunchDayTracker::AbsentMark()->ToUtf8();
    std::string expected;
    for (int32_t i = 0; i < 29; ++i)
        expected += absent;
    // Today takes the last of the 30 places, after 29 absent marks. The mark is chosen by day of
    // the week with Sunday as 0, so Wednesday is 3.
    EXPECT_EQ(LaunchDayTracker::PatternText(days)->ToUtf8(), expected + LaunchDayTracker::GetDayMark(3)->ToUtf8());

    // 29 days ago is the first mark; 30 days ago is outside.
    days->Add(DateTime::Make(2017, 2, 14)); // Tuesday, 29 days ago
    // The list is now out of order, which the pattern must cope with: a mark's place comes from
    // the day's distance to today, not from its index.
    days->Add(DateTime::Make(2017, 2, 13)); // 30 days ago
    const std::string pattern = LaunchDayTracker::PatternText(days)->ToUtf8();
    // The size is in UTF-8 bytes, so 30 also means one byte for each mark; the substr below
    // depends on that.
    EXPECT_EQ(pattern.size(), 30u);
    EXPECT_EQ(pattern.substr(0, 1), LaunchDayTracker::GetDayMark(2)->ToUtf8());

    // -1 is the accepted index for a day without a launch, while 7, one past Saturday, throws.
    EXPECT_EQ(LaunchDayTracker::GetDayMark(-1)->ToUtf8(), absent);
    EXPECT_THROW(LaunchDayTracker::GetDayMark(7), zelkor::Thrown<System::IndexOutOfRangeException>);
    // A weekday mark equal to the absent one would make a launch on that day invisible in the
    // pattern.
    for (int32_t day = 0; day < 7; ++day)
        EXPECT_NE(LaunchDayTracker::GetDayMark(day)->ToUtf8(), absent) << day;
}

TEST_F(LaunchDayTrackerTest, TheSavedListReadsBackAndDropsWhatIsNoDateWithOneErrorLine)
{
    const DateTime today = DateTime::Make(2017, 3, 15);
    DateList* days = DaysBefore(today, 3);
    Dravik::JsonList* saved = LaunchDayTracker::ToJsonList(days);
    DateList* read = LaunchDayTracker::FromJsonList(saved);
    ASSERT_EQ(read->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*read)[i], (*days)[i]);
    EXPECT_TRUE(ErrorLines().empty());

    // Four entries that give no date: a text that does not parse, a null, and numbers too large
    // for a date in either direction.
    saved->Add(ZSTR("yesterday"));
    saved->Add(nullptr);
    saved->Add(zelkor::Box(1.0e300));
    saved->Add(zelkor::Box(-1.0e300));
    read = LaunchDayTracker::FromJsonList(saved);
    EXPECT_EQ(read->get_Count(), 3);
    // The errors are gathered into one line for the whole list, so a badly damaged save does not
    // flood the log.
    EXPECT_EQ(ErrorLines().size(), 1u);

    // An older save with more than 30 keeps the newest 30.
    read = LaunchDayTracker::FromJsonList(LaunchDayTracker::ToJsonList(DaysBefore(today, 40)));
    ASSERT_EQ(read->get_Count(), 30);
    // DaysBefore leaves today out, so the newest of the 40 saved days is yesterday; reading a list
    // does not record today.
    EXPECT_EQ((*read)[29], today.AddDays(-1));
    // A save without the list gives an empty list and not null, so callers can use the result
    // directly.
    EXPECT_EQ(LaunchDayTracker::FromJsonList(nullptr)->get_Count(), 0);
}

} // namespace
