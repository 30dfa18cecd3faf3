/*
 * Checks the date helpers and the CRC-32 against fixed values and zlib, and the diagnostics hooks
 * through the captured system log. The hook tests share process-wide state: capture must be on
 * before a hook is called, taking the entries empties the buffer, and capture is switched off
 * again at the end. The reported keys outlive a call too, so the test that records them resets
 * them before and after.
 */
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DiagnosticsHooks.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

using Dravik::Crc32;
using Dravik::DateTimeUtil;
using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

namespace
{

// The comparison is strict and uses ticks: 1 January 1969 itself is unset, one tick later is set.
TEST(DateTimeUtil, IsSetAfterTheDefaultDateOnly)
{
    const DateTime defaultDate = DateTime::Make(1969, 1, 1, DateTimeKind::Utc);
    EXPECT_EQ(DateTimeUtil::defaultDate.get_Ticks(), defaultDate.get_Ticks());
    EXPECT_FALSE(DateTimeUtil::IsSet(DateTime::MinValue()));
    EXPECT_FALSE(DateTimeUtil::IsSet(defaultDate));
    EXPECT_TRUE(DateTimeUtil::IsSet(defaultDate.AddTicks(1)));
    // The kind does not count.
    EXPECT_FALSE(DateTimeUtil::IsSet(DateTime::SpecifyKind(defaultDate, DateTimeKind::Local)));
    EXPECT_TRUE(DateTimeUtil::IsSet(DateTime::Make(2020, 5, 1, DateTimeKind::Local)));
}

// From two days up the text is whole days, rounded down; below that hours and minutes, so 1 day
// 23:59:59 gives 47:59; under an hour minutes and seconds; under a minute seconds alone. A
// negative span passes none of the limits and shows just its seconds part, so minus 3 hours 7
// seconds becomes -7s.
TEST(DateTimeUtil, FormatDurationThresholds)
{
    struct Case
    {
        TimeSpan span;
        const char* text;
    };
    const Case cases[] = {
        {TimeSpan::Make(2, 0, 0, 0), "2 days"},   {TimeSpan::Make(3, 23, 59, 59), "3 days"},
        {TimeSpan::Make(1, 23, 59, 59), "47:59"}, {TimeSpan::Make(0, 1, 0, 0), "1:00"},
        {TimeSpan::Make(0, 0, 59, 59), "59:59"},  {TimeSpan::Make(0, 0, 1, 5), "1:05"},
        {TimeSpan::Make(0, 0, 0, 59), "59s"},     {TimeSpan::FromTicks(0), "0s"},
        {TimeSpan::Make(0, -3, 0, -7), "-7s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeUtil::FormatDuration(c.span, ZSTR("days"))->ToUtf8(), c.text) << c.span.get_Ticks();
    EXPECT_EQ(DateTimeUtil::FormatWithDuration(TimeSpan::Make(0, 0, 0, 9), ZSTR("in "), ZSTR("!"), ZSTR("d"))->ToUtf8(),
              "in 9s!");
    // Null prefix, suffix and day word are accepted and add nothing to the text.
    EXPECT_EQ(DateTimeUtil::FormatWithDuration(TimeSpan::Make(0, 0, 0, 9), nullptr, nullptr, nullptr)->ToUtf8(), "9s");
}

System::Array<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = System::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

TEST(Crc32, KnownValuesAndZlibOverEveryLengthAndAlignment)
{
    EXPECT_EQ(Crc32::Compute(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32::Compute(Bytes("")), 0u);
    // The cast gives the null the array type, so this reaches the array overload, which raises.
    EXPECT_THROW(Crc32::Compute(static_cast<System::Array<uint8_t>*>(nullptr)),
                 zelkor::Thrown<System::NullReferenceException>);

    // The fixed seed yields the same bytes on each run, so a failing offset and length can be
    // reproduced.
    std::mt19937 random(71);
    std::vector<uint8_t> data(300);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    // Seventeen offsets cover each alignment within 16 bytes and one beyond. Lengths go up by 7,
    // which shares no factor with 8 or 16, so the tails left after whole blocks of those sizes
    // take every possible length.
    for (size_t offset = 0; offset < 17; ++offset)
        for (size_t length = 0; length + offset <= data.size(); length += 7)
        {
            const uint32_t expected =
                length == 0 ? 0u : static_cast<uint32_t>(crc32(0L, data.data() + offset, static_cast<uInt>(length)));
            ASSERT_EQ(Crc32::Compute(data.data() + offset, length), expected) << offset << " " << length;
        }
}

// Both entry points share one record of keys: three calls with "k" write a single line. With true
// the key is not recorded, so the two calls with "c" both write, each in its own wording.
TEST(DiagnosticsHooks, ReportOnceRecordsTheKeyUnlessOnlyChecking)
{
    Dravik::DiagnosticsHooks::ResetForTests();
    DravikPlugins::SetSystemLogCapture(true);
    Dravik::DiagnosticsHooks::ReportOnce(ZSTR("k"), false);
    Dravik::DiagnosticsHooks::ReportOnce(ZSTR("k"), false);
    Dravik::DiagnosticsHooks::ReportOnceAlt(ZSTR("k"), false);
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 1u);
    Dravik::DiagnosticsHooks::ReportOnceAlt(ZSTR("c"), true);
    Dravik::DiagnosticsHooks::ReportOnce(ZSTR("c"), true);
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("c"), std::string::npos);
    DravikPlugins::SetSystemLogCapture(false);
    Dravik::DiagnosticsHooks::ResetForTests();
}

TEST(DiagnosticsHooks, TheDeveloperHooksDoNothingAndCallNoCallback)
{
    // Capture has to be on before the hooks run, otherwise the empty log at the end would prove
    // nothing.
    DravikPlugins::SetSystemLogCapture(true);
    bool called = false;
    // The callback sets a local by reference, so a hook that invoked it during the call would show
    // up in the check below.
    Dravik::DiagnosticsHooks::AfterDeveloperCapture(System::Action<>::Create([&called] { called = true; }));
    Dravik::DiagnosticsHooks::AfterDeveloperCapture(nullptr);
    Dravik::DiagnosticsHooks::LeaveBreadcrumb(ZSTR("level 3"));
    Dravik::DiagnosticsHooks::SetDeveloperTag(nullptr);
    EXPECT_FALSE(Dravik::DiagnosticsHooks::IsDeveloperFeatureOn(ZSTR("overlay")));
    EXPECT_FALSE(called);
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
    DravikPlugins::SetSystemLogCapture(false);
}

} // namespace
