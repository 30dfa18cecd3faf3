/*
 * Keeps one process-wide snapshot of device facts in static fields. Refresh overwrites the whole
 * snapshot, and the getters hand back what it stored without asking the platform, so a value is as
 * old as the last Refresh.
 */
#include "Game/Services/Platform/DeviceState.h"

#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"

ZELKOR_REGISTER_CLASS(Dravik::DeviceState, "Dravik", "DeviceState", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(Refresh);
}

namespace Dravik
{

using System::String;

String* DeviceState::osVersion = nullptr;
int64_t DeviceState::totalStorageBytes = 0;
int64_t DeviceState::freeStorageBytes = 0;
String* DeviceState::identifierForVendor = nullptr;
String* DeviceState::deviceGeneration = nullptr;
int32_t DeviceState::refreshCount = 0;

void DeviceState::Refresh()
{
    String* system = OrvexEngine::SystemInfo::get_operatingSystem();
    // A missing OS text is stored as the empty string, so null in this field means that no Refresh
    // has run since the start or the last reset.
    osVersion = system ? system : String::Empty();
    totalStorageBytes = DeviceInfo::GetTotalStorageBytes();
    freeStorageBytes = DeviceInfo::GetFreeStorageBytes();
    identifierForVendor = DeviceInfo::GetIdentifierForVendor();
    deviceGeneration = DeviceInfo::GetDeviceGeneration(OrvexEngine::Application::get_platform());
    ++refreshCount;
}

void DeviceState::ResetForTests()
{
    osVersion = nullptr;
    totalStorageBytes = 0;
    freeStorageBytes = 0;
    identifierForVendor = nullptr;
    deviceGeneration = nullptr;
    refreshCount = 0;
}

} // namespace Dravik
