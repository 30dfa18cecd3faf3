/*
 * Turns canvas instructions into sorted batches, draw calls and geometry entries for a writer.
 * UpdateBatches copies the instructions into a heap RebuildJob and passes it down a chain: ranges
 * of instructions become elements, the valid ones are packed in order, depths are computed and
 * sorted, and batches are cut. The results land in the CanvasBatchData while the chain runs, so
 * SyncBatchJob has to come before anything reads or clears them. Mesh references travel along: the
 * copied instructions hold their own, and the one taken for a packed element ends up in its
 * geometry entry, where FreeCanvasSharedJob drops it.
 */
#include "Runtime/Canvas/CanvasBatching.h"

#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace
{
// Read when a writer is queued, not while it runs, so a change shows from the next rebuild on.
bool g_LinearColorSpace = false;

// An inverted box, minimum at +infinity and maximum at -infinity: the first point or box added
// replaces both ends without a special case.
void SetEmpty(MinMaxAABB& box)
{
    box.m_Min = Vector3f::infinityVec;
    box.m_Max = -Vector3f::infinityVec;
}

void Retain(SharedMeshData* data)
{
    if (data != nullptr)
        data->Retain();
}
void Release(SharedMeshData* data)
{
    if (data != nullptr)
        data->Release();
}

// The tests are strict, so rectangles that only touch do not overlap: x from 0 to 10 against 10 to
// 20 fails on 10 < 10, and the two can share a depth.
bool Overlaps(const float low[4], const float high[4], const float otherLow[4], const float otherHigh[4])
{
    // The negated lanes turn the four side tests into one "low < high".
    return low[0] < otherHigh[0] && low[1] < otherHigh[1] && low[2] < otherHigh[2] && low[3] < otherHigh[3] &&
           otherLow[0] < high[0] && otherLow[1] < high[1] && otherLow[2] < high[2] && otherLow[3] < high[3];
}
} // namespace

void SetCanvasLinearColorSpace(bool linear)
{
    g_LinearColorSpace = linear;
}
bool GetCanvasLinearColorSpace()
{
    return g_LinearColorSpace;
}

int CanvasMainTexName()
{
    // Looked up on the first call only. Initialising a local static is thread-safe in C++, which
    // matters because BuildCanvasBatches asks for these names from a job.
    static const int id = GetFastPropertyNameID("_MainTex");
    return id;
}
int CanvasTextureSampleAddName()
{
    static const int id = GetFastPropertyNameID("_TextureSampleAdd");
    return id;
}
int CanvasUseClipRectName()
{
    static const int id = GetFastPropertyNameID("_UseClipRect");
    return id;
}
int CanvasClipRectName()
{
    static const int id = GetFastPropertyNameID("_ClipRect");
    return id;
}

// Instructions.

CanvasInstruction::CanvasInstruction()
    : materials{}, subMeshes{}, subMeshCount(0), texture(0), meshData(nullptr), instructionIndex(0),
      localBounds(Vector3f::infinityVec, -Vector3f::infinityVec),
      canvasBounds(Vector3f::infinityVec, -Vector3f::infinityVec), rectLow{}, rectHigh{}, colour{1, 1, 1, 1},
      inheritedAlpha(1), clipRect{}, alphaTexture(0), clipEnabled(0), isNestedCanvas(0), flat(1), culled(0)
{
    for (SubMesh& s : subMeshes)
        s.localAABB = AABB::zero;
    toCanvas.SetIdentity();
    // The inverted local bounds leave the low lanes at +infinity, the high lanes at -infinity and
    // flat at 0, replacing the 1 set above. The instruction therefore has no area until real
    // bounds are given.
    UpdateCanvasBounds();
}

// Fields are copied as raw bytes, so the mesh pointer arrives uncounted and is retained
// afterwards. A new member that manages its own memory could not be copied this way.
CanvasInstruction::CanvasInstruction(const CanvasInstruction& other)
{
    std::memcpy(static_cast<void*>(this), &other, sizeof(CanvasInstruction));
    Retain(meshData);
}

