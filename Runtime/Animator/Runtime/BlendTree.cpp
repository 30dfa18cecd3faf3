/*
 * Turns a blend tree and its current parameter values into weighted leaf clips and one blended
 * duration. ComputeBlendTreeLeaves walks the nodes once in index order: the root starts at weight
 * 1, an inner node splits its weight among its children, and a leaf with a positive weight becomes
 * a result entry while there is room. BlendTreeNodeWeights picks the weight function for a node's
 * kind, except that direct nodes go straight to BlendTreeDirectWeights, which reads one parameter
 * per child. Node and child weights live in the scratch record, so one scratch serves one
 * evaluation at a time.
 */
#include "Runtime/Animator/Runtime/BlendTree.h"

#include <cmath>

#include "Runtime/Animator/Runtime/AvatarRecords.h"

namespace animrt
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// The test is exact, with no tolerance: a child at (0.0001, 0) counts as a direction, not as the
// centre.
bool IsOrigin(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

// The float parameter of id; false when it is not declared.
bool ReadBlendParameter(const BlendTreeState& state, uint32_t id, float& value)
{
    // The id leads to a declaration, whose m_Index is the slot among the float values. On failure,
    // value keeps what the caller put there.
    const int32_t index = FindValueIndex(state.m_ValueConstant, id);
    if (index < 0 || state.m_Values == nullptr)
        return false;
    const uint32_t slot = state.m_ValueConstant->m_ValueArray[index].m_Index;
    if (slot >= state.m_Values->m_FloatCount)
        return false;
    value = state.m_Values->m_FloatValues[slot];
    return true;
}

// A missing set or clip, or an index past the end, counts as length 0: the leaf keeps its weight
// but adds nothing to the blended duration.
float ClipLength(const AnimationSet* clips, uint32_t clipIndex)
{
    if (clips == nullptr || clipIndex >= clips->m_ClipCount || clips->m_ClipConstant == nullptr)
        return 0;
    const ClipMuscleConstant* clip = clips->m_ClipConstant[clipIndex].m_Clip;
    return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
}
} // namespace

BlendTreeState* CreateBlendTreeState(Allocator& allocator)
{
    return allocator.Construct<BlendTreeState>();
}

void DestroyBlendTreeState(BlendTreeState* state, Allocator& allocator)
{
    // The value arrays the state points at are not owned by it and are left alone.
    if (state != nullptr)
        allocator.Deallocate(state);
}

BlendTreeResult* CreateBlendTreeResult(uint32_t leafCapacity, Allocator& allocator)
{
    BlendTreeResult* result = allocator.Construct<BlendTreeResult>();
    if (result == nullptr)
        return nullptr;
    result->m_Entries = allocator.ConstructArray<BlendTreeResultEntry>(leafCapacity);
    // When the entries cannot be placed the record is still returned, with capacity 0, so
    // ComputeBlendTreeLeaves never writes through the null pointer.
    result->m_Capacity = result->m_Entries != nullptr ? leafCapacity : 0;
    return result;
}

void DestroyBlendTreeResult(BlendTreeResult* result, Allocator& allocator)
{
    if (result == nullptr)
        return;
    if (result->m_Entries != nullptr)
        allocator.Deallocate(result->m_Entries);
    allocator.Deallocate(result);
}

BlendTreeScratch* CreateBlendTreeScratch(uint32_t nodeCapacity, Allocator& allocator)
{
    BlendTreeScratch* scratch = allocator.Construct<BlendTreeScratch>();
    if (scratch == nullptr)
        return nullptr;
    scratch->m_NodeWeights = allocator.ConstructArray<float>(nodeCapacity);
    scratch->m_ChildWeights = allocator.ConstructArray<float>(nodeCapacity);
    scratch->m_Vectors = allocator.ConstructArray<Vector2f>(nodeCapacity);
    // The three arrays share one capacity, so a single failed allocation sets it to 0 and
    // ComputeBlendTreeLeaves takes its early exit. Arrays that did succeed stay in the record for
    // DestroyBlendTreeScratch to release.
    const bool complete =
        scratch->m_NodeWeights != nullptr && scratch->m_ChildWeights != nullptr && scratch->m_Vectors != nullptr;
    scratch->m_Capacity = complete ? nodeCapacity : 0;
    return scratch;
}

