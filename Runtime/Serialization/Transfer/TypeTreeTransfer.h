#pragma once
// Builds the type tree of an object from its transfer routine: one node per
// field, with byte sizes, versions, meta flags and the fields' offsets in
// the object's memory.
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"

#include <cstddef>

class TypeTree;

// An object's whole tree is GenerateTypeTree (Runtime/ObjectModel/Objects/
// ObjectTypeTree.h).

class TypeTreeTransfer : public TransferBase
{
public:
    // objectBase and objectSize give the object's memory for the byte-offset
    // table (none when null).
    TypeTreeTransfer(TypeTree& tree, uint32_t options, const void* objectBase = nullptr, size_t objectSize = 0);

    // A second range whose offsets are recorded with bit 31 set (a script
    // object's data).
    void SetSecondRange(const void* base, size_t size);

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T&) { SetByteSize(int32_t(sizeof(T))); }

    template <class Container> void TransferSTLStyleArray(Container&)
    {
        int32_t count = 0;
        BeginArrayTransfer("Array", "Array", count, kNoTransferMetaFlags);
        typename Container::value_type element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    void TransferTypelessData(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags);
    void TransferTypelessDataBytes(uint32_t, const void*) {}
    void TransferObjectReference(int& instanceID);

    // Opens a node below the current one (the root when there is none).
    void BeginTransfer(const char* name, const char* typeName, const void* fieldAddress, TransferMetaFlags metaFlags);
    // Closes it and adds its byte size to the parent's.
    void EndTransfer();
    // An array node with its "size" child; the element node "data" follows.
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, TransferMetaFlags metaFlags);
    void EndArrayTransfer();
    void SetByteSize(int32_t size);
    void SetVersion(int version);
    // Marks the field just closed as followed by alignment.
    void Align();
    void AddMetaFlag(TransferMetaFlags metaFlags);

private:
    TypeTree& m_Tree;
    // Node indices; -1 when none.
    int m_LastClosedChild = -1;
    int m_NodeCounter = 0;
    const char* m_ObjectBase;
    size_t m_ObjectSize;
    const char* m_SecondBase = nullptr;
    size_t m_SecondSize = 0;
    // Open nodes, innermost last; node depths fit a byte.
    int m_Open[256];
    int m_OpenCount = 0;
    // Nodes begun beyond that depth, ignored.
    int m_Unopened = 0;
};
