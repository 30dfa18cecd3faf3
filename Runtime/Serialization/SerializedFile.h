#pragma once
// A serialized file as the engine sees it: its header checked, its metadata
// parsed into tables (stored types, objects, script and external
// references), and its objects read in place through the transfer kind the
// stored layout calls for. The engine never writes whole files; objects are
// written only into memory buffers (ObjectBuffers.h).
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

class CacheReaderBase;
class Object;
class TypeCheckedReadTransfer;
struct ResourceImageGroup;

struct SerializedStoredType
{
    uint32_t scriptIdentityHash[4] = {};
    uint32_t typeHash[4] = {};
    std::unique_ptr<TypeTree> tree;
    // -1 not compared yet, 0 equal to the class's tree (read directly),
    // 1 different (read with conversion).
    int comparison = -1;
};

struct SerializedObjectEntry
{
    int64_t localID;
    // Counted from the start of the serialized file (data offset added).
    uint32_t dataStart;
    uint32_t dataSize;
    int32_t typeID;
    int16_t classID;
    int16_t scriptIndex;
    uint8_t flags;
};

struct SerializedScriptReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

struct SerializedExternalReference
{
    std::string path;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

struct SerializedProduceInfo
{
    bool found = false;
    int classID = 0;
    SerializedScriptReference script{-1, 0};
    MemoryLabel label = kMemBaseObject;
};

struct SerializedReadResult
{
    const TypeTree* storedTree = nullptr;
    bool converted = false;
};

class SerializedFileView
{
public:
    SerializedFileView();
    ~SerializedFileView();
    SerializedFileView(const SerializedFileView&) = delete;
    SerializedFileView& operator=(const SerializedFileView&) = delete;

    // 0 success, 1 format newer than supported, -1 any other failure. An
    // end offset of -1 is the file's length.
    int OpenForReading(const char* path, ResourceImageGroup* resourceImages, size_t blockSize, size_t blockCount,
                       uint32_t options, size_t readOffset, int64_t endOffset);
    // The same over a copy of bytes in memory (source name "MemoryStream").
    int OpenForReadingFromMemory(const void* data, size_t size, uint32_t options,
                                 ResourceImageGroup* resourceImages = nullptr);

    void AddReference() { m_References.fetch_add(1); }
    // Deletes the file when the last reference goes.
    void ReleaseReference();

    bool HasObject(int64_t localID) const;
    int ClassIDOfObject(int64_t localID) const;
    SerializedProduceInfo ProduceInfoOfObject(int64_t localID) const;
    int64_t LastLocalID() const;
    // Entries whose class is registered with a factory, in table order.
    void ListRegisteredLocalIDs(dynamic_array<int64_t>& out) const;
    void TypeMatchesClass(SerializedStoredType& stored, const TypeTree& current);

    // Parses the metadata block (the byte after the header for format 9
    // and later); dataLimit is where object data must end.
    bool ParseMetadata(int formatVersion, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                       uint64_t dataLimit, bool bigEndian);
    // Reads the object's fields in place; the object exists with the
    // table's class. Nothing is read for a local ID not in the table.
    SerializedReadResult ReadObjectData(int64_t localID, bool loadingMode, bool persistent, Object& object);
    void AddExternalReference(const SerializedExternalReference& reference);

    int GetFormatVersion() const { return m_FormatVersion; }
    bool IsBigEndian() const { return m_BigEndian; }
    int GetTypeTreeFlag() const { return m_TypeTreeFlag; }
    int GetBuildTarget() const { return m_BuildTarget; }
    uint32_t GetOptions() const { return m_Options; }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    const std::map<int32_t, SerializedStoredType>& GetStoredTypes() const { return m_StoredTypes; }
    const dynamic_array<SerializedScriptReference>& GetScriptReferences() const { return m_ScriptReferences; }
    // Blocks that never move entries once added.
    const std::deque<SerializedExternalReference>& GetExternalReferences() const { return m_Externals; }
    CacheReaderBase* GetCacheReader() const { return m_Reader.get(); }

private:
    int ReadHeaderAndMetadata(int64_t endOffset);
    bool ExtractScripts();
    void PatchClassIDs();
    const SerializedObjectEntry* FindEntry(int64_t localID) const;
    bool ReadFileBytes(size_t position, void* out, size_t size);
    void ReportSizeMismatch(const SerializedObjectEntry& entry, size_t consumed, Object& object);
    template <bool kSwap>
    bool ParseMetadataInOrder(int formatVersion, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                              uint64_t dataLimit);

    std::atomic<int> m_References{1};
    size_t m_ReadOffset = 0;
    size_t m_EndOffset = 0;
    std::unique_ptr<CacheReaderBase> m_Reader;
    dynamic_array<uint8_t> m_MemoryBytes;
    ResourceImageGroup* m_ResourceImages = nullptr;
    uint32_t m_Options = 0;
    bool m_SwapOption = false;
    bool m_BigEndian = false;
    int m_FormatVersion = 0;
    int m_TypeTreeFlag = 0;
    int m_BuildTarget = -2;
    std::map<int32_t, SerializedStoredType> m_StoredTypes;
    // The stored type the last object read used.
    SerializedStoredType* m_LastStoredType = nullptr;
    int32_t m_LastStoredTypeID = 0;
    dynamic_array<SerializedObjectEntry> m_Objects;
    // The last entry found: whole-file loads ask for each entry twice and
    // then for the next one, so the search mostly ends there.
    mutable std::atomic<size_t> m_NextEntryHint{0};
    dynamic_array<SerializedScriptReference> m_ScriptReferences;
    std::deque<SerializedExternalReference> m_Externals;
    // Kept between objects: its stacks are allocated once per file.
    std::unique_ptr<TypeCheckedReadTransfer> m_ConvertingRead;
};
