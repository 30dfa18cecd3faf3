/*
 * Answers device questions from three places: the native plug-in, the engine's OS text, which is
 * parsed here, and DeviceInfo, to which the version comparisons and generation lookups are
 * forwarded with their arguments and results unchanged. No method stores anything in the object,
 * so the calls can come in any order and each one asks its source again.
 */
#include "Game/Services/Platform/DeviceInfoBinding.h"

#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <cstdlib>

ZELKOR_REGISTER_CLASS(Dravik::DeviceInfoBinding, "Dravik", "DeviceInfoBinding", "Game")
{
    ZELKOR_METHOD(Ctor);
    ZELKOR_METHOD(GetTotalStorageMiB);
    ZELKOR_METHOD(GetFreeStorageMiB);
    ZELKOR_METHOD(GetIdentifierForVendor);
    ZELKOR_METHOD(TryGetOsVersionParts);
    ZELKOR_METHOD(GetOSVersion);
    ZELKOR_METHOD(IsOSVersionBelow);
    ZELKOR_METHOD(IsOSVersionAbove);
    ZELKOR_METHOD(GetDeviceGeneration);
    ZELKOR_METHOD(GetDeviceGenerationNames);
}

namespace Dravik
{

using System::String;

int64_t DeviceInfoBinding::GetTotalStorageMiB()
{
    return DravikUtilities_GetTotalStorageMiB();
}

int64_t DeviceInfoBinding::GetFreeStorageMiB()
{
    return DravikUtilities_GetFreeStorageMiB();
}

String* DeviceInfoBinding::GetIdentifierForVendor()
{
    char* identifier = DravikUtilities_GetIdentifierForVendor();
    String* text = identifier ? String::New(identifier) : nullptr;
    // The text is built before the buffer is released, because the caller owns what the plug-in
    // returned. free accepts null, so a missing identifier needs no branch of its own.
    std::free(identifier);
    return text;
}

bool DeviceInfoBinding::TryGetOsVersionParts(int32_t& major, int32_t& minor, int32_t& patch)
{
    major = minor = patch = 0;
    String* os = OrvexEngine::SystemInfo::get_operatingSystem();
    // The last space counts, since the system name can hold spaces itself: in "iPhone OS 8.1.3" it
    // is at index 9, and the text from index 10 is "8.1.3". A null text takes the same way out as
    // one without a space.
    const int32_t space = os ? os->LastIndexOf(u' ') : -1;
    if (space < 0)
        return false;
    System::Array<String*>* parts = os->Substring(space + 1)->Split(u'.');
    const int32_t count = parts ? parts->Length() : 0;
    if (count == 0)
        return false;
    bool parsed = System::Int32::TryParse((*parts)[0], major);
    if (count == 1)
        return parsed;
    // TryParse stands before the && so that this part is read even when the one before it failed:
    // "8.x.3" returns false but still leaves major 8 and patch 3.
    parsed = System::Int32::TryParse((*parts)[1], minor) && parsed;
    if (count == 2)
        return parsed;
    return System::Int32::TryParse((*parts)[2], patch) && parsed;
}

bool DeviceInfoBinding::GetOSVersion(VersionNumber* v)
{
    return DeviceInfo::GetOSVersion(v);
}

bool DeviceInfoBinding::IsOSVersionBelow(VersionNumber* v, bool& result)
{
    return DeviceInfo::IsOSVersionBelow(v, result);
}

bool DeviceInfoBinding::IsOSVersionAbove(VersionNumber* v, bool& result)
{
    return DeviceInfo::IsOSVersionAbove(v, result);
}

String* DeviceInfoBinding::GetDeviceGeneration(int32_t platform)
{
    return DeviceInfo::GetDeviceGeneration(platform);
}

System::Collections::Generic::List<String*>* DeviceInfoBinding::GetDeviceGenerationNames(int32_t platform)
{
    return DeviceInfo::GetDeviceGenerationNames(platform);
}

} // namespace Dravik
