#pragma once
// Field renames the converting read accepts: inside a stored node opened
// with a type name, a stored child of an old name stands for the current
// field. Classes register theirs in their class initialisation, before any
// loading; the registry keeps the texts it is given (literals), not copies.
#include <cstring>
#include <set>

struct AllowedFieldRenameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using AllowedFieldRenameSet = std::set<const char*, AllowedFieldRenameLess>;

// Registering the same (type, new name) again adds the old name to its set.
void RegisterAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName);
// The old names of newFieldName inside typeName; null when there are none.
const AllowedFieldRenameSet* FindAllowedFieldRenames(const char* typeName, const char* newFieldName);
// Whether a stored field oldFieldName of the type may stand for newFieldName.
bool IsAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName);
