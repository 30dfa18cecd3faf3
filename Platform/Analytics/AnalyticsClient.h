#pragma once
// The analytics client and its ad-space client. Nothing here reaches a
// network: events gather in a batch that is written as JSON under the data
// root ("Analytics/batch.json") and handed to a collector, a local fake the
// test control makes accept, refuse or hold a batch. Ad spaces are filled,
// failed, shown, finished, clicked and dismissed by the control; their
// delegate hears of it on the control's thread. Every call is journalled,
// the API key and the user id as "***". Thread-safe.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace analytics
{

using Parameters = std::map<std::string, std::string>;

// The version text the client reports (the control can take it away).
constexpr const char* kAgentVersion = "6.4.0";
// Events per batch before it is handed to the collector on its own.
constexpr size_t kBatchEvents = 1000;
// A whole session logs events for hours: the journal keeps this many lines
// at most and the collector's record this many batches (the oldest go).
constexpr size_t kJournalLines = 8192;
constexpr size_t kDeliveredBatches = 32;

void StartSession(const std::string& apiKey);
void StartSession(const std::string& apiKey, const Parameters& options);
void PauseBackgroundSession();
// Sessions started in this process.
int32_t SessionCount();

std::optional<std::string> AgentVersion();

void SetDebugLogEnabled(bool on);
void SetShowErrorInLogEnabled(bool on);
void SetLogLevel(int32_t level);
void SetSessionContinueSeconds(int32_t seconds);
void SetCrashReportingEnabled(bool on);
void SetSessionReportsOnCloseEnabled(bool on);
void SetSessionReportsOnPauseEnabled(bool on);
void SetBackgroundSessionEnabled(bool on);
// While off, events are dropped (journalled as such).
void SetEventLoggingEnabled(bool on);

void AddOrigin(const std::string& name, const std::string& version);
void AddOrigin(const std::string& name, const std::string& version, const Parameters& parameters);

void LogEvent(const std::string& name, const Parameters& parameters = {}, bool timed = false);
// Ends a timed event; unknown names are journalled and dropped.
void EndTimedEvent(const std::string& name, const Parameters& parameters);

void SetUserID(const std::string& userId);
void SetAge(int32_t age);
// "m" or "f", as the plug-in gives it.
void SetGender(const std::string& gender);
void SetLocation(double latitude, double longitude, float horizontalAccuracy, float verticalAccuracy);

// The settings as the client holds them, for tests and the batch header.
struct Settings
{
    bool debugLog = false;
    bool showErrorInLog = false;
    int32_t logLevel = 0;
    int32_t sessionContinueSeconds = 10;
    bool crashReporting = false;
    bool sessionReportsOnClose = true;
    bool sessionReportsOnPause = true;
    bool backgroundSession = false;
    bool eventLogging = true;
    int32_t age = 0;
    std::string gender;
    bool hasLocation = false;
    double latitude = 0, longitude = 0;
    float horizontalAccuracy = 0, verticalAccuracy = 0;
    std::map<std::string, std::string> origins; // name -> version
};
Settings CurrentSettings();

// Writes the batch file and hands it to the collector; nothing happens
// without events. Also called when the batch holds kBatchEvents.
void Flush();
// The batch as it stands (the JSON the file would hold), for the tests.
std::string BatchJson();
size_t BatchEventCount();

// One line per call: "startSession ***", "logEvent level a=1 b=2",
// "logEvent level timed", "setUserID ***", ...
std::vector<std::string> TakeJournal();

namespace ads
{

// The player setting (user defaults, text "fill,complete", frames of 60 Hz
// on the run loop's clock) that turns on a stand-in ad network once the
// ads part starts: every fetch fills `fill` frames later, and a displayed
// ad's video finishes and the ad closes `complete` frames after it shows.
// Off when absent, refused when malformed.
constexpr const char* kStandInSetting = "AnalyticsStandInVideo";
constexpr int kMaximumStandInFrames = 36000;

class Delegate
{
public:
    virtual ~Delegate() = default;
    virtual void SpaceDidReceiveAd(const std::string& space) = 0;
    virtual void SpaceDidFailToReceiveAd(const std::string& space, const std::string& error) = 0;
    virtual bool SpaceShouldDisplay(const std::string& space) = 0;
    virtual void SpaceDidRender(const std::string& space) = 0;
    virtual void SpaceDidFailToRender(const std::string& space, const std::string& error) = 0;
    virtual void SpaceWillDismiss(const std::string& space) = 0;
    virtual void SpaceDidDismiss(const std::string& space) = 0;
    virtual void SpaceWillLeaveApplication(const std::string& space) = 0;
    virtual void SpaceDidReceiveClick(const std::string& space) = 0;
    virtual void VideoDidFinish(const std::string& space) = 0;
    virtual void SpaceWillExpand(const std::string& space) = 0;
    virtual void SpaceWillCollapse(const std::string& space) = 0;
    virtual void SpaceDidCollapse(const std::string& space) = 0;
};

// The root view's frame a fetch is framed by (empty without a view).
struct Frame
{
    float x = 0, y = 0, width = 0, height = 0;
};

void SetDelegate(Delegate* delegate);
// With the root view controller (false: without one).
void Initialize(bool withViewController);
bool IsInitialized();
void EnableTestAds(bool on);
// Size codes 1 to 3 are the client's own.
void FetchAd(const std::string& space, const Frame& frame, int32_t sizeCode);
bool IsAdReady(const std::string& space);
// Shown over the root view when a fill is ready and the delegate agrees;
// otherwise the delegate hears of a render failure.
void DisplayAd(const std::string& space);
void FetchAndDisplayAd(const std::string& space, const Frame& frame, int32_t sizeCode);
void RemoveAd(const std::string& space);
void SetUserCookies(const Parameters& cookies);
void ClearUserCookies();
void SetTargetingKeywords(const Parameters& keywords);
void ClearTargetingKeywords();
Parameters UserCookies();
Parameters TargetingKeywords();

} // namespace ads

namespace control
{
enum class CollectorMode
{
    Accept, // the batch is delivered and its file removed
    Refuse, // the file stays and is offered again with the next flush
    Hold,   // the batch waits until Release
};
void SetCollectorMode(CollectorMode mode);
// Offers held batches again under the current mode.
void Release();
// The batches the collector accepted, in order (their JSON texts).
std::vector<std::string> Delivered();
size_t HeldCount();
// The key of the last session, for tests only (never journalled).
std::string LastSessionKey();
void SetAgentVersion(std::optional<std::string> version);

// The ad network's side: each answers the oldest fetch of the space.
bool Fill(const std::string& space);
bool FailFetch(const std::string& space, const std::string& error);
// The viewer's side of a shown ad.
bool FinishVideo(const std::string& space);
bool Click(const std::string& space);
bool LeaveApplication(const std::string& space);
bool Dismiss(const std::string& space);
// The next display of the space fails to render with this text.
void FailNextRender(const std::string& space, const std::string& error);

// Forgets everything: sessions, settings, batches (files too), spaces,
// journal, collector mode (Accept).
void Reset();
} // namespace control

} // namespace analytics
