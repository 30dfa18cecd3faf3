#pragma once
// Guarded removal of components and game objects, and the small object
// queries the scripting functions use. Main thread only. Refusals go into
// the error text the caller passes (may be null) or into the log as errors.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

#include <string>

class Behaviour;

// DestroyObjectChecked as the player fills it in (PlayerClasses.cpp).
void PlayerDestroyObject(Object* object, bool skipDependencyCheck);

// False when the component is the Transform, or another component needs it
// and it is the only one of its kind (for script behaviours: of its script
// class). A script behaviour is named "<script class> (Script)".
bool CanRemoveComponent(Component& component, std::string* error);

// Deactivates the root, prepares the hierarchy parent first (components are
// told they are removed), detaches the root and queues everything, children
// first, in delete batches.
void DestroyGameObjectHierarchy(GameObject& root);

// The first game object tagged "MainCamera" (tag 5) holding an enabled
// component of exactly class 20.
Component* FindMainCamera();
// The first component derived from the class; for the script behaviour
// class (114), the first script behaviour whose script object's class is
// script or derives from it (null without a script).
Component* FindComponentWithScriptClass(GameObject& gameObject, int classID, ZelkorClass* script);
// Depth first, a game object before its children.
void CollectComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                                 dynamic_array<Component*>& result);
// From the game object up its parents: the first holding exactly the class.
Component* FindComponentInSelfOrParents(GameObject& gameObject, int classID);

// "null", or "name (OrvexEngine.ClassName)"; for a script behaviour
// (exactly class 114) "name (Namespace.ScriptClass)".
std::string GetObjectDescription(Object* object);
// The tag manager's number for the name. Null raises the script's
// null-reference exception "Tag: tag name is null.", a name the tag manager
// does not know the engine exception "Tag: %s is not defined."; the raise
// does not return, except without the script bridge (the message is logged
// and -1 returned).
int ScriptStringToTag(ScriptingStringPtr name);
// "Root/Child" for an object (or a component) named Child under Root; ""
// for anything that is neither.
std::string GetHierarchyPath(Object* object);
// "" or: Scene hierarchy path "Root/Child"
std::string DescribeHierarchyPath(Object* object);

// Reset, the second reset step and a wake-up.
void ResetObjectToDefaults(Object& object);
// The object's instance ID joins the scene registry's list of objects kept
// across scene loads (duplicates allowed). Nothing for null or without a
// registry.
void MarkDontDestroyOnLoad(Object* object);
// The object when its class derives from the script behaviour class.
Behaviour* AsZelkorBehaviour(Object* object);
