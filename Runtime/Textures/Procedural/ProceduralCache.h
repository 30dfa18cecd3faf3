#pragma once
// The disk cache of generated outputs: one folder per material content hash
// under the download cache's root, one "%u.cache" file per output (named by
// its package UID): width, height (uint16), the kit's two format bytes, the
// mip count (0 a full chain), a reserved byte, the payload size n (uint32),
// then n bytes of pixels. Files are outside input: one that does not match
// what the output must be is deleted and the output computed.
#include "Runtime/Textures/Procedural/ProceduralTypes.h"

#include <map>
#include <set>
#include <string>

constexpr size_t kProceduralCacheHeaderSize = 12;

// The folder name: the 16 hash bytes in decimal, one after another.
std::string ProceduralCacheFolderName(const uint8_t hash[16]);

// What an output's file must hold.
struct ProceduralCacheExpectation
{
    int width = 0;
    int height = 0;
    int internalFormat = 4;
    bool mipmaps = false;
};
ProceduralCacheExpectation ExpectedCacheOutput(const ProceduralMaterialData& copy, const ProceduralOutputRecord& output);

// The payload size of a cache header's output, or 0 when the header does not
// describe the expected output.
size_t ProceduralCachePayloadSize(const uint8_t header[kProceduralCacheHeaderSize],
                                  const ProceduralCacheExpectation& expected);

// The header of a cache file for a result of n payload bytes.
void WriteProceduralCacheHeader(const OutputResult& result, uint32_t n, uint8_t header[kProceduralCacheHeaderSize]);

// Reads one cache file's bytes into a result (pixels allocated); false for a
// file that is not exactly the expected output.
bool ReadProceduralCacheBytes(const uint8_t* data, size_t size, const ProceduralCacheExpectation& expected,
                              OutputResult& result);

// Fills `computed` (texture instance ID to result) and `read` (package UIDs)
// from the material's cache folder; true only when every output was read.
bool LoadProceduralOutputsFromCache(const ProceduralMaterialData& copy, std::map<int, OutputResult>& computed,
                                    std::set<uint32_t>& read);
// Writes the computed outputs not read from the cache; sets
// kProceduralSavedToCache on the copy once the folder holds files.
void SaveProceduralOutputsToCache(ProceduralMaterialData& copy, const std::map<int, OutputResult>& computed,
                                  const std::set<uint32_t>& read);
