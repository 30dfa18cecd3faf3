/*
 * Backs script notification objects with heap-allocated holders, whose pointer sits in the script
 * object's native handle field. InitWrapper or GetLocalNotification fills that field, the property
 * calls reach the holder through HolderOf, and Destroy clears the field and frees the holder. The
 * NotificationServices calls work on the platform's scheduled and received notifications. The ads
 * calls convert their strings and forward to the ads engine. RegisterLocalNotificationBindings
 * ties all of them to script method names.
 */
#include "Runtime/Zelkor/LocalNotificationBindings.h"

#include "Platform/OS/LocalNotifications.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/LocalNotifications.h"
#include "Runtime/Zelkor/NativeHandleField.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <string>

namespace
{
// The handle's holder; a null handle raises, a cleared field gives null.
LocalNotificationHolder* HolderOf(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return static_cast<LocalNotificationHolder*>(NativeHandleField(self));
}

// Asks the scripting manager for its class first, and falls back to a lookup by name in the
// assembly when there is no manager or it has no such class. The result can still be null, which
// GetLocalNotification checks.
ScriptingClassPtr LocalNotificationClass()
{
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        if (ScriptingClassPtr klass = manager->CommonClass("OrvexEngine.iOS", "LocalNotification"))
            return klass;
    return ScriptingClassFromName(ScriptingAssemblyOpen("OrvexEngine.dll"), "OrvexEngine.iOS", "LocalNotification");
}
} // namespace

void LocalNotification_CUSTOM_InitWrapper(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // The script object owns this holder through its field; nothing else here keeps the pointer,
    // so it lives until Destroy or a second init.
    auto* holder = new LocalNotificationHolder{nullptr};
    LocalNotificationCreate(*holder);
    // A second init releases the first holder instead of leaking it.
    if (auto* previous = static_cast<LocalNotificationHolder*>(NativeHandleField(self)))
    {
        LocalNotificationRelease(*previous);
        delete previous;
    }
    NativeHandleField(self) = holder;
}

void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    LocalNotificationHolder* holder = HolderOf(self);
    if (holder == nullptr)
        return;
    // Cleared first, so a second Destroy finds null and returns instead of freeing twice. The
    // notification is released before the delete, while the holder that refers to it still exists.
    NativeHandleField(self) = nullptr;
    LocalNotificationRelease(*holder);
    delete holder;
}

void LocalNotification_CUSTOM_SetFireDate(ScriptingObjectPtr self, double secondsSince2001)
{
    if (LocalNotificationHolder* holder = HolderOf(self))
        LocalNotificationSetFireDate(*holder, secondsSince2001);
}

// The unit is passed on as a plain integer with no check here, so script values must be the ones
// the platform layer expects.
void LocalNotification_Set_Custom_PropRepeatInterval(ScriptingObjectPtr self, int32_t calendarUnit)
{
    if (LocalNotificationHolder* holder = HolderOf(self))
        LocalNotificationSetRepeatInterval(*holder, calendarUnit);
}

void LocalNotification_Set_Custom_PropAlertBody(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    LocalNotificationHolder* holder = HolderOf(self);
    if (holder == nullptr)
        return;
    // A null string is passed on as null, distinct from an empty one, which arrives as a pointer
    // to an empty text.
    if (text == nullptr)
    {
        LocalNotificationSetAlertBody(*holder, nullptr);
        return;
    }
    // The named string keeps the UTF-8 bytes alive through the call; the pointer is no longer
    // valid once this function returns.
    const std::string utf8 = ScriptingStringToCpp(text);
    LocalNotificationSetAlertBody(*holder, utf8.c_str());
}

void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptingObjectPtr self, int32_t number)
{
    if (LocalNotificationHolder* holder = HolderOf(self))
        LocalNotificationSetBadgeNumber(*holder, number);
}

ScriptingObjectPtr LocalNotification_Get_Custom_PropUserInfo(ScriptingObjectPtr self)
{
    LocalNotificationHolder* holder = HolderOf(self);
    if (holder == nullptr || holder->notification == nullptr)
        return nullptr;
    // A notification that never had user information gives an empty dictionary, not null. Null is
    // left for a cleared handle or a holder without a notification.
    if (!holder->notification->hasUserInfo)
        return PlatformDictionaryToScript(OSNotificationValue::Dictionary());
    return PlatformDictionaryToScript(holder->notification->userInfo);
}

void LocalNotification_Set_Custom_PropUserInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    LocalNotificationHolder* holder = HolderOf(self);
    if (holder == nullptr || holder->notification == nullptr)
        return;
    // Converted whole before anything changes: a refused entry leaves the old information.
    OSNotificationValue info =
        dictionary != nullptr ? ScriptDictionaryToPlatform(dictionary) : OSNotificationValue::Dictionary();
    holder->notification->userInfo = std::move(info);
    // Set for a null dictionary as well: that stores an empty dictionary and counts as having
    // information.
    holder->notification->hasUserInfo = true;
}

int32_t NotificationServices_Get_Custom_PropLocalNotificationCount()
{
    return ReceivedLocalNotificationCount();
}

