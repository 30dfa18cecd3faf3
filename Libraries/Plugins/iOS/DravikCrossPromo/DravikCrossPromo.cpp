/*
 * Forwards C bridge calls to the cross-promotion client and turns the client's callbacks into
 * messages for the script side. Init creates one delegate and lends the client a raw pointer to
 * it. Load, show, click and reward events then arrive at that delegate, which builds a payload
 * text, logs it and posts it to the manager object. Bridge calls that take a location settle on a
 * non-empty one first, so the log line and the client see the same text. Apart from the delegate
 * and its first-session flag, no state is kept here; options and the custom identifier live in the
 * client.
 */
#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/AdClients.h"

#include <memory>
#include <string>

namespace
{

using adclients::crosspromo::Kind;

const char kManagerObject[] = "DravikCrossPromoManager";
const char kDefaultLocation[] = "DefaultLocation";
// Stands in as the argument of notifications that have no data, since each message is posted with
// a payload text.
const char kNoArgumentPayload[] = "****";
// Answer for codes outside the tables below and for the empty slots inside the first one.
const char kUnknownError[] = "*** Unknown error ***";

// Indexed directly by the client's load error code, so the order carries the meaning. The two null
// entries hold places 8 and 9; without them codes 10 and 11 would pick the wrong text.
const char* const kLoadErrors[] = {
    "Unknown internal error.",
    "Network is currently unavailable.",
    "Too many requests are pending for that location.",
    "Interstitial loaded with wrong orientation.",
    "Interstitial disabled, first session.",
    "Network request failed.",
    "No ad received.",
    "Session not started.",
    nullptr,
    nullptr,
    "User manually cancelled the impression.",
    "No location detected.",
};

// Indexed by the click error code, 0 to 3. It has no empty slots, so its lookup needs only a range
// check.
const char* const kClickErrors[] = {
    "Invalid URI.",
    "The device does not know how to open the protocol of the URI.",
    "User failed to pass the age gate.",
    "Unknown internal error",
};

void Log(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}

const char* Flag(bool on)
{
    return on ? "true" : "false";
}

// Overload for texts from the script side: null is tested before the first character is read, and
// both null and "" give the default.
std::string Location(const char* location)
{
    return location && *location ? std::string(location) : std::string(kDefaultLocation);
}

// A notification without a location still posts a text: the default one.
std::string Location(const std::string& location)
{
    return location.empty() ? std::string(kDefaultLocation) : location;
}

// Every message of this bridge leaves through here, which keeps the receiving object's name in one
// place.
void Post(const char* method, const std::string& payload)
{
    DravikPlugins::PostReply(kManagerObject, method, payload);
}

// Joins location and error text in one argument, because a message carries a single string. The
// script side splits it at the separator again.
std::string Failure(const std::string& location, const char* text)
{
    return location + DravikPlugins::kPluginListSeparator + text;
}

// A log prefix and the message name that belongs to it. The pointers are not owned, so they must
// refer to literals or other storage that lives as long as the process.
struct Names
{
    const char* log;
    const char* method;
};

// Names for a finished load. In-play breaks out of the switch to the last return, so a value
// outside the enumeration would also get the in-play names.
Names CacheNames(Kind kind)
{
    switch (kind)
    {
    case Kind::Interstitial:
        return {"didCacheInterstitial: ", "DidCacheInterstitial"};
    case Kind::MoreApps:
        return {"didCacheMoreApps: ", "DidCacheMoreApps"};
    case Kind::RewardedVideo:
        return {"didCacheRewardedVideo: ", "DidCacheRewardedVideo"};
    case Kind::InPlay:
        break;
    }
    return {"didCacheInPlay: ", "DidCacheInPlay"};
}

// Mirrors CacheNames for failed loads, with the same fall-through to the in-play names; a new kind
// has to be added to both.
Names FailNames(Kind kind)
{
    switch (kind)
    {
    case Kind::Interstitial:
        return {"didFailToLoadInterstitial: ", "DidFailToLoadInterstitial"};
    case Kind::MoreApps:
        return {"didFailToLoadMoreApps: ", "DidFailToLoadMoreApps"};
    case Kind::RewardedVideo:
        return {"didFailToLoadRewardedVideo: ", "DidFailToLoadRewardedVideo"};
    case Kind::InPlay:
        break;
    }
    return {"didFailToLoadInPlay: ", "DidFailToLoadInPlay"};
}

// The three kinds a page can be shown for; in-play ads are only cached.
Names PageNames(Kind kind, const char* event)
{
    // Static because the returned Names point into these strings; a local table would leave them
    // dangling. The dimensions are kind, event, then log prefix and message name.
    static const std::string table[3][4][2] = {
        {{"didDisplayInterstitial: ", "DidDisplayInterstitial"},
         {"didDismissInterstitial: ", "DidDismissInterstitial"},
         {"didCloseInterstitial: ", "DidCloseInterstitial"},
         {"didClickInterstitial: ", "DidClickInterstitial"}},
        {{"didDisplayMoreApps: ", "DidDisplayMoreApps"},
         {"didDismissMoreApps: ", "DidDismissMoreApps"},
         {"didCloseMoreApps: ", "DidCloseMoreApps"},
         {"didClickMoreApps: ", "DidClickMoreApps"}},
        {{"didDisplayRewardedVideo: ", "DidDisplayRewardedVideo"},
         {"didDismissRewardedVideo: ", "DidDismissRewardedVideo"},
         {"didCloseRewardedVideo: ", "DidCloseRewardedVideo"},
         {"didClickRewardedVideo: ", "DidClickRewardedVideo"}},
    };
    // Kinds other than the two named here, in-play included, use the interstitial row.
    const int row = kind == Kind::MoreApps ? 1 : kind == Kind::RewardedVideo ? 2 : 0;
    const std::string which = event;
    // An event text that matches none of the three means a click. For example, a rewarded video
    // with "close" gives row 2, column 2: "DidCloseRewardedVideo".
    const int column = which == "display" ? 0 : which == "dismiss" ? 1 : which == "close" ? 2 : 3;
    return {table[row][column][0].c_str(), table[row][column][1].c_str()};
}

// Logs and posts the same payload, so the log shows what the script side was sent.
void Relay(Names names, const std::string& payload)
{
    Log(names.log + payload);
    Post(names.method, payload);
}

// The client's delegate: fixed answers to its questions, every
// notification posted to the manager object.
class DravikCrossPromo final : public adclients::crosspromo::Delegate
{
public:
    // Init sets this before it starts the client, which reads it through
    // ShouldRequestInterstitialsInFirstSession.
    bool requestInterstitialsInFirstSession = false;

