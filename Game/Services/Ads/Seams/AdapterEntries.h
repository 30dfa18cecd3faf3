#pragma once
// Stand-ins for the networks' adapters until they are built: one factory
// entry per adapter family, each answering no adapter, so the network is
// skipped at set-up.
#include <cstdint>

namespace Dravik
{

class AdNetworkAdapter;

// The analytics ad spaces, the two video networks and the engine's service.
inline AdNetworkAdapter* NewRewardedVideoAdapter(int32_t /*network*/)
{
    return nullptr;
}
inline AdNetworkAdapter* NewCrossPromoAdapter()
{
    return nullptr;
}
inline AdNetworkAdapter* NewInterstitialNetworkAdapter()
{
    return nullptr;
}
inline AdNetworkAdapter* NewMarketingContentAdapter()
{
    return nullptr;
}

} // namespace Dravik
