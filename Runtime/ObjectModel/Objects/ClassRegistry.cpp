#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

#include "Runtime/ObjectModel/Objects/ClassDerivation.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

template <class Key, class Value, class Less = std::less<Key>>
using RegistryMap = std::map<Key, Value, Less, LabelledAllocator<std::pair<const Key, Value>, kMemBaseObject, 16>>;

struct ClassRegistryTables
{
    RegistryMap<int, ClassRecord> byID;
    RegistryMap<const char*, int, CStringLess> byName;
    // slotCount x slotCount bits, a row per derived class.
    dynamic_array<uint32_t> derivation{kMemBaseObject};
    int slotCount = 0;
};

ClassRegistryTables* s_Tables = nullptr;

ClassRegistryTables& Tables()
{
    CreateClassRegistryTables();
    return *s_Tables;
}

struct ClassInitEntry
{
    ClassRegistrationFunction registration;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
};

dynamic_array<ClassInitEntry>* s_InitTable = nullptr;

dynamic_array<ClassInitEntry>& InitTable()
{
    if (s_InitTable == nullptr)
        s_InitTable = ORVEX_NEW(kMemBaseObject, dynamic_array<ClassInitEntry>, kMemBaseObject);
    return *s_InitTable;
}

void DestroyInitTable()
{
    ORVEX_DELETE(kMemBaseObject, s_InitTable);
    s_InitTable = nullptr;
}

// The table's bounds are read again after every call: a callback may
// register further classes.
template <class Member> void RunInitTable(Member member)
{
    if (s_InitTable == nullptr)
        return;
    for (uint32_t i = 0; i < s_InitTable->size(); ++i)
    {
        if (ClassCallback callback = (*s_InitTable)[i].*member)
            callback();
    }
}

void BuildDerivationMatrix(ClassRegistryTables& tables)
{
    int highest = tables.byID.empty() ? 0 : tables.byID.rbegin()->first;
    tables.slotCount = std::max(kClassSlotCountOfThisBuild, highest + 1);
    const size_t slots = size_t(tables.slotCount);
    tables.derivation.resize_initialized(uint32_t((slots * slots + 31) / 32), 0u);
    for (uint32_t& word : tables.derivation)
        word = 0;
    for (const auto& [classID, record] : tables.byID)
    {
        for (const ClassRecord* base = &record; base != nullptr; base = base->base)
        {
            if (classID < 0 || base->classID < 0)
                continue;
            const size_t bit = size_t(classID) * slots + size_t(base->classID);
            tables.derivation[uint32_t(bit / 32)] |= 1u << (bit % 32);
        }
    }
}
} // namespace

void CreateClassRegistryTables()
{
    if (s_Tables == nullptr)
        s_Tables = ORVEX_NEW(kMemBaseObject, ClassRegistryTables);
}

void DestroyClassRegistryTables()
{
    ORVEX_DELETE(kMemBaseObject, s_Tables);
    s_Tables = nullptr;
}

void Object::RegisterClass(int classID, int baseClassID, const char* name, size_t instanceSize, ObjectFactory factory,
                           bool isAbstract)
{
    ClassRegistryTables& tables = Tables();
    if (tables.byID.count(classID) != 0)
        return;
    const ClassRecord record{FindClassRecord(baseClassID), factory, classID, name, instanceSize, isAbstract};
    tables.byID.emplace(classID, record);
    tables.byName.emplace(name, classID);
}

const ClassRecord* Object::FindClassRecord(int classID)
{
    if (s_Tables == nullptr)
        return nullptr;
    auto found = s_Tables->byID.find(classID);
    return found != s_Tables->byID.end() ? &found->second : nullptr;
}

const char* Object::ClassIDToString(int classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record != nullptr ? record->name : "";
}

int Object::StringToClassID(const char* name)
{
    if (s_Tables == nullptr || name == nullptr)
        return -1;
    auto found = s_Tables->byName.find(name);
    return found != s_Tables->byName.end() ? found->second : -1;
}

