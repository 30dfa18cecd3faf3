#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

namespace
{
Component* NoComponent(GameObject&, int, ZelkorClass*, std::string*)
{
    return nullptr;
}
std::span<const int> NoConflicts(int)
{
    return {};
}
void NoDestruction(Object*, bool) {}

ObjectOperationHooks s_Hooks = {&NoComponent, &NoConflicts, &NoDestruction};
} // namespace

void SetObjectOperationHooks(const ObjectOperationHooks& hooks)
{
    s_Hooks = hooks;
}

Component* AddComponentToGameObject(GameObject& gameObject, int classID, ZelkorClass* scriptClass, std::string* error)
{
    return s_Hooks.addComponent(gameObject, classID, scriptClass, error);
}

std::span<const int> GetConflictingComponentClasses(int classID)
{
    return s_Hooks.conflictingComponentClasses(classID);
}

void DestroyObjectChecked(Object* object, bool skipDependencyCheck)
{
    s_Hooks.destroyObject(object, skipDependencyCheck);
}
