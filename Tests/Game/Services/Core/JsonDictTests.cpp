/*
 * Covers the typed getters and writers of JsonDict over JSON dictionaries, along with its dates,
 * equality, and list, colour and vector converters. The getters test the exact kind a parser
 * produces, so several tests pass a dictionary through text before reading it back. A fallback is
 * generally kept for an absent key, while a present value of the wrong kind often reads as zero,
 * false or null. The date tests depend on the fixture's fixed clock and its two-hour local offset,
 * which are static and therefore handed back after each test.
 */
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using OrvexEngine::Vector3;
using System::DateTime;
using System::DateTimeKind;
using System::Object;
using System::String;

namespace
{

String* S(const char* utf8)
{
    return String::New(utf8);
}

JsonObject* Read(const char* text)
{
    return Json::DeserializeDictionary(S(text));
}

// A text round trip: what a save does between writing and reading.
JsonObject* RoundTrip(JsonObject* object)
{
    return Json::DeserializeDictionary(Json::SerializeWithOption(object, false));
}

int64_t FixedUtc()
{
    return DateTime::kUnixEpochTicks;
}

// Ignores the time it is given, so the local offset is the same two hours for any date and a stray
// zone conversion shows up as exactly that difference.
int64_t TwoHoursEast(int64_t)
{
    return 2 * System::TimeSpan::kTicksPerHour;
}

class JsonDictTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DravikPlugins::SetSystemLogCapture(true);
        // The clock is replaced for the whole process, so TearDown has to pass null for both
        // functions or later tests would run on these.
        DateTime::SetClock(&FixedUtc, &TwoHoursEast);
    }
    void TearDown() override
    {
        DravikPlugins::TakeSystemLogEntries();
        DravikPlugins::SetSystemLogCapture(false);
        DateTime::SetClock(nullptr, nullptr);
    }
};

TEST_F(JsonDictTest, ScalarGettersTestExactKinds)
{
    JsonObject* d = Read("{\"big\":4294967301,\"half\":1.5,\"digits\":\"12\",\"text\":\"true\",\"flag\":true,"
                         "\"n\":null,\"neg\":-1,\"huge\":18446744073709551615}");
    // 4294967301 is 2^32 + 5. Narrowing to 32 bits keeps the low part, hence 5, and no range error
    // is reported.
    EXPECT_EQ(JsonDict::GetInt(d, S("big"), 9), 5);
    // The key is present, so the fallback 9 is not used: a fraction or text where an integer is
    // wanted reads as 0.
    EXPECT_EQ(JsonDict::GetInt(d, S("half"), 9), 0);
    EXPECT_EQ(JsonDict::GetInt(d, S("digits"), 9), 0);
    EXPECT_EQ(JsonDict::GetInt(d, S("absent"), 9), 9);
    // The text "true" is not a boolean and reads as false, even against a fallback of true.
    EXPECT_FALSE(JsonDict::GetBool(d, S("text"), true));
    EXPECT_TRUE(JsonDict::GetBool(d, S("flag"), false));
    EXPECT_EQ(JsonDict::GetString(d, S("big"), S("x")), nullptr);
    EXPECT_EQ(JsonDict::GetLong(d, S("n"), 7), 0);
    bool found = false;
    // A null value counts as found and reads as 0; the fallback 7 is for a missing key.
    EXPECT_EQ(JsonDict::TryGetLong(d, S("n"), found, 7), 0);
    EXPECT_TRUE(found);
    JsonDict::TryGetLong(d, S("absent"), found, 7);
    EXPECT_FALSE(found);
    // -1 wraps to the largest 32-bit unsigned value.
    EXPECT_EQ(JsonDict::GetUInt(d, S("neg"), 0), 0xFFFFFFFFu);
    EXPECT_EQ(JsonDict::GetULong(d, S("huge"), 0), 18446744073709551615ull);
    EXPECT_EQ(JsonDict::GetLong(d, S("huge"), 3), 0); // unsigned only through ToULong
    EXPECT_EQ(JsonDict::GetDouble(d, S("big"), 0), 4294967301.0);
    EXPECT_EQ(JsonDict::GetFloat(d, S("half"), 0), 1.5f);
    EXPECT_THROW(JsonDict::GetInt(nullptr, S("a"), 0), zelkor::Thrown<System::NullReferenceException>);
    // Unlike the scalar getters, GetDictionary accepts a null dictionary and passes the null on.
    EXPECT_EQ(JsonDict::GetDictionary(nullptr, S("a")), nullptr);
}

