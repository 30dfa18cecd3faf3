#include "Runtime/ObjectModel/Objects/CloneObject.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"

#include <algorithm>

namespace
{
constexpr int kZelkorBehaviourClassID = 114;
constexpr uint32_t kInitialTableRoom = 64;
// Handed to the routines on the read half of a copy, with the link skip.
constexpr uint32_t kOptionCloneRead = 0x10000000;

// A new object of the source's class under the lock the collection holds.
// A script behaviour's copy must know its script before its fields are read.
Object* ProduceClone(Object& source)
{
    Object* copy = Produce(source.GetClassID(), 0, source.GetMemoryLabel(), kCreateObjectCallerHoldsLock);
    if (copy != nullptr && source.IsDerivedFromClass(kZelkorBehaviourClassID))
        CopyScriptForClone(source, *copy);
    return copy;
}

void CloneSingleObject(Object& object, TempRemapTable& table)
{
    if (Object* copy = ProduceClone(object))
        table.Append(object.GetInstanceID(), copy->GetInstanceID());
}

// Copies of the game object, its components and, below transform, every
// child's hierarchy, linked as the source is. Answers the copy's transform.
// Empty component entries and children without a game object are left out
// rather than followed.
Transform* CloneHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    GameObject* copy = static_cast<GameObject*>(ProduceClone(gameObject));
    if (copy == nullptr)
        return nullptr;
    table.Append(gameObject.GetInstanceID(), copy->GetInstanceID());
    GameObject::CopyStateForClone(gameObject, *copy);

    const uint32_t componentCount = gameObject.GetComponentCount();
    copy->GetComponentContainer().reserve(componentCount);
    for (uint32_t i = 0; i < componentCount; ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        Component* componentCopy = component != nullptr ? static_cast<Component*>(ProduceClone(*component)) : nullptr;
        if (componentCopy == nullptr)
            continue;
        copy->AddComponentEntry(componentCopy);
        table.Append(component->GetInstanceID(), componentCopy->GetInstanceID());
    }

    Transform* copyTransform = transform != nullptr ? copy->GetTransform() : nullptr;
    if (copyTransform == nullptr)
        return nullptr;
    copyTransform->CopyLocalTRS(*transform);
    for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        if (Transform* childCopy = CloneHierarchy(*childObject, child, table))
            copyTransform->AppendClonedChild(*childCopy);
    }
    return copyTransform;
}

// Produces every copy and sorts the table. True when a hierarchy was copied:
// its game objects and transforms are complete already.
bool CollectClones(Object& source, TempRemapTable& table)
{
    bool hierarchy = false;
    {
        ObjectCreationLock lock;
        table.Reserve(kInitialTableRoom);
        GameObject* gameObject = nullptr;
        if (source.IsDerivedFromClass(kClassIDGameObject))
            gameObject = static_cast<GameObject*>(&source);
        else if (source.IsDerivedFromClass(kClassIDComponent))
            gameObject = static_cast<Component&>(source).GetGameObjectPtr();
        hierarchy = gameObject != nullptr;
        if (hierarchy)
            CloneHierarchy(*gameObject, gameObject->GetTransform(), table);
        else
            CloneSingleObject(source, table);
    }
    table.SortBySource();
    return hierarchy;
}

// Writes source into the writer's blocks and reads copy back from them.
// References travel as instance IDs; the links are skipped both ways.
void CopyThroughStream(Object& source, Object& copy, BlockMemoryCacheWriter& writer)
{
    StreamWriteTransfer write(OptionNoGameObjectLink);
    write.GetCachedWriter().InitWrite(writer);
    source.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();

    const size_t length = writer.TotalLength();
    MemoryCacherReadBlocks blocks(writer.GetBlocks(), length, kMemoryCacheBlockSize);
    StreamReadTransfer read(OptionNoGameObjectLink | kOptionCloneRead, copy.GetMemoryLabel());
    read.GetCachedReader().InitRead(blocks, 0, length);
    copy.VirtualTransfer(read);
    read.GetCachedReader().EndRead();
}

void RenameClone(Object& copy)
{
    copy.SetName(ConcatCStrings(copy.GetName(), "(Clone)").c_str());
}

// A game object's transform, or a component's game object's; none otherwise.
Transform* TransformOfCopy(Object& copy)
{
    if (copy.IsDerivedFromClass(kClassIDGameObject))
        return static_cast<GameObject&>(copy).GetTransform();
    if (copy.IsDerivedFromClass(kClassIDComponent))
    {
        GameObject* gameObject = static_cast<Component&>(copy).GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    }
    return nullptr;
}
} // namespace

TempRemapTable::TempRemapTable() : m_Pairs(kMemTempAlloc) {}

void TempRemapTable::SortBySource()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.source < b.source; });
}

int TempRemapTable::FindCopy(int source) const
{
    const Pair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                                         [](const Pair& pair, int key) { return pair.source < key; });
    return found != m_Pairs.end() && found->source == source ? found->copy : 0;
}

int RemapFunctorTempRemapTable::TranslateID(int instanceID, TransferMetaFlags)
{
    const int copy = m_Table.FindCopy(instanceID);
    return copy != 0 ? copy : instanceID;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    ORVEX_ASSERT(CurrentThreadIsMainThread());
    const bool hierarchy = CollectClones(source, table);

    // One writer for all objects: its blocks are reused from one to the next.
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(OptionNoGameObjectLink, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* original = InstanceIDToObject(pair.source);
        Object* copy = InstanceIDToObject(pair.copy);
        if (original == nullptr || copy == nullptr)
            continue;
        const int classID = original->GetClassID();
        if (hierarchy && (classID == kClassIDGameObject || classID == kClassIDTransform))
            continue;
        CopyThroughStream(*original, *copy, writer);
        copy->VirtualTransfer(remap);
    }
    return InstanceIDToObject(table.FindCopy(source.GetInstanceID()));
}

void AwakeAfterClone(TempRemapTable& table)
{
    WakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const TempRemapTable::Pair& pair : table)
    {
        if (Object* copy = InstanceIDToObject(pair.copy))
        {
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    }
    queue.WakeAll(kAwakeAfterClone, false);
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* copy = CloneObjectImpl(source, table);
    if (copy != nullptr)
        RenameClone(*copy);
    AwakeAfterClone(table);
    return copy;
}

Object* CloneObjectAtPosition(Object& source, const Vector3f& position, const Quaternionf& rotation,
                              TempRemapTable& table)
{
    Object* copy = CloneObjectImpl(source, table);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = TransformOfCopy(*copy);
    RenameClone(*copy);
    if (transform != nullptr)
    {
        // A layout transform settles its rectangle before it is moved.
        if (transform->GetClassID() == kClassIDRectTransform)
            transform->WakeAfterLoad(kAwakeMadeInCode);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return copy;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* copy = CloneObjectAtPosition(source, position, rotation, table);
    AwakeAfterClone(table);
    return copy;
}

ScriptingObjectPtr Internal_CloneSingle(Object* source)
{
    Object* copy = source != nullptr ? CloneObject(*source) : nullptr;
    return copy != nullptr ? GetOrCreateScriptObject(copy) : nullptr;
}

ScriptingObjectPtr Internal_InstantiateSingle(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    Object* copy = source != nullptr ? InstantiateObject(*source, position, rotation) : nullptr;
    return copy != nullptr ? GetOrCreateScriptObject(copy) : nullptr;
}
