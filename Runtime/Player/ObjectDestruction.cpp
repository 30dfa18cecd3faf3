#include "Runtime/Player/ObjectDestruction.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Player/ComponentRequirements.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
constexpr int kClassIDCamera = 20;
constexpr int kClassIDAssetBundle = 142;
constexpr int kMainCameraTag = 5;

const char* kDestroyTwice =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* kComponentWhileActivating = "Cannot destroy Component while GameObject is being activated or deactivated.";
const char* kGameObjectWhileActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

bool IsScriptBehaviour(int classID)
{
    return Object::IsDerivedFrom(classID, kClassIDZelkorBehaviour);
}

// The script class of a script behaviour; null for anything else and for a
// behaviour without a script object.
ZelkorClass* ScriptClassOf(Component& component)
{
    return IsScriptBehaviour(component.GetClassID()) ? GetBehaviourScriptClass(&component) : nullptr;
}

// A script behaviour is named after its script class; without one (or
// without the script bridge) its class name stands.
std::string ComponentName(Component& component)
{
    if (ZelkorClass* script = ScriptClassOf(component))
    {
        const std::string name = ScriptClassNameOf(script, false);
        if (!name.empty())
            return name + " (Script)";
    }
    return component.GetClassName();
}

GameObject* OwnerOf(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

bool IsBeingActivated(const GameObject& gameObject)
{
    return gameObject.IsActivating();
}

// The children whose father really is this transform (repaired data may
// list others).
template <class Visit> void ForEachOwnChild(Transform* transform, Visit visit)
{
    if (transform == nullptr)
        return;
    for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetParent() == transform)
            visit(child);
    }
}

void DestroyComponentChecked(Component& component, bool skipDependencyCheck)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroyOneObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
        return LogError("Destroying components immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                        &component);
    if (gameObject->IsDestroying())
        return LogError(kDestroyTwice, &component);
    if (IsBeingActivated(*gameObject))
        return LogError(kComponentWhileActivating, &component);
    if (!skipDependencyCheck)
    {
        std::string error;
        if (!CanRemoveComponent(component, &error))
            return LogError(error, &component);
    }
    if (component.GetClassID() == kClassIDRectTransform)
        return LogError(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                               "object, please call 'Destroy' on the game object instead. Destroying the "
                               "RectTransform component is not allowed.",
                               gameObject->GetName()),
                        &component);
    const int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(kDeactivateDestroyingComponent);
        if (InstanceIDToObject(instanceID) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (InstanceIDToObject(instanceID) != &component)
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index < 0)
    {
        LogError("Component Removing internal failure", &component);
        return;
    }
    gameObject->RemoveComponentAtIndex(uint32_t(index));
    DestroyOneObject(&component);
}

void DestroyGameObjectChecked(GameObject& gameObject)
{
    if (GetDisableImmediateDestruction())
        return LogError("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                        &gameObject);
    if (gameObject.IsDestroying())
        return LogError(kDestroyTwice, &gameObject);
    // Damaged data can leave the father a transform destroyed on its own
    // before: only a father the instance-ID map still holds is looked at.
    Transform* transform = gameObject.GetTransform();
    GameObject* parent = transform != nullptr ? OwnerOf(transform->GetLiveParent()) : nullptr;
    if (IsBeingActivated(gameObject) || (parent != nullptr && IsBeingActivated(*parent)))
        return LogError(kGameObjectWhileActivating, &gameObject);
    DestroyGameObjectHierarchy(gameObject);
}

bool IsTransformClass(int classID)
{
    return classID == kClassIDTransform || classID == kClassIDRectTransform ||
           Object::IsDerivedFrom(classID, kClassIDTransform);
}

// A game object met on the walk, with the transform it was reached
// through (the root's own for the root).
struct VisitedGameObject
{
    GameObject* gameObject;
    Transform* reached;
};

const char* kDetachedFromDestroyed =
    "Transform is not destroyed with its parent's hierarchy (its game object does not hold it); detached from it.";

// Walks the children of one transform of a game object being destroyed.
// A child is destroyed with the hierarchy only when its game object holds
// it and is not being destroyed already; any other child pointing here
// outlives this transform and is cut from it. Pushed last to first, so
// the first child is prepared first.
void PushChildren(Transform& transform, std::vector<VisitedGameObject>& pending)
{
    for (uint32_t i = transform.GetChildrenCount(); i-- > 0;)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr || child->GetParent() != &transform)
            continue;
        GameObject* owner = OwnerOf(child);
        if (owner != nullptr && !owner->IsDestroying() && owner->GetComponentIndex(child) >= 0)
        {
            pending.push_back({owner, child});
            continue;
        }
        LogError(kDetachedFromDestroyed, child);
        child->CutFromParent();
    }
}

