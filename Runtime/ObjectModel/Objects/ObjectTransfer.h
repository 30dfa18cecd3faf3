#pragma once
// For the .cpp file that defines a class's transfer routine: the transfer
// kinds, the helpers for fields that are not plain values (direct object
// links, name strings) and ORVEX_IMPLEMENT_TRANSFER, which instantiates the
// routine for the class's entry points:
//
//     template <class TransferFunction>
//     void Light::Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);
//         TRANSFER(m_Color);
//     }
//     ORVEX_IMPLEMENT_TRANSFER(Light)
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/ConstantString.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <type_traits>

template <class Owner, class Kind> void ObjectTransferRoutine(Object& object, Kind& transfer)
{
    static_cast<Owner&>(object).Transfer(transfer);
}

// Instantiates the class's routine with every kind, for its entry points
// and for derived classes' routines, which run it first.
#define ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, Kind)                                                                 \
    template void ClassName::Transfer<Kind>(Kind&);                                                                    \
    template void ObjectTransferRoutine<ClassName, Kind>(Object&, Kind&);
#define ORVEX_IMPLEMENT_TRANSFER(ClassName)                                                                            \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, StreamWriteTransfer)                                                      \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, StreamReadTransfer)                                                       \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, PPtrRemapTransfer)                                                        \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, TypeTreeTransfer)                                                         \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, SwappedStreamReadTransfer)                                                \
    ORVEX_IMPLEMENT_TRANSFER_KIND(ClassName, TypeCheckedReadTransfer)

template <class TransferFunction>
inline constexpr bool kIsTypeTreeTransfer = std::is_same_v<TransferFunction, TypeTreeTransfer>;

// Describes proxy, a stand-in value, as the field at fieldAddress, so the
// byte-offset table names the real member.
template <class T>
void TransferTypeTreeProxy(TypeTreeTransfer& transfer, T& proxy, const char* name, const void* fieldAddress,
                           TransferMetaFlags metaFlags)
{
    transfer.BeginTransfer(name, SerializeTraits<T>::GetTypeString(), fieldAddress, metaFlags);
    SerializeTraits<T>::Transfer(proxy, transfer);
    transfer.EndTransfer();
}

// The object of a link read from data: one of another class counts as
// missing, since the data may name any object.
template <class T> T* LinkedObjectOfClass(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// A direct link (a pointer that is a PPtr<T> in every kind). Reading
// resolves the instance ID, on the loading thread through the persistent
// manager's loading-thread lookup; remapping with write-back points the
// link at the object of the answer.
template <class T, class TransferFunction>
void TransferObjectLink(TransferFunction& transfer, T*& link, const char* name,
                        TransferMetaFlags metaFlags = kNoTransferMetaFlags)
{
    PPtr<T> reference;
    if constexpr (!TransferFunction::IsReading())
        reference.SetInstanceID(link != nullptr ? link->GetInstanceID() : 0);
    if constexpr (kIsTypeTreeTransfer<TransferFunction>)
    {
        TransferTypeTreeProxy(transfer, reference, name, &link, metaFlags);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        const int before = reference.GetInstanceID();
        transfer.NoteObjectLink(&link);
        transfer.Transfer(reference, name, metaFlags);
        // An unchanged ID keeps the pointer: the object may not be in the
        // instance-ID map yet (produced for the loader, not integrated).
        if (transfer.IsWritingBack() && reference.GetInstanceID() != before)
            link = LinkedObjectOfClass<T>(LookupObjectByInstanceID(reference.GetInstanceID()));
    }
    else
    {
        transfer.Transfer(reference, name, metaFlags);
        if constexpr (TransferFunction::IsReading())
        {
            const bool loadingThread =
                transfer.HasOption(OptionFileReferences) && transfer.HasOption(OptionLoadingThread);
            link = LinkedObjectOfClass<T>(ResolveInstanceIDForRead(reference.GetInstanceID(), loadingThread));
        }
    }
}

// A name held as a ConstantString, stored as a "string"; the read text is
// assigned under label.
template <class TransferFunction>
void TransferConstantString(TransferFunction& transfer, ConstantString& value, const char* name,
                            TransferMetaFlags metaFlags, MemoryLabel label)
{
    if constexpr (std::is_same_v<TransferFunction, StreamReadTransfer> ||
                  std::is_same_v<TransferFunction, SwappedStreamReadTransfer>)
    {
        // Names are short: read straight into a buffer on the stack and
        // assigned from there, instead of through a string of their own
        // (an allocation and a release per object read).
        constexpr uint32_t kShortName = 255;
        BlockCachedReader& reader = transfer.GetCachedReader();
        if (!reader.HasActiveResourceImage())
        {
            uint32_t length = 0;
            transfer.TransferBasicData(length);
            if (length <= kShortName)
            {
                char text[kShortName + 1];
                if (!reader.CanRead(length))
                    length = 0;
                if (length != 0)
                    reader.Read(text, length);
                text[length] = '\0';
                transfer.Align();
                value.assign(text, label);
                return;
            }
            // A longer name takes the ordinary way from its count on.
            reader.SetPosition(reader.GetPosition() - sizeof(length));
        }
    }
    if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
    {
        // Read through the transfer's own text, whose storage serves every
        // object it reads, instead of a string allocated and released per name.
        EngineString& text = transfer.GetScratchText();
        // Empty, as a fresh string would be, when the field is not stored.
        text.clear();
        transfer.Transfer(text, name, metaFlags);
        value.assign(text.c_str(), label);
        return;
    }
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        EngineString text;
        if constexpr (!TransferFunction::IsReading())
            text = value.c_str();
        if constexpr (kIsTypeTreeTransfer<TransferFunction>)
            TransferTypeTreeProxy(transfer, text, name, &value, metaFlags);
        else
            transfer.Transfer(text, name, metaFlags);
        if constexpr (TransferFunction::IsReading())
            value.assign(text.c_str(), label);
    }
}
