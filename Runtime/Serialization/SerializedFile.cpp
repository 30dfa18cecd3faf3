#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// The metadata block: fixed-size fields stop at its end (a short block
// fails the file), strings end at a NUL or at the block end.
template <bool kSwap> struct MetadataCursor
{
    const uint8_t* begin;
    const uint8_t* cursor;
    const uint8_t* end;

    size_t Left() const { return size_t(end - cursor); }

    template <class T> bool Read(T& value)
    {
        if (Left() < sizeof(T))
            return false;
        std::memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if constexpr (kSwap)
            SwapEndianBytes(value);
        return true;
    }

    bool ReadWords(uint32_t (&words)[4])
    {
        for (uint32_t& word : words)
        {
            if (!Read(word))
                return false;
        }
        return true;
    }

    std::string ReadString()
    {
        if (Left() == 0)
            return std::string();
        const void* nul = std::memchr(cursor, 0, Left());
        const size_t length = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - cursor) : Left();
        std::string text(reinterpret_cast<const char*>(cursor), length);
        cursor += nul != nullptr ? length + 1 : length;
        return text;
    }

    // Counted from the block's first byte.
    bool Align()
    {
        const size_t padding = (4 - size_t(cursor - begin) % 4) % 4;
        if (Left() < padding)
            return false;
        cursor += padding;
        return true;
    }

    // A count read from the block is usable when that many records of at
    // least minimumBytes each fit in what is left.
    bool CountFits(int32_t count, size_t minimumBytes) const
    {
        return count >= 0 && uint64_t(count) * uint64_t(minimumBytes) <= uint64_t(Left());
    }
};

bool VersionCheckPasses(const std::string& stored)
{
    const size_t lineBreak = stored.find('\n');
    if (lineBreak != std::string::npos)
        return stored.compare(lineBreak + 1, std::string::npos, "2") == 0;
    return stored == GetEngineVersionString();
}
} // namespace

const char* GetEngineVersionString()
{
    return "2026.1.0o1";
}

SerializedFileView::SerializedFileView() : m_Objects(kMemSerialization), m_ScriptReferences(kMemSerialization) {}

SerializedFileView::~SerializedFileView() = default;

void SerializedFileView::ReleaseReference()
{
    if (m_References.fetch_sub(1) == 1)
        delete this;
}

int SerializedFileView::OpenForReading(const char* path, ResourceImageGroup* resourceImages, size_t blockSize, size_t,
                                       uint32_t options, size_t readOffset, int64_t endOffset)
{
    m_ReadOffset = readOffset;
    m_Reader.reset(new FileCacherRead(path, blockSize));
    m_ResourceImages = resourceImages;
    m_Options = options | kOptionSerializedFile;
    m_SwapOption = (options & OptionSwapBytes) != 0;
    return ReadHeaderAndMetadata(endOffset);
}

int SerializedFileView::OpenForReadingFromMemory(const void* data, size_t size, uint32_t options,
                                                 ResourceImageGroup* resourceImages)
{
    m_ReadOffset = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_MemoryBytes.set_label(kMemSerialization);
    m_MemoryBytes.assign(bytes, bytes + size);
    m_Reader.reset(new MemoryCacheReader(m_MemoryBytes));
    m_ResourceImages = resourceImages;
    m_Options = options | kOptionSerializedFile;
    m_SwapOption = (options & OptionSwapBytes) != 0;
    return ReadHeaderAndMetadata(-1);
}

bool SerializedFileView::ReadFileBytes(size_t position, void* out, size_t size)
{
    const size_t length = m_Reader->TotalLength();
    if (position > length || size > length - position || position + size > m_EndOffset)
        return false;
    if (size != 0)
        m_Reader->ReadUncached(out, position, size);
    return true;
}

