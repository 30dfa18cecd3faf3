#include "Runtime/Serialization/AllowedFieldRenames.h"

#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"

#include <string>
#include <vector>

namespace
{
struct FieldRename
{
    std::string typeName;
    std::string oldFieldName;
    std::string newFieldName;

    bool Is(const char* type, const char* oldName, const char* newName) const
    {
        return typeName == type && oldFieldName == oldName && newFieldName == newName;
    }
};

// Registered on the main thread at start-up, asked by the loading thread.
struct FieldRenames
{
    Mutex mutex;
    std::vector<FieldRename> renames;
};

FieldRenames& GetFieldRenames()
{
    static FieldRenames renames;
    return renames;
}

bool Contains(const std::vector<FieldRename>& renames, const char* type, const char* oldName, const char* newName)
{
    for (const FieldRename& rename : renames)
    {
        if (rename.Is(type, oldName, newName))
            return true;
    }
    return false;
}
}

void RegisterAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName)
{
    FieldRenames& table = GetFieldRenames();
    MutexAutoLock lock(table.mutex);
    if (!Contains(table.renames, typeName, oldFieldName, newFieldName))
        table.renames.push_back(FieldRename{typeName, oldFieldName, newFieldName});
}

bool IsAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName)
{
    FieldRenames& table = GetFieldRenames();
    MutexAutoLock lock(table.mutex);
    return Contains(table.renames, typeName, oldFieldName, newFieldName);
}
