/*
 * Keeps one process-wide table from a type name and current field name to the set of old names
 * accepted for that field. Registration adds to a set, the find hands out a pointer to it, and the
 * yes-or-no check is built on the find. The table is searched and changed under its mutex.
 */
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"

#include <map>
#include <utility>

namespace
{
struct NamePairLess
{
    // Compares texts, not addresses, so equal names from different literals meet in one entry.
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

// Registered on the main thread at start-up, asked by the loading thread;
// sets never shrink, so a set found stays valid.
struct FieldRenames
{
    Mutex mutex;
    std::map<std::pair<const char*, const char*>, AllowedFieldRenameSet, NamePairLess> renames;
};

FieldRenames& GetFieldRenames()
{
    static FieldRenames renames;
    return renames;
}
} // namespace

void RegisterAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName)
{
    FieldRenames& table = GetFieldRenames();
    MutexAutoLock lock(table.mutex);
    table.renames[{typeName, newFieldName}].insert(oldFieldName);
}

const AllowedFieldRenameSet* FindAllowedFieldRenames(const char* typeName, const char* newFieldName)
{
    // Answered before the search, because strcmp cannot take a null type name.
    if (typeName == nullptr)
        return nullptr;
    FieldRenames& table = GetFieldRenames();
    MutexAutoLock lock(table.mutex);
    const auto found = table.renames.find({typeName, newFieldName});
    // Map nodes stay in place when others are inserted, so the pointer outlives the lock.
    return found != table.renames.end() ? &found->second : nullptr;
}

bool IsAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName)
{
    const AllowedFieldRenameSet* oldNames = FindAllowedFieldRenames(typeName, newFieldName);
    return oldNames != nullptr && oldNames->count(oldFieldName) != 0;
}
