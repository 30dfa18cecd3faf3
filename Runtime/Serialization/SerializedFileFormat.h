#pragma once
// The layout of a serialized file by format version: which metadata fields
// are present. The reader and the writer both take their layout from here,
// so they cannot disagree about a version.
#include <cstddef>
#include <cstdint>

constexpr int kSerializedFileNewestFormat = 15;
// Versions the project's writer produces (their header has the data offset).
constexpr int kSerializedFileOldestWrittenFormat = 9;
constexpr size_t kSerializedFileHeaderSize = 20;
// This platform's build target, as files for it record it.
constexpr int kSerializedFileBuildTarget = 9;
// The local ID and script reference of the built-in default resources'
// placeholder behaviour class (produced as class 218).
constexpr const char* kDefaultResourcesPath = "library/orvex default resources";
constexpr int64_t kDefaultResourcesScriptPathID = 12000;
// Opened with the built-in resources option: no version check, all hide
// flags set on every object.
constexpr uint32_t kOptionBuiltinResources = 0x1000000;
// Added to a file's options when it is opened.
constexpr uint32_t kOptionSerializedFile = 0x100;

// The running engine's version string, as a writer records it.
const char* GetEngineVersionString();

struct SerializedFileLayout
{
    bool versionString; // engine version of the writer
    bool buildTarget;
    bool typeTreeFlag;     // one byte before the stored-type count
    bool typeHashes;       // per stored type, 16 (or 32 for script keys) bytes
    bool skipAfterTypes;   // four uninterpreted bytes after the stored types
    bool wideLocalIDs;     // aligned 8-byte local IDs in objects and script references
    bool scriptIndex;      // objects carry a script index (else 2 skipped bytes)
    bool objectFlag;       // one byte at the end of each object entry
    bool scriptReferences; // the script-reference table
    bool externalLeadingString;
    bool externalGuidAndType;
    bool trailingString;
    bool blobTypeTrees; // else the recursive form
    bool metadataAtEnd; // below 9: metadata is the file's tail, no data offset
};

constexpr SerializedFileLayout GetSerializedFileLayout(int v)
{
    return SerializedFileLayout{
        v >= 7,  v >= 8, v >= 13, v >= 13, v >= 7 && v <= 13,  v >= 14, v >= 11, v >= 15,
        v >= 11, v >= 6, v >= 5,  v >= 5,  v >= 12 || v == 10, v < 9,
    };
}

// Size of one object entry after its local ID.
constexpr size_t ObjectEntryFieldsSize(const SerializedFileLayout& layout)
{
    return 16 + (layout.objectFlag ? 1 : 0);
}
