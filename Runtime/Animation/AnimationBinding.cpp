// Ties each curve of each state's clip to one value below the component's
// game object, one slot per distinct target, and writes single values to
// non-transform targets.
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMapGeneration.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
constexpr int kClassIDGameObjectKey = 1;
constexpr int kClassIDTransformKey = 4;
constexpr int kClassIDMaterialKey = 21;
constexpr int kClassIDSkinnedMesh = 137;
constexpr int kClassIDScript = 114;
// Meta flag bit (0x100) which, when set on a UInt8 field, makes BindGenericField accept that field
// as a bool.
constexpr uint32_t kTreatAsBool = 256;

// Blend shapes go through the skinned mesh renderer's binding: the channel
// of a name, or -1.
int BlendShapeChannel(Object* renderer, const char* channelName)
{
    const BlendshapePropertyBinding* binding = GetBlendShapeBinding();
    BlendShapeCurveBinding bound;
    // Any failed step gives -1: no renderer, no binding, a name that generates no binding, or a
    // negative result from BindValue. BindCurveToComponent then goes on to its generic field
    // lookup.
    if (renderer == nullptr || binding == nullptr ||
        !binding->GenerateBinding(std::string("blendShape.") + channelName, false, bound) ||
        binding->BindValue(*renderer, bound) < 0)
        return -1;
    return bound.channel;
}

void SetBlendShapeWeight(Object* renderer, int channel, float weight)
{
    if (const BlendshapePropertyBinding* binding = GetBlendShapeBinding())
        binding->SetFloatValue(BlendShapeCurveBinding{0, channel, renderer}, weight);
}

// The renderer's own property overrides take the value, whatever its slot
// (a texture's scale and offset is not written).
void SetMaterialValue(Object* target, int kind, int propertyID, int component, float value)
{
    // The cast is unchecked, so the target must be a Renderer; RebuildBoundCurves gets it from
    // FindRendererComponent.
    ShaderPropertyBlock& block = static_cast<Renderer*>(target)->GetCustomProperties();
    if (kind == kBindMaterialFloat)
        block.AddPropertyFloat(propertyID, value);
    else if (kind == kBindMaterialVectorComponent)
        block.SetPropertyFloatComponent(propertyID, value, 4, component);
    else
        return;
    // The block's contents have just changed, so its hash is computed again; the kinds that wrote
    // nothing have already returned above.
    block.ComputeHash();
}

// Shifts in four bits per character and folds the top four bits back into bits 4 to 7, so the
// result always fits in 28 bits. "ab" gives 97, then 97 * 16 + 98 = 1650.
uint32_t TextHash(const std::string& text)
{
    uint32_t x = 0;
    for (char c : text)
    {
        // The cast through signed char gives bytes of 0x80 and above the same negative value on
        // every platform, whether or not plain char is signed there.
        x = (x << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        const uint32_t g = x & 0xF0000000u;
        x = x ^ g ^ (g >> 24);
    }
    return x;
}

// Uses the hash already stored in the key. It covers only path and attribute, so keys that differ
// just in class or script share a bucket and are told apart by KeyEqual.
struct KeyHash
{
    size_t operator()(const CurveBindingKey& key) const { return key.hash; }
};
struct KeyEqual
{
    bool operator()(const CurveBindingKey& a, const CurveBindingKey& b) const
    {
        return a.hash == b.hash && a.classID == b.classID && a.path == b.path && a.attribute == b.attribute &&
               a.scriptID == b.scriptID;
    }
};
// Slots by first insertion.
using BindingMap = std::unordered_map<CurveBindingKey, uint32_t, KeyHash, KeyEqual>;

// Generated once per engine class; script objects get a tree each time.
std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> cache;
    return cache;
}

template <class Record> CurveBindingKey KeyOf(Record& record, int classID, const char* attribute, int scriptID)
{
    // The hash is cached in the clip's own record, with 0 meaning not computed yet. It is reused
    // as long as it is not 0, so a record whose path or attribute changes needs its hash set back
    // to 0.
    if (record.hash == 0)
        record.hash = ComputeBindingHash(record.path, attribute);
    return CurveBindingKey{record.path, classID, attribute, scriptID, record.hash};
}

