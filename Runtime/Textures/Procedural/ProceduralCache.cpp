/*
 * Stores the computed textures of procedural materials on disk and brings them back, one file per
 * output in a folder named after the material's hash. A file is a small header followed by the
 * pixels of the mip chain. Loading works out from the material what each output must look like,
 * accepts a file when length and header agree, and removes it otherwise. It records the outputs it
 * read in a set; saving takes that set, skips those outputs, writes the others and registers the
 * folder with the current cache.
 */
#include "Runtime/Textures/Procedural/ProceduralCache.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Loading and saving both ask this first, so a material with another behaviour neither reads nor
// writes files.
bool UsesCache(const ProceduralMaterialData& copy)
{
    return copy.loadingBehavior == 4 || copy.loadingBehavior == 5;
}

std::string FileName(uint32_t packageUID)
{
    // UID 42 gives "42.cache"; ListFiles recognises files by this ending.
    return std::to_string(packageUID) + ".cache";
}

// A folder that cannot be opened gives an empty set, which loading treats as a miss.
std::set<std::string> ListFiles(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // The size test also guards the subtraction and refuses a bare ".cache" with nothing
        // before the ending.
        const bool cacheFile = name.size() > 6 && name.compare(name.size() - 6, 6, ".cache") == 0;
        if (!cacheFile)
            continue;
        // The entry's type saves a stat where the file system reports it.
        if (entry->d_type == DT_REG)
        {
            names.insert(name);
            continue;
        }
        struct stat info;
        if (entry->d_type == DT_UNKNOWN && stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.insert(name);
    }
    closedir(dir);
    return names;
}

// The payload a file for the expected output must hold: both mip counts a
// header may give for a full chain describe the same bytes.
size_t ExpectedPayload(const ProceduralCacheExpectation& expected)
{
    // A result of 0 means no file can match, and ReadCacheFile gives up on it before opening
    // anything.
    const TextureFormat format = TextureFormat(expected.internalFormat);
    if (!IsValidTextureFormat(format) || expected.width <= 0 || expected.height <= 0)
        return 0;
    const int mips = expected.mipmaps ? CalculateMipMapCount3D(expected.width, expected.height, 1) : 1;
    return CalculateMipMapChainSize(expected.width, expected.height, format, mips);
}

// The length check first (the expected output fixes it), then header and
// pixels in one read straight into the result; the header is checked after.
bool ReadCacheFile(const std::string& path, const ProceduralCacheExpectation& expected, OutputResult& result)
{
    const size_t payload = ExpectedPayload(expected);
    if (payload == 0)
        return false;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info;
    uint8_t header[kProceduralCacheHeaderSize];
    uint8_t* pixels = nullptr;
    // The length must match exactly, so a truncated or overlong file is refused before pixel
    // memory is allocated.
    bool ok = fstat(file, &info) == 0 && uint64_t(info.st_size) == uint64_t(payload) + kProceduralCacheHeaderSize;
    if (ok)
        ok = (pixels = static_cast<uint8_t*>(ProceduralSystem::OnMalloc(payload, 16))) != nullptr;
    if (ok)
    {
        iovec parts[2] = {{header, kProceduralCacheHeaderSize}, {pixels, payload}};
        // Counts header and pixel bytes together, so one number tells where to resume in either
        // part.
        size_t done = 0;
        const size_t total = payload + kProceduralCacheHeaderSize;
        while (ok && done < total)
        {
            // A short read continues where it stopped.
            iovec rest[2];
            int count = 0;
            size_t skip = done;
            // Rebuilds the list of what is left. If done is the header size plus 100, the header
            // is skipped, skip falls to 100, and one part remains that starts at pixel byte 100.
            for (const iovec& part : parts)
            {
                if (skip >= part.iov_len)
                {
                    skip -= part.iov_len;
                    continue;
                }
                rest[count++] = {static_cast<uint8_t*>(part.iov_base) + skip, part.iov_len - skip};
                skip = 0;
            }
            const ssize_t got = readv(file, rest, count);
            // An interrupted call has read nothing; ok stays true and the same request is
            // repeated.
            if (got < 0 && errno == EINTR)
                continue;
            // 0 means the file ended early, for instance because it shrank after fstat. It has to
            // count as failure, or the loop would not end.
            ok = got > 0;
            if (ok)
                done += size_t(got);
        }
        // The header is looked at only once everything has arrived; before that its bytes may be
        // uninitialised.
        ok = ok && ProceduralCachePayloadSize(header, expected) == payload;
    }
    close(file);
    // Failures after the open meet here, with the file closed and result still untouched.
    if (!ok)
    {
        ProceduralSystem::OnFree(pixels);
        return false;
    }
    // From here the result owns the pixels, and FreeOutputResult gives them back.
    result.pixels = pixels;
    result.size = payload;
    result.width = uint16_t(header[0] | (header[1] << 8));
    result.height = uint16_t(header[2] | (header[3] << 8));
    result.format[0] = header[4];
    result.format[1] = header[5];
    result.mipCount = header[6];
    return true;
}

