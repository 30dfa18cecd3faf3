/*
 * Gathers the IDs reachable from one object by running a transfer over it whose ID callback
 * records strong references. Each newly recorded ID goes on a work list, and the loop transfers
 * those objects in turn until the list is empty.
 */
#include "Runtime/Serialization/InstanceIDCollector.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

namespace
{
class CollectStrongReferences : public GenerateIDFunctor
{
public:
    CollectStrongReferences(InstanceIDSet& set, dynamic_array<int>& toVisit) : m_Set(set), m_ToVisit(toVisit) {}

    // Hands back the ID it was given, so references are reported unchanged. The insert result
    // keeps an ID from being queued twice.
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override
    {
        if (instanceID != 0 && (metaFlags & MetaStrongReference) != 0 && m_Set.insert(instanceID).second)
            m_ToVisit.push_back(instanceID);
        return instanceID;
    }

private:
    InstanceIDSet& m_Set;
    dynamic_array<int>& m_ToVisit;
};
}

void CollectInstanceIDs(InstanceIDSet& set, Object& object)
{
    // A work list rather than recursion: reference chains in a scene can be
    // as deep as its hierarchy.
    dynamic_array<int> toVisit;
    CollectStrongReferences collector(set, toVisit);
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&collector);

    set.insert(object.GetInstanceID());
    object.VirtualTransfer(transfer);
    while (!toVisit.empty())
    {
        const int instanceID = toVisit.back();
        toVisit.pop_back();
        if (Object* referenced = InstanceIDToObject(instanceID))
            referenced->VirtualTransfer(transfer);
    }
}
