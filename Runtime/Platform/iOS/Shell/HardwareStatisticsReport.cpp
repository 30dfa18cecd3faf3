/*
 * Describes the device, the build and the graphics in a web form, posts it, and records a success
 * in a preference so that later calls send nothing. SendHardwareStatistics supplies the conditions
 * and the gatherer, and SendHardwareStatisticsWith starts the request and hands it to the caller.
 * Polling, which the release also does, records the outcome; a request released before it is done
 * leaves no mark, so a later call sends again.
 */
#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Platform/OS/Device.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Textures/ScreenManager.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kStatsDoneKey = "StatsDone";

std::string ProcessorArchitecture()
{
    utsname name{};
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return "UNKNOWN";
    return name.machine;
}

HardwareStatisticsFields GatherFields()
{
    HardwareStatisticsFields f;
    f.uuid = GetMacAddressHashId();
    f.model = GetDeviceModel();
    f.os = GetSystemName() + " " + GetSystemVersion();
    f.cpu = ProcessorArchitecture();
    const GraphicsCaps& caps = GetGraphicsCaps();
    f.gfxName = caps.rendererString;
    f.gfxVendor = caps.vendorString;
    f.gfxDriver = caps.driverVersionString;
    f.gfxVersion = CleanGraphicsVersion(caps.versionString, caps.driverVersionString);
    f.cpuCount = OSDeviceProcessorCount();
    f.ramMB = GetPhysicalMemoryMB();
    f.vramMB = static_cast<int>(caps.videoMemoryMB);
    // Two numbers of up to 10 digits, " x " and the terminator need at most 24 bytes.
    char screen[32];
    std::snprintf(screen, sizeof(screen), "%u x %u", static_cast<unsigned>(GetScreenManager().GetWidth()),
                  static_cast<unsigned>(GetScreenManager().GetHeight()));
    f.screen = screen;
    // One bit for each build property: a debug build with both shadow settings gives 1 + 2 + 4 =
    // 7. Without build settings the bits stay 0.
    unsigned buildBits = 0;
    if (const BuildSettings* build = GetBuildSettingsIfExists())
    {
        buildBits = (build->isDebugBuild ? 1u : 0u) | (build->hasShadows ? 2u : 0u) |
                    (build->hasSoftShadows ? 4u : 0u) | (build->usesOnMouseEvents ? 8u : 0u);
        f.build = build->m_Version;
    }
    f.flags = HardwareStatisticsFlags(buildBits, caps.hasNativeDepthTexture != 0, caps.hasNativeShadowMap != 0);
    if (const PlayerSettings* settings = GetPlayerSettingsIfExists())
    {
        f.appId = settings->bundleIdentifier;
        f.projectId = settings->cloudProjectId;
    }
    f.engineVersion = GetEngineVersionString();
    return f;
}
} // namespace

void SendHardwareStatistics(WWW** request)
{
    // Missing player settings count as analytics switched off.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    SendHardwareStatisticsWith(IsInteractiveRun(), settings != nullptr && settings->GetSubmitAnalytics(), &GatherFields,
                               request);
}

void SendHardwareStatisticsWith(bool interactive, bool enabled, const std::function<HardwareStatisticsFields()>& gather,
                                WWW** request)
{
    if (request == nullptr || !interactive || !enabled)
        return;
    if (GetPreferenceYesNo(kStatsDoneKey, false))
        return;
    const std::string url = HardwareStatisticsUrl(GetHardwareStatisticsHost());
    if (url.empty())
        return;
    // The gatherer runs only after every check has passed, so nothing is collected when nothing
    // will be sent.
    const std::string body = BuildHardwareStatisticsForm(gather());
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    *request = WWW::Create(url.c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                           static_cast<int64_t>(body.size()), headers);
}

bool PollHardwareStatisticsRequest(WWW* request)
{
    // True means finished, not successful: a failed request also answers true but leaves the
    // preference unset.
    if (request == nullptr || !request->IsDownloadDone())
        return false;
    // Any failure (a status outside 2xx included) leaves an error text.
    if (request->GetError() == nullptr)
        SetPreferenceYesNo(kStatsDoneKey, true);
    return true;
}

void ReleaseHardwareStatisticsRequest(WWW** request)
{
    if (request == nullptr || *request == nullptr)
        return;
    // One last poll, so that a request that finished since the previous one is still recorded
    // before it goes.
    PollHardwareStatisticsRequest(*request);
    (*request)->Release();
    *request = nullptr;
}

// Returns a reference so that callers can pass the slot's own address, which sending fills and
// releasing sets back to null.
WWW*& PlayerHardwareStatisticsRequest()
{
    static WWW* request = nullptr;
    return request;
}
