#include "Game/Settings/Behaviours/AssetSetLoader.h"

#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Services/Pooling/SimplePools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::AssetKind, "", "AssetKind", "Game")
{
    b.Value("Runner", Quenmoor::AssetKind::Runner);
    b.Value("Item", Quenmoor::AssetKind::Item);
    b.Value("Theme", Quenmoor::AssetKind::Theme);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AssetSlot, "", "AssetSlot", "Game")
{
    using Quenmoor::AssetSlot;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(prefab, Public);
    ZELKOR_FIELD(layer, Public);
    ZELKOR_FIELD(instance, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::AssetSlotComparer, "", "AssetSlotComparer", "Game")
{
    using Quenmoor::AssetSlotComparer;
    b.Sealed();
    ZELKOR_METHOD(Compare);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AssetSetLoader, "", "AssetSetLoader", "Game")
{
    using Quenmoor::AssetSetLoader;
    ZELKOR_FIELD(comparer, Private).NotSerialized();
    ZELKOR_FIELD(slots, Public);
    ZELKOR_FIELD(textA, Public);
    ZELKOR_FIELD(textB, Public);
    ZELKOR_FIELD(textC, Public);
    ZELKOR_FIELD(created, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(LoadSlot);
    ZELKOR_METHOD(Rebuild);
    ZELKOR_METHOD(GetCreated);
    ZELKOR_METHOD(GetInstance);
}

namespace Quenmoor
{

using System::String;

zelkor::EngineRef<AssetSetLoader> AssetSetLoader::Instance;

void AssetSlot::Ctor()
{
    System::Object::Ctor();
    layer = 2;
}

int32_t AssetSlotComparer::Compare(AssetSlot* a, AssetSlot* b)
{
    const int32_t left = a ? a->kind : 0;
    const int32_t right = b ? b->kind : 0;
    return left < right ? -1 : (left > right ? 1 : 0);
}

void AssetSetLoader::Ctor()
{
    ZelkorBehaviour::Ctor();
    comparer = zelkor::New<AssetSlotComparer>();
    slots = List<AssetSlot*>::New();
    textA = ZSTR("runner");
    textB = ZSTR("item");
    textC = ZSTR("theme");
    created = List<Dravik::SimpleGameObjectPool*>::New();
}

String* AssetSetLoader::KindName(int32_t kind)
{
    switch (static_cast<AssetKind>(kind))
    {
    case AssetKind::Runner:
        return ZSTR("Runner");
    case AssetKind::Item:
        return ZSTR("Item");
    case AssetKind::Theme:
        return ZSTR("Theme");
    }
    return String::New(std::to_string(kind));
}

void AssetSetLoader::Refresh()
{
    // The names the configuration script selects, one per kind.
    ServicesConfig* config = ServicesConfig::GetInstance();
    String* names[] = {config->selectionName0, config->selectionName1, config->selectionName2};
    bool changed = false;
    for (int32_t kind = 0; kind < 3; ++kind)
        changed |= LoadSlot(kind, names[kind]);
    if (changed || !Instance)
        Rebuild();
}

bool AssetSetLoader::LoadSlot(int32_t kind, String* name)
{
    if (String::IsNullOrEmpty(name) || !slots)
        return false;
    AssetSlot* slot = nullptr;
    for (AssetSlot* entry : *slots)
        if (entry && entry->kind == kind)
        {
            slot = entry;
            break;
        }
    if (!slot)
        return false;
    auto* prefab =
        zelkor::As<OrvexEngine::GameObject>(Dravik::ResourceUtil::Load(String::Concat(ResourceFolder(), name)));
    if (!zelkor::EngineRef<OrvexEngine::GameObject>(prefab) || slot->prefab == prefab)
        return false;
    slot->prefab = prefab;
    return true;
}

void AssetSetLoader::Rebuild()
{
    created->Clear();
    for (AssetSlot* slot : *slots)
        if (slot && slot->instance)
        {
            slot->instance->Clear();
            slot->instance = nullptr;
        }
    slots->Sort([this](AssetSlot* a, AssetSlot* b) { return comparer->Compare(a, b); });
    for (AssetSlot* slot : *slots)
    {
        if (!slot || !slot->prefab)
            continue;
        Dravik::SimpleGameObjectPool* made =
            slot->kind >= 0 && slot->kind <= 2
                ? static_cast<Dravik::SimpleGameObjectPool*>(zelkor::New<Dravik::GameObjectPool>())
                : zelkor::New<Dravik::GameObjectListPool>();
        String* name = String::Concat(NamePrefix(), KindName(slot->kind));
        made->Setup(slot->prefab.Get(), name, slot->layer, 0, get_transform());
        slot->instance = made;
        created->Add(made);
        Dravik::DravikLog::LogInfo(LogTag(), ZSTR("{0} made from {1}"), name, slot->prefab->get_name());
    }
    Instance = this;
}

Dravik::SimpleGameObjectPool* AssetSetLoader::GetCreated(int32_t index)
{
    AssetSetLoader* loader = Instance.Get();
    if (!Instance || index < 0 || index >= loader->slots->Count())
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No asset set object at index {0}"),
                                    String::New(std::to_string(index)));
        return nullptr;
    }
    AssetSlot* slot = (*loader->slots)[index];
    return slot ? slot->instance : nullptr;
}

} // namespace Quenmoor
