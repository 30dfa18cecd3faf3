#pragma once
// The mediation manager with the real adapters: the factory makes each
// network's adapter, the plug-ins answer through the project's clients, and
// what they post is handed to the receiving component's method as the
// engine's send-message queue would, when the test delivers it.
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"

#include <string>
#include <vector>

namespace adtest
{

struct Posted
{
    std::string object;
    std::string method;
    std::string text;
};

class AdapterFixture : public AdFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Configure, settings for each network (rewarded weight, interstitial
    // weight; -1: not that kind) and the set-up ticks.
    void SetUpNetworks(const std::string& json, const std::vector<std::vector<int32_t>>& weights);
    // Hands every posted message to its component; answers that a delivery
    // causes wait for the next call. Returns how many were delivered.
    int Deliver();
    // The plug-ins' messages since the last delivery, as "object method text".
    std::vector<std::string> PendingMessages();
    // Runs the interstitial layer's delegates and delivers what they posted.
    void PumpInterstitials();
    // "Event kind placement" lines after one frame, then cleared.
    std::vector<std::string> NextFrameEvents();
};

} // namespace adtest
