#pragma once
// Drawing meshes and vertex-less geometry at once with the pass the caller
// applied, outside the render loops. They hold no state.
#include <cstdint>

class Mesh;
struct MeshBuffers;
class Matrix4x4f;
struct VertexChannelBindings;

namespace DrawUtil
{
// One submesh of the prepared buffers; a submesh past the last draws the
// last one.
void DrawMeshBuffers(const MeshBuffers& buffers, const Mesh& mesh, const VertexChannelBindings& channels, int subMesh);
// The mesh's buffers for the channels the pass reads, then DrawMeshBuffers.
void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMesh);
// As DrawMeshSubset; a device that takes no mesh buffers (renderer 0 or 18)
// gets the submesh copied through the dynamic vertex buffer.
void DrawMeshRaw(const VertexChannelBindings& channels, Mesh& mesh, int subMesh);
// With the matrix as world matrix under the view of the camera being
// rendered; submesh -1 draws every one. The device matrices come back.
void DrawMeshWithMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                        int transformType = 0);

// Vertex-less draws; instancing needs the device to have it.
void DrawProcedural(int topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(int topology, int argumentBuffer, uint32_t argumentOffset);
} // namespace DrawUtil

// The view matrix of the camera being rendered; false when none renders.
// The camera layer above installs it.
using CurrentCameraViewSource = bool (*)(Matrix4x4f& view);
void SetCurrentCameraViewSource(CurrentCameraViewSource source);

// Sets the device's world matrix and transform type.
void SetupWorldMatrix(const Matrix4x4f& matrix, int transformType);
