/*
 * Answers the engine's scripting calls on game objects, transforms, names, clones, resources and
 * textures from maps held in one process-wide State. Install binds the functions to their call
 * names; a call then arrives with an object, whose m_InstanceID picks the record to read or
 * change. Game objects enter through Make, which cloning uses too, while transforms are created on
 * first request. Tests arrange and inspect the same records through functions such as NodeOf,
 * AddResource and TextureCalls, and Reset swaps in a fresh State.
 */
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <algorithm>
#include <map>
#include <memory>

namespace fakehierarchy
{
namespace
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;

struct State
{
    // Mostly read with operator[], so an object that never went through Make gets a default node:
    // no parent, layer 0, active.
    std::map<int32_t, Node> nodes;
    std::map<int32_t, std::string> names;
    std::map<int32_t, std::unique_ptr<zelkor::Handle<Transform>>> transforms;
    std::map<int32_t, std::unique_ptr<zelkor::Handle<GameObject>>> objects;
    std::map<std::string, std::unique_ptr<zelkor::Handle<Object>>> resources;
    std::map<int32_t, std::vector<uint8_t>> textAssets;
    // Holds a handle to each asset from MakeAsset until Reset replaces the State; assets are not
    // looked up through it.
    std::vector<std::unique_ptr<zelkor::Handle<Object>>> kept;
    bool failClones = false;
    fakehierarchy::CloneHook cloneHook = nullptr;
    Textures textures;
    // Shared by text assets and textures: the first gets 1000000, the next 1000001, whichever kind
    // it is.
    int32_t nextAssetID = 1000000;
};

// Built on first use. Reset assigns over this same object, so a reference to a direct member stays
// valid across it, but one to a map element does not.
State& S()
{
    static State s_State;
    return s_State;
}

// A non-null object whose m_CachedPtr is null counts as dead, so callers test this before trusting
// what an ID lookup returned.
bool Alive(Object* object)
{
    return object && object->m_CachedPtr;
}

// An ID with no entry gives null, which is how a climb over parent IDs ends at a root. The object
// found may still be dead.
GameObject* ObjectByID(int32_t id)
{
    auto found = S().objects.find(id);
    return found == S().objects.end() ? nullptr : found->second->Get();
}

// Adds the Transform component the first time an object is asked for it and hands back the same
// one afterwards. A dead or null object gives null.
Transform* GetTransform(GameObject* self)
{
    if (!Alive(self))
        return nullptr;
    // A std::map reference survives later insertions, so the slot stays usable while the component
    // is being added.
    auto& slot = S().transforms[self->m_InstanceID];
    if (!slot)
    {
        auto* transform = zelkor::As<Transform>(self->Internal_AddComponentWithType(System::Type::Of<Transform>()));
        slot = std::make_unique<zelkor::Handle<Transform>>(transform);
        // Also files the object under its ID, so one that did not come from Make can be found by
        // ObjectByID, for example as a parent.
        S().objects[self->m_InstanceID] = std::make_unique<zelkor::Handle<GameObject>>(self);
    }
    return slot->Get();
}

GameObject* OwnerOf(Transform* transform)
{
    return Alive(transform) ? fakescene::GameObjectOf(transform) : nullptr;
}

// Looks at direct children only, in order, and the first live one with exactly this name wins. A
// name such as "a/b" is compared whole, not followed as a path.
Transform* Find(Transform* self, System::String* name)
{
    GameObject* owner = OwnerOf(self);
    if (!owner || !name)
        return nullptr;
    const std::string wanted = name->ToUtf8();
    for (int32_t child : S().nodes[owner->m_InstanceID].children)
        if (GameObject* object = ObjectByID(child); Alive(object) && S().names[child] == wanted)
            return GetTransform(object);
    return nullptr;
}

int32_t ChildCount(Transform* self)
{
    GameObject* owner = OwnerOf(self);
    return owner ? static_cast<int32_t>(S().nodes[owner->m_InstanceID].children.size()) : 0;
}

// A dead child keeps its index and is still counted by ChildCount, but asking for it gives null.
Transform* GetChild(Transform* self, int32_t index)
{
    GameObject* owner = OwnerOf(self);
    if (!owner)
        return nullptr;
    const std::vector<int32_t>& children = S().nodes[owner->m_InstanceID].children;
    if (index < 0 || index >= static_cast<int32_t>(children.size()))
        return nullptr;
    return GetTransform(ObjectByID(children[static_cast<size_t>(index)]));
}

// Keeps both sides of the link in step: the child's parent ID and the parent's ordered child list.
// A null parent makes the child a root, stored as parent 0.
void SetParentOf(GameObject* child, GameObject* parent)
{
    Node& node = S().nodes[child->m_InstanceID];
    // Leaving the old list comes before joining the new one, so setting the same parent again
    // moves the child to the end: children 1, 2, 3 become 2, 3, 1 when 1 is set again.
    if (node.parent)
    {
        auto& siblings = S().nodes[node.parent].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child->m_InstanceID), siblings.end());
    }
    node.parent = parent ? parent->m_InstanceID : 0;
    if (parent)
        S().nodes[parent->m_InstanceID].children.push_back(child->m_InstanceID);
}

