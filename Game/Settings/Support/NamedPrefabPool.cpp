/*
 * Serves game objects by name from prefabs loaded out of the resources. LoadPrefabs turns the
 * configured names and the list file into the prefab list; Spawn then looks for an existing item
 * by its object's name and falls back on CreateItem, which clones the first prefab the Matches
 * test accepts. LoadPrefabs has to run before Spawn can make anything, since an empty prefab list
 * yields null. The hooks OnCreated, OnSpawned and Release set an item's owner, active state and
 * use flag.
 */
#include "Game/Settings/Support/NamedPrefabPool.h"

#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PooledItem, "", "PooledItem", "Game")
{
    using Quenmoor::PooledItem;
    ZELKOR_FIELD(inUse, Public);
    ZELKOR_FIELD(owner, Public);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(SetAvailable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::NamedPrefabPool, "", "NamedPrefabPool", "Game")
{
    using Quenmoor::NamedPrefabPool;
    ZELKOR_FIELD(prefabTexts, Public);
    ZELKOR_FIELD(prefabNames, Public);
    ZELKOR_FIELD(pathPrefix, Public);
    ZELKOR_FIELD(prefabs, Public);
    ZELKOR_FIELD(items, Public);
    ZELKOR_FIELD(renameFromPrefabs, Public);
    ZELKOR_METHOD(Matches);
    ZELKOR_METHOD(OnCreated);
    ZELKOR_METHOD(OnSpawned);
    ZELKOR_METHOD(Release);
    ZELKOR_METHOD(LoadPrefabs);
    ZELKOR_METHOD(Spawn);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(ReadPrefabList);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;

void NamedPrefabPool::Ctor()
{
    ZelkorBehaviour::Ctor();
    prefabTexts = List<String*>::New();
    prefabNames = List<String*>::New();
    pathPrefix = String::Empty();
    prefabs = List<zelkor::EngineRef<GameObject>>::New();
    items = List<zelkor::EngineRef<PooledItem>>::New();
}

// Refuses every prefab, so without an override CreateItem returns null for any name.
bool NamedPrefabPool::Matches(GameObject*, String*)
{
    return false;
}

void NamedPrefabPool::OnCreated(PooledItem* item)
{
    item->owner = this;
}

void NamedPrefabPool::OnSpawned(PooledItem* item)
{
    item->get_gameObject()->SetActive(true);
}

// The item stays in the pool's list under its name, which is how a later Spawn finds and
// re-activates it.
void NamedPrefabPool::Release(PooledItem* item)
{
    item->get_gameObject()->SetActive(false);
    if (Object::op_Implicit(item))
        item->inUse = false;
}

NamedPrefabPool::List<String*>* NamedPrefabPool::ReadPrefabList()
{
    auto* names = List<String*>::New();
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(ListPath()));
    if (!Object::op_Implicit(asset))
        return names;
    auto* separators = System::Array<String*>::New(1);
    (*separators)[0] = ListSeparator();
    // None keeps empty parts, so the loop filters them. For example, the text "A\n#B\n\nC" splits
    // into A, #B, an empty part and C, and the result is C, A.
    System::Array<String*>* parts = asset->get_text()->Split(separators, System::StringSplitOptions::None);
    for (int32_t i = parts->Length() - 1; i >= 0; --i)
    {
        String* part = (*parts)[i];
        if (part->Length() > 0 && !part->StartsWith(CommentMarker()))
            names->Add(part);
    }
    return names;
}

void NamedPrefabPool::LoadPrefabs()
{
    // Names already in the list come first, the file's names after them. Nothing is cleared
    // beforehand, so a second call would load and append everything again.
    prefabNames->AddRange(ReadPrefabList());
    for (String* name : *prefabNames)
    {
        if (!name || name->Length() == 0)
            continue;
        auto* prefab =
            zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(String::Concat(pathPrefix, name)));
        if (!Object::op_Implicit(prefab))
            continue;
        prefabs->Add(prefab);
        prefabTexts->Add(prefab->ToString());
    }
    if (renameFromPrefabs)
    {
        // After this the names match the prefabs index by index, whatever failed to load above.
        prefabNames->Clear();
        for (zelkor::EngineRef<GameObject> prefab : *prefabs)
            prefabNames->Add(prefab->get_name());
    }
}

// List order is priority: the first prefab that matches and yields a usable clone wins, and later
// matches are not looked at.
PooledItem* NamedPrefabPool::CreateItem(String* name)
{
    for (int32_t r = 0; r < prefabs->Count(); ++r)
    {
        GameObject* prefab = (*prefabs)[r].Get();
        if (!Object::op_Implicit(prefab) || !Matches(prefab, name))
            continue;
        // Pool items are placed by whoever spawns them: made at the origin.
        auto* clone = zelkor::As<GameObject>(Object::Internal_InstantiateSingleOverload2(
            prefab, OrvexEngine::Vector3{0.0f, 0.0f, 0.0f}, OrvexEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
        if (!Object::op_Implicit(clone))
            continue;
        auto* item = clone->GetComponent<PooledItem>();
        // A clone without the component stays in the scene; the next prefab is tried.
        if (!item)
            continue;
        // Names follow the list's indices, also when a name before failed to load.
        clone->set_name(r < prefabNames->Count() ? (*prefabNames)[r] : name);
        clone->get_transform()->set_parent(get_transform());
        OnCreated(item);
        items->Add(item);
        return item;
    }
    return nullptr;
}

PooledItem* NamedPrefabPool::Spawn(String* name)
{
    PooledItem* result = nullptr;
    // The search goes by object name alone and does not consult inUse, so an item still in use is
    // handed out again. Renaming a spawned object detaches it from its name here.
    for (zelkor::EngineRef<PooledItem> item : *items)
        if (item && String::Equals(item->get_gameObject()->get_name(), name))
        {
            result = item.Get();
            break;
        }
    if (!result)
        result = CreateItem(name);
    if (!result)
        return nullptr;
    // Set before the hook, so an override of OnSpawned already sees the item as in use.
    result->inUse = true;
    OnSpawned(result);
    return result;
}

void NamedPrefabPool::Clear()
{
    for (zelkor::EngineRef<PooledItem> item : *items)
        if (item)
            Object::DestroyImmediateKeepAssets(item->get_gameObject());
    // Only the instances go; prefabs and names are kept, so the next Spawn can clone again without
    // another LoadPrefabs.
    items = List<zelkor::EngineRef<PooledItem>>::New();
}

} // namespace Quenmoor
