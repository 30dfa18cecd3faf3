// The Game Center platform end to end: script requests, the bindings, the
// device's answer queue and the game-service layer's scripted remote side,
// whose completions run on its worker thread.
#include "Runtime/Zelkor/GameCenterBindings.h"

#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/Device.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;
using gamekit::Request;
using System::Array;
using System::String;
namespace control = gamekit::control;

// Gives null a text of its own, so a missing string fails a comparison readably and is not
// mistaken for an empty one.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// What the callbacks received, in order.
std::vector<std::string> s_Calls;
// Written by the bool recorders, so a test can check which thread ran the callback.
std::thread::id s_CallbackThread;

// Makes a callback that appends its name and result to s_Calls, for example "auth true". The name
// tells which of several callbacks an answer reached.
GameCenterPlatform::BoolCallback* BoolRecorder(const char* name)
{
    // Static, because the callback runs long after this function has returned and then looks its
    // name up here.
    static std::vector<std::string> s_Names;
    s_Names.push_back(name);
    // The name is kept as an index: closures hold collector-safe values only.
    const int index = int(s_Names.size()) - 1;
    return GameCenterPlatform::BoolCallback::Create(
        [index](bool value)
        {
            s_CallbackThread = std::this_thread::get_id();
            s_Calls.push_back(s_Names[size_t(index)] + (value ? " true" : " false"));
        });
}

// Writes one line per call: the name, then user:value#rank for each score, such as "second
// G:1:50#1". With no scores the line is the bare name.
GameCenterPlatform::ScoresCallback* ScoresRecorder(const char* name)
{
    static std::vector<std::string> s_Names;
    s_Names.push_back(name);
    const int index = int(s_Names.size()) - 1;
    return GameCenterPlatform::ScoresCallback::Create(
        [index](Array<SocialScore*>* scores)
        {
            std::string line = s_Names[size_t(index)];
            for (int32_t i = 0; i < scores->get_Length(); ++i)
                line += " " + Utf8((*scores)[i]->userID) + ":" + std::to_string((*scores)[i]->value) + "#" +
                        std::to_string((*scores)[i]->rank);
            s_Calls.push_back(line);
        });
}

gamekit::Player MakePlayer(const char* id, const char* alias, bool isFriend = false)
{
    gamekit::Player player;
    player.playerID = id;
    player.alias = alias;
    player.isFriend = isFriend;
    return player;
}

// The date is fixed at 86400 seconds and the text is the value followed by " pts", so tests can
// predict both.
gamekit::Score MakeScore(const char* board, const char* player, int64_t value, int rank)
{
    gamekit::Score score;
    score.category = board;
    score.playerID = player;
    score.value = value;
    score.rank = rank;
    score.date = 86400;
    score.formattedValue = std::to_string(value) + " pts";
    return score;
}

// Makes opaque pixels of four bytes each, red first, so a 2 by 2 image holds 16 bytes.
gamekit::Image Pixels(int width, int height, uint8_t red)
{
    gamekit::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {red, 0, 0, 255});
    return image;
}

// Drives three layers that each keep global state: the scripted service, the native answer queue
// and the script platform's static callbacks and caches. A test queues the service's answer, runs
// frames and compares s_Calls with the service's journal.
class GameCenterTest : public bridgetest::BridgeTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        // Photos and achievement images become textures, so both texture classes have to be known
        // to the runtime.
        classes.push_back(ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass));
        classes.push_back(ClassOf<Texture2D>());
    }
    void SetUp() override
    {
        // The device is set before the base set-up and removed after the base tear-down, so one is
        // in place for as long as the runtime may touch textures.
        SetGfxDevice(&device);
        BridgeTest::SetUp();
        // Resets the layers from the service upward, so no answer or callback of an earlier test
        // is left when the platform object is made.
        control::Reset();
        ResetGameCenterForTests();
        GameCenterPlatform::ResetForTests();
        s_Calls.clear();
        platform = zelkor::New<GameCenterPlatform>();
    }
    void TearDown() override
    {
        control::Reset();
        ResetGameCenterForTests();
        GameCenterPlatform::ResetForTests();
        BridgeTest::TearDown();
        // The device is a fixture member, so the global pointer to it has to go before the fixture
        // does.
        SetGfxDevice(nullptr);
    }

    // The remote side finishes what it can, then frames run until the
    // queue is empty (one deferred callback each).
    static void Frame()
    {
        // Waits for the worker first, so that finished requests have queued their answers before
        // the loop starts. The loop delivers at least once, even with an empty queue.
        control::WaitIdle();
        do
            DeliverGameCenterCallbacks();
        while (HasQueuedGameCenterAnswers());
    }

    // Signs in as "G:1", known as Ada, and then empties the calls and the journal, so a test sees
    // only its own requests. A failed ASSERT here ends this helper but not the calling test.
    void SignIn()
    {
        gamekit::Answer answer;
        answer.player = MakePlayer("G:1", "Ada");
        answer.player.underage = true;
        control::QueueAnswer(Request::kAuthenticate, answer);
        platform->Authenticate(nullptr, BoolRecorder("auth"));
        Frame();
        // The answer made the local user: nothing had asked for it yet.
        ASSERT_EQ(s_Calls, std::vector<std::string>{"auth true"});
        ASSERT_TRUE(GameCenterPlatform::m_LocalUser->get_authenticated());
        ASSERT_EQ(Utf8(GameCenterPlatform::m_LocalUser->get_userName()), "Ada");
        s_Calls.clear();
        control::ClearJournal();
    }

    // Finds the handle that the platform listed for a board, or null if none was listed.
    GcLeaderboard* HandleOf(SocialLeaderboard* board)
    {
        for (GcLeaderboard* handle : *GameCenterPlatform::m_GcBoards)
            if (handle->IsFor(board))
                return handle;
        return nullptr;
    }

    // Gives stored scores and progress a temporary place, so tests do not read each other's files.
    TemporaryDataRoot root;
    GfxDeviceNull device;
    GameCenterPlatform* platform = nullptr;
};

