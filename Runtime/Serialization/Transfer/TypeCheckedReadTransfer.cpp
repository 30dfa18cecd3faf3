#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/CommonString.h"
#include "Runtime/Serialization/Transfer/FileReferenceTranslation.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace
{
constexpr uint32_t kVariableLayoutFlags = MetaAlignAfter | MetaChildAligns;

struct TextPairLess
{
    bool operator()(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) const
    {
        return a < b;
    }
};

// Filled before loading starts and only read afterwards.
std::map<std::pair<std::string, std::string>, ConversionFunction, TextPairLess>& Converters()
{
    static std::map<std::pair<std::string, std::string>, ConversionFunction, TextPairLess> converters;
    return converters;
}

bool HasVariableLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize < 0 || (node.m_MetaFlag & kVariableLayoutFlags) != 0;
}

size_t AddSaturated(size_t a, uint64_t b)
{
    return b > uint64_t(size_t(-1) - a) ? size_t(-1) : a + size_t(b);
}

// The lookups walk the stored nodes' array directly: the iterator's own
// calls (node, name, sibling) cost more than the comparisons they serve.
[[gnu::always_inline]] inline const TypeTreeNode* NodeOf(TypeTreeIterator node)
{
    const TypeTree* tree = node.GetTree();
    return tree != nullptr && node.GetIndex() < tree->NodeCount() ? &tree->GetNode(node.GetIndex()) : nullptr;
}

// TypeTree::ResolveString, kept beside its callers and without a branch
// between the two buffers: a class's names mix common and local strings.
const char* const s_CommonStrings = GetCommonStringBuffer();

[[gnu::always_inline]] inline const char* TextOf(const TypeTree& tree, uint32_t offset)
{
    const dynamic_array<char>& local = tree.StringBuffer();
    const bool common = (offset & kCommonStringBit) != 0;
    const char* base = common ? s_CommonStrings : local.data();
    const size_t size = common ? kCommonStringBufferSize : local.size();
    const uint32_t at = offset & ~kCommonStringBit;
    return at < size ? base + at : "";
}

[[gnu::always_inline]] inline const char* NameOf(TypeTreeIterator node)
{
    const TypeTreeNode* stored = NodeOf(node);
    return stored != nullptr ? TextOf(*node.GetTree(), stored->m_Name) : "";
}