CanvasInstruction& CanvasInstruction::operator=(const CanvasInstruction& other)
{
    if (this != &other)
    {
        // Kept aside because the byte copy overwrites meshData. The new reference is taken before
        // the old one is dropped, so a mesh shared by both sides never reaches a count of zero in
        // between.
        SharedMeshData* old = meshData;
        std::memcpy(static_cast<void*>(this), &other, sizeof(CanvasInstruction));
        Retain(meshData);
        Release(old);
    }
    return *this;
}

CanvasInstruction::~CanvasInstruction()
{
    Release(meshData);
}

// Passing null simply drops the held reference. The same pointer returns early with the count
// unchanged.
void CanvasInstruction::SetMeshData(SharedMeshData* data)
{
    if (data == meshData)
        return;
    Retain(data);
    Release(meshData);
    meshData = data;
}

// Transforms the corners of localBounds and encloses the results, so a rotated box still gets an
// axis-aligned rectangle around it. Call it after changing localBounds or toCanvas, as the depths,
// the area test and flat all rest on its output.
void CanvasInstruction::UpdateCanvasBounds()
{
    SetEmpty(canvasBounds);
    const Vector3f& a = localBounds.m_Min;
    const Vector3f& b = localBounds.m_Max;
    // An inverted or NaN box fails here and leaves canvasBounds empty. Otherwise the bits of
    // corner choose the x, y and z ends: corner 5 (binary 101) is (b.x, a.y, b.z).
    if (a.x <= b.x && a.y <= b.y && a.z <= b.z)
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            canvasBounds.Encapsulate(toCanvas.MultiplyPoint3(p));
        }
    const Vector3f& mn = canvasBounds.m_Min;
    const Vector3f& mx = canvasBounds.m_Max;
    // A rectangle from (10, 5) to (30, 15) gives low (10, 5, -30, -15) and high (30, 15, -10, -5).
    const float low[4] = {mn.x, mn.y, -mx.x, -mx.y};
    const float high[4] = {mx.x, mx.y, -mn.x, -mn.y};
    std::memcpy(rectLow, low, sizeof low);
    std::memcpy(rectHigh, high, sizeof high);
    // Flat means lying within 0.001 of the plane z = 0. Empty bounds are infinite and so count as
    // not flat.
    flat = std::fabs(mn.z) <= 0.001f && std::fabs(mx.z) <= 0.001f ? 1 : 0;
}

CanvasBatchData::~CanvasBatchData()
{
    // Has to come first: it waits for the batch job, which may still be filling the pending record
    // and the draw call pool freed below.
    DestroyCanvasBuffers(*this);
    FreeCanvasSharedJob(pendingJob);
    pendingJob = nullptr;
    for (CanvasDrawCall* call : drawCallPool)
        delete call;
}

// Elements.

void BuildCanvasElement(const CanvasInstruction& in, int k, bool materialAlive, CanvasRenderElement& out)
{
    // A slot past the sub-mesh count still produces an element, with material 0. PrepareRange asks
    // for slot 0 even when the count is 0, which is how a nested canvas without sub-meshes gets
    // its place in the order.
    if (k < in.subMeshCount && k < kCanvasMaxSubMeshes)
    {
        out.material = in.materials[k];
        out.subMesh = in.subMeshes[k];
    }
    else
    {
        out.material = 0;
        out.subMesh = SubMesh();
        out.subMesh.localAABB = AABB::zero;
    }
    out.texture = in.texture;
    // Copied without taking a reference. The instruction keeps the mesh alive until CombineRanges
    // retains it for the elements that survive.
    out.meshData = in.meshData;
    out.elementIndex = in.instructionIndex;
    out.toCanvas = in.toCanvas;
    std::memcpy(out.rectLow, in.rectLow, sizeof out.rectLow);
    std::memcpy(out.rectHigh, in.rectHigh, sizeof out.rectHigh);
    out.canvasBounds = in.canvasBounds;
    std::memcpy(out.colour, in.colour, sizeof out.colour);
    out.inheritedAlpha = in.inheritedAlpha;
    std::memcpy(out.clipRect, in.clipRect, sizeof out.clipRect);
    out.alphaTexture = in.alphaTexture;
    out.clipEnabled = in.clipEnabled;
    out.isNestedCanvas = in.isNestedCanvas;
    out.flat = in.flat;
    out.culled = in.culled;
    // A nested canvas only marks a position in the draw order, so none of the drawing tests below
    // apply to it, not even area or culled.
    if (in.isNestedCanvas)
    {
        out.valid = 1;
        return;
    }
    // Strict again: a rectangle of zero width or height, an empty one or one with NaN has no area
    // and is dropped.
    const bool hasArea = in.rectLow[0] < in.rectHigh[0] && in.rectLow[1] < in.rectHigh[1] &&
                         in.rectLow[2] < in.rectHigh[2] && in.rectLow[3] < in.rectHigh[3];
    // An element that could never fit a draw call is dropped here, so the
    // batch builder never meets one.
    out.valid = hasArea && in.meshData != nullptr && out.subMesh.indexCount != 0 && out.subMesh.vertexCount != 0 &&
                        out.subMesh.vertexCount < kCanvasMaxDrawCallVertices && !in.culled &&
                        in.inheritedAlpha > 0 && in.colour[3] > 0 && materialAlive
                    ? 1
                    : 0;
}