bool WriteFile(const std::string& path, const uint8_t header[kProceduralCacheHeaderSize], const uint8_t* pixels,
               size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(header, 1, kProceduralCacheHeaderSize, file) == kProceduralCacheHeaderSize &&
              std::fwrite(pixels, 1, size, file) == size;
    // fclose stands first so that it runs even after a failed write, and buffered data that cannot
    // be flushed counts as a failure too.
    ok = std::fclose(file) == 0 && ok;
    // A partial file must not stay behind under a valid cache name.
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

int FullChain(int width, int height)
{
    return CalculateMipMapCount3D(width, height, 1);
}

std::vector<std::string> Names(const std::set<std::string>& files)
{
    return std::vector<std::string>(files.begin(), files.end());
}
} // namespace

std::string ProceduralCacheFolderName(const uint8_t hash[16])
{
    std::string name;
    // The bytes are written as decimal numbers run together: 7, 0, 255 start the name with
    // "70255".
    for (int i = 0; i < 16; ++i)
        name += std::to_string(unsigned(hash[i]));
    return name;
}

ProceduralCacheExpectation ExpectedCacheOutput(const ProceduralMaterialData& copy, const ProceduralOutputRecord& output)
{
    ProceduralCacheExpectation expected;
    // Without an "$outputsize" input the output is expected to be 256 x 256, since 1 << 8 is 256.
    int widthLog2 = 8, heightLog2 = 8;
    for (const ProceduralInput& input : copy.inputs)
        if (input.name == "$outputsize")
        {
            // The input holds base-2 logarithms: 10 and 9 mean 1024 x 512. Clamping keeps the
            // shifts below within range.
            widthLog2 = std::clamp(int(input.value.scalar[0]), 0, ProceduralKit::kMaxOutputSizeLog2);
            heightLog2 = std::clamp(int(input.value.scalar[1]), 0, ProceduralKit::kMaxOutputSizeLog2);
        }
    expected.width = 1 << widthLog2;
    expected.height = 1 << heightLog2;
    expected.internalFormat = output.internalFormat;
    expected.mipmaps = output.mipmaps != 0;
    return expected;
}

// Gives the payload size the header stands for, or 0 when anything in it disagrees with the
// expected output.
size_t ProceduralCachePayloadSize(const uint8_t header[kProceduralCacheHeaderSize],
                                  const ProceduralCacheExpectation& expected)
{
    // Sides are stored low byte first: bytes 0 and 1 of the header give 0 + (1 << 8) = 256.
    const int width = header[0] | (header[1] << 8);
    const int height = header[2] | (header[3] << 8);
    const int mips = header[6];
    uint32_t size = 0;
    // Copied rather than read through a cast pointer, as the header need not be aligned for a
    // 32-bit read.
    std::memcpy(&size, header + 8, 4);
    if (width != expected.width || height != expected.height || width == 0 || height == 0)
        return 0;
    const int full = FullChain(width, height);
    // With mipmaps, a count of 0 also means the full chain: 256 x 256 accepts 0 or 9. Without them
    // exactly 1 is accepted.
    if (expected.mipmaps ? (mips != 0 && mips != full) : mips != 1)
        return 0;
    const TextureFormat format = TextureFormat(expected.internalFormat);
    if (!IsValidTextureFormat(format))
        return 0;
    // For 256 x 256 in RGBA32, 9 levels add up to 349524 bytes, and the size stored in the header
    // must equal that.
    const size_t must = CalculateMipMapChainSize(width, height, format, mips == 0 ? full : mips);
    return size == must ? must : 0;
}

