#pragma once
#include <cstdint>

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

// Merges vertices whose positions compare equal, keeping the first of each
// in input order. remap gets one entry per input vertex. True when anything
// merged (positions shrunk, indices rewritten); false leaves both alone.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint16_t>& remap);