// Tells whether b, drawn over a, needs a greater depth than a. It is not symmetric: flat and
// isNestedCanvas are looked at on b alone, the later element.
bool BreaksBatch(const CanvasRenderElement& a, const CanvasRenderElement& b)
{
    if (&a == &b)
        return false;
    if (!b.flat || b.isNestedCanvas || a.material != b.material || a.clipEnabled != b.clipEnabled ||
        a.texture != b.texture || a.alphaTexture != b.alphaTexture)
        return true;
    // The flags are known to be equal by now, so testing a covers both. Unclipped elements may
    // carry different rectangles and still batch.
    if (a.clipEnabled)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(a.clipRect[i] - b.clipRect[i]) > 1e-6f)
                return true;
    return false;
}

// Depths.

namespace
{
// The rectangles are copied in so that scanning a cell stays within its own list. The element
// index is followed only for the batching test.
struct GridEntry
{
    float low[4];
    float high[4];
    int32_t element;
    int32_t depth;
};

// Elements covering more cells than this go to one list every element is
// tested against, so a huge rectangle costs a scan instead of millions of
// cells.
constexpr int64_t kMaxCellsPerElement = 1024;

// Finds depths with a hash from grid cells to the elements entered so far. Depth must be called in
// hierarchy order, because an element is compared only with those entered before it. The element
// array is borrowed and must outlive the grid.
class DepthGrid
{
public:
    explicit DepthGrid(const CanvasRenderElement* elements) : m_Elements(elements) {}

    void Clear()
    {
        m_Cells.clear();
        m_Wide.clear();
        m_All.clear();
    }

    // The result is the greatest depth among earlier overlapping elements, plus 1 if this one
    // cannot batch with that element. If A has depth 0 and B overlaps it with another texture, B
    // gets 1; C, overlapping nothing, gets 0. The entry is added after the search, so an element
    // never meets itself.
    int Depth(int index)
    {
        const CanvasRenderElement& e = m_Elements[index];
        int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        const bool wide = !CellRange(e, x0, x1, y0, y1);
        // Wide elements are in no cell, so this list is searched for every element.
        int g = CellValue(m_Wide, e);
        // A wide element would reach too many cells to visit, so it scans all earlier elements
        // instead.
        if (wide)
            g = std::max(g, CellValue(m_All, e));
        else
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    g = std::max(g, CellValue(m_Cells[CellKey(x, y)], e));
        GridEntry entry;
        std::memcpy(entry.low, e.rectLow, sizeof entry.low);
        std::memcpy(entry.high, e.rectHigh, sizeof entry.high);
        entry.element = index;
        entry.depth = g;
        if (wide)
            m_Wide.push_back(entry);
        else
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    m_Cells[CellKey(x, y)].push_back(entry);
        // Narrow elements are listed here as well, since a later wide element looks for them
        // nowhere else.
        m_All.push_back(entry);
        return g;
    }

private:
    // x fills the upper 32 bits and y the lower. Going through int32_t and uint32_t stops a
    // negative y from spreading its sign into x. CellRange keeps both within 32 bits.
    static uint64_t CellKey(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }

