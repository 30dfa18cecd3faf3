#include "Classes/FullScreenMovie.h"

#include "Platform/Media/Movie.h"
#include "Platform/OS/AudioRoute.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Touches.h"
#include "Platform/OS/ViewControllers.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The engine's pause as the movie sets it.
bool s_Paused = false;
void SetPaused(bool paused)
{
    s_Paused = paused;
}
bool IsPausedRendering()
{
    return s_Paused;
}

class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunLoop::Reset();
        SetMovieRootView(&m_Root);
        SetMovieEngineHooks(MovieEngineHooks{&SetPaused, &IsPausedRendering});
        s_Paused = false;
        m_Movie = m_Data.Folder() + "/clip.mp4";
        ASSERT_EQ(media::WriteTestMovie(m_Movie, media::TestMovieShape{}), "");
    }
    void TearDown() override
    {
        FinishFullScreenMovie();
        RunLoop::RunOneTurn();
        SetMovieRootView(nullptr);
        SetMovieEngineHooks(MovieEngineHooks{});
        RunLoop::Reset();
    }
    MPVideoContext* Start(const std::string& url, bool cancelOnTouch)
    {
        PlayFullScreenMovie(url, MovieColor{}, 1, 2, cancelOnTouch);
        EXPECT_TRUE(IsPausedRendering()) << "paused at once";
        EXPECT_EQ(GetCurrentMovieContext()->moviePlayer(), nullptr) << "started on the next turn";
        RunLoop::RunOneTurn();
        return GetCurrentMovieContext();
    }
    TemporaryDataRoot m_Data;
    View m_Root{1280.0f, 720.0f, true};
    std::string m_Movie;
};
} // namespace

TEST_F(MovieTest, ATouchEndsTheMovieOnlyWithCancelOnTouch)
{
    for (const bool cancel : {false, true})
    {
        MPVideoContext* context = Start(m_Movie, cancel);
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->moviePlayer(), nullptr);
        ASSERT_NE(context->movieHolderView(), nullptr);
        EXPECT_TRUE(context->moviePlayer()->isPlaying());
        EXPECT_EQ(context->moviePlayer()->controlStyle, 1);
        EXPECT_EQ(context->moviePlayer()->scalingMode, 2);
        context->movieHolderView()->TouchesEnded(TouchEvent{});
        if (!cancel)
        {
            EXPECT_EQ(GetCurrentMovieContext(), context) << "nothing changes";
            EXPECT_TRUE(IsPausedRendering());
            FinishFullScreenMovie();
        }
        EXPECT_EQ(GetCurrentMovieContext(), nullptr);
        EXPECT_FALSE(IsPausedRendering()) << "the engine resumes";
        RunLoop::RunOneTurn();
    }
    // None playing: nothing happens, the engine's state stays.
    SetPaused(true);
    FinishFullScreenMovie();
    EXPECT_TRUE(IsPausedRendering());
}

TEST_F(MovieTest, RouteChangesKeepItPlayingAndLayoutFollowsTheRootView)
{
    MPVideoContext* context = Start(m_Movie, false);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->moviePlayer(), nullptr);
    // Headphones unplugged: the platform pauses, the context plays on.
    context->moviePlayer()->PauseBySystem();
    PostAudioRouteChange(kAudioRouteChangeReasonOldDeviceUnavailable);
    EXPECT_TRUE(context->moviePlayer()->isPlaying());

    MovieHolderView* holder = context->movieHolderView();
    EXPECT_EQ(holder->GetBoundsSize().width, 1280.0f);
    m_Root.SetFrame(0.0f, 0.0f, 720.0f, 1280.0f);
    UpdateFullScreenMovieLayout();
    EXPECT_EQ(holder->GetBoundsSize().width, 720.0f);
    EXPECT_EQ(holder->GetBoundsSize().height, 1280.0f);
    EXPECT_EQ(holder->movieView()->GetBoundsSize().height, 1280.0f);
}

TEST_F(MovieTest, AMovieThatCannotBeOpenedShowsNothingAndKeepsTheEnginePausedUntilFinish)
{
    for (const std::string& url : {m_Data.Folder() + "/missing.mp4", std::string("file:///nowhere/x.mp4")})
    {
        MPVideoContext* context = Start(url, true);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->moviePlayer(), nullptr);
        EXPECT_EQ(context->movieHolderView(), nullptr);
        RunLoop::RunOneTurn();
        EXPECT_TRUE(IsPausedRendering());
        FinishFullScreenMovie();
        EXPECT_FALSE(IsPausedRendering());
        EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    }
}

TEST_F(MovieTest, AMovieFinishedBeforeItsStartTurnNeverStarts)
{
    PlayFullScreenMovie(m_Movie, MovieColor{}, 0, 0, false);
    MPVideoContext* first = GetCurrentMovieContext();
    ASSERT_NE(first, nullptr);
    FinishFullScreenMovie();
    EXPECT_FALSE(IsPausedRendering());
    // A second movie asked for in the same turn is the one that starts.
    PlayFullScreenMovie(m_Movie, MovieColor{}, 0, 0, false);
    MPVideoContext* second = GetCurrentMovieContext();
    RunLoop::RunOneTurn();
    ASSERT_EQ(GetCurrentMovieContext(), second);
    ASSERT_NE(second->moviePlayer(), nullptr);
    EXPECT_TRUE(IsPausedRendering()) << "the first context's end leaves the second's pause";
}
