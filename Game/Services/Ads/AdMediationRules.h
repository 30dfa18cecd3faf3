#pragma once
// AdMediationRules: one downloaded record of network settings for one ad
// kind, with the devices and locales it applies to; the JSON form of a
// network's settings accepts older and newer key texts.
#include "Game/Services/Ads/AdNetworkSettings.h"
#include "Game/Services/Core/Json.h"

namespace Dravik
{

class DeviceRequirement;
class LocaleFilter;
class LocaleInfo;
class VersionNumber;

// Settings from their JSON object (availability is never read); nothing for
// no object.
AdNetworkSettings* ReadNetworkSettings(JsonObject* object);
JsonObject* WriteNetworkSettings(AdNetworkSettings* settings);

class AdMediationRules final : public System::Object
{
    ZELKOR_CLASS(AdMediationRules, System::Object)

    void Ctor();
    void Ctor(System::String* json);
    void Read(JsonObject* object);
    JsonObject* ToJson();
    bool IsMet(VersionNumber* version, LocaleInfo* locale);

    int32_t kind;
    int32_t resetLimit;
    DeviceRequirement* requirement;
    LocaleFilter* localeFilter;
    System::Collections::Generic::Dictionary<int32_t, AdNetworkSettings*>* networks;
};

} // namespace Dravik