TEST_F(GameCenterTest, BeforeAuthenticationTheNameIsEmptyAndGatedRequestsAnswerAtOnce)
{
    String* name = GameCenterPlatform::Internal_UserName();
    // Signed out, the name is an empty string and not null, so script code can use it without a
    // check.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get_Length(), 0);
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserID()), "");

    ConsoleCapture console;
    // The refusal arrives inside the call, so no frame is run before the check. The callback is
    // answered directly and not kept in the static slot.
    platform->ReportScore(10, String::New("board"), BoolRecorder("score"));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"score false"});
    EXPECT_EQ(console.CountOf(GameCenterPlatform::kNotAuthenticated), 1u);
    EXPECT_TRUE(control::Journal().empty()) << "the service was not asked";
    EXPECT_EQ(GameCenterPlatform::s_ScoreCallback, nullptr);

    // A gated request without a callback has no one to answer.
    EXPECT_EQ(bridgetest::RaisedMessage<System::NullReferenceException>(
                  [&] { platform->LoadScores(String::New("board"), nullptr); }),
              "");
    // A board that was never loaded has no handle, which counts as not loading.
    EXPECT_FALSE(platform->IsLeaderboardLoading(platform->NewLeaderboard()));
}

TEST_F(GameCenterTest, TheLocalUserIsFilledOnceThePlatformAuthenticatedEvenWithoutACallback)
{
    gamekit::Answer answer;
    answer.player = MakePlayer("G:7", "Grace");
    control::QueueAnswer(Request::kAuthenticate, answer);
    // With no callback the wrapper does not fill the local user, so GetLocalUser below has to do
    // it on demand.
    platform->Authenticate(nullptr, nullptr);
    Frame(); // the wrapper finds no callback and leaves the local user alone

    SocialLocalUser* user = platform->GetLocalUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "Grace");
    EXPECT_EQ(Utf8(user->get_id()), "G:7");
    EXPECT_FALSE(user->get_underage());
    ASSERT_NE(user->get_image(), nullptr);
    // Goes from the script texture to the native one, whose size can be checked. 76 by 76 is the
    // size of the blank image used here because no photo was answered.
    auto* photo = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting(user->get_image())));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetDataWidth(), 76);
    EXPECT_EQ(photo->GetDataHeight(), 76);
    // The photo is held: asking again gives the same texture.
    EXPECT_EQ(GameCenterPlatform::Internal_UserImage(), user->get_image());
}

TEST_F(GameCenterTest, AuthenticationResultsOtherThanOneAreFailures)
{
    // The wrapper is called directly in this test, so the local user that Authenticate would lead
    // to is made by hand.
    GameCenterPlatform::m_LocalUser = zelkor::New<SocialLocalUser>();
    GameCenterPlatform::s_AuthenticateCallback = BoolRecorder("auth");
    // Success is exactly 1 and not just any value other than zero, so 2 has to read as a failure.
    GameCenterPlatform::AuthenticateCallbackWrapper(2);
    GameCenterPlatform::AuthenticateCallbackWrapper(0);
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"auth false", "auth false", "auth true"}));

    // An answer with an error text is a refusal: the callback gets false and the user stays signed
    // out.
    gamekit::Answer refused;
    refused.error = "The user cancelled.";
    control::QueueAnswer(Request::kAuthenticate, refused);
    platform->Authenticate(nullptr, BoolRecorder("again"));
    Frame();
    EXPECT_EQ(s_Calls.back(), "again false");
    EXPECT_FALSE(platform->GetLocalUser()->get_authenticated());
}

TEST_F(GameCenterTest, AWorkerThreadAnswerReachesItsCallbackOnTheMainThreadInTheNextFrame)
{
    SignIn();
    FillScriptBridgePlayerSteps();
    // The step must be filled by the script bridge; otherwise the player's frames would not
    // deliver the queued answers.
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kGameCenterCallback), "orvex_zelkor");

    // Nothing is cached yet, so this one call takes two requests in a row: load the achievements,
    // then report the progress.
    platform->ReportProgress(String::New("first.win"), 100.0, BoolRecorder("progress"));
    control::QueueAnswer(Request::kLoadAchievements, gamekit::Answer()); // no cache yet: it is made first
    // Lets the load finish on the worker, which makes the cache and sends the report that the next
    // answer is for.
    control::WaitIdle();
    control::QueueAnswer(Request::kReportAchievement, gamekit::Answer());
    control::WaitIdle(); // the completion ran on the worker
    EXPECT_TRUE(s_Calls.empty()) << "nothing reaches script code off the main thread";
    // One delivery is enough, and it runs on this thread, which the recorder's thread id confirms.
    DeliverGameCenterCallbacks();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"progress true"});
    EXPECT_EQ(s_CallbackThread, std::this_thread::get_id());
    EXPECT_EQ(gamekit::StoredProgress("first.win"), 100.0) << "kept under the data root";
}

TEST_F(GameCenterTest, OfTwoScoreLoadsBothAnswersReachTheSecondCallback)
{
    SignIn();
    platform->LoadScores(String::New("board"), ScoresRecorder("first"));
    // Both loads share one static callback slot, so this call replaces "first" while its request
    // is still under way.
    platform->LoadScores(String::New("board"), ScoresRecorder("second"));
    gamekit::Answer one;
    one.scores = {MakeScore("board", "G:1", 50, 1)};
    gamekit::Answer two;
    // The second score of this answer must not show up, since the load asks for range 1,1, the top
    // score alone.
    two.scores = {MakeScore("board", "G:2", 40, 1), MakeScore("board", "G:3", 30, 2)};
    control::QueueAnswer(Request::kLoadLeaderboard, one);
    control::QueueAnswer(Request::kLoadLeaderboard, two);
    Frame();
    // Only the first score, over all time.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"second G:1:50#1", "second G:2:40#1"}));
    EXPECT_EQ(control::Journal(), std::vector<std::string>(2, "loadLeaderboard category=board time=2 players=0 range=1,1"));

    // An empty answer still reaches the callback, without a notice.
    ConsoleCapture console;
    // Calls the wrapper with no scores at all; the recorder then writes its bare name.
    GameCenterPlatform::ScoreLoaderCallbackWrapper(Array<GcScoreData>::New(0));
    EXPECT_EQ(s_Calls.back(), "second");
    EXPECT_EQ(console.Text(), "");
}

