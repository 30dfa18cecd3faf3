#pragma once
// OrvexEngine.Mesh and OrvexEngine.MeshFilter: thin wrappers over the
// engine's mesh, which keeps all state and gates every data access on its
// readable flag. The list forms hand the list itself over; the engine reads
// its array and count, so nothing is copied here.
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Graphics/BoneWeight.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace System::Collections::Generic
{
template <class T> class List;
}

namespace OrvexEngine
{

class Mesh : public Object
{
    ZELKOR_CLASS(Mesh, Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    // Every mesh a script makes has its engine mesh at once.
    void Ctor();
    static void Internal_Create(Mesh* mono);

    void Clear(bool keepVertexLayout);
    void ClearOverload2() { Clear(true); }

    System::Array<Vector3>* get_vertices();
    void set_vertices(System::Array<Vector3>* value);
    void SetVerticesInternal(System::Object* vertices);
    void SetVerticesInternalOverload2(List<Vector3>* inVertices);

    System::Array<Vector3>* get_normals();
    void set_normals(System::Array<Vector3>* value);
    void SetNormalsInternal(System::Object* normals);
    void SetNormalsInternalOverload2(List<Vector3>* inNormals);

    System::Array<Vector4>* get_tangents();
    void set_tangents(System::Array<Vector4>* value);
    void SetTangentsInternal(System::Object* tangents);
    void SetTangentsInternalOverload2(List<Vector4>* inTangents);

    System::Array<Vector2>* get_uv();
    System::Array<Vector2>* get_uv2();
    void set_uv(System::Array<Vector2>* value);
    // (list, set index, component count); a null list removes the set.
    void SetUVInternal(System::Object* uvs, int32_t channel, int32_t dim);
    void SetUVInternalOverload2(int32_t channel, List<Vector2>* uvs);

    System::Array<Color32>* get_colors32();
    void set_colors32(System::Array<Color32>* value);
    void SetColors32Internal(System::Object* colors);
    void SetColors32InternalOverload2(List<Color32>* inColors);

    void RecalculateBounds();

    // One submesh afterwards, holding the indices.
    void set_triangles(System::Array<int32_t>* value);
    // The submesh count stays.
    void SetTrianglesInternal(System::Object* triangles, int32_t submesh);
    void SetTrianglesInternalOverload2(List<int32_t>* triangles, int32_t submesh);
    // calculateBounds false leaves the submesh's box to a RecalculateBounds
    // that follows.
    void SetTriangles(System::Array<int32_t>* triangles, int32_t submesh, bool calculateBounds);
    System::Array<int32_t>* GetIndices(int32_t submesh);

    int32_t get_vertexCount();
    void MarkDynamic();
};

class MeshFilter : public Component
{
    ZELKOR_CLASS(MeshFilter, Component)

    // The filter's own mesh: made (a copy, or a new empty one) on first use.
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
};

} // namespace OrvexEngine
