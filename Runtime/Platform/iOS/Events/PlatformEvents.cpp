/*
 * Collects platform events until the player loop can hand them to scripts, and stores remote
 * notifications for scripts to read. The Mark functions only set flags;
 * DeliverDeferredPlatformEvents, registered as a player step, takes each flag once and calls the
 * matching script method or broadcast. Notifications take a separate path: a payload is parsed,
 * split into known fields and user info, and appended to a list that stays until it is cleared.
 */
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"

#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Zelkor/DisplayBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <limits>

namespace
{
// The values index s_Flags and are also the bit positions in GetMarkedPlatformEvents, so
// kFlagCount must stay last.
enum Flag
{
    kBannerClicked,
    kBannerLoaded,
    kBannerFailed,
    kInterstitialLoaded,
    kApplicationPaused,
    kApplicationResumed,
    kFlagCount,
};

uint8_t s_Flags[kFlagCount] = {};

struct RemoteState
{
    std::vector<RemoteNotificationRecord> received;
    std::string deviceToken;
    std::string error;
};

// Built on first use, so it can be called before this file's other statics would be ready.
RemoteState& Remote()
{
    static RemoteState s_State;
    return s_State;
}

// Clears the flag before the caller acts, so the same event marked again from inside its own
// callback is kept for the next delivery.
bool Take(Flag flag)
{
    if (s_Flags[flag] == 0)
        return false;
    s_Flags[flag] = 0;
    return true;
}

// The flag has been taken by now, so without a scripting manager or the method the event is
// dropped, not retried.
void InvokeStatic(const char* className, const char* methodName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return;
    if (ScriptingMethodPtr method = manager->CommonMethod(className, methodName))
        ScriptingInvocation(method).Invoke();
}

void BroadcastPause(bool paused)
{
    MessageData data = MessageData::Bool(paused);
    BroadcastMessageToAllGameObjects(kOnApplicationPause, data);
}

// A dictionary is a flat list of alternating keys and values; a trailing key without a value is
// ignored. Null means not found or not a dictionary, so lookups on a wrong kind need no check of
// their own.
const OSNotificationValue* Entry(const OSNotificationValue& dictionary, const char* key)
{
    if (dictionary.kind != OSNotificationValue::kDictionary)
        return nullptr;
    // The last of equal keys wins, as a platform dictionary would keep it.
    const OSNotificationValue* found = nullptr;
    for (size_t i = 0; i + 1 < dictionary.elements.size(); i += 2)
        if (dictionary.elements[i].kind == OSNotificationValue::kString && dictionary.elements[i].text == key)
            found = &dictionary.elements[i + 1];
    return found;
}

bool IsNumber(const OSNotificationValue& value)
{
    return value.kind == OSNotificationValue::kBoolean || value.kind == OSNotificationValue::kInt32 ||
           value.kind == OSNotificationValue::kInt64 || value.kind == OSNotificationValue::kFloat ||
           value.kind == OSNotificationValue::kDouble;
}

// The platform's integer value of a number: saturated to 32 bits, 0 for
// what is no number or no finite one.
int32_t IntegerValue(const OSNotificationValue& value)
{
    if (!IsNumber(value))
        return 0;
    if (value.kind == OSNotificationValue::kFloat || value.kind == OSNotificationValue::kDouble)
    {
        // Only NaN differs from itself, and it gives 0. Infinities go on to the range tests below
        // and saturate.
        if (!(value.real == value.real))
            return 0;
        // The range is tested before the cast, since converting an out-of-range double to an
        // integer is undefined. 1e12 gives the 32-bit maximum, and 3.9 is cut to 3.
        if (value.real >= double(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (value.real <= double(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        return int32_t(value.real);
    }
    if (value.integer > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value.integer < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value.integer);
}

bool TruthValue(const OSNotificationValue& value)
{
    // Only the first character counts: "yes", "True" and "1" are true, while "no", "0" and "01"
    // are false.
    if (value.kind == OSNotificationValue::kString)
        return !value.text.empty() && (value.text[0] == 'Y' || value.text[0] == 'y' || value.text[0] == 'T' ||
                                       value.text[0] == 't' || (value.text[0] >= '1' && value.text[0] <= '9'));
    if (value.kind == OSNotificationValue::kFloat || value.kind == OSNotificationValue::kDouble)
        return value.real != 0;
    return IsNumber(value) && value.integer != 0;
}

// Texts only: another kind where a text belongs leaves the field as it was.
void TakeText(const OSNotificationValue* value, std::string& out)
{
    if (value != nullptr && value->kind == OSNotificationValue::kString)
        out = value->text;
}
} // namespace

void MarkBannerWasClicked()
{
    s_Flags[kBannerClicked] = 1;
}

void MarkBannerWasLoaded()
{
    s_Flags[kBannerLoaded] = 1;
}

void MarkBannerFailedToLoad()
{
    s_Flags[kBannerFailed] = 1;
}

void MarkInterstitialWasLoaded()
{
    s_Flags[kInterstitialLoaded] = 1;
}

void MarkApplicationPaused()
{
    s_Flags[kApplicationPaused] = 1;
}

void MarkApplicationResumed()
{
    s_Flags[kApplicationResumed] = 1;
}

// Events go out in this fixed order, whatever order they were marked in, and repeated marks arrive
// as one. If both a pause and a resume are waiting, scripts hear the pause first and end up
// resumed.
void DeliverDeferredPlatformEvents()
{
    // The display manager records its own change; the display step takes it.
    DeliverDeferredDisplayEvents();
    if (Take(kBannerClicked))
        InvokeStatic("ADBannerView", "FireBannerWasClicked");
    if (Take(kBannerLoaded))
        InvokeStatic("ADBannerView", "FireBannerWasLoaded");
    if (Take(kBannerFailed))
        InvokeStatic("ADBannerView", "FireBannerFailedToLoad");
    if (Take(kInterstitialLoaded))
        InvokeStatic("ADInterstitialAd", "FireInterstitialWasLoaded");
    if (Take(kApplicationPaused))
        BroadcastPause(true);
    if (Take(kApplicationResumed))
        BroadcastPause(false);
}

void RegisterPlatformEventSteps()
{
    GetPlayerSteps().Fill(PlayerStep::kDeferredPlatformEvents, &DeliverDeferredPlatformEvents, "orvex_platform_ios");
}

// A payload of {"aps": {"alert": "Hi", "badge": 3}, "id": 7} gives alert body "Hi", badge number 3
// and user info holding only id. A payload that is no dictionary still adds a record with default
// fields.
void AddReceivedRemoteNotification(const OSNotificationValue& payload)
{
    RemoteNotificationRecord record;
    if (payload.kind == OSNotificationValue::kDictionary)
    {
        for (size_t i = 0; i + 1 < payload.elements.size(); i += 2)
        {
            const OSNotificationValue& key = payload.elements[i];
            const OSNotificationValue& value = payload.elements[i + 1];
            if (key.kind == OSNotificationValue::kString && key.text == "aps")
            {
                if (const OSNotificationValue* alert = Entry(value, "alert"))
                {
                    // The alert is either plain text or a dictionary with the text under "body";
                    // only the dictionary form can set hasAction.
                    if (alert->kind == OSNotificationValue::kDictionary)
                    {
                        TakeText(Entry(*alert, "body"), record.alertBody);
                        if (const OSNotificationValue* showView = Entry(*alert, "show-view"))
                            record.hasAction = TruthValue(*showView);
                    }
                    else
                        TakeText(alert, record.alertBody);
                }
                if (const OSNotificationValue* badge = Entry(value, "badge"))
                    record.badgeNumber = IntegerValue(*badge);
                TakeText(Entry(value, "sound"), record.soundName);
                continue;
            }
            // Created with the first key outside "aps", so hasUserInfo stays unset when there is
            // none.
            if (!record.hasUserInfo)
            {
                record.hasUserInfo = true;
                record.userInfo = OSNotificationValue::Dictionary();
            }
            record.userInfo.AddEntry(key, value);
        }
    }
    Remote().received.push_back(std::move(record));
}

// On a parse failure nothing is added and the parser's message is discarded; the caller learns
// only that it failed.
bool ReceiveRemoteNotificationPayload(const std::string& json)
{
    OSNotificationValue payload;
    std::string error;
    if (!ParseNotificationPayload(json, payload, error))
        return false;
    AddReceivedRemoteNotification(payload);
    return true;
}

int GetReceivedRemoteNotificationCount()
{
    return int(Remote().received.size());
}

// The pointer refers into the list: adding another notification or clearing the list may
// invalidate it. An index out of range, negative ones included, gives null.
const RemoteNotificationRecord* GetReceivedRemoteNotification(int index)
{
    const std::vector<RemoteNotificationRecord>& received = Remote().received;
    return index >= 0 && size_t(index) < received.size() ? &received[size_t(index)] : nullptr;
}

void ClearReceivedRemoteNotifications()
{
    Remote().received.clear();
}

void SetRemoteNotificationDeviceToken(const std::string& bytes)
{
    Remote().deviceToken = bytes;
}

const std::string& GetRemoteNotificationDeviceToken()
{
    return Remote().deviceToken;
}

void SetRemoteNotificationError(const std::string& localizedDescription)
{
    // An empty description is replaced, so a reported failure always leaves some text to read.
    Remote().error = localizedDescription.empty() ? std::string("unknown error") : localizedDescription;
}

const std::string& GetRemoteNotificationError()
{
    return Remote().error;
}

// Reads the marks without taking them. A loaded banner (bit 1) and a pause (bit 4) together give 2
// + 16 = 18.
unsigned GetMarkedPlatformEvents()
{
    unsigned marked = 0;
    for (int flag = 0; flag < kFlagCount; ++flag)
        if (s_Flags[flag] != 0)
            marked |= 1u << flag;
    return marked;
}

// Drops the waiting marks undelivered, together with the notifications, device token and error.
void ResetPlatformEventsForTests()
{
    for (uint8_t& flag : s_Flags)
        flag = 0;
    Remote() = RemoteState();
}
