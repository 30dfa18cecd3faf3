// The Game Center records' conversions and the handle's finalizer, with the
// handle's internal calls faked (this program resolves them nowhere else).
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;
using System::String;

// A null string reads as "<null>", so a missing field fails the comparison with a readable value
// instead of crashing, and it can't be mistaken for an empty string.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

TEST(GameCenterRecords, ConversionsKeepEveryFieldAndDatesCountFrom1970)
{
    EXPECT_EQ(TicksFromUnixSeconds(0), int64_t(System::DateTime::Make(1970, 1, 1).get_Ticks()));
    // One second is 10,000,000 ticks of 100 ns. Times before 1970 have to count backwards from the
    // epoch, not stop at it.
    EXPECT_EQ(TicksFromUnixSeconds(-1), TicksFromUnixSeconds(0) - 10000000);

    // The low word comes before the high one. A high word of 256 with a low word of 0 gives 256 *
    // 2^32 = 2^40, and 86400 seconds is one full day, hence 2 January.
    GcScoreData data{String::New("board"), 0, 1 << 8, 86400, String::New("1 T"), String::New("G:1"), 7};
    SocialScore* score = data.ToScore();
    EXPECT_EQ(Utf8(score->get_leaderboardID()), "board");
    EXPECT_EQ(score->get_value(), int64_t(1) << 40);
    EXPECT_EQ(score->date, int64_t(System::DateTime::Make(1970, 1, 2).get_Ticks()));
    EXPECT_EQ(Utf8(score->formattedValue), "1 T");
    EXPECT_EQ(Utf8(score->userID), "G:1");
    EXPECT_EQ(score->rank, 7);

    // After the percentage come the completed flag, the hidden flag and the date, where 0 is the
    // epoch itself.
    GcAchievementData achievement{String::New("first.win"), 12.5, 1, 0, 0};
    SocialAchievement* converted = achievement.ToAchievement();
    EXPECT_EQ(Utf8(converted->get_id()), "first.win");
    EXPECT_EQ(converted->get_percentCompleted(), 12.5);
    EXPECT_TRUE(converted->get_completed());
    EXPECT_FALSE(converted->get_hidden());
    EXPECT_EQ(converted->lastReportedDate, TicksFromUnixSeconds(0));

    // A new score for a board: rank -1, no text, the placeholder player.
    SocialScore* fresh = zelkor::New<SocialScore>(String::New("b"), int64_t(3));
    EXPECT_EQ(fresh->rank, -1);
    EXPECT_EQ(Utf8(fresh->formattedValue), "");
    EXPECT_EQ(Utf8(fresh->userID), SocialUserProfile::kDefaultUserID);
}

TEST(GameCenterRecords, ANewLeaderboardHasItsDefaults)
{
    SocialLeaderboard* board = zelkor::New<GameCenterPlatform>()->NewLeaderboard();
    EXPECT_EQ(Utf8(board->get_id()), SocialLeaderboard::kDefaultID);
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    // The two scopes are plain numbers here; a default board's text form shows them as 'Global'
    // and 'AllTime'.
    EXPECT_EQ(board->get_userScope(), 0);
    EXPECT_EQ(board->get_timeScope(), 2);
    EXPECT_EQ(board->scores->get_Length(), 0);
    EXPECT_EQ(board->get_userIDs()->get_Length(), 0);
    // This has to be an ASSERT, because the next line dereferences the score.
    ASSERT_NE(board->localUserScore, nullptr);
    EXPECT_EQ(Utf8(board->localUserScore->get_leaderboardID()), SocialLeaderboard::kDefaultID);
    EXPECT_EQ(Utf8(board->title), SocialLeaderboard::kDefaultID);
    EXPECT_EQ(Utf8(zelkor::New<GameCenterPlatform>()->NewAchievement()->get_id()), SocialAchievement::kDefaultID);
}

int s_Disposed = 0;
bool s_Throw = false;
// The count goes up before the throw, so a call that fails is still counted.
void FakeDispose(GcLeaderboard*)
{
    ++s_Disposed;
    if (s_Throw)
        zelkor_raise_exception(zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "Exception", "boom"));
}

TEST(GameCenterRecords, TheHandleFinalizerDisposesAndResultsOnANullBoardDoNothing)
{
    // The fake has to be registered before the first Finalize, which reaches the native side
    // through this name.
    zelkor_add_internal_call("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
                             reinterpret_cast<const void*>(&FakeDispose));
    GcLeaderboard* handle = zelkor::New<GcLeaderboard>(nullptr);
    handle->Finalize();
    // An exception leaving this second Finalize would fail the test. The total of 2 shows that the
    // call got as far as the fake and didn't skip it.
    s_Throw = true;
    handle->Finalize(); // the failure stays inside
    s_Throw = false;
    EXPECT_EQ(s_Disposed, 2);

    handle->SetTitle(String::New("title"));
    handle->SetMaxRange(4);
    handle->SetScores(nullptr); // not even the null array is read
    EXPECT_EQ(handle->m_GenericLeaderboard, nullptr);

    SocialLeaderboard* board = zelkor::New<SocialLeaderboard>();
    GcLeaderboard* live = zelkor::New<GcLeaderboard>(board);
    EXPECT_TRUE(live->IsFor(board));
    // The match is by identity: a second board with the same default values is not this handle's
    // board.
    EXPECT_FALSE(live->IsFor(zelkor::New<SocialLeaderboard>()));
    live->SetMaxRange(4);
    live->SetTitle(String::New("title"));
    EXPECT_EQ(board->maxRange, 4u);
    EXPECT_EQ(Utf8(board->title), "title");
    // With a board attached the array is read, so the null that was ignored above now raises.
    EXPECT_THROW(live->SetScores(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