// Parent before children; the explicit stack keeps deep hierarchies off the
// call stack, and a game object already marked is not entered again
// (loaded links can form cycles). Every game object reached is recorded in
// visiting order; those being activated are recorded but not entered.
// Every transform the game objects hold is walked: loaded data can give
// one several. Any but the one the walk came through is cut from its
// father first, so no father outside the hierarchy keeps it listed.
size_t PrepareHierarchy(GameObject& root, std::vector<VisitedGameObject>& visited,
                        std::vector<VisitedGameObject>& pending)
{
    size_t total = 0;
    pending.assign(1, VisitedGameObject{&root, root.GetTransform()});
    while (!pending.empty())
    {
        const VisitedGameObject current = pending.back();
        pending.pop_back();
        GameObject* gameObject = current.gameObject;
        if (gameObject->IsDestroying())
            continue;
        visited.push_back(current);
        if (IsBeingActivated(*gameObject))
        {
            LogError(kGameObjectWhileActivating, gameObject);
            continue;
        }
        gameObject->WillDestroyGameObject();
        total += gameObject->GetComponentCount() + 1;
        for (uint32_t i = gameObject->GetComponentCount(); i-- > 0;)
        {
            if (!IsTransformClass(gameObject->GetComponentClassIDAtIndex(i)))
                continue;
            Transform* transform = static_cast<Transform*>(gameObject->GetComponentPtrAtIndex(i));
            if (transform == nullptr)
                continue;
            if (transform != current.reached)
                transform->CutFromParent();
            PushChildren(*transform, pending);
        }
    }
    return total;
}

// The visiting order reversed puts every child before its parent; each
// game object goes after its components. One being activated stays, cut
// from the parent the walk reached it through.
void QueueHierarchy(const std::vector<VisitedGameObject>& visited, DeleteBatch& batch)
{
    for (size_t n = visited.size(); n-- > 0;)
    {
        GameObject* gameObject = visited[n].gameObject;
        if (IsBeingActivated(*gameObject))
        {
            if (Transform* transform = visited[n].reached)
                transform->CutFromParent();
            LogError(kGameObjectWhileActivating, gameObject);
            continue;
        }
        for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            AddToDeleteBatch(gameObject->GetComponentPtrAtIndex(i), batch);
        AddToDeleteBatch(gameObject, batch);
    }
}

// The walk's lists, kept between calls: a hierarchy of thousands of objects
// would otherwise regrow them every time, copying them and faulting in
// fresh pages (most of the preparing walk's time). A destruction started while one
// runs (by a component told it is removed) takes lists of its own; lists
// grown past kKeptEntries give their memory back.
struct HierarchyLists
{
    std::vector<VisitedGameObject> visited;
    std::vector<VisitedGameObject> pending;
    std::vector<Transform*> level;
    std::vector<Transform*> nextLevel;
};

class HierarchyListsLease
{
public:
    HierarchyListsLease() : m_Kept(!s_InUse) { s_InUse = true; }
    ~HierarchyListsLease()
    {
        if (!m_Kept)
            return;
        Release(s_Kept.visited);
        Release(s_Kept.pending);
        Release(s_Kept.level);
        Release(s_Kept.nextLevel);
        s_InUse = false;
    }
    HierarchyListsLease(const HierarchyListsLease&) = delete;
    HierarchyListsLease& operator=(const HierarchyListsLease&) = delete;
    HierarchyLists& Lists() { return m_Kept ? s_Kept : m_Own; }

private:
    static constexpr size_t kKeptEntries = 1u << 16;
    template <class T> static void Release(std::vector<T>& list)
    {
        list.clear();
        if (list.capacity() > kKeptEntries)
            list.shrink_to_fit();
    }
    static inline HierarchyLists s_Kept;
    static inline bool s_InUse = false;
    const bool m_Kept;
    HierarchyLists m_Own;
};

