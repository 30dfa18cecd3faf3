#include "ScriptingAPI/Graphics/Mesh.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Mesh, "OrvexEngine", "Mesh", "OrvexEngine")
{
    ZELKOR_METHOD(Internal_Create);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(ClearOverload2);
    ZELKOR_METHOD(get_vertices);
    ZELKOR_METHOD(set_vertices);
    ZELKOR_METHOD(SetVerticesInternal);
    ZELKOR_METHOD(SetVerticesInternalOverload2);
    ZELKOR_METHOD(get_normals);
    ZELKOR_METHOD(set_normals);
    ZELKOR_METHOD(SetNormalsInternal);
    ZELKOR_METHOD(SetNormalsInternalOverload2);
    ZELKOR_METHOD(get_tangents);
    ZELKOR_METHOD(set_tangents);
    ZELKOR_METHOD(SetTangentsInternal);
    ZELKOR_METHOD(SetTangentsInternalOverload2);
    ZELKOR_METHOD(get_uv);
    ZELKOR_METHOD(get_uv2);
    ZELKOR_METHOD(set_uv);
    ZELKOR_METHOD(SetUVInternal);
    ZELKOR_METHOD(SetUVInternalOverload2);
    ZELKOR_METHOD(get_colors32);
    ZELKOR_METHOD(set_colors32);
    ZELKOR_METHOD(SetColors32Internal);
    ZELKOR_METHOD(SetColors32InternalOverload2);
    ZELKOR_METHOD(RecalculateBounds);
    ZELKOR_METHOD(set_triangles);
    ZELKOR_METHOD(SetTrianglesInternal);
    ZELKOR_METHOD(SetTrianglesInternalOverload2);
    ZELKOR_METHOD(SetTriangles);
    ZELKOR_METHOD(GetIndices);
    ZELKOR_METHOD(get_vertexCount);
    ZELKOR_METHOD(MarkDynamic);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::MeshFilter, "OrvexEngine", "MeshFilter", "OrvexEngine")
{
    ZELKOR_METHOD(get_mesh);
    ZELKOR_METHOD(set_mesh);
}