    // Returns false for an element to be treated as wide. With cells of 120, x from 100 to 240
    // covers cells 0 and 1: the edge at 240 does not enter cell 2, matching the strict overlap
    // test.
    static bool CellRange(const CanvasRenderElement& e, int64_t& x0, int64_t& x1, int64_t& y0, int64_t& y1)
    {
        const double bounds[4] = {std::floor(double(e.canvasBounds.m_Min.x) / kCanvasDepthCellSize),
                                  std::ceil(double(e.canvasBounds.m_Max.x) / kCanvasDepthCellSize) - 1,
                                  std::floor(double(e.canvasBounds.m_Min.y) / kCanvasDepthCellSize),
                                  std::ceil(double(e.canvasBounds.m_Max.y) / kCanvasDepthCellSize) - 1};
        // Written as a negated comparison so that NaN fails too. The limit keeps the casts in
        // range and the product below within 64 bits.
        for (double b : bounds)
            if (!(std::fabs(b) < 1e9))
                return false;
        x0 = int64_t(bounds[0]);
        // Bounds lying exactly on a cell edge would give an empty range: 120 to 120 yields 1 and
        // 0. The maximum keeps one cell.
        x1 = std::max(x0, int64_t(bounds[1]));
        y0 = int64_t(bounds[2]);
        y1 = std::max(y0, int64_t(bounds[3]));
        return (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerElement;
    }

    int CellValue(const std::vector<GridEntry>& cell, const CanvasRenderElement& e) const
    {
        const GridEntry* best = nullptr;
        for (const GridEntry& entry : cell)
            if (Overlaps(entry.low, entry.high, e.rectLow, e.rectHigh) && (best == nullptr || entry.depth > best->depth))
                best = &entry;
        if (best == nullptr)
            return 0;
        return best->depth + (BreaksBatch(m_Elements[best->element], e) ? 1 : 0);
    }

    const CanvasRenderElement* m_Elements;
    std::unordered_map<uint64_t, std::vector<GridEntry>> m_Cells;
    std::vector<GridEntry> m_Wide;
    std::vector<GridEntry> m_All;
};
} // namespace

// Flat elements between two non-flat runs share a grid, whose depths count from base; running
// holds the deepest value used so far. For flat A, flat B over A with another texture, non-flat C
// and D, then flat E, the depths are 0, 1, 2, 3 and 4.
void ComputeCanvasDepths(const CanvasRenderElement* elements, int count, std::vector<CanvasDepthRecord>& out)
{
    out.resize(size_t(count));
    DepthGrid grid(elements);
    int32_t base = 0, running = 0;
    int i = 0;
    while (i < count)
    {
        const CanvasRenderElement& e = elements[i];
        if (e.flat && !e.isNestedCanvas)
        {
            const int32_t depth = base + grid.Depth(i);
            running = std::max(running, depth);
            out[size_t(i)] = CanvasDepthRecord{i, depth, e.material, e.texture};
            ++i;
            continue;
        }
        // A run of elements that never batch: each one deeper than all
        // before it.
        while (i < count && !(elements[i].flat && !elements[i].isNestedCanvas))
        {
            ++running;
            // This depth belongs to the element alone, so the material and texture keys are never
            // compared and can stay 0.
            out[size_t(i)] = CanvasDepthRecord{i, running, 0, 0};
            ++i;
        }
        if (i < count)
        {
            // Everything that follows starts above every depth given out so far, so the earlier
            // elements need no more overlap tests.
            grid.Clear();
            base = running = running + 1;
        }
    }
}

void SortCanvasElements(const CanvasRenderElement* elements, std::vector<CanvasDepthRecord>& records,
                        std::vector<CanvasRenderElement>& out)
{
    // The last key is the element index, which differs in each record, so no two compare equal and
    // the order is the same on every run.
    std::sort(records.begin(), records.end(), CanvasDepthLess);
    out.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        out[i] = elements[records[i].elementIndex];
}

// Batches.

namespace
{
// Texture, alpha flag and clip state are properties set once per draw call, so they must match its
// first element. Flat is not tested: the order is settled by now, and joining neighbours keeps it.
bool JoinsDrawCall(const CanvasRenderElement& first, const CanvasRenderElement& e)
{
    if (e.isNestedCanvas || e.material != first.material || e.clipEnabled != first.clipEnabled ||
        e.texture != first.texture || e.alphaTexture != first.alphaTexture)
        return false;
    if (first.clipEnabled)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(first.clipRect[i] - e.clipRect[i]) > 1e-6f)
                return false;
    return true;
}

// Takes the next pooled call and allocates only when the pool is used up. The pool holds pointers,
// so the returned reference survives later growth.
CanvasDrawCall& NextDrawCall(CanvasBatchData& data)
{
    if (size_t(data.usedDrawCalls) == data.drawCallPool.size())
        data.drawCallPool.push_back(new CanvasDrawCall());
    return *data.drawCallPool[size_t(data.usedDrawCalls++)];
}

void Grow(MinMaxAABB& box, const MinMaxAABB& other)
{
    box.m_Min = Min(box.m_Min, other.m_Min);
    box.m_Max = Max(box.m_Max, other.m_Max);
}
} // namespace