[[gnu::always_inline]] inline TypeTreeIterator NextSiblingOf(TypeTreeIterator node)
{
    const TypeTree* tree = node.GetTree();
    if (tree == nullptr || node.GetIndex() >= tree->NodeCount())
        return TypeTreeIterator();
    const TypeTreeNode* nodes = tree->Nodes().data();
    const size_t count = tree->NodeCount();
    const uint8_t depth = nodes[node.GetIndex()].m_Depth;
    for (size_t i = node.GetIndex() + 1; i < count; ++i)
    {
        if (nodes[i].m_Depth <= depth)
            return nodes[i].m_Depth == depth ? TypeTreeIterator(tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

[[gnu::always_inline]] inline TypeTreeIterator FirstChildOf(TypeTreeIterator node)
{
    const TypeTree* tree = node.GetTree();
    if (tree == nullptr || node.GetIndex() + 1 >= tree->NodeCount())
        return TypeTreeIterator();
    const TypeTreeNode* nodes = tree->Nodes().data();
    if (nodes[node.GetIndex() + 1].m_Depth != nodes[node.GetIndex()].m_Depth + 1)
        return TypeTreeIterator();
    return TypeTreeIterator(tree, node.GetIndex() + 1);
}

[[gnu::always_inline]] inline const char* TypeOf(TypeTreeIterator node)
{
    const TypeTreeNode* stored = NodeOf(node);
    return stored != nullptr ? TextOf(*node.GetTree(), stored->m_Type) : "";
}

// Field names are a few characters: compared in place rather than by a
// library call per candidate, eight bytes at a time where both texts have
// eight bytes left in their memory page (a load there cannot fault; the
// sanitizer build, which would flag the bytes past a text's end, compares
// byte by byte).
[[gnu::always_inline]] inline bool SameText(const char* a, const char* b)
{
#if !defined(ORVEX_SANITIZE) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uintptr_t kPage = 4096;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    // Both offsets in the page are at most that of their bitwise or.
    while (((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & (kPage - 1)) <= kPage - 8)
    {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        // The lowest flagged byte is a's first NUL (higher flags may be
        // false); the texts are the same when they agree up to it.
        const uint64_t zero = (x - kOnes) & ~x & kHighs;
        const uint64_t difference = x ^ y;
        if (zero != 0)
            return (difference & (zero ^ (zero - 1))) == 0;
        if (difference != 0)
            return false;
        a += 8;
        b += 8;
    }
#endif
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return false;
        if (*a == '\0')
            return true;
    }
}
} // namespace

void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction converter)
{
    Converters()[{storedType, requestedType}] = converter;
}

ConversionFunction FindConverter(const char* storedType, const char* requestedType)
{
    const auto& converters = Converters();
    const auto found = converters.find({storedType, requestedType});
    return found != converters.end() ? found->second : nullptr;
}

void ClearConverters()
{
    Converters().clear();
}

size_t GetConverterCount()
{
    return Converters().size();
}

int TypeCheckedReadReferenceToInstanceID(int32_t fileID, int64_t pathID)
{
    FileAndPathID stored;
    stored.fileID = fileID;
    stored.pathID = pathID;
    return GetFileReferenceTranslation().toInstanceID(stored);
}

TypeCheckedReadTransfer::TypeCheckedReadTransfer(uint32_t options, MemoryLabel label)
    : TransferBase(options), m_Label(label), m_Fields(kMemSerialization), m_Arrays(kMemSerialization)
{
    m_Fields.reserve(64);
    m_Arrays.reserve(64);
    for (int i = 0; i < kRecentCounts; ++i)
        m_RecentCountPosition[i] = size_t(-1);
}

void TypeCheckedReadTransfer::SetupRead(TypeTreeIterator storedRoot, size_t start, size_t length, uint32_t options,
                                        MemoryLabel label)
{
    m_Root = storedRoot;
    m_Start = start;
    m_Length = length;
    m_Furthest = start;
    m_Flags = options;
    m_Label = label;
    m_Fields.resize_uninitialized(0);
    m_Arrays.resize_uninitialized(0);
    for (int i = 0; i < kRecentCounts; ++i)
        m_RecentCountPosition[i] = size_t(-1);
}

[[gnu::always_inline]] inline void TypeCheckedReadTransfer::PushEntry(TypeTreeIterator stored, bool storedIsArray,
                                                                      const char* requestedType, size_t position)
{
    // Filled in its slot: an entry built aside and copied in stalled on
    // reloading its own just-written fields.
    FieldEntry& entry = m_Fields.emplace_back();
    entry.stored = stored;
    entry.requestedType = requestedType;
    entry.position = position;
    entry.expectedVersion = 1;
    entry.nextLookup = FirstChildOf(stored);
    entry.nextLookupPosition = position;
    entry.nextLookupName = nullptr;
    entry.arrayRecord = -1;
    entry.storedIsArray = storedIsArray;
}

uint32_t TypeCheckedReadTransfer::ReadCount(size_t position)
{
    for (int i = 0; i < kRecentCounts; ++i)
    {
        if (m_RecentCountPosition[i] == position)
            return m_RecentCount[i];
    }
    uint32_t count = 0;
    m_Cache.ReadUInt32At(count, position);
    if (HasOption(OptionSwapBytes))
        SwapEndianBytes(count);
    m_Furthest = std::max(m_Furthest, AddSaturated(position, 4));
    // A failed reader gives zeros, which are not worth remembering.
    if (!m_Cache.HasError())
    {
        m_RecentCountPosition[m_NextRecentCount] = position;
        m_RecentCount[m_NextRecentCount] = count;
        m_NextRecentCount = (m_NextRecentCount + 1) % kRecentCounts;
    }
    return count;
}

// SkipNode's first case, kept inline for the field just read before the
// one looked up, which is mostly of a fixed size.
[[gnu::always_inline]] inline size_t TypeCheckedReadTransfer::SkipNodeQuickly(TypeTreeIterator node, size_t position)
{
    const TypeTreeNode& stored = *NodeOf(node);
    if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & MetaChildAligns) != 0)
        return SkipNode(node, position);
    position = AddSaturated(position, uint64_t(stored.m_ByteSize));
    if ((stored.m_MetaFlag & MetaAlignAfter) != 0 && position < AddSaturated(m_Start, m_Length))
        position = (position + 3) & ~size_t(3);
    return position;
}