int Object::GetSuperClassID(int classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

// Class IDs come from data files too: anything outside the matrix is no
// relation.
bool Object::IsDerivedFrom(int derivedClassID, int baseClassID)
{
    return GetClassDerivationView().Test(derivedClassID, baseClassID);
}

ClassDerivationView GetClassDerivationView()
{
    if (s_Tables == nullptr || s_Tables->slotCount <= 0)
        return {};
    return {s_Tables->derivation.data(), uint32_t(s_Tables->slotCount)};
}

void Object::FindAllDerivedClasses(int baseClassID, dynamic_array<int>& result, bool onlyNonAbstract)
{
    if (s_Tables == nullptr)
        return;
    for (const auto& [classID, record] : s_Tables->byID)
    {
        if (IsDerivedFrom(classID, baseClassID) && !(onlyNonAbstract && record.isAbstract))
            result.push_back(classID);
    }
}

namespace
{
// Loading and batch-deletion threads change the map under the object lock,
// so a walk over it takes the lock too.
template <class Append> void ForEachLiveObjectOfType(int classID, Append append)
{
    ObjectCreationLock lock;
    IDToObjectMap* map = GetGlobalIDToObjectMap();
    if (map == nullptr)
        return;
    for (const auto& [instanceID, object] : *map)
    {
        if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID))
            append(object);
    }
}
} // namespace

void Object::FindObjectsOfType(int classID, dynamic_array<Object*>& result, bool sorted)
{
    const uint32_t first = result.size();
    ForEachLiveObjectOfType(classID, [&](Object* object) { result.push_back(object); });
    if (sorted)
        std::sort(result.begin() + first, result.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindObjectIDsOfType(int classID, dynamic_array<int>& result, bool sorted)
{
    const uint32_t first = result.size();
    ForEachLiveObjectOfType(classID, [&](Object* object) { result.push_back(object->GetInstanceID()); });
    if (sorted)
        std::sort(result.begin() + first, result.end());
}

void RegisterClassInitCallbacks(int classID, ClassRegistrationFunction registration, ClassCallback initialize,
                                ClassCallback postInitialize, ClassCallback cleanup)
{
    if (classID < 0)
        return;
    dynamic_array<ClassInitEntry>& table = InitTable();
    if (table.size() <= uint32_t(classID))
        table.resize_initialized(uint32_t(classID) + 1, ClassInitEntry{});
    ClassInitEntry& entry = table[uint32_t(classID)];
    if (entry.registration != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr ||
        entry.cleanup != nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        LogMessage(message, 0, "", 0, kLogModeFatalReport);
    }
    entry = ClassInitEntry{registration, initialize, postInitialize, cleanup};
}

void RegisterAllClasses()
{
    if (s_InitTable != nullptr)
    {
        for (uint32_t i = 0; i < s_InitTable->size(); ++i)
        {
            if (ClassRegistrationFunction registration = (*s_InitTable)[i].registration)
                registration();
        }
    }
    BuildDerivationMatrix(Tables());
}

void CallInitializeClassCallbacks()
{
    RunInitTable(&ClassInitEntry::initialize);
}

void CallPostInitializeClassCallbacks()
{
    RunInitTable(&ClassInitEntry::postInitialize);
}

void CallCleanupClassCallbacks()
{
    RunInitTable(&ClassInitEntry::cleanup);
    DestroyInitTable();
}

int GetClassSlotCount()
{
    return s_Tables != nullptr ? s_Tables->slotCount : 0;
}

Object* Produce(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    if (instanceID != 0)
    {
        object->SetInstanceID(instanceID);
        if (mode == kCreateObjectInsertLocked)
            Object::InsertIntoIDMapLocked(object);
        else if (mode == kCreateObjectCallerHoldsLock)
            Object::InsertIntoIDMap(object);
    }
    else if (mode == kCreateObjectCallerHoldsLock)
    {
        object->SetInstanceID(Object::TakeNextRuntimeInstanceIDUnlocked());
        Object::InsertIntoIDMap(object);
    }
    else
    {
        Object::AllocateInstanceID(object);
    }
    return object;
}
