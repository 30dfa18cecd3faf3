/*
 * Implements game objects as an ordered component list plus state derived from it: the effective
 * active flag, the supported-message mask and membership of the tagged or untagged active list.
 * Activation and parent changes go through ActivateAwakeRecursively, which recomputes cached flags
 * from parent to child, then deactivates or queues components from child to parent, and wakes the
 * queued ones last. CheckConsistency repairs the component list in a fixed order, finishing with
 * EnsureUniqueTransform. Code that changes the component list calls NoteComponentListWritten,
 * because remembered searches depend on it.
 */
#include "Runtime/ObjectModel/Objects/GameObject.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassDerivation.h"
#include "Runtime/ObjectModel/Objects/ComponentListWrites.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <utility>

WriteCount g_ComponentListWrites;

namespace
{
// Heads of two circular lists whose nodes are members of the game objects, so joining or leaving a
// list allocates nothing.
struct ActiveGameObjectLists
{
    GameObjectListNode tagged;
    GameObjectListNode untagged;
};

ActiveGameObjectLists* s_ActiveLists = nullptr;

// An empty head points at itself, which spares Append and Unlink any null checks on neighbours.
void MakeEmpty(GameObjectListNode& head)
{
    head.previous = &head;
    head.next = &head;
}

// Inserting before the head puts the node at the tail. The node must not be linked yet, or its old
// neighbours would keep pointing at it.
void Append(GameObjectListNode& head, GameObjectListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void Unlink(GameObjectListNode& node)
{
    // A node in no list is left alone, so callers can unlink without knowing whether the object
    // was active.
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}

void UnlinkAll(GameObjectListNode& head)
{
    while (head.next != &head)
        Unlink(*head.next);
}

bool IsTransformClass(int classID)
{
    return classID == kClassIDTransform || classID == kClassIDRectTransform;
}

// Null maps to 0, which makes all empty entries look like duplicates of one another in
// RemoveDuplicateEntries.
int InstanceIDOf(const Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}
} // namespace

// Merging: the kept transform takes the other's place under its parent
// (or the other just leaves its parent), adopts the other's children it
// does not have yet; a full merge also takes the local values. Loaded links
// may be anything, so nothing here may leave a loop: chains are cut first,
// and neither transform ends up under itself.
void GameObject::MergeTransformInto(Transform& kept, Transform& other, bool fullMerge)
{
    Transform::HierarchyLinksChanged();
    // Both chains are cut before the IsChildOf tests below, which follow parents upwards and might
    // not end on a loop.
    kept.CutFatherCycle();
    other.CutFatherCycle();
    // Data that made the kept one a descendant of the other: it leaves that
    // branch, which it adopts below.
    if (kept.m_Father != nullptr && kept.m_Father->IsChildOf(&other))
    {
        // Both ends of the link go. With no father left, the kept transform may then take the
        // other's place in the next step.
        kept.m_Father->EraseChild(&kept);
        kept.SetFatherLink(nullptr);
    }
    if (Transform* otherParent = other.m_Father)
    {
        Transform** slot = otherParent->FindChildSlot(&other);
        // Overwriting the slot preserves the sibling order: children A, other, B become A, kept,
        // B. That needs a kept transform without a parent, a parent that really lists the other,
        // and a parent that does not lie below the kept one.
        if (kept.m_Father == nullptr && slot != otherParent->m_Children.end() && !otherParent->IsChildOf(&kept))
        {
            *slot = &kept;
            kept.SetFatherLink(otherParent);
        }
        else
        {
            otherParent->EraseChild(&other);
        }
        other.SetFatherLink(nullptr);
    }
    for (Transform* child : other.m_Children)
    {
        // Never the kept one or one above it, nor the other itself.
        if (child == nullptr || child == &other || kept.IsChildOf(child))
            continue;
        // A child that both transforms list gets no second entry, but its father link is still
        // set, since it may have named the other.
        if (kept.FindChildSlot(child) == kept.m_Children.end())
            kept.m_Children.push_back(child);
        child->SetFatherLink(&kept);
    }
    // Emptied because the caller destroys the other transform next, and the adopted children must
    // no longer hang from it.
    other.m_Children.clear();
    if (fullMerge)
    {
        // The scale kind and a RectTransform's anchored position are derived from these values, so
        // both are recomputed after the assignments.
        kept.m_LocalPosition = other.m_LocalPosition;
        kept.m_LocalRotation = other.m_LocalRotation;
        kept.m_LocalScale = other.m_LocalScale;
        kept.UpdateScaleKind();
        if (kept.GetClassID() == kClassIDRectTransform)
            static_cast<RectTransform&>(kept).DeriveAnchoredPositionFromLocalPosition();
    }
}

// Used after a transform is merged away. The cost grows with the component entries of all game
// objects; this object is skipped because RemoveComponentAtIndex has already dropped its entry.
void GameObject::ForgetComponentElsewhere(const Component& gone)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDGameObject, gameObjects, false);
    for (Object* object : gameObjects)
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (&gameObject == this)
            continue;
        // The index advances only when nothing is erased, because erasing moves the next entry to
        // i.
        for (uint32_t i = 0; i < gameObject.m_Component.size();)
        {
            if (gameObject.m_Component[i].component == &gone)
                gameObject.m_Component.erase(gameObject.m_Component.begin() + i);
            else
                ++i;
        }
    }
    NoteComponentListWritten();
}

