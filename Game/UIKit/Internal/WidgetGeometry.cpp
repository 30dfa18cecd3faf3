#include "Game/UIKit/Internal/WidgetGeometry.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZELKOR_REGISTER_CLASS(Quenmoor::WidgetGeometry, "", "WidgetGeometry", "Game")
{
    using Quenmoor::WidgetGeometry;
    b.Sealed();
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

template <class T> int32_t Room(UiKitList<T>* list)
{
    return list->Capacity() - list->count;
}

Vector3 NormalisedOrZero(Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-5f ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3(0, 0, 0);
}

} // namespace

void WidgetGeometry::Ctor()
{
    Object::Ctor();
    positions = UiKitList<Vector3>::New();
    texCoords = UiKitList<OrvexEngine::Vector2>::New();
    colours = UiKitList<OrvexEngine::Color32>::New();
    panelPositions = UiKitList<Vector3>::New();
}

void WidgetGeometry::Reset()
{
    positions->Clear();
    texCoords->Clear();
    colours->Clear();
    panelPositions->Clear();
}

void WidgetGeometry::ProjectToPanel(const OrvexEngine::Matrix4x4& m)
{
    panelPositions->Clear();
    const int32_t count = positions->count;
    if (count == 0)
        return;
    // Grow once, then write straight into the storage.
    if (panelPositions->Capacity() < count)
        for (int32_t i = 0; i < count; ++i)
            panelPositions->Add(Vector3(0, 0, 0));
    const Vector3* from = positions->items->Data();
    Vector3* to = panelPositions->items->Data();
    for (int32_t i = 0; i < count; ++i)
        to[i] = m.MultiplyPoint3x4(from[i]);
    panelPositions->count = count;
    panelNormal = NormalisedOrZero(m.MultiplyVector(Vector3(0, 0, -1)));
    const Vector3 t = NormalisedOrZero(m.MultiplyVector(Vector3(1, 0, 0)));
    panelTangent = OrvexEngine::Vector4(t.x, t.y, t.z, -1.0f);
}

void WidgetGeometry::AppendTo(UiKitList<Vector3>* v, UiKitList<OrvexEngine::Vector2>* u,
                              UiKitList<OrvexEngine::Color32>* c, UiKitList<Vector3>* n,
                              UiKitList<OrvexEngine::Vector4>* t)
{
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
        v->count += count;
        u->count += count;
        c->count += count;
        if (n)
        {
            std::fill_n(n->items->Data() + n->count, count, panelNormal);
            std::fill_n(t->items->Data() + t->count, count, panelTangent);
            n->count += count;
            t->count += count;
        }
        return;
    }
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
