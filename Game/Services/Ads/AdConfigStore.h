#pragma once
// The mediation set-up records, read once from the text resource shipped
// with the game: per configuration set, one record per network (kinds it may
// serve, exclusivity, caching at set-up, its SDK's text settings), and the
// game's placement names.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Dravik
{

// AdConfigSet members: Default 0, Alternate 1, Test 2, Builtin 3.
constexpr int32_t kAdConfigSetCount = 4;
constexpr int32_t kAdNetworkCount = 7;

System::String* AdConfigSetName(int32_t set);
// -1 when the text names no member.
int32_t ParseAdConfigSet(System::String* text);
System::String* AdNetworkName(int32_t network);
// By exact member name or by its number; -1 otherwise.
int32_t ParseAdNetwork(System::String* text);

class AdNetworkConfig final : public System::Object
{
    ZELKOR_CLASS(AdNetworkConfig, System::Object)

    void Ctor();
    void Ctor(JsonObject* object);
    void Read(JsonObject* object);
    JsonObject* ToJson();
    static AdNetworkConfig* DefaultNetworkConfig(int32_t network);

    int32_t network;
    bool exclusiveRewarded;
    bool rewardedEnabled;
    bool exclusiveInterstitial;
    bool interstitialEnabled;
    bool cacheAfterSetUp;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* sdkSettings;
};

class AdConfig final : public System::Object
{
    ZELKOR_CLASS(AdConfig, System::Object)

    void Ctor(int32_t set);
    void Ctor(JsonObject* object);
    JsonObject* ToJson();
    // Nothing for a network outside the list.
    AdNetworkConfig* NetworkConfig(int32_t network);

    int32_t set;
    System::Collections::Generic::List<AdNetworkConfig*>* networks;
};

class AdConfigStore final : public System::Object
{
    ZELKOR_CLASS(AdConfigStore, System::Object)

    void Ctor();
    void Ctor(JsonObject* object);
    bool Load();
    void Read(JsonObject* object);
    JsonObject* ToJson();
    AdConfig* GetConfig(int32_t set, bool create);

    static System::String* ResourceName();

    System::Collections::Generic::Dictionary<int32_t, AdConfig*>* configs;
    System::Collections::Generic::List<System::String*>* placements;
};

} // namespace Dravik