TEST_F(GameCenterTest, ScoresKeepAllSixtyFourBitsThroughTheNativeRecord)
{
    SignIn();
    // The native record splits the value into a low and a high half. 4294967295 sets the low half
    // alone and would turn into -1 if that half were sign-extended; -4294967296 has an empty low
    // half and would turn into 0 if the high half were lost.
    for (const int64_t value : {4294967295LL, -1LL, 2147483648LL, -4294967296LL})
    {
        platform->LoadScores(String::New("board"), ScoresRecorder("wide"));
        gamekit::Answer answer;
        answer.scores = {MakeScore("board", "G:1", value, 1)};
        control::QueueAnswer(Request::kLoadLeaderboard, answer);
        Frame();
    }
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"wide G:1:4294967295#1", "wide G:1:-1#1", "wide G:1:2147483648#1",
                                                 "wide G:1:-4294967296#1"}));
}

TEST_F(GameCenterTest, FriendsFillTheLocalUserAndTheirPhotosFollow)
{
    SignIn();
    platform->LoadFriends(nullptr, BoolRecorder("friends"));
    gamekit::Answer friends;
    friends.players = {MakePlayer("G:2", "Bob", true), MakePlayer("G:3", "Cy", true)};
    control::QueueAnswer(Request::kLoadFriends, friends);
    // The friends' photos are requested once the list has arrived, so the worker has to finish the
    // list first.
    control::WaitIdle();
    gamekit::Answer photo;
    photo.image = Pixels(2, 2, 200);
    // Answers one of the two photo requests and leaves the other open, which is what holds the
    // final callback back.
    control::QueueAnswer(Request::kLoadPhoto, photo);
    Frame();
    EXPECT_TRUE(s_Calls.empty()) << "the trigger follows the last photo";
    Array<SocialUserProfile*>* list = GameCenterPlatform::s_friends;
    ASSERT_EQ(list->get_Length(), 2);
    EXPECT_EQ(Utf8((*list)[0]->get_userName()), "Bob");
    EXPECT_EQ(Utf8((*list)[1]->get_id()), "G:3");
    EXPECT_TRUE((*list)[1]->get_isFriend());
    // The state number given to friends whose answer says nothing about their presence.
    EXPECT_EQ((*list)[1]->get_state(), 3);
    auto* image = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting((*list)[0]->get_image())));
    ASSERT_NE(image, nullptr) << "the first photo arrived";
    EXPECT_EQ(image->GetDataWidth(), 2);
    EXPECT_EQ((*list)[1]->get_image(), nullptr) << "the second is still on its way";
    // The second request is still waiting at the service, so the missing image is not a lost one.
    EXPECT_EQ(control::Waiting(Request::kLoadPhoto), 1);
    // A photo that fails is the blank image, and still counts.
    gamekit::Answer failed;
    failed.error = "no photo";
    control::QueueAnswer(Request::kLoadPhoto, failed);
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"friends true"});
    // The local user refers to the very array that the platform filled, not to a copy.
    ASSERT_EQ(platform->GetLocalUser()->get_friends(), list);
    auto* blank = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting((*list)[1]->get_image())));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetDataWidth(), 76);

    // A clear of the same length keeps the profiles; a bad image index
    // stores nothing and says so twice.
    SocialUserProfile* kept = (*list)[0];
    // The array already has two entries, so it is kept with its profiles. The ClearFriends(1)
    // below changes the length and gives a new array with a null entry.
    GameCenterPlatform::ClearFriends(2);
    EXPECT_EQ((*GameCenterPlatform::s_friends)[0], kept);
    ConsoleCapture console;
    OrvexEngine::Texture2D* texture = zelkor::New<OrvexEngine::Texture2D>(4, 4);
    // For two friends the valid indices are 0 and 1, so -1 and 2 test both sides of the range.
    // Each call logs both messages, hence a count of 2 for either text.
    GameCenterPlatform::SetFriendImage(texture, -1);
    GameCenterPlatform::SetFriendImage(texture, 2);
    EXPECT_EQ(console.CountOf(GameCenterPlatform::kBadImageIndex), 2u);
    EXPECT_EQ(console.CountOf(GameCenterPlatform::kImageDropped), 2u);
    EXPECT_NE(kept->get_image(), texture);
    GameCenterPlatform::ClearFriends(1);
    EXPECT_EQ(GameCenterPlatform::s_friends->get_Length(), 1);
    EXPECT_EQ((*GameCenterPlatform::s_friends)[0], nullptr);
}

TEST_F(GameCenterTest, FriendsWhileSignedOutAnswerFalseAtOnce)
{
    // A fresh local user is not authenticated, so the request is refused before it reaches the
    // service.
    GameCenterPlatform::m_LocalUser = zelkor::New<SocialLocalUser>();
    platform->LoadFriends(nullptr, BoolRecorder("friends"));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"friends false"});
    EXPECT_TRUE(control::Journal().empty());
}

TEST_F(GameCenterTest, UsersAreLoadedByEngineStringsTheCollectorCannotTake)
{
    SignIn();
    auto* recorder = GameCenterPlatform::ProfilesCallback::Create(
        [](Array<SocialUserProfile*>* users)
        {
            std::string line = "users";
            for (int32_t i = 0; i < users->get_Length(); ++i)
                line += " " + Utf8((*users)[i]->get_id());
            s_Calls.push_back(line);
        });
    {
        // Built in an inner block so that the test keeps no variable referring to the array when
        // the collector runs.
        auto* ids = Array<String*>::New(2);
        (*ids)[0] = String::New("G:8");
        (*ids)[1] = String::New("G:9");
        platform->LoadUsers(ids, recorder);
    }
    zelkor_gc_collect(); // the array is garbage now; the request must not need it
    // The journal still has both ids, so the request holds its own copies of the strings.
    EXPECT_EQ(control::Journal(), std::vector<std::string>{"loadPlayers ids=G:8,G:9"});
    gamekit::Answer users;
    users.players = {MakePlayer("G:8", "Hal"), MakePlayer("G:9", "Ivy")};
    control::QueueAnswer(Request::kLoadPlayers, users);
    control::WaitIdle();
    // The trigger follows both photos, here two that failed.
    gamekit::Answer noPhoto;
    noPhoto.error = "no photo";
    control::QueueAnswer(Request::kLoadPhoto, noPhoto);
    control::QueueAnswer(Request::kLoadPhoto, noPhoto);
    // The callback is expected once, after both photos have been dealt with, and with the users in
    // the order they were asked for.
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"users G:8 G:9"});
}