const GameObjectListNode* GetActiveGameObjectList(bool tagged)
{
    if (s_ActiveLists == nullptr)
        return nullptr;
    return tagged ? &s_ActiveLists->tagged : &s_ActiveLists->untagged;
}

void GameObject::InitializeClass()
{
    if (s_ActiveLists != nullptr)
        return;
    s_ActiveLists = ORVEX_NEW(kMemBaseObject, ActiveGameObjectLists);
    MakeEmpty(s_ActiveLists->tagged);
    MakeEmpty(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists != nullptr)
    {
        // Game objects may outlive the lists. Unlinking them first leaves null links in their
        // nodes instead of pointers into the freed heads.
        UnlinkAll(s_ActiveLists->tagged);
        UnlinkAll(s_ActiveLists->untagged);
        ORVEX_DELETE(kMemBaseObject, s_ActiveLists);
        s_ActiveLists = nullptr;
    }
    MessageHandler::Destroy();
}

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(0),
      m_ActiveCache(kActiveCacheUnknown), m_IsDestroying(0), m_IsActivating(0), m_SupportedMessages(0)
{
    // Lets code that walks an active list get from a node back to its game object.
    m_ActiveListNode.owner = this;
    // A search remembered for a game object gone from this address must not
    // answer for this one.
    NoteComponentListWritten();
}

GameObject::~GameObject()
{
    NoteComponentListWritten();
}

// A game object destroyed without being deactivated first must not stay in
// an active list. Done here, on the main thread: the destructor may run on
// the batch-delete thread, which must not touch the shared lists.
void GameObject::MainThreadCleanup()
{
    UnlinkFromActiveList();
    Super::MainThreadCleanup();
}

void GameObject::WakeAfterLoad(AwakeFromLoadMode)
{
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    // AddComponentInternal hands the same flags to components added later, so they match their
    // game object from the start.
    SetHideFlagsBits(flags);
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
    }
}

// Goes by the stored class ID, so the cast relies on that ID being right. EnsureUniqueTransform
// moves the transform to index 0, where the first step finds it.
Transform* GameObject::GetTransform() const
{
    for (const ComponentPair& pair : m_Component)
    {
        if (IsTransformClass(pair.classID))
            return static_cast<Transform*>(pair.component);
    }
    return nullptr;
}

Component* GameObject::FindComponentExact(int classID) const
{
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.classID == classID)
            return pair.component;
    }
    return nullptr;
}

