#pragma once
// The device information of the iPhone player: storage and the vendor
// identifier from the plug-in, the OS version parts from the engine's OS
// text; the rest as DeviceInfo answers it.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class VersionNumber;

class DeviceInfoBinding final : public System::Object
{
    ZELKOR_CLASS(DeviceInfoBinding, System::Object)

    void Ctor() {}

    int64_t GetTotalStorageMiB();
    int64_t GetFreeStorageMiB();
    System::String* GetIdentifierForVendor();
    // The numbers of the OS text's last word ("iPhone OS 8.1.3"): all three
    // 0 first; false without a space or when a part read is no integer
    // (parts after the third are not read).
    bool TryGetOsVersionParts(int32_t& major, int32_t& minor, int32_t& patch);

    bool GetOSVersion(VersionNumber* v);
    bool IsOSVersionBelow(VersionNumber* v, bool& result);
    bool IsOSVersionAbove(VersionNumber* v, bool& result);
    System::String* GetDeviceGeneration(int32_t platform);
    System::Collections::Generic::List<System::String*>* GetDeviceGenerationNames(int32_t platform);
};

} // namespace Dravik
