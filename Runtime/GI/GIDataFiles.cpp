/*
 * Turns a data key and a file kind into a path, opens the file and parses it into a heap object
 * that the caller then owns. The Read functions differ only in tag, platform suffix and parser;
 * ReadGIFile takes each through MakeGIFileName, OpenGIFile, a GIDataStream and the parser. Three
 * kinds are parsed here, checking stored sizes against the bytes left before allocating; the other
 * four go to the kit's readers along with the file length. Visibility data and normal textures
 * come from the kit's allocator, chart maps from the GI memory label, so each needs its matching
 * release.
 */
#include "Runtime/GI/GIDataFiles.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GI/GIDataStream.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstdio>

namespace
{
// Open for reading, with the retry flag and the sequential hint.
constexpr int kGIFileOpenFlags = 3;

// The format must take exactly one string. A message over 1199 characters is cut by snprintf
// instead of running past the buffer.
void LogGIFileError(const char* format, const std::string& fileName)
{
    char message[1200];
    std::snprintf(message, sizeof(message), format, fileName.c_str());
    LogMessage(message, 0, "", 0, kLogModeError);
}

bool HasArchivePrefix(const std::string& directory)
{
    // A directory shorter than nine characters, even an empty one, compares unequal here without
    // reading out of range.
    return directory.compare(0, 9, "archive:/") == 0;
}

std::string JoinResolved(const std::string& directory, const std::string& fileName)
{
    std::string path = AppendPathName(directory, fileName);
    // Only a relative directory sends the joined path through ResolvePath; under an absolute one
    // the path is used as joined.
    if (!GetFileSystem().IsAbsolutePath(directory.c_str()))
        path = GetFileSystem().ResolvePath(path.c_str());
    return path;
}

// The shared frame of every reader: name, open, parse, report.
template <class Object, class Parse>
bool ReadGIFile(Object*& out, const std::string& directory, const Hash128& key, const char* tag, bool platformSuffix,
                int platformIndex, bool quiet, Parse parse)
{
    // Cleared first, so a file that cannot be opened leaves the caller with null and not an old
    // pointer.
    out = nullptr;
    // Tag "rsc" with a suffix and index -1 gives "rsc.neo". Without a suffix the tag stands alone
    // and platformIndex has no effect on the name.
    const std::string extension =
        platformSuffix ? AppendPathNameExtension(tag, GetGIPlatformTag(platformIndex)) : std::string(tag);
    const std::string fileName = MakeGIFileName(key, extension);
    FileAccessor accessor;
    if (!OpenGIFile(accessor, directory, fileName, quiet))
        return false;
    GIDataStream stream(accessor);
    // The stream reads through a reference to the accessor, so parsing has to be over before
    // Close.
    out = parse(stream, accessor.GetLength());
    accessor.Close();
    if (out == nullptr && !quiet)
    {
        LogGIFileError("Failed reading from: '%s'.\n", fileName);
        return false;
    }
    return true;
}

// Room for count elements of elementSize bytes in what is left of the
// stream, before anything is allocated for them.
bool FitsInStream(const GIKit::IStream& stream, std::uint64_t streamLength, std::uint64_t count,
                  std::uint64_t elementSize)
{
    const std::uint64_t at = stream.Tell();
    // The position test comes first so that the subtraction cannot wrap, and dividing avoids the
    // overflow that count * elementSize could have. With 100 bytes, position 8 and 4-byte
    // elements, 92 / 4 = 23 elements fit and 24 are refused. elementSize must not be zero.
    return at <= streamLength && count <= (streamLength - at) / elementSize;
}
} // namespace

std::string MakeGIFileName(const Hash128& key, const std::string& extension)
{
    // Every reader gets its name from here, so a change to this layout moves the files of all
    // kinds at once.
    const std::string digits = Hash128ToString(key);
    return AppendPathNameExtension(AppendPathName(digits.substr(0, 2), digits), extension);
}

