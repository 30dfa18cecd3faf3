/*
 * Composes translation, rotation and scale transforms and uses them to move skeleton poses between
 * local and global space, whole or along one chain of parents. Skeletons and poses are made in the
 * caller's Allocator and go back to the same one. Index arrays built by matching node identifiers
 * carry poses between skeletons whose nodes differ in order. No state is kept between calls, so
 * the caller must size the arrays for the node counts.
 */
#include "Runtime/Animator/Runtime/Skeleton.h"

#include <cmath>
#include <cstring>

namespace animrt
{
namespace
{
struct V
{
    float x, y, z, w;
};
inline V Load(const float4& a)
{
    return {a.x, a.y, a.z, a.w};
}
inline float4 Store(V a)
{
    return MakeFloat4(a.x, a.y, a.z, a.w);
}
// Hamilton product: applied to a vector, b turns it first and a second, so a parent's rotation
// goes on the left.
inline V QMul(V a, V b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline V QConj(V q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
inline V QNormalize(V q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated test so that a NaN length, like a zero one, gives the identity.
    if (!(length > 0))
        return {0, 0, 0, 1};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}
// v + 2 w (u × v) + 2 u × (u × v), u the vector part of the unit q.
inline V Rotate(V q, V v)
{
    const float cx = q.y * v.z - q.z * v.y, cy = q.z * v.x - q.x * v.z, cz = q.x * v.y - q.y * v.x;
    const float dx = q.y * cz - q.z * cy, dy = q.z * cx - q.x * cz, dz = q.x * cy - q.y * cx;
    return {v.x + 2 * (q.w * cx + dx), v.y + 2 * (q.w * cy + dy), v.z + 2 * (q.w * cz + dz), v.w};
}
inline float SafeDivide(float a, float b)
{
    return b != 0 ? a / b : 0.0f;
}
inline V Divide(V a, V b)
{
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z), SafeDivide(a.w, b.w)};
}
} // namespace

xform XformMul(const xform& a, const xform& b)
{
    const V as = Load(a.s), bt = Load(b.t);
    const V scaled = {as.x * bt.x, as.y * bt.y, as.z * bt.z, as.w * bt.w};
    const V rotated = Rotate(Load(a.q), scaled);
    const V at = Load(a.t);
    xform out;
    out.t = Store({at.x + rotated.x, at.y + rotated.y, at.z + rotated.z, at.w + rotated.w});
    out.q = Store(QNormalize(QMul(Load(a.q), Load(b.q))));
    const V bs = Load(b.s);
    out.s = Store({as.x * bs.x, as.y * bs.y, as.z * bs.z, as.w * bs.w});
    return out;
}

// Inverse of XformMul, up to rounding, for a unit p.q and non-zero scale. With p.t.x 1, p.s.x 2
// and no rotation, a local x of 3 becomes 1 + 2 · 3 = 7 globally, and (7 - 1) / 2 gives 3 back.
xform XformInvMul(const xform& p, const xform& g)
{
    const V pt = Load(p.t), gt = Load(g.t), ps = Load(p.s);
    const V inverse = QConj(Load(p.q));
    const V moved = Rotate(inverse, {gt.x - pt.x, gt.y - pt.y, gt.z - pt.z, gt.w - pt.w});
    xform out;
    out.t = Store(Divide(moved, ps));
    out.q = Store(QNormalize(QMul(inverse, Load(g.q))));
    out.s = Store(Divide(Load(g.s), ps));
    return out;
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, Allocator& allocator)
{
    Skeleton* skeleton = allocator.Construct<Skeleton>();
    if (skeleton == nullptr)
        return nullptr;
    skeleton->m_Count = nodeCount;
    if (nodeCount > 0)
    {
        skeleton->m_Node.Set(allocator.ConstructArray<Node>(nodeCount));
        skeleton->m_ID.Set(allocator.ConstructArray<uint32_t>(nodeCount));
    }
    skeleton->m_AxesCount = axesCount;
    if (axesCount > 0)
        skeleton->m_AxesArray.Set(allocator.ConstructArray<Axes>(axesCount));
    // Checked after all the attempts, so a failure of one array still frees the others together
    // with the skeleton; the caller gets a complete skeleton or null.
    if ((nodeCount > 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull())) ||
        (axesCount > 0 && skeleton->m_AxesArray.IsNull()))
    {
        DestroySkeleton(skeleton, allocator);
        return nullptr;
    }
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    if (pose == nullptr)
        return nullptr;
    if (skeleton.m_Count > 0)
    {
        pose->m_X.Set(allocator.ConstructArray<xform>(skeleton.m_Count));
        if (pose->m_X.IsNull())
        {
            allocator.Deallocate(pose);
            return nullptr;
        }
        pose->m_Count = skeleton.m_Count;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, Allocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void CopySkeleton(const Skeleton& source, Skeleton& destination)
{
    destination.m_Count = source.m_Count;
    for (uint32_t i = 0; i < source.m_Count; ++i)
    {
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        destination.m_AxesArray[i] = source.m_AxesArray[i];
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // Copies the nodes both poses have; further destination nodes keep their values. The zero test
    // keeps memcpy from getting the null array of an empty pose.
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    if (count != 0)
        std::memcpy(static_cast<void*>(destination.m_X.Get()), source.m_X.Get(), size_t(count) * sizeof(xform));
}

void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                         const int32_t* indexArray)
{
    for (uint32_t i = 0; i < count && i < source.m_Count; ++i)
    {
        const int32_t target = indexArray[i];
        // The sign is tested before the cast, which would turn -1 into a huge index. When two
        // entries name the same target, the later source wins.
        if (target >= 0 && uint32_t(target) < destination.m_Count)
            destination.m_X[target] = source.m_X[i];
    }
}

int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t identifier)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        if (skeleton.m_ID[i] == identifier)
            return int32_t(i);
    }
    return -1;
}