int SerializedFileView::ReadHeaderAndMetadata(int64_t endOffset)
{
    m_EndOffset = endOffset < 0 ? m_Reader->TotalLength() : size_t(endOffset);
    if (m_EndOffset < kSerializedFileHeaderSize)
        return -1;
    uint8_t header[kSerializedFileHeaderSize];
    if (!ReadFileBytes(m_ReadOffset, header, sizeof(header)))
        return -1;
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t formatVersion = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || formatVersion == 1)
        return -1;
    if (formatVersion > uint32_t(kSerializedFileNewestFormat))
        return 1;
    const SerializedFileLayout layout = GetSerializedFileLayout(int(formatVersion));

    uint8_t endianness = 0;
    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    uint64_t dataLimit = 0;
    if (layout.metadataAtEnd)
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return -1;
        if (uint64_t(m_ReadOffset) + fileSize > m_EndOffset)
            return -1;
        metadataStart = uint64_t(m_ReadOffset) + (fileSize - metadataSize);
        if (!ReadFileBytes(size_t(metadataStart), &endianness, 1))
            return -1;
        metadataStart += 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataLimit = fileSize - metadataSize;
    }
    else
    {
        if (fileSize < dataOffset)
            return -1;
        if (uint64_t(m_ReadOffset) + fileSize > m_EndOffset)
            return -1;
        // The metadata lies inside the file; checked before it is allocated.
        if (uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return -1;
        endianness = header[16];
        metadataStart = uint64_t(m_ReadOffset) + kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataLimit = fileSize;
    }
    if (endianness > 1)
        return -1;

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    metadata.resize_uninitialized(size_t(metadataLength));
    if (!ReadFileBytes(size_t(metadataStart), metadata.data(), size_t(metadataLength)))
        return -1;
    if (!ParseMetadata(int(formatVersion), dataOffset, metadata.data(), metadata.size(), dataLimit, endianness == 1))
        return -1;
    if (formatVersion <= 10 && !ExtractScripts())
        return -1;
    PatchClassIDs();
    return 0;
}

bool SerializedFileView::ParseMetadata(int formatVersion, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                                       uint64_t dataLimit, bool bigEndian)
{
    m_FormatVersion = formatVersion;
    m_BigEndian = bigEndian;
    // The file's byte order against this machine's (little-endian).
    return bigEndian ? ParseMetadataInOrder<true>(formatVersion, dataOffset, metadata, length, dataLimit)
                     : ParseMetadataInOrder<false>(formatVersion, dataOffset, metadata, length, dataLimit);
}

