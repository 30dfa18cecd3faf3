#pragma once
// The serialized layout of one class: one node per field in the order its
// transfer routine names them, depth first, the root at index 0.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// One node; stored trees keep exactly this record (24 bytes).
struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Depth;
    uint8_t m_IsArray;
    // String offsets: bit 31 set means the common-string buffer.
    uint32_t m_Type;
    uint32_t m_Name;
    // -1 when the stored length varies.
    int32_t m_ByteSize;
    // Running number in generation order; -1 when unnumbered.
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "stored node record");
static_assert(offsetof(TypeTreeNode, m_Type) == 4 && offsetof(TypeTreeNode, m_Name) == 8 &&
                  offsetof(TypeTreeNode, m_ByteSize) == 12 && offsetof(TypeTreeNode, m_Index) == 16 &&
                  offsetof(TypeTreeNode, m_MetaFlag) == 20,
              "stored node record");

constexpr uint32_t kCommonStringBit = 0x80000000u;

class TypeTree;

// A node of a tree; the empty iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }

    const TypeTreeNode* GetNode() const;
    const char* Name() const;
    const char* Type() const;
    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;
    // The field's offset in the object (bit 31: in the script object's
    // data); -1 when unknown.
    int32_t ByteOffset() const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Index == other.m_Index);
    }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};

class TypeTree
{
public:
    // A tree of one root: depth 0, version 1, byte size -1, index -1.
    explicit TypeTree(MemoryLabel label = kMemTypeTree);

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    // Appends a node one level below parent (which must be the last opened
    // node or one of its ancestors, to stay depth first).
    TypeTreeIterator AddChild(TypeTreeIterator parent);

    size_t NodeCount() const { return m_Nodes.size(); }
    TypeTreeNode& GetNode(size_t index) { return m_Nodes[uint32_t(index)]; }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[uint32_t(index)]; }

    // The offset to store for text: the common string's (bit 31), else an
    // equal string already in the local buffer, else the text appended.
    uint32_t InternString(const char* text);
    // The text of a stored offset; "" for an offset outside its buffer.
    const char* ResolveString(uint32_t offset) const;

    void SetByteOffset(size_t index, int32_t offset);
    int32_t GetByteOffset(size_t index) const;

    // Raw access for the stored forms.
    dynamic_array<TypeTreeNode>& Nodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    dynamic_array<char>& StringBuffer() { return m_StringBuffer; }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
};

// Byte sizes, versions, type and field names and the MetaAlignAfter bit of
// both subtrees, node by node; other meta flags, indices and array markers
// do not count.
bool IsSameLayout(TypeTreeIterator a, TypeTreeIterator b);

// A field below iterator by a dot-separated path of field names.
TypeTreeIterator FindFieldByPath(TypeTreeIterator iterator, const char* path);
