#pragma once
// What the network choice rests on: per network its weight, cap and
// availability for each ad kind, and per placement and kind how often each
// network served it and which networks are available, capped or failed.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Dravik
{

// AdKind
constexpr int32_t kRewardedVideo = 0;
constexpr int32_t kInterstitial = 1;

// AdNetworkStatus
constexpr int32_t kNetworkUnavailable = 0;
constexpr int32_t kNetworkAvailable = 1;
constexpr int32_t kNetworkCapped = 2;

class AdNetworkSettings final : public System::Object
{
    ZELKOR_CLASS(AdNetworkSettings, System::Object)

    void Ctor();
    void Ctor(int32_t network);

    // -1 when the kind's availability or weight is negative.
    int32_t EffectiveWeight(int32_t kind) const
    {
        const int32_t availability = kind == kRewardedVideo ? rewardedAvailability : interstitialAvailability;
        const int32_t weight = Weight(kind);
        if (availability < 0 || weight < 0)
            return -1;
        // Both come from data: keep the product in range.
        const int64_t product = static_cast<int64_t>(availability) * weight;
        return product > INT32_MAX ? INT32_MAX : static_cast<int32_t>(product);
    }
    int32_t Cap(int32_t kind) const { return kind == kRewardedVideo ? rewardedCap : interstitialCap; }
    int32_t Weight(int32_t kind) const { return kind == kRewardedVideo ? rewardedWeight : interstitialWeight; }

    int32_t network;
    bool rewardedOn;
    int32_t rewardedCap;
    int32_t rewardedWeight;
    int32_t rewardedAvailability;
    bool interstitialOn;
    int32_t interstitialCap;
    int32_t interstitialWeight;
    int32_t interstitialAvailability;
};

class AdLocationState final : public System::Object
{
    ZELKOR_CLASS(AdLocationState, System::Object)

    void Ctor();
    bool HasCandidate() const;

    int32_t option;
    int32_t showCount;
    int32_t chosenNetwork;
    int32_t failures;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* counts;
    System::Array<int32_t>* status;
};

} // namespace Dravik
