/*
 * Adds components to game objects, together with the components they require, and builds new
 * objects from a list of component names. PlayerAddComponent works in two passes: PlanAddComponent
 * checks the class and its requirements recursively and writes an ordered plan, then
 * ProduceAndAttachComponent carries the plan out entry by entry. A refusal in the first pass
 * leaves the game object as it was. Failures come back as null or false, with the reason in an
 * optional error string.
 */
#include "Runtime/Player/AddComponent.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/ComponentRequirements.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace
{
constexpr int kHideFlagNotEditable = 8;

// One class to add. Only the class asked for carries a script class; requirements found while
// planning have null there.
struct ComponentPlanEntry
{
    int classID;
    ZelkorClass* scriptClass;
};
using ComponentPlan = std::vector<ComponentPlanEntry>;

// Returns false so that a check can store its message and leave in one statement; a null error
// drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// Gives an empty string for an unknown class, so the result can go straight into a format string.
const char* NameOf(int classID)
{
    const char* name = Object::ClassIDToString(classID);
    return name != nullptr ? name : "";
}

// A visited class counts when it is the given class or derives from it, so a planned derived
// component satisfies a requirement for its base.
bool IsVisited(const ComponentPlan& visited, int baseClassID)
{
    for (const ComponentPlanEntry& entry : visited)
    {
        if (Object::IsDerivedFrom(entry.classID, baseClassID))
            return true;
    }
    return false;
}

bool HoldsDerived(const GameObject& gameObject, int baseClassID)
{
    return gameObject.FindComponent(baseClassID) != nullptr;
}

// An abstract requirement cannot be produced, and choosing among its derived classes is left to
// the caller: the add is refused and the message lists the candidates.
bool CheckRequiredClassIsConcrete(GameObject& gameObject, int requiredClassID, std::string* error)
{
    const ClassRecord* record = Object::FindClassRecord(requiredClassID);
    if (record == nullptr || !record->isAbstract)
        return true;
    dynamic_array<int> derived;
    Object::FindAllDerivedClasses(requiredClassID, derived, true);
    std::string names;
    for (int classID : derived)
    {
        // The separator goes in front of each name but the first, so two classes read as 'First'
        // or 'Second'.
        if (!names.empty())
            names += " or ";
        names += "'";
        names += NameOf(classID);
        names += "'";
    }
    return Fail(error, Format("Adding component failed. Add required component of type %s to the game object '%s' "
                              "first.",
                              names.c_str(), gameObject.GetName()));
}

// Checks one class, then recurses into its requirements. Visited collects classes as they are
// entered and plan collects them as they are completed. On false both may be partly filled and the
// plan must not be carried out.
bool PlanAddComponent(GameObject& gameObject, int classID, ZelkorClass* scriptClass, ComponentPlan& plan,
                      ComponentPlan& visited, std::string* error)
{
    const char* className = NameOf(classID);
    const char* objectName = gameObject.GetName();
    if (gameObject.IsDestroying())
        return Fail(error, "Can't add component to object that is being destroyed.");
    // The cast to Component in ProduceAndAttachComponent relies on this test.
    if (!Object::IsDerivedFrom(classID, kClassIDComponent))
        return Fail(error, Format("Can't add component because '%s' is not derived from Component.", className));

    // A listed conflict also bars classes derived from it, both among the components already
    // attached and among those visited earlier in this plan.
    const std::span<const int> conflicts = ConflictingComponentClasses(classID);
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const int existing = gameObject.GetComponentClassIDAtIndex(i);
        for (int conflicting : conflicts)
        {
            if (Object::IsDerivedFrom(existing, conflicting))
                return Fail(error, Format("Can't add component '%s' to %s because it conflicts with the existing "
                                          "'%s' derived component!",
                                          className, objectName, NameOf(existing)));
        }
    }
    // Without this pass two requirements of the same request could conflict with each other
    // unnoticed, since neither is attached yet.
    for (const ComponentPlanEntry& entry : visited)
    {
        for (int conflicting : conflicts)
        {
            if (Object::IsDerivedFrom(entry.classID, conflicting))
                return Fail(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                          "component!",
                                          className, objectName, NameOf(conflicting)));
        }
    }
    // An attached component of a derived class counts as a duplicate too, unless the class allows
    // several.
    if (HoldsDerived(gameObject, classID) && !IsMultipleComponentAllowed(classID))
        return Fail(error, Format("Can't add component '%s' to %s because such a component is already added to the "
                                  "game object!",
                                  className, objectName));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
        return Fail(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and "
                                  "can only be modified through an AssetPostprocessor.",
                                  className, objectName));
    const ClassRecord* record = Object::FindClassRecord(classID);
    // A class without a record is refused with the same message as an abstract one.
    if (record == nullptr || record->isAbstract)
        return Fail(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type "
                                  "that is derived from '%s' instead.",
                                  className, className));

    // Entered before the requirements are followed, which ends cycles: if two classes require each
    // other, the second finds the first here and skips it. Entered later, the recursion would not
    // end.
    visited.push_back({classID, scriptClass});
    // Copied: planning a requirement may look up other classes' sets.
    const std::span<const int> requiredSpan = RequiredComponentClasses(classID);
    const std::vector<int> required(requiredSpan.begin(), requiredSpan.end());
    for (int requiredClassID : required)
    {
        if (HoldsDerived(gameObject, requiredClassID) || IsVisited(visited, requiredClassID))
            continue;
        // A class this build does not have cannot be added; the component
        // goes on without it.
        if (Object::FindClassRecord(requiredClassID) == nullptr)
            continue;
        if (!CheckRequiredClassIsConcrete(gameObject, requiredClassID, error))
            return false;
        // Requirements pass through the same checks, so one that is refused makes the whole
        // request fail.
        if (!PlanAddComponent(gameObject, requiredClassID, nullptr, plan, visited, error))
            return false;
    }
    // Script validity, single-inclusion and script-declared requirements
    // come from the script bridge; without one no script is found and a
    // script behaviour has none of them.
    plan.push_back({classID, scriptClass});
    // The class joins the plan after its requirements, so these are attached first. If a Door
    // needs a Hinge and the Hinge needs a Frame, visited holds Door, Hinge, Frame and the plan
    // Frame, Hinge, Door.
    return true;
}