// Accepts derived classes and returns the first match in list order; the derivation view is
// fetched once for the whole scan.
Component* GameObject::FindComponent(int classID) const
{
    const ClassDerivationView derivation = GetClassDerivationView();
    for (const ComponentPair& pair : m_Component)
    {
        if (derivation.Test(pair.classID, classID))
            return pair.component;
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    const ClassDerivationView derivation = GetClassDerivationView();
    int count = 0;
    for (const ComponentPair& pair : m_Component)
    {
        if (derivation.Test(pair.classID, classID))
            ++count;
    }
    return count;
}

// Returns the first component, in list order, that belongs to or derives from a class conflicting
// with classID.
Component* GameObject::FindConflictingComponent(int classID) const
{
    const std::span<const int> conflicts = GetConflictingComponentClasses(classID);
    for (const ComponentPair& pair : m_Component)
    {
        for (int conflicting : conflicts)
        {
            if (Object::IsDerivedFrom(pair.classID, conflicting))
                return pair.component;
        }
    }
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (uint32_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return int(i);
    }
    return -1;
}

// The entry and the component's back link are set together, because RepairBackLinks drops entries
// whose component names another game object.
void GameObject::AddComponentEntry(Component* component)
{
    ORVEX_ASSERT(component != nullptr);
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    component->m_GameObject = this;
    NoteComponentListWritten();
}

// The order matters: the component has its game object before it wakes, and it is awake before the
// others hear of it. SendMessageToComponents does not consult the message mask, so the mask can be
// brought up to date last.
void GameObject::AddComponentInternal(Component* component)
{
    AddComponentEntry(component);
    component->SetHideFlags(GetHideFlags());
    component->WakeAfterLoad(IsActive() ? kAwakeFromActivation : kAwakeMadeInCode);
    MessageData data = MessageData::ObjectOf(component, kClassIDComponent);
    SendMessageToComponents(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

// An index past the end is ignored. The entry goes before the message is sent, so the removed
// component does not receive it. The component is not destroyed; that stays with the caller.
void GameObject::RemoveComponentAtIndex(uint32_t index)
{
    if (index >= m_Component.size())
        return;
    Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    NoteComponentListWritten();
    if (component != nullptr)
        component->m_GameObject = nullptr;
    MessageData data = MessageData::ObjectOf(component, kClassIDComponent);
    SendMessageToComponents(kOnDidRemoveComponent, data);
    UpdateSupportedMessages();
}

namespace
{
// Null when there is no transform, no parent, or a parent transform without a game object.
// IsActive treats each of these as a root.
const GameObject* ParentGameObject(const GameObject& gameObject)
{
    const Transform* transform = gameObject.GetTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}
} // namespace

// A persistent game object (a prefab's) is never active. Each object's cache
// takes its own flag before its parents are asked, which also ends the walk
// on a loop of parents.
bool GameObject::IsActive() const
{
    if (m_ActiveCache != kActiveCacheUnknown)
        return m_ActiveCache != 0;
    // Example: with its own flag at 1 and a parent cache of 0, this starts as 1 and drops to 0
    // below. The result holds until an activation walk sets the cache back to unknown.
    m_ActiveCache = m_IsActive != 0 && !IsPersistent() ? 1 : 0;
    const GameObject* parent = ParentGameObject(*this);
    if (parent == nullptr)
        return m_ActiveCache != 0;
    if (parent->m_ActiveCache == kActiveCacheUnknown)
        ResolveParentsActiveState();
    if (parent->m_ActiveCache == 0)
        m_ActiveCache = 0;
    return m_ActiveCache != 0;
}

// The parents whose caches are unknown, resolved from the topmost down on a
// list of its own: hierarchies from data can be deeper than the stack.
void GameObject::ResolveParentsActiveState() const
{
    // Runs from the nearest parent at index 0 to the topmost unresolved one at the back. The
    // caller makes sure the nearest parent is unknown, so the list has at least one entry.
    dynamic_array<const GameObject*> unresolved(kMemTempAlloc);
    const GameObject* gameObject = ParentGameObject(*this);
    while (gameObject != nullptr && gameObject->m_ActiveCache == kActiveCacheUnknown)
    {
        gameObject->m_ActiveCache = gameObject->m_IsActive != 0 && !gameObject->IsPersistent() ? 1 : 0;
        unresolved.push_back(gameObject);
        gameObject = ParentGameObject(*gameObject);
    }
    // The walk stopped at an ancestor that is already resolved. If that one is inactive, its state
    // enters the list at the top end.
    if (gameObject != nullptr && gameObject->m_ActiveCache == 0)
        unresolved.back()->m_ActiveCache = 0;
    // Visits the last index down to 1, each entry passing an inactive state to the one below. For
    // three parents with own flags 1, 0, 1 from the nearest up, the middle one turns the nearest
    // to 0 and the topmost stays 1.
    for (size_t i = unresolved.size(); i-- > 1;)
        if (unresolved[i]->m_ActiveCache == 0)
            unresolved[i - 1]->m_ActiveCache = 0;
}

void GameObject::Activate()
{
    // This tests the effective state and also fills the cache, giving the walk a known old state
    // to compare with. Under an inactive parent the flag still becomes 1, but the walk finds no
    // change and wakes nothing.
    if (IsActive())
        return;
    m_IsActive = 1;
    ActivateAwakeRecursively(kDeactivateGameObject);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (IsActive())
    {
        m_IsActive = 0;
        ActivateAwakeRecursively(operation);
    }
    else
    {
        // The effective state was inactive already, so no component needs telling. Recording the
        // flag keeps the object inactive when its parent is activated later.
        m_IsActive = 0;
    }
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateGameObject);
}

// Components are woken once the whole subtree has been walked, so one may
// change activation from its WakeAfterLoad.
void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    // Gathers the components to wake during the walk; those being deactivated are told at once.
    WakeAfterLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(operation, queue);
    queue.WakeAll(kAwakeFromActivation, false);
}

namespace
{
// One object on the walk's own stack. nextChild is the next child to enter; active and changed are
// settled on entry and used once all children are done.
struct ActivationFrame
{
    GameObject* gameObject;
    uint32_t nextChild;
    bool active;
    bool changed;
};
} // namespace

// Children are stepped through before an object's own components, on a list
// of its own: hierarchies from data can be deeper than the stack.
void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, WakeAfterLoadQueue& queue)
{
    dynamic_array<ActivationFrame> pending(kMemTempAlloc);
    auto enter = [&pending](GameObject& gameObject)
    {
        // Stops the walk from entering an object twice, whether through a loop of children or
        // through a callback that starts another walk during this one.
        if (gameObject.m_IsActivating != 0)
        {
            LogError("GameObject is already being activated or deactivated.", &gameObject);
            return;
        }
        gameObject.m_IsActivating = 1;
        const uint8_t oldCache = gameObject.m_ActiveCache;
        // Resetting the cache makes IsActive compute afresh. Parents are entered before their
        // children, so the parent's cache is already new at this point.
        gameObject.m_ActiveCache = kActiveCacheUnknown;
        const bool active = gameObject.IsActive();
        // An unknown old state counts as a change, so components are told the first time.
        // Otherwise only a flip counts: a cache of 1 that is now inactive is a change, 1 that is
        // still active is not.
        const bool changed = oldCache == kActiveCacheUnknown || (oldCache != 0) != active;
        pending.push_back(ActivationFrame{&gameObject, 0, active, changed});
    };

    enter(*this);
    while (!pending.empty())
    {
        // This reference points into pending. Entering a child may move the array, so nextChild is
        // advanced before that and the loop continues without using frame again.
        ActivationFrame& frame = pending.back();
        GameObject& gameObject = *frame.gameObject;
        Transform* transform = gameObject.GetTransform();
        if (transform != nullptr && frame.nextChild < transform->GetChildrenCount())
        {
            // A child reference from data may not have resolved.
            Transform* childTransform = transform->GetChild(frame.nextChild++);
            if (GameObject* child = childTransform != nullptr ? childTransform->GetGameObjectPtr() : nullptr)
                enter(*child);
            continue;
        }
        // Copied out because pop_back ends the frame's life.
        const bool active = frame.active;
        const bool changed = frame.changed;
        pending.pop_back();
        gameObject.FinishActivationStep(operation, queue, active, changed);
    }
}

