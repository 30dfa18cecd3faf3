/*
 * Plays one movie at a time over the root view while the engine is paused. PlayFullScreenMovie
 * ends the current movie, pauses the engine and makes a context the current one; the player and
 * its view are created on a later run-loop turn. The end of playback, a touch,
 * FinishFullScreenMovie and the context's destruction all lead to MPVideoContext::finish, which
 * detaches the observers, removes the view, stops the player and resumes the engine. Because
 * finish can run inside a callback of the very objects it ends, player and context are handed to
 * the main queue and destroyed after the call.
 */
#include "Classes/FullScreenMovie.h"

#include "Platform/Media/Movie.h"
#include "Platform/OS/AudioRoute.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"

namespace
{
std::unique_ptr<MPVideoContext> s_Current;
// A context released while its own call runs is kept until the call ends.
std::unique_ptr<MPVideoContext> s_Finished;
// Not owned: whoever sets it must clear or replace it before the view goes.
View* s_RootView = nullptr;
MovieEngineHooks s_Hooks;

// Each hook falls back on its own, so setting just one leaves the other with the player's
// function.
void PauseEngine(bool paused)
{
    (s_Hooks.setPaused != nullptr ? s_Hooks.setPaused : &SetPlayerPaused)(paused);
}

bool EnginePausedRendering()
{
    return (s_Hooks.isPausedRendering != nullptr ? s_Hooks.isPausedRendering : &IsPlayerPausedRendering)();
}

void RootBounds(float& width, float& height)
{
    // Without a root view the size is 0x0, so the movie's views are laid out with no area.
    width = height = 0.0f;
    if (s_RootView != nullptr)
    {
        width = s_RootView->GetBoundsSize().width;
        height = s_RootView->GetBoundsSize().height;
    }
}
} // namespace

std::unique_ptr<MoviePlayerController> MoviePlayerController::initWithContentURL(const std::string& url)
{
    media::MovieAsset* asset = media::MovieAsset::Create(url);
    if (asset == nullptr)
        return nullptr;
    asset->LoadValues({"playable", "duration"});
    if (!asset->Playable())
    {
        media::MediaRelease(asset);
        // The asset's reference is given up on both paths: here when it cannot be played, and
        // below once the item has been made from it.
        return nullptr;
    }
    std::unique_ptr<MoviePlayerController> controller(new MoviePlayerController());
    controller->m_Item = media::MoviePlayerItem::Create(asset);
    media::MediaRelease(asset);
    controller->m_Player = media::MoviePlayer::Create(controller->m_Item);
    MoviePlayerController* self = controller.get();
    // The end callback holds a raw pointer to the controller, so the destructor must remove it.
    // The controller is also the posted object, which lets a context listen to its own player
    // alone.
    controller->m_EndObserver = controller->m_Item->AddEndObserver(
        [self] { NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, self); });
    return controller;
}

MoviePlayerController::~MoviePlayerController()
{
    // The observer goes first, so that no end callback can reach a controller being destroyed; the
    // player is paused before its reference is released.
    if (m_Item != nullptr)
        m_Item->RemoveObserver(m_EndObserver);
    if (m_Player != nullptr)
        m_Player->Pause();
    media::MediaRelease(m_Player);
    media::MediaRelease(m_Item);
}

void MoviePlayerController::prepareToPlay()
{
    // Playback starts once prepared.
    play();
}

void MoviePlayerController::play()
{
    if (m_Player != nullptr)
        m_Player->Play();
}

void MoviePlayerController::pause()
{
    if (m_Player != nullptr)
        m_Player->Pause();
}

void MoviePlayerController::stop()
{
    if (m_Player != nullptr)
    {
        // Pausing alone keeps the position; the seek to time zero makes a later play() start from
        // the beginning.
        m_Player->Pause();
        m_Player->SeekTo(media::MakeMediaTime(0, 600));
    }
}

bool MoviePlayerController::isPlaying() const
{
    return m_Player != nullptr && m_Player->Rate() != 0.0f;
}

MovieHolderView::MovieHolderView(View* movieView, bool cancelOnTouch)
    : View(0.0f, 0.0f, false), m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch)
{
    onOrvexUpdateViewLayout();
}

void MovieHolderView::TouchesEnded(const TouchEvent&)
{
    // finish() destroys the current context's holder, which is normally this view, so no member
    // may be touched after the call.
    if (s_Current != nullptr && m_CancelOnTouch)
        s_Current->finish();
}

void MovieHolderView::onOrvexUpdateViewLayout()
{
    float width = 0.0f, height = 0.0f;
    RootBounds(width, height);
    if (m_MovieView != nullptr)
        m_MovieView->SetFrame(0.0f, 0.0f, width, height);
    SetFrame(0.0f, 0.0f, width, height);
}

