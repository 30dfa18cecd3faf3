#pragma once
#include <cstdint>

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

// Merges vertices whose positions compare equal, keeping the first of each
// in input order. remap gets one entry per input vertex: the kept vertex it
// became. True when anything merged (positions shrunk, indices rewritten);
// false leaves both alone.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint32_t>& remap);

// The same with 16-bit remap entries. A mesh with more than 65,536 kept
// vertices needs the 32-bit form: here it is left unwelded (false, positions
// and indices untouched, remap empty) rather than given entries that wrap.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint16_t>& remap);