TEST_F(GameCenterTest, ALeaderboardLoadDeliversItsRangeLocalScoreAndTitleOnItsHandle)
{
    SignIn();
    // No score is stored for the board, so the values checked below come from the queued answer.
    ASSERT_FALSE(gamekit::StoredScore("high").has_value());
    SocialLeaderboard* board = platform->NewLeaderboard();
    board->set_id(String::New("high"));
    // Start 2 and count 2, which selects ranks 2 and 3.
    board->set_range({2, 2});
    board->set_timeScope(1);
    gamekit::Answer answer;
    answer.title = "High scores";
    // A held answer stays back until ReleaseHeld, which gives the test time to see the board as
    // loading.
    answer.held = true;
    // Makes ranks 1 to 5 with values 99 down to 95. Rank 4, worth 96, belongs to the signed-in
    // player "G:1".
    for (int rank = 1; rank <= 5; ++rank)
        answer.scores.push_back(MakeScore("high", rank == 4 ? "G:1" : "G:x", 100 - rank, rank));
    control::QueueAnswer(Request::kLoadLeaderboard, answer);
    platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    EXPECT_EQ(control::Journal(), std::vector<std::string>{"loadLeaderboard category=high time=1 players=0 range=2,2"});
    EXPECT_TRUE(platform->IsLeaderboardLoading(board));
    control::ReleaseHeld();
    Frame();
    EXPECT_FALSE(platform->IsLeaderboardLoading(board));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"board true"});
    // The answer holds five scores, but the board keeps the two that its range asks for.
    ASSERT_EQ(board->scores->get_Length(), 2);
    EXPECT_EQ((*board->scores)[0]->rank, 2);
    EXPECT_EQ((*board->scores)[1]->rank, 3);
    // The date crosses over as Unix seconds and is turned into the script side's ticks.
    EXPECT_EQ((*board->scores)[1]->date, TicksFromUnixSeconds(86400));
    EXPECT_EQ(Utf8((*board->scores)[1]->formattedValue), "97 pts");
    // The player's own score is delivered apart from the range: rank 4 lies outside ranks 2 to 3
    // and is still found.
    ASSERT_NE(board->localUserScore, nullptr);
    EXPECT_EQ(board->localUserScore->value, 96);
    // The maximum range counts the whole answer, five scores, and not the two that were kept.
    EXPECT_EQ(board->maxRange, 5u);
    EXPECT_EQ(Utf8(board->title), "High scores");
}

TEST_F(GameCenterTest, ALeaderboardFilteredByUsersAsksForRanksOneToTen)
{
    SignIn();
    SocialLeaderboard* board = platform->NewLeaderboard();
    // With a user filter the board's own range is not used: the request asks for 1,10 instead of
    // 5,3. The category reads "Invalid" because this board was given no id.
    board->set_range({5, 3});
    board->set_userScope(1);
    auto* ids = Array<String*>::New(1);
    (*ids)[0] = String::New("G:4");
    board->SetUserFilter(ids);
    platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    EXPECT_EQ(control::Journal(),
              std::vector<std::string>{"loadLeaderboard category=Invalid time=2 players=0 range=1,10 ids=G:4"});

    // A null filter raises after the handle was listed.
    board = platform->NewLeaderboard();
    board->SetUserFilter(nullptr);
    EXPECT_EQ(bridgetest::RaisedMessage<System::NullReferenceException>(
                  [&] { platform->LoadLeaderboardScores(board, BoolRecorder("x")); }),
              "");
    // The handle was listed before the exception, so it stays in the list without a running load,
    // and the board must still report that it is not loading.
    GcLeaderboard* handle = HandleOf(board);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->Loading()) << "a handle whose load never started";
    EXPECT_FALSE(platform->IsLeaderboardLoading(board));
    // Another class than a leaderboard is refused.
    EXPECT_NE(bridgetest::RaisedMessage<System::InvalidCastException>(
                  [&] { platform->IsLeaderboardLoading(platform->NewAchievement()); }),
              "<nothing raised>");
}

TEST_F(GameCenterTest, DisposeCancelsTheLoadAndDropsItsAnswersAndFreesOnce)
{
    SignIn();
    SocialLeaderboard* board = platform->NewLeaderboard();
    gamekit::Answer answer;
    answer.title = "late";
    // Keeps the load open so that Dispose meets a request that is still running.
    answer.held = true;
    control::QueueAnswer(Request::kLoadLeaderboard, answer);
    platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    GcLeaderboard* handle = HandleOf(board);
    ASSERT_NE(GetNativeLeaderboard(ToScripting(handle)), nullptr);
    handle->Dispose();
    // Dispose clears the handle's native pointer, so the second Dispose below has nothing to
    // release.
    EXPECT_EQ(GetNativeLeaderboard(ToScripting(handle)), nullptr);
    EXPECT_FALSE(handle->Loading());
    handle->Dispose(); // nothing left to free
    // The late answer now arrives for a board that is gone; it must neither call back nor change
    // the title.
    control::ReleaseHeld();
    Frame();
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(Utf8(board->title), "Invalid");

    // Answers already queued when the board goes are dropped too.
    board = platform->NewLeaderboard();
    control::QueueAnswer(Request::kLoadLeaderboard, gamekit::Answer());
    platform->LoadLeaderboardScores(board, BoolRecorder("queued"));
    // Puts the answer in the queue without delivering it, so the handle goes between the worker's
    // completion and the frame.
    control::WaitIdle();
    HandleOf(board)->Dispose();
    DeliverGameCenterCallbacks();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(GameCenterTest, ASecondLoadOnOneHandleReleasesTheFirst)
{
    SignIn();
    SocialLeaderboard* board = platform->NewLeaderboard();
    // The handle is used without the platform here, so the callback slot that
    // LoadLeaderboardScores would fill is set by hand.
    GameCenterPlatform::s_LeaderboardCallback = BoolRecorder("board");
    GcLeaderboard* handle = zelkor::New<GcLeaderboard>(board);
    handle->Internal_LoadScores(String::New("a"), 1, 10, 0, 2);
    // Replaces the native board of the first load. The old request still uses up one queued
    // answer, which is why two answers follow.
    handle->Internal_LoadScores(String::New("b"), 1, 10, 0, 2);
    EXPECT_NE(GetNativeLeaderboard(ToScripting(handle)), nullptr);
    EXPECT_EQ(control::Waiting(Request::kLoadLeaderboard), 2) << "the first request stays, cancelled";
    gamekit::Answer one;
    one.title = "first";
    gamekit::Answer two;
    two.title = "second";
    control::QueueAnswer(Request::kLoadLeaderboard, one);
    control::QueueAnswer(Request::kLoadLeaderboard, two);
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"board true"}) << "the first load answers no one";
    // The first answer belonged to the replaced load, so its title must not reach the board,
    // neither for good nor in passing after the second.
    EXPECT_EQ(Utf8(board->title), "second");
    handle->Dispose();
}

