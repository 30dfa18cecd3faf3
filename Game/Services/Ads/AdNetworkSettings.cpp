/*
 * Gives network settings and placement state their starting values and answers whether a placement
 * has a network left to consider. The constructors fill every per-network slot up front, which is
 * what lets HasCandidate index the status array without further checks.
 */
#include "Game/Services/Ads/AdNetworkSettings.h"

#include "Game/Services/Ads/AdConfigStore.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::AdNetworkSettings, "Dravik", "AdNetworkSettings", "Game")
{
    ZELKOR_FIELD(network, Public);
    ZELKOR_FIELD(rewardedOn, Public);
    ZELKOR_FIELD(rewardedCap, Public);
    ZELKOR_FIELD(rewardedWeight, Public);
    ZELKOR_FIELD(rewardedAvailability, Public);
    ZELKOR_FIELD(interstitialOn, Public);
    ZELKOR_FIELD(interstitialCap, Public);
    ZELKOR_FIELD(interstitialWeight, Public);
    ZELKOR_FIELD(interstitialAvailability, Public);
    b.Constructor<int32_t>();
    ZELKOR_METHOD(EffectiveWeight);
}

ZELKOR_REGISTER_CLASS(Dravik::AdLocationState, "Dravik", "AdLocationState", "Game")
{
    ZELKOR_FIELD(option, Public);
    ZELKOR_FIELD(showCount, Public);
    ZELKOR_FIELD(chosenNetwork, Public);
    ZELKOR_FIELD(failures, Public);
    ZELKOR_FIELD(counts, Public);
    ZELKOR_FIELD(status, Public);
    ZELKOR_METHOD(HasCandidate);
}

namespace Dravik
{

// Without a number the settings belong to network 0 until the caller sets another.
void AdNetworkSettings::Ctor()
{
    Ctor(0);
}

void AdNetworkSettings::Ctor(int32_t forNetwork)
{
    Object::Ctor();
    network = forNetwork;
    rewardedOn = true;
    // Negative means not set. EffectiveWeight returns -1 while weight or availability is negative,
    // whereas 0 would give a real product of 0; weight 40 with availability 3 gives 120.
    rewardedCap = -1;
    rewardedWeight = -1;
    rewardedAvailability = -1;
    interstitialOn = true;
    interstitialCap = -1;
    interstitialWeight = -1;
    interstitialAvailability = -1;
}

void AdLocationState::Ctor()
{
    Object::Ctor();
    option = 2;
    showCount = 0;
    chosenNetwork = 0;
    failures = 0;
    counts = zelkor::New<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    // Every network gets an entry, so a lookup within the range finds 0 rather than nothing.
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        counts->Set(n, 0);
    status = System::Array<int32_t>::New(kAdNetworkCount);
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        (*status)[n] = kNetworkUnavailable;
}

// A capped network counts as well as an available one, so true does not promise a network below
// its cap.
bool AdLocationState::HasCandidate() const
{
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        if ((*status)[n] == kNetworkAvailable || (*status)[n] == kNetworkCapped)
            return true;
    return false;
}

} // namespace Dravik