void WriteProceduralCacheHeader(const OutputResult& result, uint32_t n, uint8_t header[kProceduralCacheHeaderSize])
{
    // The layout has to stay in step with the readers: sides in bytes 0 to 3, format in 4 and 5,
    // mip count in 6, payload size n in 8 to 11.
    const uint8_t bytes[kProceduralCacheHeaderSize] = {uint8_t(result.width), uint8_t(result.width >> 8),
                                                       uint8_t(result.height), uint8_t(result.height >> 8),
                                                       result.format[0], result.format[1], result.mipCount, 0,
                                                       uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    std::memcpy(header, bytes, kProceduralCacheHeaderSize);
}

bool ReadProceduralCacheBytes(const uint8_t* data, size_t size, const ProceduralCacheExpectation& expected,
                              OutputResult& result)
{
    // Data shorter than a header would also make the unsigned subtraction below wrap around.
    if (data == nullptr || size < kProceduralCacheHeaderSize)
        return false;
    const size_t payload = ProceduralCachePayloadSize(data, expected);
    if (payload == 0 || size - kProceduralCacheHeaderSize != payload)
        return false;
    // The result gets its own copy, so the caller's buffer need not outlive it.
    uint8_t* pixels = static_cast<uint8_t*>(ProceduralSystem::OnMalloc(payload, 16));
    if (pixels == nullptr)
        return false;
    std::memcpy(pixels, data + kProceduralCacheHeaderSize, payload);
    result.pixels = pixels;
    result.size = payload;
    result.width = uint16_t(data[0] | (data[1] << 8));
    result.height = uint16_t(data[2] | (data[3] << 8));
    result.format[0] = data[4];
    result.format[1] = data[5];
    result.mipCount = data[6];
    return true;
}

// Returns true when every output with a texture was read. On false, computed may still hold some
// of them, and read tells which.
bool LoadProceduralOutputsFromCache(const ProceduralMaterialData& copy, std::map<int, OutputResult>& computed,
                                    std::set<uint32_t>& read)
{
    if (!UsesCache(copy) || (copy.flags & kProceduralBypassCache))
        return false;
    DownloadCache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetCachePath(ProceduralCacheFolderName(copy.hash), false);
    std::set<std::string> files = ListFiles(folder);
    if (files.empty())
        return false;
    bool all = true;
    for (const ProceduralOutputRecord& output : copy.outputs)
    {
        // Outputs without a texture do not count as missing.
        if (output.textureID == 0)
            continue;
        const std::string name = FileName(output.PackageUID());
        OutputResult result;
        if (files.count(name) && ReadCacheFile(folder + "/" + name, ExpectedCacheOutput(copy, output), result))
        {
            // An earlier result for this texture is freed first, or overwriting the entry would
            // lose its pixels.
            FreeOutputResult(computed[output.textureID]);
            computed[output.textureID] = result;
            read.insert(output.PackageUID());
            continue;
        }
        all = false;
        // erase returns 1 when the file was listed but refused, so it is deleted from disk as
        // well; a file that was absent needs nothing.
        if (files.erase(name))
            std::remove((folder + "/" + name).c_str());
    }
    if (files.empty())
    {
        DeleteFolderTree(folder);
        return false;
    }
    // Written after the removals, so it lists the names that remain.
    cache.WriteInfoFile(folder, Names(files));
    cache.TouchEntry(folder, int64_t(std::time(nullptr)));
    return all;
}

void SaveProceduralOutputsToCache(ProceduralMaterialData& copy, const std::map<int, OutputResult>& computed,
                                  const std::set<uint32_t>& read)
{
    // The saved flag makes a second save of the same copy return at once.
    if (!UsesCache(copy) || (copy.flags & (kProceduralSavedToCache | kProceduralBypassCache)))
        return;
    DownloadCache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetCachePath(ProceduralCacheFolderName(copy.hash), true);
    if (folder.empty())
        return;
    std::set<std::string> files = ListFiles(folder);
    uint64_t bytes = 0;
    for (const ProceduralOutputRecord& output : copy.outputs)
    {
        auto found = computed.find(output.textureID);
        // Outputs in read came from the cache itself, so writing them again would gain nothing.
        if (output.textureID == 0 || found == computed.end() || read.count(output.PackageUID()))
            continue;
        const OutputResult& result = found->second;
        const std::string name = FileName(output.PackageUID());
        const std::string path = folder + "/" + name;
        // In these two upload states an existing file is kept; in others it is written anew.
        if (files.count(name) && (output.uploadState == 3 || output.uploadState == 4))
            continue;
        const TextureFormat format = TextureFormat(output.internalFormat);
        const int mips = result.mipCount == 0 ? FullChain(result.width, result.height) : result.mipCount;
        // n is what the format demands, and it must equal the size held and fit the header's four
        // bytes. FreeSpace is asked last, so room is made just for results that pass.
        const size_t n = IsValidTextureFormat(format) && result.width > 0 && result.height > 0
                             ? CalculateMipMapChainSize(result.width, result.height, format, mips)
                             : 0;
        // A result of another size than its format says is not stored.
        if (n == 0 || n != result.size || n > 0xFFFFFFFFu || !cache.FreeSpace(n + kProceduralCacheHeaderSize))
            continue;
        uint8_t header[kProceduralCacheHeaderSize];
        WriteProceduralCacheHeader(result, uint32_t(n), header);
        // A failed write takes the name out of the set, so the info file does not list it.
        if (WriteFile(path, header, result.pixels, n))
        {
            SetExcludedFromBackup(path.c_str(), true);
            files.insert(name);
            // Counts what this call wrote, headers included; files kept from before add nothing.
            bytes += n + kProceduralCacheHeaderSize;
        }
        else
            files.erase(name);
    }
    // Returning here leaves the saved flag unset, so a later save can try again.
    if (files.empty())
    {
        DeleteFolderTree(folder);
        return;
    }
    cache.WriteInfoFile(folder, Names(files));
    cache.AddCachedFolder(folder, bytes);
    // Set once the folder is registered, even if some outputs were skipped above.
    copy.flags |= kProceduralSavedToCache;
}