template <bool kSwap>
bool SerializedFileView::ParseMetadataInOrder(int formatVersion, uint32_t dataOffset, const uint8_t* metadata,
                                              size_t length, uint64_t dataLimit)
{
    const SerializedFileLayout layout = GetSerializedFileLayout(formatVersion);
    MetadataCursor<kSwap> in{metadata, metadata, metadata + length};

    std::string engineVersion;
    if (layout.versionString)
        engineVersion = in.ReadString();
    if (layout.buildTarget)
    {
        if (!in.Read(m_BuildTarget))
            return false;
        if (m_BuildTarget != kSerializedFileBuildTarget)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "The file can not be loaded because it was created for another build target that is not "
                          "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                          "target platform that it is used by.\nFile's Build target is: %d\n",
                          m_BuildTarget);
            LogError(message);
            return false;
        }
    }

    const auto readTree = [&](TypeTree& tree)
    {
        if (layout.blobTypeTrees)
            return ReadTypeTreeBlob(tree, in.cursor, in.end, kSwap);
        return ReadTypeTreeRecursive(tree, in.cursor, in.end, formatVersion, kSwap);
    };

    int32_t typeCount = 0;
    if (layout.typeTreeFlag)
    {
        uint8_t flag = 0;
        if (!in.Read(flag) || !in.Read(typeCount))
            return false;
        // Only 0 and 1 mean anything; any other value would count as having
        // trees while none are read, skipping the checks that rely on them.
        if (flag > 1)
            return false;
        m_TypeTreeFlag = flag;
        if (!in.CountFits(typeCount, 20))
            return false;
        for (int32_t i = 0; i < typeCount; ++i)
        {
            int32_t key = 0;
            if (!in.Read(key))
                return false;
            SerializedStoredType& stored = m_StoredTypes[key];
            if (key < 0 && !in.ReadWords(stored.scriptIdentityHash))
                return false;
            if (!in.ReadWords(stored.typeHash))
                return false;
            if (m_TypeTreeFlag == 1)
            {
                std::unique_ptr<TypeTree> tree(new TypeTree(kMemTypeTree));
                if (!readTree(*tree))
                    return false;
                stored.tree = std::move(tree);
            }
        }
    }
    else
    {
        if (!in.Read(typeCount) || !in.CountFits(typeCount, 12))
            return false;
        m_TypeTreeFlag = typeCount > 0 ? 1 : 0;
        for (int32_t i = 0; i < typeCount; ++i)
        {
            int32_t key = 0;
            if (!in.Read(key))
                return false;
            std::unique_ptr<TypeTree> tree(new TypeTree(kMemTypeTree));
            if (!readTree(*tree))
                return false;
            m_StoredTypes[key].tree = std::move(tree);
        }
    }
    if (layout.skipAfterTypes)
    {
        uint32_t skipped;
        if (!in.Read(skipped))
            return false;
    }

    int32_t objectCount = 0;
    if (!in.Read(objectCount) || !in.CountFits(objectCount, layout.wideLocalIDs ? 24 : 20))
        return false;
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry{};
        if (layout.wideLocalIDs)
        {
            if (!in.Align() || !in.Read(entry.localID))
                return false;
        }
        else
        {
            int32_t narrow = 0;
            if (!in.Read(narrow))
                return false;
            entry.localID = narrow;
        }
        if (!in.Read(entry.dataStart) || !in.Read(entry.dataSize) || !in.Read(entry.typeID) || !in.Read(entry.classID))
            return false;
        if (layout.scriptIndex)
        {
            if (!in.Read(entry.scriptIndex))
                return false;
        }
        else
        {
            uint16_t skipped;
            if (!in.Read(skipped))
                return false;
            entry.scriptIndex = -1;
        }
        if (layout.objectFlag && !in.Read(entry.flags))
            return false;
        const uint64_t start = uint64_t(dataOffset) + entry.dataStart;
        if (start > 0xFFFFFFFFu || start + entry.dataSize > 0xFFFFFFFFu || start + entry.dataSize > dataLimit)
            return false;
        entry.dataStart = uint32_t(start);
        // Look-ups bisect the table, so it must be strictly ascending.
        if (!m_Objects.empty() && m_Objects.back().localID >= entry.localID)
            return false;
        m_Objects.push_back(entry);
    }

    if (!m_Objects.empty() && m_TypeTreeFlag == 0 && (m_Options & kOptionBuiltinResources) == 0 &&
        !VersionCheckPasses(engineVersion))
    {
        const char* source = m_Reader != nullptr ? m_Reader->SourceName() : "MemoryStream";
        ORVEX_LOG_ERROR(std::string("Invalid serialized file version. File: \"") + source + "\". Expected version: " +
                        GetEngineVersionString() + ". Actual version: " + engineVersion + ".");
        return false;
    }

    if (layout.scriptReferences)
    {
        int32_t scriptCount = 0;
        if (!in.Read(scriptCount) || !in.CountFits(scriptCount, layout.wideLocalIDs ? 12 : 8))
            return false;
        m_ScriptReferences.resize_initialized(size_t(scriptCount));
        for (SerializedScriptReference& script : m_ScriptReferences)
        {
            if (!in.Read(script.fileID))
                return false;
            if (layout.wideLocalIDs)
            {
                if (!in.Align() || !in.Read(script.pathID))
                    return false;
            }
            else
            {
                int32_t narrow = 0;
                if (!in.Read(narrow))
                    return false;
                script.pathID = narrow;
            }
        }
        // An index past the table would be read as a reference later.
        for (const SerializedObjectEntry& entry : m_Objects)
        {
            if (entry.scriptIndex < -1 || entry.scriptIndex >= scriptCount)
                return false;
        }
    }

    int32_t externalCount = 0;
    if (!in.Read(externalCount) || !in.CountFits(externalCount, layout.externalGuidAndType ? 20 : 1))
        return false;
    m_Externals.resize(size_t(externalCount));
    for (SerializedExternalReference& external : m_Externals)
    {
        if (layout.externalGuidAndType)
        {
            if (layout.externalLeadingString)
                (void)in.ReadString();
            if (!in.ReadWords(external.guid) || !in.Read(external.type))
                return false;
        }
        external.path = in.ReadString();
    }
    if (layout.trailingString)
        (void)in.ReadString();
    return true;
}