namespace OrvexEngine
{

using System::Array;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

void Mesh::Ctor()
{
    Object::Ctor();
    Internal_Create(this);
}

void Mesh::Internal_Create(Mesh* mono)
{
    static InternalCall<void(Mesh*)> s_Call("OrvexEngine.Mesh::Internal_Create", kStaticCall);
    s_Call(mono);
}

void Mesh::Clear(bool keepVertexLayout)
{
    static InternalCall<void(Mesh*, bool)> s_Call("OrvexEngine.Mesh::Clear", kInstanceCall);
    s_Call(this, keepVertexLayout);
}

Array<Vector3>* Mesh::get_vertices()
{
    static InternalCall<Array<Vector3>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_vertices", kInstanceCall);
    return s_Call(this);
}

void Mesh::set_vertices(Array<Vector3>* value)
{
    static InternalCall<void(Mesh*, Array<Vector3>*)> s_Call("OrvexEngine.Mesh::set_vertices", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetVerticesInternal(System::Object* vertices)
{
    static InternalCall<void(Mesh*, System::Object*)> s_Call("OrvexEngine.Mesh::SetVerticesInternal", kInstanceCall);
    s_Call(this, vertices);
}

void Mesh::SetVerticesInternalOverload2(List<Vector3>* inVertices)
{
    SetVerticesInternal(inVertices);
}

Array<Vector3>* Mesh::get_normals()
{
    static InternalCall<Array<Vector3>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_normals", kInstanceCall);
    return s_Call(this);
}

void Mesh::set_normals(Array<Vector3>* value)
{
    static InternalCall<void(Mesh*, Array<Vector3>*)> s_Call("OrvexEngine.Mesh::set_normals", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetNormalsInternal(System::Object* normals)
{
    static InternalCall<void(Mesh*, System::Object*)> s_Call("OrvexEngine.Mesh::SetNormalsInternal", kInstanceCall);
    s_Call(this, normals);
}

void Mesh::SetNormalsInternalOverload2(List<Vector3>* inNormals)
{
    SetNormalsInternal(inNormals);
}

Array<Vector4>* Mesh::get_tangents()
{
    static InternalCall<Array<Vector4>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_tangents", kInstanceCall);
    return s_Call(this);
}

void Mesh::set_tangents(Array<Vector4>* value)
{
    static InternalCall<void(Mesh*, Array<Vector4>*)> s_Call("OrvexEngine.Mesh::set_tangents", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetTangentsInternal(System::Object* tangents)
{
    static InternalCall<void(Mesh*, System::Object*)> s_Call("OrvexEngine.Mesh::SetTangentsInternal", kInstanceCall);
    s_Call(this, tangents);
}

void Mesh::SetTangentsInternalOverload2(List<Vector4>* inTangents)
{
    SetTangentsInternal(inTangents);
}

Array<Vector2>* Mesh::get_uv()
{
    static InternalCall<Array<Vector2>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_uv", kInstanceCall);
    return s_Call(this);
}

Array<Vector2>* Mesh::get_uv2()
{
    static InternalCall<Array<Vector2>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_uv2", kInstanceCall);
    return s_Call(this);
}

void Mesh::set_uv(Array<Vector2>* value)
{
    static InternalCall<void(Mesh*, Array<Vector2>*)> s_Call("OrvexEngine.Mesh::set_uv", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetUVInternal(System::Object* uvs, int32_t channel, int32_t dim)
{
    static InternalCall<void(Mesh*, System::Object*, int32_t, int32_t)> s_Call("OrvexEngine.Mesh::SetUVInternal",
                                                                               kInstanceCall);
    s_Call(this, uvs, channel, dim);
}

void Mesh::SetUVInternalOverload2(int32_t channel, List<Vector2>* uvs)
{
    SetUVInternal(uvs, channel, 2);
}

Array<Color32>* Mesh::get_colors32()
{
    static InternalCall<Array<Color32>*(Mesh*)> s_Call("OrvexEngine.Mesh::get_colors32", kInstanceCall);
    return s_Call(this);
}

void Mesh::set_colors32(Array<Color32>* value)
{
    static InternalCall<void(Mesh*, Array<Color32>*)> s_Call("OrvexEngine.Mesh::set_colors32", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetColors32Internal(System::Object* colors)
{
    static InternalCall<void(Mesh*, System::Object*)> s_Call("OrvexEngine.Mesh::SetColors32Internal", kInstanceCall);
    s_Call(this, colors);
}

void Mesh::SetColors32InternalOverload2(List<Color32>* inColors)
{
    SetColors32Internal(inColors);
}

void Mesh::RecalculateBounds()
{
    static InternalCall<void(Mesh*)> s_Call("OrvexEngine.Mesh::RecalculateBounds", kInstanceCall);
    s_Call(this);
}

void Mesh::set_triangles(Array<int32_t>* value)
{
    static InternalCall<void(Mesh*, Array<int32_t>*)> s_Call("OrvexEngine.Mesh::set_triangles", kInstanceCall);
    s_Call(this, value);
}

void Mesh::SetTrianglesInternal(System::Object* triangles, int32_t submesh)
{
    static InternalCall<void(Mesh*, System::Object*, int32_t)> s_Call("OrvexEngine.Mesh::SetTrianglesInternal",
                                                                      kInstanceCall);
    s_Call(this, triangles, submesh);
}

void Mesh::SetTrianglesInternalOverload2(List<int32_t>* triangles, int32_t submesh)
{
    SetTrianglesInternal(triangles, submesh);
}

void Mesh::SetTriangles(Array<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    static InternalCall<void(Mesh*, Array<int32_t>*, int32_t, bool)> s_Call("OrvexEngine.Mesh::SetTrianglesArray",
                                                                            kInstanceCall);
    s_Call(this, triangles, submesh, calculateBounds);
}

Array<int32_t>* Mesh::GetIndices(int32_t submesh)
{
    static InternalCall<Array<int32_t>*(Mesh*, int32_t)> s_Call("OrvexEngine.Mesh::GetIndices", kInstanceCall);
    return s_Call(this, submesh);
}

int32_t Mesh::get_vertexCount()
{
    static InternalCall<int32_t(Mesh*)> s_Call("OrvexEngine.Mesh::get_vertexCount", kInstanceCall);
    return s_Call(this);
}

void Mesh::MarkDynamic()
{
    static InternalCall<void(Mesh*)> s_Call("OrvexEngine.Mesh::MarkDynamic", kInstanceCall);
    s_Call(this);
}

Mesh* MeshFilter::get_mesh()
{
    static InternalCall<Mesh*(MeshFilter*)> s_Call("OrvexEngine.MeshFilter::get_mesh", kInstanceCall);
    return s_Call(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    static InternalCall<void(MeshFilter*, Mesh*)> s_Call("OrvexEngine.MeshFilter::set_mesh", kInstanceCall);
    s_Call(this, value);
}

} // namespace OrvexEngine
