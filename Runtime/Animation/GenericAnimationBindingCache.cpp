/*
 * Turns the hashed property names of animation bindings into pointers to live fields, or into
 * custom handlers, and writes evaluated values through them. A type tree is flattened once per
 * class or script class into a table sorted by hash, which the shared cache keeps; binding a
 * record looks its attribute up there and adds the offset to the object's address. The resulting
 * records hold raw pointers, so their vector has to be watched before targets can be destroyed and
 * unwatched before it goes away. Float writes go in batches that wake a changed target after its
 * run of records.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

namespace animation
{
namespace
{
constexpr uint32_t kTreatAsBool = 256;
constexpr uint32_t kNotAnimatable = 1u << 23;
constexpr uint32_t kScriptOffsetBit = 0x80000000u;
constexpr char kScriptReferencePrefix[] = "PPtr<$";
constexpr int kClassIDAnimator = 95;
// Animated values changed: the target re-reads what it derives from them.
constexpr AwakeFromLoadMode kAwakeAnimationChanged = AwakeFromLoadMode(16);
// Values from -0.001 to 0.001 count as off for bools and the active state; 0.5 and -1 both count
// as on.
constexpr float kActiveThreshold = 0.001f;

// Appends one name to an unfinished CRC, with a dot before it unless it is the first. Walking from
// "a" to its child "b" thus gives the state for "a.b" without building the string.
uint32_t ExtendHash(uint32_t state, const char* name, bool first)
{
    if (!first)
        state = CRC32Update(state, ".", 1);
    return CRC32Update(state, name, int(std::strlen(name)));
}

void CollectEntries(TypeTreeIterator node, uint32_t state, bool first, bool script, uint32_t scriptInstanceSize,
                    PropertyTable& out)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const uint32_t hash = ExtendHash(state, child.Name(), first);
        // Recursion comes before the filters below, so the children of a node that is itself
        // skipped can still be bound. The state is passed by value, and siblings all continue from
        // their parent's hash.
        CollectEntries(child, hash, false, script, scriptInstanceSize, out);
        if ((child.GetNode()->m_MetaFlag & kNotAnimatable) != 0)
            continue;
        const int32_t offset = child.ByteOffset();
        // Tested before the script bit, because -1 has that bit set too and would pass for a
        // script offset.
        if (offset == -1)
            continue;
        const bool inScript = (uint32_t(offset) & kScriptOffsetBit) != 0;
        if (inScript != script)
            continue;
        const uint32_t plain = uint32_t(offset) & ~kScriptOffsetBit;
        const char* type = child.Type();
        int32_t kind = kUnbound;
        size_t size = 0;
        if (std::strcmp(type, "float") == 0)
            kind = kBoundFloat, size = sizeof(float);
        else if (std::strcmp(type, "bool") == 0 ||
                 (std::strcmp(type, "UInt8") == 0 && (child.GetNode()->m_MetaFlag & kTreatAsBool) != 0))
            kind = kBoundBool, size = 1;
        int32_t referencedClassID = 0;
        // Only a script field holds a reference the animator can write: a
        // script object pointer. An unknown name is a script class.
        if (script && std::strncmp(type, kScriptReferencePrefix, sizeof(kScriptReferencePrefix) - 1) == 0)
        {
            const std::string name(type + sizeof(kScriptReferencePrefix) - 1);
            // "PPtr<$Foo>" looks up "Foo". A name that is empty or lacks the closing bracket gets
            // -1 and so falls back to the script base class below.
            const int classID = name.empty() || name.back() != '>'
                                    ? -1
                                    : Object::StringToClassID(name.substr(0, name.size() - 1).c_str());
            kind = kBoundObjectReference, size = sizeof(void*);
            referencedClassID = classID > 0 ? classID : kClassIDZelkorBehaviour;
        }
        if (kind == kUnbound)
            continue;
        // A stale or hand-made tree can name an offset past the instance;
        // writing there would land in someone else's memory.
        if (script && uint64_t(plain) + size > scriptInstanceSize)
            continue;
        out.push_back(PropertyEntry{hash, int32_t(plain), kind, referencedClassID});
    }
}

GameObject* GameObjectOf(Transform& transform)
{
    return transform.GetGameObjectPtr();
}

// The script component of the game object that runs exactly that script.
Component* FindScriptComponent(const GameObject& gameObject, int scriptInstanceID)
{
    const ScriptFieldAccess& seam = GetScriptFieldAccess();
    if (seam.scriptOf == nullptr || scriptInstanceID == 0)
        return nullptr;
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClass(kClassIDZelkorBehaviour) &&
            seam.scriptOf(*component) == scriptInstanceID)
            return component;
    }
    return nullptr;
}
} // namespace

// Runs the same begin, update and finish steps as the table builder, so the hash of "a.b" equals
// the entry made for field b inside a.
uint32_t BindingPathHash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, int(std::strlen(text))));
}

PropertyTable BuildPropertyTable(const TypeTree& tree, bool script, uint32_t scriptInstanceSize)
{
    PropertyTable table;
    CollectEntries(tree.Root(), CRC32Begin(), true, script, scriptInstanceSize, table);
    // Finished only after the walk, since children extend their parent's unfinished state. This
    // has to precede the sort, as finishing changes the values being ordered.
    for (PropertyEntry& entry : table)
        entry.m_Hash = CRC32Finish(entry.m_Hash);
    // FindProperty's binary search needs this order. Being stable, the sort keeps entries with
    // equal hashes in walk order, and the search returns the first of them.
    std::stable_sort(table.begin(), table.end(),
                     [](const PropertyEntry& a, const PropertyEntry& b) { return a.m_Hash < b.m_Hash; });
    return table;
}

const PropertyEntry* FindProperty(const PropertyTable& table, uint32_t hash)
{
    auto it = std::lower_bound(table.begin(), table.end(), hash,
                               [](const PropertyEntry& entry, uint32_t h) { return entry.m_Hash < h; });
    return it != table.end() && it->m_Hash == hash ? &*it : nullptr;
}

// One writable instance shared by everything that binds scripts. Its hooks may be null, and the
// code here tests each one before calling it.
ScriptFieldAccess& GetScriptFieldAccess()
{
    static ScriptFieldAccess seam;
    return seam;
}

GenericAnimationBindingCache& GenericAnimationBindingCache::Get()
{
    static GenericAnimationBindingCache cache;
    // The static makes the registration happen once, on the first call. The callback drops the
    // script tables but leaves class tables and handlers in place.
    static const bool registered = EngineCallbackLists::Get().initializedEngineGraphics.Register(
        [] { GenericAnimationBindingCache::Get().ReleaseScriptTables(); });
    (void)registered;
    return cache;
}

// The slot depends on customType alone; classID is only checked for range, so a second
// registration of the same type replaces the first whatever its class. Type 0 is refused because
// it marks a binding without a handler.
bool GenericAnimationBindingCache::RegisterCustomBinding(int classID, int customType, CustomBindingHandler* handler)
{
    if (classID < 0 || classID >= kBindingClassCount || customType <= 0 || customType >= kBindingCustomTypeCount)
        return false;
    m_Handlers[customType] = handler;
    return true;
}

CustomBindingHandler* GenericAnimationBindingCache::GetCustomBinding(int customType) const
{
    if (customType <= 0 || customType >= kBindingCustomTypeCount)
        return nullptr;
    return m_Handlers[customType];
}

const PropertyTable* GenericAnimationBindingCache::GetClassPropertyTable(int classID, Object& object)
{
    if (classID < 0 || classID >= kBindingClassCount)
        return nullptr;
    // Built from the first object asked about and reused for later ones of the class until Reset,
    // so the offsets must hold for every instance of it.
    std::unique_ptr<PropertyTable>& slot = m_ClassTables[classID];
    if (!slot)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        slot = std::make_unique<PropertyTable>(BuildPropertyTable(tree, false, 0));
    }
    return slot.get();
}

// Tables are keyed by the script class pointer, and instanceSize matters only when the table is
// first built. The result stays valid while more tables are added, because the vector holds owning
// pointers, but not past ReleaseScriptTables.
const PropertyTable* GenericAnimationBindingCache::GetScriptPropertyTable(const void* scriptClass, Object& behaviour,
                                                                          uint32_t instanceSize)
{
    for (const auto& [klass, table] : m_ScriptTables)
    {
        if (klass == scriptClass)
            return table.get();
    }
    const ScriptFieldAccess& seam = GetScriptFieldAccess();
    if (seam.scriptTypeTree == nullptr)
        return nullptr;
    TypeTree tree;
    seam.scriptTypeTree(behaviour, tree);
    m_ScriptTables.emplace_back(scriptClass,
                                std::make_unique<PropertyTable>(BuildPropertyTable(tree, true, instanceSize)));
    return m_ScriptTables.back().second.get();
}

void GenericAnimationBindingCache::ReleaseScriptTables()
{
    m_ScriptTables.clear();
}

void GenericAnimationBindingCache::Reset()
{
    ReleaseScriptTables();
    for (std::unique_ptr<PropertyTable>& table : m_ClassTables)
        table.reset();
    // Handlers are not owned, so they are forgotten rather than deleted and have to be registered
    // again before custom bindings work.
    std::fill(std::begin(m_Handlers), std::end(m_Handlers), nullptr);
}

// Resolves one binding against the game object of transform, trying custom handlers first, then
// the animator and game object cases, then the property tables. The result tells the value type,
// or for a reference curve the class ID the field accepts. Whenever kBindResultNone is returned,
// out is blank.
int32_t BindGenericBinding(GenericAnimationBindingCache& cache, const GenericBinding& b, Transform& transform,
                           BoundValue& out)
{
    out = BoundValue();
    // Both come from data; past the tables nothing can be bound.
    if (b.classID >= kBindingClassCount || b.customType >= kBindingCustomTypeCount)
        return kBindResultNone;
    GameObject* gameObject = GameObjectOf(transform);
    if (gameObject == nullptr)
        return kBindResultNone;

    if (b.customType != 0)
    {
        Component* component = b.classID == kClassIDZelkorBehaviour
                                   ? FindScriptComponent(*gameObject, b.script.instanceID)
                                   : gameObject->FindComponent(b.classID);
        CustomBindingHandler* handler = cache.GetCustomBinding(b.customType);
        if (component == nullptr || handler == nullptr)
            return kBindResultNone;
        // Filled in before Bind so the handler can adjust it. The kind carries the custom type,
        // which GetBoundFloat and SetBoundFloat pass on to the handler when it is none of their
        // own kinds.
        out = BoundValue{nullptr, int32_t(b.customType), handler, component};
        const int32_t result = handler->Bind(CustomBindingRequest{b.attribute, b.isPPtrCurve != 0}, out);
        if (result == kBindResultNone)
            out = BoundValue();
        return result;
    }
    // Reported as a float although out stays blank: without a target, WriteFloatValues skips the
    // record.
    if (b.classID == kClassIDAnimator)
        return kBindResultFloat;
    if (b.classID == kClassIDGameObject)
    {
        // The active flag is the one game object property that can be bound, and a binding with
        // path 0 is refused.
        if (b.attribute != BindingPathHash("m_IsActive") || b.path == 0)
            return kBindResultNone;
        out = BoundValue{nullptr, kBoundGameObjectActive, nullptr, gameObject};
        return kBindResultFloat;
    }
    Component* component = nullptr;
    const PropertyTable* table = nullptr;
    // Where the table's offsets count from: the component, or its script instance.
    char* base = nullptr;
    if (b.classID == kClassIDZelkorBehaviour)
    {
        component = FindScriptComponent(*gameObject, b.script.instanceID);
        const ScriptFieldAccess& seam = GetScriptFieldAccess();
        uint32_t size = 0;
        const void* scriptClass = nullptr;
        void* instance = component != nullptr && seam.scriptInstance != nullptr
                             ? seam.scriptInstance(*component, size, scriptClass)
                             : nullptr;
        // Covers a missing component, a missing hook and a component without a script instance
        // alike.
        if (instance == nullptr)
            return kBindResultNone;
        table = cache.GetScriptPropertyTable(scriptClass, *component, size);
        base = static_cast<char*>(instance);
    }
    else
    {
        component = gameObject->FindComponent(b.classID);
        if (component == nullptr)
            return kBindResultNone;
        table = cache.GetClassPropertyTable(b.classID, *component);
        base = reinterpret_cast<char*>(component);
    }
    const PropertyEntry* entry = table == nullptr ? nullptr : FindProperty(*table, b.attribute);
    if (entry == nullptr)
        return kBindResultNone;
    // Set before the curve type is compared with the field. A mismatch, such as a reference curve
    // on a float field, matches none of the tests below and is blanked again at the end.
    out = BoundValue{base + entry->m_Offset, entry->m_Kind, nullptr, component};
    if (b.isPPtrCurve == 0 && entry->m_Kind == kBoundBool)
        return kBindResultBool;
    if (b.isPPtrCurve == 0 && entry->m_Kind == kBoundFloat)
        return kBindResultFloat;
    if (b.isPPtrCurve != 0 && entry->m_Kind == kBoundObjectReference)
        return entry->m_ReferencedClassID;
    out = BoundValue();
    return kBindResultNone;
}

float GetBoundFloat(const BoundValue& bound)
{
    switch (bound.m_Kind)
    {
    case kBoundFloat:
        return *static_cast<const float*>(bound.m_Field);
    case kBoundBool:
        return *static_cast<const uint8_t*>(bound.m_Field) != 0 ? 1.0f : 0.0f;
    case kBoundGameObjectActive:
        return static_cast<GameObject*>(bound.m_TargetObject)->IsActive() ? 1.0f : 0.0f;
    default:
        // Blank records end up here as well and read as 0, having no handler.
        return bound.m_Handler != nullptr ? bound.m_Handler->GetFloat(bound) : 0.0f;
    }
}

// Returns true only when a field was written directly and its value changed, which tells the
// caller to wake the target. Activation and custom handlers return false even when they changed
// something, so no wake follows from them.
bool SetBoundFloat(const BoundValue& bound, float value)
{
    const bool on = value > kActiveThreshold || value < -kActiveThreshold;
    switch (bound.m_Kind)
    {
    case kBoundFloat:
    {
        float& field = *static_cast<float*>(bound.m_Field);
        const bool changed = field != value;
        field = value;
        return changed;
    }
    case kBoundBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.m_Field);
        // Compared as bytes: a stored 2 that is turned on becomes 1 and counts as changed.
        const bool changed = field != uint8_t(on);
        field = uint8_t(on);
        return changed;
    }
    case kBoundGameObjectActive:
    {
        static_cast<GameObject*>(bound.m_TargetObject)->SetActive(on);
        return false;
    }
    default:
        if (bound.m_Handler != nullptr)
            bound.m_Handler->SetFloat(bound, value);
        return false;
    }
}

namespace
{
void OnBoundTargetEvent(void* userData, Object* object, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyedEvent)
        return;
    // Goes through the whole vector, since several records can share the destroyed target.
    // Blanking them keeps each index in step with its value.
    for (BoundValue& bound : *static_cast<std::vector<BoundValue>*>(userData))
    {
        if (bound.m_TargetObject == object)
            bound = BoundValue();
    }
}
} // namespace

// The listener is given the address of the vector itself, so the vector must not move or be
// destroyed until UnwatchBoundTargets. The HasEvent test keeps it to one listener per target,
// however many records point there.
void WatchBoundTargets(std::vector<BoundValue>& bounds)
{
    for (const BoundValue& bound : bounds)
    {
        if (bound.m_TargetObject != nullptr && !Object::HasEvent(bound.m_TargetObject, &OnBoundTargetEvent, &bounds))
            Object::AddEvent(bound.m_TargetObject, &OnBoundTargetEvent, &bounds);
    }
}

// Needs the same vector that was watched, with its records still in place, as the targets are
// found through them. Records blanked by a destroyed target are passed over.
void UnwatchBoundTargets(std::vector<BoundValue>& bounds)
{
    for (const BoundValue& bound : bounds)
    {
        if (bound.m_TargetObject != nullptr)
            Object::RemoveEvent(bound.m_TargetObject, &OnBoundTargetEvent, &bounds);
    }
}

// Writes values[i] through bounds[i] and wakes each changed target once per run of neighbouring
// records. With changed records for A, A, B, target A is woken at B's first change and B after the
// loop; the order A, B, A would wake A twice. Targets with no change reported are not woken.
void WriteFloatValues(const BoundValue* bounds, uint32_t count, const float* values)
{
    Object* lastChanged = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundValue& bound = bounds[i];
        Object* target = bound.m_TargetObject;
        // Destroyed targets are nulled by their listener and skipped here.
        if (target == nullptr)
            continue;
        if (bound.m_Kind == kBoundFloat)
        {
            // The common case, kept out of the general setter.
            float& field = *static_cast<float*>(bound.m_Field);
            if (field == values[i])
                continue;
            field = values[i];
        }
        else if (bound.m_Kind == kUnbound || !SetBoundFloat(bound, values[i]))
            continue;
        // The wake waits until another target changes, so the earlier one has received all values
        // of its run before it re-reads them.
        if (target != lastChanged)
        {
            // A rectangle's layout field changed: the flush re-lays it out.
            // Once per run is enough, the flag stays until then.
            if (target->GetClassID() == kClassIDRectTransform)
                static_cast<Transform*>(target)->AddPendingChanges(kPositionChanged);
            if (lastChanged != nullptr)
                lastChanged->WakeAfterLoad(kAwakeAnimationChanged);
            lastChanged = target;
        }
    }
    // The last run has no later change to trigger its wake.
    if (lastChanged != nullptr)
        lastChanged->WakeAfterLoad(kAwakeAnimationChanged);
}
} // namespace animation
