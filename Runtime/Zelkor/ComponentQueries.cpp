#include "Runtime/Zelkor/ComponentQueries.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <vector>

namespace
{
// An engine class only when the requested class is that class's own script
// class: a game script's class also has ZelkorBehaviour among its bases.
struct TypeMatcher
{
    ScriptingClassPtr klass = nullptr;
    int classID = -1;

    explicit TypeMatcher(ScriptingClassPtr requested) : klass(requested)
    {
        if (ScriptingManager* manager = GetScriptingManagerPtr())
        {
            const int id = manager->ClassIDForScriptClass(requested);
            if (id != -1 && manager->ScriptClassForClassID(id) == requested)
                classID = id;
        }
    }

    bool Matches(Component& component) const
    {
        if (classID != -1)
            return component.IsDerivedFromClass(classID);
        if (!component.IsDerivedFromClass(ZelkorBehaviour::kClassID))
            return false;
        ScriptingObjectPtr instance = static_cast<ZelkorBehaviour&>(component).GetInstance();
        return instance && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass);
    }
};

class Collector
{
public:
    Collector(const ComponentQuery& query, const TypeMatcher& matcher) : m_Query(query), m_Matcher(matcher) {}

    // False once a single query has its match.
    bool Visit(GameObject& gameObject)
    {
        if (!m_Query.includeInactive && !gameObject.IsActive())
            return true;
        for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component && m_Matcher.Matches(*component))
            {
                matches.push_back(component);
                if (m_Query.single)
                    return false;
            }
        }
        return true;
    }

    bool VisitDown(GameObject& gameObject)
    {
        if (!Visit(gameObject))
            return false;
        Transform* transform = gameObject.GetTransform();
        if (transform == nullptr)
            return true;
        for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (child && child->GetGameObjectPtr() && !VisitDown(*child->GetGameObjectPtr()))
                return false;
        }
        return true;
    }

    void VisitUp(GameObject& start)
    {
        for (GameObject* current = &start; current;)
        {
            if (!Visit(*current))
                return;
            Transform* transform = current->GetTransform();
            Transform* parent = transform ? transform->GetParent() : nullptr;
            current = parent ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    std::vector<Component*> matches;

private:
    const ComponentQuery& m_Query;
    const TypeMatcher& m_Matcher;
};

ScriptingClassPtr ComponentScriptClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->CommonClass("OrvexEngine", "Component") : nullptr;
    return klass ? klass : FindEngineScriptClass("Component", true);
}

// A List`1 holds its items array, size and version after the header. The
// array the list ends up with is always of the list's own element class,
// so a List<T> never holds an item that is not a T.
void FillList(ScriptingObjectPtr list, const std::vector<ScriptingObjectPtr>& results)
{
    ScriptingClassPtr listClass = ScriptingObjectGetClass(list);
    if (!IsGenericList(listClass))
        RaiseArgumentException("The result list must be a System.Collections.Generic.List`1.");
    ScriptingClassPtr elementClass = zelkor_class_get_generic_argument(listClass, 0);
    ScriptingFieldPtr itemsField = zelkor_class_get_field_from_name(listClass, "_items");
    ScriptingFieldPtr sizeField = zelkor_class_get_field_from_name(listClass, "_size");
    ScriptingFieldPtr versionField = zelkor_class_get_field_from_name(listClass, "_version");
    if (!elementClass || !itemsField || !sizeField || !versionField)
        RaiseArgumentException("The result list must be a System.Collections.Generic.List`1.");
    for (ScriptingObjectPtr result : results)
        if (result && !zelkor_object_isinst(ToZelkor(result), elementClass))
            RaiseArgumentException("The result list cannot hold a %s.",
                                   ScriptingClassFullName(ScriptingObjectGetClass(result)).c_str());

    ZelkorArray* items = nullptr;
    zelkor_field_get_value(ToZelkor(list), itemsField, &items);
    const intptr_t count = intptr_t(results.size());
    const bool keep =
        items && ScriptingArrayLength(items) >= count &&
        zelkor_class_get_element_class(zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(items))) == elementClass;
    if (!keep)
    {
        items = ScriptingArrayNew(elementClass, count);
        zelkor_field_set_value(ToZelkor(list), itemsField, &items);
    }
    const intptr_t length = ScriptingArrayLength(items);
    for (intptr_t i = 0; i < length; ++i)
        ScriptingArraySetRef(items, i, i < count ? results[size_t(i)] : nullptr);

    const int32_t size = int32_t(count);
    zelkor_field_set_value(ToZelkor(list), sizeField, &size);
    int32_t version = 0;
    zelkor_field_get_value(ToZelkor(list), versionField, &version);
    version = int32_t(uint32_t(version) + 1u);
    zelkor_field_set_value(ToZelkor(list), versionField, &version);
}
} // namespace

ScriptingObjectPtr GetComponentsByScriptType(const ComponentQuery& query)
{
    ScriptingClassPtr klass = query.type ? zelkor_class_from_system_type(ToZelkor(query.type)) : nullptr;
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    if (query.gameObject == nullptr)
        return nullptr;

    const TypeMatcher matcher(klass);
    Collector collector(query, matcher);
    if (!query.recursive)
        collector.Visit(*query.gameObject);
    else if (query.upwards)
        collector.VisitUp(*query.gameObject);
    else
        collector.VisitDown(*query.gameObject);

    if (query.single)
        return collector.matches.empty() ? nullptr : GetOrCreateScriptObject(collector.matches.front());

    // Each match's script object is held by its engine object.
    std::vector<ScriptingObjectPtr> results;
    results.reserve(collector.matches.size());
    for (Component* component : collector.matches)
        results.push_back(GetOrCreateScriptObject(component));

    if (query.list)
    {
        FillList(query.list, results);
        return nullptr;
    }
    ScriptingClassPtr elementClass = query.typedArray ? klass : ComponentScriptClass();
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, intptr_t(results.size()));
    for (size_t i = 0; i < results.size(); ++i)
        ScriptingArraySetRef(array, intptr_t(i), results[i]);
    return ToScripting(reinterpret_cast<ZelkorObject*>(array));
}

ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = type ? zelkor_class_from_system_type(ToZelkor(type)) : nullptr;
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const TypeMatcher matcher(klass);
    if (matcher.classID != -1)
    {
        Component* component = gameObject.FindComponent(matcher.classID);
        if (component == nullptr)
            return nullptr;
        // The object it has already, without the trip through the hook.
        if (ScriptingObjectPtr existing = component->GetCachedScriptingObject())
            return existing;
        return GetOrCreateScriptObject(component);
    }
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = type;
    query.single = true;
    query.typedArray = true;
    return GetComponentsByScriptType(query);
}
