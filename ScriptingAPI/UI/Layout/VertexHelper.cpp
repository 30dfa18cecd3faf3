/*
 * Collects UI geometry in seven lists, six with one entry per vertex and one of triangle indices,
 * and copies it into a Mesh on request. The constructor borrows the lists from ListRecycler and
 * Dispose gives them back, after which the helper must not be used. The vertex lists run in
 * parallel: entry i of each describes vertex i, so code that grows or cuts one must do the same to
 * all six. AppendVertex, AppendTriangle and AppendQuad add to what is there, while SetQuads
 * replaces it and reuses the index list when it can.
 */
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Graphics/Mesh.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::IMeshModifier, "OrvexEngine", "IMeshModifier", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::VertexHelper, "OrvexEngine", "VertexHelper", "OrvexEngine")
{
    b.Sealed();
    b.Implements<System::IDisposable>();
    b.Constructor<OrvexEngine::Mesh*>();
    ZELKOR_FIELD(m_Positions, Private);
    ZELKOR_FIELD(m_Colors, Private);
    ZELKOR_FIELD(m_Uv0S, Private);
    ZELKOR_FIELD(m_Uv1S, Private);
    ZELKOR_FIELD(m_Normals, Private);
    ZELKOR_FIELD(m_Tangents, Private);
    ZELKOR_FIELD(m_Indices, Private);
    // This pair describes the state of one live index list, so a saved copy would mean nothing for
    // another list.
    ZELKOR_FIELD(m_QuadIndexVersion, Private).NotSerialized();
    ZELKOR_FIELD(m_QuadIndexQuads, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_DefaultTangent, Private);
    ZELKOR_STATIC_FIELD(s_DefaultNormal, Private);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(get_currentVertCount);
    ZELKOR_METHOD(get_currentIndexCount);
    ZELKOR_METHOD(AppendTriangle);
    ZELKOR_METHOD(WriteToMesh);
    ZELKOR_METHOD(Dispose);
}

