/*
 * Plays three ad networks in memory, with results scripted by the caller instead of fetched. Each
 * network keeps its state in a static behind its own S(), and its control functions either queue
 * answers for later requests or raise the events a shown ad would cause. Requests consume queued
 * answers in order, update the state and then tell the delegate or callback through OnWorker,
 * which blocks until that call has returned. State is updated before the notification, so a
 * callback that calls back into the layer sees the new state. The mutex covers the journal alone;
 * the network states rely on callers being blocked while callbacks run.
 */
#include "Platform/AdClients/AdClients.h"

#include <deque>
#include <mutex>
#include <thread>

namespace adclients
{

namespace
{
// Guards s_Journal, since a callback on a worker thread may call a function that adds a line.
std::mutex s_JournalMutex;
std::vector<std::string> s_Journal;

void Note(const std::string& line)
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    s_Journal.push_back(line);
}

// Notifications come from the layer's own thread, as a network client's do;
// the control call waits for them so tests read a settled state.
void OnWorker(const std::function<void()>& work)
{
    // The join is what lets callers pass lambdas that capture locals by reference. A callback must
    // not wait for the thread that raised it, because that thread is blocked here. An exception
    // leaving the callback ends the process, as in any std::thread.
    std::thread worker(work);
    worker.join();
}

const char* KindName(crosspromo::Kind kind)
{
    switch (kind)
    {
    case crosspromo::Kind::Interstitial:
        return "interstitial";
    case crosspromo::Kind::MoreApps:
        return "moreapps";
    case crosspromo::Kind::RewardedVideo:
        return "rewarded";
    case crosspromo::Kind::InPlay:
        return "inplay";
    }
    // Reached just for a value outside the enumerators.
    return "?";
}
} // namespace

std::vector<std::string> Journal()
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    return s_Journal;
}

void ClearJournal()
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    s_Journal.clear();
}

// ---------------------------------------------------------------- cross-promotion

