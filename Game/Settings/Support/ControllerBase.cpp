/*
 * Builds a level out of configured names and takes it apart again. SetUp makes the lists, then the
 * main component, a player slot and the level prefab instance; type names go through ResolveType,
 * and a part that cannot be made is logged and left out. Later spawns join the spawned list
 * through SpawnPrefab or InstantiateSpawned and leave it through DestroySpawned. TearDown clears
 * whatever is still held and drops the lists, so spawning, unregistering and slot lookups belong
 * between SetUp and TearDown.
 */
#include "Game/Settings/Support/ControllerBase.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Support/ApplicationRoot.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SpawnAttachment, "", "SpawnAttachment", "Game")
{
    using Quenmoor::SpawnAttachment;
    ZELKOR_METHOD(StopNow);
    ZELKOR_METHOD(StopWhenDone);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SpawnedObject, "", "SpawnedObject", "Game")
{
    using Quenmoor::SpawnedObject;
    ZELKOR_FIELD(attachment, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ControllerBase, "", "ControllerBase", "Game")
{
    using OrvexEngine::SerializeField;
    using Quenmoor::ControllerBase;
    // The two type names and the prefab path are the configured data and carry SerializeField; the
    // other fields are filled while the level runs.
    ZELKOR_FIELD(playerSlotTypeName, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(mainComponentTypeName, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(mainComponent, Private);
    ZELKOR_FIELD(levelPrefabPath, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(levelPrefabInstance, Private);
    ZELKOR_FIELD(playerSlots, Private);
    ZELKOR_FIELD(registered, Private);
    ZELKOR_FIELD(spawned, Private);
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(SetUp);
    ZELKOR_METHOD(SpawnPrefab);
    ZELKOR_METHOD(InstantiateSpawned);
    ZELKOR_METHOD(DestroySpawned);
    ZELKOR_METHOD(Unregister);
    ZELKOR_METHOD(GetPlayerSlot);
    ZELKOR_METHOD(FindTypeOnApplicationRoot);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Component;
using OrvexEngine::GameObject;
using System::String;
using System::Type;

namespace
{
String* TypeNotFoundText()
{
    return ZSTR("Type not found: {0}");
}
} // namespace

void ControllerBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    playerSlotTypeName = DefaultPlayerSlotTypeName();
    mainComponentTypeName = DefaultMainComponentTypeName();
    levelPrefabPath = ZSTR("");
}

Type* ControllerBase::FindTypeOnApplicationRoot(String* typeName)
{
    ApplicationRoot* root = ApplicationRoot::Instance.Get();
    if (!ApplicationRoot::Instance || !typeName)
        return nullptr;
    System::Array<Component*>* components = root->get_gameObject()->GetComponents<Component>();
    if (!components)
        return nullptr;
    for (int32_t i = 0; i < components->Length(); ++i)
    {
        Component* component = (*components)[i];
        if (!component)
            continue;
        Type* type = component->GetType();
        // get_Name is the bare type name, so a configured name with a namespace or an assembly
        // part finds no match here.
        if (String::Equals(type->get_Name(), typeName))
            return type;
    }
    return nullptr;
}

// For example "AxisTouchInput" has no comma, so it is tried first with ", " and the game
// assembly's name behind it, then alone, then on the application root. A name that already has a
// comma skips the first try.
Type* ControllerBase::ResolveType(String* typeName, bool ignoreCase)
{
    if (!typeName || typeName->Length() == 0)
        return nullptr;
    // A name without an assembly part is first looked for in the game's.
    if (typeName->IndexOf(u',') < 0)
        if (Type* type = Type::GetType(String::Concat(typeName, ZSTR(", "), GameAssemblyName()), false, ignoreCase))
            return type;
    // The false asks for null instead of an exception, which lets a failed lookup fall through to
    // the next one.
    if (Type* type = Type::GetType(typeName, false, ignoreCase))
        return type;
    return FindTypeOnApplicationRoot(typeName);
}

void ControllerBase::SetUp()
{
    // The lists come first: CreatePlayerSlot counts and fills playerSlots, and a part's own SetUp
    // can only spawn through this controller once spawned exists.
    spawned = SpawnedList::New();
    playerSlots = ComponentList::New();
    registered = ComponentList::New();
    CreateMainComponent();
    CreatePlayerSlot();
    CreateLevelPrefabInstance();
}

void ControllerBase::CreateMainComponent()
{
    // Case is ignored for this name but counts for the player slot's. The last resort,
    // FindTypeOnApplicationRoot, compares exactly for both.
    Type* type = ResolveType(mainComponentTypeName, true);
    if (!type)
    {
        DravikLog::LogError(LogTag(), TypeNotFoundText(), mainComponentTypeName);
        DravikLog::LogError(LogTag(), ZSTR("The main component {0} cannot be made"), mainComponentTypeName);
        return;
    }
    // The type has to derive from ComponentBase; for any other type As gives null and the error
    // below is logged.
    mainComponent = zelkor::As<ComponentBase>(get_gameObject()->Internal_AddComponentWithType(type));
    if (!mainComponent)
    {
        DravikLog::LogError(LogTag(), ZSTR("Could not add the main component"));
        return;
    }
    mainComponent->SetUp();
    mainComponent->get_gameObject()->SetActive(true);
}

void ControllerBase::CreatePlayerSlot()
{
    auto* slotObject = zelkor::New<GameObject>(static_cast<String*>(nullptr));
    Type* type = ResolveType(playerSlotTypeName, false);
    if (!type)
    {
        DravikLog::LogError(LogTag(), TypeNotFoundText(), playerSlotTypeName);
        // The text and the name as one argument: a name holding braces is no format.
        DravikLog::LogError(LogTag(), ZSTR("{0}"), String::Concat(ZSTR("No player slot of type "), playerSlotTypeName));
        return;
    }
    auto* slot = zelkor::As<ComponentBase>(slotObject->Internal_AddComponentWithType(type));
    if (!OrvexEngine::Object::op_Implicit(slot))
    {
        DravikLog::LogError(LogTag(), ZSTR("Could not add the player slot component {0}"), playerSlotTypeName);
        return;
    }
    // The number is the count before the slot is added, which is also the index it is about to
    // get: the first slot of the default type is "RunnerInputController_0", a second would end in
    // "_1".
    slotObject->set_name(
        String::Concat(playerSlotTypeName, SlotSeparator(), System::Int32::ToString(playerSlots->get_Count())));
    playerSlots->Add(slot);
    // Called after Add, so the slot can already be found through GetPlayerSlot during its own
    // set-up.
    slot->SetUp();
}

void ControllerBase::CreateLevelPrefabInstance()
{
    levelPrefabInstance = Dravik::ResourceUtil::InstantiateComponent<ComponentBase>(levelPrefabPath);
    if (!levelPrefabInstance)
        DravikLog::LogError(LogTag(), ZSTR("Level prefab not found: {0}"), levelPrefabPath);
    else
        levelPrefabInstance->SetUp();
}

// Takes the field itself by reference in order to null it at the end. The list must exist, so this
// works once for each SetUp. Entries are torn down before their game object is destroyed, while
// they can still reach it.
template <class Entries> void ControllerBase::TearDownList(Entries*& list)
{
    Entries* entries = zelkor::NotNull(list);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        auto entry = (*entries)[i];
        if (entry)
        {
            entry->TearDown();
            OrvexEngine::Object::DestroyImmediateKeepAssets(entry->get_gameObject());
        }
        // Emptied rather than removed, which keeps the later entries at their indexes while i
        // moves on.
        entries->set_Item(i, nullptr);
    }
    list = nullptr;
}

void ControllerBase::TearDown()
{
    if (levelPrefabInstance)
    {
        levelPrefabInstance->TearDown();
        OrvexEngine::Object::DestroyImmediateKeepAssets(levelPrefabInstance->get_gameObject());
    }
    levelPrefabInstance = nullptr;
    TearDownList(playerSlots);
    TearDownList(registered);
    TearDownList(spawned);
    // The main component goes last, and only the component is destroyed: it sits on this
    // controller's own game object, and destroying that would take the controller with it.
    if (mainComponent)
        OrvexEngine::Object::DestroyNow(mainComponent.Get());
    mainComponent = nullptr;
}

SpawnedObject* ControllerBase::SpawnPrefab(String* path, OrvexEngine::Vector3 position,
                                           OrvexEngine::Quaternion rotation)
{
    auto* prefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(path));
    if (OrvexEngine::Object::op_Implicit(prefab))
        return InstantiateSpawned(prefab, position, rotation);
    DravikLog::LogError(LogTag(), ZSTR("Spawn prefab not found: {0}"), path);
    return nullptr;
}

SpawnedObject* ControllerBase::InstantiateSpawned(GameObject* prefab, OrvexEngine::Vector3 position,
                                                  OrvexEngine::Quaternion rotation)
{
    // Silent, because SpawnPrefab has already logged a prefab it could not load, with its path.
    if (!OrvexEngine::Object::op_Implicit(prefab))
        return nullptr;
    auto* clone =
        zelkor::As<GameObject>(OrvexEngine::Object::Internal_InstantiateSingleOverload2(prefab, position, rotation));
    if (!OrvexEngine::Object::op_Implicit(clone))
    {
        DravikLog::LogError(LogTag(), ZSTR("Could not instantiate {0}"), prefab->get_name());
        return nullptr;
    }
    auto* component = clone->GetComponent<SpawnedObject>();
    if (!OrvexEngine::Object::op_Implicit(component))
    {
        DravikLog::LogError(LogTag(), ZSTR("The spawned object {0} has no spawned component"), clone->get_name());
        return nullptr;
    }
    // From here on the controller answers for the object: TearDown destroys it unless
    // DestroySpawned has done so before.
    zelkor::NotNull(spawned)->Add(component);
    return component;
}

// The attachment is told to stop first, while its object is still whole. The object then tears
// itself down and leaves the list before it is destroyed, so a later TearDown does not meet it
// again.
void ControllerBase::DestroySpawned(SpawnedObject* spawnedObject, bool stopAttachment)
{
    if (!OrvexEngine::Object::op_Implicit(spawnedObject))
        return;
    if (spawnedObject->attachment)
    {
        if (stopAttachment)
            spawnedObject->attachment->StopNow();
        else
            spawnedObject->attachment->StopWhenDone();
    }
    spawnedObject->TearDown();
    zelkor::NotNull(spawned)->Remove(spawnedObject);
    OrvexEngine::Object::DestroyNow(spawnedObject->get_gameObject());
}

// Only takes the component out of the lists; it is neither torn down nor destroyed, and TearDown
// will no longer do it. Later slots move up: with three slots, removing the one at 0 makes the
// former slot 1 answer to GetPlayerSlot(0).
void ControllerBase::Unregister(ComponentBase* component)
{
    zelkor::NotNull(playerSlots)->Remove(component);
    zelkor::NotNull(registered)->Remove(component);
}

ComponentBase* ControllerBase::GetPlayerSlot(int32_t index)
{
    ComponentList* slots = zelkor::NotNull(playerSlots);
    // A negative index gives null as well. With two slots, 0 and 1 answer and 2 gives null.
    if (index < 0 || index >= slots->get_Count())
        return nullptr;
    return (*slots)[index].Get();
}

} // namespace Quenmoor
