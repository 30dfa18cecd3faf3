#pragma once
// The guarded object operations game objects need: adding a component under
// the component rules, and destroying an object with its checks. The rules
// are the player's (Runtime/Player/AddComponent.cpp, ObjectDestruction.cpp),
// which fills ObjectOperationHooks when it registers its classes; until
// then no component is added, no class conflicts and nothing is destroyed.
#include <span>
#include <string>

class Component;
class GameObject;
class Object;
struct ZelkorClass;

// Plans the components the class needs, then produces, attaches and wakes
// every planned one; the requested component, or null with the reason in
// error (when given). Nothing is made unless the whole plan is accepted.
Component* AddComponentToGameObject(GameObject& gameObject, int classID, ZelkorClass* scriptClass, std::string* error);
inline Component* AddComponentToGameObject(GameObject& gameObject, int classID, std::string* error = nullptr)
{
    return AddComponentToGameObject(gameObject, classID, nullptr, error);
}

// The classes that may not share a game object with classID (sorted).
std::span<const int> GetConflictingComponentClasses(int classID);

// Destroys an engine object after the removal checks; refusals are logged
// as errors. A game object goes with its whole hierarchy through the delete
// batches.
void DestroyObjectChecked(Object* object, bool skipDependencyCheck = false);
// The name engine code used before the checks existed.
inline void DestroyObjectHighLevel(Object* object, bool = true)
{
    DestroyObjectChecked(object, false);
}

struct ObjectOperationHooks
{
    Component* (*addComponent)(GameObject& gameObject, int classID, ZelkorClass* scriptClass, std::string* error);
    std::span<const int> (*conflictingComponentClasses)(int classID);
    void (*destroyObject)(Object* object, bool skipDependencyCheck);
};

void SetObjectOperationHooks(const ObjectOperationHooks& hooks);
