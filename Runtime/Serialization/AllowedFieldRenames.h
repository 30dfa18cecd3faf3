#pragma once
// Field renames that the converting read accepts: a field stored under its
// old name is read for the field of the new name. Classes register theirs
// in their class initialisation; the converting read asks when a field is
// missing under its current name.

// Registering the same rename again changes nothing.
void RegisterAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName);
// Whether a stored field oldFieldName of the type may stand for newFieldName.
bool IsAllowedFieldRename(const char* typeName, const char* oldFieldName, const char* newFieldName);