void GameObject::FinishActivationStep(DeactivateOperation operation, WakeAfterLoadQueue& queue, bool active,
                                      bool changed)
{
    if (changed)
    {
        // Walked by index with the size read again each time, since a component's Deactivate may
        // change the list.
        for (uint32_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                // Set before queueing, so the component names this game object when the queue
                // wakes it.
                component->m_GameObject = this;
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(operation);
            }
        }
        if (active)
            UpdateActiveListMembership();
        else
            UnlinkFromActiveList();
    }

    // Cleared for the whole subtree before the queue wakes anything, which lets WakeAfterLoad
    // change activation. During Deactivate callbacks the flag is still set, so a new walk over
    // this object is refused with an error.
    m_IsActivating = 0;
}

void GameObject::TransformParentHasChanged()
{
    // With an unknown cache no state has been worked out yet, and the first IsActive call will use
    // the new parent anyway.
    if (m_ActiveCache != kActiveCacheUnknown)
        ActivateAwakeRecursively(kDeactivateGameObject);
}

void GameObject::UnlinkFromActiveList()
{
    Unlink(m_ActiveListNode);
}

// Unlinking first covers every case: an inactive object stays out, and one whose tag goes from 0
// to 5 moves from the untagged to the tagged list. An object that stays active moves to the tail.
void GameObject::UpdateActiveListMembership()
{
    UnlinkFromActiveList();
    if (s_ActiveLists != nullptr && IsActive())
        Append(m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged, m_ActiveListNode);
}

