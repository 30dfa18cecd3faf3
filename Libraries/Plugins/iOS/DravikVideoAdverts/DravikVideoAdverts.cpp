/*
 * Plays video adverts through the network's client and posts one view report for a play. Init
 * creates the delegate, starts the client and registers the delegate with it; until then a display
 * call does nothing. A display call clears the view record and asks the client to play, and the
 * delegate's close callbacks complete that record and post it. The bridge functions and the
 * delegate share one state object, reached through S().
 */
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/AdClients.h"
#include "Platform/OS/ViewControllers.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{

const char kManagerObject[] = "DravikVideoAdvertsManager";
// Interface-orientation masks: all four, and the two portrait ones.
constexpr int kAllOrientations = 30;
constexpr int kPortraitOrientations = 6;
constexpr float kVideoLength = 10.0f;

struct PlayOptions
{
    bool showClose = false;
    int orientations = 0;
};

struct State
{
    bool started = false;
    PlayOptions options;
    bool autoRotation = false;
    bool viewCompleted = false;
    float watchedTime = 0.0f;
    float videoLength = 0.0f;
    // No bridge turns the trace on; it stays for debugging builds.
    bool traceEnabled = false;
};
State& S()
{
    static State state;
    return state;
}

void Trace(const std::string& line)
{
    if (S().traceEnabled)
        DravikUtilities_Log(line.c_str());
}

// Derives the options from the auto-rotation flag: mask 30 when it is on, 6 when it is off, with
// the close button shown in both cases. Init and SetAutoRotation both call this, so a rotation
// choice made before Init is kept. Until one of them has run, the mask is 0.
void RebuildPlayOptions()
{
    S().options = {};
    S().options.showClose = true;
    S().options.orientations = S().autoRotation ? kAllOrientations : kPortraitOrientations;
}

// A completed ten-second video gives "1:10.0000:10.0000", one closed early "0:0.0000:10.0000".
std::string ViewReport()
{
    char report[64];
    std::snprintf(report, sizeof report, "%d:%.4f:%.4f", S().viewCompleted ? 1 : 0,
                  static_cast<double>(S().watchedTime), static_cast<double>(S().videoLength));
    return report;
}

class DravikVideoAdverts final : public adclients::videoadverts::Delegate
{
public:
    void WillShow() override { Trace("videoAdWillShow"); }
    void WillClose(std::optional<int> completedView, bool willPresentProductSheet) override
    {
        Trace("videoAdWillClose");
        // Only a value of 1 counts as completed. With no value or another one, the watched time
        // stays at the 0 that Play set, so partial viewing is not measured.
        if (completedView && *completedView == 1)
        {
            S().viewCompleted = true;
            S().watchedTime = S().videoLength;
        }
        // When a product sheet follows the video, the report waits for ProductSheetWillClose, so
        // the play is reported once and only after the sheet is done.
        if (!willPresentProductSheet)
            ReportWatchedInformation();
    }
    void ProductSheetWillClose() override
    {
        Trace("productSheetWillClose");
        ReportWatchedInformation();
    }
    void CachedAdAvailable() override { Trace("cachedAdAvailable"); }
    void PlayableChanged(bool) override { Trace("playableChanged"); }

    static void ReportWatchedInformation()
    {
        const std::string report = ViewReport();
        Trace("Calling OnVideoAdvertView: " + report);
        DravikPlugins::PostReply(kManagerObject, "OnVideoAdvertView", report);
    }
};

// Doubles as the started flag: Init returns early while it is set, and Play refuses while it is
// null.
std::unique_ptr<DravikVideoAdverts> s_Delegate;

void Play(const char* bridge)
{
    Trace(bridge);
    if (!s_Delegate)
        return;
    // The record is reset before the client is called, because both the close callbacks and the
    // refusal path below report from it. Otherwise a refused play could repeat the previous play's
    // completed view.
    S().watchedTime = 0.0f;
    S().videoLength = kVideoLength;
    S().viewCompleted = false;
    adclients::videoadverts::PlayOptions options{S().options.showClose, S().options.orientations};
    const std::string error = adclients::videoadverts::Play(
        GetWindowRootViewController() ? "root view controller" : "no view controller", options);
    // An empty error means the client accepted the play; the report then comes from the delegate's
    // callbacks.
    if (error.empty())
        return;
    DravikUtilities_Log(("DisplayAdvert: " + error).c_str());
    // A refused play still reports, as an incomplete view, so the caller
    // does not wait for a close that never comes.
    DravikVideoAdverts::ReportWatchedInformation();
}

} // namespace

namespace DravikPlugins
{
int VideoAdvertOrientationMask()
{
    return S().options.orientations;
}

bool VideoAdvertShowsCloseButton()
{
    return S().options.showClose;
}

bool VideoAdvertStarted()
{
    return s_Delegate != nullptr;
}

// With the delegate gone, the next Init runs in full again.
void ResetVideoAdvertsForTests()
{
    s_Delegate.reset();
    S() = State();
}
} // namespace DravikPlugins

extern "C"
{

    void DravikVideoAdverts_Init(const char* appId)
    {
        // The app id itself stays out of the log; the mask stands in its place.
        Trace(std::string("DravikVideoAdverts_Init: ") + DravikPlugins::kMaskedSecret);
        if (s_Delegate)
            return;
        s_Delegate = std::make_unique<DravikVideoAdverts>();
        DravikUtilities_Log(("Video advert client version: " + adclients::videoadverts::Version()).c_str());
        adclients::videoadverts::Start(appId ? appId : "");
        // The client gets a plain pointer while s_Delegate keeps ownership, so the delegate must
        // live as long as the client may call it.
        adclients::videoadverts::SetDelegate(s_Delegate.get());
        RebuildPlayOptions();
    }

    void DravikVideoAdverts_OnPaused(bool)
    {
        Trace("DravikVideoAdverts_OnPaused");
    }

    void DravikVideoAdverts_SetLoggingEnabled(bool enabled)
    {
        adclients::videoadverts::SetLogging(enabled);
    }

    bool DravikVideoAdverts_IsAdAvailable()
    {
        Trace("DravikVideoAdverts_IsAdAvailable");
        return adclients::videoadverts::IsPlayable();
    }

    void DravikVideoAdverts_SetSoundEnabled(bool muted)
    {
        Trace("DravikVideoAdverts_SetSoundEnabled");
        adclients::videoadverts::SetMuted(muted);
    }

    // Returns the client's muted state, so true means silent, in line with the setter's argument.
    bool DravikVideoAdverts_GetSoundEnabled()
    {
        Trace("DravikVideoAdverts_GetSoundEnabled");
        return adclients::videoadverts::Muted();
    }

    void DravikVideoAdverts_SetAutoRotation(bool autoRotation)
    {
        Trace("DravikVideoAdverts_SetAutoRotation");
        // Play copies the options when it starts, so a change made here applies from the next
        // play.
        S().autoRotation = autoRotation;
        RebuildPlayOptions();
    }

    // Both display calls go through Play and take the close button and orientations from the
    // stored options.
    void DravikVideoAdverts_DisplayAdvert()
    {
        Play("DravikVideoAdverts_DisplayAdvert");
    }

    void DravikVideoAdverts_DisplayAdvertWithClose(bool)
    {
        Play("DravikVideoAdverts_DisplayAdvertWithClose");
    }

    void DravikVideoAdverts_NoOp(const char*, int) {}
}
