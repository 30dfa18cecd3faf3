/*
 * Orders pass entries so that draws with the same state end up side by side, without breaking the
 * order that layering and queue demand. An entry is small: the comparators follow its object index
 * into the context's array for the object's keys and read the pass from its flags. Opaque orders
 * put the state keys ahead of exact distance, transparent ones put distance ahead of state. The
 * forward and vertex-lit variants differ in their lightmap, static batch and shader keys.
 */
#pragma once
// The draw orders of render objects. Each comparator is a total order (it
// ends in the render object index), so a sorted list is the same however
// the sort splits its work. Pass entries carry their render object's index
// and pass flags: the pass index in bits 0-7, the first-pass bit 24.
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"

#include <cstdint>
#include <cstring>

class Camera;

// Flags of 0x01000002 mean pass 2, marked as a first pass.
constexpr uint32_t kPassFlagIndexMask = 0xFFu;
constexpr uint32_t kPassFlagFirstPass = 1u << 24;
constexpr uint32_t kPassFlagMultiPass = 1u << 25;

struct RenderObjectSortContext
{
    // Borrowed, and indexed without a check: it must be set, cover every entry's objectIndex and
    // stay in place while the sort runs.
    const RenderObjectRecord* objects = nullptr;
    // Coarse distance buckets take part (opaque sort mode).
    bool distanceBuckets = false;
};

// On when the camera's opaque sort mode is 1, or 0 on a device without the
// no-distance-sort flag; every device of this platform has the flag.
bool UseDistanceBuckets(const Camera& camera);

