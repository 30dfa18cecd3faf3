#pragma once
// Which components a component needs on its game object, which it cannot
// share one with, and which may come several times. The rules are fixed;
// a rule for a class holds for every class derived from it.
#include <span>

// Sorted, unique; exact class ID of the component being added.
std::span<const int> RequiredComponentClasses(int classID);
std::span<const int> ConflictingComponentClasses(int classID);
bool IsMultipleComponentAllowed(int classID);

// Drops what was derived from the class tree (tests re-register classes).
void ResetComponentRequirementTables();
