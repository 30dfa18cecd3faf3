/*
 * Scores every transform from a given root downwards by how many skeleton nodes or names it finds
 * below it, and returns the best one. FindAvatarRootTransform lists the candidates and scores each
 * by one of two methods: a recursive walk of skeleton and transforms together by path hash, or a
 * flat comparison of child names. Both build their hashes with AppendPathHash, whose running state
 * is complemented only when it is compared with a stored ID. Paths start empty at the candidate,
 * so its own name is not part of any hash.
 */
#include "Runtime/Animator/Runtime/AvatarRootSearch.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace animrt
{
namespace
{
const char* TransformName(const Transform& t)
{
    const GameObject* gameObject = t.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

} // namespace

uint32_t AppendPathHash(uint32_t state, const char* name)
{
    // Appending "Hips" and then "Spine" hashes the text "Hips/Spine"; the first name gets no slash
    // because the state is still the empty one.
    if (state != kEmptyPathHashState)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, int(std::strlen(name)));
}

Transform* FindChildByPathHash(const Transform& t, uint32_t state, uint32_t wanted, uint32_t& outState, uint32_t start)
{
    const uint32_t count = t.GetChildrenCount();
    for (uint32_t k = 0; k < count; ++k)
    {
        // Probing wraps around, so every child is tried once: with three children and start 2 the
        // order is 2, 0, 1. Without children the loop never runs and the modulo never divides by
        // zero.
        Transform* child = t.GetChild((start + k) % count);
        const uint32_t s = AppendPathHash(state, TransformName(*child));
        if (~s == wanted)
        {
            // The uncomplemented state is handed out, because the caller extends it with the names
            // of the next level.
            outState = s;
            return child;
        }
    }
    return nullptr;
}

int CountSkeletonMatches(const Transform& t, const Skeleton& skeleton, int32_t parent, uint32_t state)
{
    if (parent < 0 || skeleton.m_Count <= uint32_t(parent))
        return 0;
    const Node* nodes = skeleton.m_Node.Get();
    const uint32_t* ids = skeleton.m_ID.Get();
    uint32_t found = 0;
    int count = 0;
    // Children come after their parent; starting past it also keeps a node
    // that names itself its parent from recursing for ever.
    for (uint32_t j = uint32_t(parent) + 1; j < skeleton.m_Count; ++j)
    {
        if (nodes[j].m_ParentId != parent)
            continue;
        uint32_t childState = 0;
        // The number of children found so far is the first place to look. When transforms and
        // skeleton nodes are in the same order, each search hits on its first probe; another order
        // costs more probes but gives the same match.
        const Transform* child = FindChildByPathHash(t, state, ids[j], childState, found);
        // A missing node drops its whole subtree, since no path through it can exist.
        if (child == nullptr)
            continue;
        // The 1 is for the child itself. In a chain of two found nodes the inner call returns 0,
        // the lower node makes that 1 and the upper one makes it 2.
        count += CountSkeletonMatches(*child, skeleton, int32_t(j), childState) + 1;
        ++found;
    }
    return count;
}

int CountChildNameMatches(const Transform& t, uint32_t count, const uint32_t* nameIDs)
{
    if (nameIDs == nullptr)
        return 0;
    int matches = 0;
    for (uint32_t c = 0; c < t.GetChildrenCount(); ++c)
    {
        const uint32_t hash = ~AppendPathHash(kEmptyPathHashState, TransformName(*t.GetChild(c)));
        // An ID that occurs twice in the table counts twice.
        matches += int(std::count(nameIDs, nameIDs + count, hash));
    }
    return matches;
}

Transform* FindAvatarRootTransform(const Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                                   Transform& root, bool usePathHashes)
{
    // Depth first, each transform before its children, children in order.
    dynamic_array<Transform*> candidates;
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    dynamic_array<Transform*> pending;
    pending.push_back(&root);
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        candidates.push_back(t);
        // Children are pushed last to first so that the stack pops the first child next, which
        // gives the order promised above.
        for (uint32_t c = t->GetChildrenCount(); c > 0; --c)
            pending.push_back(t->GetChild(c - 1));
    }

    // The name table may be shorter than the skeleton: only its entries count.
    const uint32_t nameCount = std::min(skeleton.m_Count, nameIDCount);
    Transform* best = nullptr;
    int bestCount = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const Transform& candidate = *candidates[i];
        const int count = usePathHashes ? CountSkeletonMatches(candidate, skeleton, 0, kEmptyPathHashState)
                                        : CountChildNameMatches(candidate, nameCount, nameIDs);
        if (count > bestCount)
        {
            best = candidates[i];
            bestCount = count;
        }
        // A candidate's descendants all come after it in the list. With 10 candidates and i at 3,
        // six are left and the next has at most five transforms below it, so a best count of 6
        // ends the search.
        if (size_t(bestCount) >= candidates.size() - i - 1)
            break;
    }
    return best;
}
} // namespace animrt
