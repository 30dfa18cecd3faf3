#pragma once
// The cross-promotion network's bridge functions over its client
// (Platform/AdClients). A null or empty location is "DefaultLocation".
// Notifications are posted to "DravikCrossPromoManager"; failures carry
// location "<!--!>" error text, rewards location "<!--!>" amount.
extern "C"
{
    // The first call starts the client; later ones only write their line.
    void DravikCrossPromo_Init(const char* appId, const char* appSignature, bool requestInterstitialsInFirstSession);
    bool DravikCrossPromo_HasInsterstitial(const char* location);
    void DravikCrossPromo_ShowInsterstitial(const char* location);
    void DravikCrossPromo_CacheInterstitial(const char* location);
    bool DravikCrossPromo_HasMoreApps(const char* location);
    void DravikCrossPromo_ShowMoreApps(const char* location);
    void DravikCrossPromo_CacheMoreApps(const char* location);
    bool DravikCrossPromo_HasRewardedVideo(const char* location);
    void DravikCrossPromo_ShowRewardedVideo(const char* location);
    void DravikCrossPromo_CacheRewardedVideo(const char* location);
    void DravikCrossPromo_DidPassAgeGate(bool passed);
    void DravikCrossPromo_SetCustomId(const char* identifier);
    // Null when the client holds none, else a copy the caller frees.
    char* DravikCrossPromo_GetCustomId();
    void DravikCrossPromo_SetShouldPauseClickForConfirmation(bool pause);
    void DravikCrossPromo_SetShouldDisplayLoadingViewForMoreApps(bool display);
    void DravikCrossPromo_SetShouldPrefetchVideoContent(bool prefetch);
    void DravikCrossPromo_SetAutoCacheAds(bool autoCache);
    bool DravikCrossPromo_GetAutoCacheAds();
}

namespace DravikPlugins
{
// The error texts of the client's load and click error codes.
const char* CrossPromoLoadErrorText(int code);
const char* CrossPromoClickErrorText(int code);
// Forgets the started client and the first-session flag.
void ResetCrossPromoForTests();
} // namespace DravikPlugins