// The outer loop makes one batch per run of equal material, the middle one a draw call, the inner
// one a geometry entry. Materials M, M, N with textures 1, 2, 2 give two batches holding two draw
// calls and one. The vertex and index counters run over the whole canvas, and WriteCanvasGeometry
// repeats the same sums.
void BuildCanvasBatches(CanvasBatchData& data, const CanvasRenderElement* sorted, int count, const float multiplier[4],
                        CanvasSharedJob& job)
{
    job.entries.clear();
    job.entries.reserve(size_t(count));
    uint32_t vertices = 0, indices = 0;
    int i = 0;
    while (i < count)
    {
        const CanvasRenderElement& head = sorted[i];
        if (head.isNestedCanvas)
        {
            // Owns no draw calls; it ends the current batch so the nested canvas can be drawn at
            // this point. The invalid entry is skipped by the writer and when references are
            // freed.
            data.batches.push_back(CanvasBatch{1, head.material, data.usedDrawCalls, 0});
            CanvasGeometryEntry entry{};
            entry.valid = 0;
            job.entries.push_back(entry);
            ++i;
            continue;
        }
        CanvasBatch batch{0, head.material, data.usedDrawCalls, 0};
        while (i < count && !sorted[i].isNestedCanvas && sorted[i].material == batch.material)
        {
            const CanvasRenderElement& first = sorted[i];
            CanvasDrawCall& call = NextDrawCall(data);
            ShaderPropertyBlock& p = call.properties;
            p.AddPropertyTexture(CanvasMainTexName(), Shading::kTexDim2D, int(first.texture));
            const float sampleAdd[4] = {first.alphaTexture ? 1.0f : 0.0f, first.alphaTexture ? 1.0f : 0.0f,
                                        first.alphaTexture ? 1.0f : 0.0f, 0.0f};
            p.SetPropertyVector(CanvasTextureSampleAddName(), sampleAdd);
            p.AddPropertyFloat(CanvasUseClipRectName(), first.clipEnabled ? 1.0f : 0.0f);
            // clipRect holds a corner and a size, the property two corners: (10, 20, 30, 40)
            // becomes (10, 20, 40, 60).
            const float clip[4] = {first.clipRect[0], first.clipRect[1], first.clipRect[0] + first.clipRect[2],
                                   first.clipRect[1] + first.clipRect[3]};
            p.SetPropertyVector(CanvasClipRectName(), clip);
            const uint32_t firstVertex = vertices, firstIndex = indices;
            while (i < count)
            {
                const CanvasRenderElement& e = sorted[i];
                if (&e != &first && !JoinsDrawCall(first, e))
                    break;
                // After 40,000 vertices an element of 25,535 still joins, one of 25,536 opens a
                // new call. The first element of a call must pass, or the middle loop would never
                // advance; BuildCanvasElement sees to that by refusing elements of 65,536 vertices
                // or more.
                if ((vertices - firstVertex) + e.subMesh.vertexCount >= kCanvasMaxDrawCallVertices)
                    break;
                CanvasGeometryEntry entry;
                // The reference taken in CombineRanges now belongs to this entry.
                entry.meshData = e.meshData;
                entry.firstVertex = e.subMesh.firstVertex;
                entry.vertexCount = e.subMesh.vertexCount;
                entry.firstByte = e.subMesh.firstByte;
                entry.indexCount = e.subMesh.indexCount;
                entry.toCanvas = e.toCanvas;
                entry.colour[0] = e.colour[0] * multiplier[0];
                entry.colour[1] = e.colour[1] * multiplier[1];
                entry.colour[2] = e.colour[2] * multiplier[2];
                // Alpha alone also takes the inherited alpha; multiplier[3] carries the canvas's
                // own.
                entry.colour[3] = multiplier[3] * e.colour[3] * e.inheritedAlpha;
                entry.drawCallFirstVertex = firstVertex;
                entry.valid = 1;
                job.entries.push_back(entry);
                vertices += e.subMesh.vertexCount;
                indices += e.subMesh.indexCount;
                Grow(data.bounds, e.canvasBounds);
                ++i;
            }
            // The writer's indices count from the draw call's first vertex:
            // the device must offset by it, which indexed draws take from the
            // base vertex.
            call.range = DrawBuffersRange{kPrimitiveTriangles,   int32_t(firstIndex * 2),
                                          int32_t(indices - firstIndex), int32_t(firstVertex), int32_t(firstVertex),
                                          int32_t(vertices - firstVertex), 0};
            ++batch.drawCallCount;
        }
        data.batches.push_back(batch);
    }
    job.elementCount = int(job.entries.size());
}

