#include "Platform/Analytics/AnalyticsClient.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/StandInSetting.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <type_traits>

namespace analytics
{
namespace
{

// Written in place of the session key and the user ID in journal lines, and of the key in batches.
const char kMasked[] = "***";

struct PendingFetch
{
    std::string space;
    int32_t sizeCode = 0;
};

// All of the client's state, guarded by its one non-recursive mutex. Reset has to return each
// field to its starting value, apart from the generation, so a new field needs a line there too.
struct Client
{
    std::mutex mutex;
    int32_t sessions = 0;
    std::string sessionKey;
    Settings settings;
    // Without a value it stands for an agent that reports no version, which SetAgentVersion can
    // script.
    std::optional<std::string> version = std::string(kAgentVersion);
    // Names only, so logging the same timed event twice leaves one entry, and a single
    // EndTimedEvent closes it.
    std::set<std::string> openTimed;
    std::string events; // the batch's events, comma-joined JSON objects
    // Kept in step with the text above: zero means no comma before the next event and nothing to
    // flush.
    size_t eventCount = 0;
    // Batches not accepted yet, oldest first.
    std::deque<std::string> held;
    std::vector<std::string> delivered;
    control::CollectorMode mode = control::CollectorMode::Accept;
    std::vector<std::string> journal;