TEST_F(GameCenterTest, AchievementDescriptionsArriveWithTheirImagesBeforeTheTrigger)
{
    SignIn();
    auto* recorder = GameCenterPlatform::DescriptionsCallback::Create(
        [](Array<SocialAchievementDescription*>* list)
        {
            std::string line = "descriptions";
            for (int32_t i = 0; i < list->get_Length(); ++i)
                line += " " + Utf8((*list)[i]->get_id()) + ((*list)[i]->get_image() != nullptr ? "+image" : "");
            s_Calls.push_back(line);
        });
    platform->LoadAchievementDescriptions(recorder);
    gamekit::Answer answer;
    gamekit::AchievementDescription description;
    description.identifier = "first.win";
    description.title = "First win";
    description.points = 10;
    answer.descriptions = {description};
    control::QueueAnswer(Request::kLoadDescriptions, answer);
    control::WaitIdle();
    // Delivers without asking for an empty queue, because the image request has no answer yet.
    DeliverGameCenterCallbacks();
    EXPECT_TRUE(s_Calls.empty()) << "the trigger waits for the image";
    gamekit::Answer image;
    image.image = Pixels(1, 1, 9);
    control::QueueAnswer(Request::kLoadDescriptionImage, image);
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"descriptions first.win+image"});

    // A failed load logs the platform's text, then hands over an empty cache.
    ConsoleCapture console;
    // Loads again with the same recorder; an error answer must still reach it, with an empty list.
    platform->LoadAchievementDescriptions(recorder);
    gamekit::Answer failed;
    failed.error = "offline";
    control::QueueAnswer(Request::kLoadDescriptions, failed);
    Frame();
    EXPECT_EQ(s_Calls.back(), "descriptions");
    EXPECT_EQ(console.CountOf("Failed to load achievement descriptions offline"), 1u);
    EXPECT_EQ(console.CountOf(GameCenterPlatform::kNoDescriptions), 1u);
}

TEST_F(GameCenterTest, AchievementsScoresAndResetsAnswerTheirCallbacks)
{
    SignIn();
    auto* achievements = GameCenterPlatform::AchievementsCallback::Create(
        [](Array<SocialAchievement*>* list)
        {
            std::string line = "achievements";
            for (int32_t i = 0; i < list->get_Length(); ++i)
                line += " " + Utf8((*list)[i]->get_id()) + ":" +
                        std::to_string(int((*list)[i]->get_percentCompleted())) +
                        ((*list)[i]->get_completed() ? " done" : "");
            s_Calls.push_back(line);
        });
    platform->LoadAchievements(achievements);
    gamekit::Answer answer;
    gamekit::Achievement achievement;
    achievement.identifier = "first.win";
    achievement.percentComplete = 100.0;
    achievement.completed = true;
    answer.achievements = {achievement};
    control::QueueAnswer(Request::kLoadAchievements, answer);
    // This request and the reset below do not wait for the achievements load, so three answers are
    // under way together.
    platform->ReportScore(1234, String::New("high"), BoolRecorder("score"));
    control::QueueAnswer(Request::kReportScore, gamekit::Answer());
    platform->ResetAllAchievements(BoolRecorder("reset"));
    gamekit::Answer refused;
    refused.error = "busy";
    control::QueueAnswer(Request::kResetAchievements, refused);
    Frame();
    std::vector<std::string> sorted = s_Calls; // three services, one worker: any order
    // Sorted because the order in which the answers arrive is not fixed; only the set of results
    // is compared.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"achievements first.win:100 done", "reset false", "score true"}));
    EXPECT_EQ(gamekit::StoredScore("high"), 1234);

    platform->ShowDefaultAchievementBanner(true);
    platform->ShowSpecificLeaderboardUI(String::New("high"), 0);
    platform->ShowLeaderboardUI();
    platform->ShowAchievementsUI();
    const std::vector<std::string> journal = control::Journal();
    ASSERT_GE(journal.size(), 4u);
    // Compares the last four entries, since the requests made earlier in the test come before them
    // in the journal.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 4, journal.end()),
              (std::vector<std::string>{"completionBanner on", "showLeaderboard high time=0",
                                        "showLeaderboard <all> time=2", "showAchievements"}));
}

