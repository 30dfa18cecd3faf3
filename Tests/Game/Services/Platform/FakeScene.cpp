/*
 * Answers the engine's internal calls from a table of records and one shared State. Install ties
 * the call names to the local functions; a created object gets its ID and record in Bind, later
 * calls look it up with Find, and Destroy clears its cached pointer and drops the record. Reset
 * has to run before a test uses the scene, since it installs the calls, empties the table and
 * restores the default state. Readers such as IsEnabled and HideFlagsOf go through the same
 * functions as the engine calls, so a test sees what the tested code sees.
 */
#include "Tests/Game/Services/Platform/FakeScene.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <map>
#include <memory>

namespace fakescene
{
namespace
{

using OrvexEngine::Component;
using OrvexEngine::GameObject;
using OrvexEngine::Object;

// One live object, either a game object or a component. An owner of 0 marks a game object, which
// is unambiguous because instance IDs start at 1.
struct Record
{
    // Held by pointer so that a Record can be moved into the map while the handle itself stays
    // where it is.
    std::unique_ptr<zelkor::Handle<Object>> object;
    int32_t owner = 0; // game object of a component
    int32_t hideFlags = 0;
    bool enabled = true;
};

// Keyed by instance ID; the handles keep the script objects for the collector.
std::map<int32_t, Record>& Records()
{
    static std::map<int32_t, Record> s_Records;
    return s_Records;
}

// Makes an object live. The cached pointer is just the ID cast to a pointer, so object 5 holds the
// value 5; it must not be dereferenced, and it is non-null because the counter starts at 1.
void Bind(Object* object, int32_t owner)
{
    State& state = Get();
    const int32_t id = state.nextInstanceID++;
    object->m_InstanceID = id;
    object->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    Record record;
    record.object = std::make_unique<zelkor::Handle<Object>>(object);
    record.owner = owner;
    Records()[id] = std::move(record);
}

// Gives null for a null object, a destroyed one and one the table does not know. The result stays
// valid while other records come and go, as a map does not move its elements, but not after this
// record is erased.
Record* Find(Object* object)
{
    if (!object || !object->m_CachedPtr)
        return nullptr;
    auto found = Records().find(object->m_InstanceID);
    return found == Records().end() ? nullptr : &found->second;
}

void CreateGameObject(GameObject* self, System::String* name)
{
    Bind(self, 0);
    ++Get().gameObjectsMade;
    Get().gameObjectNames.push_back(name ? name->ToUtf8() : std::string());
    // Stored apart from the records, so the name can still be looked up after the object is
    // destroyed.
    Get().namesByID[self->m_InstanceID] = Get().gameObjectNames.back();
}

Component* AddComponentWithType(GameObject* self, System::Type* type)
{
    // Refused before anything is allocated, so a failed add leaves no record and uses up no ID.
    if (Get().failAddComponent || !Find(self))
        return nullptr;
    ZelkorClass* klass = zelkor_class_from_system_type(reinterpret_cast<ZelkorObject*>(type));
    auto* component = reinterpret_cast<Component*>(zelkor_object_new(klass));
    // Bound before the constructor runs, so that a constructor asking for its game object already
    // finds it.
    Bind(component, self->m_InstanceID);
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(reinterpret_cast<ZelkorObject*>(component), &exception);
    return component;
}

GameObject* ComponentGameObject(Component* self)
{
    Record* record = Find(self);
    if (!record)
        return nullptr;
    // An owner of 0 matches no record, so a component without a living game object gives null.
    auto owner = Records().find(record->owner);
    return owner == Records().end() ? nullptr : static_cast<GameObject*>(owner->second.object->Get());
}

void SetHideFlags(Object* self, OrvexEngine::HideFlags value)
{
    // Setting flags on a destroyed object does nothing, and reading them back then gives 0.
    if (Record* record = Find(self))
        record->hideFlags = static_cast<int32_t>(value);
}

OrvexEngine::HideFlags GetHideFlags(Object* self)
{
    Record* record = Find(self);
    return static_cast<OrvexEngine::HideFlags>(record ? record->hideFlags : 0);
}

// The flag is ignored; the object goes at once either way.
void DestroyImmediate(Object* object, bool)
{
    Destroy(object);
}

// A destroyed behaviour counts as disabled, whatever it was before.
bool GetEnabled(OrvexEngine::Behaviour* self)
{
    Record* record = Find(self);
    return record && record->enabled;
}

void SetEnabled(OrvexEngine::Behaviour* self, bool value)
{
    if (Record* record = Find(self))
        record->enabled = value;
}

int32_t GetReachability()
{
    // Counted so that tests can tell how often the value was polled, and not just what was
    // answered.
    ++Get().reachabilityReads;
    return Get().reachability;
}

float GetUnscaledDeltaTime()
{
    return Get().unscaledDeltaTime;
}

int32_t GetPlatform()
{
    return Get().platform;
}

int32_t GetGeneration()
{
    return Get().generation;
}

System::String* GetOperatingSystem()
{
    return System::String::New(Get().operatingSystem.c_str());
}

bool GetIsEditor()
{
    return Get().isEditor;
}

System::String* GetOrvexVersion()
{
    return System::String::New(Get().orvexVersion.c_str());
}

// Takes a function of any signature and passes it on as a bare pointer. The compiler cannot
// compare that signature with the one the caller uses, so both have to be kept alike by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

} // namespace

State& Get()
{
    static State s_State;
    return s_State;
}

void Install()
{
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.GameObject::Internal_CreateGameObject", &CreateGameObject);
    Add("OrvexEngine.GameObject::Internal_AddComponentWithType", &AddComponentWithType);
    Add("OrvexEngine.Component::get_gameObject", &ComponentGameObject);
    Add("OrvexEngine.Object::set_hideFlags", &SetHideFlags);
    Add("OrvexEngine.Object::get_hideFlags", &GetHideFlags);
    Add("OrvexEngine.Object::DestroyImmediate", &DestroyImmediate);
    Add("OrvexEngine.Behaviour::get_enabled", &GetEnabled);
    Add("OrvexEngine.Behaviour::set_enabled", &SetEnabled);
    Add("OrvexEngine.Application::get_internetReachability", &GetReachability);
    Add("OrvexEngine.Time::get_unscaledDeltaTime", &GetUnscaledDeltaTime);
    Add("OrvexEngine.Application::get_platform", &GetPlatform);
    Add("OrvexEngine.iOS.Device::get_generation", &GetGeneration);
    Add("OrvexEngine.SystemInfo::get_operatingSystem", &GetOperatingSystem);
    Add("OrvexEngine.Application::get_isEditor", &GetIsEditor);
    Add("OrvexEngine.Application::get_orvexVersion", &GetOrvexVersion);
}

// Objects still referenced from elsewhere, such as a service's static instance, must look
// destroyed to the next test. Their pointers are therefore cleared while the records still lead to
// them, and the table is emptied afterwards.
void Reset()
{
    Install();
    for (auto& [id, record] : Records())
        record.object->Get()->m_CachedPtr = nullptr;
    Records().clear();
    // Saved first because assigning a new State puts the counter back to 1.
    const int32_t next = Get().nextInstanceID;
    Get() = State();
    Get().nextInstanceID = next; // instance IDs are never reused
}

bool IsEnabled(OrvexEngine::Behaviour* behaviour)
{
    return GetEnabled(behaviour);
}

int32_t HideFlagsOf(Object* object)
{
    return static_cast<int32_t>(GetHideFlags(object));
}

GameObject* GameObjectOf(Component* component)
{
    return ComponentGameObject(component);
}

std::vector<Component*> ComponentsOf(GameObject* gameObject)
{
    std::vector<Component*> components;
    if (!Find(gameObject))
        return components;
    // The map runs in ID order and IDs only grow, which gives the order of adding.
    for (auto& [id, record] : Records())
        if (record.owner == gameObject->m_InstanceID)
            components.push_back(static_cast<Component*>(record.object->Get()));
    return components;
}

void Destroy(Object* object)
{
    Record* record = Find(object);
    if (!record)
        return;
    const int32_t id = object->m_InstanceID;
    // The IDs are gathered first and erased later, because erasing inside the loop over the map
    // would invalidate its iterator. Destroying game object 4 with components 5 and 6 collects 4,
    // 5 and 6; destroying component 5 collects just 5.
    std::vector<int32_t> doomed = {id};
    if (record->owner == 0)
        for (auto& [other, entry] : Records())
            if (entry.owner == id)
                doomed.push_back(other);
    for (int32_t each : doomed)
    {
        // Has to come before the erase, which releases the handle used to reach the object.
        Records()[each].object->Get()->m_CachedPtr = nullptr;
        Records().erase(each);
    }
}

} // namespace fakescene