    // Never holds a request back. The location is logged as the client gave it, without the
    // default put in.
    bool ShouldRequestInterstitial(const std::string& location) override
    {
        Log("shouldRequestInterstitial: " + location);
        return true;
    }
    // Allows each display whatever its kind. The kind only selects the log line, and those other
    // than more-apps and rewarded video are logged as interstitial.
    bool ShouldDisplay(Kind kind, const std::string& location) override
    {
        if (kind == Kind::MoreApps)
            Log("shouldDisplayMoreApps: " + location);
        else if (kind == Kind::RewardedVideo)
            Log("shouldDisplayRewardedVideo: " + location);
        else
            Log("shouldDisplayInterstitial: " + location);
        return true;
    }
    bool ShouldRequestInterstitialsInFirstSession() override { return requestInterstitialsInFirstSession; }
    void DidCache(Kind kind, const std::string& location) override { Relay(CacheNames(kind), Location(location)); }
    // Code 1 with an empty location posts "DefaultLocation<!--!>Network is currently unavailable."
    void DidFailToLoad(Kind kind, const std::string& location, int code) override
    {
        Relay(FailNames(kind), Failure(Location(location), DravikPlugins::CrossPromoLoadErrorText(code)));
    }
    void DidDisplay(Kind kind, const std::string& location) override
    {
        Relay(PageNames(kind, "display"), Location(location));
    }
    void DidDismiss(Kind kind, const std::string& location) override
    {
        Relay(PageNames(kind, "dismiss"), Location(location));
    }
    void DidClose(Kind kind, const std::string& location) override
    {
        Relay(PageNames(kind, "close"), Location(location));
    }
    void DidClick(Kind kind, const std::string& location) override
    {
        Relay(PageNames(kind, "click"), Location(location));
    }
    void DidFailToRecordClick(const std::string& location, int code) override
    {
        Relay({"didFailToRecordClick: ", "DidFailToRecordClick"},
              Failure(Location(location), DravikPlugins::CrossPromoClickErrorText(code)));
    }
    // The amount travels as decimal text: a reward of 5 at an empty location posts
    // "DefaultLocation<!--!>5".
    void DidCompleteRewardedVideo(const std::string& location, int reward) override
    {
        Relay({"didCompleteRewardedVideo: ", "DidCompleteRewardedVideo"},
              Location(location) + DravikPlugins::kPluginListSeparator + std::to_string(reward));
    }
    // Logs and posts separately instead of using Relay, which would write the placeholder payload
    // into the log.
    void DidCompleteAppStoreSheetFlow() override
    {
        Log("didCompleteAppStoreSheetFlow:");
        Post("DidCompleteAppStoreSheetFlow", kNoArgumentPayload);
    }
    void DidPauseClickForConfirmation() override
    {
        Log("didPauseClickForConfirmation: ");
        Post("DidPauseClickForConfirmation", kNoArgumentPayload);
    }
};

// Made by the first Init, kept for the process (tests reset it).
std::unique_ptr<DravikCrossPromo> s_Delegate;

void LogLocation(const char* bridge, const std::string& location)
{
    Log(std::string(bridge) + ": " + location);
}

void LogFlag(const char* bridge, bool on)
{
    Log(std::string(bridge) + ": " + Flag(on));
}

} // namespace