size_t TypeCheckedReadTransfer::SkipNode(TypeTreeIterator node, size_t position)
{
    const TypeTreeNode& stored = *NodeOf(node);
    const size_t end = AddSaturated(m_Start, m_Length);
    if (stored.m_ByteSize >= 0 && (stored.m_MetaFlag & MetaChildAligns) == 0)
    {
        position = AddSaturated(position, uint64_t(stored.m_ByteSize));
    }
    else if (stored.m_IsArray != 0)
    {
        const uint32_t count = ReadCount(position);
        position = AddSaturated(position, 4);
        TypeTreeIterator element = FirstChildOf(node);
        if (!element.IsNull())
            element = NextSiblingOf(element);
        if (!element.IsNull())
        {
            if (HasVariableLayout(*NodeOf(element)))
            {
                // Stops at the data's end and at an element of no bytes, which
                // a damaged count would otherwise repeat billions of times.
                for (uint32_t i = 0; i < count && position < end; ++i)
                {
                    const size_t next = SkipNode(element, position);
                    if (next == position)
                        break;
                    position = next;
                }
            }
            else
            {
                position = AddSaturated(position, uint64_t(count) * uint64_t(NodeOf(element)->m_ByteSize));
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = FirstChildOf(node); !child.IsNull() && position < end;
             child = NextSiblingOf(child))
            position = SkipNode(child, position);
    }
    if ((stored.m_MetaFlag & MetaAlignAfter) != 0 && position < end)
        position = (position + 3) & ~size_t(3);
    return position;
}

int TypeCheckedReadTransfer::BeginTransfer(const char* name, const char* requestedType, ConversionFunction* converter,
                                           bool compound)
{
    m_DidReadLastField = false;
    if (converter != nullptr)
        *converter = nullptr;
    if (m_Root.IsNull())
        return kAbsent;

    if (m_Fields.empty())
    {
        if (!SameText(NameOf(m_Root), name))
            LogMessage("name != m_OldBaseType.Name ()", 0, __FILE__, __LINE__, kLogModeError);
        PushEntry(m_Root, NodeOf(m_Root) != nullptr && NodeOf(m_Root)->m_IsArray != 0, requestedType, m_Start);
        return kFound;
    }

    const size_t parentIndex = m_Fields.size() - 1;
    TypeTreeIterator found;
    const char* foundName = nullptr;
    size_t position = 0;
    {
        FieldEntry& parent = m_Fields[parentIndex];
        position = parent.nextLookupPosition;
        // The first candidate is the field found last, whose name is kept.
        const char* text = parent.nextLookupName;
        for (TypeTreeIterator node = parent.nextLookup; !node.IsNull(); node = NextSiblingOf(node), text = nullptr)
        {
            if (text == nullptr)
                text = NameOf(node);
            if (SameText(text, name))
            {
                found = node;
                foundName = text;
                break;
            }
            position = SkipNodeQuickly(node, position);
        }
    }
    if (found.IsNull())
    {
        FieldEntry& parent = m_Fields[parentIndex];
        const AllowedFieldRenameSet* oldNames = FindAllowedFieldRenames(parent.requestedType, name);
        position = parent.position;
        for (TypeTreeIterator node = FirstChildOf(parent.stored); !node.IsNull(); node = NextSiblingOf(node))
        {
            const char* storedName = NameOf(node);
            if (SameText(storedName, name) || (oldNames != nullptr && oldNames->count(storedName) != 0))
            {
                found = node;
                foundName = storedName;
                break;
            }
            position = SkipNode(node, position);
        }
        if (found.IsNull())
            return kAbsent;
    }

    FieldEntry& parent = m_Fields[parentIndex];
    parent.nextLookup = found;
    parent.nextLookupPosition = position;
    parent.nextLookupName = foundName;
    const TypeTreeNode& stored = *NodeOf(found);

    // found is one of the parent's children: the first when it follows it.
    if (parent.storedIsArray && found.GetIndex() != parent.stored.GetIndex() + 1 && parent.arrayRecord >= 0)
    {
        ArrayRecord& array = m_Arrays[size_t(parent.arrayRecord)];
        const uint32_t i = array.counter;
        const TypeTreeNode& element = stored;
        if (HasVariableLayout(element))
        {
            size_t at = position;
            int64_t index = 0;
            if (int64_t(i) >= array.cachedIndex)
            {
                at = array.cachedPosition;
                index = array.cachedIndex;
            }
            const size_t end = AddSaturated(m_Start, m_Length);
            for (; index < int64_t(i) && at < end; ++index)
            {
                const size_t next = SkipNode(found, at);
                if (next == at)
                    break;
                at = next;
            }
            array.cachedIndex = int64_t(i);
            array.cachedPosition = at;
            position = at;
        }
        else
        {
            position = AddSaturated(position, uint64_t(i) * uint64_t(element.m_ByteSize));
        }
        ++array.counter;
    }

    PushEntry(found, stored.m_IsArray != 0, requestedType, position);

    if (!compound && !SameText(TypeOf(found), requestedType))
    {
        if (converter != nullptr)
            *converter = FindConverter(TypeOf(found), requestedType);
        return kOtherBasicType;
    }
    return HasVariableLayout(stored) ? kFound : kFoundFixedLayout;
}

int TypeCheckedReadTransfer::BeginArrayTransfer(const char* name, const char* requestedType, int32_t& count)
{
    if (BeginTransfer(name, requestedType, nullptr, false) == kAbsent)
        return kAbsent;
    const size_t arrayPosition = m_Fields.back().position;
    ConversionFunction converter = nullptr;
    const int sizeFound = BeginTransfer("size", "int", &converter, false);
    bool hasSize = false;
    if (sizeFound == kOtherBasicType && converter != nullptr)
        converter(&count, *this);
    else if (sizeFound > 0)
        count = int32_t(ReadCount(m_Fields.back().position));
    if (sizeFound != kAbsent)
    {
        hasSize = true;
        EndTransfer();
    }
    FieldEntry& entry = m_Fields.back();
    entry.arrayRecord = int(m_Arrays.size());
    TypeTreeIterator element = FirstChildOf(entry.stored);
    if (!element.IsNull() && SameText(NameOf(element), "size"))
        element = NextSiblingOf(element);
    // Filled in its slot, as the field entries are.
    ArrayRecord& record = m_Arrays.emplace_back();
    record.counter = 0;
    record.cachedPosition = size_t(-1);
    record.cachedIndex = 0x7FFFFFFF;
    record.elementsStart = hasSize ? AddSaturated(arrayPosition, 4) : arrayPosition;
    record.element = element;
    return kFound;
}

void TypeCheckedReadTransfer::EndArrayTransfer()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndTransfer();
}

