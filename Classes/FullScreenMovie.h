#pragma once
// A movie played over the whole game view. While it plays the engine is
// paused without rendering; it ends at the end of playback, on a touch
// (when cancelOnTouch is set), through FinishFullScreenMovie (the
// application resigning active) or when its context goes, and the engine
// then resumes. At most one plays at a time. Main thread only.
#include "Classes/LifeCycleListener.h"
#include "Platform/OS/Views.h"

#include <memory>
#include <string>

namespace media
{
class MoviePlayer;
class MoviePlayerItem;
} // namespace media

struct MovieColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// The platform's movie player over the media layer: nothing when the URL
// cannot be opened.
class MoviePlayerController
{
public:
    static std::unique_ptr<MoviePlayerController> initWithContentURL(const std::string& url);
    ~MoviePlayerController();
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    View* view() { return &m_View; }
    View* backgroundView() { return &m_View; }
    MovieColor backgroundColor;
    int controlStyle = 0;
    int scalingMode = 0;
    // The player's own pause, as for a route change (tests).
    void PauseBySystem() { pause(); }

private:
    MoviePlayerController() : m_View(0.0f, 0.0f, false) {}
    View m_View;
    media::MoviePlayerItem* m_Item = nullptr;
    media::MoviePlayer* m_Player = nullptr;
    int m_EndObserver = 0;
};

// The notification the player posts when playback ends, with the player as
// object.
constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
constexpr const char* kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";

class MovieHolderView final : public View
{
public:
    MovieHolderView(View* movieView, bool cancelOnTouch);
    void TouchesBegan(const TouchEvent&) override {}
    void TouchesMoved(const TouchEvent&) override {}
    void TouchesEnded(const TouchEvent& event) override;
    void TouchesCancelled(const TouchEvent&) override {}
    // Holder and player view take the root view's bounds.
    void onOrvexUpdateViewLayout();
    View* movieView() const { return m_MovieView; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }

private:
    View* m_MovieView;
    bool m_CancelOnTouch;
};

class MPVideoContext
{
public:
    // Pauses the engine and starts the movie on the next run-loop turn.
    static std::unique_ptr<MPVideoContext> initAndPlay(const std::string& url, MovieColor bgColor, int control,
                                                      int scaling, bool cancelOnTouch);
    ~MPVideoContext();
    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish(const Notification&) { finish(); }
    void audioRouteChanged(const Notification&);
    // Safe to repeat: each step checks what is still there.
    void finish();

    MoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    MovieHolderView* movieHolderView() const { return m_MovieHolderView.get(); }

private:
    MPVideoContext() = default;
    std::unique_ptr<MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<MovieHolderView> m_MovieHolderView;
    int m_ControlMode = 0;
    int m_ScalingMode = 0;
    MovieColor m_BgColor;
    bool m_CancelOnTouch = false;
    // Once torn down, a later finish (its destruction) leaves the engine's
    // pause to whatever movie came after.
    bool m_Finished = false;
};

// Starts a movie as the current one (a movie already playing ends first).
void PlayFullScreenMovie(const std::string& url, MovieColor bgColor, int control, int scaling, bool cancelOnTouch);
// The current movie ends; nothing when none plays.
void FinishFullScreenMovie();
MPVideoContext* GetCurrentMovieContext();
// At layout: the playing movie's views follow the root view.
void UpdateFullScreenMovieLayout();
// How the movie pauses and resumes the engine (SetPlayerPaused and
// IsPlayerPausedRendering unless set; null restores them).
struct MovieEngineHooks
{
    void (*setPaused)(bool paused) = nullptr;
    bool (*isPausedRendering)() = nullptr;
};
void SetMovieEngineHooks(const MovieEngineHooks& hooks);
// The view the movie goes over (the application controller's root view;
// tests set their own). Null: none.
void SetMovieRootView(View* view);
View* GetMovieRootView();
