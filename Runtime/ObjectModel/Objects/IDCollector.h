#pragma once
// Collecting everything an object owns: the object, then every object it
// reaches through strong references (MetaStrongReference on the reference
// or on a field around it), each visited once.
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"

#include <functional>
#include <set>

class Object;

using InstanceIDSet = std::set<int, std::less<int>, LabelledAllocator<int, kMemSerialization>>;

// Adds the targets of strong references to the set, loading stored objects
// as needed, and walks each new one's references in turn. Never changes a
// reference: the answer is always the ID it was given. Objects found during
// a walk wait in a list until the object being walked is done, so a long
// chain of references does not deepen the stack.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& ids) : m_IDs(ids), m_Waiting(kMemSerialization) {}
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    InstanceIDSet& m_IDs;
    dynamic_array<Object*> m_Waiting;
    bool m_Walking = false;
};

// The object itself is always collected.
void CollectIDs(Object& object, InstanceIDSet& ids);