Transform* GetParentInternal(Transform* self)
{
    GameObject* child = OwnerOf(self);
    return child ? GetTransform(ObjectByID(S().nodes[child->m_InstanceID].parent)) : nullptr;
}

// Climbs until the parent is unknown or dead, so a child whose parent has died counts as its own
// root.
Transform* GetRoot(Transform* self)
{
    GameObject* top = OwnerOf(self);
    if (!top)
        return nullptr;
    while (GameObject* up = ObjectByID(S().nodes[top->m_InstanceID].parent))
    {
        if (!Alive(up))
            break;
        top = up;
    }
    return GetTransform(top);
}

void SetParentInternal(Transform* self, Transform* parent)
{
    GameObject* child = OwnerOf(self);
    if (!child)
        return;
    // A null or dead parent has no owner, so it detaches the child.
    SetParentOf(child, OwnerOf(parent));
    // Marks a parent change made through this call; Make links through SetParentOf directly and
    // leaves the flag false.
    S().nodes[child->m_InstanceID].worldPositionKept = true;
}

void GetLocalPosition(Transform* self, OrvexEngine::Vector3& value)
{
    GameObject* owner = OwnerOf(self);
    value = owner ? S().nodes[owner->m_InstanceID].localPosition : OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
}

// World placement is the sum of the local positions up the chain (the
// stand-in keeps no rotation or scale in it).
OrvexEngine::Vector3 WorldPositionOf(GameObject* owner)
{
    OrvexEngine::Vector3 sum(0.0f, 0.0f, 0.0f);
    // A child at (1, 0, 0) under a root at (10, 0, 0) gives (11, 0, 0). The climb stops at a dead
    // ancestor, whose offset and those above it are left out.
    for (; Alive(owner); owner = ObjectByID(S().nodes[owner->m_InstanceID].parent))
        sum = sum + S().nodes[owner->m_InstanceID].localPosition;
    return sum;
}

void GetPosition(Transform* self, OrvexEngine::Vector3& value)
{
    value = WorldPositionOf(OwnerOf(self));
}

// Only the translation is undone: with self at world (11, 0, 0), the point (12, 0, 0) becomes (1,
// 0, 0). A dead self subtracts nothing.
OrvexEngine::Vector3 InverseTransformPoint(Transform* self, OrvexEngine::Vector3& point)
{
    return point - WorldPositionOf(OwnerOf(self));
}

void SetLocalPosition(Transform* self, OrvexEngine::Vector3& value)
{
    if (GameObject* owner = OwnerOf(self))
        S().nodes[owner->m_InstanceID].localPosition = value;
}

// Rotation and scale are stored and copied to clones, but no position is computed from them.
void SetLocalRotation(Transform* self, OrvexEngine::Quaternion& value)
{
    if (GameObject* owner = OwnerOf(self))
        S().nodes[owner->m_InstanceID].localRotation = value;
}

void SetLocalScale(Transform* self, OrvexEngine::Vector3& value)
{
    if (GameObject* owner = OwnerOf(self))
        S().nodes[owner->m_InstanceID].localScale = value;
}

int32_t GetLayer(GameObject* self)
{
    return Alive(self) ? S().nodes[self->m_InstanceID].layer : 0;
}

void SetLayer(GameObject* self, int32_t value)
{
    if (Alive(self))
        S().nodes[self->m_InstanceID].layer = value;
}

void SetActive(GameObject* self, bool value)
{
    if (Alive(self))
        S().nodes[self->m_InstanceID].activeSelf = value;
}

bool GetActiveSelf(GameObject* self)
{
    return Alive(self) && S().nodes[self->m_InstanceID].activeSelf;
}