void GameObject::SetLayer(int layer)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails just
    // as 32 does.
    if (uint32_t(layer) >= 32)
    {
        LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = uint32_t(layer);
    SendMessageToComponents(kOnLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag decides the list, so membership is refreshed after the assignment and before
    // components hear of the change.
    UpdateActiveListMembership();
    SendMessageToComponents(kOnLayersChanged);
}

void GameObject::UpdateSupportedMessages()
{
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and the components are not notified.
    if (m_IsDestroying != 0)
        return;
    uint32_t mask = 0;
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            mask |= pair.component->GetSupportedMessages();
    }
    // Stored before the components are told, so one that asks the game object sees the new value.
    // Masks 1 and 4 combine to 5, and the calls below are made only if the old mask was not 5.
    m_SupportedMessages = mask;
    if (mask == oldMask)
        return;
    for (uint32_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(mask);
    }
}

void GameObject::WillDestroyGameObject()
{
    // Set before the callbacks, so an UpdateSupportedMessages call made from one of them leaves
    // the mask at 0.
    m_IsDestroying = 1;
    for (uint32_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->WillDestroyComponent();
    }
}

// Components are not copied here. The active cache starts unknown because the copy may have
// another parent than the source.
void GameObject::CopyStateForClone(const GameObject& source, GameObject& copy)
{
    copy.m_Layer = source.m_Layer;
    copy.m_Tag = source.m_Tag;
    copy.m_IsActive = source.m_IsActive;
    copy.m_Name.assign(source.m_Name);
    copy.m_ActiveCache = kActiveCacheUnknown;
}

void GameObject::MarkDependencies(MarkObjectFunction mark, void* userData)
{
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            mark(pair.component, userData);
    }
}

void GameObject::SendMessageToComponents(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler* registry = GetMessageHandler();
    if (registry == nullptr || message.messageID < 0)
        return;
    // The count is read again after every call: a handler may change the list.
    for (uint32_t i = 0; i < m_Component.size(); ++i)
    {
        // Copied by value, because the handler may change the list and leave a reference into it
        // dangling.
        const ComponentPair pair = m_Component[i];
        if (pair.component == nullptr || !registry->HasMessageCallback(pair.classID, message.messageID))
            continue;
        if (MessageHandlerFunction callback = registry->GetMessageCallback(pair.classID, message.messageID))
            callback(pair.component, message.messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    const MessageHandler* registry = GetMessageHandler();
    if (registry == nullptr || message.messageID < 0)
        return false;
    for (const ComponentPair& pair : m_Component)
    {
        if (registry->WillHandleMessage(pair.component, pair.classID, message.messageID))
            return true;
    }
    return false;
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                                        int parameterType)
{
    MessageHandler::RegisterHandler(classID, message, handler, parameterType);
}

// Compares instance IDs and keeps the first entry of each: A, B, A, null, null becomes A, B, null.
void GameObject::RemoveDuplicateEntries()
{
    for (uint32_t i = 0; i < m_Component.size(); ++i)
    {
        const int instanceID = InstanceIDOf(m_Component[i].component);
        for (uint32_t j = i + 1; j < m_Component.size();)
        {
            if (InstanceIDOf(m_Component[j].component) != instanceID)
            {
                ++j;
                continue;
            }
            LogError(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                            GetClassName(), GetName(), Object::ClassIDToString(m_Component[j].classID)),
                     this);
            m_Component.erase(m_Component.begin() + j);
        }
    }
}

void GameObject::RemoveUnloadableEntries()
{
    // Class 17 is a leftover of a removed class: disposed of silently.
    constexpr int kRemovedComponentClassID = 17;
    for (uint32_t i = 0; i < m_Component.size();)
    {
        // A copy, since the class ID is still needed after DestroyObjectByID, which might change
        // the list.
        const ComponentPair pair = m_Component[i];
        const int instanceID = InstanceIDOf(pair.component);
        if (IsObjectAvailable(instanceID))
        {
            ++i;
            continue;
        }
        if (pair.classID == kRemovedComponentClassID)
            DestroyObjectByID(instanceID);
        else
            LogError(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                            Object::ClassIDToString(pair.classID)),
                     this);
        m_Component.erase(m_Component.begin() + i);
    }
}

// Entries whose component points back here stay, and a component with no game object is adopted.
// Null entries and components that name another game object lose their entry; such a component is
// not destroyed, but its hide flags are replaced.
void GameObject::RepairBackLinks()
{
    constexpr int kHideFlagsOfRejected = 61;
    for (uint32_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr && component->m_GameObject == this)
        {
            ++i;
            continue;
        }
        if (component != nullptr && component->m_GameObject == nullptr)
        {
            component->m_GameObject = this;
            LogError(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()),
                     this);
            ++i;
            continue;
        }
        // A null component cannot be asked for its name, so the stored class ID supplies it.
        const char* className =
            component != nullptr ? component->GetClassName() : Object::ClassIDToString(m_Component[i].classID);
        LogError(Format("Failed to load component (%s)! Removing it!", className), this);
        if (component != nullptr)
            component->SetHideFlags(kHideFlagsOfRejected);
        m_Component.erase(m_Component.begin() + i);
    }
}

