// The transfer routines of the object model's base classes and Object's
// entry points.
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"

// Meta flags of the links between a game object and its components.
constexpr TransferMetaFlags kGameObjectLinkMetaFlags = 0x10041;

// A component-list entry: "pair" of "first" (the class ID) and "second"
// (the component, a direct link).
template <> struct SerializeTraits<GameObject::ComponentPair>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return "pair"; }

    // The class ID goes before the component; both names are part of the stored layout, so neither
    // the order nor the names can change without affecting existing data.
    template <class TransferFunction> static void Transfer(GameObject::ComponentPair& pair, TransferFunction& transfer)
    {
        transfer.Transfer(pair.classID, "first");
        TransferObjectLink(transfer, pair.component, "second");
    }
};

// Wraps the fields that the routine describes in a root node named "Base", which carries the class
// name as its type.
void TransferObjectTypeTreeRoot(Object& object, TypeTreeTransfer& transfer, const char* className,
                                ObjectTransferRoutinePointer<TypeTreeTransfer> routine)
{
    transfer.BeginTransfer("Base", className, &object, kNoTransferMetaFlags);
    routine(object, transfer);
    transfer.EndTransfer();
}

// The reading counterpart of the type tree root. If the root is reported absent, the routine does
// not run and EndTransfer is not called, so only a begun transfer is ended.
void TransferObjectTypeCheckedRoot(Object& object, TypeCheckedReadTransfer& transfer, const char* className,
                                   ObjectTransferRoutinePointer<TypeCheckedReadTransfer> routine)
{
    if (transfer.BeginTransfer("Base", className, nullptr, true) == TypeCheckedReadTransfer::kAbsent)
        return;
    routine(object, transfer);
    transfer.EndTransfer();
}

// One overload for each kind of transfer, since a virtual function cannot be a template. The type
// tree and type-checked transfers go through runners of their own; the rest share
// RunClassTransfer.
void Object::VirtualTransfer(StreamWriteTransfer& transfer)
{
    RunClassTransfer(*this, transfer);
}
void Object::VirtualTransfer(StreamReadTransfer& transfer)
{
    RunClassTransfer(*this, transfer);
}
void Object::VirtualTransfer(PPtrRemapTransfer& transfer)
{
    RunClassTransfer(*this, transfer);
}
void Object::VirtualTransfer(TypeTreeTransfer& transfer)
{
    RunClassTypeTreeTransfer(*this, transfer);
}
void Object::VirtualTransfer(SwappedStreamReadTransfer& transfer)
{
    RunClassTransfer(*this, transfer);
}
void Object::VirtualTransfer(TypeCheckedReadTransfer& transfer)
{
    RunClassTypeCheckedTransfer(*this, transfer);
}

// The base class goes first here and in the classes below, so inherited fields come ahead of a
// class's own.
template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConstantString(transfer, m_Name, "m_Name", 0x1, GetMemoryLabel());
}

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // With this option set, the link is left out altogether and m_GameObject is not touched by
    // this step.
    if (!transfer.HasOption(OptionNoGameObjectLink))
        TransferObjectLink(transfer, m_GameObject, "m_GameObject", kGameObjectLinkMetaFlags);
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Declares the current layout version before the first field of this class; the version test
    // at the end covers data stored as version 3 or lower.
    transfer.SetVersion(4);
    if (!transfer.HasOption(OptionNoGameObjectLink))
    {
        transfer.Transfer(m_Component, "m_Component", kGameObjectLinkMetaFlags);
        // Read in or remapped: what a search finds may have changed.
        NoteComponentListWritten();
    }
    TRANSFER(m_Layer);
    TransferConstantString(transfer, m_Name, "m_Name", kNoTransferMetaFlags, GetMemoryLabel());
    TRANSFER(m_Tag);
    // Has to come before the version test, which overrides it: a persistent object stored as
    // version 3 ends up active whatever value was transferred here, while one that is not
    // persistent keeps that value.
    TRANSFER(m_IsActive);
    // Before version 4 a stored game object was active by being stored.
    if (transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
        m_IsActive = true;
}

ORVEX_IMPLEMENT_TRANSFER(Object)
ORVEX_IMPLEMENT_TRANSFER(NamedObject)
ORVEX_IMPLEMENT_TRANSFER(Component)
ORVEX_IMPLEMENT_TRANSFER(GameObject)