bool GetActiveInHierarchy(GameObject* self)
{
    if (!Alive(self))
        return false;
    // Climbs by ID without asking whether the objects are alive, so a dead ancestor's flag still
    // counts. One inactive ancestor is enough for false, whatever the object's own flag says.
    for (int32_t id = self->m_InstanceID; id != 0; id = S().nodes[id].parent)
        if (!S().nodes[id].activeSelf)
            return false;
    return true;
}

System::String* GetName(Object* self)
{
    return System::String::New(NameOf(self).c_str());
}

// A null name is stored as an empty one; a dead object keeps the name it had.
void SetName(Object* self, System::String* value)
{
    if (Alive(self))
        S().names[self->m_InstanceID] = value ? value->ToUtf8() : std::string();
}

// Copies one object under the given parent, then its live children in their order. Make does the
// linking, so the new child lists fill up by themselves; worldPositionKept is not carried over.
GameObject* CloneTree(GameObject* original, GameObject* parent)
{
    GameObject* clone = Make(NameOf(original).c_str(), parent);
    // Both references must outlive the insertions made by the recursion, which std::map allows.
    Node& source = S().nodes[original->m_InstanceID];
    Node& copy = S().nodes[clone->m_InstanceID];
    copy.layer = source.layer;
    copy.activeSelf = source.activeSelf;
    copy.localPosition = source.localPosition;
    copy.localRotation = source.localRotation;
    copy.localScale = source.localScale;
    // Walks a snapshot, so links made during the recursion cannot disturb the iteration.
    const std::vector<int32_t> children = source.children;
    for (int32_t child : children)
        if (GameObject* object = ObjectByID(child); Alive(object))
            CloneTree(object, clone);
    return clone;
}

Object* CloneSingle(Object* data)
{
    auto* original = zelkor::As<GameObject>(data);
    if (S().failClones || !Alive(original))
        return nullptr;
    GameObject* clone = CloneTree(original, nullptr);
    // Only the top object is renamed: "Box" with a child "Lid" becomes "Box(Clone)" with a child
    // "Lid". The clone is a root even when the original had a parent.
    S().names[clone->m_InstanceID] = NameOf(original) + "(Clone)";
    // Runs once per clone call, with the top pair only, after the whole tree is copied and
    // renamed.
    if (S().cloneHook)
        S().cloneHook(original, clone);
    return clone;
}

// The path must match exactly and the requested type is ignored. A null path is looked up as the
// empty string.
Object* LoadResource(System::String* path, System::Type*)
{
    auto found = S().resources.find(path ? path->ToUtf8() : std::string());
    return found == S().resources.end() ? nullptr : found->second->Get();
}

// Only counted: the asset stays alive and can still be loaded by its path.
void UnloadAsset(Object*)
{
    ++S().textures.assetsUnloaded;
}

System::Array<uint8_t>* TextAssetBytes(OrvexEngine::TextAsset* self)
{
    const std::vector<uint8_t>& bytes = S().textAssets[self->m_InstanceID];
    auto* array = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

System::String* TextAssetText(OrvexEngine::TextAsset* self)
{
    const std::vector<uint8_t>& bytes = S().textAssets[self->m_InstanceID];
    // The text ends at the first zero byte, while TextAssetBytes returns them all: for 'h', 'i',
    // 0, 'x' the text is "hi" and the array has 4 bytes.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return System::String::New(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(end - bytes.begin())));
}

void TextureCreate(OrvexEngine::Texture2D* texture, int32_t, int32_t, OrvexEngine::TextureFormat format, bool mipmap,
                   bool, void*)
{
    ++S().textures.created;
    S().textures.lastFormat = static_cast<int32_t>(format);
    S().textures.lastMipmap = mipmap;
    texture->m_InstanceID = S().nextAssetID++;
    // The ID doubles as a non-null pointer so that Alive accepts the texture; it is a marker and
    // must not be dereferenced.
    texture->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(texture->m_InstanceID));
}

bool LoadImage(OrvexEngine::Texture2D*, System::Array<uint8_t>* data)
{
    ++S().textures.imagesLoaded;
    // Null data is recorded as -1, which is also the starting value, so imagesLoaded is what tells
    // the two apart.
    S().textures.lastImageLength = data ? data->Length() : -1;
    return true;
}

// The cast drops the signature, so a function's parameters and result have to match its call by
// hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

Object* MakeAsset(ZelkorClass* klass)
{
    auto* object = reinterpret_cast<Object*>(zelkor_object_new(klass));
    object->m_InstanceID = S().nextAssetID++;
    object->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(object->m_InstanceID));
    S().kept.push_back(std::make_unique<zelkor::Handle<Object>>(object));
    return object;
}

} // namespace

