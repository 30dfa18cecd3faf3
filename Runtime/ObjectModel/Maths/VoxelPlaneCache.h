#pragma once
// Remembers one plane and two integers per small cell of space and coarse
// direction, for the particle collision module. Cells are four times taller
// than wide.
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>
#include <functional>
#include <sparsehash/dense_hash_map>
#include <utility>

class VoxelPlaneCache
{
public:
    struct Value
    {
        Plane plane;
        int value1;
        int value2;
    };

    VoxelPlaneCache();

    // False when the key collides with one of the table's marker keys: such
    // cells are never cached.
    bool Insert(const Vector3f& position, const Vector3f& direction, const Plane& plane, int value1, int value2,
                float cellSize);
    bool Find(const Vector3f& position, const Vector3f& direction, Plane& plane, int& value1, int& value2,
              float cellSize) const;

    std::size_t size() const { return m_Table.size(); }
    std::size_t bucket_count() const { return m_Table.bucket_count(); }

    static std::uint64_t CellKey(int x, int y, int z);
    static std::uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);

private:
    struct HighWordHash
    {
        std::size_t operator()(std::uint64_t key) const { return std::size_t(key >> 32); }
    };
    using Table = google::dense_hash_map<std::uint64_t, Value, HighWordHash, std::equal_to<std::uint64_t>,
                                         LabelledAllocator<std::pair<const std::uint64_t, Value>, kMemSTL, 16>>;

    bool IsMarker(std::uint64_t key) const { return key == m_EmptyKey || key == m_DeletedKey; }

    Table m_Table;
    std::uint64_t m_EmptyKey;
    std::uint64_t m_DeletedKey;
};