// Valid indices run from 0 to the count less one: with two received notifications 0 and 1 pass,
// while -1 and 2 raise. The check comes before the copy, so no holder is made for a bad index.
ScriptingObjectPtr NotificationServices_CUSTOM_GetLocalNotification(int32_t index)
{
    if (index < 0 || index >= ReceivedLocalNotificationCount())
        RaiseOrvexException("Index out of bounds.");
    ScriptingClassPtr klass = LocalNotificationClass();
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr handle = ScriptingObjectNew(klass);
    // Fills the field directly, without InitWrapper. From here the handle owns the copied holder,
    // and Destroy on it deletes that holder like any other.
    NativeHandleField(handle) = CopyReceivedLocalNotification(index);
    return handle;
}

void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptingObjectPtr notification)
{
    // Raises for a null notification before HolderOf makes its own null check. A handle whose
    // field was cleared passes this line and is then ignored without an error.
    RaiseIfNull(notification);
    if (LocalNotificationHolder* holder = HolderOf(notification))
        PlatformScheduleLocalNotification(*holder);
}

void NotificationServices_CUSTOM_CancelAllLocalNotifications()
{
    PlatformCancelAllLocalNotifications();
}

// Concerns the received notifications, the ones the count and GetLocalNotification read;
// cancelling goes to the platform by a separate call.
void NotificationServices_CUSTOM_ClearLocalNotifications()
{
    ClearReceivedLocalNotifications();
}

// Does nothing, but is registered below so that the script method has a native function to call.
void OrvexAdsInternal_CUSTOM_RegisterNative() {}

// The unnamed flag is accepted to match the script signature and is not used; only the game ID and
// the test mode reach the engine.
void OrvexAdsInternal_CUSTOM_Init(ScriptingStringPtr gameId, bool testMode, bool, ScriptingStringPtr url)
{
    const std::string id = ScriptingStringToCpp(gameId);
    ScriptingStringToCpp(url); // the engine takes no address
    AdsEngineInit(id.c_str(), testMode);
}

bool OrvexAdsInternal_CUSTOM_Show(ScriptingStringPtr zoneId, ScriptingStringPtr rewardItemKey,
                                  ScriptingStringPtr options)
{
    // All three strings are held in locals, so their pointers stay valid until the engine has
    // returned its answer, which goes back to the script unchanged.
    const std::string zone = ScriptingStringToCpp(zoneId);
    const std::string reward = ScriptingStringToCpp(rewardItemKey);
    const std::string text = ScriptingStringToCpp(options);
    return AdsEngineShow(zone.c_str(), reward.c_str(), text.c_str());
}

bool OrvexAdsInternal_CUSTOM_CanShowAds(ScriptingStringPtr zoneId)
{
    const std::string zone = ScriptingStringToCpp(zoneId);
    return AdsEngineCanShowAds(zone.c_str());
}

// The level goes to the engine as it comes, with no range check here.
void OrvexAdsInternal_CUSTOM_SetLogLevel(int32_t level)
{
    AdsEngineSetLogLevel(level);
}

void OrvexAdsInternal_CUSTOM_SetCampaignDataURL(ScriptingStringPtr url)
{
    const std::string address = ScriptingStringToCpp(url);
    AdsEngineSetCampaignDataURL(address.c_str());
}

// Each name is the full script type, then :: and the method; property accessors use their get_ and
// set_ names. A binding added above can be called from script only once it has an entry here.
void RegisterLocalNotificationBindings()
{
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::InitWrapper", &LocalNotification_CUSTOM_InitWrapper);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::Destroy", &LocalNotification_CUSTOM_Destroy);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::SetFireDate", &LocalNotification_CUSTOM_SetFireDate);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::set_repeatInterval",
                         &LocalNotification_Set_Custom_PropRepeatInterval);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::set_alertBody",
                         &LocalNotification_Set_Custom_PropAlertBody);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::set_applicationIconBadgeNumber",
                         &LocalNotification_Set_Custom_PropApplicationIconBadgeNumber);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::get_userInfo", &LocalNotification_Get_Custom_PropUserInfo);
    RegisterInternalCall("OrvexEngine.iOS.LocalNotification::set_userInfo", &LocalNotification_Set_Custom_PropUserInfo);
    RegisterInternalCall("OrvexEngine.iOS.NotificationServices::get_localNotificationCount",
                         &NotificationServices_Get_Custom_PropLocalNotificationCount);
    RegisterInternalCall("OrvexEngine.iOS.NotificationServices::GetLocalNotification",
                         &NotificationServices_CUSTOM_GetLocalNotification);
    RegisterInternalCall("OrvexEngine.iOS.NotificationServices::ScheduleLocalNotification",
                         &NotificationServices_CUSTOM_ScheduleLocalNotification);
    RegisterInternalCall("OrvexEngine.iOS.NotificationServices::CancelAllLocalNotifications",
                         &NotificationServices_CUSTOM_CancelAllLocalNotifications);
    RegisterInternalCall("OrvexEngine.iOS.NotificationServices::ClearLocalNotifications",
                         &NotificationServices_CUSTOM_ClearLocalNotifications);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::RegisterNative",
                         &OrvexAdsInternal_CUSTOM_RegisterNative);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::Init", &OrvexAdsInternal_CUSTOM_Init);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::Show", &OrvexAdsInternal_CUSTOM_Show);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::CanShowAds",
                         &OrvexAdsInternal_CUSTOM_CanShowAds);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::SetLogLevel",
                         &OrvexAdsInternal_CUSTOM_SetLogLevel);
    RegisterInternalCall("OrvexEngine.Advertisements.OrvexAdsInternal::SetCampaignDataURL",
                         &OrvexAdsInternal_CUSTOM_SetCampaignDataURL);
}