void GameObject::CheckConsistency()
{
    // Duplicates go first, so the later steps report a broken component once instead of once per
    // entry.
    RemoveDuplicateEntries();
    RemoveUnloadableEntries();
    for (ComponentPair& pair : m_Component)
    {
        // Searches and EnsureUniqueTransform go by the stored class ID, so it has to match the
        // real class before the transforms are sorted out below.
        if (pair.component != nullptr && pair.classID != pair.component->GetClassID())
            pair.classID = pair.component->GetClassID();
    }
    RepairBackLinks();
    NoteComponentListWritten();
    if (!EnsureUniqueTransform(false, false))
        LogError(IsPersistent() ? "Prefab has multiple Transform components! Removing them automatically would "
                                  "not be safe."
                                : "GameObject has multiple Transform components! Merged into single one.",
                 this);
}

// Returns false when more than one transform was found, whether or not they were merged. A
// persistent object is left unchanged in that case unless allowOnPersistent is set. keepLatest
// matters only for the first pair of differing classes; without it the RectTransform wins.
bool GameObject::EnsureUniqueTransform(bool keepLatest, bool allowOnPersistent)
{
    int kept = -1;
    bool mergedDifferentClasses = false;
    bool several = false;
    for (uint32_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].classID) || m_Component[i].component == nullptr)
        {
            ++i;
            continue;
        }
        if (kept < 0)
        {
            kept = int(i);
            ++i;
            continue;
        }
        several = true;
        if (!allowOnPersistent && IsPersistent())
            return false;

        Transform* keptTransform = static_cast<Transform*>(m_Component[uint32_t(kept)].component);
        Transform* other = static_cast<Transform*>(m_Component[i].component);
        uint32_t removed = i;
        // Transforms of the same class merge their hierarchy links alone, and the first keeps its
        // local values. After one mixed merge, further transforms are treated the same way.
        if (other->GetClassID() == keptTransform->GetClassID() || mergedDifferentClasses)
        {
            MergeTransformInto(*keptTransform, *other, false);
        }
        else
        {
            // One Transform, one RectTransform.
            const bool keepOther = keepLatest || other->GetClassID() == kClassIDRectTransform;
            if (keepOther)
            {
                // The later transform survives and takes the local values of the earlier one,
                // whose entry is then the one to remove.
                MergeTransformInto(*other, *keptTransform, true);
                removed = uint32_t(kept);
            }
            else
            {
                MergeTransformInto(*keptTransform, *other, true);
            }
            mergedDifferentClasses = true;
        }
        // Example: for Transform, X, RectTransform with kept = 0 and i = 2, entry 0 is removed,
        // leaving X, RectTransform and kept = 1. The index i stays at 2, which is now the next
        // unseen entry.
        Component* loser = m_Component[removed].component;
        // Either way the entry after the removed one is now at i, and a kept
        // one at i moved to i - 1.
        if (removed != i)
            kept = int(i) - 1;
        RemoveComponentAtIndex(removed);
        // Loaded lists elsewhere may still name it.
        Transform::ForgetLinksTo(*static_cast<Transform*>(loser));
        // The pointer is dropped from the other game objects' lists before the component is
        // destroyed, so none of them is left pointing at freed memory.
        ForgetComponentElsewhere(*loser);
        DestroyOneObject(loser);
    }
    // What the merges left must be one tree before anything walks it.
    if (several && kept >= 0)
        static_cast<Transform*>(m_Component[uint32_t(kept)].component)->RepairHierarchyAfterLoad();

    // When adding fails, kept stays -1 and the list is left as it is; the return value is still
    // true.
    if (kept < 0)
    {
        LogError("Transform component could not be found on game object. Adding one!", this);
        if (Component* added = AddComponentToGameObject(*this, kClassIDTransform))
            kept = GetComponentIndex(added);
    }
    if (kept > 0)
    {
        // A swap moves just two entries: A, B, Transform becomes Transform, B, A.
        std::swap(m_Component[0], m_Component[uint32_t(kept)]);
        NoteComponentListWritten();
    }
    return !several;
}