void DestroyBlendTreeScratch(BlendTreeScratch* scratch, Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    if (scratch->m_NodeWeights != nullptr)
        allocator.Deallocate(scratch->m_NodeWeights);
    if (scratch->m_ChildWeights != nullptr)
        allocator.Deallocate(scratch->m_ChildWeights);
    if (scratch->m_Vectors != nullptr)
        allocator.Deallocate(scratch->m_Vectors);
    allocator.Deallocate(scratch);
}

uint32_t BlendTreeNodeChildCount(const BlendTreeNodeConstant& node)
{
    // A direct node without data reports 0 children, which makes ComputeBlendTreeLeaves skip it
    // and pass no weight down.
    if (node.m_BlendType == kBlendTreeDirect)
        return node.m_BlendDirectData.IsNull() ? 0 : node.m_BlendDirectData->m_ChildBlendEventIDCount;
    return node.m_ChildCount;
}

namespace
{
// Child i's 1D weight at v (v already clamped to the thresholds).
inline float Weight1d(const float* t, uint32_t n, uint32_t i, float v)
{
    // A child at or below v fades toward its successor, one above v toward its predecessor. With
    // thresholds 0, 1, 3 and v = 1.5, child 1 gets (1.5 - 3) / (1 - 3) = 0.75, child 2 gets (1.5 -
    // 1) / (3 - 1) = 0.25, and child 0 gets 0 because its successor is already below v. Equal
    // neighbours give 1 instead of a division by zero.
    if (t[i] <= v)
    {
        if (i == n - 1)
            return 1;
        const float u = t[i + 1];
        return u < v ? 0.0f : (t[i] - u == 0.0f ? 1.0f : (v - u) / (t[i] - u));
    }
    if (i == 0)
        return 1;
    const float u = t[i - 1];
    return v < u ? 0.0f : (t[i] - u == 0.0f ? 1.0f : (v - u) / (t[i] - u));
}
} // namespace

void BlendTree1dWeights(const Blend1dDataConstant& data, float* weights, float value)
{
    const uint32_t n = data.m_ChildThresholdCount;
    if (n == 0 || weights == nullptr)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // Clamping lets the end children hold full weight outside the range: with thresholds 0, 1, 3 a
    // value of 5 becomes 3 and the last child gets 1.
    float v = value;
    if (v < t[0])
        v = t[0];
    if (v > t[n - 1])
        v = t[n - 1];

    // The rule gives 0 to every child below the pair around v and to every
    // child above v whose predecessor is above v too; only the others run it.
    // This holds for any threshold order, so the result is the rule's.
    uint32_t first = 0;
    while (first + 1 < n && t[first + 1] < v)
        ++first;
    // Child 0 is handled apart because the last loop reads t[i - 1], which it does not have.
    weights[0] = Weight1d(t, n, 0, v);
    for (uint32_t i = 1; i < first; ++i)
        weights[i] = 0;
    for (uint32_t i = first > 0 ? first : 1; i < n; ++i)
        weights[i] = t[i] > v && t[i - 1] > v ? 0.0f : Weight1d(t, n, i, v);
}