// Visits every curve of a clip with its key, in binding order.
template <class Visit> void ForEachCurve(AnimationClip& clip, Visit visit)
{
    // Curves are passed on as untyped pointers. WriteSlot picks the type to cast back to from the
    // slot's kind: quaternion curves for rotation, vector curves for position and scale, float
    // curves for the rest.
    for (QuaternionCurve& curve : clip.GetRotationCurves())
        visit(KeyOf(curve, kClassIDTransformKey, "m_LocalRotation", 0), static_cast<const void*>(&curve.curve),
              curve.curve.GetKeyCount());
    for (Vector3Curve& curve : clip.GetPositionCurves())
        visit(KeyOf(curve, kClassIDTransformKey, "m_LocalPosition", 0), static_cast<const void*>(&curve.curve),
              curve.curve.GetKeyCount());
    for (Vector3Curve& curve : clip.GetScaleCurves())
        visit(KeyOf(curve, kClassIDTransformKey, "m_LocalScale", 0), static_cast<const void*>(&curve.curve),
              curve.curve.GetKeyCount());
    for (FloatCurve& curve : clip.GetFloatCurves())
    {
        // A script reference that no longer resolves counts as script 0, so curves that differ
        // only in their dead scripts share one slot.
        const int scriptID = FindLiveObject(curve.script.instanceID) != nullptr ? curve.script.instanceID : 0;
        visit(KeyOf(curve, curve.classID, curve.attribute.c_str(), scriptID), static_cast<const void*>(&curve.curve),
              curve.curve.GetKeyCount());
    }
}

// The topmost animated transforms below root, in depth-first order; a work
// list, since hierarchies from data can be deeper than the stack.
void CollectAffectedRoots(Transform& root, const std::unordered_set<Transform*>& animated,
                          std::vector<Transform*>& roots)
{
    std::vector<Transform*> pending{&root};
    std::unordered_set<Transform*> seen;
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        // A transform reached a second time is skipped, so the walk ends even if the hierarchy
        // data contains a loop.
        if (!seen.insert(transform).second)
            continue;
        // The walk does not go below an animated transform. With A animated and its child B
        // animated too, only A is listed, and B is covered by the notification sent to A.
        if (animated.count(transform) != 0)
        {
            roots.push_back(transform);
            continue;
        }
        // Children are pushed last to first so that the first child is popped first, which keeps
        // the depth-first order.
        for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
}

// Parses an optional "[index]." prefix, a property name and an optional component. "[2]._Color.g"
// gives material 2, property _Color, kind kBindMaterialVectorComponent and component 1. The
// outputs are written only on success.
bool BindMaterialAttribute(const std::string& attribute, void*& address, uint32_t& kindWord)
{
    size_t propertyStart = 0;
    long materialIndex = 0;
    if (!attribute.empty() && attribute[0] == '[')
    {
        const size_t dot = attribute.find('.', 1);
        if (dot == std::string::npos)
            return false;
        // strtol stops at the closing bracket. Without a prefix, or without digits in it, the
        // index is 0. The upper limit is checked at each write, against the renderer's material
        // count at that time.
        materialIndex = std::strtol(attribute.c_str() + 1, nullptr, 10);
        if (materialIndex < 0)
            return false;
        propertyStart = dot + 1;
    }
    const std::string property = attribute.substr(propertyStart);
    const size_t dot = property.find('.');
    const std::string name = property.substr(0, dot);
    // The property ID is cut to 24 bits so that it fits between the kind in bits 0 to 3 and the
    // component from bit 28 up.
    const uint32_t propertyID = uint32_t(GetFastPropertyNameID(name.c_str())) & 0xFFFFFFu;
    int kind = kBindMaterialFloat, component = 0;
    if (dot != std::string::npos)
    {
        // A name that ends in its dot, such as "_Color.", has no component to read and is refused.
        if (dot + 1 >= property.size())
            return false;
        const char c = property[dot + 1];
        const bool lastCharacter = dot + 2 == property.size();
        const char lastOfAttribute = attribute.back();
        kind = kBindMaterialVectorComponent;
        // Only the first letter after the dot is tested, except that 'r' counts only when it is
        // the last character.
        if ((c == 'r' && lastCharacter) || c == 'x')
            component = 0;
        else if (c == 'g' || c == 'y')
            component = 1;
        else if (c == 'b' || c == 'z')
            component = 2;
        else if (c == 'a' || c == 'w')
            component = 3;
        else if (c == 's')
        {
            kind = kBindMaterialTextureST;
            component = lastOfAttribute == 'x' ? 0 : 1;
        }
        else if (c == 'o')
        {
            kind = kBindMaterialTextureST;
            component = lastOfAttribute == 'x' ? 2 : 3;
        }
        else
            return false;
    }
    // Kind 12 with property 5 and component 2 packs to 0x2000005C. SetBoundCurveFloatValue takes
    // the word apart with the same shifts, so both places must change together.
    kindWord = uint32_t(kind) | propertyID << 4 | uint32_t(component) << 28;
    // For material kinds the address is the material index itself, not a pointer, and must never
    // be dereferenced.
    address = reinterpret_cast<void*>(static_cast<uintptr_t>(materialIndex));
    return true;
}

