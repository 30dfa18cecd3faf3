#pragma once
// DeviceState: the device facts the services read often, taken from
// DeviceInfo at start, on pause and on quit (Refresh) instead of asking the
// platform on every read.
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Dravik
{

class DeviceState final : public System::Object
{
    ZELKOR_CLASS(DeviceState, System::Object)

    static void Refresh();

    // The values of the last Refresh (empty and 0 before the first).
    static System::String* GetOSVersionText() { return osVersion; }
    static int64_t GetTotalStorageBytes() { return totalStorageBytes; }
    static int64_t GetFreeStorageBytes() { return freeStorageBytes; }
    static System::String* GetIdentifierForVendor() { return identifierForVendor; }
    static System::String* GetDeviceGeneration() { return deviceGeneration; }
    static int32_t GetRefreshCount() { return refreshCount; }

    static void ResetForTests();

    static System::String* osVersion;
    static int64_t totalStorageBytes;
    static int64_t freeStorageBytes;
    static System::String* identifierForVendor;
    static System::String* deviceGeneration;
    static int32_t refreshCount;
};

} // namespace Dravik
