/*
 * Turns the nested begin and end calls of a transfer routine into tree nodes. m_Open is a stack of
 * node indices: BeginTransfer pushes, EndTransfer pops and folds the closed node's size and
 * alignment flag into its parent, and the setters in between act on the innermost open node. Begin
 * and end calls must therefore balance, and Align has to follow directly on the close of the field
 * it marks.
 */
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include "Runtime/Serialization/Transfer/TypeTree.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, uint32_t options, const void* objectBase, size_t objectSize)
    : TransferBase(options), m_Tree(tree), m_ObjectBase(static_cast<const char*>(objectBase)), m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::SetSecondRange(const void* base, size_t size)
{
    m_SecondBase = static_cast<const char*>(base);
    m_SecondSize = size;
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, const void* fieldAddress,
                                     TransferMetaFlags metaFlags)
{
    int index;
    if (m_OpenCount == 0)
    {
        // The outermost field reuses the root the tree already has, and has no parent to inherit
        // flags from.
        index = 0;
        m_Tree.GetNode(0).m_MetaFlag = metaFlags;
    }
    else if (m_OpenCount < int(sizeof(m_Open) / sizeof(m_Open[0])))
    {
        const int parent = m_Open[m_OpenCount - 1];
        index = int(m_Tree.AddChild(TypeTreeIterator(&m_Tree, size_t(parent))).GetIndex());
        // Children inherit the parent's flags except MetaChildAligns, which travels upwards and
        // would wrongly mark fields that have no aligned child.
        m_Tree.GetNode(size_t(index)).m_MetaFlag =
            metaFlags | (m_Tree.GetNode(size_t(parent)).m_MetaFlag & ~uint32_t(MetaChildAligns));
    }
    else
    {
        // The stack is full; the count lets EndTransfer skip the matching closes so that the open
        // nodes stay paired.
        ++m_Unopened;
        return;
    }
    m_Open[m_OpenCount++] = index;
    // Nothing has closed inside the new node yet, so an Align now does nothing instead of marking
    // an earlier field.
    m_LastClosedChild = -1;

    TypeTreeNode& node = m_Tree.GetNode(size_t(index));
    node.m_Type = m_Tree.InternString(typeName);
    node.m_Name = m_Tree.InternString(name);
    node.m_ByteSize = 0;
    // A node left unindexed uses up no number: after 4 and one such node, the next gets 5.
    if ((node.m_MetaFlag & MetaUnindexed) != 0 && HasOption(OptionUnindexedFlagged))
        node.m_Index = -1;
    else
        node.m_Index = m_NodeCounter++;

    const char* address = static_cast<const char*>(fieldAddress);
    if (address == nullptr || m_ObjectBase == nullptr)
        return;
    // Range ends are exclusive. An address 0x10 bytes into the second range is stored as
    // 0x80000010, and one in neither range records nothing.
    if (address >= m_ObjectBase && address < m_ObjectBase + m_ObjectSize)
        m_Tree.SetByteOffset(size_t(index), int32_t(address - m_ObjectBase));
    else if (m_SecondBase != nullptr && address >= m_SecondBase && address < m_SecondBase + m_SecondSize)
        m_Tree.SetByteOffset(size_t(index), int32_t(uint32_t(address - m_SecondBase) | 0x80000000u));
}

void TypeTreeTransfer::EndTransfer()
{
    if (m_Unopened != 0)
    {
        --m_Unopened;
        return;
    }
    if (m_OpenCount == 0)
        return;
    const int child = m_Open[--m_OpenCount];
    m_LastClosedChild = child;
    if (m_OpenCount == 0)
        return;
    TypeTreeNode& closed = m_Tree.GetNode(size_t(child));
    TypeTreeNode& parent = m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1]));
    // Children of 4 and 8 bytes make 12, but a single -1 makes the parent -1, and later children
    // cannot undo that.
    if (parent.m_ByteSize == -1 || closed.m_ByteSize == -1)
        parent.m_ByteSize = -1;
    else
        parent.m_ByteSize += closed.m_ByteSize;
    if ((closed.m_MetaFlag & MetaChildAligns) != 0)
        parent.m_MetaFlag |= MetaChildAligns;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t&, TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    if (m_OpenCount != 0)
        m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1])).m_IsArray = 1;
    BeginTransfer("size", "int", nullptr, kNoTransferMetaFlags);
    SetByteSize(4);
    EndTransfer();
}

void TypeTreeTransfer::EndArrayTransfer()
{
    // Replaces the sum of the children, since the element count varies; EndTransfer then carries
    // the -1 to the enclosing nodes.
    SetByteSize(-1);
    EndTransfer();
}

void TypeTreeTransfer::SetByteSize(int32_t size)
{
    if (m_OpenCount != 0)
        m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1])).m_ByteSize = size;
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_OpenCount != 0)
        m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1])).m_Version = int16_t(version);
}

void TypeTreeTransfer::AddMetaFlag(TransferMetaFlags metaFlags)
{
    if (m_OpenCount != 0)
        m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1])).m_MetaFlag |= metaFlags;
}

void TypeTreeTransfer::Align()
{
    if (m_OpenCount == 0 || m_LastClosedChild < 0)
        return;
    m_Tree.GetNode(size_t(m_LastClosedChild)).m_MetaFlag |= MetaAlignAfter;
    m_Tree.GetNode(size_t(m_Open[m_OpenCount - 1])).m_MetaFlag |= MetaChildAligns;
}

void TypeTreeTransfer::TransferTypelessData(uint32_t&, const char* name, TransferMetaFlags metaFlags)
{
    int32_t count = 0;
    BeginArrayTransfer(name, "TypelessData", count, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, kNoTransferMetaFlags);
    SetByteSize(1);
    EndTransfer();
    EndArrayTransfer();
    // The array node is the last one closed at this point, so the alignment lands on it and not on
    // its "data" child.
    Align();
}

void TypeTreeTransfer::TransferObjectReference(int&)
{
    BeginTransfer("m_FileID", "int", nullptr, 1);
    SetByteSize(4);
    EndTransfer();
    BeginTransfer("m_PathID", "SInt64", nullptr, 1);
    SetByteSize(8);
    EndTransfer();
}
