#pragma once
// The scene's precomputed GI data: one small file per data key and kind,
// in a sub-folder named after the key's first byte. The readers turn a
// file into the object the GI kit takes; only the GI data store calls them.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstdint>
#include <string>

class FileAccessor;

// The source of a system's directionality atlas: a 16-byte head, then
// width x height texels of 4 bytes, in one kit allocation.
struct GINormalTexture
{
    std::int32_t width;
    std::int32_t height;
    std::uint8_t* texels;
};
static_assert(sizeof(GINormalTexture) == 16);

// One chart index per output texel; values are absent when width x height
// is not positive. Record and values live under the GI label.
struct GIChartMap
{
    std::int32_t* values;
    std::int32_t width;
    std::int32_t height;
};

// The key's sixteen bytes as 32 lower-case digits, in the sub-folder of the
// first two, with the extension: "0a/0a1b...ff.rsc.neo".
std::string MakeGIFileName(const Hash128& key, const std::string& extension);
// -1 gives "neo"; 0..5 "ref", "sse", "nil", "ps3", "nil", "neo"; others "nil".
const char* GetGIPlatformTag(int platformIndex);
// Opens directory/fileName for reading; under "archive:/" a missing file is
// looked for again in the folder two levels up joined with "Lightmaps".
// Logs "Failed opening GI file" unless quiet.
bool OpenGIFile(FileAccessor& accessor, const std::string& directory, const std::string& fileName, bool quiet);

// True when the object was read (out then holds it). Quiet: also true, with
// a null out, when the file opened but did not read. Every caller passes
// platform index -1 and quiet false.
bool ReadInputWorkspaceFile(GIKit::SystemInput*& out, const std::string& directory, const Hash128& key,
                            int platformIndex, bool quiet);
bool ReadVisibilityFile(void*& out, const std::string& directory, const Hash128& key, int platformIndex, bool quiet);
bool ReadAlbedoWorkspaceFile(GIKit::AlbedoMaterialData*& out, const std::string& directory, const Hash128& key,
                             int platformIndex, bool quiet);
bool ReadSystemCoreFile(GIKit::SystemCore*& out, const std::string& directory, const Hash128& key, int platformIndex,
                        bool quiet);
bool ReadNormalTextureFile(GINormalTexture*& out, const std::string& directory, const Hash128& key, int platformIndex,
                           bool quiet);
bool ReadChartMapFile(GIChartMap*& out, const std::string& directory, const Hash128& key, int platformIndex,
                      bool quiet);
bool ReadProbeSetCoreFile(GIKit::ProbeSetCore*& out, const std::string& directory, const Hash128& key,
                          int platformIndex, bool quiet);

// The parsers behind the readers, over any stream of streamLength bytes:
// null for content that does not read, with nothing left allocated.
void* ParseVisibility(GIKit::IStream& stream, std::uint64_t streamLength);
GINormalTexture* ParseNormalTexture(GIKit::IStream& stream, std::uint64_t streamLength);
GIChartMap* ParseChartMap(GIKit::IStream& stream, std::uint64_t streamLength);

// Null is ignored.
void ReleaseNormalTexture(GINormalTexture* texture);
void ReleaseChartMap(GIChartMap* chartMap);
