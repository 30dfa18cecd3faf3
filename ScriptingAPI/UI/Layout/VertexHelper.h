#pragma once
// OrvexEngine.UI.VertexHelper: the scratch mesh a graphic fills and mesh
// modifiers rewrite, as seven channel lists borrowed from the list pools;
// IMeshModifier, what a mesh effect implements.
#include "ScriptingAPI/Events/ItemPool.h"
#include "ScriptingAPI/Text/UIVertex.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
}

namespace OrvexEngine
{
class Mesh;
}

namespace OrvexEngine
{

class VertexHelper;

class IMeshModifier : public zelkor::Interface
{
    ZELKOR_INTERFACE(IMeshModifier)
    // The mesh form is the old one, kept for the deprecated mesh path.
    virtual void ModifyMesh(Mesh* mesh) = 0;
    virtual void ModifyMesh(VertexHelper* verts) = 0;
};

class VertexHelper final : public System::Object, public System::IDisposable
{
    ZELKOR_CLASS(VertexHelper, System::Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    // A helper holding 65000 or more vertices cannot be written to a mesh.
    static constexpr int32_t kMaxMeshVertices = 65000;

    void Ctor();
    void Ctor(Mesh* mesh);

    void Clear();
    int32_t get_currentVertCount() const { return m_Positions->Count(); }
    int32_t get_currentIndexCount() const { return m_Indices->Count(); }

    void ReadVertex(UIVertex& vertex, int32_t i) const;
    void WriteVertex(const UIVertex& vertex, int32_t i);

    void AppendVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AppendVertex(Vector3 position, Color32 color, Vector2 uv0);
    void AppendVertex(const UIVertex& vertex);
    void AppendTriangle(int32_t i0, int32_t i1, int32_t i2);
    void AppendQuad(System::Array<UIVertex>* quad);
    // The helper's content becomes the first count vertices of the list as
    // Clear and then AppendQuad for each whole four of them would leave it
    // (a last part of four is left out), every position first multiplied by
    // positionScale and then, unless positionOffset is zero, moved by it in
    // x and y.
    void SetQuads(List<UIVertex>* vertices, int32_t count, float positionScale, Vector2 positionOffset);
    void AppendIndexedStream(List<UIVertex>* vertices, List<int32_t>* indices);
    void AppendTriangleStream(List<UIVertex>* vertices);
    void ExportTriangleStream(List<UIVertex>* stream) const;

    // Raises ArgumentException (after clearing the mesh) at kMaxMeshVertices or more.
    void WriteToMesh(Mesh* mesh) const;

    // Gives the lists back to their pools; the helper is unusable afterwards.
    void Dispose() override;

    // The borrowed position list (null once disposed).
    List<Vector3>* get_positions() const { return m_Positions; }

    static Vector4 s_DefaultTangent;
    static Vector3 s_DefaultNormal;

private:
    List<Vector3>* m_Positions;
    List<Color32>* m_Colors;
    List<Vector2>* m_Uv0S;
    List<Vector2>* m_Uv1S;
    List<Vector3>* m_Normals;
    List<Vector4>* m_Tangents;
    List<int32_t>* m_Indices;
    // The index list's version right after SetQuads wrote the pattern of
    // m_QuadIndexQuads quads (-1: none). Every change of a list bumps its
    // version, so an equal version means the pattern is still there.
    int32_t m_QuadIndexVersion;
    int32_t m_QuadIndexQuads;
};

} // namespace OrvexEngine
