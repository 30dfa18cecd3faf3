/*
 * Feeds JSON text through the dictionary parser into a fresh AdConfigStore and checks the
 * placements, config sets and network settings that come out. Sets are asked for by number (0
 * finds the "Default" object) and networks by their index within a set. The later tests cover sets
 * the store makes itself, a round trip through ToJson, and loading the text asset named by
 * ResourceName. That last test registers its assets in the shared fake hierarchy, so it resets the
 * hierarchy before it starts.
 */
#include "Game/Services/Ads/AdConfigStore.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Dravik;
using System::String;

AdConfigStore* Read(const std::string& json)
{
    return zelkor::New<AdConfigStore>(Json::DeserializeDictionary(String::New(json)));
}

std::string Setting(AdNetworkConfig* config, const char* key)
{
    String* value = nullptr;
    return config->sdkSettings->TryGetValue(String::New(key), value) ? value->ToUtf8() : "<none>";
}

TEST(AdConfigStoreTest, ReadsPlacementsSetsAndNetworkEntries)
{
    AdConfigStore* store = Read(R"({
      "placement0": "start", "placement1": 5, "placement3": "late",
      "Default": {
        "AnalyticsSpaces": {"network": "AnalyticsSpaces"},
        "VideoZones": {"network": "VideoZones", "exclusiveInterstitial": true, "interstitialEnabled": true,
                       "settingCount": 2, "settingName0": "zone", "settingValue0": "z-1"},
        "CrossPromo": {"rewardedEnabled": true},
        "OrvexAds": {"network": "crosspromo"},
        "MarketingContent": {"network": "6", "settingCount": 2, "settingName0": "a", "settingValue0": 4,
                             "settingName1": "b", "settingValue1": "B"},
        "InterstitialNetwork": "not an object"
      },
      "Test": []
    })");
    // Placements are read by consecutive number up to the first gap: 0 and 1 are there, 2 is not,
    // so "late" under placement3 is left out. The 5 under placement1 is no text but still takes
    // its slot, as an empty string.
    ASSERT_EQ(store->placements->Count(), 2);
    EXPECT_EQ((*store->placements)[0]->ToUtf8(), "start");
    EXPECT_EQ((*store->placements)[1]->ToUtf8(), "");
    EXPECT_EQ(store->GetConfig(2, false), nullptr) << "a set that is no object is skipped";

    AdConfig* config = store->GetConfig(0, false);
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->networks->Count(), kAdNetworkCount);
    // This entry gives nothing but its network name, so the checks below pin the defaults:
    // rewarded videos on, the other flags off, no settings.
    AdNetworkConfig* plain = config->NetworkConfig(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->network, 0);
    EXPECT_TRUE(plain->rewardedEnabled);
    EXPECT_FALSE(plain->interstitialEnabled || plain->exclusiveRewarded || plain->exclusiveInterstitial ||
                 plain->cacheAfterSetUp);
    EXPECT_EQ(plain->sdkSettings->Count(), 0);

    AdNetworkConfig* zones = config->NetworkConfig(2);
    EXPECT_TRUE(zones->exclusiveInterstitial && zones->interstitialEnabled);
    EXPECT_EQ(zones->sdkSettings->Count(), 1) << "a count of 2 with one pair";
    EXPECT_EQ(Setting(zones, "zone"), "z-1");

    // Without a network key, or with a name that is no member: never used.
    for (int32_t n : {3, 4})
    {
        AdNetworkConfig* none = config->NetworkConfig(n);
        ASSERT_NE(none, nullptr) << n;
        EXPECT_EQ(none->network, -1) << n;
        EXPECT_FALSE(none->rewardedEnabled || none->interstitialEnabled) << n;
    }
    // Network 1 is absent from the text and 5 is there as a string, not an object. Both read as
    // null, unlike 3 and 4 above, whose objects give a config with network -1.
    EXPECT_EQ(config->NetworkConfig(1), nullptr);
    EXPECT_EQ(config->NetworkConfig(5), nullptr);
    AdNetworkConfig* marketing = config->NetworkConfig(6);
    EXPECT_EQ(marketing->network, 6) << "networks parse by number too";
    // The pair at index 0 has the number 4 as its value and is dropped, but reading goes on to
    // index 1.
    EXPECT_EQ(Setting(marketing, "a"), "<none>") << "a value that is no text";
    EXPECT_EQ(Setting(marketing, "b"), "B");
    EXPECT_EQ(config->NetworkConfig(7), nullptr);
}

