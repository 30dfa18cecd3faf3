// Minimal object operations; the component rules and the guarded
// destruction with batch deletion replace this file.
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace
{
// Stores the text only when the caller passed a string, and gives null so that a failed check can
// be written as a single return statement.
Component* Refuse(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return nullptr;
}

// Works from the last index down and takes each component out of the game object before destroying
// it, so the list never holds a destroyed component. With three components, indices 2, 1 and 0 go
// in that order.
void DestroyComponents(GameObject& gameObject)
{
    while (gameObject.GetComponentCount() != 0)
    {
        const uint32_t last = gameObject.GetComponentCount() - 1;
        Component* component = gameObject.GetComponentPtrAtIndex(last);
        gameObject.RemoveComponentAtIndex(last);
        DestroyOneObject(component);
    }
}

// Children first, so no transform outlives the child list it is in. Every
// transform of the game object is detached (repaired data may still give it
// two); an entry naming a transform of another father only leaves the list,
// and a game object already being destroyed is not entered again.
void DestroyGameObjectTree(GameObject& gameObject)
{
    gameObject.WillDestroyGameObject();
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFromClass(kClassIDTransform))
            continue;
        Transform* transform = static_cast<Transform*>(component);
        // The end of the list is read again on each pass, so no index is held across the recursive
        // call. The loop ends only when the list is empty, so each pass has to take one entry out.
        while (transform->GetChildrenCount() != 0)
        {
            Transform* child = transform->GetChild(transform->GetChildrenCount() - 1);
            if (child == nullptr || child->GetParent() != transform)
            {
                transform->EraseChild(child);
                continue;
            }
            // Detached before the game object is looked at, because the recursion may be skipped;
            // a child left in the list would be met again on the next pass.
            child->RemoveFromParent(0);
            GameObject* childObject = child->GetGameObjectPtr();
            if (childObject != nullptr && !childObject->IsDestroying())
                DestroyGameObjectTree(*childObject);
        }
        transform->RemoveFromParent(0);
    }
    // Components go before the game object that lists them. The reference must not be used after
    // the next line.
    DestroyComponents(gameObject);
    DestroyOneObject(&gameObject);
}
}

// All checks run before anything is produced, so a refusal leaves the game object as it was and
// gives null with the reason in error.
Component* AddComponentToGameObject(GameObject& gameObject, int classID, std::string* error)
{
    const char* className = Object::ClassIDToString(classID);
    if (gameObject.IsDestroying())
        return Refuse(error, "Can't add component to object that is being destroyed.");
    if (!Object::IsDerivedFrom(classID, kClassIDComponent))
        return Refuse(error, Format("Can't add component because '%s' is not derived from Component.", className));
    const ClassRecord* record = Object::FindClassRecord(classID);
    // A class ID without a record gets the same refusal as an abstract class.
    if (record == nullptr || record->isAbstract)
        return Refuse(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type "
                                    "that is derived from '%s' instead.",
                                    className, className));
    Object* produced = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (produced == nullptr)
        return Refuse(error, Format("Can't add component because the component '%s' can't be produced.", className));
    // The cast relies on the check above that the class derives from Component.
    Component* component = static_cast<Component*>(produced);
    component->Reset();
    gameObject.AddComponentInternal(component);
    return component;
}

// Empty for every class ID, so a caller that loops over the result finds no conflict.
std::span<const int> GetConflictingComponentClasses(int)
{
    return {};
}

// A game object goes with its whole child tree, an attached component is first taken out of its
// game object, and another kind of object goes straight to DestroyOneObject. The immediate flag
// only decides whether the ban on immediate destruction is tested; past that test both values take
// the same path.
void DestroyObjectHighLevel(Object* object, bool immediate)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClass(kClassIDGameObject))
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (immediate && GetDisableImmediateDestruction())
        {
            LogMessage("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                       "event callbacks or OnValidate. You must use Destroy instead.",
                       0, "", 0, 1, object);
            return;
        }
        // Runs while the hierarchy is still whole, before the transform leaves its parent and the
        // tree is taken apart.
        gameObject.Deactivate(kDeactivateDestroyingGameObject);
        if (Transform* transform = gameObject.GetTransform())
            transform->RemoveFromParent(1);
        DestroyGameObjectTree(gameObject);
        return;
    }
    if (object->IsDerivedFromClass(kClassIDComponent))
    {
        Component& component = *static_cast<Component*>(object);
        if (GameObject* gameObject = component.GetGameObjectPtr())
        {
            // Tested only for a component that has a game object; an unattached one is destroyed
            // even while the ban is on.
            if (immediate && GetDisableImmediateDestruction())
            {
                LogMessage("Destroying components immediately is not permitted during physics trigger/contact, "
                           "animation event callbacks or OnValidate. You must use Destroy instead.",
                           0, "", 0, 1, object);
                return;
            }
            // Kept before the calls below, which may end with the component destroyed. The ID can
            // then still be looked up without reading the component's memory.
            const int instanceID = component.GetInstanceID();
            if (gameObject->IsActive())
                component.Deactivate(kDeactivateDestroyingComponent);
            // Only addresses are compared. Null or another object means the component is already
            // gone, and going on would destroy it a second time.
            if (InstanceIDToObject(instanceID) != &component)
                return;
            component.WillDestroyComponent();
            if (InstanceIDToObject(instanceID) != &component)
                return;
            // Searched for only now, since the calls above may have changed the list. A negative
            // index means the component is no longer in it, and only the removal is skipped.
            const int index = gameObject->GetComponentIndex(&component);
            if (index >= 0)
                gameObject->RemoveComponentAtIndex(uint32_t(index));
        }
        else
        {
            component.WillDestroyComponent();
        }
    }
    DestroyOneObject(object);
}
