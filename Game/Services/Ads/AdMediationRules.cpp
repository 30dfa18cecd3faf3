/*
 * Turns the JSON text of one mediation record into typed fields and back, and tests the record
 * against a device version and a locale. Construction sets defaults first, then Read overlays the
 * usable values it finds, so a damaged or partial record still gives a complete object. Each
 * network entry passes through ReadNetworkSettings, which tries every known key text. ToJson
 * writes through WriteNetworkSettings with the newest text alone, so a record in the older form
 * comes out in the newer one.
 */
#include "Game/Services/Ads/AdMediationRules.h"

#include "Game/Services/Ads/AdConfigStore.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Dravik::AdMediationRules, "Dravik", "AdMediationRules", "Game")
{
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(resetLimit, Public);
    ZELKOR_FIELD(requirement, Public);
    ZELKOR_FIELD(localeFilter, Public);
    ZELKOR_FIELD(networks, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(IsMet);
}

namespace Dravik
{

using System::String;

namespace
{

constexpr const char* kKindKey = "kind";
constexpr const char* kResetKey = "resetLimit";
constexpr const char* kRequirementKey = "requirement";
constexpr const char* kLocaleKey = "locale";
constexpr const char* kNetworksKey = "networks";

// Oldest key first: the last one present wins.
constexpr const char* kNetworkKeys[] = {"n", "network"};
// Order matters twice in these lists: the readers go left to right, and WriteNetworkSettings picks
// the last text by a fixed index. A text added at the end needs that index raised too.
constexpr const char* kRewardedOnKeys[] = {"on", "rewardedOn"};
constexpr const char* kRewardedCapKeys[] = {"cap", "rvCap", "rewardedCap"};
constexpr const char* kRewardedWeightKeys[] = {"weight", "rvWeight", "rewardedWeight"};
constexpr const char* kInterstitialOnKeys[] = {"intOn", "interstitialOn"};
constexpr const char* kInterstitialCapKeys[] = {"intCap", "interstitialCap"};
constexpr const char* kInterstitialWeightKeys[] = {"intWeight", "interstitialWeight"};

template <class T> bool IsKind(System::Object* value)
{
    // An exact class match, so nothing is converted: a number 1 is no bool, and null is of no
    // kind.
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

// Any number the reader produced, held to the 32-bit range.
bool AsInt(System::Object* value, int32_t& out)
{
    if (IsKind<int64_t>(value))
    {
        const int64_t v = zelkor::Unbox<int64_t>(value);
        // Clamped before narrowing, which would otherwise keep only the low bits: 3000000000
        // becomes 2147483647.
        out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
        return true;
    }
    if (IsKind<double>(value))
    {
        // Casting an out-of-range double straight to int32_t is undefined in C++, hence the
        // helper.
        out = zelkor::FloatToInt<int32_t>(zelkor::Unbox<double>(value));
        return true;
    }
    return false;
}

// Goes through every key without stopping, and a value of the wrong type never overwrites a good
// one. With "cap" 5, "rvCap" 8 and "rewardedCap" holding text, the field becomes 5, then 8, and
// stays 8. With no usable key it keeps what the caller had in it.
template <size_t N> void ReadInt(JsonObject* object, const char* const (&keys)[N], int32_t& field)
{
    for (const char* key : keys)
    {
        System::Object* value = nullptr;
        int32_t read = 0;
        if (object->TryGetValue(String::New(key), value) && AsInt(value, read))
            field = read;
    }
}

template <size_t N> void ReadBool(JsonObject* object, const char* const (&keys)[N], bool& field)
{
    for (const char* key : keys)
    {
        System::Object* value = nullptr;
        if (object->TryGetValue(String::New(key), value) && IsKind<bool>(value))
            field = zelkor::Unbox<bool>(value);
    }
}

} // namespace

AdNetworkSettings* ReadNetworkSettings(JsonObject* object)
{
    if (!object)
        return nullptr;
    // Starts from the constructor's values, both kinds on and the numbers -1, so a key missing
    // from the object shows as that default.
    auto* settings = zelkor::New<AdNetworkSettings>();
    for (const char* key : kNetworkKeys)
    {
        System::Object* value = nullptr;
        if (object->TryGetValue(String::New(key), value))
        {
            const int32_t network = ParseAdNetwork(zelkor::As<String>(value));
            // A name that does not parse is ignored, leaving the network from an older key or the
            // constructor's 0.
            if (network >= 0)
                settings->network = network;
        }
    }
    ReadBool(object, kRewardedOnKeys, settings->rewardedOn);
    ReadInt(object, kRewardedCapKeys, settings->rewardedCap);
    ReadInt(object, kRewardedWeightKeys, settings->rewardedWeight);
    ReadBool(object, kInterstitialOnKeys, settings->interstitialOn);
    ReadInt(object, kInterstitialCapKeys, settings->interstitialCap);
    ReadInt(object, kInterstitialWeightKeys, settings->interstitialWeight);
    return settings;
}

JsonObject* WriteNetworkSettings(AdNetworkSettings* settings)
{
    JsonObject* object = JsonObject::New();
    object->Set(String::New(kNetworkKeys[1]), AdNetworkName(settings->network));
    object->Set(String::New(kRewardedOnKeys[1]), zelkor::Box(settings->rewardedOn));
    // Numbers are boxed as int64_t because AsInt accepts int64_t and double only; an int32_t box
    // would be skipped if this object were handed back to ReadNetworkSettings.
    object->Set(String::New(kRewardedCapKeys[2]), zelkor::Box(static_cast<int64_t>(settings->rewardedCap)));
    object->Set(String::New(kRewardedWeightKeys[2]), zelkor::Box(static_cast<int64_t>(settings->rewardedWeight)));
    object->Set(String::New(kInterstitialOnKeys[1]), zelkor::Box(settings->interstitialOn));
    object->Set(String::New(kInterstitialCapKeys[1]), zelkor::Box(static_cast<int64_t>(settings->interstitialCap)));
    object->Set(String::New(kInterstitialWeightKeys[1]),
                zelkor::Box(static_cast<int64_t>(settings->interstitialWeight)));
    return object;
}

void AdMediationRules::Ctor()
{
    Object::Ctor();
    kind = kRewardedVideo;
    resetLimit = 10;
    // ToJson and IsMet use these objects without a null check, so they must exist even when the
    // JSON names neither.
    requirement = zelkor::New<DeviceRequirement>();
    localeFilter = zelkor::New<LocaleFilter>();
    networks = zelkor::New<System::Collections::Generic::Dictionary<int32_t, AdNetworkSettings*>>();
}

void AdMediationRules::Ctor(String* json)
{
    // Must come before Read, which changes only what the record supplies and needs the networks
    // dictionary to exist.
    Ctor();
    // Downloaded text: one that does not parse leaves the defaults.
    JsonObject* object = nullptr;
    try
    {
        object = zelkor::As<JsonObject>(Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        object = nullptr;
    }
    Read(object);
}

void AdMediationRules::Read(JsonObject* object)
{
    if (!object)
        return;
    System::Object* value = nullptr;
    if (object->TryGetValue(String::New(kKindKey), value))
    {
        // A missing or non-text value gives an empty name, which matches neither branch, so the
        // kind stays as it was. The comparison is case-sensitive.
        const std::string name = zelkor::As<String>(value) ? zelkor::As<String>(value)->ToUtf8() : std::string();
        if (name == "RewardedVideo")
            kind = kRewardedVideo;
        else if (name == "Interstitial")
            kind = kInterstitial;
    }
    // The result can be ignored: AsInt writes only on success, so a value that is no number keeps
    // the current limit.
    if (object->TryGetValue(String::New(kResetKey), value))
        AsInt(value, resetLimit);
    GenericJson::TryGetSerializable(object, String::New(kRequirementKey), requirement);
    GenericJson::TryGetSerializable(object, String::New(kLocaleKey), localeFilter);
    JsonObject* list = nullptr;
    // A record without a networks object ends here with the fields above already applied and the
    // dictionary untouched.
    if (!object->TryGetValue(String::New(kNetworksKey), value) || !(list = zelkor::As<JsonObject>(value)))
        return;
    for (const JsonObject::Member member : *list)
    {
        const int32_t network = ParseAdNetwork(member.Key);
        AdNetworkSettings* settings = ReadNetworkSettings(zelkor::As<JsonObject>(member.Value));
        // One bad entry, with an unknown name or a value that is no object, is dropped without
        // losing the others.
        if (network < 0 || !settings)
            continue;
        // The member's key outranks any network named inside the entry: an entry filed under
        // network 3 that names network 1 is stored and marked as 3. Key and field therefore agree.
        settings->network = network;
        networks->Set(network, settings);
    }
}

JsonObject* AdMediationRules::ToJson()
{
    JsonObject* object = JsonObject::New();
    // Any kind other than interstitial is written as rewarded video, so the text is one that Read
    // recognises.
    object->Set(String::New(kKindKey), kind == kInterstitial ? ZSTR("Interstitial") : ZSTR("RewardedVideo"));
    object->Set(String::New(kResetKey), zelkor::Box(static_cast<int64_t>(resetLimit)));
    object->Set(String::New(kRequirementKey), requirement->ToJson());
    object->Set(String::New(kLocaleKey), localeFilter->ToJson());
    JsonObject* list = JsonObject::New();
    // Walks the network numbers rather than the dictionary, so the output order is fixed and an
    // entry outside the range is not written.
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
    {
        AdNetworkSettings* settings = nullptr;
        if (networks->TryGetValue(n, settings) && settings)
            list->Set(AdNetworkName(n), WriteNetworkSettings(settings));
    }
    object->Set(String::New(kNetworksKey), list);
    return object;
}

bool AdMediationRules::IsMet(VersionNumber* version, LocaleInfo* locale)
{
    // Both are evaluated, as their logging depends on it.
    const bool device = requirement->IsMet(version);
    const bool place = localeFilter->Matches(locale, false);
    return device && place;
}

} // namespace Dravik