    ads::Delegate* delegate = nullptr;
    bool adsInitialized = false;
    bool testAds = false;
    // One entry per call, so two fetches of a space need two answers. The ready set below holds a
    // space once, however often it was filled.
    std::deque<PendingFetch> fetches;
    std::set<std::string> ready;
    std::set<std::string> shown;
    std::map<std::string, std::string> renderFailures;
    Parameters cookies;
    Parameters keywords;
    // The stand-in network of the player setting: frames from a fetch to
    // its fill and from a display to the video's end; -1 while off.
    int standInFill = -1;
    int standInComplete = -1;
    // Timed blocks outlive a Reset: each carries the generation it was
    // scheduled in and does nothing in a later one.
    unsigned generation = 0;
};

Client& TheClient()
{
    // Never freed, so a timed block or a late call during shutdown still finds a valid client.
    static Client* client = new Client;
    return *client;
}

void AppendJsonString(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // Unsigned matters here: where char is signed, bytes from 0x80 up would be negative and pass
    // the control character test below. As it is, UTF-8 text goes through unchanged.
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20)
        {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += char(c);
    }
    out += '"';
}

void AppendParameters(std::string& out, const Parameters& parameters)
{
    out += '{';
    bool first = true;
    for (const auto& [key, value] : parameters)
    {
        // The comma goes before each pair but the first, so no trailing comma can appear; no
        // parameters give {}.
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendJsonString(out, value);
    }
    out += '}';
}

// Appended in place: one event's line is built once per call.
void AppendJournalParameters(std::string& line, const Parameters& parameters)
{
    for (const auto& [key, value] : parameters)
    {
        // The leading space belongs to each pair, so a line without parameters ends without a
        // stray blank.
        line += ' ';
        line += key;
        line += '=';
        line += value;
    }
}

std::string JournalParameters(const Parameters& parameters)
{
    std::string line;
    AppendJournalParameters(line, parameters);
    return line;
}

std::string Flag(bool on)
{
    return on ? "true" : "false";
}

void Record(Client& client, std::string line)
{
    // Dropping the oldest half at once keeps the journal bounded without shifting all its lines on
    // each new one. With a limit of 1000, the 1001st line first removes 500 and leaves 501.
    if (client.journal.size() >= kJournalLines)
        client.journal.erase(client.journal.begin(), client.journal.begin() + kJournalLines / 2);
    // The stand-in network's ad client talks on the console, as one in
    // debug mode would, so a run shows what it was served.
    if (client.standInFill >= 0 && line.compare(0, 4, "ads.") == 0)
        std::fprintf(stderr, "analytics %s\n", line.c_str());
    client.journal.push_back(std::move(line));
}

std::string BatchFolder()
{
    return PlatformGetDataRoot() + "/Analytics";
}

std::string BatchPath()
{
    return BatchFolder() + "/batch.json";
}

// Under the lock. The key never leaves the client in the clear, batches included.
std::string BatchJsonLocked(const Client& client)
{
    // With one session the text is {"key":"***","session":1,"events":[...]}. The events were
    // encoded as they were logged, so they are pasted in as they are, and an empty batch gives an
    // empty list.
    std::string out = "{\"key\":\"";
    out += kMasked;
    out += "\",\"session\":" + std::to_string(client.sessions) + ",\"events\":[";
    out += client.events;
    out += "]}";
    return out;
}

// Written whole and renamed over the old file, so a crash leaves the old batch or the new one.
bool WriteBatchFile(const std::string& json)
{
    std::error_code error;
    // A folder that already exists is no error here; only a real failure stops the write.
    std::filesystem::create_directories(BatchFolder(), error);
    if (error)
        return false;
    // The temporary file lies beside the real one, so the rename stays within one file system.
    const std::string temporary = BatchPath() + ".tmp";
    {
        // The inner block closes the stream before the rename. The explicit flush brings out write
        // errors while they can still be returned, and the old batch file is then left in place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), BatchPath().c_str()) == 0;
}

void RemoveBatchFile()
{
    std::error_code error;
    // The error code version does not throw, and a file that is already gone is of no concern.
    std::filesystem::remove(BatchPath(), error);
}

// Under the lock: offers one batch to the collector.
void Offer(Client& client, std::string batch)
{
    switch (client.mode)
    {
    case control::CollectorMode::Accept:
        Record(client, "collector accept");
        // Keeps the latest kDeliveredBatches batches by dropping the oldest before adding one.
        if (client.delivered.size() >= kDeliveredBatches)
            client.delivered.erase(client.delivered.begin());
        client.delivered.push_back(std::move(batch));
        // The file stays while any batch is still held, and goes once an accepted batch leaves
        // none waiting.
        if (client.held.empty())
            RemoveBatchFile();
        break;
    case control::CollectorMode::Refuse:
        Record(client, "collector refuse");
        client.held.push_back(std::move(batch));
        break;
    case control::CollectorMode::Hold:
        Record(client, "collector hold");
        client.held.push_back(std::move(batch));
        break;
    }
}

void FlushLocked(Client& client)
{
    // With no new events nothing happens at all, so held batches are not offered again either;
    // Release does that.
    if (client.eventCount == 0)
        return;
    // The batch text has to be built before the events are cleared. Text and count are cleared
    // together, or the next batch would begin with a comma.
    std::string batch = BatchJsonLocked(client);
    client.events.clear();
    client.eventCount = 0;
    // A failed write is only journalled; the batch is still offered to the collector from memory.
    if (!WriteBatchFile(batch))
        Record(client, "batch file not written");
    // A refused batch is offered again first, so the order of events holds.
    std::deque<std::string> earlier;
    // Emptied first because Offer looks at and appends to the same list. With A and B held and C
    // new, an accepting collector gets A, B, C; a refusing or holding one leaves A, B, C held, and
    // only C is offered.
    earlier.swap(client.held);
    if (client.mode == control::CollectorMode::Accept)
    {
        for (std::string& old : earlier)
            Offer(client, std::move(old));
    }
    else
        client.held = std::move(earlier);
    Offer(client, std::move(batch));
}

void AddEventLocked(Client& client, const char* kind, const std::string& name, const Parameters& parameters, bool timed)
{
    // With logging off the event leaves a journal line but neither joins the batch nor counts
    // towards its limit.
    if (!client.settings.eventLogging)
    {
        Record(client, "dropped " + name);
        return;
    }
    std::string& events = client.events;
    if (client.eventCount)
        events += ',';
    // A timed event "level" with n = 3 becomes
    // {"type":"event","name":"level","timed":true,"parameters":{"n":"3"}}. The kind is not
    // escaped, so callers must pass a plain literal, as they do with "event" and "end".
    events += "{\"type\":\"";
    events += kind;
    events += "\",\"name\":";
    AppendJsonString(events, name);
    if (timed)
        client.events += ",\"timed\":true";
    client.events += ",\"parameters\":";
    AppendParameters(client.events, parameters);
    client.events += '}';
    ++client.eventCount;
    // The caller already holds the lock, so this must be FlushLocked; the public Flush would take
    // the mutex again and deadlock.
    if (client.eventCount >= kBatchEvents)
        FlushLocked(client);
}

// Runs the body with the client locked and returns its result by value, copied before the lock
// goes. The body must not call anything that uses Locked itself, nor a delegate, because the mutex
// is not recursive.
template <class F> auto Locked(F&& body)
{
    Client& client = TheClient();
    std::lock_guard lock(client.mutex);
    return body(client);
}

// The delegate is told outside the lock: it may call back in.
ads::Delegate* DelegateOf()
{
    // Only the pointer is read under the lock. The delegate has to stay alive until the
    // notification that uses it has returned.
    return Locked([](Client& c) { return c.delegate; });
}

} // namespace

void StartSession(const std::string& apiKey)
{
    StartSession(apiKey, {});
}

void StartSession(const std::string& apiKey, const Parameters& options)
{
    Locked(
        [&](Client& c)
        {
            ++c.sessions;
            c.sessionKey = apiKey;
            // The options are journalled as given, the key only as the mask.
            Record(c, std::string("startSession ") + kMasked + JournalParameters(options));
        });
}

void PauseBackgroundSession()
{
    Locked([](Client& c) { Record(c, "pauseBackgroundSession"); });
}

int32_t SessionCount()
{
    return Locked([](Client& c) { return c.sessions; });
}

std::optional<std::string> AgentVersion()
{
    return Locked([](Client& c) { return c.version; });
}

// Defines a setter that stores one field of the settings and journals it, so SetAge(30) records
// "setAge 30". The text must be a string literal, because a blank is joined to it at compile time.
// The setters are not templates, so both branches have to compile for bool and for int32_t.
#define ANALYTICS_SETTING(function, field, type, text)                                                                 \
    void function(type value)                                                                                          \
    {                                                                                                                  \
        Locked(                                                                                                        \
            [&](Client& c)                                                                                             \
            {                                                                                                          \
                c.settings.field = value;                                                                              \
                if constexpr (std::is_same_v<type, bool>)                                                              \
                    Record(c, std::string(text " ") + Flag(value));                                                    \
                else                                                                                                   \
                    Record(c, std::string(text " ") + std::to_string(value));                                          \
            });                                                                                                        \
    }

ANALYTICS_SETTING(SetDebugLogEnabled, debugLog, bool, "setDebugLogEnabled")
ANALYTICS_SETTING(SetShowErrorInLogEnabled, showErrorInLog, bool, "setShowErrorInLogEnabled")
ANALYTICS_SETTING(SetLogLevel, logLevel, int32_t, "setLogLevel")
ANALYTICS_SETTING(SetSessionContinueSeconds, sessionContinueSeconds, int32_t, "setSessionContinueSeconds")
ANALYTICS_SETTING(SetCrashReportingEnabled, crashReporting, bool, "setCrashReportingEnabled")
ANALYTICS_SETTING(SetSessionReportsOnCloseEnabled, sessionReportsOnClose, bool, "setSessionReportsOnCloseEnabled")
ANALYTICS_SETTING(SetSessionReportsOnPauseEnabled, sessionReportsOnPause, bool, "setSessionReportsOnPauseEnabled")
ANALYTICS_SETTING(SetBackgroundSessionEnabled, backgroundSession, bool, "setBackgroundSessionEnabled")
ANALYTICS_SETTING(SetEventLoggingEnabled, eventLogging, bool, "setEventLoggingEnabled")
ANALYTICS_SETTING(SetAge, age, int32_t, "setAge")
#undef ANALYTICS_SETTING

void AddOrigin(const std::string& name, const std::string& version)
{
    AddOrigin(name, version, {});
}

void AddOrigin(const std::string& name, const std::string& version, const Parameters& parameters)
{
    Locked(
        [&](Client& c)
        {
            // An origin added again replaces its version. The parameters go to the journal only
            // and are not kept in the settings.
            c.settings.origins[name] = version;
            Record(c, "addOrigin " + name + " " + version + JournalParameters(parameters));
        });
}

void LogEvent(const std::string& name, const Parameters& parameters, bool timed)
{
    Locked(
        [&](Client& c)
        {
            std::string line = "logEvent ";
            line += name;
            if (timed)
            {
                line += " timed";
                // Marked open even if event logging is off, so a later EndTimedEvent still finds
                // the name and does not report it as not open.
                c.openTimed.insert(name);
            }
            AppendJournalParameters(line, parameters);
            // Recorded before the event is added, so this line comes ahead of a "dropped" line or
            // the collector's lines from a flush that the event sets off.
            Record(c, std::move(line));
            AddEventLocked(c, "event", name, parameters, timed);
        });
}

void EndTimedEvent(const std::string& name, const Parameters& parameters)
{
    Locked(
        [&](Client& c)
        {
            // Erasing both tests and closes the event: a name that was never opened, or was
            // already ended, gives 0 and adds nothing to the batch.
            if (c.openTimed.erase(name) == 0)
            {
                Record(c, "endTimedEvent " + name + " not open");
                return;
            }
            Record(c, "endTimedEvent " + name + JournalParameters(parameters));
            AddEventLocked(c, "end", name, parameters, false);
        });
}

void SetUserID(const std::string&)
{
    // The ID is neither stored nor recorded; the parameter is left unnamed for that reason.
    Locked([](Client& c) { Record(c, std::string("setUserID ") + kMasked); });
}

void SetGender(const std::string& gender)
{
    Locked(
        [&](Client& c)
        {
            c.settings.gender = gender;
            Record(c, "setGender " + gender);
        });
}

void SetLocation(double latitude, double longitude, float horizontalAccuracy, float verticalAccuracy)
{
    Locked(
        [&](Client& c)
        {
            Settings& s = c.settings;
            s.hasLocation = true;
            s.latitude = latitude;
            s.longitude = longitude;
            s.horizontalAccuracy = horizontalAccuracy;
            s.verticalAccuracy = verticalAccuracy;
            // Each %g prints at most 13 characters, such as -1.23457e-308, so the longest line is
            // 12 + 4 * 13 + 3 = 67 characters and fits. The settings keep the full values; only
            // the journal is rounded to six digits.
            char line[160];
            std::snprintf(line, sizeof line, "setLocation %g %g %g %g", latitude, longitude, double(horizontalAccuracy),
                          double(verticalAccuracy));
            Record(c, line);
        });
}

Settings CurrentSettings()
{
    // The caller gets a copy, so later setters do not change what it holds.
    return Locked([](Client& c) { return c.settings; });
}

void Flush()
{
    Locked([](Client& c) { FlushLocked(c); });
}

std::string BatchJson()
{
    // Shows the batch still being collected; batches already flushed are found through Delivered
    // or HeldCount.
    return Locked([](Client& c) { return BatchJsonLocked(c); });
}

size_t BatchEventCount()
{
    return Locked([](Client& c) { return c.eventCount; });
}

std::vector<std::string> TakeJournal()
{
    return Locked(
        [](Client& c)
        {
            std::vector<std::string> out;
            // The swap leaves the journal empty, so each line is handed out once.
            out.swap(c.journal);
            return out;
        });
}

namespace
{

constexpr double kFrameSeconds = 1.0 / 60.0;

bool ParseStandIn(const std::string& text, int& fill, int& complete)
{
    return OSParseStandInFrames(text, ads::kMaximumStandInFrames, fill, complete);
}

// Read once, when the ads part starts.
void StartStandIn(Client& c)
{
    const std::string setting = GetStandardUserDefaults().GetString(ads::kStandInSetting);
    if (setting.empty())
        return;
    int fill = 0;
    int complete = 0;
    if (!ParseStandIn(setting, fill, complete))
    {
        std::fprintf(stderr, "analytics ads stand-in setting refused\n");
        return;
    }
    // Set only after both numbers were parsed, and before the Record below, so that its line is
    // echoed too.
    c.standInFill = fill;
    c.standInComplete = complete;
    Record(c, "ads.standIn fill " + std::to_string(fill) + " complete " + std::to_string(complete));
}

// Called with the client locked; the block runs on the run loop, unlocked.
template <class F> void StandInAfter(Client& c, int frames, F block)
{
    // Copied now and compared when the block runs, so a block scheduled before a Reset does
    // nothing after it. A wait of 90 frames is 90/60 = 1.5 seconds.
    const unsigned generation = c.generation;
    RunLoop::DispatchAfter(frames * kFrameSeconds,
                           [generation, block]
                           {
                               // The lock covers only the comparison and is released before the
                               // block runs, because the block calls control functions that take
                               // it themselves.
                               if (Locked([&](Client& now) { return now.generation == generation; }))
                                   block();
                           });
}

} // namespace

namespace ads
{

void SetDelegate(Delegate* delegate)
{
    Locked([&](Client& c) { c.delegate = delegate; });
}

void Initialize(bool withViewController)
{
    Locked(
        [&](Client& c)
        {
            // Only the first call reads the player setting; later ones are just journalled. Reset
            // clears the flag, so the setting is read again at the next start.
            const bool first = !c.adsInitialized;
            c.adsInitialized = true;
            Record(c, withViewController ? "ads.initialize rootViewController" : "ads.initialize");
            if (first)
                StartStandIn(c);
        });
}

bool IsInitialized()
{
    return Locked([](Client& c) { return c.adsInitialized; });
}

void EnableTestAds(bool on)
{
    Locked(
        [&](Client& c)
        {
            c.testAds = on;
            Record(c, "ads.enableTestAds " + Flag(on));
        });
}

void FetchAd(const std::string& space, const Frame& frame, int32_t sizeCode)
{
    Locked(
        [&](Client& c)
        {
            c.fetches.push_back({space, sizeCode});
            char line[64];
            std::snprintf(line, sizeof line, " %gx%g size %d", double(frame.width), double(frame.height), sizeCode);
            Record(c, "ads.fetch " + space + line);
            // The stand-in network answers every fetch with a fill.
            if (c.standInFill >= 0)
                StandInAfter(c, c.standInFill,
                             [space]
                             {
                                 if (control::Fill(space))
                                     Locked([&](Client& now) { Record(now, "ads.standIn filled " + space); });
                             });
        });
}

bool IsAdReady(const std::string& space)
{
    return Locked([&](Client& c) { return c.ready.count(space) > 0; });
}

void DisplayAd(const std::string& space)
{
    Delegate* delegate = DelegateOf();
    // Asked before the lock is taken, since the delegate may call back in. Without a delegate the
    // display counts as agreed.
    const bool agreed = !delegate || delegate->SpaceShouldDisplay(space);
    std::string failure;
    const bool shown = Locked(
        [&](Client& c)
        {
            Record(c, "ads.display " + space);
            auto planned = c.renderFailures.find(space);
            // A planned failure comes before every other check and is used up by this display,
            // even if no ad was ready or the delegate refused.
            if (planned != c.renderFailures.end())
            {
                failure = planned->second;
                c.renderFailures.erase(planned);
                return false;
            }
            if (!c.ready.count(space))
            {
                failure = "no ad ready for " + space;
                return false;
            }
            // A refusal leaves the failure text empty, so the delegate gets no callback, and the
            // ad stays ready for a later display.
            if (!agreed)
                return false;
            // Moving the space from ready to shown uses up the fill: showing it again takes
            // another fetch and fill.
            c.ready.erase(space);
            c.shown.insert(space);
            // The stand-in's viewer watches the video to its end and closes it.
            if (c.standInFill >= 0)
                StandInAfter(c, c.standInComplete,
                             [space]
                             {
                                 Locked([&](Client& now) { Record(now, "ads.standIn completed " + space); });
                                 // The video has to finish before the dismissal, because
                                 // FinishVideo needs the space to be still shown. If RemoveAd or
                                 // Dismiss came first, neither call notifies the delegate.
                                 control::FinishVideo(space);
                                 control::Dismiss(space);
                             });
            return true;
        });
    // The lock is released by now, so the delegate may fetch the next ad from inside its callback.
    if (!delegate)
        return;
    if (shown)
        delegate->SpaceDidRender(space);
    else if (!failure.empty())
        delegate->SpaceDidFailToRender(space, failure);
}

void FetchAndDisplayAd(const std::string& space, const Frame& frame, int32_t sizeCode)
{
    FetchAd(space, frame, sizeCode);
    Locked([&](Client& c) { Record(c, "ads.displayWhenFilled " + space); });
}

void RemoveAd(const std::string& space)
{
    Locked(
        [&](Client& c)
        {
            // Forgets a fill and a shown ad without telling the delegate; afterwards the control
            // functions treat the space as not shown.
            c.ready.erase(space);
            c.shown.erase(space);
            Record(c, "ads.remove " + space);
        });
}

void SetUserCookies(const Parameters& cookies)
{
    Locked(
        [&](Client& c)
        {
            // Replaces the whole set instead of merging into it.
            c.cookies = cookies;
            Record(c, "ads.setUserCookies" + JournalParameters(cookies));
        });
}

void ClearUserCookies()
{
    Locked(
        [](Client& c)
        {
            c.cookies.clear();
            Record(c, "ads.clearUserCookies");
        });
}

void SetTargetingKeywords(const Parameters& keywords)
{
    Locked(
        [&](Client& c)
        {
            c.keywords = keywords;
            Record(c, "ads.setTargetingKeywords" + JournalParameters(keywords));
        });
}

void ClearTargetingKeywords()
{
    Locked(
        [](Client& c)
        {
            c.keywords.clear();
            Record(c, "ads.clearTargetingKeywords");
        });
}

Parameters UserCookies()
{
    return Locked([](Client& c) { return c.cookies; });
}

Parameters TargetingKeywords()
{
    return Locked([](Client& c) { return c.keywords; });
}

} // namespace ads

namespace control
{

void SetCollectorMode(CollectorMode mode)
{
    // Affects later offers only: switching to Accept delivers nothing by itself, and held batches
    // wait for Release or the next flush with events.
    Locked([&](Client& c) { c.mode = mode; });
}

void Release()
{
    Locked(
        [](Client& c)
        {
            std::deque<std::string> held;
            // Taken out first because Offer may put batches back on the same list. If the
            // collector still refuses or holds, they all end up held again in the same order.
            held.swap(c.held);
            for (std::string& batch : held)
                Offer(c, std::move(batch));
        });
}

std::vector<std::string> Delivered()
{
    return Locked([](Client& c) { return c.delivered; });
}

size_t HeldCount()
{
    return Locked([](Client& c) { return c.held.size(); });
}

std::string LastSessionKey()
{
    return Locked([](Client& c) { return c.sessionKey; });
}

void SetAgentVersion(std::optional<std::string> version)
{
    Locked([&](Client& c) { c.version = std::move(version); });
}

namespace
{
// Takes the oldest fetch of the space; false when there is none.
bool TakeFetch(Client& c, const std::string& space)
{
    for (auto it = c.fetches.begin(); it != c.fetches.end(); ++it)
        if (it->space == space)
        {
            // Erasing invalidates the iterator, so the function returns at once and does not go on
            // with the loop.
            c.fetches.erase(it);
            return true;
        }
    return false;
}

bool IsShown(Client& c, const std::string& space)
{
    return c.shown.count(space) > 0;
}
} // namespace

bool Fill(const std::string& space)
{
    const bool found = Locked(
        [&](Client& c)
        {
            // A fill without a fetch is refused, so the test control cannot make a space ready
            // that was never asked for.
            if (!TakeFetch(c, space))
                return false;
            c.ready.insert(space);
            Record(c, "network fill " + space);
            return true;
        });
    // The space is already marked ready and the lock is free, so the delegate can call DisplayAd
    // straight from this callback. The result says whether a fetch was answered, not whether a
    // delegate heard it.
    if (found)
        if (ads::Delegate* delegate = DelegateOf())
            delegate->SpaceDidReceiveAd(space);
    return found;
}

bool FailFetch(const std::string& space, const std::string& error)
{
    const bool found = Locked(
        [&](Client& c)
        {
            if (!TakeFetch(c, space))
                return false;
            // The fetch is used up but the ready set is unchanged, so an earlier fill of the space
            // stays usable. The error text goes to the delegate and not to the journal.
            Record(c, "network fail " + space);
            return true;
        });
    if (found)
        if (ads::Delegate* delegate = DelegateOf())
            delegate->SpaceDidFailToReceiveAd(space, error);
    return found;
}

bool FinishVideo(const std::string& space)
{
    // The space stays shown after its video ends; Dismiss or RemoveAd is what takes it off.
    const bool shown = Locked([&](Client& c) { return IsShown(c, space); });
    if (shown)
        if (ads::Delegate* delegate = DelegateOf())
            delegate->VideoDidFinish(space);
    return shown;
}

bool Click(const std::string& space)
{
    const bool shown = Locked([&](Client& c) { return IsShown(c, space); });
    if (shown)
        if (ads::Delegate* delegate = DelegateOf())
            delegate->SpaceDidReceiveClick(space);
    return shown;
}

bool LeaveApplication(const std::string& space)
{
    const bool shown = Locked([&](Client& c) { return IsShown(c, space); });
    if (shown)
        if (ads::Delegate* delegate = DelegateOf())
            delegate->SpaceWillLeaveApplication(space);
    return shown;
}

bool Dismiss(const std::string& space)
{
    // Erasing both checks and ends the showing, so a second Dismiss returns false and the delegate
    // is not told twice. The space is already off the shown set when the first callback runs.
    const bool shown = Locked([&](Client& c) { return c.shown.erase(space) > 0; });
    if (shown)
        if (ads::Delegate* delegate = DelegateOf())
        {
            delegate->SpaceWillDismiss(space);
            delegate->SpaceDidDismiss(space);
        }
    return shown;
}

void FailNextRender(const std::string& space, const std::string& error)
{
    // One failure is kept per space: planning another before the next display replaces the error
    // text.
    Locked([&](Client& c) { c.renderFailures[space] = error; });
}

void Reset()
{
    Locked(
        [](Client& c)
        {
            c.sessions = 0;
            c.sessionKey.clear();
            c.settings = Settings();
            c.version = std::string(kAgentVersion);
            c.openTimed.clear();
            c.events.clear();
            c.eventCount = 0;
            c.held.clear();
            c.delivered.clear();
            c.mode = CollectorMode::Accept;
            c.journal.clear();
            c.delegate = nullptr;
            c.adsInitialized = false;
            c.testAds = false;
            c.fetches.clear();
            c.ready.clear();
            c.shown.clear();
            c.renderFailures.clear();
            c.cookies.clear();
            c.keywords.clear();
            c.standInFill = -1;
            c.standInComplete = -1;
            // Counted up and never set back to zero; otherwise a block scheduled before the reset
            // could match the number again and run.
            ++c.generation;
            // Removed under the same lock, so no flush can write a batch file between clearing the
            // state and deleting the old one.
            RemoveBatchFile();
        });
}

} // namespace control

} // namespace analytics
