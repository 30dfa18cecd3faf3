/*
 * Answers questions about the device, the main display's size and a few engine switches. Device
 * facts form a chain: the model string gives a generation code, and the code gives the dots per
 * inch, each link kept in one process-wide cache under one mutex. The table functions and the
 * target resolution arithmetic touch no shared state, so they can be called with any input. The
 * display size is asked for anew on every call, and the gyroscope flag and the size source are
 * atomics outside the cache.
 */
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/Device.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Strings are kept once found; the lock makes a first call from a second
// thread safe, which the callers do not promise.
struct DeviceInfoCache
{
    std::mutex mutex;
    std::string systemName, systemVersion, model, vendorIdentifier, hashId;
    // The starting values of these two fields also mean "not found yet", so an unknown device is
    // looked up again on every call.
    int generation = kDeviceGenerationUnknown;
    float dpi = -1.0f;
};

DeviceInfoCache& Cache()
{
    static DeviceInfoCache cache;
    return cache;
}

// Runs compute with the cache's mutex held. The mutex is not recursive, so compute must not call
// another getter that uses this cache. The returned reference outlives the lock because the cache
// is static and a filled string is not written again until ResetDeviceInfoForTests.
template <typename Compute> const std::string& Kept(std::string DeviceInfoCache::*field, Compute compute)
{
    DeviceInfoCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    std::string& value = cache.*field;
    if (value.empty())
        value = compute();
    return value;
}

// The number after the comma of a model identifier ("iPad4,7" gives 7), -1
// without one.
int NumberAfterComma(const std::string& model)
{
    const size_t comma = model.find(',');
    if (comma == std::string::npos || comma + 1 >= model.size() ||
        !std::isdigit(static_cast<unsigned char>(model[comma + 1])))
        return -1;
    long number = 0;
    for (size_t i = comma + 1; i < model.size() && std::isdigit(static_cast<unsigned char>(model[i])); ++i)
    {
        number = number * 10 + (model[i] - '0');
        // Stopping here bounds the result at 10000009, so a long run of digits overflows neither
        // long nor int.
        if (number > 1000000)
            break;
    }
    return int(number);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so "iPad" does not match "iPad2,".
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::atomic<bool> s_GyroscopeUsed{true};
std::atomic<MainDisplaySizeSource> s_MainDisplaySizeSource{nullptr};
} // namespace

const std::string& GetSystemName()
{
    return Kept(&DeviceInfoCache::systemName, [] { return OSDeviceSystemName(); });
}

const std::string& GetSystemVersion()
{
    return Kept(&DeviceInfoCache::systemVersion, [] { return OSDeviceSystemVersion(); });
}

const std::string& GetDeviceModel()
{
    return Kept(&DeviceInfoCache::model, [] { return OSDeviceModelIdentifier(); });
}

const std::string& GetVendorIdentifier()
{
    return Kept(&DeviceInfoCache::vendorIdentifier,
                []
                {
                    const std::string& digits = GetDeviceIdentifier();
                    // An identifier of another length gives an empty string, which Kept does not
                    // treat as an answer, so the next call tries again.
                    if (digits.size() != 32)
                        return std::string();
                    std::string text;
                    for (size_t i = 0; i < digits.size(); ++i)
                    {
                        // A dash goes in before digits 8, 12, 16 and 20 counted from zero, turning
                        // 32 digits into 36 characters.
                        if (i == 8 || i == 12 || i == 16 || i == 20)
                            text += '-';
                        text += char(std::toupper(static_cast<unsigned char>(digits[i])));
                    }
                    return text;
                });
}

const std::string& GetMacAddressHashId()
{
    // No hardware address is read on any version: the identifier is the
    // random one made for this install.
    return Kept(&DeviceInfoCache::hashId, [] { return GetDeviceIdentifier(); });
}

int DeviceGenerationFromModel(const std::string& model)
{
    // n is -1 when no digit follows the comma, so a bare "iPad4," passes the n < 4 test and gives
    // 19.
    const int n = NumberAfterComma(model);
    if (model == "iPhone2,1")
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return n <= 2 ? 13 : 17;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (StartsWith(model, "iPhone8,1"))
        return 25;
    if (StartsWith(model, "iPhone8,2"))
        return 26;
    if (model == "iPod4,1")
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPad2,"))
        return n <= 4 ? 10 : 15;
    if (StartsWith(model, "iPad3,"))
        return n <= 3 ? 12 : 16;
    if (StartsWith(model, "iPad4,"))
        return n < 4 ? 19 : (n <= 6 ? 20 : 23);
    if (StartsWith(model, "iPad5,") && n >= 3)
        return 24;
    if (StartsWith(model, "iPad6,") && (n == 7 || n == 8))
        return 27;
    if (StartsWith(model, "iPad6,") && (n == 3 || n == 4))
        return 28;
    // The family tests must stay below the exact ones, or "iPhone8,1" would give 10001 instead of
    // 25. Models the table lacks end here: "iPad5,1" fails n >= 3 and gives 10002.
    if (StartsWith(model, "iPhone"))
        return kDeviceGenerationUnknownIPhone;
    if (StartsWith(model, "iPad"))
        return kDeviceGenerationUnknownIPad;
    if (StartsWith(model, "iPod"))
        return kDeviceGenerationUnknownIPod;
    return kDeviceGenerationUnknown;
}

