#pragma once
// AssetSetLoader keeps a few scene objects in step with the player's three
// selected asset names: one slot a kind, holding the prefab loaded for the
// kind's name and the object made from it under the loader. A refresh
// reloads the prefabs whose names changed and, when any did, makes every
// slot's object again in kind order.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{
class SimpleGameObjectPool;
}

namespace Quenmoor
{

// The three selection kinds; their names go into the made objects' names.
enum class AssetKind : int32_t
{
    Runner = 0,
    Item = 1,
    Theme = 2,
};

class AssetSlot final : public System::Object
{
    ZELKOR_CLASS(AssetSlot, System::Object)

    void Ctor();

    int32_t kind;
    zelkor::EngineRef<OrvexEngine::GameObject> prefab;
    int32_t layer;
    Dravik::SimpleGameObjectPool* instance;
};

class AssetSlotComparer final : public System::Object
{
    ZELKOR_CLASS(AssetSlotComparer, System::Object)

    int32_t Compare(AssetSlot* a, AssetSlot* b);
};

class AssetSetLoader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AssetSetLoader, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();
    void Refresh();
    // Whether the slot of the kind took a new prefab for the name.
    bool LoadSlot(int32_t kind, System::String* name);
    void Rebuild();
    static Dravik::SimpleGameObjectPool* GetCreated(int32_t index);
    static AssetSetLoader* GetInstance() { return Instance.Get(); }
    static System::String* KindName(int32_t kind);

    static System::String* LogTag() { return ZSTR("AssetSetLoader"); }
    static System::String* ResourceFolder() { return ZSTR("AssetSets/"); }
    static System::String* NamePrefix() { return ZSTR("AssetSet_"); }
    static void ResetForTests() { Instance = nullptr; }

    AssetSlotComparer* comparer;
    List<AssetSlot*>* slots;
    System::String* textA;
    System::String* textB;
    System::String* textC;
    List<Dravik::SimpleGameObjectPool*>* created;

    static zelkor::EngineRef<AssetSetLoader> Instance;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AssetKind);