TEST_F(JsonDictTest, WrittenKindsReadOnlyAfterATextRoundTrip)
{
    JsonObject* d = JsonObject::New();
    JsonDict::PutFloatIfChanged(d, S("f"), 2.5f, 0.0f, false);
    JsonDict::PutVector3(d, S("v"), Vector3(1, 2, 3));
    // The value just written is not yet in a kind the getter accepts, so it reads as 0, neither
    // 2.5 nor the fallback 9. After the trip through text the parser has supplied the accepted
    // kind and 2.5 comes back.
    EXPECT_EQ(JsonDict::GetFloat(d, S("f"), 9), 0.0f);
    EXPECT_EQ(JsonDict::GetVector3(d, S("v"), Vector3(7, 7, 7)), Vector3(0, 0, 0));
    JsonObject* back = RoundTrip(d);
    EXPECT_EQ(JsonDict::GetFloat(back, S("f"), 9), 2.5f);
    EXPECT_EQ(JsonDict::GetVector3(back, S("v"), Vector3(7, 7, 7)), Vector3(1, 2, 3));
    bool found = true;
    // Two elements do not make a vector: found turns false and the fallback is returned, where a
    // present value of an unaccepted kind gave zeros above.
    EXPECT_EQ(JsonDict::TryGetVector3(Read("{\"v\":[1,2]}"), S("v"), found, Vector3(4, 5, 6)), Vector3(4, 5, 6));
    EXPECT_FALSE(found);
}