TEST_F(GameCenterTest, DeferredCallbacksArriveOnePerFrameInOrderAndAuthenticationMayAnswerAtOnce)
{
    SignIn();
    for (const char* name : {"one", "two", "three"})
    {
        platform->ReportScore(1, String::New("high"), BoolRecorder(name));
        control::QueueAnswer(Request::kReportScore, gamekit::Answer());
        // Waiting after each report puts the three answers into the queue one after another.
        control::WaitIdle();
    }
    // Each report set the callback anew: all three answers reach the last.
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        // A single delivery runs one callback, so the number of calls equals the number of frames
        // so far.
        DeliverGameCenterCallbacks();
        EXPECT_EQ(s_Calls.size(), frame);
    }
    EXPECT_EQ(s_Calls, std::vector<std::string>(3, "three true"));
    EXPECT_FALSE(HasQueuedGameCenterAnswers());

    // Signed in already: the answer comes at once, without a request.
    s_Calls.clear();
    control::ClearJournal();
    platform->Authenticate(nullptr, BoolRecorder("again"));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"again true"});
    EXPECT_TRUE(control::Journal().empty());
    // Without the service (or before system 4.1) it fails at once.
    for (const bool service : {false, true})
    {
        control::Reset();
        control::SetAvailable(service);
        OSDeviceSetSystemVersion(service ? "4.0" : "");
        // Has to follow the two settings above, because the wrapper reads the availability when it
        // is made again.
        ResetGameCenterForTests();
        platform->Authenticate(nullptr, BoolRecorder("unavailable"));
        EXPECT_EQ(s_Calls.back(), "unavailable false");
        EXPECT_TRUE(control::Journal().empty());
    }
    // The system version is global, so it is set back for the tests that follow.
    OSDeviceSetSystemVersion("");
}

TEST_F(GameCenterTest, AnswersQueuedWhileOthersWaitKeepTheQueueOrderAndAResetDropsEveryOne)
{
    GameCenterPlatform::s_ScoreCallback = BoolRecorder("score");
    // Puts an answer straight into the queue, without the service. The score wrapper takes a bool
    // and the other method used here, ClearUsers, takes an int, so the argument kind follows from
    // the name.
    auto Queue = [](const char* method, int32_t value)
    {
        GameCenterAnswer answer;
        answer.method = method;
        answer.argument =
            std::strcmp(method, "ScoreCallbackWrapper") == 0 ? GameCenterAnswer::kBool : GameCenterAnswer::kInt;
        answer.value = value;
        QueueGameCenterAnswer(std::move(answer));
    };
    // The first frame takes what waits; the clear stays behind its score.
    Queue("ScoreCallbackWrapper", 1);
    Queue("ClearUsers", 2);
    // Takes both waiting answers but stops after the first callback, so ClearUsers stays held for
    // the next frame.
    DeliverGameCenterCallbacks();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"score true"});
    // Queued since: the clear first, then in the same frame the first
    // callback after it; the rest one per frame.
    Queue("ScoreCallbackWrapper", 0);
    Queue("ScoreCallbackWrapper", 1);
    Queue("ScoreCallbackWrapper", 0);
    DeliverGameCenterCallbacks();
    // The held clear ran in this frame, before the callback that ended it, and made two entries.
    EXPECT_EQ(GameCenterPlatform::s_users->get_Length(), 2);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"score true", "score false"}));
    DeliverGameCenterCallbacks();
    // One of the three later answers is still held, and the next delivery empties the queue.
    EXPECT_TRUE(HasQueuedGameCenterAnswers());
    DeliverGameCenterCallbacks();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"score true", "score false", "score true", "score false"}));
    EXPECT_FALSE(HasQueuedGameCenterAnswers());

    // A reset empties what the frames hold and what came since.
    s_Calls.clear();
    Queue("ScoreCallbackWrapper", 1);
    Queue("ScoreCallbackWrapper", 1);
    // Delivers the first answer and leaves the second held, so that the reset has to drop one held
    // answer and the newly queued one below.
    DeliverGameCenterCallbacks();
    Queue("ScoreCallbackWrapper", 0);
    ResetGameCenterForTests();
    EXPECT_FALSE(HasQueuedGameCenterAnswers());
    DeliverGameCenterCallbacks();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"score true"});
    // Shows that the queue still works after a reset and that none of the dropped answers comes
    // back.
    Queue("ScoreCallbackWrapper", 0);
    DeliverGameCenterCallbacks();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"score true", "score false"}));
}

TEST_F(GameCenterTest, PlayerListsWithoutPlayersOrOnOldSystemsEndWithTheTriggerAtOnce)
{
    SignIn();
    // Gives the list a length of 3, so a clear to length 0 by the empty answer would be noticed.
    GameCenterPlatform::ClearFriends(3);
    platform->LoadFriends(nullptr, BoolRecorder("friends"));
    // With no players there are no photos to wait for, so the callback comes without a photo
    // request.
    control::QueueAnswer(Request::kLoadFriends, gamekit::Answer());
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"friends true"});
    EXPECT_EQ(GameCenterPlatform::s_friends->get_Length(), 3) << "no ClearFriends for an empty list";

    // Before 5.0 the players carry the blank image and nobody asks for photos.
    OSDeviceSetSystemVersion("4.3");
    s_Calls.clear();
    control::ClearJournal();
    auto* ids = Array<String*>::New(1);
    (*ids)[0] = String::New("G:8");
    platform->LoadUsers(ids, GameCenterPlatform::ProfilesCallback::Create(
                                 [](Array<SocialUserProfile*>* users)
                                 {
                                     auto* image = static_cast<Texture2D*>(
                                         ScriptingObjectGetCachedPtr(ToScripting((*users)[0]->get_image())));
                                     // Writes the number of users and the width of the first
                                     // photo; a width of 0 would mean that no image was set.
                                     s_Calls.push_back("users " + std::to_string(users->get_Length()) + " " +
                                                       std::to_string(image ? image->GetDataWidth() : 0));
                                 }));
    gamekit::Answer users;
    users.players = {MakePlayer("G:8", "Hal")};
    control::QueueAnswer(Request::kLoadPlayers, users);
    Frame();
    OSDeviceSetSystemVersion("");
    EXPECT_EQ(s_Calls, std::vector<std::string>{"users 1 76"});
    // The journal holds the player request alone, which proves that no photo was asked for on this
    // system version.
    EXPECT_EQ(control::Journal(), std::vector<std::string>{"loadPlayers ids=G:8"});
}

