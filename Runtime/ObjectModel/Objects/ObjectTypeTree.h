#pragma once
// The type tree of a whole object.
#include <cstdint>

class Object;
class TypeTree;

// Replaces tree by the type tree of object: its type-tree entry point over
// the object's memory (its class's instance size).
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options);
