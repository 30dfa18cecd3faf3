#pragma once
// The native side of OrvexEngine.Mesh and OrvexEngine.MeshFilter. A null or
// dead target raises the empty NullReferenceException first; every data
// access then needs a readable mesh (otherwise one logged error, no change,
// and an empty array from a getter). Array results are new every call.
#include "Runtime/Zelkor/ScriptingRuntime.h"

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self);
void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr value);

// Makes, binds and wakes the engine mesh of a mesh a script constructed.
void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr mono);
void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout);

// The channel reads copy a float channel of enough dimension as stored and
// convert any other format; a channel reaching outside the vertex data is
// logged and read as empty.
ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropNormals(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropTangents(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropTangents(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self);
ScriptingArrayPtr Mesh_Get_Custom_PropUv2(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingArrayPtr Mesh_Get_Custom_PropColors32(ScriptingObjectPtr self);
void Mesh_Set_Custom_PropColors32(ScriptingObjectPtr self, ScriptingArrayPtr value);
void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr value);

// The list forms take a List`1 passed as an object and use the first count
// items of its array; a null list is no data. Anything but a list of the
// element type, or a count its array cannot hold, raises ArgumentException.
void Mesh_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices);
void Mesh_CUSTOM_SetNormalsInternal(ScriptingObjectPtr self, ScriptingObjectPtr normals);
void Mesh_CUSTOM_SetTangentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr tangents);
// Vector2, Vector3 or Vector4 items for 2, 3 or 4 components.
void Mesh_CUSTOM_SetUVInternal(ScriptingObjectPtr self, ScriptingObjectPtr uvs, int channel, int dim);
void Mesh_CUSTOM_SetColors32Internal(ScriptingObjectPtr self, ScriptingObjectPtr colors);
void Mesh_CUSTOM_SetTrianglesInternal(ScriptingObjectPtr self, ScriptingObjectPtr triangles, int submesh);
void Mesh_CUSTOM_SetTrianglesArray(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int submesh, bool calculateBounds);

void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self);
ScriptingArrayPtr Mesh_CUSTOM_GetIndices(ScriptingObjectPtr self, int submesh);
int Mesh_Get_Custom_PropVertexCount(ScriptingObjectPtr self);
// Silently nothing on a mesh that is not readable.
void Mesh_CUSTOM_MarkDynamic(ScriptingObjectPtr self);

void RegisterMeshBindings();