TEST_F(GameCenterTest, ProgressIsReportedOnlyWhenItRaisesTheCachedValue)
{
    SignIn();
    gamekit::Achievement sixty;
    sixty.identifier = "sixty";
    sixty.percentComplete = 60.0;
    gamekit::Achievement done;
    done.identifier = "done";
    done.percentComplete = 100.0;
    gamekit::Answer loaded;
    loaded.achievements = {sixty, done};

    // Without a cache the report waits for the load, which makes it.
    platform->ReportProgress(String::New("sixty"), 70.0, BoolRecorder("first"));
    control::QueueAnswer(Request::kLoadAchievements, loaded);
    control::WaitIdle();
    control::QueueAnswer(Request::kReportAchievement, gamekit::Answer());
    Frame();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"first true"});

    struct Case
    {
        // One row gives the achievement and percentage to report, the expected calls in order, and
        // whether a request may reach the service.
        const char* id;
        double percent;
        std::vector<std::string> calls;
        bool reported;
    };
    // With the cache each report answers twice: its own result, then 0 from
    // the pass after the second load, which finds the value set.
    const Case cases[] = {
        {"sixty", 50.0, {"p false", "p false"}, false},
        {"done", 50.0, {"p false", "p false"}, false},
        {"new.one", 30.0, {"p true", "p false"}, true},
    };
    ConsoleCapture console;
    for (const Case& c : cases)
    {
        // Adds the achievement's id to the messages of checks that fail in this pass.
        SCOPED_TRACE(c.id);
        s_Calls.clear();
        control::ClearJournal();
        platform->ReportProgress(String::New(c.id), c.percent, BoolRecorder("p"));
        // A report that is sent gets its answer before the load does, so "p true" comes ahead of
        // the result of the later pass.
        if (c.reported)
        {
            control::QueueAnswer(Request::kReportAchievement, gamekit::Answer());
            control::WaitIdle();
        }
        // Each report with a cache also loads the achievements again, and without this answer the
        // second call would be missing.
        control::QueueAnswer(Request::kLoadAchievements, loaded);
        Frame();
        EXPECT_EQ(s_Calls, c.calls);
        const std::vector<std::string> journal = control::Journal();
        // Searching backward from position 0 can match just at the start of a line, so this counts
        // the report requests. 50 does not raise 60 or 100 and sends none; the unknown "new.one"
        // sends one.
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [](const std::string& line) { return line.rfind("reportAchievement", 0) == 0; }),
                  c.reported ? 1 : 0);
    }
    EXPECT_EQ(gamekit::StoredProgress("new.one"), 30.0) << "created, cached and reported";
    EXPECT_EQ(console.CountOf("Looking for new.one, cache count is 2"), 1u);
}

TEST_F(GameCenterTest, WithoutTheServiceTheLocalPlayerReadsAsSignedOut)
{
    SignIn();
    // Signs in first and then takes the service away, so the values below would be Ada's if the
    // availability were not checked.
    control::SetAvailable(false);
    ResetGameCenterForTests(); // the wrapper records the service's availability when made
    EXPECT_FALSE(GameCenterPlatform::Internal_Authenticated());
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserName()), "");
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserID()), "");
    EXPECT_FALSE(GameCenterPlatform::Internal_Underage());
    EXPECT_NE(GameCenterPlatform::Internal_UserImage(), nullptr) << "a blank photo all the same";
}

TEST_F(GameCenterTest, DescriptionImagesOutsideTheCacheAreDropped)
{
    GameCenterPlatform::ClearAchievementDescriptions(1);
    ConsoleCapture console;
    OrvexEngine::Texture2D* texture = zelkor::New<OrvexEngine::Texture2D>(2, 2);
    // The cache has one entry, so index 0 is the valid one, and 1 and -1 test both sides. The
    // image setter logs a bad index and does not raise.
    GameCenterPlatform::SetAchievementDescriptionImage(texture, 1);
    GameCenterPlatform::SetAchievementDescriptionImage(texture, -1);
    EXPECT_EQ(console.CountOf(GameCenterPlatform::kBadDescriptionImageIndex), 2u);
    // Inside the cache but before its description: the element is null.
    EXPECT_EQ(bridgetest::RaisedMessage<System::NullReferenceException>(
                  [&] { GameCenterPlatform::SetAchievementDescriptionImage(texture, 0); }),
              "");
    // In order: identifier, title, image, text when achieved, text when not yet achieved, hidden
    // flag and points.
    GcAchievementDescriptionData record{
        String::New("a"), String::New("A"), nullptr, String::New("won"), String::New("not yet"), 1, 5};
    // Unlike the image setter, storing a description outside the cache raises an exception.
    EXPECT_NE(bridgetest::RaisedMessage<System::IndexOutOfRangeException>(
                  [&] { GameCenterPlatform::SetAchievementDescription(record, 1); }),
              "<nothing raised>");
    // Once the description is stored at index 0, the image call that raised before finds an
    // element to fill.
    GameCenterPlatform::SetAchievementDescription(record, 0);
    GameCenterPlatform::SetAchievementDescriptionImage(texture, 0);
    SocialAchievementDescription* description = (*GameCenterPlatform::s_adCache)[0];
    EXPECT_EQ(description->get_image(), texture);
    EXPECT_TRUE(description->hidden);
    EXPECT_EQ(description->points, 5);
    EXPECT_EQ(Utf8(description->firstDescription), "won");
}