namespace OrvexEngine
{

// The default normal points along negative z and the default tangent along positive x, so the two
// are perpendicular.
Vector4 VertexHelper::s_DefaultTangent(1, 0, 0, -1);
Vector3 VertexHelper::s_DefaultNormal(0, 0, -1);

void VertexHelper::Ctor()
{
    Object::Ctor();
    m_Positions = UI::ListRecycler<Vector3>::Get();
    m_Colors = UI::ListRecycler<Color32>::Get();
    m_Uv0S = UI::ListRecycler<Vector2>::Get();
    m_Uv1S = UI::ListRecycler<Vector2>::Get();
    m_Normals = UI::ListRecycler<Vector3>::Get();
    m_Tangents = UI::ListRecycler<Vector4>::Get();
    m_Indices = UI::ListRecycler<int32_t>::Get();
    m_QuadIndexVersion = 0;
    // No quad count is ever -1, so the first SetQuads with at least one quad always builds its
    // indices.
    m_QuadIndexQuads = -1;
}

void VertexHelper::Ctor(Mesh* mesh)
{
    // The lists must exist before the mesh data can be added to them.
    Ctor();
    zelkor::NotNull(mesh);
    auto append = [](auto* list, auto* array)
    {
        // A channel the mesh returns as null leaves its list without new entries, so the lists can
        // differ in length after this constructor.
        if (array == nullptr)
            return;
        for (int32_t i = 0; i < array->Length(); ++i)
            list->Add(array->Data()[i]);
    };
    append(m_Positions, mesh->get_vertices());
    append(m_Colors, mesh->get_colors32());
    append(m_Uv0S, mesh->get_uv());
    append(m_Uv1S, mesh->get_uv2());
    append(m_Normals, mesh->get_normals());
    append(m_Tangents, mesh->get_tangents());
    // Only submesh 0 is read.
    append(m_Indices, mesh->GetIndices(0));
}

// Empties the lists but keeps them borrowed, so the helper can be filled again at once. The quad
// memo is not reset here; SetQuads notices the change through the version of the index list.
void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colors->Clear();
    m_Uv0S->Clear();
    m_Uv1S->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

// Gathers one vertex from the six lists, so i must be a valid index in each of them.
void VertexHelper::ReadVertex(UIVertex& vertex, int32_t i) const
{
    vertex.position = (*m_Positions)[i];
    vertex.color = (*m_Colors)[i];
    vertex.uv0 = (*m_Uv0S)[i];
    vertex.uv1 = (*m_Uv1S)[i];
    vertex.normal = (*m_Normals)[i];
    vertex.tangent = (*m_Tangents)[i];
}

// Overwrites an existing vertex and never grows the lists; the indices stay as they are.
void VertexHelper::WriteVertex(const UIVertex& vertex, int32_t i)
{
    (*m_Positions)[i] = vertex.position;
    (*m_Colors)[i] = vertex.color;
    (*m_Uv0S)[i] = vertex.uv0;
    (*m_Uv1S)[i] = vertex.uv1;
    (*m_Normals)[i] = vertex.normal;
    (*m_Tangents)[i] = vertex.tangent;
}

// The other overloads end here, which keeps the six lists in step: one call adds exactly one entry
// to each.
void VertexHelper::AppendVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                                Vector4 tangent)
{
    m_Positions->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AppendVertex(Vector3 position, Color32 color, Vector2 uv0)
{
    AppendVertex(position, color, uv0, Vector2(0, 0), s_DefaultNormal, s_DefaultTangent);
}

void VertexHelper::AppendVertex(const UIVertex& vertex)
{
    AppendVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}

// The indices are not compared with the vertex count, so a triangle may be added before its
// vertices.
void VertexHelper::AppendTriangle(int32_t i0, int32_t i1, int32_t i2)
{
    m_Indices->Add(i0);
    m_Indices->Add(i1);
    m_Indices->Add(i2);
}

void VertexHelper::AppendQuad(System::Array<UIVertex>* quad)
{
    zelkor::NotNull(quad);
    // Tested before anything is added, so a short array leaves the helper unchanged. Entries past
    // the fourth are ignored.
    if (quad->Length() < 4)
        zelkor::Raise<System::IndexOutOfRangeException>();
    // Must be read before the vertices go in. With 8 vertices present, start is 8 and the
    // triangles are 8, 9, 10 and 10, 11, 8, sharing the diagonal from 8 to 10.
    const int32_t start = get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        AppendVertex(quad->Data()[i]);
    AppendTriangle(start, start + 1, start + 2);
    AppendTriangle(start + 2, start + 3, start);
}

namespace
{
// Grows the capacity in one step so that the following Add calls need not reallocate; it never
// shrinks the list.
template <class T> void MakeRoom(System::Collections::Generic::List<T>* list, int32_t more)
{
    const int32_t needed = list->Count() + more;
    if (list->get_Capacity() < needed)
        list->set_Capacity(needed);
}
} // namespace

void VertexHelper::SetQuads(List<UIVertex>* vertices, int32_t count, float positionScale, Vector2 positionOffset)
{
    zelkor::NotNull(vertices);
    const int32_t available = vertices->Count();
    count = std::min(count, available);
    // Rounds down to whole quads: 10 becomes 8, while anything below 4, negative counts included,
    // becomes 0.
    count = count >= 4 ? count - count % 4 : 0;
    if (count == 0)
    {
        Clear();
        return;
    }
    // The engine writes each channel list from the whole run at once (what
    // was there goes); the vertices past the quads come off the ends.
    CanvasRenderer::AppendUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents);
    // Measured from the full run, since all of it was written. With 10 vertices and a count of 8,
    // the 2 entries from index 8 on are removed from each list.
    if (const int32_t extra = available - count)
    {
        m_Positions->RemoveRange(count, extra);
        m_Colors->RemoveRange(count, extra);
        m_Uv0S->RemoveRange(count, extra);
        m_Uv1S->RemoveRange(count, extra);
        m_Normals->RemoveRange(count, extra);
        m_Tangents->RemoveRange(count, extra);
    }
    // A scale of 1 and no offset (a dynamic font on an unscaled canvas)
    // leave every position as it is.
    const bool shift = positionOffset.x != 0 || positionOffset.y != 0;
    for (int32_t i = 0; (positionScale != 1 || shift) && i < count; ++i)
    {
        Vector3& position = (*m_Positions)[i];
        // Scaling comes before the offset, so the offset is in scaled units: x = 10 with scale 0.5
        // and offset 3 gives 8. The offset leaves z alone.
        position.x *= positionScale;
        position.y *= positionScale;
        position.z *= positionScale;
        if (shift)
        {
            position.x += positionOffset.x;
            position.y += positionOffset.y;
        }
    }
    // The indices depend on the number of quads alone: a text rebuilt with
    // as many quads (and nothing else drawn through the helper since) finds
    // them in place.
    const int32_t quads = count / 4;
    // The count alone is not enough, because other calls may have altered the indices since; the
    // version check catches that. It relies on the list changing its version with every
    // modification.
    if (quads == m_QuadIndexQuads && m_Indices->get_Version() == m_QuadIndexVersion)
        return;
    m_Indices->Clear();
    // Two triangles per quad make 6 indices, so 2 quads need 12: 0, 1, 2, 2, 3, 0, then 4, 5, 6,
    // 6, 7, 4.
    MakeRoom(m_Indices, quads * 6);
    for (int32_t quad = 0; quad < count; quad += 4)
    {
        AppendTriangle(quad, quad + 1, quad + 2);
        AppendTriangle(quad + 2, quad + 3, quad);
    }
    m_QuadIndexQuads = quads;
    // Taken after the last Add. An earlier reading would never match, and the indices would be
    // rebuilt on each call.
    m_QuadIndexVersion = m_Indices->get_Version();
}

