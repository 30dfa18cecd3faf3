#include "Runtime/Zelkor/ComponentQueries.h"

#include "Platform/ScriptRuntime/System/Type.h"

#include "Runtime/ObjectModel/Objects/ClassDerivation.h"
#include "Runtime/ObjectModel/Objects/ComponentListWrites.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <cstdint>
#include <vector>

namespace
{
// The requested class's type object, or the refusal of a null one.
inline ScriptingClassPtr RequestedClass(ScriptingObjectPtr type)
{
    // Read in place: the fast path asks on every call.
    ScriptingClassPtr klass = System::Type::ClassHandleOf(ToZelkor(type));
    if (klass == nullptr && type != nullptr)
        klass = zelkor_class_from_system_type(ToZelkor(type));
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return klass;
}

// The engine class the requested class stands for, or -1: only when it is
// that class's own script class (a game script's class also has
// ZelkorBehaviour among its bases).
inline int EngineClassIDFor(ScriptingClassPtr requested)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return -1;
    const int id = manager->ClassIDForScriptClass(requested);
    return id != -1 && manager->ScriptClassForClassID(id) == requested ? id : -1;
}

// An engine class only when the requested class is that class's own script
// class: a game script's class also has ZelkorBehaviour among its bases.
struct TypeMatcher
{
    ScriptingClassPtr klass = nullptr;
    int classID = -1;

    ClassDerivationView derivation = GetClassDerivationView();

    explicit TypeMatcher(ScriptingClassPtr requested) : klass(requested), classID(EngineClassIDFor(requested)) {}

    bool Matches(Component& component) const
    {
        if (classID != -1)
            return derivation.Test(component.GetClassID(), classID);
        if (!derivation.Test(component.GetClassID(), ZelkorBehaviour::kClassID))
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
                // A single query keeps its match out of the list: no
                // allocation for the common GetComponent of a script class.
                if (m_Query.single)
                {
                    first = component;
                    return false;
                }
                matches.push_back(component);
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

    Component* first = nullptr; // a single query's match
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
    ScriptingClassPtr klass = RequestedClass(query.type);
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
        return collector.first ? GetOrCreateScriptObject(collector.first) : nullptr;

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

namespace
{
// A class that stands for no engine class: the first behaviour whose script
// object is of it, as a single, non-recursive query finds it, without the
// query's set-up.
__attribute__((noinline)) ScriptingObjectPtr GetComponentOfScriptClass(GameObject& gameObject, ScriptingClassPtr klass)
{
    const ClassDerivationView derivation = GetClassDerivationView();
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !derivation.Test(component->GetClassID(), ZelkorBehaviour::kClassID))
            continue;
        ScriptingObjectPtr instance = static_cast<ZelkorBehaviour*>(component)->GetInstance();
        if (instance && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass))
            return GetOrCreateScriptObject(component);
    }
    return nullptr;
}

ScriptingObjectPtr FirstComponentOfType(GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = RequestedClass(type);
    const int classID = EngineClassIDFor(klass);
    if (classID == -1)
        return GetComponentOfScriptClass(gameObject, klass);
    Component* component = gameObject.FindComponent(classID);
    if (component == nullptr)
        return nullptr;
    // The object it has already, without the trip through the hook.
    if (ScriptingObjectPtr existing = component->GetCachedScriptingObject())
        return existing;
    return GetOrCreateScriptObject(component);
}

// The word before the given address holds the result; it reads null
// whenever the call raises.
inline void WriteResultWord(void* resultAddress, ScriptingObjectPtr value)
{
    if (resultAddress)
        static_cast<ScriptingObjectPtr*>(resultAddress)[-1] = value;
}

// The engine class of a type from what is kept already (the type object's
// class, the manager's answer of this generation for an engine class's own
// script class, one word); false sends the call the general way.
inline bool KeptEngineClassID(ScriptingObjectPtr type, ScriptingClassPtr& klass, int& classID)
{
    klass = System::Type::ClassHandleOf(ToZelkor(type));
    ScriptingManager* manager = GetScriptingManagerPtr();
    return klass != nullptr && manager != nullptr && manager->KeptOwnClassIDForScriptClass(klass, classID);
}

// Searches that found nothing, each with the count of component list writes
// it was made at: until the count moves the answer is nothing again. Code
// that looks for a part an object may lack (a button's widget, renderer or
// light, its colliders) asks for it at every state change. One table a
// thread, of sets of two: a new miss takes the first place, the one there
// moves to the second.
struct MissedSearch
{
    const GameObject* gameObject;
    ScriptingClassPtr klass;
    uint32_t writes;
};
struct MissedSearchSet
{
    MissedSearch ways[2];
};
constexpr unsigned kMissedSearchSetBits = 7;
thread_local MissedSearchSet t_MissedSearches[1u << kMissedSearchSetBits];

inline MissedSearchSet& MissedSearchSetOf(const GameObject& gameObject, ScriptingClassPtr klass)
{
    // Both words mixed: objects and classes are laid out in regular strides.
    uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(&gameObject)) * 0x9E3779B97F4A7C15ull ^
                   uint64_t(reinterpret_cast<uintptr_t>(klass)) * 0xC2B2AE3D27D4EB4Full;
    key ^= key >> 29;
    return t_MissedSearches[(key * 0x9E3779B97F4A7C15ull) >> (64 - kMissedSearchSetBits)];
}