const char* GetGIPlatformTag(int platformIndex)
{
    static const char* const kTags[6] = {"ref", "sse", "nil", "ps3", "nil", "neo"};
    // Answered before the range test below, which would turn -1 into "nil".
    if (platformIndex == -1)
        return "neo";
    return platformIndex >= 0 && platformIndex <= 5 ? kTags[platformIndex] : "nil";
}

bool OpenGIFile(FileAccessor& accessor, const std::string& directory, const std::string& fileName, bool quiet)
{
    // Tested before JoinResolved, which needs the file system. This exit logs nothing, even when
    // quiet is false.
    if (GetFileSystemPointer() == nullptr)
        return false;
    if (accessor.Open(JoinResolved(directory, fileName).c_str(), kFileRead, kGIFileOpenFlags))
        return true;
    if (HasArchivePrefix(directory))
    {
        // For "archive:/Data/Scenes/GI" the second try is in "archive:/Data/Lightmaps". fileName
        // is unchanged, so the key's sub-folder is expected there too.
        const std::string lightmaps =
            AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(directory)), "Lightmaps");
        if (accessor.Open(JoinResolved(lightmaps, fileName).c_str(), kFileRead, kGIFileOpenFlags))
            return true;
    }
    if (!quiet)
        LogGIFileError("Failed opening GI file: '%s'.\n", fileName);
    return false;
}

// The content is a 4-byte length followed by that many bytes. The result is the bare bytes: the
// length is checked here but not handed back.
void* ParseVisibility(GIKit::IStream& stream, std::uint64_t streamLength)
{
    std::int32_t length = 0;
    if (stream.Read(&length, 4, 1) != 1 || length < 0 || !FitsInStream(stream, streamLength, std::uint64_t(length), 1))
        return nullptr;
    void* data = GIKIT_ALLOC(std::size_t(length), 16, "VisibilityData");
    if (data == nullptr)
        return nullptr;
    if (length > 0)
        stream.Read(data, 1, std::size_t(length));
    // The result of the read above is not looked at; a short read shows up in the stream's state
    // instead, and the block is freed before returning null.
    if (!stream.IsOk())
    {
        GIKit::AlignedFree(data);
        return nullptr;
    }
    return data;
}

GINormalTexture* ParseNormalTexture(GIKit::IStream& stream, std::uint64_t streamLength)
{
    std::int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    // Negative sides are no texture; the texels must be there to be read.
    if (width < 0 || height < 0)
        return nullptr;
    // Two non-negative 32-bit sides multiply to less than 2^62, so neither this product nor the
    // later texels * 4 can wrap 64 bits.
    const std::uint64_t texels = std::uint64_t(width) * std::uint64_t(height);
    if (!FitsInStream(stream, streamLength, texels, 4))
        return nullptr;
    // Head and texels share one block: 4 x 2 texels take 16 + 32 = 48 bytes. A zero side gives a
    // valid texture with the head alone.
    void* memory = GIKIT_ALLOC(std::size_t(texels * 4 + sizeof(GINormalTexture)), 16, "NormalTexture");
    if (memory == nullptr)
        return nullptr;
    GINormalTexture* texture = static_cast<GINormalTexture*>(memory);
    texture->width = width;
    texture->height = height;
    // Points into the same block, so it must never be freed by itself. The 16-byte head keeps the
    // texels on the block's 16-byte alignment.
    texture->texels = static_cast<std::uint8_t*>(memory) + sizeof(GINormalTexture);
    if (texels != 0 && stream.Read(texture->texels, 4, std::size_t(texels)) != texels)
    {
        GIKit::AlignedFree(memory);
        return nullptr;
    }
    return texture;
}