std::unique_ptr<MPVideoContext> MPVideoContext::initAndPlay(const std::string& url, MovieColor bgColor, int control,
                                                           int scaling, bool cancelOnTouch)
{
    // The engine stops at once, before the movie exists. Until the delayed call has run,
    // moviePlayer() and movieHolderView() return null.
    PauseEngine(true);
    std::unique_ptr<MPVideoContext> context(new MPVideoContext());
    context->m_ControlMode = control;
    context->m_ScalingMode = scaling;
    context->m_BgColor = bgColor;
    context->m_CancelOnTouch = cancelOnTouch;
    MPVideoContext* self = context.get();
    RunLoop::PerformAfterDelay0(
        [self, url]
        {
            // Only a context still current starts: one finished before its
            // turn came shows nothing.
            if (s_Current.get() == self)
                self->actuallyStartTheMovie(url);
        });
    return context;
}

MPVideoContext::~MPVideoContext()
{
    // Ends a movie that is still running; after an earlier finish() this does nothing, thanks to
    // m_Finished.
    finish();
}

void MPVideoContext::actuallyStartTheMovie(const std::string& url)
{
    m_MoviePlayer = MoviePlayerController::initWithContentURL(url);
    if (m_MoviePlayer == nullptr)
    {
        JournalInterface("movie failed");
        return;
    }
    m_MoviePlayer->backgroundColor = m_BgColor;
    m_MoviePlayer->prepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    NotificationCenter& center = NotificationCenter::Default();
    // All three observers are registered under this context, so one RemoveObserver(this) drops
    // them together. The first two listen only to this player; the route change has no single
    // sender, hence the null object.
    center.AddObserver(this, kMoviePlayerPlaybackDidFinishNotification, m_MoviePlayer.get(),
                       [this](const Notification& n) { moviePlayBackDidFinish(n); });
    center.AddObserver(this, kMoviePlayerDidExitFullscreenNotification, m_MoviePlayer.get(),
                       [this](const Notification& n) { moviePlayBackDidFinish(n); });
    center.AddObserver(this, kAudioSessionRouteChangeNotification, nullptr,
                       [this](const Notification& n) { audioRouteChanged(n); });
    m_MovieHolderView = std::make_unique<MovieHolderView>(m_MoviePlayer->view(), m_CancelOnTouch);
    JournalInterface("movie shown");
}

void MPVideoContext::audioRouteChanged(const Notification&)
{
    // A route change can leave the player paused, so playback is started again.
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->play();
}

void MPVideoContext::finish()
{
    if (m_Finished)
        return;
    // Set before the teardown, so a call that comes back in while it runs returns at once.
    m_Finished = true;
    if (m_MoviePlayer != nullptr)
        NotificationCenter::Default().RemoveObserver(this);
    if (m_MovieHolderView != nullptr)
    {
        // The holder keeps a raw pointer to the player's view, so it goes before the player does.
        m_MovieHolderView.reset();
        JournalInterface("movie hidden");
    }
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        // Dropped after this call: its end notification may be what runs.
        RunLoop::DispatchAsyncMain([player = std::shared_ptr<MoviePlayerController>(std::move(m_MoviePlayer))] {});
    }
    if (s_Current.get() == this)
    {
        // Moving the context out clears s_Current at once, so a new movie can take its place while
        // this one waits in s_Finished for the current call to end.
        s_Finished = std::move(s_Current);
        RunLoop::DispatchAsyncMain([] { s_Finished.reset(); });
    }
    // The engine is resumed only if it is in the paused state a movie puts it in.
    if (EnginePausedRendering())
        PauseEngine(false);
}

void PlayFullScreenMovie(const std::string& url, MovieColor bgColor, int control, int scaling, bool cancelOnTouch)
{
    // The old movie must end before the new context pauses the engine; the other way round, its
    // finish() would resume the engine under the new movie.
    FinishFullScreenMovie();
    s_Current = MPVideoContext::initAndPlay(url, bgColor, control, scaling, cancelOnTouch);
}

void FinishFullScreenMovie()
{
    if (s_Current != nullptr)
        s_Current->finish();
}

MPVideoContext* GetCurrentMovieContext()
{
    return s_Current.get();
}

void UpdateFullScreenMovieLayout()
{
    // The holder is null between the request and the start of the movie; its constructor then
    // takes the root view's size itself, so no layout is missed.
    if (s_Current != nullptr && s_Current->movieHolderView() != nullptr)
        s_Current->movieHolderView()->onOrvexUpdateViewLayout();
}

void SetMovieEngineHooks(const MovieEngineHooks& hooks)
{
    // Copied as a whole, so a default MovieEngineHooks brings back both of the player's functions.
    s_Hooks = hooks;
}

void SetMovieRootView(View* view)
{
    // Layout is not run here: a playing movie takes the new view's size at the next
    // UpdateFullScreenMovieLayout.
    s_RootView = view;
}

View* GetMovieRootView()
{
    return s_RootView;
}