// Every line of the object, wherever it starts.
template <class T> void PrefetchWhole(const T* object)
{
    const char* begin = reinterpret_cast<const char*>(object);
    for (size_t offset = 0; offset < sizeof(T); offset += 64)
        __builtin_prefetch(begin + offset);
    __builtin_prefetch(begin + sizeof(T) - 1);
}

// The walks below go depth first, each step waiting on the lines of the
// object it reached: on a hierarchy out of the caches that is one miss
// after another. Going through the hierarchy a level at a time first, each
// stage's loads are independent of one another, so their misses overlap,
// and the walks then find the objects fetched. It follows only links the
// walks follow too (child lists, each child's game object and that one's
// component list) and changes nothing; it stops after kMaxFetched
// transforms, which also ends it on a loop of loaded links.
void FetchHierarchy(Transform& root, std::vector<Transform*>& level, std::vector<Transform*>& nextLevel)
{
    constexpr size_t kMaxFetched = 1u << 16;
    size_t fetched = 0;
    level.assign(1, &root);
    while (!level.empty() && fetched < kMaxFetched)
    {
        nextLevel.clear();
        for (Transform* transform : level)
        {
            for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
            {
                if (Transform* child = transform->GetChild(i))
                {
                    PrefetchWhole(child);
                    nextLevel.push_back(child);
                }
            }
        }
        for (Transform* child : nextLevel)
        {
            if (GameObject* owner = child->GetGameObjectPtr())
                PrefetchWhole(owner);
        }
        for (Transform* child : nextLevel)
        {
            if (GameObject* owner = child->GetGameObjectPtr())
                __builtin_prefetch(std::as_const(*owner).GetComponentContainer().data());
        }
        fetched += nextLevel.size();
        level.swap(nextLevel);
    }
}
} // namespace

bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    const int classID = component.GetClassID();
    if (classID == kClassIDTransform)
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                            "please call 'Destroy' on the game object instead. Destroying the transform component "
                            "is not allowed.",
                            gameObject->GetName());
        return false;
    }
    // Script behaviours are of one kind when their script classes are.
    const bool script = IsScriptBehaviour(classID);
    ZelkorClass* scriptClass = script ? ScriptClassOf(component) : nullptr;
    std::string dependents;
    int sameKind = 0;
    for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        if (otherClassID == classID &&
            (!script || ScriptClassOf(*gameObject->GetComponentPtrAtIndex(i)) == scriptClass))
            ++sameKind;
        const std::span<const int> required = RequiredComponentClasses(otherClassID);
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(otherClassID);
        }
    }
    if (!dependents.empty() && sameKind < 2)
    {
        if (error != nullptr)
            *error = Format("Can't remove %s because %s depends on it", ComponentName(component).c_str(),
                            dependents.c_str());
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void PlayerDestroyObject(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClass(kClassIDComponent))
    {
        Component& component = *static_cast<Component*>(object);
        if (component.IsDerivedFromClass(kClassIDZelkorBehaviour) && component.GetGameObjectPtr() != nullptr &&
            component.GetGameObjectPtr()->IsDestroying())
            return LogError(kDestroyTwice, object);
        return DestroyComponentChecked(component, skipDependencyCheck);
    }
    if (object->IsDerivedFromClass(kClassIDGameObject))
        return DestroyGameObjectChecked(*static_cast<GameObject*>(object));
    if (object->IsDerivedFromClass(kClassIDAssetBundle))
        return LogError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                        "an AssetBundle.",
                        object);
    DestroyOneObject(object);
}

void DestroyGameObjectHierarchy(GameObject& root)
{
    HierarchyListsLease lease;
    if (Transform* transform = root.GetTransform())
        FetchHierarchy(*transform, lease.Lists().level, lease.Lists().nextLevel);
    root.Deactivate(kDeactivateDestroyingGameObject);
    std::vector<VisitedGameObject>& visited = lease.Lists().visited;
    const size_t total = PrepareHierarchy(root, visited, lease.Lists().pending);
    if (Transform* transform = root.GetTransform(); transform != nullptr && transform->GetLiveParent() != nullptr)
        transform->RemoveFromParent(1);
    if (total == 0)
        return;
    DeleteBatch batch = BeginDeleteBatch(total);
    QueueHierarchy(visited, batch);
    CommitDeleteBatch(batch);
}

