#pragma once
// The SDK-settings keys the adapters read and the one helper that reads
// them: a key that is missing and a key whose value is empty both read as
// none.
#include "Game/Services/Ads/AdConfigStore.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik::AdapterSettings
{

// The video networks' application identifier.
constexpr const char* kAppId = "appId";
// The cross-promotion network's application key, also the engine's
// service's game identifier.
constexpr const char* kAppKey = "appKey";
constexpr const char* kAppSignature = "appSignature";
constexpr const char* kFirstSession = "firstSession";
constexpr const char* kTestAds = "testAds";
constexpr const char* kLogging = "logging";
constexpr const char* kTrue = "true";

// The value of a key, or null when it is missing or empty.
inline System::String* Read(AdNetworkConfig* config, const char* key)
{
    System::String* value = nullptr;
    if (!config || !config->sdkSettings || !config->sdkSettings->TryGetValue(System::String::New(key), value))
        return nullptr;
    return System::String::IsNullOrEmpty(value) ? nullptr : value;
}

inline bool Has(AdNetworkConfig* config, const char* key)
{
    return config && config->sdkSettings && config->sdkSettings->ContainsKey(System::String::New(key));
}

// Present, not empty and "true" in any case.
inline bool ReadFlag(AdNetworkConfig* config, const char* key)
{
    System::String* value = Read(config, key);
    return value && value->Equals(System::String::New(kTrue), System::StringComparison::OrdinalIgnoreCase);
}

} // namespace Dravik::AdapterSettings
