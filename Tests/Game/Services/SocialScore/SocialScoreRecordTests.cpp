// The score service's records read from and written to the plug-in's JSON,
// and the list envelope.
#include "Game/Services/SocialScore/SocialScoreRecords.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace
{
using namespace Dravik;
using System::DateTime;
using System::String;

// The UTC clock stands still at the Unix epoch, so no date here depends on the machine that runs
// the tests.
int64_t RealUtcTicks()
{
    return DateTime::kUnixEpochTicks;
}

// Two hours east of UTC: local and universal times differ.
int64_t TwoHoursEast(int64_t)
{
    return 2 * System::TimeSpan::kTicksPerHour;
}

// The clock is set through a static function and would outlast a test, so each test installs both
// functions and hands in nulls afterwards.
class SocialScoreRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { DateTime::SetClock(&RealUtcTicks, &TwoHoursEast); }
    void TearDown() override { DateTime::SetClock(nullptr, nullptr); }

    static std::string Text(String* text) { return text ? text->ToUtf8() : "<null>"; }
    static std::string Serialized(IJsonSerializable* record) { return Text(Json::SerializeObject(record)); }
};

TEST_F(SocialScoreRecordTest, AScoreWithAnEmptyPlayerHasNoneAndWritesTheEmptyTextBack)
{
    // Context is 2^64 - 1, which neither a signed 64-bit integer nor a double can hold exactly,
    // and Value is 2^40, beyond 32 bits. A reader that narrows on the way loses one of them.
    auto* score = zelkor::New<SocialScoreScoreInfo>(
        ZSTR("{\"Context\":18446744073709551615,\"Date\":0,\"FormattedValue\":\"1,099,511,627,776\","
             "\"PlayerID\":\"G:1\",\"Player\":\"\",\"Rank\":3,\"Value\":1099511627776}"));
    EXPECT_EQ(score->Player, nullptr);
    EXPECT_EQ(score->Value, int64_t(1) << 40);
    EXPECT_EQ(score->Context, UINT64_MAX);
    EXPECT_EQ(score->Rank, 3);
    JsonObject* written = score->ToDictionary();
    EXPECT_EQ(Text(JsonDict::GetString(written, ZSTR("Player"))), "");
    // A second record built from the written text shows that the writer keeps both large numbers
    // whole, not only the reader.
    auto* again = zelkor::New<SocialScoreScoreInfo>(Json::SerializeObject(score));
    EXPECT_EQ(again->Value, int64_t(1) << 40);
    EXPECT_EQ(again->Context, UINT64_MAX);

    // A nested player is read from its text, and a later read without it clears it.
    score->FromDictionary(Json::DeserializeDictionary(ZSTR("{\"Player\":\"{\\\"PlayerID\\\":\\\"G:2\\\"}\"}")));
    ASSERT_NE(score->Player, nullptr);
    EXPECT_EQ(Text(score->Player->PlayerID), "G:2");
    // Reading into a used record must reset what the new text leaves out, or the old player G:2
    // would survive.
    score->FromDictionary(JsonObject::New());
    EXPECT_EQ(score->Player, nullptr);
}

TEST_F(SocialScoreRecordTest, AChallengeCarriesEitherItsScoreOrItsAchievement)
{
    // Score travels as JSON text inside a JSON string, hence the doubled escapes; it is parsed a
    // second time to reach Value. An empty text for a player means none.
    auto* scored = zelkor::New<SocialScoreChallengeInfo>(
        ZSTR("{\"IssuingPlayer\":\"\",\"ReceivingPlayer\":\"\",\"State\":1,\"Score\":\"{\\\"Value\\\":7}\"}"));
    ASSERT_NE(scored->Score, nullptr);
    EXPECT_EQ(scored->Score->Value, 7);
    EXPECT_EQ(scored->Achievement, nullptr);
    EXPECT_EQ(scored->IssuingPlayer, nullptr);
    EXPECT_EQ(scored->Message, nullptr) << "no message key";
    auto* earned = zelkor::New<SocialScoreChallengeInfo>(
        ZSTR("{\"Achievement\":\"{\\\"Identifier\\\":\\\"a\\\",\\\"PercentComplete\\\":99.9}\"}"));
    EXPECT_EQ(earned->Score, nullptr);
    ASSERT_NE(earned->Achievement, nullptr);
    EXPECT_EQ(earned->Achievement->PercentComplete, 99.9f);
    EXPECT_EQ(Text(JsonDict::GetString(earned->ToDictionary(), ZSTR("Score"))), "");
}