int GetDeviceGeneration()
{
    DeviceInfoCache& cache = Cache();
    {
        // The lock is dropped before GetDeviceModel, which takes the same mutex through Kept;
        // holding it across that call would deadlock. Two threads may both work out the code, and
        // the later store wins.
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.generation != kDeviceGenerationUnknown)
            return cache.generation;
    }
    const int generation = DeviceGenerationFromModel(GetDeviceModel());
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.generation = generation;
    return generation;
}

float DeviceDPIFromGeneration(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case kDeviceGenerationUnknownIPhone:
    case kDeviceGenerationUnknownIPod:
        return 326.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case kDeviceGenerationUnknownIPad:
        return 264.0f;
    case 10:
        return 132.0f;
    case 22:
    case 26:
        return 401.0f;
    // Code 0 ends here; every other code DeviceGenerationFromModel returns has a case above.
    default:
        return -1.0f;
    }
}

float GetDeviceDPI()
{
    DeviceInfoCache& cache = Cache();
    {
        // Released before GetDeviceGeneration for the same reason as there. The comparison with
        // -1.0f is exact because that value is only ever assigned, not computed.
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.dpi != -1.0f)
            return cache.dpi;
    }
    const float dpi = DeviceDPIFromGeneration(GetDeviceGeneration());
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.dpi = dpi;
    return dpi;
}

void TargetResolutionFor(int setting, int generation, int screenWidth, int screenHeight, int& width, int& height)
{
    // Settings without a case below keep 0 x 0, the native size.
    width = 0;
    height = 0;
    switch (setting)
    {
    case 3:
    {
        // The casts drop fractions: 750 x 1334 at 0.75 gives 562 x 1000, and 640 x 960 with
        // generation 8 gives 384 x 576.
        const float scale = generation == 8 ? 0.6f : 0.75f;
        width = int(float(screenWidth) * scale);
        height = int(float(screenHeight) * scale);
        break;
    }
    case 4:
        // Other generations keep 0 x 0 under this setting.
        if (generation == 8)
        {
            width = int(float(screenWidth) * 0.8f);
            height = int(float(screenHeight) * 0.8f);
        }
        break;
    case 5:
        width = 320;
        height = 480;
        break;
    case 6:
        width = 640;
        height = 960;
        break;
    case 7:
        width = 768;
        height = 1024;
        break;
    default:
        break;
    }
}

void SetMainDisplaySizeSource(MainDisplaySizeSource source)
{
    s_MainDisplaySizeSource.store(source);
}

void GetMainDisplaySize(int& width, int& height)
{
    width = 0;
    height = 0;
    // Loaded once, so a source replaced by another thread cannot turn null between the test and
    // the call. An installed source that fails gives 0 x 0 and does not fall back to the GLES
    // size.
    if (const MainDisplaySizeSource source = s_MainDisplaySizeSource.load())
    {
        if (!source(width, height))
            width = height = 0;
        return;
    }
    width = GLESPlatform::GetDisplayWidth();
    height = GLESPlatform::GetDisplayHeight();
    // One missing dimension clears both, so callers never see a half-valid size from this path.
    if (width <= 0 || height <= 0)
        width = height = 0;
}

const char* const* GetFallbackFontNameList()
{
    // Readers stop at the null entry, so a new name has to go before it.
    static const char* const kNames[] = {
        "Hiragino Kaku Gothic ProN",
        "Heiti TC",
        "Heiti SC",
        "AppleSDGothic Neo",
        ".Sukhumvit Set UI",
        "AppleGothic",
        "Noto Sans Yi",
        "Helvetica",
        ".LastResort",
        nullptr,
    };
    return kNames;
}

void SetGyroscopeEnabledFlag()
{
    // Stores false; only ResetGyroscopeUsedFlagForTests makes it true again.
    s_GyroscopeUsed.store(false);
}

bool GetGyroscopeUsedFlag()
{
    return s_GyroscopeUsed.load();
}

void ResetGyroscopeUsedFlagForTests()
{
    s_GyroscopeUsed.store(true);
}

void AdsEngineInit(const char*, bool) {}

bool AdsEngineShow(const char*, const char*, const char*)
{
    return false;
}

bool AdsEngineCanShowAds(const char*)
{
    return false;
}

void AdsEngineSetLogLevel(int) {}

void AdsEngineSetCampaignDataURL(const char*) {}

// Strings are cleared in place, so references handed out earlier stay valid but read empty until
// the next lookup. No other thread may be reading one meanwhile, since readers hold no lock. The
// gyroscope flag and the display size source are left as they are.
void ResetDeviceInfoForTests()
{
    DeviceInfoCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.systemName.clear();
    cache.systemVersion.clear();
    cache.model.clear();
    cache.vendorIdentifier.clear();
    cache.hashId.clear();
    cache.generation = kDeviceGenerationUnknown;
    cache.dpi = -1.0f;
}
