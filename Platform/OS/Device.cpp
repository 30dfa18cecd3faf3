#include "Platform/OS/Device.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace
{
struct DeviceSettings
{
    std::mutex mutex;
    std::string version;
    std::string model;
};

std::string FromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::string(value) : std::string(fallback);
}

DeviceSettings& Settings()
{
    static DeviceSettings settings{
        {},
        FromEnvironment("ORVEX_SYSTEM_VERSION", kOSDeviceDefaultSystemVersion),
        FromEnvironment("ORVEX_DEVICE_MODEL", kOSDeviceDefaultModelIdentifier),
    };
    return settings;
}
} // namespace

const std::string& OSDeviceSystemName()
{
    static const std::string name = "iOS";
    return name;
}

std::string OSDeviceSystemVersion()
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.version;
}

void OSDeviceSetSystemVersion(const std::string& version)
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.version = version.empty() ? std::string(kOSDeviceDefaultSystemVersion) : version;
}

std::string OSDeviceModelIdentifier()
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.model;
}

void OSDeviceSetModelIdentifier(const std::string& model)
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.model = model.empty() ? std::string(kOSDeviceDefaultModelIdentifier) : model;
}

namespace
{
std::atomic<int> g_PhysicalMemoryMB{0};
}

int OSDevicePhysicalMemoryMB()
{
    return g_PhysicalMemoryMB.load(std::memory_order_relaxed);
}

void OSDeviceSetPhysicalMemoryMB(int megabytes)
{
    g_PhysicalMemoryMB.store(megabytes > 0 ? megabytes : 0, std::memory_order_relaxed);
}
