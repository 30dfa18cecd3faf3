/*
 * Turns the ad set-up text resource into per-set, per-network records and writes them back as
 * JSON. Load parses the resource and hands the object to Read, which fills placements and builds
 * one AdConfig per set key found; each AdConfig in turn builds an AdNetworkConfig for each network
 * key holding an object. Sets and networks are plain numbers in memory and names in the JSON, tied
 * together by the position of each name in the tables below. The ToJson methods write the same
 * keys that the Read side looks up, so both directions have to change together.
 */
#include "Game/Services/Ads/AdConfigStore.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Resources.h"

#include <algorithm>
#include <string>
#include <vector>

ZELKOR_REGISTER_CLASS(Dravik::AdNetworkConfig, "Dravik", "AdNetworkConfig", "Game")
{
    ZELKOR_FIELD(network, Public);
    ZELKOR_FIELD(exclusiveRewarded, Public);
    ZELKOR_FIELD(rewardedEnabled, Public);
    ZELKOR_FIELD(exclusiveInterstitial, Public);
    ZELKOR_FIELD(interstitialEnabled, Public);
    ZELKOR_FIELD(cacheAfterSetUp, Public);
    ZELKOR_FIELD(sdkSettings, Public);
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(DefaultNetworkConfig);
}

ZELKOR_REGISTER_CLASS(Dravik::AdConfig, "Dravik", "AdConfig", "Game")
{
    ZELKOR_FIELD(set, Public);
    ZELKOR_FIELD(networks, Public);
    b.Constructor<int32_t>();
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_METHOD(ToJson);
}

ZELKOR_REGISTER_CLASS(Dravik::AdConfigStore, "Dravik", "AdConfigStore", "Game")
{
    ZELKOR_FIELD(configs, Public);
    ZELKOR_FIELD(placements, Public);
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_METHOD(Load);
    ZELKOR_METHOD(GetConfig);
    ZELKOR_METHOD(ToJson);
}

