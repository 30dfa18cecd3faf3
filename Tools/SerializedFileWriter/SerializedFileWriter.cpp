/*
 * Collects objects, script references and externals and lays them out as one serialized file:
 * header, metadata, then aligned object data. The Add methods only record, or register a reference
 * with the persistent manager; Write does the work and fills in the positions that GetEntryOffset
 * and GetDataStart return. For a big-endian file the metadata is swapped as it is written, while
 * object data is written first and then swapped by walking its type tree. The free functions at
 * the end make the type trees and hashes that Write can store, and list the instance IDs an object
 * refers to.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace
{
// Object data starts at multiples of this from the data offset, which is
// itself a multiple of 16.
constexpr uint32_t kObjectAlignment = 8;
constexpr uint32_t kDataOffsetAlignment = 16;
// Behaviours bound to a script (the script runtime's class).
constexpr int kClassIDScriptBehaviour = 114;

// Metadata bytes in the file's order; alignment counts from the block start.
class MetadataWriter
{
public:
    MetadataWriter(dynamic_array<uint8_t, 1>& out, bool swap) : m_Out(out), m_Swap(swap) {}

    // T decides how many bytes go out, hence the casts at the calls: Put(int16_t(x)) adds two
    // bytes, Put(int32_t(x)) four. The value is a copy, so swapping it leaves the caller's
    // variable alone.
    template <class T> void Put(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Out.push_back(bytes[i]);
    }
    void PutString(const std::string& text)
    {
        // Characters are single bytes and need no swapping; the closing NUL is what marks the end,
        // as no length is stored.
        for (char c : text)
            m_Out.push_back(uint8_t(c));
        m_Out.push_back(0);
    }
    void Align()
    {
        // A block of 13 bytes grows to 16, one of 16 stays as it is.
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }

private:
    dynamic_array<uint8_t, 1>& m_Out;
    bool m_Swap;
};

// The header's numbers are big-endian whatever the bigEndian setting, so they do not go through
// MetadataWriter.
void PutBigEndian32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// Moves position over the data of one node, reversing numbers in place: an array, a single value,
// or a group of children taken in order. The tree must describe exactly the layout of the data,
// since each position follows from the widths before it. Returns false when a field would pass the
// end, with the earlier fields already reversed.
bool SwapNode(TypeTreeIterator node, uint8_t* data, size_t size, size_t& position)
{
    const TypeTreeNode& stored = *node.GetNode();
    TypeTreeIterator child = node.FirstChild();
    if (stored.m_IsArray != 0)
    {
        if (position + 4 > size)
            return false;
        uint32_t count;
        // The count is copied out before its bytes are reversed, because the loop below needs it
        // in the machine's own order.
        std::memcpy(&count, data + position, 4);
        std::reverse(data + position, data + position + 4);
        position += 4;
        // The first child stands for the count just read; the element's type is the sibling after
        // it.
        TypeTreeIterator element = child.IsNull() ? child : child.NextSibling();
        if (!element.IsNull())
        {
            const TypeTreeNode& elementNode = *element.GetNode();
            // Elements of one byte have nothing to reverse, so the whole run is skipped in one
            // step. Comparing with size - position avoids a sum that could overflow.
            if (element.FirstChild().IsNull() && elementNode.m_ByteSize == 1)
            {
                if (count > size - position)
                    return false;
                position += count;
            }
            else
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    if (!SwapNode(element, data, size, position))
                        return false;
                }
            }
        }
    }
    else if (child.IsNull())
    {
        // A negative byte size counts as no width.
        const size_t width = size_t(std::max(stored.m_ByteSize, 0));
        if (position + width > size)
            return false;
        // Single bytes and values of other widths are stepped over unchanged.
        if (width == 2 || width == 4 || width == 8)
            std::reverse(data + position, data + position + width);
        position += width;
    }
    else
    {
        for (; !child.IsNull(); child = child.NextSibling())
        {
            if (!SwapNode(child, data, size, position))
                return false;
        }
    }
    // Padding counts from the start of the object's data: position 13 moves to 16. This step may
    // pass the end of the data.
    if ((stored.m_MetaFlag & MetaAlignAfter) != 0)
        position = (position + 3) & ~size_t(3);
    return true;
}
} // namespace

bool SwapStreamDataBytes(const TypeTree& tree, uint8_t* data, size_t size)
{
    size_t position = 0;
    // The second test catches padding that ran past the end after the last field. Bytes left over
    // behind the tree's last field are accepted.
    return SwapNode(tree.Root(), data, size, position) && position <= size;
}

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterSettings& settings) : m_Settings(settings) {}

// Keeps a pointer to the object, which must therefore live until Write is done. Refuses local ID
// 0, an ID already taken and an object already added. scriptIndex is a number from
// AddScriptReference, or negative for none.
bool SerializedFileWriter::AddObject(Object& object, int64_t localID, int scriptIndex)
{
    if (localID == 0 || m_LocalIDs.count(localID) != 0 || m_Added.count(&object) != 0)
        return false;
    m_LocalIDs.insert(localID);
    m_Added.insert(&object);
    m_Objects.push_back(Entry{&object, localID, scriptIndex, 0, 0});
    return true;
}

// The default identity means none: Write then stores the script's behaviours under their class,
// not under a type of their own.
int SerializedFileWriter::AddScriptReference(const SerializedScriptReference& script)
{
    return AddScriptReference(script, Hash128());
}

// Both lists grow together, so the returned index, counted from 0, is valid in either.
int SerializedFileWriter::AddScriptReference(const SerializedScriptReference& script, const Hash128& identity)
{
    m_Scripts.push_back(script);
    m_ScriptIdentities.push_back(identity);
    return int(m_Scripts.size() - 1);
}

// Counted from the start of the file. The answer is 0 for an unknown ID, and also before Write has
// reached the object table.
uint32_t SerializedFileWriter::GetEntryOffset(int64_t localID) const
{
    for (const Entry& entry : m_Objects)
    {
        if (entry.localID == localID)
            return entry.entryOffset;
    }
    return 0;
}

// The number returned counts from 1, as file ID 0 means the file being written: the first external
// gets 1.
int SerializedFileWriter::AddExternal(const SerializedExternalReference& external)
{
    m_Externals.push_back(external);
    return int(m_Externals.size());
}

// Makes references to the instance ID come out as the given file and path ID. It has to be called
// before Write, which resolves references while it serializes the objects; without a persistent
// manager it does nothing.
void SerializedFileWriter::AddExternalObject(int instanceID, int fileID, int64_t pathID)
{
    FileAndPathID reference;
    reference.fileID = fileID;
    reference.pathID = pathID;
    if (PersistentManager* manager = GetPersistentManager())
        manager->SetFileReference(instanceID, reference);
}

uint32_t SerializedFileWriter::GetDataStart(int64_t localID) const
{
    for (const Entry& entry : m_Objects)
    {
        if (entry.localID == localID)
            return entry.dataStart;
    }
    return 0;
}

// Each refusal comes before out is cleared, so a failed call leaves out as it was. The sorting of
// m_Objects and the references given to the persistent manager remain even then.
bool SerializedFileWriter::Write(dynamic_array<uint8_t>& out)
{
    const int version = m_Settings.formatVersion;
    if (version < kSerializedFileOldestWrittenFormat || version > kSerializedFileNewestFormat)
        return false;
    const SerializedFileLayout layout = GetSerializedFileLayout(version);
    const bool swap = m_Settings.bigEndian;
    // Fixes the order for the rest of the method: objectData and starts are matched to m_Objects
    // by index alone.
    std::sort(m_Objects.begin(), m_Objects.end(), [](const Entry& a, const Entry& b) { return a.localID < b.localID; });
    if (!layout.wideLocalIDs)
    {
        for (const Entry& entry : m_Objects)
        {
            // An ID must survive the trip through 32 bits: 3000000000 would come back as
            // -1294967296 and is refused.
            if (entry.localID != int64_t(int32_t(entry.localID)))
                return false;
        }
    }

    // References inside this file travel as (0, local ID); the persistent
    // manager's stand-in table answers them while writing, and afterwards
    // a file read back in this process resolves them to these objects.
    for (const Entry& entry : m_Objects)
    {
        // All objects are registered before the first is serialized, since an object may refer to
        // one that comes later.
        FileAndPathID reference;
        reference.fileID = 0;
        reference.pathID = entry.localID;
        if (PersistentManager* manager = GetPersistentManager())
            manager->SetFileReference(entry.object->GetInstanceID(), reference);
    }

    // The objects' data and one type tree per class, or per script for
    // behaviours stored under their script's type.
    const uint32_t writeOptions = kOptionSerializedFile | OptionFileReferences;
    const SerializedTypeHashes* hashes = m_Settings.typeHashes;
    auto typeKey = [&](const Entry& entry)
    {
        // A behaviour gets its own type when hashes are given and its script has an identity. The
        // key is then -1 - index, so script 0 gives -1 and script 2 gives -3, which cannot meet a
        // positive class ID.
        const bool ownType = hashes != nullptr && entry.object->GetClassID() == kClassIDScriptBehaviour &&
                             entry.scriptIndex >= 0 && size_t(entry.scriptIndex) < m_ScriptIdentities.size() &&
                             m_ScriptIdentities[size_t(entry.scriptIndex)] != Hash128();
        return ownType ? -1 - entry.scriptIndex : entry.object->GetClassID();
    };
    // The map's order is the order of the type table: keys -3, -1, 1 and 114 are stored in that
    // sequence, script types first.
    std::map<int, std::unique_ptr<TypeTree>> trees;
    std::vector<dynamic_array<uint8_t>> objectData;
    objectData.reserve(m_Objects.size());
    for (const Entry& entry : m_Objects)
    {
        std::unique_ptr<TypeTree>& tree = trees[typeKey(entry)];
        if (tree == nullptr)
        {
            // The first object with a key supplies the tree for all others with it. Trees are made
            // even when they are not stored, because swapping walks them and the type table lists
            // their keys.
            tree.reset(new TypeTree(kMemTypeTree));
            GenerateStoredTypeTree(*entry.object, *tree);
        }
        objectData.emplace_back(kMemSerialization);
        WriteObjectToBuffer(*entry.object, objectData.back(), writeOptions);
        if (swap && !SwapStreamDataBytes(*tree, objectData.back().data(), objectData.back().size()))
            return false;
    }

    // Data starts, relative to the data offset.
    std::vector<uint32_t> starts;
    uint64_t dataLength = 0;
    for (const dynamic_array<uint8_t>& data : objectData)
    {
        // Rounds up to the alignment: after a first object of 13 bytes the second starts at 16.
        // The sum is kept in 64 bits, so the file size check further down sees an overflow that
        // the 32-bit starts would hide.
        dataLength = (dataLength + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;
        starts.push_back(uint32_t(dataLength));
        dataLength += data.size();
    }

    dynamic_array<uint8_t, 1> metadata(kMemSerialization);
    MetadataWriter meta(metadata, swap);
    std::string engineVersion = m_Settings.engineVersion;
    if (engineVersion.empty())
        engineVersion = m_Settings.typeTrees ? GetEngineVersionString() : std::string(GetEngineVersionString()) + "\n2";
    if (layout.versionString)
        meta.PutString(engineVersion);
    if (layout.buildTarget)
        meta.Put(int32_t(m_Settings.buildTarget));
    if (layout.typeTreeFlag)
    {
        meta.Put(uint8_t(m_Settings.typeTrees ? 1 : 0));
        meta.Put(int32_t(trees.size()));
    }
    else
    {
        // Below 13 a stored type always carries its tree.
        meta.Put(int32_t(m_Settings.typeTrees ? trees.size() : 0));
    }
    // Taken after the count is written, so it points at the first type entry.
    m_StoredTypesOffset = uint32_t(kSerializedFileHeaderSize + metadata.size());
    // Must agree with the count above: a layout without the flag writes 0 when trees are off, and
    // no entries may follow.
    if (layout.typeTreeFlag || m_Settings.typeTrees)
    {
        for (const auto& [key, tree] : trees)
        {
            meta.Put(int32_t(key));
            if (layout.typeHashes)
            {
                Hash128 identity;
                Hash128 hash;
                if (hashes != nullptr)
                {
                    if (key < 0)
                    {
                        // Undoes typeKey: key -3 leads back to script index 2.
                        identity = m_ScriptIdentities[size_t(-1 - key)];
                        auto found = hashes->scripts.find(identity);
                        if (found == hashes->scripts.end())
                            return false;
                        hash = found->second;
                    }
                    else
                    {
                        auto found = hashes->classes.find(key);
                        // Once hashes are given, a class missing from them fails the write instead
                        // of storing an empty hash.
                        if (found == hashes->classes.end())
                            return false;
                        hash = found->second;
                    }
                }
                auto putWords = [&](const Hash128& value)
                {
                    // A hash goes out as four 32-bit words, so in a big-endian file each word is
                    // swapped by itself.
                    uint32_t words[4];
                    std::memcpy(words, value.hashData.bytes, sizeof(words));
                    for (uint32_t word : words)
                        meta.Put(word);
                };
                if (key < 0)
                    putWords(identity);
                putWords(hash);
            }
            if (!m_Settings.typeTrees)
                continue;
            if (layout.blobTypeTrees)
                WriteTypeTreeBlob(*tree, metadata, swap);
            else
                WriteTypeTreeRecursive(*tree, metadata, version, swap);
        }
    }
    if (layout.skipAfterTypes)
        meta.Put(uint32_t(0));
    meta.Put(int32_t(m_Objects.size()));
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        Entry& entry = m_Objects[i];
        if (layout.wideLocalIDs)
            meta.Align();
        // Taken after the padding, so it points at the local ID itself.
        entry.entryOffset = uint32_t(kSerializedFileHeaderSize + metadata.size());
        if (layout.wideLocalIDs)
        {
            meta.Put(int64_t(entry.localID));
        }
        else
        {
            meta.Put(int32_t(entry.localID));
        }
        meta.Put(starts[i]);
        meta.Put(uint32_t(objectData[i].size()));
        // The same key as in the type table links the object to its type; the class ID follows
        // separately. A behaviour with its own type from script 0 stores -1 and then 114.
        meta.Put(int32_t(typeKey(entry)));
        meta.Put(int16_t(entry.object->GetClassID()));
        meta.Put(int16_t(layout.scriptIndex ? entry.scriptIndex : 0));
        if (layout.objectFlag)
            meta.Put(uint8_t(0));
    }
    if (layout.scriptReferences)
    {
        // Kept in the order added, since each object's script index is a position in this list.
        meta.Put(int32_t(m_Scripts.size()));
        for (const SerializedScriptReference& script : m_Scripts)
        {
            meta.Put(int32_t(script.fileID));
            if (layout.wideLocalIDs)
            {
                meta.Align();
                meta.Put(int64_t(script.pathID));
            }
            else
            {
                meta.Put(int32_t(script.pathID));
            }
        }
    }
    // The order matters here too: the file IDs that AddExternal returned are positions in this
    // list plus one.
    meta.Put(int32_t(m_Externals.size()));
    for (const SerializedExternalReference& external : m_Externals)
    {
        if (layout.externalLeadingString)
            meta.PutString("");
        for (uint32_t word : external.guid)
            meta.Put(word);
        meta.Put(int32_t(external.type));
        meta.PutString(external.path);
    }
    if (layout.trailingString)
        meta.PutString("");

    // Rounds up to 16: 100 bytes of header and metadata put the data at 112.
    const uint64_t dataOffset = (kSerializedFileHeaderSize + metadata.size() + kDataOffsetAlignment - 1) /
                                kDataOffsetAlignment * kDataOffsetAlignment;
    const uint64_t fileSize = dataOffset + dataLength;
    // Sizes and offsets are stored in 32 bits. This check also covers the casts made earlier for
    // starts and entry offsets.
    if (fileSize > 0xFFFFFFFFu)
        return false;

    out.clear();
    // Zero filling gives the gaps before and between the objects a fixed content.
    out.resize_initialized(size_t(fileSize), 0);
    // The stored metadata size leaves out both the header and the padding before the data.
    PutBigEndian32(out.data(), uint32_t(metadata.size()));
    PutBigEndian32(out.data() + 4, uint32_t(fileSize));
    PutBigEndian32(out.data() + 8, uint32_t(version));
    PutBigEndian32(out.data() + 12, uint32_t(dataOffset));
    out[16] = swap ? 1 : 0;
    std::memcpy(out.data() + kSerializedFileHeaderSize, metadata.data(), metadata.size());
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        // An empty buffer may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!objectData[i].empty())
            std::memcpy(out.data() + dataOffset + starts[i], objectData[i].data(), objectData[i].size());
        m_Objects[i].dataStart = uint32_t(dataOffset + starts[i]);
    }
    return true;
}

bool SerializedFileWriter::WriteToFile(const char* path)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    // The bytes are complete before the path is opened, so a refused write leaves an existing file
    // untouched.
    if (!Write(bytes))
        return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result also
    // reports buffered bytes that could not be stored.
    return std::fclose(file) == 0 && written;
}

Hash128 ScriptIdentityHash(const std::string& assembly, const std::string& nameSpace, const std::string& className)
{
    // NUL-separated, so no two name triples give the same text; built on
    // the stack when it fits (a compile asks once per behaviour).
    const size_t size = assembly.size() + nameSpace.size() + className.size() + 2;
    char local[256];
    std::string heap;
    char* text = local;
    if (size > sizeof(local))
    {
        heap.resize(size);
        text = heap.data();
    }
    // The two separators are counted in size, but no NUL ends the text; the hash goes by length.
    std::memcpy(text, assembly.data(), assembly.size());
    text[assembly.size()] = '\0';
    std::memcpy(text + assembly.size() + 1, nameSpace.data(), nameSpace.size());
    text[assembly.size() + 1 + nameSpace.size()] = '\0';
    std::memcpy(text + assembly.size() + 2 + nameSpace.size(), className.data(), className.size());
    Hash128 hash;
    // Two seeds over one text give the two halves of the hash. Changing either changes every
    // identity, which then no longer matches those stored in files.
    hash.hashData.u64[0] = MurmurHash64A(text, int(size), 0x6f72766578736964ull);
    hash.hashData.u64[1] = MurmurHash64A(text, int(size), 0x736372697074ull);
    return hash;
}

// Both Write and AddStoredTypeHash get their trees here, so a hash describes the tree that is
// stored.
void GenerateStoredTypeTree(Object& object, TypeTree& tree)
{
    GenerateTypeTree(object, tree, kOptionSerializedFile | 0x2000);
}

Hash128 HashStoredTypeTree(const TypeTree& tree)
{
    dynamic_array<uint8_t, 1> blob(kMemTempAlloc);
    // Hashes the unswapped form whatever the target file's byte order, so a type has one hash for
    // both.
    WriteTypeTreeBlob(tree, blob, false);
    Hash128 hash;
    hash.hashData.u64[0] = MurmurHash64A(blob.data(), int(blob.size()), 0x6f72766578747470ull);
    hash.hashData.u64[1] = MurmurHash64A(blob.data(), int(blob.size()), 0x7479706574726565ull);
    return hash;
}

void AddStoredTypeHash(Object& object, const Hash128* scriptIdentity, SerializedTypeHashes& hashes)
{
    // A default identity is treated like none, the same test that typeKey makes, so Write looks
    // for the hash where it is put here.
    const bool script = scriptIdentity != nullptr && *scriptIdentity != Hash128();
    // The first object of a type settles its hash; later ones return before the costly tree is
    // made.
    if (script ? hashes.scripts.count(*scriptIdentity) != 0 : hashes.classes.count(object.GetClassID()) != 0)
        return;
    TypeTree tree(kMemTypeTree);
    GenerateStoredTypeTree(object, tree);
    const Hash128 hash = HashStoredTypeTree(tree);
    if (script)
        hashes.scripts[*scriptIdentity] = hash;
    else
        hashes.classes[object.GetClassID()] = hash;
}

namespace
{
// Takes the place of an ID translator but returns each ID unchanged, so the walk only notes what
// it meets. Null references, with ID 0, are left out.
class ReferenceCollector : public GenerateIDFunctor
{
public:
    explicit ReferenceCollector(std::vector<int>& ids) : m_IDs(ids) {}
    int TranslateID(int instanceID, TransferMetaFlags) override
    {
        if (instanceID != 0)
            m_IDs.push_back(instanceID);
        return instanceID;
    }

private:
    std::vector<int>& m_IDs;
};
} // namespace

// Clears and refills the caller's vector and returns that same vector, so its memory can serve
// many calls. References 7, 3, 7 come back as 3, 7.
const std::vector<int>& CollectReferencedInstanceIDs(Object& object, std::vector<int>& ids)
{
    ids.clear();
    ReferenceCollector collector(ids);
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&collector);
    object.VirtualTransfer(transfer);
    // unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::set<int> CollectReferencedInstanceIDs(Object& object)
{
    std::vector<int> ids;
    CollectReferencedInstanceIDs(object, ids);
    return std::set<int>(ids.begin(), ids.end());
}
