#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Runtime/Platform/iOS/SystemQueries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// The receiving side expects this value.
constexpr char kSalt[] = "orvex-device-report-salt-01-";
static_assert(sizeof(kSalt) - 1 == 28 && kSalt[27] == '-');

std::mutex& HostMutex()
{
    static std::mutex m;
    return m;
}
std::string& HostOverride()
{
    static std::string h;
    return h;
}
} // namespace

std::string GetHardwareStatisticsHost()
{
    {
        std::lock_guard lock(HostMutex());
        if (!HostOverride().empty())
            return HostOverride();
    }
    const char* env = std::getenv("ORVEX_HWSTATS_HOST");
    return env ? env : "";
}

void SetHardwareStatisticsHost(const std::string& host)
{
    std::lock_guard lock(HostMutex());
    HostOverride() = host;
}

std::string HardwareStatisticsUrl(const std::string& host)
{
    if (host.empty())
        return std::string();
    std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/HWStats.cgi";
}

std::string UrlEscapeFormValue(const std::string& text)
{
    static constexpr char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        if (c == ' ')
            out.push_back('+');
        else if (c < 0x20 || c > 0x7E || std::strchr(kReserved, c) != nullptr)
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string CleanGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty() || driver.size() > version.size())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string cleaned = version;
    cleaned.erase(at - 1, driver.size() + 1);
    return cleaned;
}

std::string HardwareStatisticsDigest(const HardwareStatisticsFields& f)
{
    const std::string text = kSalt + f.uuid + f.os + f.cpu + f.gfxName + f.gfxVendor + f.gfxVersion;
    uint8_t digest[16];
    ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest)
    {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

int32_t HardwareStatisticsFlags(unsigned buildConfigurationBits, bool depthTextures, bool shadowComparison)
{
    uint32_t flags = (buildConfigurationBits & 0xFu) | 0x40u | 0x800u | 0x40000000u;
    if (depthTextures)
        flags |= 0x1000000u;
    if (shadowComparison)
        flags |= 0x2000000u;
    return static_cast<int32_t>(flags);
}

std::string BuildHardwareStatisticsForm(const HardwareStatisticsFields& f)
{
    std::string body;
    body += "os=" + UrlEscapeFormValue(f.os);
    body += "&cpu=" + UrlEscapeFormValue(f.cpu);
    body += "&gfxname=" + UrlEscapeFormValue(f.gfxName);
    body += "&gfxvendor=" + UrlEscapeFormValue(f.gfxVendor);
    body += "&gfxversion=" + UrlEscapeFormValue(f.gfxVersion);
    body += "&gfxdriver=" + UrlEscapeFormValue(f.gfxDriver);
    body += "&cpucount=" + std::to_string(f.cpuCount);
    body += "&ram=" + std::to_string(f.ramMB);
    body += "&vram=" + std::to_string(f.vramMB);
    body += "&screen=" + UrlEscapeFormValue(f.screen);
    body += "&platform=" + std::to_string(f.platform);
    body += "&flags=" + std::to_string(f.flags);
    body += "&hash=" + HardwareStatisticsDigest(f);
    body += "&appId=" + UrlEscapeFormValue(f.appId);
    body += "&uuid=" + f.uuid;
    body += "&model=" + f.model;
    body += "&orvex=" + f.engineVersion;
    body += "&build=" + f.build;
    if (!f.projectId.empty())
        body += "&projectId=" + f.projectId;
    return body;
}