void BuildSkeletonIndexArray(int32_t* output, const Skeleton& source, const Skeleton& destination)
{
    for (uint32_t i = 0; i < source.m_Count; ++i)
        output[i] = FindSkeletonNode(destination, source.m_ID[i]);
}

void BuildReverseIndexArray(int32_t* output, const int32_t* indexArray, uint32_t indexCount,
                            const Skeleton& destination)
{
    // Cleared first so that destination nodes without a source read -1. With three destination
    // nodes, an indexArray of {1, 2, -1} gives {-1, 0, 1}; if two sources map to one node, the
    // later index stays.
    for (uint32_t i = 0; i < destination.m_Count; ++i)
        output[i] = -1;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        const int32_t entry = indexArray[i];
        if (entry >= 0 && uint32_t(entry) < destination.m_Count)
            output[entry] = int32_t(i);
    }
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const xform* local, xform* global)
{
    const uint32_t count = skeleton.m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton.m_Node.Get();
    global[0] = local[0];
    // One forward pass is enough because global[parent] is finished before its children are
    // reached. It also lets local and global be the same array: local[i] is read before slot i is
    // overwritten.
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t parent = nodes[i].m_ParentId;
        global[i] = parent >= 0 ? XformMul(global[parent], local[i]) : local[i];
    }
}

// Recurses up to stopNode or the root, then composes on the way back. stopNode itself is
// recomputed from its parent's global, which must be up to date: in the chain 0-1-2-3 with node 3
// and stopNode 2, node 1 is read and nodes 2 and 3 are written. A stopNode off the chain lets the
// walk reach the root.
void SkeletonPoseChainToGlobal(const Skeleton& skeleton, const xform* local, xform* global, int32_t node,
                               int32_t stopNode)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < 0)
    {
        global[node] = local[node];
        return;
    }
    if (node != stopNode)
        SkeletonPoseChainToGlobal(skeleton, local, global, parent, stopNode);
    global[node] = XformMul(global[parent], local[node]);
}

// Gives the same rotations as the full version, since translation and scale don't affect them;
// those two keep their old values in global.
void SkeletonPoseChainRotationsToGlobal(const Skeleton& skeleton, const xform* local, xform* global, int32_t node,
                                        int32_t stopNode)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < 0)
    {
        global[node].q = local[node].q;
        return;
    }
    if (node != stopNode)
        SkeletonPoseChainRotationsToGlobal(skeleton, local, global, parent, stopNode);
    global[node].q = Store(QNormalize(QMul(Load(global[parent].q), Load(local[node].q))));
}

// Reads nothing but globals, so walking upward from the child is fine. The parent of stopNode
// needs a valid global too, and nodes off the chain keep their locals.
void SkeletonPoseChainToLocal(const Skeleton& skeleton, const xform* global, xform* local, int32_t node,
                              int32_t stopNode)
{
    while (true)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent < 0)
        {
            local[node] = global[node];
            return;
        }
        local[node] = XformInvMul(global[parent], global[node]);
        if (node == stopNode)
            return;
        node = parent;
    }
}

void SkeletonPoseChainRotationsToLocal(const Skeleton& skeleton, const xform* global, xform* local, int32_t node,
                                       int32_t stopNode)
{
    while (true)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent < 0)
        {
            local[node].q = global[node].q;
            return;
        }
        local[node].q = Store(QNormalize(QMul(QConj(Load(global[parent].q)), Load(global[node].q))));
        if (node == stopNode)
            return;
        node = parent;
    }
}
} // namespace animrt
