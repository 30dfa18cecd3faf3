/*
 * Plays the engine's object world for tests: hierarchy, placement, cloning, destruction,
 * coroutines, legacy particles and logging live in plain containers, mostly keyed by instance ID.
 * Install binds the functions to the engine's internal call names, so scripting API calls made by
 * game code end up here. The fake scene beneath makes the objects and components, and a node is
 * added for a game object when it is first looked up. A test begins with Reset, moves time on with
 * Frame and reads the journal, logs and counts. The state is one World shared by the whole
 * process.
 */
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace fakeworld
{
namespace
{

using OrvexEngine::Component;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::Collections::IEnumerator;

// State of one game object and its transform together; either of them leads to the same node. A
// parent ID and the matching entry in the parent's children have to change together, as SetParent
// and Unlink see to.
struct Node
{
    std::unique_ptr<zelkor::Handle<Transform>> transform;
    std::string name;
    bool active = true;
    int32_t parent = 0; // game object ID of the parent, 0 at the top
    std::vector<int32_t> children;
    Vector3 position{0, 0, 0};
    Quaternion rotation{0, 0, 0, 1};
};

// One started coroutine. Finished and stopped ones stay in the list until Reset, so indexes remain
// valid while Frame walks it.
struct Routine
{
    std::unique_ptr<zelkor::Handle<System::Object>> routine;
    // Instance ID of the behaviour that started it, not of its game object; 0 once it has finished
    // or been stopped.
    int32_t owner = 0;
    // Seconds left to wait; at 0 the routine resumes in the next frame.
    float waitLeft = 0.0f;
    bool started = false;
};

struct World
{
    // A std::map keeps its other entries in place when it grows, so Node pointers stay valid until
    // their own node is erased.
    std::map<int32_t, Node> nodes;             // by game object ID
    std::map<int32_t, int32_t> transformOwner; // transform ID -> game object ID
    std::vector<std::string> journal;
    std::vector<std::string> logs;
    float deltaTime = 1.0f / 60.0f;
    std::vector<int32_t> keptAcrossScenes;
    std::vector<std::unique_ptr<Routine>> routines;
    std::map<int32_t, LegacyParticles> legacy; // by game object ID
    std::map<int32_t, std::unique_ptr<zelkor::Handle<OrvexEngine::Material>>> materials; // by game object ID
    // The position is the ID, so names are only appended between resets.
    std::vector<std::string> propertyNames; // by property ID
};

World& TheWorld()
{
    static World s_World;
    return s_World;
}

// A script object can be non-null and yet dead: it counts as alive only while its native pointer
// is set.
bool Alive(Object* object)
{
    return object && object->m_CachedPtr;
}

// Finds the node of a live game object or makes it, so objects created by game code join the world
// at first use. A null or dead object gives null, even when its node is still in the map.
Node* NodeOfObject(GameObject* gameObject)
{
    if (!Alive(gameObject))
        return nullptr;
    World& world = TheWorld();
    auto found = world.nodes.find(gameObject->m_InstanceID);
    if (found != world.nodes.end())
        return &found->second;
    Node& node = world.nodes[gameObject->m_InstanceID];
    auto named = fakescene::Get().namesByID.find(gameObject->m_InstanceID);
    if (named != fakescene::Get().namesByID.end())
        node.name = named->second;
    auto* transform = gameObject->AddComponent<Transform>();
    node.transform = std::make_unique<zelkor::Handle<Transform>>(transform);
    // The way back: with this entry a transform alone is enough to find its node.
    world.transformOwner[transform->m_InstanceID] = gameObject->m_InstanceID;
    return &node;
}

// Goes from the ID to the transform and from there to the game object. A node whose transform is
// dead gives null, which is how objects destroyed directly in the fake scene are told apart.
GameObject* GameObjectByID(int32_t id)
{
    World& world = TheWorld();
    auto found = world.nodes.find(id);
    if (found == world.nodes.end() || !Alive(found->second.transform->Get()))
        return nullptr;
    return fakescene::GameObjectOf(found->second.transform->Get());
}

// Looks up only and never adds a node. The ID is written only when the owner is known, so callers
// set it to 0 beforehand.
Node* NodeOfTransform(Transform* transform, int32_t* id = nullptr)
{
    if (!Alive(transform))
        return nullptr;
    World& world = TheWorld();
    auto owner = world.transformOwner.find(transform->m_InstanceID);
    if (owner == world.transformOwner.end())
        return nullptr;
    if (id)
        *id = owner->second;
    // DestroyTree erases the node but leaves the owner entry, so this second lookup can fail.
    auto found = world.nodes.find(owner->second);
    return found == world.nodes.end() ? nullptr : &found->second;
}

// Transform is tested before the more general Component: a transform goes through the owner map,
// other components through their game object, whose node is made if needed.
Node* NodeOfAny(Object* object, int32_t* id = nullptr)
{
    if (auto* gameObject = zelkor::As<GameObject>(object))
    {
        if (id)
            *id = gameObject->m_InstanceID;
        return NodeOfObject(gameObject);
    }
    if (auto* transform = zelkor::As<Transform>(object))
        return NodeOfTransform(transform, id);
    if (auto* component = zelkor::As<Component>(object))
    {
        GameObject* owner = fakescene::GameObjectOf(component);
        if (id && owner)
            *id = owner->m_InstanceID;
        return NodeOfObject(owner);
    }
    return nullptr;
}

// The first request for a transform is also what creates it, by way of NodeOfObject.
Transform* GetTransform(GameObject* self)
{
    Node* node = NodeOfObject(self);
    return node ? node->transform->Get() : nullptr;
}

Transform* ComponentTransform(Component* self)
{
    Node* node = NodeOfObject(fakescene::GameObjectOf(self));
    return node ? node->transform->Get() : nullptr;
}

void Unlink(int32_t id)
{
    World& world = TheWorld();
    // Indexing would insert an empty node for an unknown ID, so callers make sure that it exists.
    Node& node = world.nodes[id];
    if (node.parent)
    {
        auto parent = world.nodes.find(node.parent);
        if (parent != world.nodes.end())
        {
            auto& siblings = parent->second.children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
        }
    }
    node.parent = 0;
}

// A null or dead parent moves the object to the top. The bool is ignored and no position changes,
// because each node stores its own position independently of its parent.
void SetParent(Transform* self, Transform* parent, bool)
{
    int32_t id = 0;
    Node* node = NodeOfTransform(self, &id);
    if (!node)
        return;
    int32_t parentID = 0;
    const bool hasParent = NodeOfTransform(parent, &parentID) != nullptr;
    if (hasParent && node->parent == parentID)
        return; // already there: keeps its place among the siblings
    // A moved object goes to the end of the new list: with children {5, 6} under one parent and
    // {7} under another, moving 5 leaves {6} and {7, 5}.
    Unlink(id);
    if (hasParent)
    {
        TheWorld().nodes[id].parent = parentID;
        TheWorld().nodes[parentID].children.push_back(id);
    }
}

void SetParentInternal(Transform* self, Transform* parent)
{
    SetParent(self, parent, true);
}

Transform* GetParent(Transform* self)
{
    Node* node = NodeOfTransform(self);
    if (!node || !node->parent)
        return nullptr;
    return TheWorld().nodes[node->parent].transform->Get();
}

// A transform without a node reads as the origin, and its rotation as identity, instead of
// failing.
void GetPosition(Transform* self, Vector3& value)
{
    Node* node = NodeOfTransform(self);
    value = node ? node->position : Vector3(0, 0, 0);
}
void SetPosition(Transform* self, Vector3& value)
{
    if (Node* node = NodeOfTransform(self))
        node->position = value;
}
void GetRotation(Transform* self, Quaternion& value)
{
    Node* node = NodeOfTransform(self);
    value = node ? node->rotation : Quaternion(0, 0, 0, 1);
}
void SetRotation(Transform* self, Quaternion& value)
{
    if (Node* node = NodeOfTransform(self))
        node->rotation = value;
}

// Changes the object's own flag only; the effect on children comes from GetActiveInHierarchy,
// which looks upwards.
void SetActive(GameObject* self, bool value)
{
    if (Node* node = NodeOfObject(self))
        node->active = value;
}
bool GetActiveSelf(GameObject* self)
{
    Node* node = NodeOfObject(self);
    return node && node->active;
}
// Walks from the object to the top, and one inactive ancestor is enough for false. An active child
// of an inactive parent is therefore active by itself but not in the hierarchy. A dead object has
// no node and gives false.
bool GetActiveInHierarchy(GameObject* self)
{
    Node* node = NodeOfObject(self);
    while (node)
    {
        if (!node->active)
            return false;
        if (!node->parent)
            return true;
        node = &TheWorld().nodes[node->parent];
    }
    return false;
}

// Components share the name of their game object, so renaming through a component renames the
// object.
System::String* GetName(Object* self)
{
    Node* node = NodeOfAny(self);
    return System::String::New(node ? node->name.c_str() : "");
}
void SetName(Object* self, System::String* value)
{
    if (Node* node = NodeOfAny(self))
        node->name = value ? value->ToUtf8() : std::string();
}

// The legacy particle components are the only ones besides the transform
// that a clone copies here; their state goes with them.
void CloneLegacyParticles(int32_t sourceID, GameObject* clone)
{
    World& world = TheWorld();
    GameObject* source = GameObjectByID(sourceID);
    // Uses count because indexing would make a particle record for a plain object.
    if (!source || !world.legacy.count(sourceID))
        return;
    for (Component* component : fakescene::ComponentsOf(source))
    {
        if (zelkor::Is<OrvexEngine::ParticleEmitter>(component))
            clone->AddComponent<OrvexEngine::ParticleEmitter>();
        else if (zelkor::Is<OrvexEngine::ParticleAnimator>(component))
            clone->AddComponent<OrvexEngine::ParticleAnimator>();
        else if (zelkor::Is<OrvexEngine::Renderer>(component))
            clone->AddComponent<OrvexEngine::Renderer>();
    }
    LegacyParticles copy = world.legacy[sourceID];
    copy.tints.clear(); // the clone's renderer has a material of its own
    world.legacy[clone->m_InstanceID] = copy;
}

// Copies depth first and attaches the children in their old order. Only the root gets the suffix:
// cloning "Box" with a child "Lid" gives "Box(Clone)" holding "Lid". The source must have a node.
GameObject* CloneTree(int32_t sourceID, Transform* parent)
{
    Node source = {}; // copied: the map grows below
    {
        Node& original = TheWorld().nodes[sourceID];
        source.name = original.name;
        source.active = original.active;
        source.children = original.children;
        source.position = original.position;
        source.rotation = original.rotation;
    }
    const std::string name = parent ? source.name : source.name + "(Clone)";
    GameObject* clone = zelkor::New<GameObject>(System::String::New(name.c_str()));
    Node* node = NodeOfObject(clone);
    node->name = name;
    node->active = source.active;
    node->position = source.position;
    node->rotation = source.rotation;
    Transform* cloneTransform = node->transform->Get();
    if (parent)
        SetParent(cloneTransform, parent, true);
    CloneLegacyParticles(sourceID, clone);
    for (int32_t child : source.children)
        CloneTree(child, cloneTransform);
    return clone;
}

// The clone starts at the top, whatever the parent of the source. A transform is answered with the
// clone's transform, anything else with its game object.
Object* CloneSingle(Object* data)
{
    int32_t id = 0;
    if (!NodeOfAny(data, &id))
        return nullptr;
    GameObject* clone = CloneTree(id, nullptr);
    if (zelkor::Is<Transform>(data))
        return GetTransform(clone);
    return clone;
}

Object* InstantiateSingle(Object* data, Vector3& position, Quaternion& rotation)
{
    Object* clone = CloneSingle(data);
    if (Node* node = NodeOfAny(clone))
    {
        // Places the root alone; children keep the values copied from the source, as positions are
        // not relative here.
        node->position = position;
        node->rotation = rotation;
    }
    return clone;
}

// Calls a parameterless instance method by name. Not having the method is normal, since a
// behaviour need not handle each message.
void Send(Object* target, const char* message)
{
    ZelkorClass* klass = zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(target));
    ZelkorMethod* method =
        zelkor_class_get_method_from_name(klass, message, 0, ZELKOR_FIND_INSTANCE_ONLY | ZELKOR_FIND_NO_PARAMETERS);
    if (!method)
        return;
    ZelkorObject* exception = nullptr;
    zelkor_runtime_invoke(method, target, nullptr, &exception);
}

// The engine tells a behaviour it goes before it goes.
void SendOnDestroy(GameObject* gameObject)
{
    for (Component* component : fakescene::ComponentsOf(gameObject))
        if (zelkor::Is<OrvexEngine::ZelkorBehaviour>(component))
            Send(component, "OnDestroy");
}

// Removes the children first, then the object itself. Its OnDestroy runs while it is still alive
// and linked to its parent, but its children are already gone.
void DestroyTree(int32_t id)
{
    World& world = TheWorld();
    auto found = world.nodes.find(id);
    if (found == world.nodes.end())
        return;
    // Copied, because each destroyed child removes itself from the original list during the loop.
    const std::vector<int32_t> children = found->second.children;
    for (int32_t child : children)
        DestroyTree(child);
    // Null when the fake scene has already destroyed the object; the node is then still unlinked
    // and erased, without a message.
    GameObject* gameObject = GameObjectByID(id);
    if (gameObject)
        SendOnDestroy(gameObject);
    // Has to come before the erase, as Unlink reads the parent from the node.
    Unlink(id);
    if (gameObject)
        fakescene::Destroy(gameObject);
    world.nodes.erase(id);
}

// The float is ignored: destruction happens within the call. For a component only that component
// goes, and its game object keeps its node.
void DestroyObject(Object* object, float)
{
    if (!Alive(object))
        return;
    if (auto* gameObject = zelkor::As<GameObject>(object))
    {
        // Called for its side effect: DestroyTree ignores IDs without a node, so an object not
        // looked up before gets one here.
        NodeOfObject(gameObject);
        DestroyTree(gameObject->m_InstanceID);
        return;
    }
    if (zelkor::Is<OrvexEngine::ZelkorBehaviour>(object))
        Send(object, "OnDestroy");
    fakescene::Destroy(object);
}

// Writes "name:message" to the journal instead of calling the receivers. Parents come before
// children, and an inactive object cuts off its whole branch: "Stop" sent to Root with an active A
// and an inactive B gives "Root:Stop" and "A:Stop".
void Broadcast(int32_t id, System::String* message)
{
    Node& node = TheWorld().nodes[id];
    if (!GetActiveInHierarchy(GameObjectByID(id)))
        return;
    TheWorld().journal.push_back(node.name + ":" + message->ToUtf8());
    const std::vector<int32_t> children = node.children;
    for (int32_t child : children)
        Broadcast(child, message);
}

// The value and the options are dropped; only the name of the message is recorded.
void BroadcastFromObject(GameObject* self, System::String* message, System::Object*, OrvexEngine::SendMessageOptions)
{
    if (NodeOfObject(self))
        Broadcast(self->m_InstanceID, message);
}

void BroadcastFromComponent(Component* self, System::String* message, System::Object* value,
                            OrvexEngine::SendMessageOptions options)
{
    BroadcastFromObject(fakescene::GameObjectOf(self), message, value, options);
}

// Gives up on a dead behaviour or an object that is no enumerator. No Coroutine object is made, so
// the result is null for a started routine as well.
OrvexEngine::Coroutine* StartRoutine(OrvexEngine::ZelkorBehaviour* self, System::Object* routine)
{
    auto* enumerator = zelkor::As<IEnumerator>(routine);
    if (!enumerator || !Alive(self))
        return nullptr;
    auto entry = std::make_unique<Routine>();
    entry->routine = std::make_unique<zelkor::Handle<System::Object>>(routine);
    entry->owner = self->m_InstanceID;
    // The entry is on the heap, so this pointer stays valid when the body starts further routines
    // and the vector grows.
    Routine* started = entry.get();
    // Listed before the body runs, so that StopAllRoutines called from inside it finds this
    // routine too.
    TheWorld().routines.push_back(std::move(entry));
    // The body runs to its first yield at once, as the engine's start does.
    started->started = true;
    // A body that ends without yielding is finished at once. A WaitForSeconds sets the wait; after
    // any other yield the wait stays 0 and the next frame resumes it.
    if (!enumerator->MoveNext())
        started->owner = 0;
    else if (auto* wait = zelkor::As<OrvexEngine::WaitForSeconds>(enumerator->get_Current()))
        started->waitLeft = wait->m_Seconds;
    return nullptr;
}

void StopAllRoutines(OrvexEngine::ZelkorBehaviour* self)
{
    for (auto& routine : TheWorld().routines)
        if (routine->owner == self->m_InstanceID)
            routine->owner = 0;
}

void DebugLog(int32_t level, System::String* text, Object*)
{
    static const char* const kLevels[] = {"info", "warning", "error"};
    // Levels 0 to 2 pick a word from the table: level 1 with the text "low" is logged as "warning:
    // low".
    const char* levelName = level >= 0 && level < 3 ? kLevels[level] : "other";
    TheWorld().logs.push_back(std::string(levelName) + ": " + (text ? text->ToUtf8() : std::string()));
}

float GetDeltaTime()
{
    return TheWorld().deltaTime;
}

void KeepAcrossScenes(Object* target)
{
    if (Alive(target))
        TheWorld().keptAcrossScenes.push_back(target->m_InstanceID);
}

// Returns the component and also stores it one pointer before the address given as result, which
// is where the caller reads it. The slot is cleared first, so a miss leaves null there.
System::Object* GetComponentFastPath(Component* self, System::Type* type, void* result)
{
    static_cast<System::Object**>(result)[-1] = nullptr;
    GameObject* owner = fakescene::GameObjectOf(self);
    if (!Alive(owner))
        zelkor::Raise<System::NullReferenceException>();
    ZelkorClass* klass = zelkor_class_from_system_type(reinterpret_cast<ZelkorObject*>(type));
    // An instance test rather than an exact comparison, so derived classes match; the first match
    // in component order wins.
    for (Component* component : fakescene::ComponentsOf(owner))
        if (zelkor_object_isinst(reinterpret_cast<ZelkorObject*>(component), klass))
        {
            static_cast<System::Object**>(result)[-1] = component;
            return component;
        }
    return nullptr;
}

// The engine raises for a call on a destroyed component.
LegacyParticles& LiveLegacyOf(Component* component)
{
    if (!Alive(component) || !Alive(fakescene::GameObjectOf(component)))
        zelkor::Raise<System::NullReferenceException>();
    // The emitter, animator and renderer of one game object share this record, which is made on
    // first access.
    return TheWorld().legacy[fakescene::GameObjectOf(component)->m_InstanceID];
}

void SetEmit(OrvexEngine::ParticleEmitter* self, bool value)
{
    LiveLegacyOf(self).emitting = value;
}
int32_t GetParticleCount(OrvexEngine::ParticleEmitter* self)
{
    return LiveLegacyOf(self).particles;
}
void SetAutodestruct(OrvexEngine::ParticleAnimator* self, bool value)
{
    LiveLegacyOf(self).autodestruct = value;
}

OrvexEngine::Material* GetMaterial(OrvexEngine::Renderer* self)
{
    // Called for its check alone: it raises when the renderer or its object has been destroyed.
    LiveLegacyOf(self);
    // One material per game object, made on the first request and returned again later, so
    // SetMaterialColor can trace it back to its object.
    auto& material = TheWorld().materials[fakescene::GameObjectOf(self)->m_InstanceID];
    if (!material)
        material = std::make_unique<zelkor::Handle<OrvexEngine::Material>>(reinterpret_cast<OrvexEngine::Material*>(
            zelkor_object_new(zelkor::ClassOf<OrvexEngine::Material>())));
    return material->Get();
}

// Hands out IDs in the order in which names first appear: "A" gives 0, "B" gives 1 and "A" again
// 0. A null name counts as the empty one.
int32_t PropertyToID(System::String* name)
{
    auto& names = TheWorld().propertyNames;
    const std::string text = name ? name->ToUtf8() : std::string();
    auto found = std::find(names.begin(), names.end(), text);
    if (found != names.end())
        return static_cast<int32_t>(found - names.begin());
    names.push_back(text);
    return static_cast<int32_t>(names.size() - 1);
}

// Finds the owning object by comparing materials, so one that did not come from GetMaterial leaves
// no trace. A color of 1, 0.5, 0, 1 is recorded as the property name followed by "=1,0.5,0,1".
void SetMaterialColor(OrvexEngine::Material* self, int32_t nameID, OrvexEngine::Color& color)
{
    World& world = TheWorld();
    for (auto& [id, material] : world.materials)
        if (material && material->Get() == self)
        {
            char text[96];
            std::snprintf(text, sizeof text, "=%g,%g,%g,%g", color.r, color.g, color.b, color.a);
            // The checked access throws for an ID that PropertyToID has not given out since the
            // last Reset.
            world.legacy[id].tints.push_back(world.propertyNames.at(static_cast<size_t>(nameID)) + text);
        }
}

// The cast discards the function's type, so the compiler cannot check it: each signature has to
// match its engine call by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Runs once per process. Reset clears the world but leaves the registered calls in place.
void Install()
{
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    fakescene::Install();
    Add("OrvexEngine.GameObject::get_transform", &GetTransform);
    Add("OrvexEngine.Component::get_transform", &ComponentTransform);
    Add("OrvexEngine.Transform::SetParent", &SetParent);
    Add("OrvexEngine.Transform::set_parentInternal", &SetParentInternal);
    Add("OrvexEngine.Transform::get_parentInternal", &GetParent);
    Add("OrvexEngine.Transform::INTERNAL_get_position", &GetPosition);
    Add("OrvexEngine.Transform::INTERNAL_set_position", &SetPosition);
    Add("OrvexEngine.Transform::INTERNAL_get_rotation", &GetRotation);
    Add("OrvexEngine.Transform::INTERNAL_set_rotation", &SetRotation);
    Add("OrvexEngine.GameObject::SetActive", &SetActive);
    Add("OrvexEngine.GameObject::get_activeSelf", &GetActiveSelf);
    Add("OrvexEngine.GameObject::get_activeInHierarchy", &GetActiveInHierarchy);
    Add("OrvexEngine.Object::get_name", &GetName);
    Add("OrvexEngine.Object::set_name", &SetName);
    Add("OrvexEngine.Object::Internal_CloneSingle", &CloneSingle);
    Add("OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &InstantiateSingle);
    Add("OrvexEngine.Object::Destroy", &DestroyObject);
    Add("OrvexEngine.GameObject::BroadcastMessage", &BroadcastFromObject);
    Add("OrvexEngine.Component::BroadcastMessage", &BroadcastFromComponent);
    Add("OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto", &StartRoutine);
    Add("OrvexEngine.ZelkorBehaviour::StopAllCoroutines", &StopAllRoutines);
    Add("OrvexEngine.Debug::Internal_Log", &DebugLog);
    Add("OrvexEngine.Time::get_deltaTime", &GetDeltaTime);
    Add("OrvexEngine.Object::DontDestroyOnLoad", &KeepAcrossScenes);
    Add("OrvexEngine.Component::GetComponentFastPath", &GetComponentFastPath);
    Add("OrvexEngine.ParticleEmitter::set_emit", &SetEmit);
    Add("OrvexEngine.ParticleEmitter::get_particleCount", &GetParticleCount);
    Add("OrvexEngine.ParticleAnimator::set_autodestruct", &SetAutodestruct);
    Add("OrvexEngine.Renderer::get_material", &GetMaterial);
    Add("OrvexEngine.Shader::PropertyToID", &PropertyToID);
    Add("OrvexEngine.Material::INTERNAL_CALL_SetColor", &SetMaterialColor);
}

} // namespace

// Enough as the whole setup, since it installs the calls as well. The handles in routines, nodes
// and materials are dropped before the fake scene itself is reset.
void Reset()
{
    Install();
    World& world = TheWorld();
    world.routines.clear();
    world.nodes.clear();
    world.transformOwner.clear();
    world.journal.clear();
    world.logs.clear();
    world.keptAcrossScenes.clear();
    world.legacy.clear();
    world.materials.clear();
    world.propertyNames.clear();
    fakescene::Reset();
}

// Creating and cloning objects here does not send this message, nor Start; the test chooses the
// moment for both.
void Awake(OrvexEngine::ZelkorBehaviour* behaviour)
{
    Send(behaviour, "Awake");
}

void StartBehaviour(OrvexEngine::ZelkorBehaviour* behaviour)
{
    Send(behaviour, "Start");
}

// Installs the calls itself, so it also works before the first Reset. The name must not be null,
// as it is copied into a std::string.
GameObject* NewObject(const char* name, Transform* parent)
{
    Install();
    GameObject* gameObject = zelkor::New<GameObject>(System::String::New(name));
    // Gives the object its node at once, so it counts as live before anything asks for its
    // transform.
    NodeOfObject(gameObject)->name = name;
    if (parent)
        SetParent(GetTransform(gameObject), parent, true);
    return gameObject;
}

std::string NameOf(Object* object)
{
    Node* node = NodeOfAny(object);
    return node ? node->name : std::string();
}

int32_t ChildCount(Transform* transform)
{
    Node* node = NodeOfTransform(transform);
    return node ? static_cast<int32_t>(node->children.size()) : 0;
}

// Counts objects that have a node and are still alive; one that was never looked up is not
// included.
int32_t LiveGameObjects()
{
    int32_t count = 0;
    for (auto& [id, node] : TheWorld().nodes)
        if (GameObjectByID(id))
            ++count;
    return count;
}

// Returned by reference, so a test can clear the list between two steps.
std::vector<std::string>& Journal()
{
    return TheWorld().journal;
}

std::vector<std::string>& Logs()
{
    return TheWorld().logs;
}

bool KeptAcrossScenes(Object* object)
{
    const auto& kept = TheWorld().keptAcrossScenes;
    return object && std::find(kept.begin(), kept.end(), object->m_InstanceID) != kept.end();
}

// Advances time by one step and resumes each routine whose wait is over, at most once per call.
void Frame(float deltaTime)
{
    World& world = TheWorld();
    world.deltaTime = deltaTime;
    // Routines started during this frame wait for the next one.
    const size_t count = world.routines.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Taken from the heap entry, so it stays valid when MoveNext starts a routine and the
        // vector is reallocated.
        Routine* routine = world.routines[i].get();
        if (!routine->owner)
            continue;
        if (routine->waitLeft > 0.0f)
        {
            routine->waitLeft -= deltaTime;
            // The tolerance absorbs rounding from repeated subtraction, which could otherwise cost
            // one more frame. A wait of 0.1 with steps of 0.05 is skipped in the first frame and
            // resumes in the second.
            if (routine->waitLeft > 1e-4f)
                continue;
            routine->waitLeft = 0.0f;
        }
        IEnumerator* enumerator = zelkor::As<IEnumerator>(routine->routine->Get());
        if (!enumerator->MoveNext())
        {
            routine->owner = 0;
            continue;
        }
        // After any other yielded value the wait stays 0, so the routine resumes in the next
        // frame.
        if (auto* wait = zelkor::As<OrvexEngine::WaitForSeconds>(enumerator->get_Current()))
            routine->waitLeft = wait->m_Seconds;
    }
}

OrvexEngine::ParticleEmitter* AddLegacyEmitter(GameObject* gameObject, bool withAnimator, bool withRenderer)
{
    auto* emitter = gameObject->AddComponent<OrvexEngine::ParticleEmitter>();
    if (withAnimator)
        gameObject->AddComponent<OrvexEngine::ParticleAnimator>();
    if (withRenderer)
        gameObject->AddComponent<OrvexEngine::Renderer>();
    // Indexing alone creates the record. CloneLegacyParticles copies particle components only for
    // objects that have one.
    TheWorld().legacy[gameObject->m_InstanceID];
    return emitter;
}

// Leaves out the liveness check of LiveLegacyOf, so the component's game object must still be
// obtainable.
LegacyParticles& LegacyOf(Component* component)
{
    return TheWorld().legacy[fakescene::GameObjectOf(component)->m_InstanceID];
}

// Waiting routines count as running; finished and stopped ones have owner 0 and do not.
int32_t RunningCoroutines()
{
    int32_t count = 0;
    for (auto& routine : TheWorld().routines)
        if (routine->owner)
            ++count;
    return count;
}

} // namespace fakeworld