// Finds the nearest child direction on each side of the sample, solves for the sample as a mix of
// those two positions, and gives the remainder to the child at the origin, or evenly to all
// children when there is none.
void BlendTreeSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    if (weights == nullptr || p == nullptr || n == 0)
        return;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0;
    if (n < 2)
    {
        weights[0] = 1;
        return;
    }
    // A sample at the origin has no direction to compare, so it is settled here: the first child
    // at the origin takes everything, otherwise four children would get 0.25 each.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }

    int32_t centre = -1, left = -1, right = -1;
    float leftBest = -100000.0f, rightBest = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            // Two children at the centre make the blend undefined.
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        // The length cannot be 0 in exact terms here, because children at the origin have already
        // left this iteration.
        const float length = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        const float dx = p[i].x / length, dy = p[i].y / length;
        // The score is the sample's length times the cosine of its angle to the child, so the
        // highest score is the closest direction. The sign of side tells the two sides apart; a
        // child exactly in line with the sample has side 0 and competes for right.
        const float score = x * dx + y * dy;
        const float side = y * dx - x * dy;
        if (side > 0)
        {
            if (score > leftBest)
            {
                leftBest = score;
                left = int32_t(i);
            }
        }
        else if (score > rightBest)
        {
            rightBest = score;
            right = int32_t(i);
        }
    }

    // With candidates on one side only there is no pair to solve for, and the whole weight stays
    // with the centre share.
    float centreWeight = 1;
    if (left >= 0 && right >= 0)
    {
        const Vector2f& a = p[left];
        const Vector2f& b = p[right];
        // Cramer's rule for sample = alpha * a + beta * b. With a = (1, 0), b = (0, 1) and the
        // sample (0.25, 0.5), det is 1, alpha 0.25, beta 0.5 and rest 0.25.
        const float det = b.y * a.x - b.x * a.y;
        const float alpha = (x * b.y - y * b.x) / det;
        const float beta = (y * a.x - x * a.y) / det;
        const float rest = 1 - alpha - beta;
        // The sample lies beyond the line through a and b, so the pair is scaled to sum to 1:
        // alpha = beta = 1 gives rest = -1 and weights of 0.5 each.
        if (rest < 0)
        {
            weights[left] = alpha / (alpha + beta);
            weights[right] = beta / (alpha + beta);
            centreWeight = 0;
        }
        else if (rest > 1)
        {
            weights[left] = 0;
            weights[right] = 0;
            centreWeight = 1;
        }
        else
        {
            weights[left] = alpha;
            weights[right] = beta;
            centreWeight = rest;
        }
    }
    // Without a centre child the share is added, not assigned, because left and right may already
    // hold weight that must survive.
    if (centre >= 0)
        weights[centre] = centreWeight;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += centreWeight / float(n);
}