uint32_t TypeCheckedReadTransfer::CheckedElementCount(uint32_t count)
{
    if (m_Arrays.empty() || count == 0)
        return 0;
    const ArrayRecord& array = m_Arrays.back();
    if (array.element.IsNull())
        return 0;
    const TypeTreeNode& element = *NodeOf(array.element);
    // Every element takes at least a byte of the object's data, except
    // fixed elements of no bytes, which are counted as one each anyway so
    // that memory stays bounded by the data.
    const uint64_t minimum = !HasVariableLayout(element) && element.m_ByteSize > 0 ? uint64_t(element.m_ByteSize) : 1;
    const size_t end = AddSaturated(m_Start, m_Length);
    const uint64_t left = array.elementsStart < end ? uint64_t(end - array.elementsStart) : 0;
    if (uint64_t(count) * minimum <= left)
        return count;
    if (array.elementsStart <= end)
    {
        m_Cache.SetPosition(array.elementsStart);
        m_Cache.CanRead(uint64_t(count) * minimum);
    }
    else
    {
        m_Cache.SetPosition(array.elementsStart);
    }
    return 0;
}

void TypeCheckedReadTransfer::SetVersion(int version)
{
    if (!m_Fields.empty())
        m_Fields.back().expectedVersion = version;
}

bool TypeCheckedReadTransfer::IsCurrentVersion() const
{
    return !m_Fields.empty() && m_Fields.back().stored.GetNode()->m_Version == m_Fields.back().expectedVersion;
}