// Answers come from outside: whatever they hold, nothing crashes and
// nothing lands outside the arrays.
TEST_F(GameCenterTest, OddAnswersAreRefusedWithoutHarm)
{
    SignIn();
    // One user slot exists, so a write at a wrong index or a changed length can be noticed.
    GameCenterPlatform::ClearUsers(1);
    struct Case
    {
        const char* what;
        GameCenterAnswer answer;
    };
    std::vector<Case> cases;
    GameCenterAnswer image;
    image.method = "SetUserImage";
    image.argument = GameCenterAnswer::kImage;
    image.image = Pixels(2, 2, 1);
    // 2 by 2 pixels need 16 bytes, but 5 are given, so a copy that trusts the size would read past
    // the end.
    image.image.rgba.resize(5); // fewer bytes than pixels
    cases.push_back({"short image", image});
    image.image = Pixels(1, 1, 1);
    // The vector keeps copies, so changing this answer again does not affect the case already
    // added.
    image.image.width = -4;
    cases.push_back({"negative size", image});
    GameCenterAnswer profile;
    profile.method = "SetUser";
    profile.argument = GameCenterAnswer::kProfile;
    // Neither text is valid UTF-8: the id has two bytes that cannot occur in it, and the alias is
    // a lead byte with nothing after it.
    profile.profile = MakePlayer("\xff\xfe", "\xc3");
    // 1 << 30 is 1073741824, far beyond the single user slot.
    profile.value = 1 << 30;
    cases.push_back({"bad text, far index", profile});
    GameCenterAnswer unknown;
    unknown.method = "NoSuchResult";
    unknown.argument = GameCenterAnswer::kInt;
    cases.push_back({"unknown method", unknown});
    GameCenterAnswer empty;
    empty.method = "SetLocalScore";
    empty.argument = GameCenterAnswer::kScore;
    // There is no leaderboard for this score to belong to, so it has to be dropped.
    cases.push_back({"score without a record", empty});
    ConsoleCapture quiet;
    // Each odd answer is delivered by itself, so a failure names the case that caused it.
    for (const Case& item : cases)
    {
        QueueGameCenterAnswer(item.answer);
        DeliverGameCenterCallbacks();
        EXPECT_EQ(GameCenterPlatform::s_users->get_Length(), 1) << item.what;
    }
    // The same profile with a valid index is stored, so the bad text alone does not refuse it.
    // Each of the id's two bytes becomes one replacement character, U+FFFD, whose UTF-8 form is EF
    // BF BD.
    profile.value = 0;
    QueueGameCenterAnswer(profile);
    DeliverGameCenterCallbacks();
    ASSERT_NE((*GameCenterPlatform::s_users)[0], nullptr);
    EXPECT_EQ(Utf8((*GameCenterPlatform::s_users)[0]->get_id()), "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(quiet.CountOf("NoSuchResult"), 1u);
}

// The bridge writes records by its own layout; it must be the script side's.
TEST(GameCenterRecordLayout, TheBridgeRecordsMatchTheScriptFields)
{
    // Pairs a script record and field, looked up by name in the runtime, with the offset of that
    // member in the native record.
    struct Field
    {
        const char* record;
        const char* field;
        size_t offset;
    };
    const Field fields[] = {
        {"GcUserProfileData", "userName", offsetof(GcUserProfileDataNative, userName)},
        {"GcUserProfileData", "userID", offsetof(GcUserProfileDataNative, userID)},
        {"GcUserProfileData", "isFriend", offsetof(GcUserProfileDataNative, isFriend)},
        {"GcUserProfileData", "image", offsetof(GcUserProfileDataNative, image)},
        {"GcAchievementDescriptionData", "identifier", offsetof(GcAchievementDescriptionDataNative, identifier)},
        {"GcAchievementDescriptionData", "title", offsetof(GcAchievementDescriptionDataNative, title)},
        {"GcAchievementDescriptionData", "image", offsetof(GcAchievementDescriptionDataNative, image)},
        {"GcAchievementDescriptionData", "achievedDescription",
         offsetof(GcAchievementDescriptionDataNative, achievedDescription)},
        {"GcAchievementDescriptionData", "unachievedDescription",
         offsetof(GcAchievementDescriptionDataNative, unachievedDescription)},
        {"GcAchievementDescriptionData", "hidden", offsetof(GcAchievementDescriptionDataNative, hidden)},
        {"GcAchievementDescriptionData", "points", offsetof(GcAchievementDescriptionDataNative, points)},
        {"GcAchievementData", "identifier", offsetof(GcAchievementDataNative, identifier)},
        {"GcAchievementData", "percentCompleted", offsetof(GcAchievementDataNative, percentCompleted)},
        {"GcAchievementData", "completed", offsetof(GcAchievementDataNative, completed)},
        {"GcAchievementData", "hidden", offsetof(GcAchievementDataNative, hidden)},
        {"GcAchievementData", "lastReportedDate", offsetof(GcAchievementDataNative, lastReportedDate)},
        {"GcScoreData", "category", offsetof(GcScoreDataNative, category)},
        {"GcScoreData", "valueLow", offsetof(GcScoreDataNative, valueLow)},
        {"GcScoreData", "valueHigh", offsetof(GcScoreDataNative, valueHigh)},
        {"GcScoreData", "date", offsetof(GcScoreDataNative, date)},
        {"GcScoreData", "formattedValue", offsetof(GcScoreDataNative, formattedValue)},
        {"GcScoreData", "playerID", offsetof(GcScoreDataNative, playerID)},
        {"GcScoreData", "rank", offsetof(GcScoreDataNative, rank)},
    };
    for (const Field& field : fields)
    {
        ZelkorClass* klass = zelkor_class_from_name(zelkor_assembly_open(zelkor_domain_get(), "OrvexEngine.dll"),
                                                    "OrvexEngine.SocialPlatforms.GameCenter", field.record);
        ASSERT_NE(klass, nullptr) << field.record;
        ZelkorField* found = zelkor_class_get_field_from_name(klass, field.field);
        ASSERT_NE(found, nullptr) << field.record << "." << field.field;
        // The runtime counts field offsets from the start of the object, so the header is taken
        // off before comparing with offsetof in the bare native record.
        EXPECT_EQ(size_t(zelkor_field_get_offset(found)) - ZELKOR_OBJECT_HEADER_SIZE, field.offset)
            << field.record << "." << field.field;
    }
    // The offsets do not show a difference after the last field; equal sizes do, and they matter
    // as soon as the records lie next to each other in an array. A mismatch stops the build.
    static_assert(sizeof(GcScoreDataNative) == sizeof(GcScoreData));
    static_assert(sizeof(GcUserProfileDataNative) == sizeof(GcUserProfileData));
    static_assert(sizeof(GcAchievementDataNative) == sizeof(GcAchievementData));
    static_assert(sizeof(GcAchievementDescriptionDataNative) == sizeof(GcAchievementDescriptionData));
}

} // namespace