// A child starts at 1 and is lowered to the smallest term among its listed neighbours; the last
// pass scales the weights to sum to 1. The offsets buffer needs room for one vector per child.
void BlendTreeFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* offsets, float x,
                                       float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    if (weights == nullptr || offsets == nullptr || p == nullptr || n == 0)
        return;
    const Vector2f* pairs = data.m_ChildPairVectorArray.Get();
    const float* factors = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        offsets[i] = Vector2f{x - p[i].x, y - p[i].y};

    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1;
        const uint32_t count =
            neighbours != nullptr && i < data.m_ChildNeighborListCount ? neighbours[i].m_NeighborCount : 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t j = neighbours[i].m_NeighborArray[k];
            if (j == i)
                continue;
            // The pair tables are n by n with the neighbour choosing the row: for n = 4, i = 1, j
            // = 2 the entry is 9.
            const uint32_t pair = n * j + i;
            // The term is 1 when the sample sits on child i and, for a positive factor, falls
            // along the pair vector: vector (2, 0), factor 0.25 and offset (1, 0) give 1 - 2 *
            // 0.25 = 0.5.
            const float h = 1 - Dot(offsets[i], pairs[pair]) * factors[pair];
            if (h < 0)
            {
                w = 0;
                break;
            }
            w = std::fmin(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    // Every child excluded by a neighbour: share evenly, as the directional kind does.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

// Works like the Cartesian kind but compares angles and lengths instead of plain offsets. A
// child's starting weight comes from its angle to the sample: 0.9 radians truncates to 0 and
// starts at 1, 2.5 truncates to 2 and starts near 0.36. An angle truncates to 3 at most, so the
// start stays above 0 and only a neighbour's term can exclude a child.
void BlendTreeFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* angleMagnitude,
                                         float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    if (weights == nullptr || angleMagnitude == nullptr || p == nullptr || n == 0)
        return;
    const float* m = data.m_ChildMagnitudeArray.Get();
    const Vector2f* pairs = data.m_ChildPairVectorArray.Get();
    const float* factors = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.Get();
    const Vector2f blend{x, y};
    const bool blendAtOrigin = IsOrigin(blend);
    const float length = std::sqrt(x * x + y * y);

    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0;
        // The angle stays 0 when the sample or the child has no direction; the division below
        // would otherwise be 0 / 0.
        if (!blendAtOrigin && !IsOrigin(p[i]))
        {
            const float childLength = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
            float c = Dot(blend, p[i]) / (length * childLength);
            // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
            c = std::fmax(-1.0f, std::fmin(1.0f, c));
            angle = std::acos(c);
            // acos loses the sign, so the cross product restores it: negative when the sample lies
            // clockwise of the child.
            if (p[i].x * y - p[i].y * x < 0)
                angle = -angle;
        }
        const float magnitude = m != nullptr && i < data.m_ChildMagnitudeCount ? m[i] : 0.0f;
        angleMagnitude[i] = Vector2f{angle, length - magnitude};
    }

    // Child i's term against neighbour j, joining a length part and an angle part. The branches
    // replace angles that mean nothing when a child or the sample is at the origin, and a pair
    // with no angle between its members is judged by length alone. In the general case v = (2, 0)
    // and an angle of 1 give 1 - (2 * 1) / (2 * 2) = 0.5.
    auto pairTerm = [&](uint32_t i, uint32_t j)
    {
        const uint32_t k = n * j + i;
        const Vector2f v = pairs[k];
        const float s = factors[k];
        float e, f;
        if (IsOrigin(p[i]))
        {
            e = angleMagnitude[j].x;
            f = angleMagnitude[i].x;
        }
        else if (IsOrigin(p[j]))
            e = f = angleMagnitude[i].x;
        else if (v.x == 0.0f)
            e = f = 0;
        else if (blendAtOrigin)
            e = f = v.x;
        else
        {
            e = v.x;
            f = angleMagnitude[i].x;
        }
        return 1 - (v.y * angleMagnitude[i].y * s + e * f) / (v.y * v.y + e * e);
    };

    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle is truncated toward zero, as the stored data was tuned with.
        float w = 1 - std::fabs(std::trunc(angleMagnitude[i].x)) / kPi;
        const uint32_t count =
            neighbours != nullptr && i < data.m_ChildNeighborListCount ? neighbours[i].m_NeighborCount : 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t j = neighbours[i].m_NeighborArray[k];
            const float h = pairTerm(i, j);
            // A term of exactly 0 ends the search too, since the minimum could not rise again.
            if (h <= 0)
            {
                w = 0;
                break;
            }
            w = std::fmin(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

void BlendTreeDirectWeights(const BlendDirectDataConstant& data, const BlendTreeState& state, float* weights)
{
    const uint32_t n = data.m_ChildBlendEventIDCount;
    if (weights == nullptr || n == 0)
        return;
    float sum = 0;
    for (uint32_t c = 0; c < n; ++c)
    {
        float value = 0;
        const uint32_t id = data.m_ChildBlendEventIDArray[c];
        // A child with no parameter id, or with an undeclared one, gets weight 0.
        if (id == kNoIndex || !ReadBlendParameter(state, id, value))
            value = 0;
        weights[c] = std::fmax(value, 0.0f);
        sum += value;
    }
    // Scaling only lowers weights: 1 and 3 become 0.25 and 0.75, while 0.2 and 0.3 stay as they
    // are. Without the flag the weights may add up to more than 1.
    if (sum > 1 && data.m_NormalizedBlendValues)
        for (uint32_t c = 0; c < n; ++c)
            weights[c] /= sum;
}

void BlendTreeNodeWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x,
                          float y)
{
    // Null data or an unknown kind leaves weights untouched, so the caller must clear them first,
    // as ComputeBlendTreeLeaves does.
    switch (node.m_BlendType)
    {
    case kBlendTree1d:
        if (!node.m_Blend1dData.IsNull())
            BlendTree1dWeights(*node.m_Blend1dData, weights, x);
        break;
    case kBlendTreeSimpleDirectional2d:
        if (!node.m_Blend2dData.IsNull())
            BlendTreeSimpleDirectionalWeights(*node.m_Blend2dData, weights, x, y);
        break;
    case kBlendTreeFreeformDirectional2d:
        if (!node.m_Blend2dData.IsNull())
            BlendTreeFreeformDirectionalWeights(*node.m_Blend2dData, weights, scratch.m_Vectors, x, y);
        break;
    case kBlendTreeFreeformCartesian2d:
        if (!node.m_Blend2dData.IsNull())
            BlendTreeFreeformCartesianWeights(*node.m_Blend2dData, weights, scratch.m_Vectors, x, y);
        break;
    case kBlendTreeDirect:
    {
        // No parameter state reaches this function, so the direct weights cannot be worked out
        // here.
        const uint32_t count = BlendTreeNodeChildCount(node);
        for (uint32_t i = 0; i < count && weights != nullptr; ++i)
            weights[i] = 0;
        break;
    }
    default:
        break;
    }
}

