/*
 * Maps the build's graphics API list to codes and picks the first candidate that the system
 * version allows and a probe can create. The choice and the probed Metal device are kept in plain
 * static variables without a lock, for the rest of the engine to read through the getters.
 */
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"

#include "Platform/Metal/GpuLayer.h"
#include "Runtime/Serialization/BuildSettings.h"

#include <algorithm>
#include <cstdlib>

namespace
{
int s_SelectedAPI = kRenderingAPINone;
gpu::Device* s_MetalDevice = nullptr;
bool s_MetalRefused = false;

int CodeOfBuildIdentifier(int identifier)
{
    switch (identifier)
    {
    case 16:
        return kRenderingAPIMetal;
    case 11:
        return kRenderingAPIGLES3;
    case 8:
        return kRenderingAPIGLES2;
    default:
        return kRenderingAPINone;
    }
}

// The next number of a dotted version; 0 past its end.
long NextPart(const std::string& text, size_t& at)
{
    // Each call moves at behind the next dot, so repeated calls walk the text: "10.3" gives 10 and
    // leaves at on 3, then gives 3 and leaves at on the end.
    if (at >= text.size())
        return 0;
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // At most nine digits are converted, which fits even a 32-bit long; a part that starts with no
    // digit counts as 0.
    const long value = end > at ? std::strtol(text.substr(at, std::min<size_t>(end - at, 9)).c_str(), nullptr, 10) : 0;
    at = text.find('.', end);
    at = at == std::string::npos ? text.size() : at + 1;
    return value;
}
} // namespace

std::vector<int> GetBuildGraphicsAPIs(const std::vector<int>& buildList, int maxCount)
{
    std::vector<int> codes;
    // The limit counts entries looked at, not codes found: {99, 16} with maxCount 1 never reaches
    // 16 and falls back to ES 2.
    const size_t looked = std::min(buildList.size(), size_t(std::max(maxCount, 0)));
    for (size_t i = 0; i < looked; ++i)
    {
        if (const int code = CodeOfBuildIdentifier(buildList[i]))
            codes.push_back(code);
    }
    if (codes.empty())
        codes.push_back(kRenderingAPIGLES2);
    return codes;
}

int GetBuildGraphicsAPIs(int maxCount, int* codes)
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    const std::vector<int> list =
        GetBuildGraphicsAPIs(settings != nullptr ? settings->m_GraphicsAPIs : std::vector<int>(), maxCount);
    // Limited again because the fallback yields one code even for a maxCount of 0, when codes may
    // have no room. Otherwise codes must hold maxCount entries.
    const int count = std::min(int(list.size()), std::max(maxCount, 0));
    std::copy(list.begin(), list.begin() + count, codes);
    return count;
}

int CompareSystemVersions(const std::string& a, const std::string& b)
{
    size_t atA = 0, atB = 0;
    while (atA < a.size() || atB < b.size())
    {
        // Both sides advance each round, the shorter one giving 0, so "8" and "8.0" compare equal.
        const long partA = NextPart(a, atA);
        const long partB = NextPart(b, atB);
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    return 0;
}

int SelectRenderingAPIFrom(const std::vector<int>& candidates, const std::string& systemVersion,
                           const RenderingAPIProbes& probes)
{
    const bool atLeast7 = CompareSystemVersions(systemVersion, "7.0") >= 0;
    const bool atLeast8 = CompareSystemVersions(systemVersion, "8.0") >= 0;
    const auto gles = [&](int api)
    { return probes.createGLESContext != nullptr && probes.createGLESContext(api, probes.userData); };
    const auto metal = [&] {
        return probes.createMetalDevice != nullptr ? probes.createMetalDevice(probes.userData)
                                                   : probes.metalDeviceExists;
    };
    // The version is tested before the probe, so no context or device is made for an API the
    // system is too old for. On 7.1, the list Metal, ES 3, ES 2 tries ES 3 first.
    for (const int api : candidates)
    {
        if (api == kRenderingAPIGLES2 && gles(api))
            return api;
        if (api == kRenderingAPIGLES3 && atLeast7 && gles(api))
            return api;
        if (api == kRenderingAPIMetal && atLeast8 && metal())
            return api;
    }
    return kRenderingAPINone;
}

int OrvexSelectedRenderingAPI()
{
    return s_SelectedAPI;
}

void SetOrvexSelectedRenderingAPI(int api)
{
    s_SelectedAPI = api;
}

bool ProbeSystemMetalDevice(void*)
{
    s_MetalDevice = s_MetalRefused ? nullptr : &gpu::GetDefaultDevice();
    return s_MetalDevice != nullptr;
}

gpu::Device* GetMetalDevice()
{
    return s_MetalDevice;
}

// Refusing drops a kept device at once; lifting the refusal brings none back until the next probe.
void SetMetalDeviceProbeRefused(bool refused)
{
    s_MetalRefused = refused;
    if (refused)
        s_MetalDevice = nullptr;
}
