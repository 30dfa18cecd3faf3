#include "Classes/ShellOptions.h"

#include "Platform/OS/PlayerClock.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    std::string text(path, size_t(length));
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

bool ParseCount(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > INT_MAX)
        return false;
    value = int(parsed);
    return true;
}

bool ParseSize(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr || cross == text || cross[1] == '\0')
        return false;
    const std::string first(text, size_t(cross - text));
    int w = 0, h = 0;
    if (first.find_first_not_of("0123456789") != std::string::npos ||
        std::string(cross + 1).find_first_not_of("0123456789") != std::string::npos || !ParseCount(first.c_str(), w) ||
        !ParseCount(cross + 1, h) || w == 0 || h == 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool ReadDeviceProfileFile(const char* path, OSDeviceProfile& profile)
{
    std::string text;
    FILE* file = std::fopen(path, "rb");
    if (file != nullptr)
    {
        char buffer[4096];
        size_t got = 0;
        // A profile is a few lines: anything past the limit is not one.
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() <= kDeviceProfileLimit)
            text.append(buffer, got);
        std::fclose(file);
    }
    std::string error;
    if (file == nullptr)
        error = std::strerror(errno);
    else if (text.size() > kDeviceProfileLimit)
        error = "longer than " + std::to_string(kDeviceProfileLimit) + " bytes";
    else if (OSDeviceParseProfile(text, profile, error))
        return true;
    std::fprintf(stderr, "orvex_player: device profile %s: %s\n", path, error.c_str());
    return false;
}

bool ParseHostAndPort(const char* text, std::string& host, int& port)
{
    const char* colon = std::strrchr(text, ':');
    if (colon == nullptr || colon == text)
        return false;
    const std::string address(text, size_t(colon - text));
    int parsedPort = 0;
    if (std::string(colon + 1).find_first_not_of("0123456789") != std::string::npos ||
        !ParseCount(colon + 1, parsedPort) || parsedPort < 1 || parsedPort > 65535)
        return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    host = address;
    port = parsedPort;
    return true;
}

namespace
{
bool IsRendererName(const char* text)
{
    return std::strcmp(text, "gles2") == 0 || std::strcmp(text, "gles3") == 0 || std::strcmp(text, "metal") == 0 ||
           std::strcmp(text, "null") == 0;
}

bool IsVersionText(const char* text)
{
    return OSDeviceIsVersionText(text);
}

bool IsModelText(const char* text)
{
    return OSDeviceIsModelText(text);
}

bool ParseStartTime(const char* text, std::optional<int64_t>& out)
{
    int64_t seconds = 0;
    if (!OSClockParseInstant(text, seconds))
        return false;
    out = seconds;
    return true;
}

bool ReadProfileOption(const char* path, std::optional<OSDeviceProfile>& out)
{
    OSDeviceProfile profile;
    if (!ReadDeviceProfileFile(path, profile))
        return false;
    out = profile;
    return true;
}
} // namespace

bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& options)
{
    options.bundleFolder = ExecutableFolder();
    options.dataFolder = options.bundleFolder + "/Data";
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--frames") == 0 && hasValue && ParseCount(argv[i + 1], options.frames))
            ++i;
        else if (std::strcmp(argv[i], "--data") == 0 && hasValue)
            options.dataFolder = argv[++i];
        else if (std::strcmp(argv[i], "--audio-out") == 0 && hasValue && argv[i + 1][0] != '\0')
            options.audioOut = argv[++i];
        else if (std::strcmp(argv[i], "--steps") == 0)
            options.printSteps = true;
        else if (std::strcmp(argv[i], "--renderer") == 0 && hasValue && IsRendererName(argv[i + 1]))
            options.renderer = argv[++i];
        else if (std::strcmp(argv[i], "--capture") == 0 && hasValue && argv[i + 1][0] != '\0')
            options.captureFolder = argv[++i];
        else if (std::strcmp(argv[i], "--size") == 0 && hasValue &&
                 ParseSize(argv[i + 1], options.display.width, options.display.height))
            ++i;
        else if (std::strcmp(argv[i], "--render-size") == 0 && hasValue &&
                 ParseSize(argv[i + 1], options.renderWidth, options.renderHeight))
            ++i;
        else if (std::strcmp(argv[i], "--window") == 0)
            options.display.window = true;
        else if (std::strcmp(argv[i], "--replay") == 0 && hasValue && argv[i + 1][0] != '\0')
            options.replayFile = argv[++i];
        else if (std::strcmp(argv[i], "--system-version") == 0 && hasValue && IsVersionText(argv[i + 1]))
            options.systemVersion = argv[++i];
        else if (std::strcmp(argv[i], "--device-model") == 0 && hasValue && IsModelText(argv[i + 1]))
            options.deviceModel = argv[++i];
        else if (std::strcmp(argv[i], "--net-server") == 0 && hasValue &&
                 std::string(argv[i + 1]).find_first_not_of("0123456789") == std::string::npos &&
                 ParseCount(argv[i + 1], options.netServerPort) && options.netServerPort <= 65535)
            ++i;
        else if (std::strcmp(argv[i], "--net-connect") == 0 && hasValue &&
                 ParseHostAndPort(argv[i + 1], options.netConnectHost, options.netConnectPort))
            ++i;
        else if (std::strcmp(argv[i], "--launch-options") == 0 && hasValue && argv[i + 1][0] != '\0')
            options.launchOptionsFile = argv[++i];
        else if (std::strcmp(argv[i], "--device-profile") == 0 && hasValue &&
                 ReadProfileOption(argv[i + 1], options.deviceProfile))
            ++i;
        else if (std::strcmp(argv[i], "--start-time") == 0 && hasValue &&
                 ParseStartTime(argv[i + 1], options.startTime))
            ++i;
        else if (std::strcmp(argv[i], "--web-bytes-per-frame") == 0 && hasValue &&
                 ParseCount(argv[i + 1], options.webBytesPerFrame))
            ++i;
        else if (std::strcmp(argv[i], "--help") == 0)
            options.help = true;
        else
            return false;
    }
    // The Data folder's own replay (the sample's taps and typing) unless
    // another was given.
    if (options.replayFile.empty())
    {
        const std::string own = options.dataFolder + "/replay.txt";
        if (FILE* file = std::fopen(own.c_str(), "rb"))
        {
            std::fclose(file);
            options.replayFile = own;
        }
    }
    // One peer is a server or a client, not both.
    return options.netServerPort < 0 || options.netConnectHost.empty();
}

namespace
{
void WriteShellUsage(FILE* to)
{
    std::fprintf(to, "usage: orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps] "
                     "[--renderer gles2|gles3|metal|null] [--capture DIR] [--size WxH] [--window] [--replay FILE] "
                     "[--system-version V] [--device-model M] [--net-server PORT] [--net-connect HOST:PORT] "
                     "[--render-size WxH] [--launch-options FILE] [--device-profile FILE] "
                     "[--start-time YYYY-MM-DDTHH:MM:SSZ] [--web-bytes-per-frame N] [--help]\n");
}
} // namespace

int PrintShellUsage()
{
    WriteShellUsage(stderr);
    return 2;
}

int PrintShellHelp()
{
    WriteShellUsage(stdout);
    return 0;
}

ShellOptions& GetShellOptions()
{
    static ShellOptions options;
    return options;
}
