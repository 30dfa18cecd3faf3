#include "Runtime/Serialization/Transfer/TypeTree.h"

#include "Runtime/Serialization/Transfer/CommonString.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"

#include <cstring>

namespace
{
TypeTreeNode DefaultNode(uint8_t depth)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Depth = depth;
    node.m_IsArray = 0;
    node.m_Type = 0;
    node.m_Name = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
} // namespace

const TypeTreeNode* TypeTreeIterator::GetNode() const
{
    return m_Tree != nullptr && m_Index < m_Tree->NodeCount() ? &m_Tree->GetNode(m_Index) : nullptr;
}

const char* TypeTreeIterator::Name() const
{
    const TypeTreeNode* node = GetNode();
    return node != nullptr ? m_Tree->ResolveString(node->m_Name) : "";
}

const char* TypeTreeIterator::Type() const
{
    const TypeTreeNode* node = GetNode();
    return node != nullptr ? m_Tree->ResolveString(node->m_Type) : "";
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const TypeTreeNode* node = GetNode();
    if (node == nullptr || m_Index + 1 >= m_Tree->NodeCount())
        return TypeTreeIterator();
    if (m_Tree->GetNode(m_Index + 1).m_Depth != node->m_Depth + 1)
        return TypeTreeIterator();
    return TypeTreeIterator(m_Tree, m_Index + 1);
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    const TypeTreeNode* node = GetNode();
    if (node == nullptr)
        return TypeTreeIterator();
    for (size_t i = m_Index + 1; i < m_Tree->NodeCount(); ++i)
    {
        const uint8_t depth = m_Tree->GetNode(i).m_Depth;
        if (depth <= node->m_Depth)
            return depth == node->m_Depth ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const TypeTreeNode* node = GetNode();
    if (node == nullptr || node->m_Depth == 0)
        return TypeTreeIterator();
    for (size_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->GetNode(i).m_Depth == node->m_Depth - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

int32_t TypeTreeIterator::ByteOffset() const
{
    return m_Tree != nullptr ? m_Tree->GetByteOffset(m_Index) : -1;
}

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(DefaultNode(0));
}

TypeTreeIterator TypeTree::AddChild(TypeTreeIterator parent)
{
    const TypeTreeNode* node = parent.GetNode();
    const uint8_t depth = node != nullptr ? uint8_t(node->m_Depth + 1) : 0;
    m_Nodes.push_back(DefaultNode(depth));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

uint32_t TypeTree::InternString(const char* text)
{
    const char* common = FindCommonString(text);
    if (common != nullptr)
        return uint32_t(common - GetCommonStringBuffer()) | kCommonStringBit;
    const size_t length = std::strlen(text);
    for (size_t at = 0; at < m_StringBuffer.size();)
    {
        const char* candidate = m_StringBuffer.data() + at;
        const size_t candidateLength = strnlen(candidate, m_StringBuffer.size() - at);
        if (candidateLength == length && std::memcmp(candidate, text, length) == 0)
            return uint32_t(at);
        at += candidateLength + 1;
    }
    const uint32_t offset = m_StringBuffer.size();
    for (size_t i = 0; i <= length; ++i)
        m_StringBuffer.push_back(text[i]);
    return offset;
}

const char* TypeTree::ResolveString(uint32_t offset) const
{
    if ((offset & kCommonStringBit) != 0)
    {
        const uint32_t common = offset & ~kCommonStringBit;
        return common < kCommonStringBufferSize ? GetCommonStringBuffer() + common : "";
    }
    // Local buffers end with a NUL: generation appends one after every
    // string and the stored forms refuse buffers without it.
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
}

void TypeTree::SetByteOffset(size_t index, int32_t offset)
{
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize_initialized(uint32_t(index + 1), -1);
    m_ByteOffsets[uint32_t(index)] = offset;
}

int32_t TypeTree::GetByteOffset(size_t index) const
{
    return index < m_ByteOffsets.size() ? m_ByteOffsets[uint32_t(index)] : -1;
}

bool IsSameLayout(TypeTreeIterator a, TypeTreeIterator b)
{
    const TypeTreeNode* rootA = a.GetNode();
    const TypeTreeNode* rootB = b.GetNode();
    if (rootA == nullptr || rootB == nullptr)
        return rootA == rootB;
    const TypeTree& treeA = *a.GetTree();
    const TypeTree& treeB = *b.GetTree();
    // Both subtrees are depth-first runs: comparing them node by node with
    // their depths below the roots compares every child list in order and
    // makes both lists end together.
    size_t i = a.GetIndex();
    size_t j = b.GetIndex();
    for (bool first = true;; first = false)
    {
        const bool endA = i >= treeA.NodeCount() || (!first && treeA.GetNode(i).m_Depth <= rootA->m_Depth);
        const bool endB = j >= treeB.NodeCount() || (!first && treeB.GetNode(j).m_Depth <= rootB->m_Depth);
        if (endA || endB)
            return endA && endB;
        const TypeTreeNode& x = treeA.GetNode(i);
        const TypeTreeNode& y = treeB.GetNode(j);
        if (x.m_Depth - rootA->m_Depth != y.m_Depth - rootB->m_Depth || x.m_ByteSize != y.m_ByteSize ||
            x.m_Version != y.m_Version || ((x.m_MetaFlag ^ y.m_MetaFlag) & MetaAlignAfter) != 0 ||
            std::strcmp(treeA.ResolveString(x.m_Type), treeB.ResolveString(y.m_Type)) != 0 ||
            std::strcmp(treeA.ResolveString(x.m_Name), treeB.ResolveString(y.m_Name)) != 0)
            return false;
        ++i;
        ++j;
    }
}

TypeTreeIterator FindFieldByPath(TypeTreeIterator iterator, const char* path)
{
    if (iterator.IsNull() || path == nullptr)
        return TypeTreeIterator();
    const char* dot = std::strchr(path, '.');
    const size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = iterator.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.Name();
        if (std::strlen(name) == length && std::strncmp(name, path, length) == 0)
            return dot != nullptr ? FindFieldByPath(child, dot + 1) : child;
    }
    return TypeTreeIterator();
}
