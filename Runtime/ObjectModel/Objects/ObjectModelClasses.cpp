// The object model's classes, one line each, in any order (the table is
// processed in class-ID order). A class with no callbacks passes nulls.
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"

void RegisterObjectModelClasses()
{
    ORVEX_CLASS_ENTRY(GameObject, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass);
    ORVEX_CLASS_ENTRY(Component, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(Transform, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(EditorExtension, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GlobalGameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(LevelGameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(DelayedCallManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(TagManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(Behaviour, &CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers);
    ORVEX_CLASS_ENTRY(NamedObject, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(RectTransform, &RectTransform::InitializeClass, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass);
}
