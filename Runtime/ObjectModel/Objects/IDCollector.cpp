/*
 * Gathers instance IDs by running each reached object's VirtualTransfer with the collector as its
 * ID functor, so the references it transfers come back into TranslateID.
 */
#include "Runtime/ObjectModel/Objects/IDCollector.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"

int IDCollectorFunctor::TranslateID(int instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & MetaStrongReference) == 0)
        return instanceID;
    Object* object = LookupObjectByInstanceID(instanceID);
    if (object == nullptr)
        return instanceID;
    // The set ends cycles and repeated paths.
    if (!m_IDs.insert(instanceID).second)
        return instanceID;
    m_Waiting.push_back(object);
    // A nested call, made from inside the VirtualTransfer below, stops here; the outermost call's
    // loop takes the object up.
    if (m_Walking)
        return instanceID;
    m_Walking = true;
    while (!m_Waiting.empty())
    {
        Object* next = m_Waiting.back();
        // Popped before the transfer, since nested calls append and the last entry would then be
        // another object.
        m_Waiting.pop_back();
        PPtrRemapTransfer transfer(kNoTransferOptions, false);
        transfer.SetGenerateIDFunctor(this);
        next->VirtualTransfer(transfer);
    }
    m_Walking = false;
    return instanceID;
}

void CollectIDs(Object& object, InstanceIDSet& ids)
{
    IDCollectorFunctor collector(ids);
    // If ids already holds the root, nothing is walked.
    collector.TranslateID(object.GetInstanceID(), MetaStrongReference);
}