GIChartMap* ParseChartMap(GIKit::IStream& stream, std::uint64_t streamLength)
{
    std::int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    // Widened before multiplying, since 65536 x 65536 would not fit 32 bits. One negative side,
    // such as -1 x 5, gives a count of -5: the record is still returned, with null values and the
    // sides as read.
    const std::int64_t count = std::int64_t(width) * std::int64_t(height);
    // Two negative sides make a positive count of nothing real.
    if (count > 0 && (width < 0 || !FitsInStream(stream, streamLength, std::uint64_t(count), 4)))
        return nullptr;
    GIChartMap* chartMap = static_cast<GIChartMap*>(ORVEX_MALLOC_ALIGNED(kMemGI, sizeof(GIChartMap), 16));
    if (chartMap == nullptr)
        return nullptr;
    // Set before anything can fail, so that ReleaseChartMap below finds either null or the block
    // allocated for the values.
    chartMap->values = nullptr;
    chartMap->width = width;
    chartMap->height = height;
    if (count > 0)
    {
        chartMap->values =
            static_cast<std::int32_t*>(ORVEX_MALLOC_ALIGNED(kMemGI, std::size_t(count) * 4, 16));
        if (chartMap->values == nullptr || stream.Read(chartMap->values, 4, std::size_t(count)) != std::size_t(count))
        {
            ReleaseChartMap(chartMap);
            return nullptr;
        }
    }
    return chartMap;
}

void ReleaseNormalTexture(GINormalTexture* texture)
{
    GIKit::AlignedFree(texture);
}

void ReleaseChartMap(GIChartMap* chartMap)
{
    if (chartMap == nullptr)
        return;
    // The values go first, because their pointer is read from the record.
    ORVEX_FREE(kMemGI, chartMap->values);
    ORVEX_FREE(kMemGI, chartMap);
}

bool ReadInputWorkspaceFile(GIKit::SystemInput*& out, const std::string& directory, const Hash128& key,
                            int platformIndex, bool quiet)
{
    // The kit's reader gets the file length as well as the stream, as do the other kit formats
    // below.
    return ReadGIFile(out, directory, key, "iws", true, platformIndex, quiet,
                      [](GIKit::IStream& s, std::uint64_t length)
                      { return GIKit::ReadSystemInput(s, GIKit::kSystemInputLoadMask, length); });
}

bool ReadVisibilityFile(void*& out, const std::string& directory, const Hash128& key, int platformIndex, bool quiet)
{
    return ReadGIFile(out, directory, key, "vis", false, platformIndex, quiet, &ParseVisibility);
}

bool ReadAlbedoWorkspaceFile(GIKit::AlbedoMaterialData*& out, const std::string& directory, const Hash128& key,
                             int platformIndex, bool quiet)
{
    return ReadGIFile(out, directory, key, "taw", false, platformIndex, quiet,
                      [](GIKit::IStream& s, std::uint64_t length)
                      { return GIKit::ReadAlbedoMaterialData(s, GIKit::kAlbedoMaterialLoadMask, length); });
}

bool ReadSystemCoreFile(GIKit::SystemCore*& out, const std::string& directory, const Hash128& key, int platformIndex,
                        bool quiet)
{
    return ReadGIFile(out, directory, key, "rsc", true, platformIndex, quiet,
                      [](GIKit::IStream& s, std::uint64_t length)
                      { return GIKit::ReadSystemCore(s, GIKit::kSystemCoreLoadMask, length); });
}

bool ReadNormalTextureFile(GINormalTexture*& out, const std::string& directory, const Hash128& key, int platformIndex,
                           bool quiet)
{
    return ReadGIFile(out, directory, key, "rnt", false, platformIndex, quiet, &ParseNormalTexture);
}

bool ReadChartMapFile(GIChartMap*& out, const std::string& directory, const Hash128& key, int platformIndex,
                      bool quiet)
{
    return ReadGIFile(out, directory, key, "ecm", false, platformIndex, quiet, &ParseChartMap);
}

bool ReadProbeSetCoreFile(GIKit::ProbeSetCore*& out, const std::string& directory, const Hash128& key,
                          int platformIndex, bool quiet)
{
    return ReadGIFile(out, directory, key, "rpc", true, platformIndex, quiet,
                      [](GIKit::IStream& s, std::uint64_t length)
                      { return GIKit::ReadProbeSetCore(s, GIKit::kProbeSetCoreLoadMask, length); });
}
