#pragma once
// Platform callbacks never run scripts: they mark one-bit events here, and
// the player loop's "DeferredPlatformEvents" step delivers each marked
// event once, in a fixed order, however often it was marked in between.
// The received remote notifications, the push token and the registration
// error are kept here too. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/OS/LocalNotifications.h"

void MarkBannerWasClicked();
void MarkBannerWasLoaded();
void MarkBannerFailedToLoad();
void MarkInterstitialWasLoaded();
void MarkApplicationPaused();
void MarkApplicationResumed();

// The display list and its change (the display manager records the
// change itself, Runtime/Zelkor/DisplayBindings.h), the banner's clicked,
// loaded and failed events and the interstitial's loaded event (static
// methods of OrvexEngine.iOS.ADBannerView and ADInterstitialAd), then
// "OnApplicationPause" true and false broadcast to every game object. A
// class or method the scripts lack is skipped; its flag is cleared all the
// same.
void DeliverDeferredPlatformEvents();
// Fills the player loop's slot.
void RegisterPlatformEventSteps();

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    std::string soundName;
    bool hasUserInfo = false;
    OSNotificationValue userInfo; // a dictionary of the payload's other keys
};

// The payload is the platform dictionary as it arrived; anything but a
// dictionary gives an empty record.
void AddReceivedRemoteNotification(const OSNotificationValue& payload);
// The payload's JSON text (Platform/OS/LocalNotifications.h); false, with
// nothing received, when it does not parse.
bool ReceiveRemoteNotificationPayload(const std::string& json);
int GetReceivedRemoteNotificationCount();
// Null outside the list.
const RemoteNotificationRecord* GetReceivedRemoteNotification(int index);
void ClearReceivedRemoteNotifications();
void SetRemoteNotificationDeviceToken(const std::string& bytes);
const std::string& GetRemoteNotificationDeviceToken();
// Empty description: "unknown error".
void SetRemoteNotificationError(const std::string& localizedDescription);
const std::string& GetRemoteNotificationError();

// The marked events not yet delivered, one bit each in delivery order:
// banner clicked 1, banner loaded 2, banner failed 4, interstitial loaded 8,
// paused 16, resumed 32.
unsigned GetMarkedPlatformEvents();

// Tests: every flag cleared, the received lists, token and error emptied.
void ResetPlatformEventsForTests();