namespace DravikPlugins
{
// Checks the range before indexing, then the slot itself. Code 7 gives "Session not started.",
// while -1, 8 and 12 all give the unknown text, so the result is never null.
const char* CrossPromoLoadErrorText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kLoadErrors)) || !kLoadErrors[code])
        return kUnknownError;
    return kLoadErrors[code];
}

// The result is never null: codes 0 to 3 have a text and others get the unknown one.
const char* CrossPromoClickErrorText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kClickErrors)))
        return kUnknownError;
    return kClickErrors[code];
}

// With the delegate gone, the next Init takes its full start path again instead of returning
// early.
void ResetCrossPromoForTests()
{
    s_Delegate.reset();
}
} // namespace DravikPlugins

extern "C"
{

    // Logs first, so repeated calls leave a line too.
    void DravikCrossPromo_Init(const char* appId, const char* appSignature, bool requestInterstitialsInFirstSession)
    {
        // The identifiers never reach the log.
        Log(std::string("DravikCrossPromo_Init: ***") + " -- *****" + " -- " +
            Flag(requestInterstitialsInFirstSession));
        // The identifiers and the flag of the first call stay in force; what a later call passes
        // is ignored.
        if (s_Delegate)
            return;
        s_Delegate = std::make_unique<DravikCrossPromo>();
        // Must come before Start, so that a question the client asks while starting already gets
        // the caller's choice.
        s_Delegate->requestInterstitialsInFirstSession = requestInterstitialsInFirstSession;
        // Null identifiers go on as empty texts, since a std::string must not be built from null.
        // The client gets only a borrowed pointer; s_Delegate keeps ownership.
        adclients::crosspromo::Start(appId ? appId : "", appSignature ? appSignature : "", s_Delegate.get());
        adclients::crosspromo::SetHostFramework(0);
    }

    // Answers at once from the client, unlike the show and cache calls, whose outcome comes back
    // through the delegate.
    bool DravikCrossPromo_HasInsterstitial(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_HasInsterstitial", where);
        return adclients::crosspromo::Has(Kind::Interstitial, where);
    }

    // Returns nothing to the caller; display, dismissal, close and click are told through the
    // delegate's page notifications.
    void DravikCrossPromo_ShowInsterstitial(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_ShowInsterstitial", where);
        adclients::crosspromo::Show(Kind::Interstitial, where);
    }

    // The outcome arrives as "DidCacheInterstitial" or "DidFailToLoadInterstitial" with the
    // location this call settled on.
    void DravikCrossPromo_CacheInterstitial(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_CacheInterstitial", where);
        adclients::crosspromo::Cache(Kind::Interstitial, where);
    }

    bool DravikCrossPromo_HasMoreApps(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_HasMoreApps", where);
        return adclients::crosspromo::Has(Kind::MoreApps, where);
    }

    void DravikCrossPromo_ShowMoreApps(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_ShowMoreApps", where);
        adclients::crosspromo::Show(Kind::MoreApps, where);
    }

    void DravikCrossPromo_CacheMoreApps(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_CacheMoreApps", where);
        adclients::crosspromo::Cache(Kind::MoreApps, where);
    }

    bool DravikCrossPromo_HasRewardedVideo(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_HasRewardedVideo", where);
        return adclients::crosspromo::Has(Kind::RewardedVideo, where);
    }

    void DravikCrossPromo_ShowRewardedVideo(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_ShowRewardedVideo", where);
        adclients::crosspromo::Show(Kind::RewardedVideo, where);
    }

    // Reports back through the rewarded-video names; the reward itself comes separately, in
    // DidCompleteRewardedVideo.
    void DravikCrossPromo_CacheRewardedVideo(const char* location)
    {
        const std::string where = Location(location);
        LogLocation("DravikCrossPromo_CacheRewardedVideo", where);
        adclients::crosspromo::Cache(Kind::RewardedVideo, where);
    }

    void DravikCrossPromo_DidPassAgeGate(bool passed)
    {
        LogFlag("DravikCrossPromo_DidPassAgeGate", passed);
        adclients::crosspromo::SetAgePassed(passed);
    }

    // A null identifier reaches the client as an empty text.
    void DravikCrossPromo_SetCustomId(const char* identifier)
    {
        // A custom identifier is the player's: masked like the others.
        Log(std::string("DravikCrossPromo_SetCustomId: ") + DravikPlugins::kMaskedSecret);
        adclients::crosspromo::SetCustomId(identifier ? identifier : "");
    }

    // Writes no log line, so the identifier does not reach the log from here either.
    char* DravikCrossPromo_GetCustomId()
    {
        return DravikPlugins::CopyToCString(adclients::crosspromo::CustomId());
    }

    // The client's switches are addressed by name. The text passed to SetOption is the key, so a
    // changed spelling would address a different option.
    void DravikCrossPromo_SetShouldPauseClickForConfirmation(bool pause)
    {
        LogFlag("DravikCrossPromo_SetShouldPauseClickForConfirmation", pause);
        adclients::crosspromo::SetOption("pauseClickForConfirmation", pause);
    }

    void DravikCrossPromo_SetShouldDisplayLoadingViewForMoreApps(bool display)
    {
        LogFlag("DravikCrossPromo_SetShouldDisplayLoadingViewForMoreApps", display);
        adclients::crosspromo::SetOption("loadingViewForMoreApps", display);
    }

    void DravikCrossPromo_SetShouldPrefetchVideoContent(bool prefetch)
    {
        LogFlag("DravikCrossPromo_SetShouldPrefetchVideoContent", prefetch);
        adclients::crosspromo::SetOption("prefetchVideoContent", prefetch);
    }

    // Uses the same key as DravikCrossPromo_GetAutoCacheAds; the two must change together or the
    // getter would read another option.
    void DravikCrossPromo_SetAutoCacheAds(bool autoCache)
    {
        LogFlag("DravikCrossPromo_SetAutoCacheAds", autoCache);
        adclients::crosspromo::SetOption("autoCacheAds", autoCache);
    }

    // Reads the value back from the client, as no copy of it is kept on this side.
    bool DravikCrossPromo_GetAutoCacheAds()
    {
        Log("DravikCrossPromo_GetAutoCacheAds:");
        return adclients::crosspromo::Option("autoCacheAds");
    }
}
