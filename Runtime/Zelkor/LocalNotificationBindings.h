#pragma once
// The native side of OrvexEngine.iOS.LocalNotification, NotificationServices
// and OrvexEngine.Advertisements.OrvexAdsInternal. A notification handle's
// first field points at its LocalNotificationHolder; the instance calls
// raise the empty NullReferenceException for a null handle and do nothing
// for a handle whose field is cleared. The ads calls reach the device
// layer's empty engine.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

void LocalNotification_CUSTOM_InitWrapper(ScriptingObjectPtr self);
void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self);
void LocalNotification_CUSTOM_SetFireDate(ScriptingObjectPtr self, double secondsSince2001);
void LocalNotification_Set_Custom_PropRepeatInterval(ScriptingObjectPtr self, int32_t calendarUnit);
void LocalNotification_Set_Custom_PropAlertBody(ScriptingObjectPtr self, ScriptingStringPtr text);
void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptingObjectPtr self, int32_t number);
// Null when the holder has no notification.
ScriptingObjectPtr LocalNotification_Get_Custom_PropUserInfo(ScriptingObjectPtr self);
void LocalNotification_Set_Custom_PropUserInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary);

int32_t NotificationServices_Get_Custom_PropLocalNotificationCount();
ScriptingObjectPtr NotificationServices_CUSTOM_GetLocalNotification(int32_t index);
void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptingObjectPtr notification);
void NotificationServices_CUSTOM_CancelAllLocalNotifications();
void NotificationServices_CUSTOM_ClearLocalNotifications();

void OrvexAdsInternal_CUSTOM_RegisterNative();
void OrvexAdsInternal_CUSTOM_Init(ScriptingStringPtr gameId, bool testMode, bool debugMode, ScriptingStringPtr url);
bool OrvexAdsInternal_CUSTOM_Show(ScriptingStringPtr zoneId, ScriptingStringPtr rewardItemKey,
                                  ScriptingStringPtr options);
bool OrvexAdsInternal_CUSTOM_CanShowAds(ScriptingStringPtr zoneId);
void OrvexAdsInternal_CUSTOM_SetLogLevel(int32_t level);
void OrvexAdsInternal_CUSTOM_SetCampaignDataURL(ScriptingStringPtr url);

void RegisterLocalNotificationBindings();