bool TypeCheckedReadTransfer::IsVersion(int version) const
{
    return !m_Fields.empty() && m_Fields.back().stored.GetNode()->m_Version == version;
}

bool TypeCheckedReadTransfer::IsVersionSmallerOrEqual(int version) const
{
    return !m_Fields.empty() && m_Fields.back().stored.GetNode()->m_Version <= version;
}

void TypeCheckedReadTransfer::SetRequestedType(const char* typeName)
{
    if (!m_Fields.empty())
        m_Fields.back().requestedType = typeName;
}

TypeTreeIterator TypeCheckedReadTransfer::GetCurrentStoredNode() const
{
    return m_Fields.empty() ? TypeTreeIterator() : m_Fields.back().stored;
}

void TypeCheckedReadTransfer::SetCurrentPosition(size_t position)
{
    if (!m_Fields.empty())
        m_Fields.back().position = position;
}

void TypeCheckedReadTransfer::ReadStoredValue(void* out, size_t size)
{
    const size_t position = GetCurrentPosition();
    switch (size)
    {
    case 1:
        m_Cache.ReadByteAt(*static_cast<uint8_t*>(out), position);
        break;
    case 2:
    {
        uint16_t value;
        m_Cache.ReadUInt16At(value, position);
        if (HasOption(OptionSwapBytes))
            SwapEndianBytes(value);
        std::memcpy(out, &value, 2);
        break;
    }
    case 4:
    {
        uint32_t value;
        m_Cache.ReadUInt32At(value, position);
        if (HasOption(OptionSwapBytes))
            SwapEndianBytes(value);
        std::memcpy(out, &value, 4);
        break;
    }
    case 8:
    {
        uint64_t value;
        m_Cache.ReadUInt64At(value, position);
        if (HasOption(OptionSwapBytes))
            SwapEndianBytes(value);
        std::memcpy(out, &value, 8);
        break;
    }
    default:
        std::memset(out, 0, size);
        return;
    }
    m_Furthest = std::max(m_Furthest, AddSaturated(position, size));
}

void TypeCheckedReadTransfer::ReadStoredArray(void* out, size_t elementSize, uint32_t count)
{
    const size_t position = GetCurrentPosition();
    const size_t bytes = elementSize * count;
    m_Cache.SetPosition(position);
    if (m_Cache.HasError())
    {
        std::memset(out, 0, bytes);
        return;
    }
    m_Cache.Read(out, bytes);
    m_Furthest = std::max(m_Furthest, AddSaturated(position, bytes));
    if (HasOption(OptionSwapBytes) && elementSize > 1)
    {
        uint8_t* bytesOut = static_cast<uint8_t*>(out);
        for (uint32_t i = 0; i < count; ++i)
            std::reverse(bytesOut + size_t(i) * elementSize, bytesOut + size_t(i + 1) * elementSize);
    }
}

void TypeCheckedReadTransfer::TransferTypelessData(uint32_t& size, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (BeginArrayTransfer(name, "TypelessData", count) == kAbsent)
    {
        size = 0;
        return;
    }
    size = uint32_t(count);
    // The bytes follow the count (which may have come from the recent
    // counts, so the cursor is placed explicitly).
    const size_t bytesStart = m_Arrays.empty() ? m_Cache.GetPosition() : m_Arrays.back().elementsStart;
    EndArrayTransfer();
    if (size != 0)
    {
        m_Cache.SetPosition(bytesStart);
        if (!m_Cache.CanRead(size))
            size = 0;
    }
}

void TypeCheckedReadTransfer::TransferTypelessDataBytes(uint32_t size, void* buffer)
{
    if (size == 0 || buffer == nullptr)
        return;
    const size_t position = m_Cache.GetPosition();
    m_Cache.Read(buffer, size);
    m_Furthest = std::max(m_Furthest, AddSaturated(position, size));
}

void TypeCheckedReadTransfer::TransferObjectReference(int& instanceID)
{
    if (HasOption(OptionFileReferences))
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        Transfer(fileID, "m_FileID");
        Transfer(pathID, "m_PathID");
        instanceID = TypeCheckedReadReferenceToInstanceID(fileID, pathID);
    }
    else
    {
        int64_t dropped = 0;
        Transfer(instanceID, "m_FileID");
        Transfer(dropped, "m_PathID");
    }
}
