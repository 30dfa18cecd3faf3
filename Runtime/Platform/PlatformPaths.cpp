/*
 * Locates the bundle folder and the user's folders, and sets or clears the backup mark on a file.
 * The bundle is the override if one is set, otherwise the folder of the running executable; user
 * folders are created under the data root when asked for. Failures come back as an empty string or
 * false. A mutex guards the override, the one piece of changing state here.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/DataRoot.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

const char* const kExcludedFromBackupAttribute = "user.orvex.excluded-from-backup";

namespace
{
// Built on first use, so it is ready even for a caller that runs during static initialisation.
std::mutex& BundleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& BundleOverride()
{
    static std::string path;
    return path;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept, since stripping it would leave an empty path: "/app//" becomes "/app".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    std::string path(buffer, size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // An executable directly in the root keeps the slash: "/game" gives "/", "/opt/game/run" gives
    // "/opt/game".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string UserFolder(const char* relative)
{
    if (!PlatformEnsureDataRoot())
        return std::string();
    const std::string path = PlatformGetDataRoot() + "/" + relative;
    return CreateFolderWithParents(path, 0700) ? path : std::string();
}
} // namespace

std::string GetBundlePath()
{
    {
        std::lock_guard<std::mutex> lock(BundleMutex());
        if (!BundleOverride().empty())
            return BundleOverride();
    }
    return ExecutableFolder();
}

void SetBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(BundleMutex());
    BundleOverride() = path.empty() ? std::string() : WithoutTrailingSlashes(path);
}

std::string GetCachesPath()
{
    return UserFolder("Library/Caches");
}

std::string GetDocumentsPath()
{
    return UserFolder("Documents");
}

std::string GetLibraryPath()
{
    return UserFolder("Library");
}

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    if (exclude)
    {
        const unsigned char mark = 1;
        return ::setxattr(path, kExcludedFromBackupAttribute, &mark, 1, 0) == 0;
    }
    if (::removexattr(path, kExcludedFromBackupAttribute) == 0)
        return true;
    // Clearing a mark that is not there leaves the file as asked.
    return errno == ENODATA && ::access(path, F_OK) == 0;
}

bool CreateFolderWithParents(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    // Starts at 1 to skip a leading slash: "/a/b/c" creates "/a" and "/a/b" here, and the last
    // folder after the loop.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), mode_t(mode)) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.c_str(), mode_t(mode)) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported when a plain file has the name, so the final check decides.
    return IsFolder(path);
}
