/*
 * Converts between lists of whole UI vertices and separate lists per channel, working on the
 * arrays behind the script lists. Both directions follow the same steps: wrap the lists, read a
 * count from the source, reserve that many output elements, fill them through raw pointers and
 * commit. Splitting yields one entry per vertex, and a separate native gives the matching running
 * index list. Assembling picks channel elements by index, so one element may end up in several
 * vertices.
 */
#include "Runtime/Canvas/Bindings/VertexStreams.h"

#include "Runtime/Canvas/ScriptValueLists.h"
#include "Runtime/Canvas/UIVertex.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <algorithm>

namespace
{
constexpr const char* kNullList = "The list cannot be null";

// The vertex list's own items array never aliases a channel list's (their
// element classes differ), so each channel is written straight from it.
void SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                  ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S,
                                  ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    // All seven wrappers get their element size and null message before the first Reserve. Each
    // size must match the pointer type used further down, since the loop walks raw memory.
    const ScriptValueList source(vertices, sizeof(UIVertex), kNullList);
    ScriptValueList outPositions(positions, sizeof(Vector3f), kNullList);
    ScriptValueList outNormals(normals, sizeof(Vector3f), kNullList);
    ScriptValueList outColors(colors, sizeof(ColorRGBA32), kNullList);
    ScriptValueList outUv0(uv0S, sizeof(Vector2f), kNullList);
    ScriptValueList outUv1(uv1S, sizeof(Vector2f), kNullList);
    ScriptValueList outTangents(tangents, sizeof(Vector4f), kNullList);

    // Data reports the element count through n, so it has to run before the Reserve calls that are
    // sized by it.
    int32_t n = 0;
    const UIVertex* v = static_cast<const UIVertex*>(source.Data(n));
    auto* p = static_cast<Vector3f*>(outPositions.Reserve(n));
    auto* nr = static_cast<Vector3f*>(outNormals.Reserve(n));
    auto* c = static_cast<ColorRGBA32*>(outColors.Reserve(n));
    auto* t0 = static_cast<Vector2f*>(outUv0.Reserve(n));
    auto* t1 = static_cast<Vector2f*>(outUv1.Reserve(n));
    auto* tg = static_cast<Vector4f*>(outTangents.Reserve(n));
    for (int32_t i = 0; i < n; ++i)
    {
        p[i] = v[i].position;
        nr[i] = v[i].normal;
        c[i] = v[i].color;
        t0[i] = v[i].uv0;
        t1[i] = v[i].uv1;
        tg[i] = v[i].tangent;
    }
    // The counts are committed once the elements are filled; all six channels get the same n, so
    // entry i of each belongs to vertex i.
    outPositions.Commit(n);
    outNormals.Commit(n);
    outColors.Commit(n);
    outUv0.Commit(n);
    outUv1.Commit(n);
    outTangents.Commit(n);
}

// Writes the identity index list for a split: 4 vertices give 0, 1, 2, 3, and an empty vertex list
// gives an empty index list.
void SplitIndiciesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    const ScriptValueList source(vertices, sizeof(UIVertex), kNullList);
    ScriptValueList out(indices, sizeof(int32_t), kNullList);
    const int32_t n = source.Count();
    auto* data = static_cast<int32_t*>(out.Reserve(n));
    for (int32_t i = 0; i < n; ++i)
        data[i] = i;
    out.Commit(n);
}

void CreateUIVertexStreamInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                  ScriptingObjectPtr colors, ScriptingObjectPtr uv0S, ScriptingObjectPtr uv1S,
                                  ScriptingObjectPtr normals, ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    // The output length follows the index list, not the channels: indices 2, 0, 2 produce three
    // vertices, the first and last being copies of channel element 2.
    ScriptValueList out(vertices, sizeof(UIVertex), kNullList);
    const ScriptValueList inPositions(positions, sizeof(Vector3f), kNullList);
    const ScriptValueList inColors(colors, sizeof(ColorRGBA32), kNullList);
    const ScriptValueList inUv0(uv0S, sizeof(Vector2f), kNullList);
    const ScriptValueList inUv1(uv1S, sizeof(Vector2f), kNullList);
    const ScriptValueList inNormals(normals, sizeof(Vector3f), kNullList);
    const ScriptValueList inTangents(tangents, sizeof(Vector4f), kNullList);
    const ScriptValueList inIndices(indices, sizeof(int32_t), kNullList);

    int32_t np = 0, nc = 0, n0 = 0, n1 = 0, nn = 0, nt = 0, n = 0;
    const auto* p = static_cast<const Vector3f*>(inPositions.Data(np));
    const auto* c = static_cast<const ColorRGBA32*>(inColors.Data(nc));
    const auto* t0 = static_cast<const Vector2f*>(inUv0.Data(n0));
    const auto* t1 = static_cast<const Vector2f*>(inUv1.Data(n1));
    const auto* nr = static_cast<const Vector3f*>(inNormals.Data(nn));
    const auto* tg = static_cast<const Vector4f*>(inTangents.Data(nt));
    const auto* index = static_cast<const int32_t*>(inIndices.Data(n));

    // Every index must address an element of every channel: checked before
    // anything is written, so a bad list leaves the output as it was.
    const uint32_t limit = uint32_t(std::min({np, nc, n0, n1, nn, nt}));
    // The unsigned comparison covers both ends: -1 becomes 4294967295 and fails like an index past
    // the shortest channel. With channel lengths 4, 4, 4, 3, 4, 4 the limit is 3, so index 3 is
    // refused.
    for (int32_t i = 0; i < n; ++i)
        if (uint32_t(index[i]) >= limit)
            RaiseArgumentException("Index %d (at %d of the index list) is outside the vertex channels (%u elements).",
                                   int(index[i]), int(i), unsigned(limit));

    auto* v = static_cast<UIVertex*>(out.Reserve(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t f = index[i];
        v[i].position = p[f];
        v[i].normal = nr[f];
        v[i].color = c[f];
        v[i].uv0 = t0[f];
        v[i].uv1 = t1[f];
        v[i].tangent = tg[f];
    }
    out.Commit(n);
}

void RegisterSplitUIVertexStreams()
{
    RegisterInternalCall("OrvexEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &SplitUIVertexStreamsInternal);
}
void RegisterSplitIndiciesStreams()
{
    RegisterInternalCall("OrvexEngine.CanvasRenderer::SplitIndiciesStreamsInternal", &SplitIndiciesStreamsInternal);
}
void RegisterCreateUIVertexStream()
{
    RegisterInternalCall("OrvexEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CreateUIVertexStreamInternal);
}

// As a namespace-scope object it is constructed during static initialisation, which is when the
// registration function is handed over.
const ModuleInternalCalls s_Registrar(&RegisterVertexStreamBindings);
} // namespace

void RegisterVertexStreamBindings()
{
    RegisterSplitUIVertexStreams();
    RegisterSplitIndiciesStreams();
    RegisterCreateUIVertexStream();
}