namespace Dravik
{

using System::String;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

namespace
{

// The position in each table is the number used everywhere else, so reordering entries would make
// stored names resolve to other sets or networks. New names belong at the end, with the count
// constants raised to match.
const char* const kSetNames[kAdConfigSetCount] = {"Default", "Alternate", "Test", "Builtin"};
const char* const kNetworkNames[kAdNetworkCount] = {"AnalyticsSpaces", "VideoAdverts", "VideoZones",
                                                    "CrossPromo",      "OrvexAds",     "InterstitialNetwork",
                                                    "MarketingContent"};

String* Key(const char* text)
{
    return String::New(text);
}

// Builds numbered keys such as "placement0" or "settingName12", with no padding, which is the form
// ParseIndex accepts.
String* PairKey(const char* prefix, int32_t index)
{
    return String::New(std::string(prefix) + std::to_string(index));
}

// The fallback serves twice: it is returned when the key is absent, and it is handed to the
// conversion when the key is present.
bool ReadFlag(JsonObject* object, const char* key, bool fallback)
{
    System::Object* value = nullptr;
    return object->TryGetValue(Key(key), value) ? JsonDict::ToBool(value, fallback) : fallback;
}

// Reads the decimal tail of a key: "settingName12" from position 11 gives 12. An empty tail, a
// non-digit or more than nine digits gives -1; nine digits at most is 999999999, so the sum cannot
// overflow int32.
int32_t ParseIndex(const std::string& text, size_t from)
{
    if (from >= text.size() || text.size() - from > 9)
        return -1;
    int32_t value = 0;
    for (size_t i = from; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    // "07" is not the key of 7.
    return std::to_string(value).size() == text.size() - from ? value : -1;
}

// Tries the exact, case-sensitive name first and then a bare number within the table: for networks
// both "VideoZones" and "2" give 2, while "9", a null text or an unknown word gives -1.
int32_t ParseName(String* text, const char* const* names, int32_t count)
{
    if (!text)
        return -1;
    const std::string name = text->ToUtf8();
    for (int32_t i = 0; i < count; ++i)
        if (name == names[i])
            return i;
    const int32_t number = ParseIndex(name, 0);
    return number >= 0 && number < count ? number : -1;
}

constexpr const char* kNetworkKey = "network";
constexpr const char* kSetKey = "set";
constexpr const char* kCountKey = "settingCount";
constexpr const char* kNamePrefix = "settingName";
constexpr const char* kValuePrefix = "settingValue";
constexpr const char* kPlacementPrefix = "placement";
// Read and ToJson both address these by position, so this order must match the flags array in
// ToJson.
constexpr const char* kFlagKeys[5] = {"exclusiveRewarded", "rewardedEnabled", "exclusiveInterstitial",
                                      "interstitialEnabled", "cacheAfterSetUp"};
constexpr const char* kAppIdKey = "appId";                // A
constexpr const char* kRewardedZoneKey = "rewardedZone";  // B
constexpr const char* kInterstitialZoneKey = "zone";      // C
constexpr const char* kAppKeyKey = "appKey";              // D
constexpr const char* kSignatureKey = "appSignature";     // E
constexpr const char* kAdSpaceKey = "adSpace";            // F
constexpr const char* kAdSpaceDefault = "RewardedVideos"; // F's default

} // namespace

// A number outside the table is written as its digits, so -1 becomes "-1"; the parser refuses the
// minus sign and reads that back as -1.
String* AdConfigSetName(int32_t set)
{
    return set >= 0 && set < kAdConfigSetCount ? Key(kSetNames[set]) : String::New(std::to_string(set));
}

int32_t ParseAdConfigSet(String* text)
{
    return ParseName(text, kSetNames, kAdConfigSetCount);
}

String* AdNetworkName(int32_t network)
{
    return network >= 0 && network < kAdNetworkCount ? Key(kNetworkNames[network])
                                                     : String::New(std::to_string(network));
}

int32_t ParseAdNetwork(String* text)
{
    return ParseName(text, kNetworkNames, kAdNetworkCount);
}

// These defaults stand when Read gets no object. The network stays -1 until a record names one,
// and DefaultNetworkConfig starts from the same values.
void AdNetworkConfig::Ctor()
{
    Object::Ctor();
    network = -1;
    exclusiveRewarded = false;
    rewardedEnabled = true;
    exclusiveInterstitial = false;
    interstitialEnabled = false;
    cacheAfterSetUp = false;
    sdkSettings = zelkor::New<Dictionary<String*, String*>>();
}

void AdNetworkConfig::Ctor(JsonObject* object)
{
    Ctor();
    Read(object);
}

// Overlays a JSON record on the current values; a null object changes nothing. The network has to
// be stored as text: a JSON number is not a String, so it parses as -1.
void AdNetworkConfig::Read(JsonObject* object)
{
    if (!object)
        return;
    System::Object* value = nullptr;
    if (object->TryGetValue(Key(kNetworkKey), value))
    {
        network = -1;
        network = ParseAdNetwork(zelkor::As<String>(value));
    }
    // A record that names no known network is kept but switched off for both kinds, so set-up
    // finds nothing to enable in it. The exclusivity and caching flags are left as they were.
    if (network == -1)
    {
        rewardedEnabled = false;
        interstitialEnabled = false;
        sdkSettings->Clear();
        return;
    }
    exclusiveRewarded = ReadFlag(object, kFlagKeys[0], false);
    rewardedEnabled = ReadFlag(object, kFlagKeys[1], true);
    exclusiveInterstitial = ReadFlag(object, kFlagKeys[2], false);
    interstitialEnabled = ReadFlag(object, kFlagKeys[3], false);
    cacheAfterSetUp = ReadFlag(object, kFlagKeys[4], false);
    // Without a count key the settings already held stay in place; with one they are replaced,
    // even by nothing.
    if (!object->TryGetValue(Key(kCountKey), value))
        return;
    const int32_t count = JsonDict::ToInt(value);
    sdkSettings->Clear();
    // The count is data: walk the members present rather than count indices,
    // so a huge count costs nothing; pairs apply in index order as before.
    const size_t prefixLength = std::char_traits<char>::length(kNamePrefix);
    std::vector<int32_t> indices;
    for (const JsonObject::Member member : *object)
    {
        const std::string key = member.Key ? member.Key->ToUtf8() : std::string();
        if (key.compare(0, prefixLength, kNamePrefix) != 0)
            continue;
        // An index at or beyond the count is ignored: with a count of 2, "settingName0" and
        // "settingName1" are taken and "settingName5" is not. A negative count takes none.
        const int32_t index = ParseIndex(key, prefixLength);
        if (index >= 0 && index < count)
            indices.push_back(index);
    }
    // Sorting by number puts 2 before 10, whatever order the members came in, so for a name given
    // twice the pair with the higher index is applied last.
    std::sort(indices.begin(), indices.end());
    for (int32_t index : indices)
    {
        System::Object* name = nullptr;
        System::Object* text = nullptr;
        // A pair needs both halves, and both must be text; otherwise it is skipped and the later
        // pairs still apply.
        if (!object->TryGetValue(PairKey(kNamePrefix, index), name) ||
            !object->TryGetValue(PairKey(kValuePrefix, index), text))
            continue;
        auto* nameText = zelkor::As<String>(name);
        auto* valueText = zelkor::As<String>(text);
        if (nameText && valueText)
            sdkSettings->Set(nameText, valueText);
    }
}

// Settings are renumbered from 0 in dictionary order, so gaps in the indices that were read do not
// survive a round trip. The count written always equals the number of pairs, which is what Read
// needs to accept each of them.
JsonObject* AdNetworkConfig::ToJson()
{
    JsonObject* object = JsonObject::New();
    object->Set(Key(kNetworkKey), AdNetworkName(network));
    const bool flags[5] = {exclusiveRewarded, rewardedEnabled, exclusiveInterstitial, interstitialEnabled,
                           cacheAfterSetUp};
    for (int32_t i = 0; i < 5; ++i)
        object->Set(Key(kFlagKeys[i]), zelkor::Box(flags[i]));
    object->Set(Key(kCountKey), zelkor::Box(static_cast<int64_t>(sdkSettings->Count())));
    int32_t index = 0;
    for (const auto& entry : *sdkSettings)
    {
        object->Set(PairKey(kNamePrefix, index), entry.Key);
        object->Set(PairKey(kValuePrefix, index), entry.Value);
        ++index;
    }
    return object;
}

// Gives a fresh record per call, so callers may change it freely; a number outside the table gives
// null. The switch sets only what departs from the constructor's values (rewarded on, interstitial
// off, nothing exclusive) and enters the setting names that network uses.
AdNetworkConfig* AdNetworkConfig::DefaultNetworkConfig(int32_t network)
{
    if (network < 0 || network >= kAdNetworkCount)
        return nullptr;
    auto* config = zelkor::New<AdNetworkConfig>();
    config->network = network;
    Dictionary<String*, String*>* settings = config->sdkSettings;
    switch (network)
    {
    case 0:
        settings->Set(Key(kAppIdKey), String::Empty());
        settings->Set(Key(kAdSpaceKey), Key(kAdSpaceDefault));
        break;
    case 1:
        settings->Set(Key(kAppIdKey), String::Empty());
        break;
    case 2:
        settings->Set(Key(kAppIdKey), String::Empty());
        settings->Set(Key(kRewardedZoneKey), String::Empty());
        settings->Set(Key(kInterstitialZoneKey), String::Empty());
        break;
    case 3:
        config->rewardedEnabled = false;
        config->interstitialEnabled = true;
        settings->Set(Key(kAppKeyKey), String::Empty());
        settings->Set(Key(kSignatureKey), String::Empty());
        break;
    case 4:
        settings->Set(Key(kAppKeyKey), String::Empty());
        break;
    case 5:
        config->exclusiveInterstitial = true;
        config->interstitialEnabled = true;
        break;
    // After the range check only network 6 can get here.
    default:
        config->exclusiveRewarded = true;
        break;
    }
    return config;
}

// Adds the records in network order, so the list index is the network number; NetworkConfig and
// ToJson depend on that.
void AdConfig::Ctor(int32_t configSet)
{
    Object::Ctor();
    set = configSet;
    networks = zelkor::New<List<AdNetworkConfig*>>();
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        networks->Add(AdNetworkConfig::DefaultNetworkConfig(n));
}

void AdConfig::Ctor(JsonObject* object)
{
    Object::Ctor();
    set = 0;
    networks = zelkor::New<List<AdNetworkConfig*>>();
    if (!object)
        return;
    System::Object* value = nullptr;
    if (object->TryGetValue(Key(kSetKey), value))
    {
        // A name that is no member keeps the set this record is stored under.
        const int32_t parsed = ParseAdConfigSet(zelkor::As<String>(value));
        if (parsed >= 0)
            set = parsed;
    }
    // A null goes in first for each network, so an absent or malformed entry still takes its slot
    // and the later ones keep their index. The key picks the slot, while the network field comes
    // from the text inside the entry.
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
    {
        networks->Add(nullptr);
        if (object->TryGetValue(Key(kNetworkNames[n]), value))
            if (auto* entry = zelkor::As<JsonObject>(value))
                (*networks)[n] = zelkor::New<AdNetworkConfig>(entry);
    }
}

// The bounds check also covers a record built from a null object, whose list is empty. A null
// result can mean either out of range or no entry, and callers treat both as not configured.
AdNetworkConfig* AdConfig::NetworkConfig(int32_t network)
{
    return network >= 0 && network < networks->Count() ? (*networks)[network] : nullptr;
}

JsonObject* AdConfig::ToJson()
{
    JsonObject* object = JsonObject::New();
    object->Set(Key(kSetKey), AdConfigSetName(set));
    for (int32_t n = 0; n < networks->Count() && n < kAdNetworkCount; ++n)
        if (AdNetworkConfig* entry = (*networks)[n])
            object->Set(Key(kNetworkNames[n]), entry->ToJson());
    return object;
}

String* AdConfigStore::ResourceName()
{
    return ZSTR("AdMediationConfig");
}

// The containers must exist before Load, because Read clears them. If loading fails both stay
// empty and GetConfig without create gives null.
void AdConfigStore::Ctor()
{
    Object::Ctor();
    configs = zelkor::New<Dictionary<int32_t, AdConfig*>>();
    placements = zelkor::New<List<String*>>();
    Load();
}

void AdConfigStore::Ctor(JsonObject* object)
{
    Object::Ctor();
    configs = zelkor::New<Dictionary<int32_t, AdConfig*>>();
    placements = zelkor::New<List<String*>>();
    Read(object);
}

// Returns false when the asset is absent, its text is empty or malformed, or its root is not an
// object. Read runs only after all those checks, so a failed load leaves the current contents
// untouched.
bool AdConfigStore::Load()
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(ResourceUtil::Load(ResourceName()));
    if (!OrvexEngine::Object::op_Implicit(asset))
        return false;
    String* text = asset->get_text();
    if (String::IsNullOrEmpty(text))
        return false;
    System::Object* parsed = nullptr;
    try
    {
        parsed = Json::Deserialize(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        parsed = nullptr;
    }
    auto* object = zelkor::As<JsonObject>(parsed);
    if (!object)
        return false;
    Read(object);
    return true;
}

// Replaces everything held; a null object therefore leaves the store empty.
void AdConfigStore::Read(JsonObject* object)
{
    placements->Clear();
    configs->Clear();
    if (!object)
        return;
    System::Object* value = nullptr;
    // Placements end at the first gap: with placement0, placement1 and placement3 present, two are
    // read. An entry that is not text becomes an empty string, so the ones after it keep their
    // position.
    for (int32_t i = 0; object->TryGetValue(PairKey(kPlacementPrefix, i), value); ++i)
    {
        auto* text = zelkor::As<String>(value);
        placements->Add(text ? text : String::Empty());
    }
    // The dictionary key is the set whose name the entry was found under, not the set text inside
    // the entry.
    for (int32_t set = 0; set < kAdConfigSetCount; ++set)
        if (object->TryGetValue(Key(kSetNames[set]), value))
            if (auto* entry = zelkor::As<JsonObject>(value))
                configs->Set(set, zelkor::New<AdConfig>(entry));
}

JsonObject* AdConfigStore::ToJson()
{
    JsonObject* object = JsonObject::New();
    for (int32_t i = 0; i < placements->Count(); ++i)
        object->Set(PairKey(kPlacementPrefix, i), (*placements)[i]);
    for (int32_t set = 0; set < kAdConfigSetCount; ++set)
    {
        AdConfig* config = nullptr;
        if (configs->TryGetValue(set, config) && config)
            object->Set(Key(kSetNames[set]), config->ToJson());
    }
    return object;
}

// With create, an unknown set gets the built-in network defaults and is stored, so later calls
// return the same object. Without it the store is left unchanged and null means the set has no
// record.
AdConfig* AdConfigStore::GetConfig(int32_t set, bool create)
{
    AdConfig* config = nullptr;
    configs->TryGetValue(set, config);
    if (config || !create)
        return config;
    config = zelkor::New<AdConfig>(set);
    configs->Set(set, config);
    return config;
}

} // namespace Dravik
