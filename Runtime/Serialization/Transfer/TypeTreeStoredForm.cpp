/*
 * Converts a type tree to and from two byte layouts: a flat block of nodes with a string buffer,
 * and a depth-first run of records. Both readers work on a MetadataReader made from the caller's
 * cursor and write the cursor back on success only, so a refused tree leaves it where it was. The
 * flat form copies nodes and strings as they stand, while the recursive form interns each name and
 * builds the nodes through AddChild. Words are swapped after reading and before writing, so the
 * tree itself stays in native byte order.
 */
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kMaximumChildCount = 5000;
constexpr int kMaximumDepth = 50;

// Covers the fields wider than one byte; m_Depth and m_IsArray are single bytes and read the same
// in either order.
void SwapNode(TypeTreeNode& node)
{
    SwapEndianBytes(node.m_Version);
    SwapEndianBytes(node.m_Type);
    SwapEndianBytes(node.m_Name);
    SwapEndianBytes(node.m_ByteSize);
    SwapEndianBytes(node.m_Index);
    SwapEndianBytes(node.m_MetaFlag);
}

// Reads the metadata's 4-byte words and NUL-terminated strings.
struct MetadataReader
{
    const uint8_t* cursor;
    const uint8_t* end;
    bool swapBytes;

    // Fails without moving the cursor when fewer than four bytes are left. The copy goes through
    // memcpy because a word that follows a string can start at any address.
    bool ReadWord(uint32_t& value)
    {
        if (end - cursor < 4)
            return false;
        std::memcpy(&value, cursor, 4);
        cursor += 4;
        if (swapBytes)
            SwapEndianBytes(value);
        return true;
    }

    // Up to the NUL or the end of the block, whichever comes first.
    const char* ReadString(size_t& length)
    {
        const char* text = reinterpret_cast<const char*>(cursor);
        if (cursor == end)
        {
            length = 0;
            return "";
        }
        // For the bytes of "int" and a NUL the length is 3 and the cursor moves 4. Without a NUL
        // the text runs to the end of the block and has no terminator, so callers must go by
        // length.
        const void* nul = std::memchr(cursor, 0, size_t(end - cursor));
        length = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - cursor) : size_t(end - cursor);
        cursor += nul != nullptr ? length + 1 : length;
        return text;
    }
};

void LogInvalidHeader()
{
    LogMessage("Fatal error while reading file. Header is invalid!", 0, __FILE__, __LINE__, kLogModeError);
}

// Copies the text first because InternString takes a terminated string, which a name cut off by
// the end of the block is not. The renaming applies to type names, so a field called "SInt32"
// keeps its name.
uint32_t InternStoredName(TypeTree& tree, const char* text, size_t length, bool isTypeName)
{
    std::string name(text, length);
    if (isTypeName && name == "SInt32")
        name = "int";
    else if (isTypeName && name == "UInt32")
        name = "unsigned int";
    return tree.InternString(name.c_str());
}

// Fills node, which already exists, then appends and reads each child in turn, which keeps the
// nodes depth first. The root has depth 0, so 50 levels are accepted. The level that fails logs
// the error and the outer ones just pass false on.
bool ReadRecursiveNode(TypeTree& tree, TypeTreeIterator node, MetadataReader& reader, int formatVersion, int depth)
{
    if (depth >= kMaximumDepth)
    {
        LogInvalidHeader();
        return false;
    }
    size_t typeLength;
    size_t nameLength;
    const char* type = reader.ReadString(typeLength);
    const char* name = reader.ReadString(nameLength);
    tree.GetNode(node.GetIndex()).m_Type = InternStoredName(tree, type, typeLength, true);
    tree.GetNode(node.GetIndex()).m_Name = InternStoredName(tree, name, nameLength, false);

    uint32_t byteSize, index = uint32_t(-1), isArray, version, metaFlag = 0, childCount, skipped;
    // The chain stops at the first short read and leaves the later words unset, so the test below
    // must look at complete before childCount.
    bool complete = reader.ReadWord(byteSize);
    // Format 3 stores neither index nor meta flag, so they keep -1 and 0. Format 2 has an extra
    // word after the byte size, which is read and dropped.
    if (formatVersion == 3)
        complete = complete && reader.ReadWord(isArray) && reader.ReadWord(version) && reader.ReadWord(childCount);
    else if (formatVersion == 2)
        complete = complete && reader.ReadWord(skipped) && reader.ReadWord(index) && reader.ReadWord(isArray) &&
                   reader.ReadWord(version) && reader.ReadWord(metaFlag) && reader.ReadWord(childCount);
    else
        complete = complete && reader.ReadWord(index) && reader.ReadWord(isArray) && reader.ReadWord(version) &&
                   reader.ReadWord(metaFlag) && reader.ReadWord(childCount);
    // A child record takes at least its two NULs and four words, so a count
    // the bytes left cannot hold fails before anything is appended.
    if (!complete || childCount > kMaximumChildCount ||
        uint64_t(childCount) * 18 > uint64_t(reader.end - reader.cursor))
    {
        // A count of 10, for example, needs at least 180 bytes, so with 179 left the read ends
        // here.
        LogInvalidHeader();
        return false;
    }
    // Children are appended after this, so the record is written first.
    TypeTreeNode& stored = tree.GetNode(node.GetIndex());
    stored.m_ByteSize = int32_t(byteSize);
    stored.m_Index = int32_t(index);
    stored.m_IsArray = uint8_t(isArray & 0xFF);
    stored.m_Version = int16_t(version & 0xFFFF);
    stored.m_MetaFlag = metaFlag;
    // AddChild can move the node array, so the stored reference must not be used from here on. The
    // iterator stays valid because it holds an index.
    for (uint32_t i = 0; i < childCount; ++i)
    {
        if (!ReadRecursiveNode(tree, tree.AddChild(node), reader, formatVersion, depth + 1))
            return false;
    }
    return true;
}
} // namespace