// The job chain.

namespace
{
// State shared by the stages of one rebuild. It lives on the heap because the chain outlasts
// UpdateBatches, and BatchJob deletes it.
struct RebuildJob
{
    CanvasBatchData* data = nullptr;
    // The instructions as they were when the rebuild started; the copies
    // hold their own mesh references.
    std::vector<CanvasInstruction> instructions;
    // Per instruction and sub-mesh slot, whether the material was alive on
    // the main thread: the instance-ID map is not read from jobs.
    std::vector<uint8_t> materialAlive;
    // Five slots per instruction, so ranges can be filled at the same time without sharing a slot.
    dynamic_array<CanvasRenderElement, 16> storage{kMemTempJobAlloc};
    BlockRange ranges[kMaxBlockRanges] = {};
    int rangeValid[kMaxBlockRanges] = {};
    int rangeCount = 0;
    std::vector<CanvasRenderElement> elements;
    std::vector<CanvasDepthRecord> records;
    std::vector<CanvasRenderElement> sorted;
    float multiplier[4] = {1, 1, 1, 1};
    CanvasSharedJob* shared = nullptr;
};

// Fills only the slots of its own range: one starting at instruction 1024 writes from slot 5120.
// Valid elements are packed at the front of that section and their number is left for
// CombineRanges.
void PrepareRange(void* userData, unsigned index)
{
    RebuildJob& job = *static_cast<RebuildJob*>(userData);
    const BlockRange& range = job.ranges[index];
    CanvasRenderElement* out = job.storage.data() + size_t(range.startIndex) * kCanvasMaxSubMeshes;
    int valid = 0;
    for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const CanvasInstruction& instruction = job.instructions[size_t(i)];
        const int slots = std::max(instruction.subMeshCount, 1);
        for (int k = 0; k < slots && k < kCanvasMaxSubMeshes; ++k)
        {
            // An invalid element is overwritten by the next one.
            BuildCanvasElement(instruction, k, job.materialAlive[size_t(i) * kCanvasMaxSubMeshes + size_t(k)] != 0,
                               out[valid]);
            valid += out[valid].valid;
        }
    }
    job.rangeValid[index] = valid;
}

// Runs once all ranges are done and joins them in range order, which keeps the hierarchy order the
// depth pass relies on.
void CombineRanges(void* userData)
{
    RebuildJob& job = *static_cast<RebuildJob*>(userData);
    size_t total = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        total += size_t(job.rangeValid[r]);
    job.elements.resize(total);
    size_t at = 0;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const CanvasRenderElement* from = job.storage.data() + size_t(job.ranges[r].startIndex) * kCanvasMaxSubMeshes;
        for (int i = 0; i < job.rangeValid[r]; ++i, ++at)
        {
            job.elements[at] = from[i];
            // Until here this held the instruction's index; from now on it is the position in the
            // packed list.
            job.elements[at].elementIndex = int32_t(at);
            // The element's own reference, handed on to the writer.
            if (!job.elements[at].isNestedCanvas)
                Retain(job.elements[at].meshData);
        }
    }
    job.storage.clear();
    job.storage.shrink_to_fit();
}