inline bool Holds(const MissedSearch& way, const GameObject& gameObject, ScriptingClassPtr klass, uint32_t writes)
{
    return way.gameObject == &gameObject && way.klass == klass && way.writes == writes;
}

inline bool MissedBefore(const MissedSearchSet& set, const GameObject& gameObject, ScriptingClassPtr klass,
                         uint32_t writes)
{
    return Holds(set.ways[0], gameObject, klass, writes) || Holds(set.ways[1], gameObject, klass, writes);
}

// Kept only when nothing was written meanwhile: the search may make a
// script object, and a write during it may have changed the answer.
inline void RememberMiss(MissedSearchSet& set, const GameObject& gameObject, ScriptingClassPtr klass,
                         uint32_t writes)
{
    if (GetComponentListWrites() != writes)
        return;
    set.ways[1] = set.ways[0];
    set.ways[0] = MissedSearch{&gameObject, klass, writes};
}

// The searches themselves, out of line, so the checks before them save no
// registers.
__attribute__((noinline)) ScriptingObjectPtr SearchTheGeneralWay(GameObject& gameObject, ScriptingObjectPtr type,
                                                                 ScriptingClassPtr klass, uint32_t writes,
                                                                 void* result)
{
    ScriptingObjectPtr found = FirstComponentOfType(gameObject, type);
    if (found == nullptr && klass != nullptr)
        RememberMiss(MissedSearchSetOf(gameObject, klass), gameObject, klass, writes);
    WriteResultWord(result, found);
    return found;
}

__attribute__((noinline)) ScriptingObjectPtr FastPathNewScriptObject(Component& component, void* result)
{
    ScriptingObjectPtr found = GetOrCreateScriptObject(&component);
    WriteResultWord(result, found);
    return found;
}

__attribute__((noinline)) ScriptingObjectPtr SearchDerived(GameObject& gameObject, ScriptingClassPtr klass,
                                                           int classID, uint32_t writes, void* result)
{
    Component* component = gameObject.FindComponent(classID);
    if (component == nullptr)
    {
        RememberMiss(MissedSearchSetOf(gameObject, klass), gameObject, klass, writes);
        return nullptr;
    }
    ScriptingObjectPtr found = component->GetCachedScriptingObject();
    if (found == nullptr)
        return FastPathNewScriptObject(*component, result);
    WriteResultWord(result, found);
    return found;
}

// The checks are inlined into the call: what they find answers without a
// frame of its own.
inline __attribute__((always_inline)) ScriptingObjectPtr FastPathTheGeneralWay(GameObject& gameObject,
                                                                               ScriptingObjectPtr type,
                                                                               ScriptingClassPtr klass, void* result)
{
    // A null type raises in the search, so only a real class is remembered.
    const uint32_t writes = GetComponentListWrites();
    if (klass != nullptr && MissedBefore(MissedSearchSetOf(gameObject, klass), gameObject, klass, writes))
        return nullptr;
    return SearchTheGeneralWay(gameObject, type, klass, writes, result);
}

// GameObject::FindComponent's answer when the first component is not of
// exactly the class (the transform asked for by its own class is).
inline __attribute__((always_inline)) ScriptingObjectPtr FastPathSearch(GameObject& gameObject, ScriptingClassPtr klass,
                                                                        int classID, void* result)
{
    const uint32_t writes = GetComponentListWrites();
    if (MissedBefore(MissedSearchSetOf(gameObject, klass), gameObject, klass, writes))
        return nullptr;
    return SearchDerived(gameObject, klass, classID, writes, result);
}

// The fast path of both calls. Everything but the search is read in place,
// and whatever is not kept yet goes out of line, so the common call saves
// almost no registers. The result word reads null on entry.
inline __attribute__((always_inline)) ScriptingObjectPtr FastPathCall(GameObject& gameObject, ScriptingObjectPtr type,
                                                                      void* result)
{
    ScriptingClassPtr klass;
    int classID;
    if (!KeptEngineClassID(type, klass, classID))
        return FastPathTheGeneralWay(gameObject, type, klass, result);
    if (gameObject.GetComponentCount() == 0 || gameObject.GetComponentClassIDAtIndex(0) != classID)
        return FastPathSearch(gameObject, klass, classID, result);
    Component* component = gameObject.GetComponentPtrAtIndex(0);
    ScriptingObjectPtr found = component ? component->GetCachedScriptingObject() : nullptr;
    if (component != nullptr && found == nullptr)
        return FastPathNewScriptObject(*component, result);
    WriteResultWord(result, found);
    return found;
}
} // namespace

ScriptingObjectPtr GetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type)
{
    return FirstComponentOfType(gameObject, type);
}

ScriptingObjectPtr GameObjectGetComponentFastPathCall(ScriptingObjectPtr self, ScriptingObjectPtr type, void* result)
{
    WriteResultWord(result, nullptr);
    return FastPathCall(*GetEngineObjectOrRaise<GameObject>(self), type, result);
}

ScriptingObjectPtr ComponentGetComponentFastPathCall(ScriptingObjectPtr self, ScriptingObjectPtr type, void* result)
{
    WriteResultWord(result, nullptr);
    GameObject* gameObject = GetEngineObjectOrRaise<Component>(self)->GetGameObjectPtr();
    return gameObject ? FastPathCall(*gameObject, type, result) : nullptr;
}
