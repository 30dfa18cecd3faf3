#pragma once
// The native wrapper of the engine maker's ad client (Platform/AdClients):
// plain functions the engine's advertisement service calls, and four
// notification callbacks it registers once. The client's notifications may
// come on any thread; the wrapper hands them on as they come, on that
// thread, to whichever callback is registered (none: dropped).
#include "Platform/AdClients/EngineAdClient.h"

#include <cstdint>
#include <string>

extern "C"
{
    typedef void (*OrvexAdsReadyCallback)(const char* placementId);
    typedef void (*OrvexAdsErrorCallback)(int64_t error, const char* message);
    typedef void (*OrvexAdsStartedCallback)(const char* placementId);
    typedef void (*OrvexAdsFinishedCallback)(const char* placementId, int64_t finishState);

    void OrvexAds_Initialize(const char* gameId, bool testMode);
    // A null or empty placement shows the client's default placement.
    void OrvexAds_Show(const char* placementId);
    void OrvexAds_SetDebugMode(bool debugMode);
    bool OrvexAds_IsSupported();
    bool OrvexAds_IsReady(const char* placementId);
    // A new copy the caller frees with free().
    char* OrvexAds_GetVersion();
    // The JSON object's members become the category's entries; anything
    // else is refused with one line of the system log.
    void OrvexAds_SetMetadata(const char* category, const char* json);
    void OrvexAds_SetReadyCallback(OrvexAdsReadyCallback callback);
    void OrvexAds_SetErrorCallback(OrvexAdsErrorCallback callback);
    void OrvexAds_SetStartedCallback(OrvexAdsStartedCallback callback);
    void OrvexAds_SetFinishedCallback(OrvexAdsFinishedCallback callback);
}

namespace OrvexAdsPlugin
{
// Nesting deeper than this is refused: the text comes from scripts.
constexpr int kMaximumMetadataDepth = 64;
// The members of one JSON object, or false with the reason.
bool ReadMetadataJson(const std::string& text, adclients::engineads::Entries& entries, std::string& error);
// No callbacks registered.
void ResetForTests();
} // namespace OrvexAdsPlugin