void ComputeBlendTreeLeaves(const BlendTreeConstant& tree, const BlendTreeState& state, BlendTreeScratch& scratch,
                            BlendTreeResult& result, const AnimationSet* clips)
{
    // Only the clip index is reset; the other fields of an unused entry keep old values. Entries
    // fill from the front, so the first kNoIndex ends the list.
    for (uint32_t i = 0; i < result.m_Capacity; ++i)
        result.m_Entries[i].m_ClipIndex = kNoIndex;
    result.m_Duration = 0;
    const uint32_t nodeCount = tree.m_NodeCount;
    // A tree larger than the scratch is not walked in part: it yields no leaves and a duration of
    // 1.
    if (nodeCount == 0 || nodeCount > scratch.m_Capacity)
    {
        result.m_Duration = 1;
        return;
    }
    // Clearing stops weights of an earlier evaluation from showing up in nodes that no parent
    // reaches this time.
    for (uint32_t i = 0; i < nodeCount; ++i)
        scratch.m_NodeWeights[i] = 0;
    scratch.m_NodeWeights[0] = 1;

    int32_t leafOrdinal = 0;
    uint32_t leafCount = 0;
    float total = 0;
    // A single ascending pass needs children to have higher indices than their parent, since a
    // node's weight must be written before its turn. Weights multiply on the way down: a 0.5 child
    // of a 0.25 node ends at 0.125.
    for (uint32_t index = 0; index < nodeCount; ++index)
    {
        const BlendTreeNodeConstant* node = GetBlendTreeNode(tree, index);
        if (node == nullptr)
            continue;
        const float nodeWeight = scratch.m_NodeWeights[index];
        if (node->m_ClipID == kNoIndex)
        {
            const uint32_t children = BlendTreeNodeChildCount(*node);
            if (children == 0 || children > scratch.m_Capacity)
                continue;
            float* childWeights = scratch.m_ChildWeights;
            // A node whose parameter is missing gives its children nothing
            // rather than the weights of whichever node ran before it.
            for (uint32_t c = 0; c < children; ++c)
                childWeights[c] = 0;
            if (node->m_BlendType == kBlendTreeDirect)
            {
                if (!node->m_BlendDirectData.IsNull())
                    BlendTreeDirectWeights(*node->m_BlendDirectData, state, childWeights);
            }
            else if (node->m_BlendType <= kBlendTreeFreeformCartesian2d)
            {
                float x = 0, y = 0;
                bool found = ReadBlendParameter(state, node->m_BlendEventID, x);
                if (node->m_BlendType != kBlendTree1d)
                    found = found && ReadBlendParameter(state, node->m_BlendEventYID, y);
                if (found)
                    BlendTreeNodeWeights(*node, scratch, childWeights, x, y);
            }
            // For a direct node, children counts parameter ids, so the second bound keeps the read
            // inside m_ChildIndices.
            for (uint32_t c = 0; c < children && c < node->m_ChildCount; ++c)
            {
                // The weight is assigned, not added: a node listed under two parents keeps the one
                // written last.
                const uint32_t child = node->m_ChildIndices[c];
                if (child < nodeCount)
                    scratch.m_NodeWeights[child] = childWeights[c] * nodeWeight;
            }
        }
        else
        {
            // Leaves without weight or beyond the capacity stay out of the entries, the duration
            // and the total, yet still use up an ordinal, so a leaf's ordinal does not shift as
            // parameters change.
            if (nodeWeight > 0 && leafCount < result.m_Capacity)
            {
                BlendTreeResultEntry& entry = result.m_Entries[leafCount];
                entry.m_Weight = nodeWeight;
                entry.m_ClipIndex = node->m_ClipID;
                entry.m_ReciprocalDuration = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                entry.m_Mirror = node->m_Mirror;
                entry.m_CycleOffset = node->m_CycleOffset;
                entry.m_LeafOrdinal = leafOrdinal;
                result.m_Duration += std::fabs(ClipLength(clips, node->m_ClipID) * node->m_Duration) * nodeWeight;
                total += nodeWeight;
                ++leafCount;
            }
            ++leafOrdinal;
        }
    }
    // A total below 1 is scaled back to a weighted average: lengths 2 and 1 at weight 0.25 each
    // sum to 0.75, and 0.75 / 0.5 = 1.5. A total above 1 leaves the sum as it is.
    if (total == 0)
        result.m_Duration = 1;
    else if (total < 1)
        result.m_Duration /= total;
}
} // namespace animrt