// Finds a serialized field by its path in the type tree and points the slot straight at its
// storage inside the target. Only float, bool, material reference and sprite reference fields can
// be bound; any other type is refused.
bool BindGenericField(int classID, Object& target, const std::string& attribute, void*& address, uint32_t& kindWord)
{
    // Declared at function scope because the field iterator below still reads the tree after the
    // branch that fills it.
    TypeTree scriptTree;
    TypeTree* tree = nullptr;
    if (classID == kClassIDScript)
    {
        GenerateTypeTree(target, scriptTree, 0);
        tree = &scriptTree;
    }
    else
    {
        // The first target seen of a class generates the tree that serves all later targets of
        // that class. This works because the offsets are relative to the start of the object.
        std::unique_ptr<TypeTree>& cached = TypeTreeCache()[classID];
        if (!cached)
        {
            cached = std::make_unique<TypeTree>();
            GenerateTypeTree(target, *cached, 0);
        }
        tree = cached.get();
    }
    const TypeTreeIterator field = FindFieldByPath(tree->Root(), attribute.c_str());
    if (field.IsNull())
        return false;
    const int32_t offset = field.ByteOffset();
    if (offset == -1)
        return false;
    const std::string type = field.Type();
    int kind = kBindNone;
    if (type == "float")
        kind = kBindFloat;
    else if (type == "bool" || (type == "UInt8" && (field.GetNode()->m_MetaFlag & kTreatAsBool) != 0))
        kind = kBindBool;
    else if (type == "PPtr<Material>")
        kind = kBindMaterialReference;
    else if (type == "PPtr<Sprite>")
        kind = kBindSpriteReference;
    if (kind == kBindNone)
        return false;
    // Fields inside a script instance (offset bit 31) have no engine-side
    // storage to point at until script fields are laid out natively.
    if ((uint32_t(offset) & 0x80000000u) != 0)
        return false;
    // The address lies inside the target and is good only while that object lives, which is why
    // ValidateBoundCurves runs before each sampling.
    address = reinterpret_cast<char*>(&target) + offset;
    kindWord = uint32_t(kind);
    return true;
}
} // namespace

uint32_t ComputeBindingHash(const std::string& path, const std::string& attribute)
{
    // Identical path and attribute texts cancel out and leave 4. Results 0 and 1 are raised to 2,
    // which keeps 0 free as the "not computed" mark that KeyOf tests.
    uint32_t hash = TextHash(path) ^ TextHash(attribute) ^ 4u;
    return hash < 2 ? 2 : hash;
}

bool BindCurveToComponent(int classID, Object& target, const std::string& attribute, void*& address, uint32_t& kindWord)
{
    // Cleared first, and written again only on success, so a caller that gets false finds a null
    // address and kind 0.
    address = nullptr;
    kindWord = 0;
    if (classID == kClassIDGameObjectKey && attribute == "m_IsActive")
    {
        address = &target;
        kindWord = kBindGameObjectActive;
        return true;
    }
    if (classID == kClassIDTransformKey)
    {
        // The cast relies on classID matching the target's real type; the caller has to pass a
        // matching pair.
        Transform& transform = static_cast<Transform&>(target);
        if (attribute == "m_LocalPosition")
        {
            address = &transform.m_LocalPosition;
            kindWord = kBindPosition;
            return true;
        }
        if (attribute == "m_LocalRotation")
        {
            address = &transform.m_LocalRotation;
            kindWord = kBindRotation;
            return true;
        }
        if (attribute == "m_LocalScale")
        {
            address = &transform.m_LocalScale;
            kindWord = kBindScale;
            return true;
        }
    }
    if (classID == kClassIDMaterialKey)
        return BindMaterialAttribute(attribute, address, kindWord);
    // rfind with start 0 is a prefix test. The 11 skipped below is the length of "blendShape.",
    // which BlendShapeChannel puts back in front of the name.
    if (classID == kClassIDSkinnedMesh && attribute.rfind("blendShape.", 0) == 0)
    {
        const int channel = BlendShapeChannel(&target, attribute.c_str() + 11);
        if (channel >= 0)
        {
            address = &target;
            // The channel sits above the kind: channel 3 gives 7 | 48 = 55, and the write gets it
            // back with kind >> 4.
            kindWord = uint32_t(kBindBlendShape) | uint32_t(channel) << 4;
            return true;
        }
    }
    if (classID == kClassIDGameObjectKey)
        return false;
    return BindGenericField(classID, target, attribute, address, kindWord);
}

bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    // False means that the value has no place to go: a reference kind, a missing target or a
    // material index beyond the renderer's count. The default case also returns true without
    // writing, which includes the transform kinds, because WriteSlot stores those itself.
    switch (bound.GetKind())
    {
    case kBindFloat:
        std::memcpy(bound.targetAddress, &value, sizeof(float));
        return true;
    case kBindBool:
        *static_cast<uint8_t*>(bound.targetAddress) = (value > 0.001f || value < -0.001f) ? 1 : 0;
        return true;
    case kBindBlendShape:
        SetBlendShapeWeight(bound.targetObject, int(bound.kind >> 4), value);
        return true;
    case kBindGameObjectActive:
        // A blended weight becomes a switch: any value further than 0.001 from zero turns the
        // object on, so 0.5 activates it and 0.0005 deactivates it.
        static_cast<GameObject*>(bound.targetObject)->SetActive(value > 0.001f || value < -0.001f);
        return true;
    case kBindMaterialFloat:
    case kBindMaterialVectorComponent:
    case kBindMaterialTextureST:
    {
        const int index = int(reinterpret_cast<uintptr_t>(bound.targetAddress));
        // The count is read at every write because the renderer's materials can change after the
        // curve was bound.
        if (bound.targetObject == nullptr || index >= static_cast<Renderer*>(bound.targetObject)->GetMaterialCount())
            return false;
        SetMaterialValue(bound.targetObject, bound.GetKind(), int((bound.kind >> 4) & 0xFFFFFFu),
                         int((bound.kind >> 28) & 3u), value);
        return true;
    }
    case kBindMaterialReference:
    case kBindSpriteReference:
        return false;
    default:
        return true;
    }
}

void Animation::ReleaseBoundCurves()
{
    // The curve tables of the states are left alone although they are indexed by these slots, so
    // ValidateBoundCurves also raises the rebind flag to have both made anew.
    m_BoundCurves.clear();
    m_ValidatedGeneration = 0;
    m_AffectedRoots.clear();
    m_AffectedMask = 0;
}

// Compares the object now registered under each slot's ID with the pointer remembered at binding.
// The old pointer is only compared, never followed, so it may belong to a destroyed object. One
// mismatch drops all slots.
void Animation::ValidateBoundCurves()
{
    if (m_BoundCurves.empty())
        return;
    // One pass under the object lock, so an ID looked up once in the pass
    // answers the same for the other slots of its object (a transform's
    // position, rotation and scale): those come from a small table.
    struct Seen
    {
        int instanceID;
        Object* object;
    };
    constexpr uint32_t kSeenSlots = 64;
    // Zeroed entries carry ID 0, which never matches, because slots with ID 0 skip the table.
    Seen seen[kSeenSlots] = {};
    bool stale = false;
    {
        ObjectCreationLock lock;
        // No ID has changed its object since the last pass found them all
        // valid: they still are.
        const uint64_t generation = IDToObjectMapGeneration();
        if (generation == m_ValidatedGeneration)
            return;
        IDToObjectMap* map = GetGlobalIDToObjectMap();
        for (const BoundCurve& bound : m_BoundCurves)
        {
            const int id = bound.targetInstanceID;
            Object* live = nullptr;
            if (id != 0 && map != nullptr)
            {
                // Each ID has one possible entry: 10 and 138 both land on entry 5, and the later
                // one replaces the earlier, which costs just another lookup. The unsigned cast
                // keeps negative IDs from giving a negative index.
                Seen& entry = seen[(uint32_t(id) >> 1) & (kSeenSlots - 1)];
                if (entry.instanceID == id)
                    live = entry.object;
                else
                {
                    const IDToObjectMap::iterator found = map->Find(id);
                    live = found != map->end() ? found->second : nullptr;
                    entry = Seen{id, live};
                }
            }
            // A slot that was never bound has ID 0 and a null object, so it compares equal and
            // does not count as stale.
            if (live != bound.targetObject)
            {
                stale = true;
                break;
            }
        }
        // Stored only after a full pass without a mismatch, and while the lock is still held, so
        // the generation belongs to the map that was just read.
        if (!stale)
            m_ValidatedGeneration = generation;
    }
    if (stale)
    {
        ReleaseBoundCurves();
        m_DirtyFlags |= kDirtyRebindCurves;
    }
}