namespace crosspromo
{
namespace
{
struct Pending
{
    Kind kind;
    std::string location;
    // Negative means the ad was cached; any other value is handed to the delegate as the load
    // error.
    int loadError;
};

struct State
{
    Delegate* delegate = nullptr;
    std::string appId;
    std::map<std::string, bool> options;
    // Empty until SetCustomId runs, so an identifier set to an empty string still differs from
    // none set.
    std::optional<std::string> customId;
    // Presence of the key is what counts as cached; Has never reads the bool.
    std::map<std::pair<int, std::string>, bool> cached;
    // Scripted answers are keyed by kind alone, so the next request of that kind takes the front
    // one whatever its location.
    std::map<int, std::deque<control::Answer>> answers;
    std::vector<Pending> held;
};
State& S()
{
    static State state;
    return state;
}

void Answer(Kind kind, const std::string& location, int loadError)
{
    Delegate* delegate = S().delegate;
    // Recorded before the delegate check, so an ad counts as cached even with no delegate, and Has
    // is already true inside DidCache. With loadError -1 the key is added and DidCache follows;
    // with 6 the cache is untouched and DidFailToLoad receives 6.
    if (loadError < 0)
        S().cached[{static_cast<int>(kind), location}] = true;
    if (!delegate)
        return;
    OnWorker(
        [&]
        {
            if (loadError < 0)
                delegate->DidCache(kind, location);
            else
                delegate->DidFailToLoad(kind, location, loadError);
        });
}
} // namespace

void Start(const std::string& appId, const std::string&, Delegate* delegate)
{
    // The pointer is kept without ownership, so the delegate must live until another Start or
    // Reset replaces it.
    S().delegate = delegate;
    S().appId = appId;
    Note("crosspromo start appId=*** signature=***");
}

bool IsStarted()
{
    return S().delegate != nullptr;
}

void SetHostFramework(int value)
{
    Note("crosspromo host framework " + std::to_string(value));
}

bool Has(Kind kind, const std::string& location)
{
    return S().cached.count({static_cast<int>(kind), location}) != 0;
}

void Cache(Kind kind, const std::string& location)
{
    Note(std::string("crosspromo cache ") + KindName(kind) + " " + location);
    // A refusal returns before the queue is touched, so the scripted answer stays for the next
    // request. The delegate is asked on the calling thread, not on a worker, because its result is
    // needed here.
    if (kind == Kind::Interstitial && S().delegate && !S().delegate->ShouldRequestInterstitial(location))
        return;
    auto& queue = S().answers[static_cast<int>(kind)];
    if (queue.empty())
        return; // no answer scripted: the request stays open
    control::Answer answer = queue.front();
    queue.pop_front();
    // A held answer has already left the queue; its outcome is fixed now and just its delivery
    // waits for ReleaseHeld.
    if (answer.held)
        S().held.push_back({kind, location, answer.loadError});
    else
        Answer(kind, location, answer.loadError);
}

void Show(Kind kind, const std::string& location)
{
    Note(std::string("crosspromo show ") + KindName(kind) + " " + location);
    Delegate* delegate = S().delegate;
    if (!delegate)
        return;
    if (!Has(kind, location))
    {
        OnWorker([&] { delegate->DidFailToLoad(kind, location, kLoadErrorNoAdFound); });
        return;
    }
    // A veto leaves the ad cached, so a later Show can still use it.
    if (!delegate->ShouldDisplay(kind, location))
        return;
    // One cached ad serves one show. It is erased before DidDisplay, so a delegate that caches the
    // next ad from that callback does not lose it.
    S().cached.erase({static_cast<int>(kind), location});
    OnWorker([&] { delegate->DidDisplay(kind, location); });
}

void SetAgePassed(bool passed)
{
    Note(std::string("crosspromo age gate ") + (passed ? "passed" : "failed"));
}

void SetCustomId(const std::string& identifier)
{
    S().customId = identifier;
    Note("crosspromo custom id ***");
}

std::optional<std::string> CustomId()
{
    return S().customId;
}

void SetOption(const std::string& name, bool value)
{
    S().options[name] = value;
}

bool Option(const std::string& name)
{
    auto found = S().options.find(name);
    // An option that was never set reads as false.
    return found != S().options.end() && found->second;
}

namespace control
{
void QueueAnswer(Kind kind, Answer answer)
{
    S().answers[static_cast<int>(kind)].push_back(answer);
}

void ReleaseHeld()
{
    std::vector<Pending> held;
    // The list is emptied before delivery because a delegate may call Cache again and add to it.
    // Such additions wait for the next release instead of changing the list being walked.
    held.swap(S().held);
    for (const Pending& pending : held)
        crosspromo::Answer(pending.kind, pending.location, pending.loadError);
}

void Click(Kind kind, const std::string& location)
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->DidClick(kind, location); });
}

void FailClick(const std::string& location, int clickError)
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->DidFailToRecordClick(location, clickError); });
}

void Complete(const std::string& location, int reward)
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->DidCompleteRewardedVideo(location, reward); });
}

void Close(Kind kind, const std::string& location)
{
    if (Delegate* delegate = S().delegate)
        OnWorker(
            [&]
            {
                // Both calls share one worker, so the dismissal has returned before the close
                // begins.
                delegate->DidDismiss(kind, location);
                delegate->DidClose(kind, location);
            });
}

void CompleteAppStoreSheet()
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->DidCompleteAppStoreSheetFlow(); });
}

void PauseClick()
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->DidPauseClickForConfirmation(); });
}

std::string StartedAppId()
{
    return S().appId;
}
} // namespace control
} // namespace crosspromo

// ---------------------------------------------------------------- video zones

