#pragma once
// The stored forms of a type tree inside a serialized file's metadata. The
// readers take the bytes at cursor, never past end, and advance cursor on
// success; a tree that fails leaves tree unspecified and the caller refuses
// the file.
#include <cstddef>
#include <cstdint>

class TypeTree;
template <class T, size_t Alignment> class dynamic_array;

// Node count, string-buffer size, the 24-byte nodes, the buffer.
bool ReadTypeTreeBlob(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swapBytes);
void WriteTypeTreeBlob(const TypeTree& tree, dynamic_array<uint8_t, 1>& out, bool swapBytes);

// One record per node, depth first (format versions up to 9, and 11).
bool ReadTypeTreeRecursive(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion,
                           bool swapBytes);
void WriteTypeTreeRecursive(const TypeTree& tree, dynamic_array<uint8_t, 1>& out, int formatVersion, bool swapBytes);
