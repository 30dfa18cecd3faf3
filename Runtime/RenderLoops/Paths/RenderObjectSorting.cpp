/*
 * Decides whether distance buckets take part in sorting, and orders pre-pass objects by a chain of
 * keys in which a later key counts only while the earlier ones tie.
 */
#include "Runtime/RenderLoops/Paths/RenderObjectSorting.h"

#include "Runtime/Camera/Camera.h"

namespace
{
// The OpenGL ES and the Metal device both skip distance buckets in the
// default opaque sort mode; no other device exists here.
constexpr bool kDeviceHasNoDistanceSort = true;
} // namespace

bool UseDistanceBuckets(const Camera& camera)
{
    const int mode = camera.GetOpaqueSortMode();
    // With the constant above true, mode 0 gives false and only mode 1 turns buckets on.
    return mode == 1 || (mode == 0 && !kDeviceHasNoDistanceSort);
}

bool PrePassObjectLess(const RenderObjectRecord& a, const RenderObjectRecord& b, bool distanceBuckets)
{
    using namespace renderobjectsort;
    int order = Ascending(a.layeringData, b.layeringData);
    if (order == 0)
        order = Ascending(a.queueIndex, b.queueIndex);
    if (order == 0 && distanceBuckets)
        order = Ascending(DistanceBucket(a.distance), DistanceBucket(b.distance));
    if (order == 0)
        order = Ascending(a.lightmapIndices.Packed(), b.lightmapIndices.Packed());
    if (order == 0)
        order = Descending(a.staticBatchIndex, b.staticBatchIndex);
    if (order == 0)
        order = Ascending(MaterialID(a), MaterialID(b));
    if (order == 0)
        order = Descending(a.distance, b.distance);
    if (order == 0)
        order = Descending(a.canvasSortIndex, b.canvasSortIndex);
    // Equal objects give false both ways round, as a sort's comparator must.
    return order < 0;
}