// Makes one planned component and attaches it. The plan has already settled conflicts and
// requirements, so only a second Transform and a failed production are reported here.
Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, ZelkorClass*, std::string* error)
{
    const char* className = NameOf(classID);
    if (classID == kClassIDTransform && gameObject.FindComponentExact(kClassIDTransform) != nullptr)
    {
        Fail(error, Format("Can't add a %s component because one is already added.", className));
        return nullptr;
    }
    Object* produced = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (produced == nullptr)
    {
        Fail(error, Format("Can't add component because the component '%s' can't be produced.", className));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    // Defaults are set before the attach, because attaching wakes the component.
    component->Reset();
    gameObject.AddComponentInternal(component);
    const int instanceID = component->GetInstanceID();
    // Looked up again by ID, since the component may no longer be registered after the attach; in
    // that case it is not used further and null is returned without a message.
    if (InstanceIDToObject(instanceID) != component)
        return nullptr;
    // The attach above already woke the component, so the second reset and
    // wake-up would only repeat it; the second reset step (a RectTransform
    // fits its sprite) and the transform fix-up remain.
    component->EditorReset();
    if (classID == kClassIDTransform || classID == kClassIDRectTransform)
        gameObject.EnsureUniqueTransform(true, true);
    return component;
}

// Strips the engine namespace: "OrvexEngine.Light" becomes "Light" and other names come back
// unchanged. The result points into the argument, which must not be null.
const char* DropEnginePrefix(const char* name)
{
    constexpr const char kPrefix[] = "OrvexEngine.";
    return std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0 ? name + sizeof(kPrefix) - 1 : name;
}

// Reads component names up to a null pointer. The caller starts and ends the va_list.
GameObject* CreateGameObjectFromList(const char* name, bool active, int hideFlags, bool setHideFlags, va_list names)
{
    Object* made = Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (made == nullptr)
        return nullptr;
    GameObject* gameObject = static_cast<GameObject*>(made);
    // Flags are written only on request, so a caller without any leaves those of the new object
    // alone instead of overwriting them with 0.
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->WakeAfterLoad(kAwakeAfterClone);
    if (active)
        gameObject->Activate();
    // The object is awake, and active if asked for, before its first component is added. Names are
    // taken in order; one that fails is logged and the rest still go on.
    for (const char* componentName = va_arg(names, const char*); componentName != nullptr;
         componentName = va_arg(names, const char*))
    {
        std::string error;
        if (AddComponentByName(*gameObject, componentName, &error) == nullptr)
            LogError(error.c_str(), gameObject);
    }
    return gameObject;
}
} // namespace

Component* PlayerAddComponent(GameObject& gameObject, int classID, ZelkorClass* scriptClass, std::string* error)
{
    ComponentPlan plan;
    ComponentPlan visited;
    if (!PlanAddComponent(gameObject, classID, scriptClass, plan, visited, error))
        return nullptr;
    // The requested class is the plan's final entry, so last ends up as its component, or null if
    // that one failed.
    Component* last = nullptr;
    for (const ComponentPlanEntry& entry : plan)
    {
        std::string failure;
        last = ProduceAndAttachComponent(gameObject, entry.classID, entry.scriptClass, &failure);
        // Appended, because several entries can fail; a failed entry does not stop those after it.
        if (last == nullptr && error != nullptr)
            *error += failure;
    }
    return last;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    // A null name becomes an empty string here, as DropEnginePrefix needs a real one.
    const char* bare = DropEnginePrefix(name != nullptr ? name : "");
    const int classID = Object::StringToClassID(bare);
    if (classID >= 0 && Object::IsDerivedFrom(classID, kClassIDComponent))
        return AddComponentToGameObject(gameObject, classID, nullptr, error);
    // A script class of the name would be found through the script bridge;
    // without one there is none.
    if (error != nullptr)
        *error = classID < 0 ? Format("Can't add component because class '%s' doesn't exist!", bare)
                             : Format("Can't add component because '%s' is not derived from Component.", bare);
    return nullptr;
}

// The names must end with a null pointer; a plain 0 is passed as an int and may not be read back
// as one.
GameObject* CreateGameObjectWithComponents(const char* name, ...)
{
    va_list names;
    va_start(names, name);
    GameObject* gameObject = CreateGameObjectFromList(name, true, 0, false, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags, ...)
{
    va_list names;
    va_start(names, hideFlags);
    GameObject* gameObject = CreateGameObjectFromList(name, active, hideFlags, true, names);
    va_end(names);
    return gameObject;
}
