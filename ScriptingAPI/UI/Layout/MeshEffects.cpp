/*
 * Changes a graphic's vertices after it has built them, to add a shadow or an outline or to fill a
 * second UV channel. BaseMeshEffect finds the Graphic on its own object and marks the geometry
 * dirty when an effect is enabled, disabled, animated or edited; the ModifyMesh overrides then
 * work on a VertexHelper. Shadow and Outline export the vertices into a pooled list, grow it with
 * ApplyShadow and replace the helper's contents with it. PositionAsUV1 edits the vertices in
 * place.
 */
#include "ScriptingAPI/UI/Layout/MeshEffects.h"

#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::BaseMeshEffect, "OrvexEngine", "BaseMeshEffect", "OrvexEngine")
{
    b.Implements<OrvexEngine::IMeshModifier>();
    // A cache that get_graphic fills again on demand, so it stays out of the saved data.
    ZELKOR_FIELD(m_Graphic, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Shadow, "OrvexEngine", "Shadow", "OrvexEngine")
{
    ZELKOR_FIELD(m_EffectColor, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_EffectDistance, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_UseGraphicAlpha, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_effectColor);
    ZELKOR_METHOD(set_effectColor);
    ZELKOR_METHOD(get_effectDistance);
    ZELKOR_METHOD(set_effectDistance);
    ZELKOR_METHOD(get_useGraphicAlpha);
    ZELKOR_METHOD(set_useGraphicAlpha);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Outline, "OrvexEngine", "Outline", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::PositionAsUV1, "OrvexEngine", "PositionAsUV1", "OrvexEngine") {}

namespace OrvexEngine
{

namespace
{
using VertexList = System::Collections::Generic::List<UIVertex>;

// The stream list goes back to its pool on every path.
struct PooledStream
{
    VertexList* list = UI::ListRecycler<UIVertex>::Get();
    PooledStream() = default;
    PooledStream(const PooledStream&) = delete;
    PooledStream& operator=(const PooledStream&) = delete;
    ~PooledStream() { UI::ListRecycler<UIVertex>::Release(list); }
};

float ClampDistance(float value)
{
    return value > Shadow::kMaxEffectDistance ? Shadow::kMaxEffectDistance
                                              : (value < -Shadow::kMaxEffectDistance ? -Shadow::kMaxEffectDistance
                                                                                    : value);
}
} // namespace

// --- BaseMeshEffect

Graphic* BaseMeshEffect::get_graphic()
{
    // The lookup runs again while the reference is empty or its object is destroyed, so a Graphic
    // added later is still found.
    if (m_Graphic == nullptr)
        m_Graphic = zelkor::EngineRef<Graphic>(GetComponent<Graphic>());
    return m_Graphic.Get();
}

void BaseMeshEffect::MarkGraphicDirty()
{
    Graphic* graphic = get_graphic();
    if (zelkor::EngineRef<Graphic>(graphic) != nullptr)
        graphic->MarkGeometryDirty();
}

void BaseMeshEffect::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkGraphicDirty();
}

void BaseMeshEffect::OnDisable()
{
    MarkGraphicDirty();
    UIComponentBase::OnDisable();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    MarkGraphicDirty();
    UIComponentBase::OnDidApplyAnimationProperties();
}

void BaseMeshEffect::ModifyMesh(Mesh* mesh)
{
    VertexHelper* helper = zelkor::New<VertexHelper>(mesh);
    // The helper's lists return to their pools even when the effect throws.
    struct Disposer
    {
        VertexHelper* helper;
        ~Disposer() { helper->Dispose(); }
    } disposer{helper};
    // Calls the concrete effect's override. The result must be written back before disposer leaves
    // scope and gives up the helper's lists.
    ModifyMesh(helper);
    helper->WriteToMesh(mesh);
}

// --- Shadow

void Shadow::Ctor()
{
    BaseMeshEffect::Ctor();
    m_EffectColor = Color(0, 0, 0, 0.5f);
    m_EffectDistance = Vector2(1, -1);
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamped before the comparison: setting x to 700 twice stores 600 once, and the second call
    // leaves the graphic alone.
    value = Vector2(ClampDistance(value.x), ClampDistance(value.y));
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    MarkGraphicDirty();
}

void Shadow::ApplyShadow(VertexList* vertices, Color32 color, int32_t start, int32_t end, float x, float y)
{
    // The range holds at most Count() vertices, so twice the count has room for the copies without
    // growing inside the loop.
    const int32_t needed = vertices->Count() * 2;
    if (vertices->get_Capacity() < needed)
        vertices->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = (*vertices)[i];
        vertices->Add(v);
        v.position.x += x;
        v.position.y += y;
        // Read before the colour is overwritten. Shadow alpha 128 over source alpha 128 gives
        // 16384 / 255 = 64, so a faded graphic casts a faded shadow; the product needs more than a
        // byte.
        const uint8_t sourceAlpha = v.color.a;
        v.color = color;
        if (m_UseGraphicAlpha)
            v.color.a = static_cast<uint8_t>(static_cast<int32_t>(color.a) * sourceAlpha / 255);
        (*vertices)[i] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper* verts)
{
    if (!IsActive())
        return;
    PooledStream stream;
    verts->ExportTriangleStream(stream.list);
    ApplyShadow(stream.list, Color32(m_EffectColor), 0, stream.list->Count(), m_EffectDistance.x,
                m_EffectDistance.y);
    // The stream already holds the source vertices beside the shadow, so the helper is emptied
    // first or they would be drawn twice.
    verts->Clear();
    verts->AppendTriangleStream(stream.list);
}

// --- Outline

void Outline::ModifyMesh(VertexHelper* verts)
{
    if (!IsActive())
        return;
    PooledStream stream;
    verts->ExportTriangleStream(stream.list);
    const int32_t needed = stream.list->Count() * 5;
    if (stream.list->get_Capacity() < needed)
        stream.list->set_Capacity(needed);
    const Color32 color(get_effectColor());
    const Vector2 d = get_effectDistance();
    const float offsets[4][2] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    // Each pass shadows the range the previous one appended. With 6 source vertices the ranges
    // start at 0, 6, 12 and 18, and the untouched source ends up last, at 24 to 29, over four
    // shadows.
    int32_t start = 0;
    for (const auto& offset : offsets)
    {
        const int32_t end = stream.list->Count();
        ApplyShadow(stream.list, color, start, end, offset[0], offset[1]);
        start = end;
    }
    verts->Clear();
    verts->AppendTriangleStream(stream.list);
}

// --- PositionAsUV1

void PositionAsUV1::ModifyMesh(VertexHelper* verts)
{
    // One buffer serves the whole loop: uv1 alone is replaced, and the other channels go back as
    // they were read.
    UIVertex vertex{};
    for (int32_t i = 0; i < verts->get_currentVertCount(); ++i)
    {
        verts->ReadVertex(vertex, i);
        vertex.uv1 = Vector2(vertex.position.x, vertex.position.y);
        verts->WriteVertex(vertex, i);
    }
}

} // namespace OrvexEngine