void SortJob(void* userData, unsigned)
{
    RebuildJob& job = *static_cast<RebuildJob*>(userData);
    ComputeCanvasDepths(job.elements.data(), int(job.elements.size()), job.records);
    SortCanvasElements(job.elements.data(), job.records, job.sorted);
    // Emptying the list releases no mesh: the pointers are plain, and the references now go with
    // the sorted copies.
    job.elements = {};
    job.records = {};
}

// Last stage. Deleting the job also drops the instruction copies and their mesh references; the
// entries in shared keep their own.
void BatchJob(void* userData, unsigned)
{
    RebuildJob* job = static_cast<RebuildJob*>(userData);
    BuildCanvasBatches(*job->data, job->sorted.data(), int(job->sorted.size()), job->multiplier, *job->shared);
    delete job;
}
} // namespace

// Covers the whole chain, since the batch job depends on the earlier stages. The geometry writer
// is not waited for.
void SyncBatchJob(CanvasBatchData& data)
{
    SyncFence(data.batchFence);
}

void UpdateBatches(CanvasBatchData& data, int instructionCount, const CanvasInstruction* instructions, float alpha,
                   uint32_t vertexTotal, uint32_t indexTotal)
{
    // The previous chain may still be writing the batches, draw calls and pending record, so it
    // must finish before any of them is reset.
    SyncBatchJob(data);
    FreeCanvasSharedJob(data.pendingJob);
    data.pendingJob = nullptr;
    data.batches.clear();
    data.usedDrawCalls = 0;
    SetEmpty(data.bounds);
    EnsureCanvasBuffers(data, vertexTotal, indexTotal);
    if (instructionCount <= 0 || instructions == nullptr)
        return;

    RebuildJob* job = new RebuildJob();
    job->data = &data;
    job->instructions.assign(instructions, instructions + instructionCount);
    job->materialAlive.assign(size_t(instructionCount) * kCanvasMaxSubMeshes, 0);
    for (int i = 0; i < instructionCount; ++i)
        for (int k = 0; k < kCanvasMaxSubMeshes; ++k)
        {
            const int id = instructions[i].materials[k];
            job->materialAlive[size_t(i) * kCanvasMaxSubMeshes + size_t(k)] =
                id != 0 && InstanceIDToObject(id) != nullptr ? 1 : 0;
        }
    job->storage.resize_uninitialized(size_t(instructionCount) * kCanvasMaxSubMeshes);
    job->rangeCount = ConfigureBlockRangesWithMinIndices(job->ranges, instructionCount, 1024);
    // Alpha is rounded to the nearest 255th: 0.5 gives floor(128.0) / 255, about 0.502.
    const float a = std::floor(alpha * 255.0f + 0.5f) / 255.0f;
    job->multiplier[3] = a;
    job->shared = new CanvasSharedJob();
    // Read before scheduling, because BatchJob may have deleted the RebuildJob by the time it is
    // needed below.
    CanvasSharedJob* shared = job->shared;

    if (JobQueueExists())
    {
        JobFence prepared, sortedFence;
        ScheduleJobForEach(prepared, &PrepareRange, job, job->rangeCount, &CombineRanges);
        ScheduleJobDepends(sortedFence, &SortJob, job, prepared);
        ScheduleJobDepends(data.batchFence, &BatchJob, job, sortedFence);
        // These fences only linked the stages. They are dropped without waiting, and
        // data.batchFence stands for the chain.
        prepared.ClearWithoutSync();
        sortedFence.ClearWithoutSync();
    }
    else
    {
        // No workers (tools, some tests): the chain runs here.
        for (int r = 0; r < job->rangeCount; ++r)
            PrepareRange(job, unsigned(r));
        CombineRanges(job);
        SortJob(job, 0);
        BatchJob(job, 0);
    }

    // With a zero total there is nothing to write, so the record is parked until the next rebuild
    // or the destructor frees it.
    if (vertexTotal != 0 && indexTotal != 0)
        QueueCanvasWriter(data, shared, vertexTotal, indexTotal);
    else
        data.pendingJob = shared;
}