TEST_F(JsonDictTest, ConditionalWriters)
{
    JsonObject* d = JsonObject::New();
    JsonDict::PutIntIfChanged(d, S("i"), 3, 3, false);
    EXPECT_FALSE(d->ContainsKey(S("i")));
    JsonDict::PutIntIfChanged(d, S("i"), 3, 3, true);
    // 4 differs from the default and would be written, but the key is taken and the first value,
    // 3, stays.
    JsonDict::PutIntIfChanged(d, S("i"), 4, 3, false);
    EXPECT_EQ(JsonDict::ToInt(d->Get(S("i"))), 3);
    // NaN is not equal to itself, so it counts as changed even against a NaN default.
    JsonDict::PutFloatIfChanged(d, S("nan"), std::nanf(""), std::nanf(""), false);
    EXPECT_TRUE(d->ContainsKey(S("nan")));
    // Two nulls count as equal, so nothing is written.
    JsonDict::PutStringIfChanged(d, S("s"), nullptr, nullptr, false);
    EXPECT_FALSE(d->ContainsKey(S("s")));
    JsonDict::PutBoolIfChanged(d, S("b"), true, false, false);
    EXPECT_TRUE(JsonDict::GetBool(d, S("b"), false));
    JsonObject* none = nullptr;
    JsonDict::PutIntIfChanged(none, S("i"), 3, 3, false); // the default test comes first
    EXPECT_THROW(JsonDict::PutIntIfChanged(none, S("i"), 4, 3, false), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(JsonDictTest, AreEqualConvertsAcrossKinds)
{
    JsonObject* a = JsonObject::New();
    JsonObject* b = JsonObject::New();
    // The same five as int64_t, int32_t, double and text compares as equal; a different number
    // does not.
    a->Set(S("n"), zelkor::Box(int64_t{5}));
    b->Set(S("n"), zelkor::Box(int32_t{5}));
    EXPECT_TRUE(JsonDict::AreEqual(a, b));
    b->Set(S("n"), zelkor::Box(5.0));
    EXPECT_TRUE(JsonDict::AreEqual(a, b));
    b->Set(S("n"), S("5"));
    EXPECT_TRUE(JsonDict::AreEqual(a, b));
    b->Set(S("n"), zelkor::Box(int32_t{6}));
    EXPECT_FALSE(JsonDict::AreEqual(a, b));
    // Lists compare by identity.
    a->Set(S("n"), Json::Parse(S("[1]")));
    b->Set(S("n"), Json::Parse(S("[1]")));
    EXPECT_FALSE(JsonDict::AreEqual(a, b));
    // Once both dictionaries hold the very same list object, they compare as equal again.
    b->Set(S("n"), a->Get(S("n")));
    EXPECT_TRUE(JsonDict::AreEqual(a, b));
    // A key that one side lacks makes them differ even though its value is null.
    b->Set(S("m"), nullptr);
    EXPECT_FALSE(JsonDict::AreEqual(a, b));
    EXPECT_TRUE(JsonDict::AreEqual(nullptr, nullptr));
    EXPECT_FALSE(JsonDict::AreEqual(a, nullptr));
}

TEST_F(JsonDictTest, Dates)
{
    const DateTime tenSeconds =
        DateTime::FromTicks(DateTime::kUnixEpochTicks + 10 * System::TimeSpan::kTicksPerSecond, DateTimeKind::Utc);
    JsonObject* d = JsonObject::New();
    EXPECT_TRUE(JsonDict::PutDateTime(S("t"), tenSeconds, d, false));
    EXPECT_EQ(JsonDict::GetDouble(d, S("t"), 0), 10.0);
    // A plain date put raises when the key is already there, whereas the conditional writers above
    // quietly keep the old value.
    EXPECT_THROW(JsonDict::PutDateTime(S("t"), tenSeconds, d, false), zelkor::Thrown<System::ArgumentException>);
    DateTime read;
    // The last argument decides the kind of the result: true keeps UTC, false converts to local
    // time. Both name the same instant, which the conversion back to UTC confirms.
    ASSERT_TRUE(JsonDict::TryGetDateTime(d, S("t"), read, true));
    EXPECT_EQ(read.get_Ticks(), tenSeconds.get_Ticks());
    EXPECT_EQ(read.get_Kind(), DateTimeKind::Utc);
    ASSERT_TRUE(JsonDict::TryGetDateTime(d, S("t"), read, false));
    EXPECT_EQ(read.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.ToUniversalTime().get_Ticks(), tenSeconds.get_Ticks());

    // The stored text carries the kind as well as the seconds. Unspecified is passed, and the
    // date's own kind is what comes back: Utc here and Local for "l" below.
    JsonDict::PutDateTimeWithKind(S("k"), tenSeconds, d, DateTimeKind::Unspecified);
    JsonObject* back = RoundTrip(d);
    ASSERT_TRUE(JsonDict::TryGetDateTimeWithKind(back, S("k"), read));
    EXPECT_EQ(read.get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(read.get_Ticks(), tenSeconds.get_Ticks());
    JsonDict::PutDateTimeWithKind(S("l"), tenSeconds.ToLocalTime(), d, DateTimeKind::Unspecified);
    ASSERT_TRUE(JsonDict::TryGetDateTimeWithKind(d, S("l"), read));
    EXPECT_EQ(read.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.ToUniversalTime().get_Ticks(), tenSeconds.get_Ticks());
    // The text must consist of exactly two parts, so both a missing kind and an extra third part
    // are refused.
    EXPECT_FALSE(JsonDict::TryGetDateTimeWithKind(Read("{\"k\":\"10\"}"), S("k"), read));
    EXPECT_FALSE(JsonDict::TryGetDateTimeWithKind(Read("{\"k\":\"10,U,x\"}"), S("k"), read));

    auto* dates = System::Collections::Generic::List<DateTime>::New();
    // A null element repeats the date before it, so [10, null, 20] reads as 10, 10, 20.
    JsonDict::GetDateTimeList(Read("{\"d\":[10,null,20]}"), S("d"), dates, true);
    ASSERT_EQ(dates->Count(), 3);
    const int64_t seconds[] = {10, 10, 20};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*dates)[i].get_Ticks(), DateTime::kUnixEpochTicks + seconds[i] * System::TimeSpan::kTicksPerSecond);
    EXPECT_THROW(JsonDict::GetDateTimeList(Read("{\"d\":5}"), S("d"), dates, true),
                 zelkor::Thrown<System::NullReferenceException>);

    // Seconds outside the date range are no date: the readers answer false
    // and leave the date as it was; a list leaves that element out.
    for (bool keepUtc : {true, false})
    {
        // Set afresh for each pass, so the check at the end compares against a date that the
        // refused reads must have left alone.
        read = tenSeconds;
        EXPECT_FALSE(JsonDict::TryGetDateTime(Read("{\"t\":-62315596800}"), S("t"), read, keepUtc));
        EXPECT_FALSE(JsonDict::TryGetDateTime(Read("{\"t\":253402300800}"), S("t"), read, keepUtc));
        EXPECT_EQ(read.get_Ticks(), tenSeconds.get_Ticks());
    }
    EXPECT_FALSE(JsonDict::TryGetDateTimeWithKind(Read("{\"k\":\"-62315596800,U\"}"), S("k"), read));
    EXPECT_FALSE(JsonDict::TryGetDateTimeWithKind(Read("{\"k\":\"1e300,L\"}"), S("k"), read));
    EXPECT_FALSE(JsonDict::TryGetDateTimeWithKind(Read("{\"k\":\"NaN,U\"}"), S("k"), read));
    EXPECT_FALSE(JsonDict::TryGetBinaryDateTime(Read("{\"b\":\"4611686018427387903\"}"), S("b"), read));
    EXPECT_EQ(read.get_Ticks(), tenSeconds.get_Ticks());
    dates->Clear();
    // The element out of range is left out, and the null after it adds nothing either, so four
    // elements give two dates.
    JsonDict::GetDateTimeList(Read("{\"d\":[10,-62315596800,null,20]}"), S("d"), dates, true);
    ASSERT_EQ(dates->Count(), 2);
    EXPECT_EQ((*dates)[0].get_Ticks(), DateTime::kUnixEpochTicks + 10 * System::TimeSpan::kTicksPerSecond);
    EXPECT_EQ((*dates)[1].get_Ticks(), DateTime::kUnixEpochTicks + 20 * System::TimeSpan::kTicksPerSecond);
}

TEST_F(JsonDictTest, EpochSecondsCountTheDatesOwnTicksWithoutAZoneConversion)
{
    // The clock's local offset is two hours: neither direction may apply it.
    const DateTime local =
        DateTime::FromTicks(DateTime::kUnixEpochTicks + 90 * System::TimeSpan::kTicksPerSecond, DateTimeKind::Local);
    EXPECT_EQ(JsonDict::ToEpochSeconds(local), 90);
    EXPECT_EQ(JsonDict::ToEpochSeconds(DateTime::SpecifyKind(local, DateTimeKind::Utc)), 90);
    // Before the epoch the seconds round down, so the date is never later
    // than the one they name.
    EXPECT_EQ(JsonDict::ToEpochSeconds(DateTime::FromTicks(DateTime::kUnixEpochTicks - 1)), -1);
    // 9999999 ticks are one short of a full second, so they still count as 0.
    EXPECT_EQ(JsonDict::ToEpochSeconds(DateTime::FromTicks(DateTime::kUnixEpochTicks + 9999999)), 0);

    const DateTime back = JsonDict::FromEpochSeconds(90);
    EXPECT_EQ(back.get_Ticks(), local.get_Ticks());
    // The kind is left open, so the caller has to say whether the date is UTC or local.
    EXPECT_EQ(back.get_Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(JsonDict::FromEpochSeconds(0).get_Ticks(), DateTime::kUnixEpochTicks);
    // The lowest accepted number: it lands on tick 0, and one second less is refused below.
    EXPECT_EQ(JsonDict::ToEpochSeconds(JsonDict::FromEpochSeconds(-62135596800)), -62135596800);
    EXPECT_EQ(JsonDict::FromEpochSeconds(-62135596800).get_Ticks(), 0);
    // Off the date range (also numbers whose ticks would wrap): refused.
    for (const int64_t seconds : {int64_t{-62135596801}, int64_t{253402300800}, INT64_MAX, INT64_MIN})
        EXPECT_THROW(JsonDict::FromEpochSeconds(seconds), zelkor::Thrown<System::ArgumentOutOfRangeException>)
            << seconds;
}

TEST_F(JsonDictTest, ParsingOutsideTextGivesNullForMalformedTextOrAnotherKind)
{
    EXPECT_EQ(JsonDict::ParseObject(S(R"({"a":1})"))->Count(), 1);
    EXPECT_EQ(JsonDict::ParseList(S("[1,2]"))->Count(), 2);
    // Text that is well formed but holds a list or a number gives the same null as broken text, so
    // a caller cannot tell the two cases apart.
    for (const char* text : {"[1]", "{\"a\":", "\u0001", "7", ""})
        EXPECT_EQ(JsonDict::ParseObject(S(text)), nullptr) << text;
    for (const char* text : {"{}", "[1,", "\"x\""})
        EXPECT_EQ(JsonDict::ParseList(S(text)), nullptr) << text;
    EXPECT_EQ(JsonDict::ParseObject(nullptr), nullptr);
    EXPECT_EQ(JsonDict::ParseList(nullptr), nullptr);
}

TEST_F(JsonDictTest, ReadingAnIntListOfOutsideDataNeverRaisesAndLeavesTheTargetOnFailure)
{
    JsonObject* d = Read(R"({"ints":[1,2.5,3],"number":5,"words":[1,"two"],"empty":[]})");
    // count is the size of the target afterwards. A refused read leaves the one element put in
    // beforehand; a successful one gives as many as the JSON list has, so "two" in "words" still
    // takes up a place.
    const struct
    {
        const char* key;
        bool read;
        int32_t count;
    } cases[] = {{"ints", true, 3}, {"empty", true, 0}, {"number", false, 1}, {"words", true, 2}, {"none", false, 1}};
    for (const auto& c : cases)
    {
        auto* kept = System::Collections::Generic::List<int32_t>::New();
        kept->Add(9);
        // A second pointer to the same list, so the check below can tell a replaced list from one
        // that was kept: success swaps in a new list, failure leaves the old one.
        auto* target = kept;
        EXPECT_EQ(JsonDict::TryReadIntList(d, S(c.key), target), c.read) << c.key;
        EXPECT_EQ(target->Count(), c.count) << c.key;
        EXPECT_EQ(target == kept, !c.read) << c.key;
    }
    System::Collections::Generic::List<int32_t>* none = nullptr;
    EXPECT_FALSE(JsonDict::TryReadIntList(nullptr, S("ints"), none));
}

TEST_F(JsonDictTest, StructureConverters)
{
    JsonObject* d = Read("{\"map\":{\"1\":2.5,\" -3 \":true,\"4\":\"7\"},\"bad\":{\"x\":1},\"list\":[[\"a\",1],2,[]],"
                         "\"ints\":[1,2.5,3],\"c\":\"(1, 0.5, 0)\",\"v\":\"(1,2,3,4)\",\"v3\":\"(1,x,3)\"}");
    // Keys are parsed as integers with blanks around them allowed, so " -3 " becomes -3. Values
    // are converted too: true gives 1 and "7" gives 7. A key such as "x" raises.
    auto* map = JsonDict::ToIntIntDictionary(d, S("map"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ((*map)[1], 2); // halves to even
    EXPECT_EQ((*map)[-3], 1);
    EXPECT_EQ((*map)[4], 7);
    EXPECT_THROW(JsonDict::ToIntIntDictionary(d, S("bad")), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(JsonDict::SerializeIntIntDictionary(map)->ToUtf8(), "{\"1\":2,\"-3\":1,\"4\":7}");
    // The 2 is no list and is dropped, while the empty list is kept, leaving two of three. Within
    // the first list the number 1 is no string and becomes null.
    auto* lists = JsonDict::ToStringListList(d->Get(S("list")));
    ASSERT_EQ(lists->Count(), 2);
    EXPECT_EQ((*(*lists)[0])[1], nullptr);
    auto* ints = System::Collections::Generic::List<int32_t>::New();
    ints->Add(9);
    ASSERT_TRUE(JsonDict::TryGetIntList(d, S("ints"), ints));
    // Appends to the caller's list, 1 + 3 elements, where TryReadIntList replaces it. The fraction
    // 2.5 sits at index 2 and reads as 0.
    EXPECT_EQ(ints->Count(), 4);
    EXPECT_EQ((*ints)[2], 0);
    // A value that is no list answers false and leaves the list alone.
    EXPECT_FALSE(JsonDict::TryGetIntList(d, S("c"), ints));
    EXPECT_EQ(ints->Count(), 4);
    System::Collections::Generic::List<int32_t>* none = nullptr;
    EXPECT_FALSE(JsonDict::TryGetIntList(d, S("absent"), none));
    EXPECT_EQ(none, nullptr);
    bool found = false;
    OrvexEngine::Color color = JsonDict::TryGetColor(d, S("c"), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(color.g, 0.5f);
    // The text names three components, and the missing alpha becomes 1.
    EXPECT_EQ(color.a, 1.0f);
    // Four parts are no vector and give all zeros. With three parts, an unreadable one becomes 0
    // and the others are kept, so (1,x,3) reads as (1, 0, 3).
    EXPECT_EQ(JsonDict::ToVector3(d->Get(S("v"))), Vector3(0, 0, 0));
    EXPECT_EQ(JsonDict::ToVector3(d->Get(S("v3"))), Vector3(1, 0, 3));
    EXPECT_EQ(JsonDict::ToVector3(S("(1,2,3)")), Vector3(1, 2, 3));
    JsonObject* colors = JsonObject::New();
    // PutColor is paired with TryGetHtmlColor, which reads back what it wrote; the bracketed list
    // of components above goes through TryGetColor.
    JsonDict::PutColor(colors, S("c"), OrvexEngine::Color(1, 0, 0, 1));
    EXPECT_EQ(JsonDict::TryGetHtmlColor(colors, S("c"), found, OrvexEngine::Color()), OrvexEngine::Color(1, 0, 0, 1));
    EXPECT_TRUE(found);
}

} // namespace