TEST(AdConfigStoreTest, HugeCountReadsOnlyThePairsPresent)
{
    // With this count a loop over every index up to it would run about two billion times. The pair
    // at 9 also lies behind a gap from 2 to 8, so the reader can't stop at the first missing index
    // as it does for placements.
    AdConfigStore* store = Read(R"({"Default": {"VideoAdverts": {"network": "VideoAdverts",
        "settingCount": 2147483647, "settingName9": "k", "settingValue9": "late",
        "settingName0": "k", "settingValue0": "early", "settingName1": "x", "settingValue1": "y"}}})");
    AdNetworkConfig* config = store->GetConfig(0, false)->NetworkConfig(1);
    EXPECT_EQ(config->sdkSettings->Count(), 2);
    // Order goes by the number in the key, not by the position in the text: settingName9 is
    // written first, yet "late" replaces the "early" of settingName0. With "x" that leaves two
    // settings.
    EXPECT_EQ(Setting(config, "k"), "late") << "a later equal name replaces the earlier";
}

TEST(AdConfigStoreTest, GetConfigMakesAndStoresDefaultsOnlyWhenAsked)
{
    AdConfigStore* store = Read("{}");
    EXPECT_EQ(store->GetConfig(0, false), nullptr);
    AdConfig* made = store->GetConfig(0, true);
    ASSERT_NE(made, nullptr);
    // The same pointer comes back although nothing may be made this time, so the set made above
    // was stored.
    EXPECT_EQ(store->GetConfig(0, false), made);
    ASSERT_EQ(made->networks->Count(), kAdNetworkCount);
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        EXPECT_EQ(made->NetworkConfig(n)->network, n);
    EXPECT_FALSE(made->NetworkConfig(3)->rewardedEnabled);
    EXPECT_TRUE(made->NetworkConfig(3)->interstitialEnabled);
    EXPECT_TRUE(made->NetworkConfig(5)->exclusiveInterstitial);
    EXPECT_TRUE(made->NetworkConfig(6)->exclusiveRewarded);
    EXPECT_EQ(made->NetworkConfig(2)->sdkSettings->Count(), 3);
    EXPECT_EQ(AdNetworkConfig::DefaultNetworkConfig(7), nullptr);
    EXPECT_EQ(AdNetworkConfig::DefaultNetworkConfig(-1), nullptr);

    // Written back, the store reads the same.
    AdConfigStore* again = zelkor::New<AdConfigStore>(store->ToJson());
    // The set is not to be made here, so a non-null result must have come out of the written JSON.
    // Comparing the serialized text of each network then covers every field that ToJson writes.
    AdConfig* copy = again->GetConfig(0, false);
    ASSERT_NE(copy, nullptr);
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        EXPECT_EQ(Json::Serialize(copy->NetworkConfig(n)->ToJson(), false)->ToUtf8(),
                  Json::Serialize(made->NetworkConfig(n)->ToJson(), false)->ToUtf8())
            << n;
}

TEST(AdConfigStoreTest, LoadsTheResourceOnlyWhenItHoldsAnObject)
{
    fakehierarchy::Reset();
    const std::string name = AdConfigStore::ResourceName()->ToUtf8();
    EXPECT_EQ(zelkor::New<AdConfigStore>()->configs->Count(), 0) << "no resource";
    // An empty text, a valid text that holds an array, and a text that does not parse.
    for (const std::string& text : {std::string(), std::string("[1, 2]"), std::string("{broken")})
    {
        // The same name is registered in each round, and the newest asset has to be the one that
        // is found.
        fakehierarchy::AddResource(name.c_str(), fakehierarchy::MakeTextAsset({text.begin(), text.end()}));
        auto* store = zelkor::New<AdConfigStore>();
        EXPECT_FALSE(store->Load()) << text;
        EXPECT_EQ(store->GetConfig(0, false), nullptr) << text;
    }
    const std::string good = R"({"placement0": "a", "Default": {"OrvexAds": {"network": "OrvexAds"}}})";
    fakehierarchy::AddResource(name.c_str(), fakehierarchy::MakeTextAsset({good.begin(), good.end()}));
    auto* store = zelkor::New<AdConfigStore>();
    // Load is not called on this store: the default constructor has already read the resource.
    ASSERT_NE(store->GetConfig(0, false), nullptr);
    EXPECT_EQ(store->GetConfig(0, false)->NetworkConfig(4)->network, 4);
    EXPECT_EQ(store->placements->Count(), 1);
}

} // namespace
