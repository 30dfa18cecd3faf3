/*
 * Keeps a widget's vertices in its own space, projects them into panel space and appends the
 * result to a caller's vertex lists. Positions, texture coordinates and colours must be in place
 * before ProjectToPanel, and AppendTo then copies what the last projection left. A new matrix
 * needs only another ProjectToPanel, since texture coordinates and colours don't depend on it.
 * Creation, Reset and ProjectToPanel each take a new stamp, so comparing stamps shows whether
 * these steps have run since; AppendTo leaves the stamp alone.
 */
#include "Game/UIKit/Internal/WidgetGeometry.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) && !defined(ORVEX_MATHS_SCALAR)
#include <emmintrin.h>
#define UIKIT_PROJECT_SSE2 1
#else
// Without SSE2 the scalar loop in ProjectToPanel starts at 0 and handles every point.
#define UIKIT_PROJECT_SSE2 0
#endif

ZELKOR_REGISTER_CLASS(Quenmoor::WidgetGeometry, "", "WidgetGeometry", "Game")
{
    using Quenmoor::WidgetGeometry;
    b.Sealed();
    // The counter behind the stamp restarts with the program, so a saved value could equal that of
    // other geometry.
    ZELKOR_FIELD(stamp, Public).NotSerialized();
    ZELKOR_FIELD(positions, Public);
    ZELKOR_FIELD(texCoords, Public);
    ZELKOR_FIELD(colours, Public);
    ZELKOR_FIELD(panelPositions, Public);
    ZELKOR_FIELD(panelNormal, Public);
    ZELKOR_FIELD(panelTangent, Public);
    ZELKOR_METHOD(Reset);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;

namespace
{

// Entries that can still be written before the list must grow.
template <class T> int32_t Room(UiKitList<T>* list)
{
    return list->Capacity() - list->count;
}

#if UIKIT_PROJECT_SSE2
// Four points at a time, each lane the scalar MultiplyPoint3x4 of its point:
// the same products and sums in the same order, none fused, so the same bits.
// Returns how many points it projected (a multiple of four).
int32_t ProjectFours(const OrvexEngine::Matrix4x4& m, const Vector3* from, Vector3* to, int32_t count)
{
    // The loop reads and writes four points as twelve consecutive floats, so padding in Vector3
    // would break it.
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "points are packed x, y, z");
    const __m128 m00 = _mm_set1_ps(m.m00), m01 = _mm_set1_ps(m.m01), m02 = _mm_set1_ps(m.m02);
    const __m128 m03 = _mm_set1_ps(m.m03), m10 = _mm_set1_ps(m.m10), m11 = _mm_set1_ps(m.m11);
    const __m128 m12 = _mm_set1_ps(m.m12), m13 = _mm_set1_ps(m.m13), m20 = _mm_set1_ps(m.m20);
    const __m128 m21 = _mm_set1_ps(m.m21), m22 = _mm_set1_ps(m.m22), m23 = _mm_set1_ps(m.m23);
    // Rounds down to a multiple of four: 10 points give 8, and the last 2 are left to the caller.
    const int32_t fours = count & ~3;
    for (int32_t i = 0; i < fours; i += 4)
    {
        const float* in = &from[i].x;
        // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3
        const __m128 a = _mm_loadu_ps(in);
        const __m128 b = _mm_loadu_ps(in + 4);
        const __m128 c = _mm_loadu_ps(in + 8);
        // The inner shuffle gives x2 y2 z2 x3; taking lanes 0 and 3 of a and of that gives x0 x1
        // x2 x3.
        const __m128 xs = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2)), _MM_SHUFFLE(3, 0, 3, 0));
        // The inner pairs are y0 y0 y1 y1 and y2 y2 y3 y3; lanes 0 and 2 of each leave y0 to y3.
        // The z line works alike.
        const __m128 ys = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                                         _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 zs = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                                         _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 px =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m00, xs), _mm_mul_ps(m01, ys)), _mm_mul_ps(m02, zs)), m03);
        const __m128 py =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m10, xs), _mm_mul_ps(m11, ys)), _mm_mul_ps(m12, zs)), m13);
        const __m128 pz =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m20, xs), _mm_mul_ps(m21, ys)), _mm_mul_ps(m22, zs)), m23);
        float* out = &to[i].x;
        // Interleaves back to the packed layout: x0 y0 z0 x1 here, then y1 z1 x2 y2, then z2 x3 y3
        // z3.
        _mm_storeu_ps(out, _mm_shuffle_ps(_mm_shuffle_ps(px, py, _MM_SHUFFLE(0, 0, 0, 0)),
                                          _mm_shuffle_ps(pz, px, _MM_SHUFFLE(1, 1, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(out + 4,
                      _mm_shuffle_ps(_mm_shuffle_ps(py, pz, _MM_SHUFFLE(1, 1, 1, 1)),
                                     _mm_shuffle_ps(px, py, _MM_SHUFFLE(2, 2, 2, 2)), _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(out + 8,
                      _mm_shuffle_ps(_mm_shuffle_ps(pz, px, _MM_SHUFFLE(3, 3, 2, 2)),
                                     _mm_shuffle_ps(py, pz, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    return fours;
}
#endif

// One counter serves all instances, so stamps differ between objects too; the first is 1.
int64_t NextStamp()
{
    static int64_t s_Last = 0;
    return ++s_Last;
}

// A vector of length 1e-5 or less becomes zero, which avoids dividing by almost nothing when the
// matrix flattens an axis.
Vector3 NormalisedOrZero(Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3(0, 0, 0);
}

} // namespace

void WidgetGeometry::Ctor()
{
    Object::Ctor();
    stamp = NextStamp();
    positions = UiKitList<Vector3>::New();
    texCoords = UiKitList<OrvexEngine::Vector2>::New();
    colours = UiKitList<OrvexEngine::Color32>::New();
    panelPositions = UiKitList<Vector3>::New();
}

// The panel normal and tangent keep their old values, which AppendTo can't use while
// panelPositions is empty.
void WidgetGeometry::Reset()
{
    stamp = NextStamp();
    positions->Clear();
    texCoords->Clear();
    colours->Clear();
    panelPositions->Clear();
}

void WidgetGeometry::ProjectToPanel(const OrvexEngine::Matrix4x4& m)
{
    stamp = NextStamp();
    panelPositions->Clear();
    const int32_t count = positions->count;
    // Empty input still leaves a new stamp and an empty panel list.
    if (count == 0)
        return;
    // Grow once, then write straight into the storage.
    if (panelPositions->Capacity() < count)
        for (int32_t i = 0; i < count; ++i)
            panelPositions->Add(Vector3(0, 0, 0));
    // Taken only after the growth above, because Add can replace the storage.
    const Vector3* from = positions->items->Data();
    Vector3* to = panelPositions->items->Data();
    int32_t i = 0;
#if UIKIT_PROJECT_SSE2
    i = ProjectFours(m, from, to, count);
#endif
    for (; i < count; ++i)
        to[i] = m.MultiplyPoint3x4(from[i]);
    // The writes above bypass Add, so the count is set by hand; it is still 0 here if the list
    // already had the capacity.
    panelPositions->count = count;
    panelNormal = NormalisedOrZero(m.MultiplyVector(Vector3(0, 0, -1)));
    const Vector3 t = NormalisedOrZero(m.MultiplyVector(Vector3(1, 0, 0)));
    // With an identity matrix the normal is (0, 0, -1) and the tangent (1, 0, 0); their cross
    // product is (0, -1, 0), and a w of -1 turns it into (0, 1, 0), the widget's up.
    panelTangent = OrvexEngine::Vector4(t.x, t.y, t.z, -1.0f);
}

// Passing null for n leaves out both normals and tangents, and t is then ignored; with n given, t
// is required.
void WidgetGeometry::AppendTo(UiKitList<Vector3>* v, UiKitList<OrvexEngine::Vector2>* u,
                              UiKitList<OrvexEngine::Color32>* c, UiKitList<Vector3>* n,
                              UiKitList<OrvexEngine::Vector4>* t)
{
    // Nothing projected means nothing to append, and the target lists aren't even checked for
    // null.
    const int32_t count = panelPositions ? panelPositions->count : 0;
    if (count == 0)
        return;
    zelkor::NotNull(v);
    zelkor::NotNull(u);
    zelkor::NotNull(c);
    if (n)
        zelkor::NotNull(t);
    // Where every list has room and the sources hold count entries, copy
    // in blocks; growing goes through Add so capacities double as always.
    if (texCoords->count >= count && colours->count >= count && Room(v) >= count && Room(u) >= count &&
        Room(c) >= count && (!n || (Room(n) >= count && Room(t) >= count)))
    {
        if (count == 4)
        {
            // A quad, the commonest widget: copies of known size, inlined.
            std::memcpy(v->items->Data() + v->count, panelPositions->items->Data(), sizeof(Vector3) * 4);
            std::memcpy(u->items->Data() + u->count, texCoords->items->Data(), sizeof(OrvexEngine::Vector2) * 4);
            std::memcpy(c->items->Data() + c->count, colours->items->Data(), sizeof(OrvexEngine::Color32) * 4);
        }
        else
        {
            std::memcpy(v->items->Data() + v->count, panelPositions->items->Data(), sizeof(Vector3) * size_t(count));
            std::memcpy(u->items->Data() + u->count, texCoords->items->Data(),
                        sizeof(OrvexEngine::Vector2) * size_t(count));
            std::memcpy(c->items->Data() + c->count, colours->items->Data(),
                        sizeof(OrvexEngine::Color32) * size_t(count));
        }
        // The block copies don't touch the counts. With 8 entries, capacity 16 and a quad, entries
        // 8 to 11 are filled and the count becomes 12; with capacity 10 the loop below would run
        // instead.
        v->count += count;
        u->count += count;
        c->count += count;
        if (n)
        {
            // The widget is flat, so one normal and one tangent serve all its vertices.
            std::fill_n(n->items->Data() + n->count, count, panelNormal);
            std::fill_n(t->items->Data() + t->count, count, panelTangent);
            n->count += count;
            t->count += count;
        }
        return;
    }
    // One list short of room sends all of them through here, so each vertex goes into every list
    // in the same pass.
    for (int32_t i = 0; i < count; ++i)
    {
        zelkor::NotNull(v)->Add(panelPositions->items->Data()[i]);
        zelkor::NotNull(u)->Add((*texCoords)[i]);
        zelkor::NotNull(c)->Add((*colours)[i]);
        if (n)
        {
            n->Add(panelNormal);
            zelkor::NotNull(t)->Add(panelTangent);
        }
    }
}

} // namespace Quenmoor
