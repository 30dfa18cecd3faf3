#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"

#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree = TypeTree();
    const ClassRecord* record = Object::FindClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, options, &object, record != nullptr ? record->instanceSize : 0);
    // A script behaviour's second range (its script object's data) is the
    // script bridge's to give; until then its fields have no offsets there.
    object.VirtualTransfer(transfer);
}
