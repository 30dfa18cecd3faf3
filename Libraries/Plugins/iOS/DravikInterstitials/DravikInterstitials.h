#pragma once
// The interstitial network's bridge functions over the advertising layer
// (Platform/Ads): one interstitial per ad unit, known to the script side by
// a handle. Outcomes go to "DravikInterstitialsManager" with the handle as
// text: "OnInterstitialLoaded", "OnInterstitialFailedToLoad" (handle
// "<!--!>" message), "OnInterstitialOpening", "OnInterstitialClosed",
// "OnInterstitialLeftApplication". Main thread.
#include <cstdint>

extern "C"
{
    // A new interstitial for the ad unit; 0 for a null or empty unit.
    int32_t DravikInterstitials_Create(const char* adUnit);
    // keywords: a "<!--!>" list; extras: a "<!--!>" key/value list. False
    // for an unknown handle, an odd extras list or a load under way.
    bool DravikInterstitials_Load(int32_t handle, const char* keywords, const char* extras);
    bool DravikInterstitials_IsLoaded(int32_t handle);
    // False when the ad is not loaded; "OnInterstitialOpening" follows a show.
    bool DravikInterstitials_Show(int32_t handle);
    void DravikInterstitials_Destroy(int32_t handle);
    // Runs the layer's delegate calls of the answers that arrived.
    void DravikInterstitials_Update();
}

namespace DravikPlugins
{
constexpr const char* kInterstitialsManager = "DravikInterstitialsManager";
// The layer's interstitial id behind a handle, 0 when none.
int InterstitialLayerId(int32_t handle);
void ResetInterstitialsForTests();
} // namespace DravikPlugins