bool SerializedFileView::ExtractScripts()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.classID != kClassIDZelkorBehaviour)
            continue;
        const auto stored = m_StoredTypes.find(entry.typeID);
        if (stored == m_StoredTypes.end() || stored->second.tree == nullptr)
        {
            LogError("Script extraction failure");
            return false;
        }
        uint64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = stored->second.tree->Root().FirstChild(); !child.IsNull();
             child = child.NextSibling())
        {
            const TypeTreeNode& node = *child.GetNode();
            if (node.m_ByteSize < 0)
                break;
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            offset += uint64_t(node.m_ByteSize);
            if ((node.m_MetaFlag & MetaAlignAfter) != 0)
                offset = (offset + 3) & ~uint64_t(3);
        }
        uint32_t words[2];
        // The reference must lie inside the behaviour's own data.
        if (!found || offset + 8 > entry.dataSize ||
            !ReadFileBytes(m_ReadOffset + entry.dataStart + size_t(offset), words, 8))
        {
            LogError("Script extraction failure");
            return false;
        }
        if (m_BigEndian)
        {
            SwapEndianBytes(words[0]);
            SwapEndianBytes(words[1]);
        }
        SerializedScriptReference script;
        script.fileID = int32_t(words[0]);
        script.pathID = int64_t(int32_t(words[1]));
        size_t index = 0;
        while (index < m_ScriptReferences.size() &&
               (m_ScriptReferences[index].fileID != script.fileID || m_ScriptReferences[index].pathID != script.pathID))
            ++index;
        if (index == m_ScriptReferences.size())
        {
            if (index >= 0x7FFF)
            {
                LogError("Script extraction failure");
                return false;
            }
            m_ScriptReferences.push_back(script);
        }
        entry.scriptIndex = int16_t(index);
    }
    return true;
}

void SerializedFileView::PatchClassIDs()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.classID == kClassIDZelkorBehaviour)
        {
            if (entry.scriptIndex < 0 || size_t(entry.scriptIndex) >= m_ScriptReferences.size())
                continue;
            const SerializedScriptReference& script = m_ScriptReferences[size_t(entry.scriptIndex)];
            if (script.fileID <= 0 || size_t(script.fileID - 1) >= m_Externals.size())
                continue;
            const SerializedExternalReference& external = m_Externals[size_t(script.fileID - 1)];
            const bool defaultResources =
                external.path == kDefaultResourcesPath ||
                (external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0);
            if (defaultResources && script.pathID == kDefaultResourcesScriptPathID)
            {
                entry.classID = 218;
                entry.scriptIndex = -1;
            }
            continue;
        }
        switch (entry.classID)
        {
        case 245:
            entry.classID = 272;
            break;
        case 1012:
            entry.classID = 1011;
            break;
        case 241:
            entry.classID = 240;
            break;
        case 243:
            entry.classID = 273;
            break;
        default:
            break;
        }
    }
}

const SerializedObjectEntry* SerializedFileView::FindEntry(int64_t localID) const
{
    const SerializedObjectEntry* begin = m_Objects.begin();
    const SerializedObjectEntry* end = m_Objects.end();
    // Relaxed: the hint only picks where to look first; the entry is checked.
    const size_t hint = m_NextEntryHint.load(std::memory_order_relaxed);
    for (size_t i = hint; i < hint + 2 && i < m_Objects.size(); ++i)
    {
        if (begin[i].localID == localID)
        {
            if (i != hint)
                m_NextEntryHint.store(i, std::memory_order_relaxed);
            return &begin[i];
        }
    }
    const SerializedObjectEntry* found = std::lower_bound(
        begin, end, localID, [](const SerializedObjectEntry& entry, int64_t id) { return entry.localID < id; });
    if (found == end || found->localID != localID)
        return nullptr;
    m_NextEntryHint.store(size_t(found - begin), std::memory_order_relaxed);
    return found;
}

bool SerializedFileView::HasObject(int64_t localID) const
{
    return FindEntry(localID) != nullptr;
}

int SerializedFileView::ClassIDOfObject(int64_t localID) const
{
    const SerializedObjectEntry* entry = FindEntry(localID);
    return entry != nullptr ? entry->classID : 0;
}

SerializedProduceInfo SerializedFileView::ProduceInfoOfObject(int64_t localID) const
{
    SerializedProduceInfo info;
    const SerializedObjectEntry* entry = FindEntry(localID);
    if (entry == nullptr)
        return info;
    info.found = true;
    info.classID = entry->classID;
    if (entry->scriptIndex >= 0 && size_t(entry->scriptIndex) < m_ScriptReferences.size())
        info.script = m_ScriptReferences[size_t(entry->scriptIndex)];
    return info;
}

int64_t SerializedFileView::LastLocalID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localID;
}

