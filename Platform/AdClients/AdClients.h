#pragma once
// The project's own clients of three ad networks: a cross-promotion network
// (interstitials, more-apps pages, rewarded videos by location), a
// video-zone network (zones configured, fetched and played, with rewards)
// and a video-advert network (videos played with options, a view report at
// close). Nothing reaches a network: every answer comes from the test
// control, and notifications arrive on the layer's worker thread (the
// control call returns once they were delivered). Identifiers are masked
// in the journal.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adclients
{

// Journal lines: "crosspromo start appId=*** signature=***", ...
std::vector<std::string> Journal();
void ClearJournal();
// Every network back to its start, journal empty.
void Reset();

namespace crosspromo
{
enum class Kind
{
    Interstitial,
    MoreApps,
    RewardedVideo,
    InPlay,
};

class Delegate
{
public:
    virtual ~Delegate() = default;
    virtual bool ShouldRequestInterstitial(const std::string&) { return true; }
    virtual bool ShouldDisplay(Kind, const std::string&) { return true; }
    virtual bool ShouldRequestInterstitialsInFirstSession() { return true; }
    virtual void DidCache(Kind, const std::string&) {}
    virtual void DidFailToLoad(Kind, const std::string&, int /*loadError*/) {}
    virtual void DidDisplay(Kind, const std::string&) {}
    virtual void DidDismiss(Kind, const std::string&) {}
    virtual void DidClose(Kind, const std::string&) {}
    virtual void DidClick(Kind, const std::string&) {}
    virtual void DidFailToRecordClick(const std::string&, int /*clickError*/) {}
    virtual void DidCompleteRewardedVideo(const std::string&, int /*reward*/) {}
    virtual void DidCompleteAppStoreSheetFlow() {}
    virtual void DidPauseClickForConfirmation() {}
};

void Start(const std::string& appId, const std::string& appSignature, Delegate* delegate);
bool IsStarted();
void SetHostFramework(int value);
bool Has(Kind kind, const std::string& location);
// A cache takes the control's next answer for the kind: cached, or a load
// error through the delegate.
void Cache(Kind kind, const std::string& location);
// Shows a cached ad (the delegate is asked first); an uncached one fails to
// load with "no ad received".
void Show(Kind kind, const std::string& location);
void SetAgePassed(bool passed);
void SetCustomId(const std::string& identifier);
std::optional<std::string> CustomId();
void SetOption(const std::string& name, bool value);
bool Option(const std::string& name);

constexpr int kLoadErrorNoAdFound = 6;

namespace control
{
struct Answer
{
    int loadError = -1; // -1: the ad is cached
    bool held = false;  // kept back until ReleaseHeld
};
void QueueAnswer(Kind kind, Answer answer);
void ReleaseHeld();
// The shown ad: a click, a click the client could not record, a rewarded
// video watched to the end with its reward, a close (dismiss, then close).
void Click(Kind kind, const std::string& location);
void FailClick(const std::string& location, int clickError);
void Complete(const std::string& location, int reward);
void Close(Kind kind, const std::string& location);
void CompleteAppStoreSheet();
void PauseClick();
// The identifiers the client was started with (tests only).
std::string StartedAppId();
} // namespace control
} // namespace crosspromo

namespace videozones
{
struct Ad
{
    std::string zoneId;
    std::function<void()> onOpen;
    std::function<void()> onClose;
};
using Reward = std::function<void(bool success, const std::string& currency, int amount)>;
struct Zone
{
    std::string identifier;
    Reward onReward;
};
struct Options
{
    bool loggingDisabled = true;
    int orientation = 0;
};
// Zones held by the client; the completion handler receives them.
using Completion = std::function<void(std::vector<std::shared_ptr<Zone>>)>;
void Configure(const std::string& appId, const std::vector<std::string>& zoneIds, const Options& options,
               Completion completion);
using Delivered = std::function<void(std::shared_ptr<Ad>)>;
using Failed = std::function<void(const std::string& description)>;
void RequestInterstitial(const std::string& zoneId, Delivered delivered, Failed failed);
// False when the ad can no longer be shown (shown already, or refused).
bool Show(const std::shared_ptr<Ad>& ad, const std::string& presenter);

namespace control
{
// The configuration answers with these zones (default: every zone asked);
// held until ReleaseHeld when asked.
void SetConfiguredZones(std::vector<std::string> zones);
void HoldConfiguration(bool held);
struct Answer
{
    std::string error; // empty: an ad is delivered
};
void QueueAnswer(const std::string& zoneId, Answer answer);
void RefuseShows(bool refuse);
void ReleaseHeld();
// The presented ad opens and later closes; a reward record for a zone.
void Open(const std::string& zoneId);
void Close(const std::string& zoneId);
void GrantReward(const std::string& zoneId, bool success, const std::string& currency, int amount);
int RequestsFor(const std::string& zoneId);
} // namespace control
} // namespace videozones

namespace videoadverts
{
class Delegate
{
public:
    virtual ~Delegate() = default;
    virtual void WillShow() {}
    // completedView: the view information's completed entry, if any.
    virtual void WillClose(std::optional<int> completedView, bool willPresentProductSheet) = 0;
    virtual void ProductSheetWillClose() {}
    virtual void CachedAdAvailable() {}
    virtual void PlayableChanged(bool) {}
};
std::string Version();
void Start(const std::string& appId);
void SetDelegate(Delegate* delegate);
void SetLogging(bool on);
bool IsPlayable();
void SetMuted(bool muted);
bool Muted();
struct PlayOptions
{
    bool showClose = false;
    int orientations = 0;
};
// Empty on success, else the error's description.
std::string Play(const std::string& presenter, const PlayOptions& options);

namespace control
{
void SetPlayable(bool playable);
// The next play fails with this description.
void FailNextPlay(const std::string& description);
// The playing video ends: watched to the end or closed early, with or
// without the product sheet opened.
void Finish(bool watchedToEnd, bool openProductSheet);
void FinishWithInformation(std::optional<int> completedView, bool openProductSheet);
void CloseProductSheet();
int Starts();
PlayOptions LastOptions();
} // namespace control
} // namespace videoadverts

} // namespace adclients
