#pragma once
// The analytics plug-in's bridge functions over the analytics client and its
// ad-space client (Platform/Analytics). Ad replies go to the object
// "DravikAnalyticsManager" as messages with one string argument. Strings
// cross as zero-terminated UTF-8; the version text is the caller's to free.
// Its log is always verbose; the API key is written as "***".
#include <cstdint>

extern "C"
{

    void DravikAnalytics_Init(const char* apiKey, bool logging);
    void DravikAnalytics_StartSession(const char* apiKey);
    void DravikAnalytics_StartSessionWithOptions(const char* apiKey, const char* options);
    void DravikAnalytics_PauseBackgroundSession();
    void DravikAnalytics_SetDebugLogEnabled(bool on);
    void DravikAnalytics_SetShowErrorInLogEnabled(bool on);
    void DravikAnalytics_SetLogLevel(int32_t level);
    void DravikAnalytics_SetSessionContinueSeconds(int32_t seconds);
    void DravikAnalytics_SetSecureTransportEnabled(bool on);
    void DravikAnalytics_SetCrashReportingEnabled(bool on);
    void DravikAnalytics_SetSessionReportsOnClosedEnabled(bool on);
    void DravikAnalytics_SetSessionReportsOnPauseEnabled(bool on);
    void DravikAnalytics_SetBackgroundSessionEnabled(bool on);
    void DravikAnalytics_SetEventLoggingEnabled(bool on);
    void DravikAnalytics_AddOrigin(const char* name, const char* version);
    void DravikAnalytics_AddOriginWithParameters(const char* name, const char* version, const char* parameters);
    // A new copy, or null when the client reports no version.
    char* DravikAnalytics_GetAgentVersion();
    void DravikAnalytics_LogEvent(const char* name);
    void DravikAnalytics_LogEventWithParameters(const char* name, const char* parameters);
    void DravikAnalytics_LogEventTimed(const char* name, bool timed);
    void DravikAnalytics_LogEventWithParametersTimed(const char* name, const char* parameters, bool timed);
    void DravikAnalytics_EndTimedEvent(const char* name, const char* parameters);
    void DravikAnalytics_SetUserID(const char* userId);
    void DravikAnalytics_SetAge(int32_t age);
    void DravikAnalytics_SetGender(int32_t gender);
    void DravikAnalytics_SetLocation(double latitude, double longitude, float horizontalAccuracy,
                                     float verticalAccuracy);
    void DravikAnalytics_NoOp(const char* text);

    void DravikAnalytics_InitAds(bool testAds, bool logging);
    void DravikAnalytics_Initialize();
    void DravikAnalytics_EnableTestAds(bool on);
    void DravikAnalytics_FetchAd(const char* space, int32_t size);
    bool DravikAnalytics_IsAdReady(const char* space);
    void DravikAnalytics_DisplayAd(const char* space);
    void DravikAnalytics_DisplayAdInView(const char* space);
    void DravikAnalytics_FetchAndDisplayAd(const char* space, int32_t size);
    void DravikAnalytics_RemoveAd(const char* space);
    void DravikAnalytics_SetUserCookies(const char* cookies);
    void DravikAnalytics_ClearUserCookies();
    void DravikAnalytics_SetTargetingKeywords(const char* keywords);
    void DravikAnalytics_ClearTargetingKeywords();
}

namespace DravikPlugins
{

// The scripts' ad size to the client's size code: 0 is 1, 1 is 2, else 3.
int32_t AnalyticsAdSizeCode(int32_t size);

// Back to a process that never called Init: no delegate object, no
// finished video; the client is left to its own control.
void ResetAnalyticsForTests();

} // namespace DravikPlugins
