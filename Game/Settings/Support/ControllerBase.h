#pragma once
// ControllerBase: the base of the behaviour that runs one level. It puts the
// level's objects together from names configured as data: a main component
// added to its own game object, a player-slot object, a level prefab
// instance, and objects spawned later from prefabs, and tears all of them
// down again. SpawnedObject and SpawnAttachment are the family of what it
// spawns: a spawned object's first field is what it carries along.
#include "Game/Settings/Support/ComponentBase.h"

#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

// Something a spawned object carries (an effect, a rider); stopped when the
// object goes, at once or letting it finish.
class SpawnAttachment : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpawnAttachment, OrvexEngine::ZelkorBehaviour)

    virtual void StopNow() {}
    virtual void StopWhenDone() {}
};

class SpawnedObject : public ComponentBase
{
    ZELKOR_CLASS(SpawnedObject, ComponentBase)

    zelkor::EngineRef<SpawnAttachment> attachment;
};

class ControllerBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ControllerBase, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using ComponentList = List<zelkor::EngineRef<ComponentBase>>;
    using SpawnedList = List<zelkor::EngineRef<SpawnedObject>>;

    void Ctor();

    virtual void TearDown();
    virtual void SetUp();
    virtual SpawnedObject* SpawnPrefab(System::String* path, OrvexEngine::Vector3 position,
                                       OrvexEngine::Quaternion rotation);
    virtual SpawnedObject* InstantiateSpawned(OrvexEngine::GameObject* prefab, OrvexEngine::Vector3 position,
                                              OrvexEngine::Quaternion rotation);
    virtual void DestroySpawned(SpawnedObject* spawnedObject, bool stopAttachment);
    virtual void Unregister(ComponentBase* component);

    // Null when index is not below the number of slots.
    ComponentBase* GetPlayerSlot(int32_t index);
    // The type of the first component on the application root's game object
    // whose type name is typeName (ordinal); null without a root.
    static System::Type* FindTypeOnApplicationRoot(System::String* typeName);
    // A configured type name: with the game assembly's name, then as given,
    // then among the application root's components. Null when none answers.
    static System::Type* ResolveType(System::String* typeName, bool ignoreCase);

    System::String* playerSlotTypeName;
    System::String* mainComponentTypeName;
    zelkor::EngineRef<ComponentBase> mainComponent;
    System::String* levelPrefabPath;
    zelkor::EngineRef<ComponentBase> levelPrefabInstance;
    ComponentList* playerSlots;
    ComponentList* registered;
    SpawnedList* spawned;

    static System::String* LogTag() { return ZSTR("ControllerBase"); }
    static System::String* GameAssemblyName()
    {
        return ZSTR("Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    }
    static System::String* DefaultPlayerSlotTypeName() { return ZSTR("RunnerInputController"); }
    static System::String* DefaultMainComponentTypeName() { return ZSTR("AxisTouchInput"); }
    // Between a player-slot object's type name and its number.
    static System::String* SlotSeparator() { return ZSTR("_"); }

private:
    void CreateMainComponent();
    void CreatePlayerSlot();
    void CreateLevelPrefabInstance();
    template <class Entries> static void TearDownList(Entries*& list);
};

} // namespace Quenmoor