// The top 8 bits of the distance's bit pattern.
inline uint32_t DistanceBucket(float distance)
{
    // These bits are the sign and the upper seven of the eight exponent bits, so a bucket spans a
    // factor of four: 2.0 up to just under 8.0 gives 64, and 8.0 gives 65. Negative distances give
    // 128 or more, growing with their magnitude.
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

namespace renderobjectsort
{
// -1, 0 or 1 for a before, equal or after b.
template <class T> inline int Ascending(T a, T b)
{
    // Uses only operator<, so it can't overflow the way a subtraction of two IDs could.
    return a < b ? -1 : (b < a ? 1 : 0);
}
template <class T> inline int Descending(T a, T b)
{
    return Ascending(b, a);
}
inline int FirstPassFirst(uint32_t a, uint32_t b)
{
    // The masked values are either 0 or the flag bit, so descending order puts entries with the
    // flag in front.
    return Descending(a & kPassFlagFirstPass, b & kPassFlagFirstPass);
}
inline int ShaderID(const RenderObjectRecord& o)
{
    // A missing shader sorts as ID 0 instead of being dereferenced. MaterialID does the same for
    // materials.
    return o.shader != nullptr ? o.shader->GetInstanceID() : 0;
}
inline int MaterialID(const RenderObjectRecord& o)
{
    return o.material != nullptr ? o.material->GetInstanceID() : 0;
}
} // namespace renderobjectsort

// Returns from the enclosing comparator at the first key that differs and falls through on a tie.
// The variable lives only inside the if, so the macro can be repeated. It brings its own
// semicolon, so no else can follow a use of it.
#define ORVEX_SORT_KEY(expression)                                                                                     \
    if (const int order = (expression))                                                                                \
        return order < 0;

template <class Entry>
inline bool ForwardOpaqueLess(const Entry& ea, const Entry& eb, const RenderObjectSortContext& context)
{
    using namespace renderobjectsort;
    const RenderObjectRecord& a = context.objects[ea.objectIndex];
    const RenderObjectRecord& b = context.objects[eb.objectIndex];
    ORVEX_SORT_KEY(Ascending(a.layeringData, b.layeringData));
    ORVEX_SORT_KEY(Ascending(a.queueIndex, b.queueIndex));
    // Ahead of all state keys: within one layer and queue, flagged entries of every object come
    // before any unflagged entry.
    ORVEX_SORT_KEY(FirstPassFirst(ea.passFlags, eb.passFlags));
    // Coarse distance goes before state and exact distance after it, so objects in one bucket can
    // still be grouped by lightmap, shader and material.
    if (context.distanceBuckets)
        ORVEX_SORT_KEY(Ascending(DistanceBucket(a.distance), DistanceBucket(b.distance)));
    ORVEX_SORT_KEY(Ascending(a.lightmapIndices.Packed(), b.lightmapIndices.Packed()));
    ORVEX_SORT_KEY(Descending(a.staticBatchIndex, b.staticBatchIndex));
    ORVEX_SORT_KEY(Ascending(ShaderID(a), ShaderID(b)));
    ORVEX_SORT_KEY(Ascending(MaterialID(a), MaterialID(b)));
    ORVEX_SORT_KEY(Ascending(ea.passFlags & kPassFlagIndexMask, eb.passFlags & kPassFlagIndexMask));
    ORVEX_SORT_KEY(Descending(a.distance, b.distance));
    ORVEX_SORT_KEY(Descending(a.canvasSortIndex, b.canvasSortIndex));
    // Makes the result independent of the input order when two objects tie on every key.
    return ea.objectIndex < eb.objectIndex;
}

template <class Entry>
inline bool ForwardTransparentLess(const Entry& ea, const Entry& eb, const RenderObjectSortContext& context)
{
    using namespace renderobjectsort;
    const RenderObjectRecord& a = context.objects[ea.objectIndex];
    const RenderObjectRecord& b = context.objects[eb.objectIndex];
    ORVEX_SORT_KEY(Ascending(a.layeringData, b.layeringData));
    ORVEX_SORT_KEY(Ascending(a.queueIndex, b.queueIndex));
    // Blended results depend on the draw order, so exact distance decides before any state key,
    // even where that splits batches.
    ORVEX_SORT_KEY(Ascending(a.distance, b.distance));
    ORVEX_SORT_KEY(Ascending(a.canvasSortIndex, b.canvasSortIndex));
    ORVEX_SORT_KEY(Ascending(a.sourceMaterialIndex, b.sourceMaterialIndex));
    // Comes after distance here, unlike in the opaque order, so it only separates entries that tie
    // in distance, canvas index and source material index. Passes of one object aren't pulled
    // apart by objects at other distances.
    ORVEX_SORT_KEY(FirstPassFirst(ea.passFlags, eb.passFlags));
    if (context.distanceBuckets)
        ORVEX_SORT_KEY(Ascending(DistanceBucket(a.distance), DistanceBucket(b.distance)));
    ORVEX_SORT_KEY(Ascending(a.lightmapIndices.Packed(), b.lightmapIndices.Packed()));
    ORVEX_SORT_KEY(Descending(a.staticBatchIndex, b.staticBatchIndex));
    ORVEX_SORT_KEY(Ascending(ShaderID(a), ShaderID(b)));
    ORVEX_SORT_KEY(Ascending(MaterialID(a), MaterialID(b)));
    ORVEX_SORT_KEY(Ascending(ea.passFlags & kPassFlagIndexMask, eb.passFlags & kPassFlagIndexMask));
    return ea.objectIndex < eb.objectIndex;
}

// Follows the forward opaque order with three changes: only the static lightmap index counts,
// static batches ascend instead of descending, and there is no shader key before the material.
template <class Entry>
inline bool VertexLitOpaqueLess(const Entry& ea, const Entry& eb, const RenderObjectSortContext& context)
{
    using namespace renderobjectsort;
    const RenderObjectRecord& a = context.objects[ea.objectIndex];
    const RenderObjectRecord& b = context.objects[eb.objectIndex];
    ORVEX_SORT_KEY(Ascending(a.layeringData, b.layeringData));
    ORVEX_SORT_KEY(Ascending(a.queueIndex, b.queueIndex));
    ORVEX_SORT_KEY(FirstPassFirst(ea.passFlags, eb.passFlags));
    if (context.distanceBuckets)
        ORVEX_SORT_KEY(Ascending(DistanceBucket(a.distance), DistanceBucket(b.distance)));
    ORVEX_SORT_KEY(Ascending(a.lightmapIndices.staticIndex, b.lightmapIndices.staticIndex));
    ORVEX_SORT_KEY(Ascending(a.staticBatchIndex, b.staticBatchIndex));
    ORVEX_SORT_KEY(Ascending(MaterialID(a), MaterialID(b)));
    ORVEX_SORT_KEY(Ascending(ea.passFlags & kPassFlagIndexMask, eb.passFlags & kPassFlagIndexMask));
    ORVEX_SORT_KEY(Descending(a.distance, b.distance));
    ORVEX_SORT_KEY(Descending(a.canvasSortIndex, b.canvasSortIndex));
    return ea.objectIndex < eb.objectIndex;
}

// The distance-first order of ForwardTransparentLess, with the vertex-lit state keys: static
// lightmap index, ascending static batch, then material.
template <class Entry>
inline bool VertexLitTransparentLess(const Entry& ea, const Entry& eb, const RenderObjectSortContext& context)
{
    using namespace renderobjectsort;
    const RenderObjectRecord& a = context.objects[ea.objectIndex];
    const RenderObjectRecord& b = context.objects[eb.objectIndex];
    ORVEX_SORT_KEY(Ascending(a.layeringData, b.layeringData));
    ORVEX_SORT_KEY(Ascending(a.queueIndex, b.queueIndex));
    ORVEX_SORT_KEY(Ascending(a.distance, b.distance));
    ORVEX_SORT_KEY(Ascending(a.canvasSortIndex, b.canvasSortIndex));
    ORVEX_SORT_KEY(Ascending(a.sourceMaterialIndex, b.sourceMaterialIndex));
    ORVEX_SORT_KEY(FirstPassFirst(ea.passFlags, eb.passFlags));
    if (context.distanceBuckets)
        ORVEX_SORT_KEY(Ascending(DistanceBucket(a.distance), DistanceBucket(b.distance)));
    ORVEX_SORT_KEY(Ascending(a.lightmapIndices.staticIndex, b.lightmapIndices.staticIndex));
    ORVEX_SORT_KEY(Ascending(a.staticBatchIndex, b.staticBatchIndex));
    ORVEX_SORT_KEY(Ascending(MaterialID(a), MaterialID(b)));
    // Reached by two passes of the same object when their first-pass flags match; the lower pass
    // index then draws first.
    ORVEX_SORT_KEY(Ascending(ea.passFlags & kPassFlagIndexMask, eb.passFlags & kPassFlagIndexMask));
    return ea.objectIndex < eb.objectIndex;
}

#undef ORVEX_SORT_KEY

// The pre-pass order compares the objects themselves and has no last
// tie-break: equal objects compare equal.
bool PrePassObjectLess(const RenderObjectRecord& a, const RenderObjectRecord& b, bool distanceBuckets);