void Install()
{
    fakescene::Install();
    // Guards only the bindings below; the fake scene's own Install runs on every call.
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.GameObject::get_transform", &GetTransform);
    Add("OrvexEngine.Transform::Find", &Find);
    Add("OrvexEngine.Transform::get_childCount", &ChildCount);
    Add("OrvexEngine.Transform::GetChild", &GetChild);
    Add("OrvexEngine.Transform::get_parentInternal", &GetParentInternal);
    Add("OrvexEngine.Transform::set_parentInternal", &SetParentInternal);
    Add("OrvexEngine.Transform::get_root", &GetRoot);
    Add("OrvexEngine.Transform::INTERNAL_get_localPosition", &GetLocalPosition);
    Add("OrvexEngine.Transform::INTERNAL_get_position", &GetPosition);
    Add("OrvexEngine.Transform::INTERNAL_CALL_InverseTransformPoint", &InverseTransformPoint);
    Add("OrvexEngine.Transform::INTERNAL_set_localPosition", &SetLocalPosition);
    Add("OrvexEngine.Transform::INTERNAL_set_localRotation", &SetLocalRotation);
    Add("OrvexEngine.Transform::INTERNAL_set_localScale", &SetLocalScale);
    Add("OrvexEngine.GameObject::get_layer", &GetLayer);
    Add("OrvexEngine.GameObject::set_layer", &SetLayer);
    Add("OrvexEngine.GameObject::SetActive", &SetActive);
    Add("OrvexEngine.GameObject::get_activeSelf", &GetActiveSelf);
    Add("OrvexEngine.GameObject::get_activeInHierarchy", &GetActiveInHierarchy);
    Add("OrvexEngine.Object::get_name", &GetName);
    Add("OrvexEngine.Object::set_name", &SetName);
    Add("OrvexEngine.Object::Internal_CloneSingle", &CloneSingle);
    Add("OrvexEngine.Resources::Load", &LoadResource);
    Add("OrvexEngine.Resources::UnloadAsset", &UnloadAsset);
    Add("OrvexEngine.TextAsset::get_bytes", &TextAssetBytes);
    Add("OrvexEngine.TextAsset::get_text", &TextAssetText);
    Add("OrvexEngine.Texture2D::Internal_Create", &TextureCreate);
    Add("OrvexEngine.Texture2D::LoadImage", &LoadImage);
}

void Reset()
{
    Install();
    fakescene::Reset();
    // The asset counter carries over, so an asset made after a Reset does not get the ID of one
    // made before it.
    const int32_t next = S().nextAssetID;
    // Drops the handles and every record, and clears the clone hook, the clone failure switch and
    // the texture counts.
    S() = State();
    S().nextAssetID = next;
}

GameObject* Make(const char* name, GameObject* parent)
{
    auto* object = zelkor::New<GameObject>(System::String::New(name));
    S().objects[object->m_InstanceID] = std::make_unique<zelkor::Handle<GameObject>>(object);
    S().names[object->m_InstanceID] = name;
    // The bare lookup creates the default node.
    S().nodes[object->m_InstanceID];
    if (parent)
        SetParentOf(object, parent);
    return object;
}

// The reference holds until Reset. Writing parent through it does not update the parent's child
// list, which SetParentOf does.
Node& NodeOf(GameObject* gameObject)
{
    return S().nodes[gameObject->m_InstanceID];
}

std::string NameOf(Object* object)
{
    if (!object)
        return std::string();
    // Uses find rather than operator[], so asking for a name adds no entry. An unnamed object
    // gives an empty string.
    auto found = S().names.find(object->m_InstanceID);
    return found == S().names.end() ? std::string() : found->second;
}

// A second call with the same path replaces the first object.
void AddResource(const char* path, Object* object)
{
    S().resources[path] = std::make_unique<zelkor::Handle<Object>>(object);
}

Object* MakeTextAsset(const std::vector<uint8_t>& bytes)
{
    Object* asset = MakeAsset(zelkor::ClassOf<OrvexEngine::TextAsset>());
    S().textAssets[asset->m_InstanceID] = bytes;
    return asset;
}

Object* MakeTexture()
{
    return MakeAsset(zelkor::ClassOf<OrvexEngine::Texture2D>());
}

void FailClones(bool fail)
{
    S().failClones = fail;
}

void SetCloneHook(CloneHook hook)
{
    S().cloneHook = hook;
}

// The reference stays good across Reset, after which it shows the starting values.
Textures& TextureCalls()
{
    return S().textures;
}

} // namespace fakehierarchy
