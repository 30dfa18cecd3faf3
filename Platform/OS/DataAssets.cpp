#include "Platform/OS/DataAssets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace
{
// Read by the file system's callers on any thread.
std::mutex s_FolderLock;
std::string s_Folder;
} // namespace

void DataAsset::SetFolder(const std::string& assetsFolder)
{
    std::lock_guard<std::mutex> lock(s_FolderLock);
    s_Folder = assetsFolder;
}

std::string DataAsset::GetFolder(const std::string& bundleFolder)
{
    {
        std::lock_guard<std::mutex> lock(s_FolderLock);
        if (!s_Folder.empty())
            return s_Folder;
    }
    return bundleFolder + "/" + kFolderName;
}

bool DataAsset::IsValidName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        return false;
    return name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::shared_ptr<const DataAsset> DataAsset::Load(const std::string& bundleFolder, const std::string& name)
{
    if (!IsValidName(name))
        return nullptr;
    const std::string path = GetFolder(bundleFolder) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return nullptr;
    }
    auto asset = std::make_shared<DataAsset>();
    asset->m_Name = name;
    asset->m_Bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < asset->m_Bytes.size())
    {
        const ssize_t n = read(fd, asset->m_Bytes.data() + done, asset->m_Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    // A file that shrank while read keeps what was there.
    asset->m_Bytes.resize(done);
    return asset;
}