namespace videozones
{
namespace
{
struct Request
{
    std::string zoneId;
    Delivered delivered;
    Failed failed;
};

struct State
{
    // Unset means the zones asked for are echoed back; a set but empty list means a configuration
    // that yields no zones.
    std::optional<std::vector<std::string>> configuredZones;
    bool holdConfiguration = false;
    std::vector<std::string> askedZones;
    Completion heldCompletion;
    // Zones are kept across configurations, so a repeated Configure hands out the same objects
    // with their onReward handlers intact.
    std::map<std::string, std::shared_ptr<Zone>> zones;
    std::map<std::string, std::deque<control::Answer>> answers;
    std::map<std::string, int> requests;
    std::vector<Request> waiting;
    // The client holds a delivered ad until it was shown and closed.
    std::map<std::string, std::shared_ptr<Ad>> delivered;
    // Keyed by zone, which limits each zone to one ad on screen.
    std::map<std::string, std::shared_ptr<Ad>> presented;
    bool refuseShows = false;
};
State& S()
{
    static State state;
    return state;
}

// Builds the zone list and hands it to the completion. If {a, b} was asked and {b, c} is set as
// configured, the completion receives b and c. An empty completion still leaves the zones created.
void Complete(const Completion& completion, const std::vector<std::string>& asked)
{
    std::vector<std::shared_ptr<Zone>> zones;
    for (const std::string& id : S().configuredZones.value_or(asked))
    {
        auto& zone = S().zones[id];
        if (!zone)
            zone = std::make_shared<Zone>(Zone{id, nullptr});
        zones.push_back(zone);
    }
    if (completion)
        OnWorker([&] { completion(zones); });
}

// Returns false, with the request unchanged, when nothing is scripted for the zone; the caller
// then keeps it waiting. Otherwise one answer is used up, even if the matching callback is empty.
bool Answer(const Request& request)
{
    auto& queue = S().answers[request.zoneId];
    if (queue.empty())
        return false;
    control::Answer answer = queue.front();
    queue.pop_front();
    if (answer.error.empty())
    {
        auto ad = std::make_shared<Ad>();
        ad->zoneId = request.zoneId;
        S().delivered[request.zoneId] = ad;
        if (request.delivered)
            OnWorker([&] { request.delivered(ad); });
    }
    else if (request.failed)
        OnWorker([&] { request.failed(answer.error); });
    return true;
}
} // namespace

void Configure(const std::string&, const std::vector<std::string>& zoneIds, const Options& options,
               Completion completion)
{
    Note("videozones configure appId=*** zones=" + std::to_string(zoneIds.size()) +
         " orientation=" + std::to_string(options.orientation));
    if (S().holdConfiguration)
    {
        // There is room for one held configuration; a second Configure during the hold replaces
        // both the zones and the completion.
        S().askedZones = zoneIds;
        S().heldCompletion = std::move(completion);
        return;
    }
    Complete(completion, zoneIds);
}

void RequestInterstitial(const std::string& zoneId, Delivered delivered, Failed failed)
{
    Note("videozones request " + zoneId);
    ++S().requests[zoneId];
    Request request{zoneId, std::move(delivered), std::move(failed)};
    // Answer takes the request by const reference, so it is still whole when moved to the waiting
    // list.
    if (!Answer(request))
        S().waiting.push_back(std::move(request));
}

bool Show(const std::shared_ptr<Ad>& ad, const std::string& presenter)
{
    // Checked before the journal line, so refused shows leave no trace in the journal.
    if (!ad || S().refuseShows || S().presented.count(ad->zoneId))
        return false;
    Note("videozones show " + ad->zoneId + " over " + presenter);
    S().presented[ad->zoneId] = ad;
    S().delivered.erase(ad->zoneId);
    return true;
}

namespace control
{
void SetConfiguredZones(std::vector<std::string> zones)
{
    S().configuredZones = std::move(zones);
}

void HoldConfiguration(bool held)
{
    S().holdConfiguration = held;
}

void QueueAnswer(const std::string& zoneId, Answer answer)
{
    S().answers[zoneId].push_back(std::move(answer));
    std::vector<Request> waiting;
    // Retries the waiting requests in order. With requests a1, b1, a2 waiting, one answer for zone
    // a serves a1, and b1 and a2 go back. The swap keeps requests made inside callbacks out of the
    // list being walked.
    waiting.swap(S().waiting);
    for (Request& request : waiting)
        if (!videozones::Answer(request))
            S().waiting.push_back(std::move(request));
}

void RefuseShows(bool refuse)
{
    S().refuseShows = refuse;
}

void ReleaseHeld()
{
    // Cleared first, so a Configure made from inside the completion is answered at once.
    S().holdConfiguration = false;
    Completion completion = std::move(S().heldCompletion);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
    // release then finds nothing to call.
    S().heldCompletion = nullptr;
    if (completion)
        Complete(completion, S().askedZones);
}

void Open(const std::string& zoneId)
{
    auto found = S().presented.find(zoneId);
    if (found != S().presented.end() && found->second->onOpen)
        OnWorker(found->second->onOpen);
}

void Close(const std::string& zoneId)
{
    auto found = S().presented.find(zoneId);
    if (found == S().presented.end())
        return;
    // This reference keeps the ad alive once the map entry is gone. Erasing before onClose lets
    // the callback show another ad in the same zone.
    std::shared_ptr<Ad> ad = found->second;
    S().presented.erase(found);
    if (ad->onClose)
        OnWorker(ad->onClose);
}

void GrantReward(const std::string& zoneId, bool success, const std::string& currency, int amount)
{
    // Needs a zone already created by a completed configuration; no ad has to be on screen.
    auto found = S().zones.find(zoneId);
    if (found != S().zones.end() && found->second->onReward)
        OnWorker([&] { found->second->onReward(success, currency, amount); });
}

int RequestsFor(const std::string& zoneId)
{
    auto found = S().requests.find(zoneId);
    return found == S().requests.end() ? 0 : found->second;
}
} // namespace control
} // namespace videozones