TEST_F(SocialScoreRecordTest, DatesAreSecondsSinceTheEpochReadAsLocalTime)
{
    auto* achievement = zelkor::New<SocialScoreAchievementInfo>(ZSTR("{\"Identifier\":\"a\"}"));
    EXPECT_EQ(achievement->LastReportedDate.get_Ticks(), 0) << "a missing date keeps the zero date";

    achievement = zelkor::New<SocialScoreAchievementInfo>(ZSTR("{\"LastReportedDate\":1.5}"));
    // 1.5 seconds are 15,000,000 ticks of 100 ns, counted from the epoch in UTC. 00:00:01.5 UTC
    // becomes 02:00:01.5 local, hence hour 2 below.
    const DateTime expected =
        DateTime::FromTicks(DateTime::kUnixEpochTicks + 15000000, System::DateTimeKind::Utc).ToLocalTime();
    EXPECT_EQ(achievement->LastReportedDate.get_Ticks(), expected.get_Ticks());
    EXPECT_EQ(achievement->LastReportedDate.get_Hour(), 2);
    // Writing goes back to UTC first; without that step the two hours would come out as 7201.5.
    EXPECT_EQ(JsonDict::GetDouble(achievement->ToDictionary(), ZSTR("LastReportedDate")), 1.5);
}

TEST_F(SocialScoreRecordTest, AnEnvelopeGivesTheRecordsItHoldsInIndexOrder)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> identifiers;
    };
    // In the first row Achievement2 stands before Achievement0 and index 1 is missing: the result
    // is sorted by index and the gap is skipped. A count of 0, or no count, admits no index at
    // all.
    const Case cases[] = {
        {"{\"Count\":3,\"Achievement2\":\"{\\\"Identifier\\\":\\\"c\\\"}\",\"Achievement0\":"
         "\"{\\\"Identifier\\\":\\\"a\\\"}\"}",
         {"a", "c"}},
        {"{\"Count\":0,\"Achievement0\":\"{}\"}", {}},
        {"{\"Achievement0\":\"{}\"}", {}},
        // Entries beyond the count, with leading zeros or of another kind are not records.
        {"{\"Count\":2,\"Achievement01\":\"{}\",\"Achievement2\":\"{}\",\"Achievement1\":7,\"Score0\":\"{}\"}", {}},
        // A huge count costs nothing: only the entries present are read.
        {"{\"Count\":2147483647,\"Achievement2000000000\":\"{\\\"Identifier\\\":\\\"far\\\"}\"}", {"far"}},
    };
    for (const Case& c : cases)
    {
        auto* list = SocialScoreRecordList::Read<SocialScoreAchievementInfo>(String::New(c.text), ZSTR("Achievement"));
        ASSERT_NE(list, nullptr) << c.text;
        std::vector<std::string> identifiers;
        for (SocialScoreAchievementInfo* record : *list)
            identifiers.push_back(Text(record->Identifier));
        EXPECT_EQ(identifiers, c.identifiers) << c.text;
    }
    // A text that is no object gives null, while an object without records gives an empty list, so
    // callers can tell the two apart.
    EXPECT_EQ(SocialScoreRecordList::Read<SocialScoreAchievementInfo>(ZSTR("[1]"), ZSTR("Achievement")), nullptr);
    // The envelope itself parses, but the text inside Achievement0 is a lone brace; a broken
    // record raises instead of being skipped.
    EXPECT_THROW(SocialScoreRecordList::Read<SocialScoreAchievementInfo>(ZSTR("{\"Count\":1,\"Achievement0\":\"{\"}"),
                                                                         ZSTR("Achievement")),
                 zelkor::ScriptException);
}

} // namespace
