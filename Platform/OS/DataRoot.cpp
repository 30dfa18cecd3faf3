#include "Platform/OS/DataRoot.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace
{
std::mutex& DataRootMutex()
{
    static std::mutex m;
    return m;
}
std::string& OverrideRoot()
{
    static std::string s;
    return s;
}
std::string& AppName()
{
    static std::string s = "Quenmoor2";
    return s;
}

std::string StripTrailingSlashes(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}
} // namespace

const std::string& PlatformGetApplicationName()
{
    std::lock_guard<std::mutex> lock(DataRootMutex());
    return AppName();
}

void PlatformSetApplicationName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(DataRootMutex());
    AppName() = name;
}

std::string PlatformGetDataRoot()
{
    std::lock_guard<std::mutex> lock(DataRootMutex());
    if (!OverrideRoot().empty())
        return OverrideRoot();
    const char* explicitRoot = std::getenv("ORVEX_DATA_ROOT");
    if (explicitRoot && *explicitRoot)
        return StripTrailingSlashes(explicitRoot);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/')
        return StripTrailingSlashes(xdg) + "/orvex/" + AppName();
    const char* home = std::getenv("HOME");
    std::string base = (home && home[0] == '/') ? StripTrailingSlashes(home) : std::string("/tmp");
    return base + "/.local/share/orvex/" + AppName();
}

void PlatformSetDataRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(DataRootMutex());
    OverrideRoot() = path.empty() ? std::string() : StripTrailingSlashes(path);
}

bool PlatformEnsureDataRoot()
{
    const std::string root = PlatformGetDataRoot();
    if (root.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = root.find('/', pos + 1);
        partial = root.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