void SerializedFileView::ListRegisteredLocalIDs(dynamic_array<int64_t>& out) const
{
    // Neighbouring entries mostly share a class: its record is looked up
    // once per run.
    int lastClassID = -1;
    bool lastProducible = false;
    out.reserve(out.size() + m_Objects.size());
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.classID != lastClassID)
        {
            const ClassRecord* record = Object::FindClassRecord(entry.classID);
            lastClassID = entry.classID;
            lastProducible = record != nullptr && record->factory != nullptr;
        }
        if (lastProducible)
            out.push_back(entry.localID);
    }
}

void SerializedFileView::TypeMatchesClass(SerializedStoredType& stored, const TypeTree& current)
{
    stored.comparison = stored.tree != nullptr && IsSameLayout(stored.tree->Root(), current.Root()) ? 0 : 1;
}

void SerializedFileView::AddExternalReference(const SerializedExternalReference& reference)
{
    m_Externals.push_back(reference);
}

void SerializedFileView::ReportSizeMismatch(const SerializedObjectEntry& entry, size_t consumed, Object& object)
{
    char message[1024];
    if (entry.classID == kClassIDZelkorBehaviour)
    {
        // Script classes are named once the script bridge can look them up.
        std::snprintf(message, sizeof(message),
                      "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but "
                      "expected %d bytes)\nDid you #ifdef ORVEX_EDITOR a section of your serialized properties in any "
                      "of your scripts?",
                      "script unknown or not yet loaded", int(consumed), int(entry.dataSize));
    }
    else
    {
        const char* name = Object::ClassIDToString(entry.classID);
        std::snprintf(message, sizeof(message),
                      "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                      name != nullptr ? name : "", int(consumed), int(entry.dataSize));
    }
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError, &object);
}

SerializedReadResult SerializedFileView::ReadObjectData(int64_t localID, bool loadingMode, bool persistent,
                                                        Object& object)
{
    SerializedReadResult result;
    const SerializedObjectEntry* entry = FindEntry(localID);
    if (entry == nullptr || m_Reader == nullptr)
        return result;
    // Neighbouring objects mostly share a stored type; map nodes never move.
    if (m_LastStoredType == nullptr || m_LastStoredTypeID != entry->typeID)
    {
        m_LastStoredType = &m_StoredTypes[entry->typeID];
        m_LastStoredTypeID = entry->typeID;
    }
    SerializedStoredType& stored = *m_LastStoredType;
    if (m_TypeTreeFlag != 0 && entry->typeID == object.GetClassID() && stored.comparison == -1)
    {
        TypeTree current(kMemTempAlloc);
        GenerateTypeTree(object, current, m_Options | 0x2000);
        TypeMatchesClass(stored, current);
    }
    object.SetIsPersistent(persistent);

    uint32_t options = m_Options | OptionFileReferences;
    if (m_BigEndian)
        options |= OptionSwapBytes;
    if (loadingMode)
        options |= OptionLoadingThread;
    const size_t position = m_ReadOffset + entry->dataStart;
    const size_t size = entry->dataSize;

    if (stored.tree != nullptr && stored.comparison != 0)
    {
        if (m_ConvertingRead == nullptr)
            m_ConvertingRead.reset(new TypeCheckedReadTransfer(options, object.GetMemoryLabel()));
        TypeCheckedReadTransfer& transfer = *m_ConvertingRead;
        transfer.SetupRead(stored.tree->Root(), position, size, options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        object.Reset();
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
        // Reading less than was stored is the point of converting.
        if (transfer.GetFurthestPosition() > position + size)
            ReportSizeMismatch(*entry, transfer.GetFurthestPosition() - position, object);
        result.converted = true;
    }
    else if (m_BigEndian)
    {
        SwappedStreamReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        object.VirtualTransfer(transfer);
        const size_t end = transfer.GetCachedReader().EndRead();
        if (end - position != size)
            ReportSizeMismatch(*entry, end - position, object);
    }
    else
    {
        StreamReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, position, size);
        transfer.GetCachedReader().SetResourceImageGroup(m_ResourceImages);
        object.VirtualTransfer(transfer);
        const size_t end = transfer.GetCachedReader().EndRead();
        if (end - position != size)
            ReportSizeMismatch(*entry, end - position, object);
    }
    result.storedTree = stored.tree.get();
    if ((m_Options & kOptionBuiltinResources) != 0)
        object.SetHideFlags(63);
    return result;
}