// Either list may be null and is then skipped. Indices are copied without an offset, so they must
// already count from the first vertex in the helper.
void VertexHelper::AppendIndexedStream(List<UIVertex>* vertices, List<int32_t>* indices)
{
    if (vertices != nullptr)
        CanvasRenderer::AppendUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents);
    if (indices != nullptr)
        for (int32_t i = 0; i < indices->Count(); ++i)
            m_Indices->Add((*indices)[i]);
}

// The caller supplies no indices; the engine call receives m_Indices along with the vertex lists.
void VertexHelper::AppendTriangleStream(List<UIVertex>* vertices)
{
    CanvasRenderer::SplitUIVertexStreams(vertices, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                         m_Indices);
}

void VertexHelper::ExportTriangleStream(List<UIVertex>* stream) const
{
    CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                         m_Indices);
}

void VertexHelper::WriteToMesh(Mesh* mesh) const
{
    zelkor::NotNull(mesh);
    // The mesh is cleared before the size check, so a helper with too many vertices raises and
    // leaves the mesh empty. A count equal to kMaxMeshVertices already raises.
    mesh->ClearOverload2();
    if (m_Positions->Count() >= kMaxMeshVertices)
        zelkor::Raise<System::ArgumentException>("Mesh can not have more than 65000 vertices");
    mesh->SetVerticesInternalOverload2(m_Positions);
    mesh->SetColors32InternalOverload2(m_Colors);
    mesh->SetUVInternalOverload2(0, m_Uv0S);
    mesh->SetUVInternalOverload2(1, m_Uv1S);
    mesh->SetNormalsInternalOverload2(m_Normals);
    mesh->SetTangentsInternalOverload2(m_Tangents);
    // Triangles follow the vertices they refer to, and the bounds come last because they are
    // computed from the positions.
    mesh->SetTrianglesInternalOverload2(m_Indices, 0);
    mesh->RecalculateBounds();
}

void VertexHelper::Dispose()
{
    // Twice is harmless: the second call finds nothing to give back.
    if (m_Positions == nullptr)
        return;
    // The seven pointers are set and cleared together, so testing m_Positions above answers for
    // all of them. They are nulled below because a returned list may be lent to another user.
    UI::ListRecycler<Vector3>::Release(m_Positions);
    UI::ListRecycler<Color32>::Release(m_Colors);
    UI::ListRecycler<Vector2>::Release(m_Uv0S);
    UI::ListRecycler<Vector2>::Release(m_Uv1S);
    UI::ListRecycler<Vector3>::Release(m_Normals);
    UI::ListRecycler<Vector4>::Release(m_Tangents);
    UI::ListRecycler<int32_t>::Release(m_Indices);
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

} // namespace OrvexEngine