Component* FindMainCamera()
{
    const GameObjectListNode* head = GetActiveGameObjectList(true);
    if (head == nullptr)
        return nullptr;
    for (const GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
    {
        GameObject* gameObject = node->owner;
        if (gameObject == nullptr || gameObject->GetTag() != kMainCameraTag)
            continue;
        Component* camera = gameObject->FindComponentExact(kClassIDCamera);
        if (camera != nullptr && camera->IsDerivedFromClass(kClassIDBehaviour) &&
            static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* FindComponentWithScriptClass(GameObject& gameObject, int classID, ZelkorClass* script)
{
    if (classID != kClassIDZelkorBehaviour)
        return gameObject.FindComponent(classID);
    if (script == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!IsScriptBehaviour(gameObject.GetComponentClassIDAtIndex(i)))
            continue;
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (ZelkorClass* own = ScriptClassOf(*component); own != nullptr && ScriptClassDerivesFrom(own, script))
            return component;
    }
    return nullptr;
}

void CollectComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                                 dynamic_array<Component*>& result)
{
    std::vector<GameObject*> pending{&gameObject};
    std::unordered_set<GameObject*> seen;
    while (!pending.empty())
    {
        GameObject* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second)
            continue;
        if (includeInactive || current->IsActive())
        {
            for (uint32_t i = 0; i < current->GetComponentCount(); ++i)
            {
                if (Object::IsDerivedFrom(current->GetComponentClassIDAtIndex(i), classID))
                    result.push_back(current->GetComponentPtrAtIndex(i));
            }
        }
        std::vector<GameObject*> children;
        ForEachOwnChild(current->GetTransform(),
                        [&](Transform* child)
                        {
                            if (GameObject* owner = OwnerOf(child))
                                children.push_back(owner);
                        });
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

Component* FindComponentInSelfOrParents(GameObject& gameObject, int classID)
{
    size_t steps = 0;
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr && steps < (1u << 20);
         transform = transform->GetParent(), ++steps)
    {
        if (GameObject* owner = OwnerOf(transform))
        {
            if (Component* found = owner->FindComponentExact(classID))
                return found;
        }
    }
    return nullptr;
}

std::string GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    // A script behaviour goes by its script's full class name.
    if (object->GetClassID() == kClassIDZelkorBehaviour)
    {
        const std::string script = ScriptClassNameOf(GetBehaviourScriptClass(object), true);
        if (!script.empty())
            return Format("%s (%s)", object->GetName(), script.c_str());
    }
    return Format("%s (OrvexEngine.%s)", object->GetName(), object->GetClassName());
}

int ScriptStringToTag(ScriptingStringPtr name)
{
    if (name == nullptr)
    {
        ScriptingRaiseNullReferenceException("Tag: tag name is null.");
        return -1;
    }
    const std::string text = ScriptingStringToUtf8(name);
    const TagManager* tags = GetTagManager();
    const int tag = tags != nullptr ? tags->TagFromName(text) : -1;
    if (tag == -1)
        ScriptingRaiseEngineException(Format("Tag: %s is not defined.", text.c_str()).c_str());
    return tag;
}

std::string GetHierarchyPath(Object* object)
{
    GameObject* gameObject = nullptr;
    if (object != nullptr && object->IsDerivedFromClass(kClassIDGameObject))
        gameObject = static_cast<GameObject*>(object);
    else if (object != nullptr && object->IsDerivedFromClass(kClassIDComponent))
        gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return "";
    Transform* transform = gameObject->GetTransform();
    if (transform == nullptr)
        return gameObject->GetName();
    std::string path;
    std::unordered_set<Transform*> seen;
    for (; transform != nullptr && seen.insert(transform).second; transform = transform->GetParent())
    {
        GameObject* owner = OwnerOf(transform);
        const std::string name = owner != nullptr ? owner->GetName() : "";
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

std::string DescribeHierarchyPath(Object* object)
{
    const std::string path = GetHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}

void ResetObjectToDefaults(Object& object)
{
    object.Reset();
    object.EditorReset();
    object.WakeAfterLoad(kAwakeMadeInCode);
}

Behaviour* AsZelkorBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDZelkorBehaviour) ? static_cast<Behaviour*>(object)
                                                                                    : nullptr;
}
