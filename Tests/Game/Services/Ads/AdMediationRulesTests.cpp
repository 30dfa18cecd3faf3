/*
 * Parses mediation rules from JSON text and checks the kind, the reset limit and the settings of
 * each network, which are looked up by network number. One test covers the several key names for
 * one setting and a round trip through ToJson; the other checks that unusable text or values leave
 * the defaults in place.
 */
#include "Game/Services/Ads/AdMediationRules.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Platform/LocaleInfo.h"

#include <gtest/gtest.h>

namespace
{

using namespace Dravik;
using System::String;

AdMediationRules* Rules(const char* json)
{
    return zelkor::New<AdMediationRules>(String::New(json));
}

TEST(AdMediationRulesTest, ReadsKindLimitAndSettingsUnderOldAndNewKeys)
{
    AdMediationRules* rules = Rules(R"({"kind": "Interstitial", "resetLimit": 4, "networks": {
        "VideoZones": {"network": "VideoZones", "cap": 1, "rvCap": 2, "weight": 3, "rewardedWeight": 9,
                       "intCap": 5, "interstitialWeight": 6.7, "on": false, "availability": 1},
        "5": {"n": "InterstitialNetwork", "intWeight": 2},
        "Unknown": {"weight": 1},
        "CrossPromo": "no object"}})");
    EXPECT_EQ(rules->kind, kInterstitial);
    EXPECT_EQ(rules->resetLimit, 4);
    // "Unknown" names no network and "CrossPromo" is no object, so of four entries two remain.
    ASSERT_EQ(rules->networks->Count(), 2);
    AdNetworkSettings* zones = rules->networks->get_Item(2);
    // Both "cap" and "rvCap" set the rewarded cap: 1 comes first, then 2 replaces it. In the same
    // way the 9 of "rewardedWeight" wins over the 3 of "weight".
    EXPECT_EQ(zones->rewardedCap, 2) << "the last key present wins";
    EXPECT_EQ(zones->rewardedWeight, 9);
    EXPECT_EQ(zones->interstitialCap, 5);
    // The fraction is cut off, not rounded: 6.7 becomes 6.
    EXPECT_EQ(zones->interstitialWeight, 6) << "any number converts";
    EXPECT_FALSE(zones->rewardedOn);
    EXPECT_EQ(zones->rewardedAvailability, -1) << "availability is never read";
    EXPECT_EQ(rules->networks->get_Item(5)->interstitialWeight, 2);

    // Written back and read again: the same settings.
    AdMediationRules* again = Rules(Json::Serialize(rules->ToJson(), false)->ToUtf8().c_str());
    EXPECT_EQ(again->kind, kInterstitial);
    EXPECT_EQ(again->networks->get_Item(2)->rewardedCap, 2);
    EXPECT_EQ(again->networks->get_Item(2)->interstitialWeight, 6);
}

TEST(AdMediationRulesTest, BadTextsKeepTheDefaults)
{
    // The third text is a valid object in which each value has the wrong type, so every field has
    // to fall back by itself.
    for (const char* text : {"", "[]", "{\"kind\": 3, \"resetLimit\": \"x\", \"networks\": []}", "{broken"})
    {
        AdMediationRules* rules = Rules(text);
        EXPECT_EQ(rules->kind, kRewardedVideo) << text;
        EXPECT_EQ(rules->resetLimit, 10) << text;
        EXPECT_EQ(rules->networks->Count(), 0) << text;
        // No text gives a condition, so the rules are met even with null as the first argument.
        EXPECT_TRUE(rules->IsMet(nullptr, zelkor::New<LocaleInfo>())) << text;
    }
}

} // namespace
