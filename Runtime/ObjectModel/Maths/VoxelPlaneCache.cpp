/*
 * Turns a position and a direction into one 64-bit key and stores a plane with two integers under
 * it. Insert and Find both go through ComputeKey, so a lookup must use the same cell size as the
 * insertion to reach the entry. Two key values are reserved by the table and are refused by both.
 */
#include "Runtime/ObjectModel/Maths/VoxelPlaneCache.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint64_t kCellSeed = 0xDEADBEEF186726FEull;

int SaturatingFloor(float value)
{
    // Converting an out-of-range float to int is undefined, so the bounds are tested in double,
    // which holds both exactly. -0.5 gives -1.
    const double f = std::floor(double(value));
    if (!(f >= -2147483648.0)) // NaN lands here too
        return f != f ? 0 : INT32_MIN;
    if (f > 2147483647.0)
        return INT32_MAX;
    return int(f);
}

std::uint32_t DirectionBucket(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties favour x, then y; a zero direction therefore lands in bucket 1.
    if (ax >= ay && ax >= az)
        return d.x > 0 ? 0 : 1;
    if (ay >= az)
        return d.y > 0 ? 2 : 3;
    return d.z > 0 ? 4 : 5;
}
} // namespace

std::uint64_t VoxelPlaneCache::CellKey(int x, int y, int z)
{
    const std::int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, sizeof cell, kCellSeed);
}

std::uint64_t VoxelPlaneCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    const std::uint64_t key =
        CellKey(SaturatingFloor(position.x / cellSize), SaturatingFloor(position.y / (4.0f * cellSize)),
                SaturatingFloor(position.z / cellSize));
    // The bucket changes only the low three bits, so the directions of one cell share the high
    // word that the table hashes by.
    return key ^ DirectionBucket(direction);
}

VoxelPlaneCache::VoxelPlaneCache()
    : m_EmptyKey(CellKey(2147483647, 2147483647, 2147483647)), m_DeletedKey(CellKey(0, 0, 0))
{
    // dense_hash_map needs its empty key set before any insertion.
    m_Table.set_empty_key(m_EmptyKey);
    m_Table.set_deleted_key(m_DeletedKey);
}

bool VoxelPlaneCache::Insert(const Vector3f& position, const Vector3f& direction, const Plane& plane, int value1,
                             int value2, float cellSize)
{
    const std::uint64_t key = ComputeKey(position, direction, cellSize);
    // The cell at the origin with bucket 0 produces the deleted key itself, so it is refused here.
    if (IsMarker(key))
        return false;
    m_Table[key] = Value{plane, value1, value2};
    return true;
}

bool VoxelPlaneCache::Find(const Vector3f& position, const Vector3f& direction, Plane& plane, int& value1, int& value2,
                           float cellSize) const
{
    const std::uint64_t key = ComputeKey(position, direction, cellSize);
    if (IsMarker(key))
        return false;
    const auto it = m_Table.find(key);
    if (it == m_Table.end())
        return false;
    plane = it->second.plane;
    value1 = it->second.value1;
    value2 = it->second.value2;
    return true;
}
