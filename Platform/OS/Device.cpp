#include "Platform/OS/Device.h"

#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/PlayerClock.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace
{
struct DeviceSettings
{
    std::mutex mutex;
    std::string version;
    std::string model;
    std::string locale;
    int64_t storageTotalMB = 0;
    int64_t storageFreeMB = 0;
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
        {},
    };
    return settings;
}

std::atomic<int> g_PhysicalMemoryMB{0};
std::atomic<int> g_ProcessorCount{0};

// A whole number the environment stands in for a host value with; -1 when
// unset or not a number.
int64_t HostStandIn(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= 0 ? int64_t(value) : -1;
}

int HostPhysicalMemoryMB()
{
    if (const int64_t stand = HostStandIn("ORVEX_HOST_MEMORY_MB"); stand > 0)
        return int(std::min<int64_t>(stand, 1 << 30));
    static const int megabytes = []
    {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            return int((static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20);
        // The kernel's statistics: what is in use plus what is free.
        struct sysinfo info;
        if (::sysinfo(&info) != 0)
            return 0;
        return int((static_cast<unsigned long long>(info.totalram) * info.mem_unit) >> 20);
    }();
    return megabytes;
}

int HostProcessorCount()
{
    if (const int64_t stand = HostStandIn("ORVEX_HOST_PROCESSORS"); stand > 0)
        return int(std::min<int64_t>(stand, 4096));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // A failed query still leaves a machine with the calling processor.
    return online < 1 ? 1 : int(online);
}

bool IsLocaleText(const std::string& text)
{
    return !text.empty() && text.size() <= 32 &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
               std::string::npos;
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

int OSDevicePhysicalMemoryMB()
{
    const int pinned = g_PhysicalMemoryMB.load(std::memory_order_relaxed);
    return pinned > 0 ? pinned : HostPhysicalMemoryMB();
}

void OSDeviceSetPhysicalMemoryMB(int megabytes)
{
    g_PhysicalMemoryMB.store(megabytes > 0 ? megabytes : 0, std::memory_order_relaxed);
}

int OSDeviceProcessorCount()
{
    const int pinned = g_ProcessorCount.load(std::memory_order_relaxed);
    return pinned > 0 ? pinned : HostProcessorCount();
}

void OSDeviceSetProcessorCount(int count)
{
    g_ProcessorCount.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

bool OSDeviceStorageBytes(int64_t& total, int64_t& free)
{
    constexpr int64_t kMB = 1024 * 1024;
    {
        DeviceSettings& settings = Settings();
        std::lock_guard<std::mutex> lock(settings.mutex);
        if (settings.storageTotalMB > 0)
        {
            total = settings.storageTotalMB * kMB;
            free = settings.storageFreeMB * kMB;
            return true;
        }
    }
    const int64_t standTotal = HostStandIn("ORVEX_HOST_STORAGE_TOTAL_MB");
    const int64_t standFree = HostStandIn("ORVEX_HOST_STORAGE_FREE_MB");
    if (standTotal <= 0 || standFree < 0)
        return false;
    total = standTotal * kMB;
    free = std::min(standFree, standTotal) * kMB;
    return true;
}

void OSDeviceSetStorageMB(int64_t totalMB, int64_t freeMB)
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.storageTotalMB = totalMB > 0 ? totalMB : 0;
    settings.storageFreeMB = totalMB > 0 ? std::clamp<int64_t>(freeMB, 0, totalMB) : 0;
}

std::string OSDeviceLocale()
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.locale;
}

void OSDeviceSetLocale(const std::string& identifier)
{
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.locale = identifier;
}

bool OSDeviceIsVersionText(const std::string& version)
{
    return !version.empty() && version.size() <= 16 && version.find_first_not_of("0123456789.") == std::string::npos;
}

bool OSDeviceIsModelText(const std::string& model)
{
    return !model.empty() && model.size() <= 32 &&
           model.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,") ==
               std::string::npos;
}

namespace
{
bool IsWhole(const OSNotificationValue& value, int64_t& out)
{
    if (value.kind == OSNotificationValue::kInt32 || value.kind == OSNotificationValue::kInt64)
    {
        out = value.integer;
        return true;
    }
    if (value.kind != OSNotificationValue::kDouble || value.real != std::floor(value.real) ||
        std::fabs(value.real) > 1e15)
        return false;
    out = int64_t(value.real);
    return true;
}

// One entry of a profile into its field; false with the reason.
bool ReadProfileEntry(const std::string& key, const OSNotificationValue& value, OSDeviceProfile& profile,
                      std::string& error)
{
    struct TextKey
    {
        const char* name;
        bool (*valid)(const std::string&);
        std::optional<std::string> OSDeviceProfile::*field;
    };
    static const TextKey kTexts[] = {
        {"systemVersion", &OSDeviceIsVersionText, &OSDeviceProfile::systemVersion},
        {"deviceModel", &OSDeviceIsModelText, &OSDeviceProfile::deviceModel},
        {"locale", &IsLocaleText, &OSDeviceProfile::locale},
    };
    for (const TextKey& text : kTexts)
    {
        if (key != text.name)
            continue;
        if (value.kind != OSNotificationValue::kString || !text.valid(value.text))
        {
            error = "\"" + key + "\" is not a valid text";
            return false;
        }
        profile.*text.field = value.text;
        return true;
    }
    struct NumberKey
    {
        const char* name;
        int64_t low;
        int64_t high;
    };
    static const NumberKey kNumbers[] = {
        {"systemMemoryMB", 1, 1 << 20},          {"processorCount", 1, 256},
        {"storageTotalMB", 1, int64_t(1) << 30}, {"storageFreeMB", 0, int64_t(1) << 30},
        {"utcOffsetMinutes", -720, 840},
    };
    for (const NumberKey& number : kNumbers)
    {
        if (key != number.name)
            continue;
        int64_t whole = 0;
        if (!IsWhole(value, whole) || whole < number.low || whole > number.high)
        {
            error = "\"" + key + "\" is not a whole number from " + std::to_string(number.low) + " to " +
                    std::to_string(number.high);
            return false;
        }
        if (key == "systemMemoryMB")
            profile.systemMemoryMB = int(whole);
        else if (key == "processorCount")
            profile.processorCount = int(whole);
        else if (key == "storageTotalMB")
            profile.storageTotalMB = whole;
        else if (key == "storageFreeMB")
            profile.storageFreeMB = whole;
        else
            profile.utcOffsetMinutes = int(whole);
        return true;
    }
    error = "unknown key \"" + key + "\"";
    return false;
}
} // namespace

bool OSDeviceParseProfile(const std::string& text, OSDeviceProfile& out, std::string& error)
{
    OSNotificationValue document;
    std::string why;
    if (!ParseNotificationPayload(text, document, why) || document.kind != OSNotificationValue::kDictionary)
    {
        error = "not a JSON object" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    OSDeviceProfile profile;
    for (size_t i = 0; i + 1 < document.elements.size(); i += 2)
    {
        if (!ReadProfileEntry(document.elements[i].text, document.elements[i + 1], profile, error))
            return false;
    }
    if (profile.storageTotalMB.has_value() != profile.storageFreeMB.has_value() ||
        (profile.storageTotalMB && *profile.storageFreeMB > *profile.storageTotalMB))
    {
        error = "\"storageTotalMB\" and \"storageFreeMB\" come together, free no more than total";
        return false;
    }
    out = profile;
    return true;
}

void OSDeviceApplyProfile(const OSDeviceProfile& profile)
{
    if (profile.systemVersion)
        OSDeviceSetSystemVersion(*profile.systemVersion);
    if (profile.deviceModel)
        OSDeviceSetModelIdentifier(*profile.deviceModel);
    if (profile.systemMemoryMB)
        OSDeviceSetPhysicalMemoryMB(*profile.systemMemoryMB);
    if (profile.processorCount)
        OSDeviceSetProcessorCount(*profile.processorCount);
    if (profile.storageTotalMB)
        OSDeviceSetStorageMB(*profile.storageTotalMB, *profile.storageFreeMB);
    if (profile.locale)
        OSDeviceSetLocale(*profile.locale);
    if (profile.utcOffsetMinutes)
        OSClockSetLocalOffsetMinutes(*profile.utcOffsetMinutes);
}

void OSDeviceResetProfile()
{
    OSDeviceSetSystemVersion("");
    OSDeviceSetModelIdentifier("");
    OSDeviceSetPhysicalMemoryMB(0);
    OSDeviceSetProcessorCount(0);
    OSDeviceSetStorageMB(0, 0);
    OSDeviceSetLocale("");
    OSClockUnpinLocalOffset();
}