bool ReadTypeTreeBlob(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swapBytes)
{
    MetadataReader reader{cursor, end, swapBytes};
    uint32_t nodeCount;
    uint32_t stringSize;
    if (!reader.ReadWord(nodeCount) || !reader.ReadWord(stringSize))
        return false;
    // Widened before multiplying: 0x10000000 nodes take 0x180000000 bytes, which 32 bits would cut
    // to 0x80000000 and let past the size check.
    const uint64_t nodeBytes = uint64_t(nodeCount) * sizeof(TypeTreeNode);
    if (nodeCount == 0 || nodeBytes + stringSize > uint64_t(end - reader.cursor))
        return false;
    const uint8_t* strings = reader.cursor + nodeBytes;
    // Every local string must end inside the buffer.
    if (stringSize != 0 && strings[stringSize - 1] != 0)
        return false;

    // The tree is first changed here, after the checks. The raw copy relies on TypeTreeNode
    // matching the stored record byte for byte.
    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    nodes.resize_uninitialized(nodeCount);
    std::memcpy(static_cast<void*>(nodes.data()), reader.cursor, size_t(nodeBytes));
    if (swapBytes)
    {
        for (TypeTreeNode& node : nodes)
            SwapNode(node);
    }
    dynamic_array<char>& buffer = tree.StringBuffer();
    buffer.assign(reinterpret_cast<const char*>(strings), reinterpret_cast<const char*>(strings) + stringSize);
    cursor = strings + stringSize;
    return true;
}

void WriteTypeTreeBlob(const TypeTree& tree, dynamic_array<uint8_t, 1>& out, bool swapBytes)
{
    uint32_t header[2] = {uint32_t(tree.NodeCount()), uint32_t(tree.StringBuffer().size())};
    if (swapBytes)
    {
        SwapEndianBytes(header[0]);
        SwapEndianBytes(header[1]);
    }
    const uint8_t* headerBytes = reinterpret_cast<const uint8_t*>(header);
    for (size_t i = 0; i < sizeof(header); ++i)
        out.push_back(headerBytes[i]);
    // Each node is a copy, so swapping it leaves the const tree alone.
    for (TypeTreeNode node : tree.Nodes())
    {
        if (swapBytes)
            SwapNode(node);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&node);
        for (size_t i = 0; i < sizeof(node); ++i)
            out.push_back(bytes[i]);
    }
    for (char c : tree.StringBuffer())
        out.push_back(uint8_t(c));
}

// The tree must hold just its root: the first record is read into it and the others are appended
// behind it.
bool ReadTypeTreeRecursive(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion,
                           bool swapBytes)
{
    MetadataReader reader{cursor, end, swapBytes};
    if (!ReadRecursiveNode(tree, tree.Root(), reader, formatVersion, 0))
        return false;
    cursor = reader.cursor;
    return true;
}

namespace
{
void PushWord(dynamic_array<uint8_t, 1>& out, uint32_t value, bool swapBytes)
{
    if (swapBytes)
        SwapEndianBytes(value);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < 4; ++i)
        out.push_back(bytes[i]);
}

void PushString(dynamic_array<uint8_t, 1>& out, const char* text)
{
    for (; *text != 0; ++text)
        out.push_back(uint8_t(*text));
    out.push_back(0);
}
} // namespace

void WriteTypeTreeRecursive(const TypeTree& tree, dynamic_array<uint8_t, 1>& out, int formatVersion, bool swapBytes)
{
    // Depth first is the node order, so each record follows its parent's.
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        TypeTreeIterator it(&tree, i);
        PushString(out, it.Type());
        PushString(out, it.Name());
        // Nodes do not store a child count, so the siblings are walked; the reader needs the
        // number to know where a node's children end.
        uint32_t childCount = 0;
        for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
            ++childCount;
        PushWord(out, uint32_t(node.m_ByteSize), swapBytes);
        if (formatVersion == 2)
            PushWord(out, 0, swapBytes);
        if (formatVersion != 3)
            PushWord(out, uint32_t(node.m_Index), swapBytes);
        PushWord(out, node.m_IsArray, swapBytes);
        // The step through uint16_t stops sign extension: version -1 is written as 0x0000FFFF, and
        // the reader's low 16 bits give -1 again.
        PushWord(out, uint32_t(uint16_t(node.m_Version)), swapBytes);
        if (formatVersion != 3)
            PushWord(out, node.m_MetaFlag, swapBytes);
        PushWord(out, childCount, swapBytes);
    }
}
