#pragma once
// NamedPrefabPool: loads a list of prefabs from the resources by name, once,
// and hands out instances of them by name. The first request for a name
// makes an instance of a prefab that Matches the name, under the pool's
// transform; later requests get that instance back, re-activated. Which
// prefab serves a name is the subclass's test (the base accepts none). The
// names can come from a list file in the resources: parts separated by a
// line break, read last to first; empty parts and parts starting with "#"
// are left out.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class NamedPrefabPool;

class PooledItem : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PooledItem, OrvexEngine::ZelkorBehaviour)

    bool IsAvailable() { return !inUse; }
    void SetAvailable(bool available) { inUse = !available; }

    bool inUse;
    zelkor::EngineRef<NamedPrefabPool> owner;
};

class NamedPrefabPool : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(NamedPrefabPool, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();

    virtual bool Matches(OrvexEngine::GameObject* prefab, System::String* name);
    virtual void OnCreated(PooledItem* item);
    virtual void OnSpawned(PooledItem* item);
    virtual void Release(PooledItem* item);

    void LoadPrefabs();
    // Null when no item carries the name and no prefab matches it.
    PooledItem* Spawn(System::String* name);
    void Clear();
    static List<System::String*>* ReadPrefabList();

    static System::String* ListPath() { return ZSTR("Pools/PrefabList"); }
    static System::String* ListSeparator() { return ZSTR("\n"); }
    static System::String* CommentMarker() { return ZSTR("#"); }

    List<System::String*>* prefabTexts;
    List<System::String*>* prefabNames;
    System::String* pathPrefix;
    List<zelkor::EngineRef<OrvexEngine::GameObject>>* prefabs;
    List<zelkor::EngineRef<PooledItem>>* items;
    bool renameFromPrefabs;

private:
    PooledItem* CreateItem(System::String* name);
};

} // namespace Quenmoor
