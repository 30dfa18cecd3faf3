#pragma once
// Finds where an avatar's skeleton sits below an animator: the transform
// under which the most skeleton nodes are found by name. Node IDs are
// CRC-32 path hashes ("/" between names), extended name by name from a
// running (not yet complemented) state.
#include <cstdint>

class Transform;

namespace animrt
{
struct Skeleton;

// The running state of an empty path.
constexpr uint32_t kEmptyPathHashState = 0xFFFFFFFFu;

// The running state after appending name ("/" first unless the path is empty).
uint32_t AppendPathHash(uint32_t state, const char* name);

// The child of t whose path hash (from state, the running state of t's
// path) is wanted, probing from child start onwards; its running state in
// outState. Null when none matches.
Transform* FindChildByPathHash(const Transform& t, uint32_t state, uint32_t wanted, uint32_t& outState, uint32_t start);

// The skeleton nodes below node parent whose whole path from t exists
// among the transforms.
int CountSkeletonMatches(const Transform& t, const Skeleton& skeleton, int32_t parent, uint32_t state);

// For every direct child of t, how many of the first count name IDs equal
// the hash of its name alone.
int CountChildNameMatches(const Transform& t, uint32_t count, const uint32_t* nameIDs);

// Root itself or a descendant (depth first, the first of equal counts);
// null when no candidate matches anything. Path hashes walk the skeleton;
// without them only the children's names count.
Transform* FindAvatarRootTransform(const Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                                   Transform& root, bool usePathHashes);
} // namespace animrt
