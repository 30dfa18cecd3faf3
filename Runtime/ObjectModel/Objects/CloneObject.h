#pragma once
// Deep copies of engine objects. A game object is copied with its components
// and its whole transform hierarchy; a component by copying its game
// object's hierarchy; anything else alone. Every copy but the game objects
// and plain transforms gets its data by being written and read back through
// its stream transfers; references into the copied set then name the copies,
// references out of it stay. Main thread only.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"

class Object;
struct Quaternionf;
struct Vector3f;

// The (source instance ID, copy instance ID) pairs of one cloning, under
// "TempAlloc". Collection appends; the table is then sorted by source ID
// once and searched by binary search.
class TempRemapTable
{
public:
    struct Pair
    {
        int32_t source;
        int32_t copy;
    };

    TempRemapTable();

    void Reserve(uint32_t count) { m_Pairs.reserve(count); }
    void Append(int source, int copy) { m_Pairs.push_back(Pair{source, copy}); }
    void SortBySource();
    // The copy of source in a sorted table; 0 when source was not copied.
    int FindCopy(int source) const;

    uint32_t size() const { return m_Pairs.size(); }
    const Pair* begin() const { return m_Pairs.begin(); }
    const Pair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Remapping over a sorted table: a copied object's ID becomes its copy's,
// any other ID stays.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The copy, renamed "<name>(Clone)" and woken with mode 4.
Object* CloneObject(Object& source);
// The same, and the copy's transform (if any) placed at the world pose.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Copies, renames and places, but wakes nothing: a caller with its own set-up
// of the copies (networked instantiation) runs AwakeAfterClone afterwards.
Object* CloneObjectAtPosition(Object& source, const Vector3f& position, const Quaternionf& rotation,
                              TempRemapTable& table);
// Copies and remaps, filling table; the copies are neither renamed nor woken.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
// Clears every copy's hide flags and wakes them all with mode 4, in the
// wake-up queue's class order.
void AwakeAfterClone(TempRemapTable& table);

// What the scripting API's "OrvexEngine.Object::Internal_CloneSingle" and
// "OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle" answer: the
// copy's script object (null for a null source).
ScriptingObjectPtr Internal_CloneSingle(Object* source);
ScriptingObjectPtr Internal_InstantiateSingle(Object* source, const Vector3f& position, const Quaternionf& rotation);
