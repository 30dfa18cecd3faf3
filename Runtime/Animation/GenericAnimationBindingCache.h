#pragma once
// The animator's generic bindings: clip values matched to component and
// script fields by hashes of their field paths, and the writers that put
// evaluated values into the bound fields. The cache keeps one property table
// per engine class for the life of the process.
#include "Runtime/ObjectModel/Objects/Modules/AnimationBindingHandler.h"

#include <cstdint>
#include <memory>
#include <vector>

class Object;
class Transform;
class TypeTree;
struct GenericBinding;

namespace animation
{
// Binding kinds of a property-table entry and of a bound value.
enum BoundValueKind : int32_t
{
    kUnbound = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundGameObjectActive = 7,
    kBoundObjectReference = 9,
};

// Results of BindGenericBinding besides class IDs and handler results.
constexpr int32_t kBindResultBool = 100001;
constexpr int32_t kBindResultFloat = 100002;
constexpr int32_t kBindResultNone = -1;
static_assert(kBindResultFloat == kCustomBindFloat && kBindResultNone == kCustomBindNone);

// Data name class IDs and custom types: tables are sized for these.
constexpr int kBindingClassCount = 321;
constexpr int kBindingCustomTypeCount = 25;

struct PropertyEntry
{
    uint32_t m_Hash = 0; // CRC-32 of the field path, "." between names
    int32_t m_Offset = 0;
    int32_t m_Kind = kUnbound;
    int32_t m_ReferencedClassID = 0;
};

// Sorted by hash.
using PropertyTable = std::vector<PropertyEntry>;

// Builds a table from a generated type tree. An engine object's table takes
// plain offsets only; a script's takes only fields stored in the script
// instance (offset bit 31) that lie inside its scriptInstanceSize bytes,
// object references ("PPtr<$Name>", a script object pointer) among them.
PropertyTable BuildPropertyTable(const TypeTree& tree, bool script, uint32_t scriptInstanceSize);
const PropertyEntry* FindProperty(const PropertyTable& table, uint32_t hash);

// What binding a script field needs of the script bridge; the animation
// bindings library fills it when it is linked. Left empty, script
// components bind nothing.
struct ScriptFieldAccess
{
    // The instance ID of the script a script component (class 114) runs; 0
    // without one.
    int (*scriptOf)(Object& behaviour) = nullptr;
    // The storage of the component's script instance, its size in bytes and
    // the script class that keys its property table; null without an
    // instance.
    void* (*scriptInstance)(Object& behaviour, uint32_t& size, const void*& scriptClass) = nullptr;
    // The type tree generated for the script instance (flags 0); its fields
    // carry offsets with bit 31 set.
    void (*scriptTypeTree)(Object& behaviour, TypeTree& tree) = nullptr;
    // The instance ID of the engine object a script object reference field
    // holds; 0 for none or a destroyed one.
    int (*referencedInstanceID)(const void* field) = nullptr;
};
ScriptFieldAccess& GetScriptFieldAccess();

class GenericAnimationBindingCache
{
public:
    static GenericAnimationBindingCache& Get();

    // A class ID or custom type past the tables is refused.
    bool RegisterCustomBinding(int classID, int customType, CustomBindingHandler* handler);
    CustomBindingHandler* GetCustomBinding(int customType) const;

    // The class's table, built from object on first use.
    const PropertyTable* GetClassPropertyTable(int classID, Object& object);

    // The script class's table, built from behaviour's instance on first
    // use and kept until the script tables are released.
    const PropertyTable* GetScriptPropertyTable(const void* scriptClass, Object& behaviour, uint32_t instanceSize);
    // Scripts were reloaded: their tables are rebuilt on demand.
    void ReleaseScriptTables();

    // For tests: forgets every table and handler.
    void Reset();

private:
    std::unique_ptr<PropertyTable> m_ClassTables[kBindingClassCount];
    std::vector<std::pair<const void*, std::unique_ptr<PropertyTable>>> m_ScriptTables;
    CustomBindingHandler* m_Handlers[kBindingCustomTypeCount] = {};
};

uint32_t BindingPathHash(const char* text);

// Binds b against the game object of transform; out is cleared unless bound.
int32_t BindGenericBinding(GenericAnimationBindingCache& cache, const GenericBinding& b, Transform& transform,
                           BoundValue& out);

float GetBoundFloat(const BoundValue& bound);
// True when a stored field changed (kinds 5 and 6 only).
bool SetBoundFloat(const BoundValue& bound, float value);

// Listens on every bound target (once per object) so that a destroyed one
// is nulled in bounds and skipped from then on; bounds must stay in place
// until UnwatchBoundTargets.
void WatchBoundTargets(std::vector<BoundValue>& bounds);
void UnwatchBoundTargets(std::vector<BoundValue>& bounds);

// Every bound record gets its value; each changed target is woken once per
// run of records that share it.
void WriteFloatValues(const BoundValue* bounds, uint32_t count, const float* values);
} // namespace animation
