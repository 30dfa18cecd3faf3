// The social records' text forms and the Game Center records' conversions
// of flags and 64-bit scores.
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterRecords.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;
using System::String;

std::string Utf8(String* text)
{
    // Null gets its own marker, which keeps a missing string apart from an empty one in the
    // comparisons below.
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

TEST(SocialRecords, ScoreWordsJoinWithTheLowWordUnsigned)
{
    struct Case
    {
        int32_t high;
        int32_t low;
        int64_t value;
    };
    // The value is high * 2^32 plus the low word read as unsigned. {1, 5} is 4294967296 + 5, and
    // {0, -1} adds 0xFFFFFFFF to give 4294967295. Sign-extending the low word would turn that
    // second case into -1 and would spoil {0, INT32_MIN} in the same way.
    const Case cases[] = {
        {1, 5, 4294967301LL},         {0, -1, 4294967295LL},  {-1, -1, -1},
        {0, INT32_MIN, 2147483648LL}, {-1, 0, -4294967296LL}, {INT32_MAX, -1, INT64_MAX},
    };
    for (const Case& item : cases)
    {
        // The record takes the low word first, the reverse of the table's order.
        GcScoreData data{String::New("b"), item.low, item.high, 0, String::New(""), String::New("p"), 1};
        EXPECT_EQ(data.ToScore()->get_value(), item.value) << item.high << ", " << item.low;
    }
}

TEST(SocialRecords, FlagsConvertOnlyFromTheirOneValue)
{
    // The friend flag is true for 1 and not for every non-zero number, so 2 converts to false.
    GcUserProfileData friendOf2{String::New("n"), String::New("id"), 2, nullptr};
    GcUserProfileData friendOf1{String::New("n"), String::New("id"), 1, nullptr};
    EXPECT_FALSE(friendOf2.ToUserProfile()->get_isFriend());
    EXPECT_TRUE(friendOf1.ToUserProfile()->get_isFriend());
    // The initialiser above gives no state, so the 3 is supplied on the way to the profile.
    EXPECT_EQ(friendOf1.ToUserProfile()->get_state(), 3);

    // Here the hidden flag of 2 does count as true, unlike a friend flag of 2.
    GcAchievementData achievement{String::New("a"), 50.0, 0, 2, 0};
    EXPECT_TRUE(achievement.ToAchievement()->get_hidden());
    EXPECT_FALSE(achievement.ToAchievement()->get_completed());
    EXPECT_EQ(System::DateTime::FromTicks(achievement.ToAchievement()->get_lastReportedDate()).get_Year(), 1970);

    GcAchievementDescriptionData description{
        String::New("d"), String::New("t"), nullptr, String::New("won"), String::New("not yet"), 3, 15};
    SocialAchievementDescription* converted = description.ToAchievementDescription();
    EXPECT_TRUE(converted->get_hidden());
    EXPECT_EQ(converted->get_points(), 15);
    // Both descriptions are plain strings, so swapping them would compile; the two different texts
    // show that their order is kept.
    EXPECT_EQ(Utf8(converted->get_firstDescription()), "won");
    EXPECT_EQ(Utf8(converted->get_secondDescription()), "not yet");
}

TEST(SocialRecords, TextFormsNameTheirValues)
{
    SocialLeaderboard* board = zelkor::New<SocialLeaderboard>();
    const std::string text = Utf8(board->ToString());
    EXPECT_NE(text.find("Range: [1,10]"), std::string::npos) << text;
    EXPECT_NE(text.find("UserScope: 'Global'"), std::string::npos) << text;
    EXPECT_NE(text.find("TimeScope: 'AllTime'"), std::string::npos) << text;
    EXPECT_NE(text.find("Scores: '0'"), std::string::npos) << text;
    EXPECT_NE(text.find("UserFilter: '0'"), std::string::npos) << text;
    // SetScores takes the null without complaint. The text form needs the number of scores, so it
    // raises there and doesn't print '0'.
    board->SetScores(nullptr);
    EXPECT_THROW(board->ToString(), zelkor::Thrown<System::NullReferenceException>);

    SocialUserProfile* profile =
        zelkor::New<SocialUserProfile>(String::New("Ann"), String::New("G:7"), true, 4, nullptr);
    // The text starts with the ID, while the constructor takes the name first. State 4 is printed
    // by its name, 'Playing'.
    EXPECT_EQ(Utf8(profile->ToString()), "G:7 - Ann - True - Playing");

    SocialAchievementDescription* description = zelkor::New<SocialAchievementDescription>(
        String::New("d"), String::New("t"), nullptr, String::New("a"), String::New("b"), false, 5);
    // Points are printed before the hidden flag, the reverse of the constructor's last two
    // arguments.
    EXPECT_EQ(Utf8(description->ToString()), "d - t - a - b - 5 - False");

    SocialScore* score = zelkor::New<SocialScore>(String::New("board"), int64_t(42));
    const std::string scoreText = Utf8(score->ToString());
    // A result of 0 from rfind with position 0 means "starts with". The date's own text, which
    // follows the prefix, is left unchecked.
    EXPECT_EQ(scoreText.rfind("Rank: '-1' Value: '42' Category: 'board' PlayerID: '0' Date: '", 0), 0u) << scoreText;

    SocialAchievement* achievement =
        zelkor::New<SocialAchievement>(String::New("a"), 12.5, true, false, TicksFromUnixSeconds(0));
    const std::string achievementText = Utf8(achievement->ToString());
    // Again just the start is compared, so the form of the date doesn't matter to the test.
    EXPECT_EQ(achievementText.rfind("a - 12.5 - True - False - ", 0), 0u) << achievementText;
}

} // namespace