// ---------------------------------------------------------------- video adverts

namespace videoadverts
{
namespace
{
struct State
{
    Delegate* delegate = nullptr;
    bool logging = false;
    bool playable = false;
    bool muted = false;
    bool playing = false;
    std::string failNext;
    int starts = 0;
    PlayOptions lastOptions;
};
State& S()
{
    static State state;
    return state;
}
} // namespace

std::string Version()
{
    return "3.0.0";
}

void Start(const std::string&)
{
    ++S().starts;
    Note("videoadverts start appId=***");
}

void SetDelegate(Delegate* delegate)
{
    S().delegate = delegate;
}

void SetLogging(bool on)
{
    S().logging = on;
}

bool IsPlayable()
{
    return S().playable;
}

void SetMuted(bool muted)
{
    S().muted = muted;
}

bool Muted()
{
    return S().muted;
}

std::string Play(const std::string& presenter, const PlayOptions& options)
{
    // Stored before the failure check, so the options of a refused play can be read back too.
    S().lastOptions = options;
    if (!S().failNext.empty())
    {
        std::string error;
        // The swap takes the description and clears it in one step, so a single play fails per
        // FailNextPlay.
        error.swap(S().failNext);
        Note("videoadverts play refused");
        return error;
    }
    Note("videoadverts play over " + presenter);
    S().playing = true;
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->WillShow(); });
    return {};
}

namespace control
{
void SetPlayable(bool playable)
{
    S().playable = playable;
}

void FailNextPlay(const std::string& description)
{
    // An empty failNext means no failure is pending, so an empty description needs replacement
    // text to have effect.
    S().failNext = description.empty() ? "play failed" : description;
}

void FinishWithInformation(std::optional<int> completedView, bool openProductSheet)
{
    if (!S().playing)
        return;
    // Cleared before WillClose, so a delegate may start the next video from there, and a repeated
    // finish does nothing.
    S().playing = false;
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->WillClose(completedView, openProductSheet); });
}

void Finish(bool watchedToEnd, bool openProductSheet)
{
    // Yields 1 or 0, never an absent entry; a report without one has to go through
    // FinishWithInformation.
    FinishWithInformation(watchedToEnd ? std::optional<int>(1) : std::optional<int>(0), openProductSheet);
}

void CloseProductSheet()
{
    if (Delegate* delegate = S().delegate)
        OnWorker([&] { delegate->ProductSheetWillClose(); });
}

int Starts()
{
    return S().starts;
}

PlayOptions LastOptions()
{
    return S().lastOptions;
}
} // namespace control
} // namespace videoadverts

void Reset()
{
    // Fresh states drop the delegate pointers, scripted answers and waiting requests; callbacks of
    // dropped requests are not called.
    crosspromo::S() = {};
    videozones::S() = {};
    videoadverts::S() = {};
    ClearJournal();
}

} // namespace adclients