// Works in three steps: number the distinct targets of all clips, bind each number to an object
// below the root, then give every state a table from slot to its own curve.
void Animation::RebuildBoundCurves()
{
    BindingMap map;
    map.reserve(1024);
    // Pointers to the map's keys stay valid while it grows, since unordered_map does not move its
    // elements on a rehash.
    std::vector<const CurveBindingKey*> keysBySlot;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == nullptr)
            continue;
        ForEachCurve(*state->GetClip(),
                     [&](const CurveBindingKey& key, const void*, int)
                     {
                         // The size is read before the insertion, so new keys are numbered 0, 1, 2
                         // and so on. A key already present keeps its first number, and curves of
                         // several clips for one target meet in one slot.
                         auto [position, added] = map.emplace(key, uint32_t(map.size()));
                         if (added)
                             keysBySlot.push_back(&position->first);
                     });
    }

    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    m_BoundCurves.clear();
    m_ValidatedGeneration = 0;
    m_AffectedRoots.clear();
    m_AffectedMask = 0;
    if (root != nullptr)
    {
        // There is a slot for every key, even one that fails to bind below. Such a slot keeps kind
        // kBindNone, which sampling skips, and the numbering stays in step with the states'
        // tables.
        m_BoundCurves.resize_initialized(uint32_t(map.size()), BoundCurve());
        std::unordered_set<Transform*> animated;
        for (size_t slot = 0; slot < keysBySlot.size(); ++slot)
        {
            const CurveBindingKey& key = *keysBySlot[slot];
            BoundCurve& bound = m_BoundCurves[slot];
            Transform* transform = key.path.empty() ? root : root->Find(key.path.c_str(), false);
            if (transform == nullptr)
                continue;
            GameObject& owner = transform->GetGameObject();
            Object* target = nullptr;
            if (key.classID == kClassIDGameObjectKey)
                target = &owner;
            else if (key.classID == kClassIDMaterialKey)
                target = FindRendererComponent(owner);
            else if (key.classID == kClassIDScript)
            {
                for (uint32_t i = 0; i < owner.GetComponentCount() && target == nullptr; ++i)
                    if (owner.GetComponentClassIDAtIndex(i) == kClassIDScript)
                        target = owner.GetComponentPtrAtIndex(i);
            }
            else if (key.classID > 0 && Object::FindClassRecord(key.classID) != nullptr)
                target = owner.FindComponent(key.classID);
            if (target == nullptr)
                continue;
            void* address = nullptr;
            uint32_t kindWord = 0;
            if (!BindCurveToComponent(key.classID, *target, key.attribute, address, kindWord))
                continue;
            if (key.classID == kClassIDTransformKey)
            {
                animated.insert(transform);
                // The bits gather over all slots, so a component that animates position and scale
                // ends with 1 | 8 = 9. SampleInternal passes the mask to NotifyChanged.
                m_AffectedMask |= key.attribute == "m_LocalRotation"   ? 2u
                                  : key.attribute == "m_LocalPosition" ? 1u
                                                                       : 8u;
            }
            bound.targetInstanceID = target->GetInstanceID();
            bound.targetAddress = address;
            bound.kind = kindWord;
            bound.targetObject = target;
        }
        CollectAffectedRoots(*root, animated, m_AffectedRoots);
    }

    for (AnimationState* state : m_States)
    {
        // Every table has one entry per slot, so a slot number is a valid index for any state.
        state->AllocateCurves(map.size());
        if (state->GetClip() == nullptr || root == nullptr)
            continue;
        const void** table = state->GetCurves();
        ForEachCurve(*state->GetClip(),
                     [&](const CurveBindingKey& key, const void* curve, int keyCount)
                     {
                         // A curve without keys leaves its entry null, and the state then takes no
                         // part in that slot instead of blending in a value it does not have.
                         if (keyCount == 0)
                             return;
                         auto found = map.find(key);
                         if (found == map.end())
                             return;
                         const BoundCurve& bound = m_BoundCurves[found->second];
                         const int kind = bound.GetKind();
                         // Only transform slots are subject to the state's mixing choice. A slot
                         // with one of these kinds has been bound, so its target is a Transform
                         // and not null.
                         if ((kind == kBindPosition || kind == kBindRotation || kind == kBindScale) &&
                             !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                             return;
                         // The table points into the clip's own curves, so it is good only until
                         // they move or are freed. If a clip has two curves with keys for one
                         // target, the later one wins.
                         table[found->second] = curve;
                     });
    }
    // The new slots have empty state masks. With the count at 0, UpdateActiveStates sees a change
    // as soon as one state is active and fills them.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~kDirtyRebindCurves;
}
